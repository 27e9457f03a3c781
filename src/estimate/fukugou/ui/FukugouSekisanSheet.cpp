#include "estimate/fukugou/ui/FukugouSekisanSheet.h"

#include <QKeyEvent>
#include <QPainter>
#include <QTableView>
#include <QTimer>
#include <cstdio>
#include <cstring>

#include "common/CurrencyText.h"
#include "common/LayoutGlobals.h"
#include "common/MessageService.h"
#include "common/OptionSettei.h"
#include "common/ui/DentakuDlg.h"
#include "common/ui/GridInput.h"
#include "common/ui/KeyForward.h"
#include "common/ui/ModalDialogs.h"
#include "common/ui/NebikiDlg.h"
#include "common/ui/SjisField.h"
#include "common/ui/SjisText.h"
#include "common/ui/SpreadSheet.h"
#include "common/ui/TaniSentakuDlg.h"
#include "common/ui/WaitCursor.h"
#include "common/ui/WindowFrame.h"
#include "estimate/KoumokuPaneState.h"
#include "estimate/bugake/BugakeKeisan.h"
#include "estimate/sheet/ui/SheetGrid.h"
#include "estimate/ui/EstimateIds.h"
#include "ids/CommandIds.h"
#include "platform/Cp932.h"
#include "platform/ui/Help.h"
#include "settings/ui/BikouDialogs.h"
#include "settings/ui/HasuuChouseiDlg.h"

namespace {

using namespace KoumokuCmd;

constexpr int kRows = kFukugouKekkaRows;

constexpr SheetGridColumn kColumnSpecs[CFukugouSekisanSheet::kColumns] = {
    {"名     称", 27.0, 30.0, CSpreadSheet::TypeText, 32, 0, 0, 0, false, 0},
    {"規    格", 27.0, 30.0, CSpreadSheet::TypeText, 36, 0, 0, 0, false, 0},
    {"数量", 11.0, 11.0, CSpreadSheet::TypeNumber, 0, 2, -999999999.99, 999999999.99, false, 1},
    {"単位", 7.0, 7.0, CSpreadSheet::TypeText, 8, 0, 0, 0, false, 1},
    {"売 単 価", 11.0, 12.6, CSpreadSheet::TypeNumber, 0, 1, 0, 999999999.9, true, 1},
    {"売 金 額", 15.0, 16.6, CSpreadSheet::TypeNumber, 0, 0, -9999999999.0, 9999999999.0, true, 1},
    {"備    考", 11.0, 11.0, CSpreadSheet::TypeText, 20, 0, 0, 0, false, 0},
    {"原 単 価", 11.0, 12.6, CSpreadSheet::TypeNumber, 0, 1, 0, 999999999.9, true, 1},
    {"原 金 額", 15.0, 16.6, CSpreadSheet::TypeNumber, 0, 0, -9999999999.0, 9999999999.0, true, 1},
    {"利益金額", 15.0, 16.6, CSpreadSheet::TypeNumber, 0, 0, -9999999999.0, 9999999999.0, true, 1},
    {"利益率(％)", 11.0, 11.0, CSpreadSheet::TypeNumber, 0, 1, -99999999.9, 99999999.9, false, 1},
};

QColor KindColor(int kind)
{
    switch (kind) {
    case kFukugouKekkaChuushaku: return QColor(80, 128, 80);
    case kFukugouKekkaGoukei: return QColor(0, 128, 0);
    case kFukugouKekkaNebiki: return QColor(192, 0, 0);
    default: return Qt::black;
    }
}

// A value × 10,000 as cell text with the column's decimals (half away from zero).
QString Num(std::int64_t v, int decimals)
{
    static constexpr std::int64_t kSteps[] = {10000, 1000, 100, 10, 1};
    return QString::fromStdString(CurrencyText(KeisanRound(v, kSteps[decimals])));
}


// String 653.
QString NoticeText()
{
    return QStringLiteral("この画面で削除、移動、空白行の挿入を行った場合、再度材料・経費入力を行うと変更前に戻りますので必ず確認して出力してください。");
}

}  // namespace

CFukugouSekisanSheet::CFukugouSekisanSheet(QWidget* parent) : QWidget(parent)
{
    setObjectName(QString::number(kSheetId));
    setFocusPolicy(Qt::StrongFocus);
    grid_ = new CSpreadSheet(this);
    refresh_ = new QTimer(this);
    refresh_->setSingleShot(true);
    refresh_->setInterval(50);  // timer 10029
    connect(refresh_, &QTimer::timeout, this, [this] {
        FillGrid();
        update();
    });
    hide();
}

bool CFukugouSekisanSheet::CreateSheet(const QRect& rect, const KoujiJouhouRec& header, std::string fileName)
{
    table_.SetHeader(header);
    table_.SetJob(std::move(fileName), header.side);
    setGeometry(rect);
    created_ = rect;
    if (!grid_->Create(QString(), QRect(), this, kGridId)) {
        ShowMessage("歩掛積算スプレッドシートが作成できません。");
        return false;
    }
    gridMade_ = true;
    connect(grid_, &CSpreadSheet::clicked, this, &CFukugouSekisanSheet::OnClick);
    connect(grid_, &CSpreadSheet::doubleClicked, this, &CFukugouSekisanSheet::OnDblClick);
    connect(grid_, &CSpreadSheet::editModeChanged, this, &CFukugouSekisanSheet::OnEditMode);
    SetUpGrid();
    grid_->hide();
    Layout();
    return true;
}

void CFukugouSekisanSheet::SetUpGrid()
{
    CSpreadSheet& g = *grid_;
    g.SetRedraw(false);
    g.SetMaxCols(kColumns);
    g.SetMaxRows(kRows);
    g.SetFrozenCols(2);
    g.SetSelectOptions(6);
    g.SetColWidth(0, 5.0);
    g.SetRowHeight(-1, DefaultGridRowHeight);
    SetUpSheetColumns(g, kColumnSpecs, kColumns, width() > 1000);
    g.SetCurrentRow(0);
    g.SetCurrentCol(0);
    g.SetRedraw(true);
}

void CFukugouSekisanSheet::SetSourceSheets(std::function<const FukugouHiroiRec*()> hiroi, IKeihiHiroiSource* keihi)
{
    table_.SetSourceRows(std::move(hiroi), keihi);
}

void CFukugouSekisanSheet::SetViewSettings(const GoukeiSetteiRec* rec)
{
    table_.SetViewSettings(rec);
    if (rec) viewGoukei_ = rec;
}

void CFukugouSekisanSheet::SetDisplayMode(int mode)
{
    table_.SetDisplayMode(static_cast<std::uint8_t>(mode));
}

// ---------------------------------------------------------------------------------------------
// Layout and painting

void CFukugouSekisanSheet::Layout()
{
    const int h = height();
    grid_->setGeometry(2, 2, std::max(0, width() - 4), std::max(0, h - 2 - 31));
    notice_ = QRect(2, h - 28, std::max(0, width() - 4), 26);
}

void CFukugouSekisanSheet::resizeEvent(QResizeEvent*)
{
    Layout();
}

void CFukugouSekisanSheet::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), palette().button());
    if (grid_->isVisible()) DrawSunkenEdge(p, this, grid_->geometry().adjusted(-2, -2, 1, 1));
    DrawSunkenEdge(p, this, notice_);
    if (!table_.Notice()) return;
    p.save();
    p.setClipRect(notice_.adjusted(2, 2, -2, -2));
    p.setPen(QColor(255, 0, 0));
    p.drawText(notice_.adjusted(6, 0, -4, 0), Qt::AlignLeft | Qt::AlignVCenter, NoticeText());
    p.restore();
}

void CFukugouSekisanSheet::keyPressEvent(QKeyEvent* e)
{
    if (!OfferKeyToChild(this, grid_->View(), e)) QWidget::keyPressEvent(e);
}

int CFukugouSekisanSheet::GridBottom() const
{
    return height() - (grid_->geometry().bottom() + 1);
}

void CFukugouSekisanSheet::ShrinkBy(int dy)
{
    if (dy <= 0) return;
    shrunk_ += dy;
    resize(width(), std::max(0, height() - dy));
}

void CFukugouSekisanSheet::RestoreSize()
{
    shrunk_ = 0;
    if (created_.isValid()) resize(created_.size());
    Layout();
}

void CFukugouSekisanSheet::ApplyEnterAction()
{
    if (gridMade_) ApplyEnterActionToGrid(*grid_);
}

// ---------------------------------------------------------------------------------------------
// Display

void CFukugouSekisanSheet::WriteGridRow(int row)
{
    if (!gridMade_ || !CFukugouSekisanTable::InRange(row)) return;
    CSpreadSheet& g = *grid_;
    const SekisanKekkaRec& r = table_.Row(row);
    const int k = r.kind;
    const bool costs = !table_.CostsHidden();
    g.SetCurrentRow(row);
    g.SetCurrentCol(-1);
    g.SetForeColor(KindColor(k));
    for (int c = 1; c <= kColumns; ++c) g.SetCellValue(c, row, QString());
    g.SetCurrentCol(1);
    g.SetHAlign(k == kFukugouKekkaGoukei ? 2 : 0);
    if (k == 0) return;
    g.SetCellValue(1, row, SjisFieldToQString(r.name, sizeof r.name));
    g.SetCellValue(2, row, SjisFieldToQString(r.kikaku, sizeof r.kikaku));
    g.SetCellValue(7, row, SjisFieldToQString(r.bikou, sizeof r.bikou));
    const bool item = k == kFukugouKekkaFukugou || k == kFukugouKekkaKurikaeshi || k == kFukugouKekkaNyuuryoku;
    if (item || k == kFukugouKekkaKeihi) {
        g.SetCellValue(3, row, Num(r.suuryou, 2));
        g.SetCellValue(4, row, SjisFieldToQString(r.tani, sizeof r.tani));
    }
    if (item) {
        g.SetCellValue(5, row, Num(r.uriTanka, 1));
        if (costs) g.SetCellValue(8, row, Num(r.genTanka, 1));
    }
    if (k != kFukugouKekkaChuushaku) g.SetCellValue(6, row, Num(r.uriKingaku, 0));
    if (costs && k != kFukugouKekkaChuushaku && k != kFukugouKekkaNebiki) g.SetCellValue(9, row, Num(r.genKingaku, 0));
    if (costs && (item || k == kFukugouKekkaGoukei)) {
        g.SetCellValue(10, row, Num(r.rieki, 0));
        g.SetCellValue(11, row, Num(r.riekiRitsu, 1));
    }
}

void CFukugouSekisanSheet::FillGrid()
{
    if (!gridMade_) return;
    refresh_->stop();
    grid_->SetRedraw(false);
    for (int r = 1; r <= kRows; ++r) WriteGridRow(r);
    grid_->SetRedraw(true);
}

void CFukugouSekisanSheet::FlushRefresh()
{
    if (refresh_->isActive()) FillGrid();
}

void CFukugouSekisanSheet::Notify(int code, int value)
{
    if (!onNotify) return;
    SekisanNotify n = MakeNotify(kSheetId, code, value);
    n.key = table_.ItemKey();
    onNotify(n);
}

void CFukugouSekisanSheet::ReportTotals()
{
    table_.SetChanged();
    if (onTotals) onTotals(table_.ItemKey(), table_.Totals().running.uri, table_.Totals().running.gen);
}

// ---------------------------------------------------------------------------------------------
// The pane's calls

void CFukugouSekisanSheet::ShowSheet(bool show)
{
    EndMove();
    if (show) {
        setVisible(true);
        grid_->show();
        ApplyEnterAction();
    } else {
        if (gridMade_) CommitCellEdit(*grid_);
        setVisible(false);
    }
}

void CFukugouSekisanSheet::Load(std::int32_t key, int fillGrid)
{
    WaitCursor wait;
    table_.Load(key);
    if (fillGrid == 1 && gridMade_) {
        grid_->SetTopRow(1);
        FillGrid();
    }
    update();
}

void CFukugouSekisanSheet::Save()
{
    if (gridMade_) CommitCellEdit(*grid_);
    int last = 0;
    std::string error;
    const bool wasChanged = table_.Changed();
    if (!table_.Save(last, error)) ShowMessage(error);
    if (wasChanged && !table_.Changed()) Notify(EstimateIds::kNotifyFukugouLastRow, last);
}

void CFukugouSekisanSheet::Rebuild()
{
    AbortInput();
    {
        WaitCursor wait;
        table_.BuildRows();
    }
    ReportTotals();
    FillGrid();
    EndMove();
}

void CFukugouSekisanSheet::RefreshPricesAndTotal()
{
    table_.RefreshPrices();
    ReportTotals();
    FillGrid();
}

void CFukugouSekisanSheet::ApplyKurikaeshi()
{
    table_.ApplyKurikaeshi();
    ReportTotals();
    refresh_->start();
}

void CFukugouSekisanSheet::SetGoukeiRows()
{
    if (!viewGoukei_) return;
    table_.SetGoukeiRows(*viewGoukei_);
    ReportTotals();
    FillGrid();
}

int CFukugouSekisanSheet::ImportItemsFromFileSet(const std::filesystem::path& source, KoujiDirEntry* directory)
{
    return table_.ImportFromFileSet(source, directory);
}

// ---------------------------------------------------------------------------------------------
// Editing

void CFukugouSekisanSheet::OnEditMode(int col, int row, int mode, bool changed)
{
    if (!CFukugouSekisanTable::InRange(row)) return;
    if (mode == 1) {
        if (!table_.CanEdit(row, col)) {
            grid_->SetEditMode(false);
            return;
        }
        editing_ = true;
        Notify(EstimateIds::kNotifyEditState, 0);
        return;
    }
    if (!editing_) return;
    editing_ = false;
    if (changed) {
        const QString text = grid_->GetCellValue(col, row);
        bool composite = false;
        if (col == 3 || col == 5 || col == 8) {
            // A number that does not parse keeps the value.
            if (const std::optional<std::int64_t> v = ParseCurrencyText(text.toStdString()))
                composite = table_.SetNumber(row, col, *v);
        } else if (const std::optional<std::string> cp932 = QStringToSjis(text)) {
            composite = table_.SetText(row, col, *cp932);
        }
        AfterRowEdit(row, composite);
    }
    Notify(EstimateIds::kNotifyEditState, 1);
}

void CFukugouSekisanSheet::AfterRowEdit(int row, bool composite)
{
    ReportTotals();
    if (composite && syncToHiroi) syncToHiroi(table_.Row(row));
    FillGrid();
}

void CFukugouSekisanSheet::OnDblClick(int col, int row)
{
    if (!CFukugouSekisanTable::InRange(row)) return;
    const SekisanKekkaRec& r = table_.Row(row);
    const int k = r.kind;
    const COptionSettei& options = GlobalOptionSettei();
    const bool costs = !table_.CostsHidden();
    const bool calc = (col == 3 && (k == kFukugouKekkaFukugou || k == kFukugouKekkaKurikaeshi ||
                                    k == kFukugouKekkaNyuuryoku)) ||
                      (k == kFukugouKekkaNyuuryoku && (col == 5 || (col == 8 && costs)));
    if (calc) {
        if (!options.IsDentakuInput()) return;
        if (grid_->GetEditMode()) grid_->SetEditMode(false);
        CDentakuDlg dlg(this);
        dlg.SetCellRect(grid_->CellScreenRect(col, row));
        dlg.SetStartText(grid_->GetCellValue(col, row));
        if (dlg.DoModal() != QDialog::Accepted) return;
        const std::optional<std::int64_t> v = ParseCurrencyText(dlg.ResultText().toStdString());
        const std::optional<std::int64_t> now = ParseCurrencyText(grid_->GetCellValue(col, row).toStdString());
        if (!v || (now && *now == *v)) return;
        const bool composite = table_.SetNumber(row, col, *v);
        ReportTotals();
        if (composite && syncToHiroi) syncToHiroi(table_.Row(row));
        refresh_->start();
        return;
    }
    if (col == 4 && table_.CanEdit(row, 4)) {
        if (!options.IsTaniSelect()) return;
        if (grid_->GetEditMode()) grid_->SetEditMode(false);
        CTaniSentakuDlg dlg(this);
        const QPoint mouse = QCursor::pos();
        dlg.requestedLeft = mouse.x();
        dlg.requestedTop = mouse.y();
        if (RunModal(dlg) != QDialog::Accepted || dlg.PickedName() == SjisFieldText(r.tani)) return;
        const bool composite = table_.SetText(row, 4, dlg.PickedName());
        ReportTotals();
        if (composite && syncToHiroi) syncToHiroi(table_.Row(row));
        FillGrid();
        return;
    }
    if (col == 7 && k != 0 && options.IsChuushakuBikouSelect()) {
        if (grid_->GetEditMode()) grid_->SetEditMode(false);
        CBikouSentakuDlg dlg(this);
        dlg.mode = 0;
        const QRect cell = grid_->CellScreenRect(col, row);
        dlg.position = cell.bottomLeft();
        dlg.cellWidth = cell.width();
        if (dlg.DoModal() != QDialog::Accepted) return;
        CopySjisField(table_.MutableRow(row).bikou, dlg.result);  // 20 bytes, cut at a character boundary
        table_.SetChanged();
        WriteGridRow(row);
    }
}

// ---------------------------------------------------------------------------------------------
// Commands

void CFukugouSekisanSheet::EndMove()
{
    if (moveFrom_ != 0 && gridMade_) cursor_.SetSheetCursor(0, *grid_);
    moveFrom_ = 0;
}

void CFukugouSekisanSheet::AbortInput()
{
    if (gridMade_ && grid_->GetEditMode()) {
        editing_ = false;
        AbortGridInput(*grid_);
        Notify(EstimateIds::kNotifyEditState, 1);
    }
}

int CFukugouSekisanSheet::ActiveRowInView() const
{
    const int row = ActiveSheetRow(*grid_, kRows);
    const int col = std::max(1, grid_->GetActiveCol());
    return row && grid_->IsCellVisible(col, row) ? row : 0;
}

bool CFukugouSekisanSheet::SelectedRows(int& a, int& b) const
{
    return SelectedSheetRows(*grid_, kRows, a, b);
}

bool CFukugouSekisanSheet::IsCommandEnabled(int id) const
{
    if (!gridMade_) return false;
    int a = 0, b = 0;
    const int row = ActiveRowInView();
    switch (id) {
    case kInsert: case CommandIds::kCmdInsertBlank: return row && table_.CanInsertBlank(row);
    case CommandIds::kCmdErase: return SelectedRows(a, b) && table_.AnyUsed(a, b);
    case kDelete: case CommandIds::kCmdDelete: return SelectedRows(a, b);
    case kRestore: case CommandIds::kCmdRestore: return table_.CanRestore();
    case kShoukei: case kChuukei: case kMenuShoukei: return row && table_.CanInsertShoukei(row);
    case kMenuNebiki: case kNebiki: return row != 0;
    case kMenuChuushaku:
        return row && grid_->GetActiveCol() == 1 && table_.CanInsertShoukei(row);
    case kMove: return moveFrom_ != 0 || (row && table_.IsUsed(row));
    case kMenuHasuuGyou: return true;
    default: return false;
    }
}

void CFukugouSekisanSheet::DeleteOrErase(bool erase)
{
    int a = 0, b = 0;
    if (!SelectedRows(a, b)) return;
    const bool content = table_.AnyUsed(a, b);
    if (erase && !content) return;
    if (content) {
        char text[160];
        if (a == b)
            std::snprintf(text, sizeof text, erase ? "選択した %d 行目を消去しますか？" : "選択した %d 行目を削除しますか？", a);
        else if (erase)
            std::snprintf(text, sizeof text, "選択した %d 行目から %d 行目までを消去しますか？", a, b);
        else
            std::snprintf(text, sizeof text, "選択した %d 行目から %d までを削除しますか？", a, b);
        if (ShowMessage(text, erase ? "消去の確認" : "削除の確認", MsgIcon::Warning, MsgButtons::YesNo) != IDYES) return;
    }
    if (erase) table_.EraseRows(a, b);
    else table_.DeleteRows(a, b);
    grid_->RunAction(CSpreadSheet::ActionDeselectBlock);
    ReportTotals();
    FillGrid();
    update();
}

void CFukugouSekisanSheet::InsertNebiki(bool fromButton)
{
    const int row = ActiveRowInView();
    if (!row) return;
    CNebikiDlg dlg(this);
    dlg.requestedPos = fromButton ? buttonAnchor : editAnchor;
    if (fromButton && table_.Row(row).kind == kFukugouKekkaNebiki) {
        dlg.values = table_.NebikiOf(row);
        dlg.name = SjisFieldToQString(table_.Row(row).name, sizeof table_.Row(row).name);
        dlg.enabledKinds = 0;
        if (dlg.DoModal() != QDialog::Accepted) return;
        table_.RewriteNebiki(row, QStringToSjis(dlg.name).value_or(std::string()), dlg.values);
    } else {
        const FukugouNebikiProposal p = table_.ProposeNebiki(row);
        NebikiRec preset{};
        preset.kind = p.target;
        dlg.values = preset;
        dlg.enabledKinds = static_cast<std::uint8_t>(p.target == kFukugouNebikiZairyou ? 1
                                                     : p.target == kFukugouNebikiKeihi ? 2 : 4);
        dlg.name = p.target == kFukugouNebikiZairyou ? QStringLiteral("材料値引き")
                   : p.target == kFukugouNebikiKeihi ? QStringLiteral("経費値引き")
                                                     : QStringLiteral("値引き");
        if (dlg.DoModal() != QDialog::Accepted) return;
        const NebikiRec chosen = dlg.values;
        if (chosen.kind == 0 || chosen.method == 0) return;
        if (!table_.InsertNebiki(row, QStringToSjis(dlg.name).value_or(std::string()), chosen)) return;
    }
    ReportTotals();
    refresh_->start();
}

void CFukugouSekisanSheet::InsertChuushaku()
{
    const int row = ActiveRowInView();
    if (!row) return;
    CChuushakuDlg dlg(this);
    dlg.mode = 0;
    dlg.position = editAnchor;
    if (dlg.DoModal() != QDialog::Accepted || dlg.result.empty()) return;
    if (table_.InsertChuushaku(row, dlg.result)) refresh_->start();
}

void CFukugouSekisanSheet::EditHasuuChousei()
{
    CHasuuChouseiDlg dlg(this);
    dlg.sheet = HasuuChouseiSheet::Fukugou;
    for (int i = 1; i <= kRows; ++i) {
        const SekisanKekkaRec& r = table_.Row(i);
        HasuuChouseiSourceRow s;
        s.kind = r.kind;
        if (r.kind == kFukugouKekkaKeihi) {
            s.expenseAttribute = KekkaInt32(r, kFukugouKekkaZokusei);
            s.key = static_cast<std::uint32_t>(KekkaInt32(r, kFukugouKekkaKeihiKey));
        }
        s.caption = SjisFieldText(r.name);
        dlg.rows.push_back(s);
    }
    dlg.key = static_cast<std::uint32_t>(table_.ChouseiKey());
    dlg.x = settingsAnchor.x();
    dlg.y = settingsAnchor.y();
    if (RunModal(dlg) != QDialog::Accepted) return;
    if (!table_.SetChouseiKey(static_cast<std::int32_t>(dlg.key))) return;
    ReportTotals();
    FillGrid();
}

bool CFukugouSekisanSheet::HandleCommand(int id)
{
    if (!gridMade_) return false;
    switch (id) {
    case kInsert: case CommandIds::kCmdInsertBlank: case CommandIds::kCmdErase: case kDelete:
    case CommandIds::kCmdDelete: case kRestore: case CommandIds::kCmdRestore: case kShoukei: case kChuukei:
    case kMenuShoukei: case kMenuNebiki: case kNebiki: case kMenuChuushaku:
        EndMove();
        AbortInput();
        break;
    case kMove:
        if (moveFrom_ != 0) {
            EndMove();
            return true;
        }
        AbortInput();
        break;
    default: break;
    }
    switch (id) {
    case kInsert: case CommandIds::kCmdInsertBlank:
        if (IsCommandEnabled(id) && table_.InsertBlank(ActiveRowInView())) {
            FillGrid();
            update();
        }
        return true;
    case CommandIds::kCmdErase: DeleteOrErase(true); return true;
    case kDelete: case CommandIds::kCmdDelete: DeleteOrErase(false); return true;
    case kRestore: case CommandIds::kCmdRestore:
        if (table_.Restore()) {
            ReportTotals();
            FillGrid();
        }
        return true;
    case kShoukei: case kMenuShoukei: case kChuukei:
        if (table_.InsertShoukei(ActiveRowInView(), id == kChuukei ? kFukugouGoukeiChuukei : kFukugouGoukeiShoukei)) {
            ReportTotals();
            FillGrid();
        }
        return true;
    case kMenuNebiki: InsertNebiki(false); return true;
    case kNebiki: InsertNebiki(true); return true;
    case kMenuChuushaku: InsertChuushaku(); return true;
    case kMenuHasuuGyou: EditHasuuChousei(); return true;
    case kMove: {
        const int row = ActiveRowInView();
        if (!row || !table_.IsUsed(row)) return true;
        cursor_.SetSheetCursor(1, *grid_);
        moveFrom_ = row;
        return true;
    }
    case CommandIds::kCmdRepaint:
        grid_->update();
        update();
        return true;
    case kHelpSheet: OpenHelp(72577); return true;
    case CommandIds::kCmdHelpIndex: OpenHelp(72578); return true;
    default: return false;
    }
}

void CFukugouSekisanSheet::OnClick(int, int row)
{
    if (moveFrom_ == 0) return;
    if (!CFukugouSekisanTable::InRange(row)) return;
    const int from = moveFrom_;
    EndMove();
    if (table_.MoveRow(from, row)) {
        ReportTotals();
        FillGrid();
        update();
    }
}
