#include "estimate/fukugou/ui/FukugouHiroidashiSheet.h"

#include <QComboBox>
#include <QKeyEvent>
#include <memory>
#include <new>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <QTableView>
#include <QTimer>

#include "common/CurrencyText.h"
#include "common/LayoutGlobals.h"
#include "common/MessageService.h"
#include "common/OptionSettei.h"
#include "common/ui/DentakuDlg.h"
#include "common/ui/GridInput.h"
#include "common/ui/KeyForward.h"
#include "common/ui/PaneButton.h"
#include "common/ui/RowCommands.h"
#include "common/ui/SjisText.h"
#include "common/ui/SpreadSheet.h"
#include "common/ui/WaitCursor.h"
#include "common/ui/WindowFrame.h"
#include "estimate/KoumokuPaneState.h"
#include "estimate/fukugou/ui/FukugouShousaiDlg.h"
#include "estimate/sheet/ui/SheetGrid.h"
#include "ids/CommandIds.h"
#include "materials/bugake/ZairyouKensaku.h"
#include "materials/bugake/ui/ZairyouKensakuDlg.h"
#include "materials/composite/FukugouBrowseEntries.h"
#include "materials/composite/FukugouDb.h"
#include "materials/composite/ui/FukugouBrowseList.h"
#include "materials/composite/ui/FukugouTourokuDlg.h"
#include "platform/Cp932.h"
#include "platform/ui/Help.h"

namespace {

const QColor kCadInk(0, 0, 160);
const QColor kHeaderColour(220, 255, 255);
constexpr int kRows = kFukugouHiroiRows;
constexpr int kStripHeight = 34;
constexpr int kControlHeight = 26;
constexpr const char kCaption[] = "複合材料の拾い出し";

enum : int { kColHinmei = 1, kColKikaku, kColSuuryou, kColTani, kColTanka, kColGenka };

// Widths are weights of the sheet's width (see Layout).
constexpr SheetGridColumn kColumnSpecs[CFukugouHiroidashiSheet::kColumns] = {
    {"品  名", 33.0, 33.0, CSpreadSheet::TypeText, 32, 0, 0, 0, false, 0},
    {"規  格", 33.0, 33.0, CSpreadSheet::TypeText, 36, 0, 0, 0, false, 0},
    {"数量", 13.6, 13.6, CSpreadSheet::TypeNumber, 0, 2, -999999999.99, 999999999.99, false, 1},
    {"単位", 9.0, 9.0, CSpreadSheet::TypeText, 8, 0, 0, 0, false, 1},
    {"複合単価", 15.0, 15.0, CSpreadSheet::TypeNumber, 0, 1, 0, 999999999.9, true, 1},
    {"複合原価", 15.0, 15.0, CSpreadSheet::TypeNumber, 0, 1, 0, 999999999.9, true, 1},
};

struct KubunItem {
    const char* text;
    int code;
};
constexpr KubunItem kKubuns[] = {{"電気設備", 1}, {"機械設備", 2}, {"建築資材", 3},
                                 {"土木資材", 4}, {"共通資材", 5}, {"その他", 0}};

QString Utf(const std::string& cp932) { return QString::fromStdString(Cp932ToUtf8(cp932)); }

}  // namespace

CFukugouHiroidashiSheet::CFukugouHiroidashiSheet(QWidget* parent) : QWidget(parent)
{
    setObjectName(QString::number(kSheetId));
    setFocusPolicy(Qt::StrongFocus);
    table_.SetRebuild([this] {
        if (rebuild) rebuild();
    });
    grid_ = new CSpreadSheet(this);
    kubunCombo_ = new QComboBox(this);
    kubunCombo_->setObjectName(QString::number(kKubunComboId));
    kubunCombo_->setToolTip(QStringLiteral("複合材料の区分のリストから選択"));
    search_ = new CPaneButton(this);
    for (auto*& list : lists_) list = new CFukugouBrowseList(this);
    cad_ = new CCadHiroidashi(*this, {CadShuukeiKind::Fukugou, 2, kFukugouHiroiRows, "CAD集計"}, this);
    hide();
}

bool CFukugouHiroidashiSheet::CreateSheet(const QRect& rect, const KoujiJouhouRec& header, std::string fileName)
{
    header_ = header;
    table_.SetJob(std::move(fileName), header.side);
    createdRect_ = rect;
    setGeometry(rect);
    if (!grid_->Create(QString(), QRect(), this, kGridId)) {
        ShowMessage("複合材料拾い出しシートが作成できません。");
        return false;
    }
    gridMade_ = true;
    connect(grid_, &CSpreadSheet::editModeChanged, this, &CFukugouHiroidashiSheet::OnEditMode);
    connect(grid_, &CSpreadSheet::clicked, this, &CFukugouHiroidashiSheet::OnClick);
    connect(grid_, &CSpreadSheet::doubleClicked, this, &CFukugouHiroidashiSheet::OnDoubleClick);
    SetUpGrid();
    grid_->hide();

    search_->Create(QStringLiteral("材料検索"), false, QRect(), this, kSearchId, 0);
    connect(search_, &CPaneButton::commandIssued, this, [this](int) { Search(); });
    const int ids[3] = {kMajorListId, kMiddleListId, kCompositeListId};
    for (int i = 0; i < 3; ++i) lists_[i]->Create(i + 1, QRect(), this, ids[i]);
    connect(lists_[0], &CFukugouBrowseList::compositeClicked, this, [this](qint64 key) {
        lists_[1]->Load(key, kubun_);
        lists_[2]->Clear();
        table_.ClearUndo();
    });
    connect(lists_[1], &CFukugouBrowseList::compositeClicked, this, [this](qint64 key) {
        lists_[2]->Load(key, kubun_);
        table_.ClearUndo();
    });
    connect(lists_[2], &CFukugouBrowseList::compositeClicked, this, [this](qint64 key) { OnCompositeClicked(key); });

    for (const KubunItem& k : kKubuns) kubunCombo_->addItem(QString::fromUtf8(k.text), k.code);
    kubun_ = 1;
    kubunCombo_->setCurrentIndex(0);
    connect(kubunCombo_, qOverload<int>(&QComboBox::activated), this, &CFukugouHiroidashiSheet::OnKubunChanged);
    created_ = true;
    Layout();
    return true;
}

void CFukugouHiroidashiSheet::SetUpGrid()
{
    CSpreadSheet& g = *grid_;
    g.SetRedraw(false);
    g.SetPropD7(1);
    g.SetProp0D(1);
    g.SetMaxCols(kColumns);
    g.SetMaxRows(kRows);
    g.SetRowHeight(-1, DefaultGridRowHeight);
    g.SetSelectOptions(6);
    g.SetFrozenCols(2);
    g.SetColWidth(0, 5.0);
    g.SetGrayAreaColor(palette().color(QPalette::Dark));
    SetUpSheetColumns(g, kColumnSpecs, kColumns, false);
    g.SetCurrentRow(0);
    for (int c = 1; c <= kColumns; ++c) {
        g.SetCurrentCol(c);
        g.SetBackColor(kHeaderColour);
    }
    g.SetCurrentCol(0);
    g.SetBackColor(kHeaderColour);
    g.SetRedraw(true);
}

// ---------------------------------------------------------------------------------------------
// Display

void CFukugouHiroidashiSheet::ShowRow(int row)
{
    if (!CFukugouHiroiTable::InRange(row) || !gridMade_) return;
    const FukugouHiroiRec& r = table_.Row(row);
    const bool used = r.rowKey != 0;
    const bool hideCost = displayMode_ == 'A';
    const QString texts[kColumns] = {
        used ? Utf(SjisFieldText(r.hinmei)) : QString(),
        used ? Utf(SjisFieldText(r.kikaku)) : QString(),
        used ? QString::fromStdString(CurrencyText(r.suuryou)) : QString(),
        used ? Utf(SjisFieldText(r.tani)) : QString(),
        used ? QString::fromStdString(CurrencyText(r.tanka)) : QString(),
        used && !hideCost ? QString::fromStdString(CurrencyText(r.genka)) : QString(),
    };
    grid_->SetCurrentCol(-1);
    grid_->SetCurrentRow(row);
    grid_->SetForeColor(used && r.cad ? kCadInk : QColor(Qt::black));
    for (int c = 1; c <= kColumns; ++c) grid_->SetCellValue(c, row, texts[c - 1]);
}

void CFukugouHiroidashiSheet::ShowAllRows()
{
    if (!gridMade_) return;
    grid_->SetRedraw(false);
    for (int r = 1; r <= kRows; ++r) ShowRow(r);
    grid_->SetRedraw(true);
}

// ---------------------------------------------------------------------------------------------
// Layout

void CFukugouHiroidashiSheet::Layout()
{
    const int w = width();
    // The reduced screen only makes the window lower: the part below the grid is cut off.
    const int h = height() + shrunk_;
    const int gridBottom = h * 60 / 100 + 2;
    grid_->setGeometry(2, 2, std::max(0, w - 4), std::max(0, gridBottom - 2));
    // Widths in the grid's characters by weight: (width − scroll bar − 40) × weight ÷ (970 − scroll bar).
    const int bar = style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    if (gridMade_ && w - bar - 40 > 0)
        for (int c = 1; c <= kColumns; ++c)
            grid_->SetColWidth(c, (w - bar - 40) * kColumnSpecs[c - 1].width / (970.0 - bar));
    stripRect_ = QRect(0, gridBottom, w, kStripHeight);
    const QFontMetrics fm(font());
    const int y = gridBottom + (kStripHeight - kControlHeight) / 2;
    int x = 8 + fm.horizontalAdvance(QStringLiteral("区分")) + 8;
    kubunCombo_->setGeometry(x, y, 120, kControlHeight);
    x += 120 + 10;
    search_->setGeometry(x, y, 78, kControlHeight);

    const int top = gridBottom + kStripHeight;
    const int listH = std::max(0, h - 2 - top);
    const int areaW = std::max(0, w - 4);
    const int narrow = areaW * 28 / 100;
    lists_[0]->setGeometry(2, top, narrow, listH);
    lists_[1]->setGeometry(2 + narrow + 5, top, narrow, listH);
    lists_[2]->setGeometry(2 + 2 * (narrow + 5), top, std::max(0, areaW - 2 * (narrow + 5)), listH);
}

int CFukugouHiroidashiSheet::GridBottom() const
{
    return height() - (grid_->geometry().bottom() + 1);
}

void CFukugouHiroidashiSheet::ShrinkBy(int dy)
{
    if (dy <= 0) return;
    shrunk_ += dy;
    resize(width(), std::max(0, height() - dy));
}

void CFukugouHiroidashiSheet::RestoreSize()
{
    shrunk_ = 0;
    if (createdRect_.isValid()) resize(createdRect_.size());
    if (created_) Layout();
}

void CFukugouHiroidashiSheet::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    if (created_) Layout();
}

void CFukugouHiroidashiSheet::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), palette().color(QPalette::Button));
    QWidget* framed[] = {grid_, lists_[0], lists_[1], lists_[2]};
    for (QWidget* w : framed) {
        if (!w->isVisible()) continue;
        DrawSunkenEdge(p, this, w->geometry().adjusted(-2, -2, 1, 1));
        p.setPen(QColor(128, 128, 128));
        p.drawRect(w->geometry().adjusted(-1, -1, 0, 0));
    }
    p.setPen(palette().color(QPalette::ButtonText));
    const QFontMetrics fm(font());
    const QString label = QStringLiteral("区分");
    p.drawText(QRect(kubunCombo_->x() - 8 - fm.horizontalAdvance(label), kubunCombo_->y(),
                     fm.horizontalAdvance(label) + 2, kubunCombo_->height()),
               Qt::AlignVCenter, label);
}

void CFukugouHiroidashiSheet::keyPressEvent(QKeyEvent* e)
{
    // Keys that reach the sheet go to the grid.
    if (!OfferKeyToChild(this, grid_->View(), e)) QWidget::keyPressEvent(e);
}

// ---------------------------------------------------------------------------------------------
// Showing, loading, saving

void CFukugouHiroidashiSheet::ShowSheet(bool show)
{
    EndMove();
    if (show) {
        if (!listsFilled_) {
            lists_[0]->Load(0, kubun_);
            listsFilled_ = true;
        }
        kubunCombo_->setCurrentIndex(std::max(0, kubunCombo_->findData(kubun_)));
        setVisible(true);
        grid_->show();
        for (auto* list : lists_) list->show();
        ApplyEnterActionToGrid(*grid_);
    } else {
        if (gridMade_) CommitCellEdit(*grid_);
        setVisible(false);
    }
    table_.ClearUndo();
}

void CFukugouHiroidashiSheet::Load(std::int32_t key, int fillGrid)
{
    WaitCursor wait;
    const bool fill = fillGrid == 1 && gridMade_;
    if (fill) {
        grid_->SetRedraw(false);
        grid_->SetTopRow(1);
    }
    table_.Load(key);
    if (fill) {
        ShowAllRows();
        grid_->SetRedraw(true);
    }
}

void CFukugouHiroidashiSheet::Save()
{
    if (gridMade_) CommitCellEdit(*grid_);
    table_.Save();
}

void CFukugouHiroidashiSheet::SetDisplayMode(int mode)
{
    displayMode_ = static_cast<unsigned char>(mode);
}

bool CFukugouHiroidashiSheet::CheckOpen()
{
    // The table lives as long as the sheet.
    return true;
}

void CFukugouHiroidashiSheet::ApplyEnterAction()
{
    if (gridMade_) ApplyEnterActionToGrid(*grid_);
}

int CFukugouHiroidashiSheet::ImportItemsFromFileSet(const std::filesystem::path& source, KoujiDirEntry* directory)
{
    const int result = table_.ImportFromFileSet(source, directory);
    ShowAllRows();
    return result;
}

void CFukugouHiroidashiSheet::SyncRowFromResult(const SekisanKekkaRec& result)
{
    ShowRow(table_.SyncRowFromResult(result));
}

void CFukugouHiroidashiSheet::ApplyKouchin(const KouchinRec* table, int count)
{
    table_.ApplyKouchin(table, count);
}

// ---------------------------------------------------------------------------------------------
// Lists, picks and the detail dialog

void CFukugouHiroidashiSheet::OnKubunChanged(int index)
{
    const int code = kubunCombo_->itemData(index).toInt();
    if (code == kubun_) return;
    kubun_ = code;
    lists_[0]->Load(0, kubun_);
    lists_[1]->Clear();
    lists_[2]->Clear();
    table_.ClearUndo();
}

void CFukugouHiroidashiSheet::OnCompositeClicked(std::int64_t key)
{
    table_.ClearUndo();
    FukugouShousaiRec composite{};
    if (key == 0 || !ReadFukugouZairyou(key, &composite)) return;
    const std::int32_t position = FukugouBrowsePosition(
        lists_[0]->GetSelectedIndex(), lists_[1]->GetSelectedIndex(), lists_[2]->GetSelectedIndex());
    // A full sheet ignores the click.
    ShowRow(table_.StorePick(composite, position));
}

void CFukugouHiroidashiSheet::OnSearchPick(const FukugouPick& pick)
{
    const int row = table_.StorePick(pick.material, pick.position);
    if (row == 0) {
        ShowMessage("データが満杯です！", kCaption);
        return;
    }
    ShowRow(row);
}

void CFukugouHiroidashiSheet::Search()
{
    CZairyouKensakuDlg dlg(this);
    dlg.SetComposite(true);
    connect(&dlg, &CZairyouKensakuDlg::fukugouPicked, this, [this](const FukugouPick& p) { OnSearchPick(p); });
    dlg.DoModal();
    grid_->SetRedraw(true);
}

void CFukugouHiroidashiSheet::OpenDetail(int row)
{
    if (!table_.IsUsed(row) || table_.Row(row).direct != 0) return;
    CFukugouShousaiDlg dlg(this);
    dlg.row = table_.Row(row);
    if (dlg.DoModal() != QDialog::Accepted) return;
    const std::int64_t key = table_.Row(row).rowKey;
    if (table_.ReplaceRow(row, dlg.row))
        QTimer::singleShot(100, this, [this, key] {
            // Timer 10037: every row again once the dialog has gone.
            if (table_.FindRowByKey(key)) ShowAllRows();
        });
}

void CFukugouHiroidashiSheet::Register()
{
    table_.ClearUndo();
    const int row = ActiveRow();
    if (!row || row >= kRows || !ActiveInView()) return;
    const int major = lists_[0]->GetSelectedIndex();
    const int middle = lists_[1]->GetSelectedIndex();
    const std::int64_t middleKey = lists_[1]->GetSelectedKey();
    if (major < 0 || middle < 0 || middleKey == 0) {
        ShowMessage("複合材料を登録する複合大分類と中分類を選択してください。", "材料登録");
        return;
    }
    if (!table_.IsUsed(row)) return;
    const int next = lists_[2]->NextRowNumber();
    if (table_.Row(row).direct != 0 && next == 0) {
        ShowMessage("複合材料を登録する空白行がありません。", "材料登録");
        return;
    }
    auto copy = std::make_shared<FukugouHiroiRec>(table_.Row(row));
    CFukugouTourokuDlg dlg(this);
    dlg.hiroiRow = reinterpret_cast<unsigned char*>(copy.get());
    dlg.middleKey = middleKey;
    dlg.nextRow = next;
    dlg.majorIndex = major;
    dlg.middleIndex = middle;
    if (paneRect) {
        const QRect r = paneRect();
        if (r.isValid()) {
            dlg.requestedLeft = r.left();
            dlg.requestedTop = r.top();
            dlg.requestedWidth = r.width();
            dlg.requestedHeight = r.height();
        }
    }
    if (dlg.DoModal() != QDialog::Accepted) return;
    lists_[2]->Load(middleKey, kubun_);
    const std::int64_t key = copy->rowKey;
    // The registered row replaces the sheet's once the dialog has gone.
    QTimer::singleShot(30, this, [this, key, copy] {
        const int at = table_.FindRowByKey(key);
        if (at && table_.ReplaceRow(at, *copy)) ShowRow(at);
    });
}

// ---------------------------------------------------------------------------------------------
// Cell editing and the calculator

void CFukugouHiroidashiSheet::SendEditState(int state)
{
    if (editState) editState(state);
}

void CFukugouHiroidashiSheet::OnEditMode(int col, int row, int mode, bool changed)
{
    if (!CFukugouHiroiTable::InRange(row)) return;
    if (mode == 1) {
        bool ok = false;
        if (!table_.IsUsed(row)) ok = col == kColHinmei;
        else if (col >= kColHinmei && col <= kColTani) ok = true;
        else if (col == kColTanka) ok = table_.Row(row).direct != 0;
        else if (col == kColGenka) ok = table_.Row(row).direct != 0 && displayMode_ != 'A';
        if (!ok) {
            grid_->SetEditMode(false);
            return;
        }
        editing_ = true;
        SendEditState(0);
        return;
    }
    if (!editing_) return;
    editing_ = false;
    if (changed) {
        const QString text = grid_->GetCellValue(col, row);
        if (table_.IsUsed(row)) {
            const std::optional<std::string> cp932 = QStringToSjis(text);
            const std::optional<std::int64_t> value = ParseCurrencyText(text.toStdString());
            switch (col) {
            case kColHinmei: if (cp932) table_.SetHinmei(row, *cp932); break;
            case kColKikaku: if (cp932) table_.SetKikaku(row, *cp932); break;
            case kColTani: if (cp932) table_.SetTani(row, *cp932); break;
            // A number that does not parse keeps the value.
            case kColSuuryou: if (value) table_.SetSuuryou(row, *value); break;
            case kColTanka: if (value) table_.SetTanka(row, *value); break;
            case kColGenka: if (value) table_.SetGenka(row, *value); break;
            default: break;
            }
            ShowRow(row);
        } else if (col == kColHinmei) {
            const std::optional<std::string> name = QStringToSjis(text);
            if (name && !name->empty() && table_.MakeDirectRow(row, *name)) ShowRow(row);
        }
    }
    SendEditState(1);
    table_.ClearUndo();
}

void CFukugouHiroidashiSheet::OnDoubleClick(int col, int row)
{
    if (!table_.IsUsed(row)) return;
    table_.ClearUndo();
    if (col == 0) {
        OpenDetail(row);
        return;
    }
    const FukugouHiroiRec& r = table_.Row(row);
    const bool direct = r.direct != 0;
    if ((col == kColTanka || col == kColGenka) && !direct) {
        grid_->SetEditMode(false);
        return;
    }
    const bool calc = col == kColSuuryou || (direct && col == kColTanka) ||
                      (direct && col == kColGenka && displayMode_ != 'A');
    if (!calc || !GlobalOptionSettei().IsDentakuInput() || !grid_->IsCellVisible(col, row)) return;
    grid_->SetEditMode(false);
    CDentakuDlg dlg(this);
    dlg.SetCellRect(grid_->CellScreenRect(col, row));
    dlg.SetStartText(grid_->GetCellValue(col, row));
    if (dlg.DoModal() != QDialog::Accepted) return;
    const std::optional<std::int64_t> value = ParseCurrencyText(dlg.ResultText().toStdString());
    const std::optional<std::int64_t> now = ParseCurrencyText(grid_->GetCellValue(col, row).toStdString());
    if (!value || (now && *now == *value)) return;
    const std::int64_t key = r.rowKey;
    // Written once the calculator's own messages are done (timer 10015).
    QTimer::singleShot(30, this, [this, col, key, v = *value] {
        const int at = table_.FindRowByKey(key);
        if (!at) return;
        if (col == kColSuuryou) table_.SetSuuryou(at, v);
        else if (col == kColTanka) table_.SetTanka(at, v);
        else table_.SetGenka(at, v);
        ShowRow(at);
        setFocus();
    });
}

// ---------------------------------------------------------------------------------------------
// Commands

void CFukugouHiroidashiSheet::EndMove()
{
    if (cursor_.State() == 1 && gridMade_) cursor_.SetSheetCursor(0, *grid_);
    moveSource_ = 0;
}

void CFukugouHiroidashiSheet::AbortEdit()
{
    if (gridMade_ && grid_->GetEditMode()) {
        editing_ = false;
        AbortGridInput(*grid_);
        SendEditState(1);
    }
}

int CFukugouHiroidashiSheet::ActiveRow() const
{
    return ActiveSheetRow(*grid_, kRows);
}

bool CFukugouHiroidashiSheet::ActiveInView() const
{
    const int row = ActiveRow();
    return row && grid_->GetActiveCol() >= 1 && grid_->IsCellVisible(grid_->GetActiveCol(), row);
}

bool CFukugouHiroidashiSheet::SelectedRows(int& a, int& b) const
{
    return SelectedSheetRows(*grid_, kRows, a, b);
}

bool CFukugouHiroidashiSheet::IsCommandEnabled(int id) const
{
    if (!gridMade_) return false;
    int a = 0, b = 0;
    const int row = ActiveRow();
    const bool inView = ActiveInView();
    switch (id) {
    case KoumokuCmd::kInsert: case CommandIds::kCmdInsertBlank: return inView && table_.CanInsert(row);
    case KoumokuCmd::kDelete: case CommandIds::kCmdDelete: return SelectedRows(a, b);
    case CommandIds::kCmdErase: return SelectedRows(a, b) && table_.AnyUsed(a, b);
    case KoumokuCmd::kRestore: case CommandIds::kCmdRestore: return table_.UndoCount() > 0;
    case KoumokuCmd::kCopy: return inView && table_.CanCopy(row);
    case KoumokuCmd::kMove: return MovePending() || (inView && row < kRows && table_.IsUsed(row));
    case KoumokuCmd::kSort: case CommandIds::kCmdRepaint: case KoumokuCmd::kCad: return true;
    case KoumokuCmd::kZairyouTouroku: return inView && row < kRows;
    // The result sheet's commands (小計, 値引, 注釈 …) have no place here.
    default: return false;
    }
}

void CFukugouHiroidashiSheet::Changed()
{
    ShowAllRows();
}

void CFukugouHiroidashiSheet::Delete()
{
    int a = 0, b = 0;
    if (!SelectedRows(a, b)) return;
    if (table_.AnyUsed(a, b) &&
        ShowMessage(SelectedRowsQuestion(a, b, "削除"), "削除の確認", MsgIcon::Warning, MsgButtons::YesNo) != IDYES) {
        grid_->RunAction(CSpreadSheet::ActionDeselectBlock);
        return;
    }
    if (table_.DeleteRows(a, b)) Changed();
    grid_->RunAction(CSpreadSheet::ActionDeselectBlock);
}

void CFukugouHiroidashiSheet::Erase()
{
    int a = 0, b = 0;
    if (!SelectedRows(a, b) || !table_.AnyUsed(a, b)) return;
    if (ShowMessage(SelectedRowsQuestion(a, b, "消去"), "消去の確認", MsgIcon::Warning, MsgButtons::YesNo) == IDYES &&
        table_.EraseRows(a, b))
        Changed();
    grid_->RunAction(CSpreadSheet::ActionDeselectBlock);
}

bool CFukugouHiroidashiSheet::HandleCommand(int id)
{
    if (!gridMade_) return false;
    if (SheetCommandEndsMove(id) && !(id == KoumokuCmd::kMove && MovePending())) EndMove();
    if (SheetCommandAbortsEdit(id)) AbortEdit();
    switch (id) {
    case KoumokuCmd::kInsert: case CommandIds::kCmdInsertBlank:
        if (IsCommandEnabled(id) && table_.InsertBlank(ActiveRow())) Changed();
        table_.ClearUndo();
        return true;
    case KoumokuCmd::kDelete: case CommandIds::kCmdDelete: Delete(); return true;
    case CommandIds::kCmdErase: Erase(); return true;
    case KoumokuCmd::kRestore: case CommandIds::kCmdRestore:
        if (table_.Restore()) Changed();
        return true;
    case KoumokuCmd::kCopy: {
        const int row = ActiveRow();
        table_.ClearUndo();
        if (!IsCommandEnabled(id)) return true;
        const FukugouHiroiRec& r = table_.Row(row);
        const std::string text = Cp932ToUtf8(SjisFieldText(r.hinmei)) + "\n" + Cp932ToUtf8(SjisFieldText(r.kikaku)) +
                                 "\nを複写しますか？";
        if (ShowMessage(text, "複写の確認", MsgIcon::Warning, MsgButtons::YesNo) == IDYES && table_.Copy(row)) Changed();
        return true;
    }
    case KoumokuCmd::kMove:
        table_.ClearUndo();
        if (MovePending()) {
            EndMove();
        } else if (IsCommandEnabled(id)) {
            moveSource_ = ActiveRow();
            cursor_.SetSheetCursor(1, *grid_);
        }
        return true;
    case KoumokuCmd::kSort:
        if (table_.Sort()) Changed();
        return true;
    case KoumokuCmd::kZairyouTouroku: Register(); return true;
    case KoumokuCmd::kCad: cad_->Start(); return true;
    case CommandIds::kCmdRepaint:
        grid_->update();
        update();
        return true;
    case KoumokuCmd::kHelpSheet: OpenHelp(72624); return true;
    case CommandIds::kCmdHelpIndex: OpenHelp(72625); return true;
    default: return false;
    }
}

void CFukugouHiroidashiSheet::OnClick(int, int row)
{
    if (!MovePending()) return;
    // Clicks on the header row do nothing.
    if (!CFukugouHiroiTable::InRange(row)) return;
    const int source = moveSource_;
    EndMove();
    table_.ClearUndo();
    if (table_.Move(source, row)) Changed();
}

// ---------------------------------------------------------------------------------------------
// CAD take-off (6406)

CadHiroiJob CFukugouHiroidashiSheet::CadJob() const
{
    return {table_.FileName(), table_.FolderKind(), SjisFieldText(header_.koujiMei1)};
}

bool CFukugouHiroidashiSheet::ReadCadMasters(const std::vector<CadShuukeiRec>& items,
                                             std::vector<CadMaterialName>& names)
{
    try {
        cadRows_.assign(items.size(), FukugouHiroiRec{});
        names.assign(items.size(), CadMaterialName{});
    } catch (const std::bad_alloc&) {
        ShowMessage("集計した複合材料をいれるメモリ領域が確保できません。", "CAD集計");
        return false;
    }
    bool any = false;
    for (const CadShuukeiRec& item : items) any = any || item.fukugouKey != 0;
    if (!any) return true;
    // The composite master in one opening; a composite no longer there leaves a direct-entry row.
    CFukugouDb db;
    if (!db.Open(1)) return true;
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (items[i].fukugouKey == 0) continue;
        auto composite = std::make_unique<FukugouShousaiRec>();
        if (!db.ReadDetail(*composite, items[i].fukugouKey)) continue;
        FukugouHiroiRec& r = cadRows_[i];
        r = FukugouRowFromMaster(*composite, items[i].tablePosition);
        r.suuryou = items[i].quantity;
        names[i] = {SjisFieldText(composite->name), SjisFieldText(composite->spec)};
    }
    db.Close();
    return true;
}

void CFukugouHiroidashiSheet::RemoveCadRows()
{
    table_.DropRowsAndPack([](const FukugouHiroiRec& r) { return r.cad != 0; });
    ShowAllRows();
    if (gridMade_) grid_->SetTopRow(1);
}

int CFukugouHiroidashiSheet::PlaceCadItems(const std::vector<CadShuukeiRec>& items)
{
    return table_.FillEmptyRows(static_cast<int>(items.size()), [&](int i, int row) {
        const CadShuukeiRec& item = items[static_cast<std::size_t>(i)];
        FukugouHiroiRec& r = table_.MutableRow(row);
        if (static_cast<std::size_t>(i) < cadRows_.size() && cadRows_[static_cast<std::size_t>(i)].fukugouKey != 0) {
            r = cadRows_[static_cast<std::size_t>(i)];
        } else {
            r = FukugouHiroiRec{};
            r.direct = 1;
            CopySjisField(r.hinmei, SjisFieldText(item.name));
            CopySjisField(r.kikaku, SjisFieldText(item.spec));
            CopySjisField(r.tani, SjisFieldText(item.unit));
            r.suuryou = item.quantity;
        }
        r.cad = 1;
        r.rowKey = CFukugouHiroiTable::NewRowKey();
        r.rowNumber = row;
        ShowRow(row);
    });
}

void CFukugouHiroidashiSheet::EndCad(bool placed)
{
    cadRows_.clear();
    if (!placed) return;
    table_.MarkModified();
    if (rebuild) rebuild();
}
