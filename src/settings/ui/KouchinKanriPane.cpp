#include "settings/ui/KouchinKanriPane.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMenuBar>
#include <QPainter>
#include <QStyle>
#include <QTimer>
#include <algorithm>
#include <cstring>
#include <tuple>

#include "common/CurrencyText.h"
#include "common/LayoutGlobals.h"
#include "common/MessageService.h"
#include "common/Money.h"
#include "common/OptionSettei.h"
#include "common/ui/DentakuDlg.h"
#include "common/ui/RowCommands.h"
#include "common/ui/GridInput.h"
#include "common/ui/PaneButton.h"
#include "common/ui/SjisField.h"
#include "common/ui/SjisText.h"
#include "common/ui/SpreadSheet.h"
#include "common/ui/WindowFrame.h"
#include "common/ui/KeyForward.h"
#include "platform/ui/Help.h"
#include "platform/ui/Ime.h"
#include "settings/HyoujunShokushu.h"
#include "settings/ui/KankyouSetteiMenus.h"

namespace {

enum Command {
    kInsert = 500, kMove = 501, kCopy = 502, kDelete = 503, kRestore = 513, kAdopt = 520,
    kOk = 2000, kCancel = 2001,
    kMenuInsert = 32100, kMenuErase = 32102, kMenuDelete = 32103, kMenuRestore = 32104, kMenuMove = 32105,
    kRepaint = 32701, kHelpGuide = 31121, kHelpScreen = 57670,
};
constexpr int kHelpGuideContext = 72545;
constexpr int kHelpScreenContext = 72553;

constexpr int kCols = 7;
constexpr std::int64_t kRateLimitYen = 999999;
const char* const kUnusableCharacter = "この文字は使用できません。";

QString MoneyCell(std::int64_t value)
{
    return QString::fromStdString(CurrencyText(RoundCurrency(value, 1)));
}

std::int64_t RateOf(const KouchinRec& r, int col)
{
    switch (col) {
    case 2: return r.standard;
    case 3: return r.rateA;
    case 4: return r.rateB;
    case 5: return r.rateC;
    default: return r.actual;
    }
}

}  // namespace

CKouchinKanriPane::CKouchinKanriPane(CHyoujunShokushu& standard) : standard_(standard) {}

CKouchinKanriPane::CKouchinKanriPane() : CKouchinKanriPane(HyoujunShokushu()) {}

CKouchinKanriPane::~CKouchinKanriPane()
{
    if (opened_) Finish(true);
}

std::vector<MenuEntry> CKouchinKanriPane::MenuSpec() { return KankyouSetteiMenu(kMenuId); }

bool CKouchinKanriPane::Open(QWidget* parentView, int controlId)
{
    if (!parentView || opened_) return false;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    setParent(parentView);
    setObjectName(QString::number(controlId));
    setWindowTitle(QStringLiteral("工賃管理"));
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_OpaquePaintEvent);

    frame_ = 3;
    caption_ = CaptionBarHeight(this);
    const int bar = style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    const int winW = bar + 2 * frame_ + 706;
    const int winH = parentView->height() * 96 / 100;
    setGeometry((parentView->width() - winW) / 2, (parentView->height() - winH) / 2, winW, winH);
    const int clientW = winW - 2 * frame_, clientH = winH - 2 * frame_;
    const int L = frame_, T = frame_, C = caption_;

    // The row commands above the grid, the standard-trade box between 復活 and its button.
    struct ButtonSpec {
        int id;
        const char* caption;
        bool red;
        int x1, x2;
    };
    static const ButtonSpec kButtons[] = {
        {kInsert, "挿入", false, 4, 48},   {kMove, "移動", false, 48, 92},   {kCopy, "複写", false, 92, 136},
        {kDelete, "削除", true, 141, 185}, {kRestore, "復活", false, 185, 229},
        {kAdopt, "標準職種として採用", false, 408, 567},
    };
    std::size_t i = 0;
    for (const ButtonSpec& b : kButtons) {
        auto* button = new CPaneButton(this);
        button->Create(QString::fromUtf8(b.caption), b.red, QRect(L + b.x1, T + C + 2, b.x2 - b.x1, 26), this, b.id, b.id);
        buttons_[i++] = button;
    }
    box_ = QRect(QPoint(L + 312, T + C + 5), QPoint(L + 403 - 1, T + C + 28 - 3 - 1));
    const int m = (clientW - 164) / 2;
    for (const auto& [id, caption, x] : {std::tuple{kOk, "O K", m}, std::tuple{kCancel, "ｷｬﾝｾﾙ", m + 92}}) {
        auto* button = new CPaneButton(this);
        button->Create(QString::fromUtf8(caption), false, QRect(L + x, T + clientH - 29, 72, 26), this, id, id);
        buttons_[i++] = button;
    }
    for (CPaneButton* b : buttons_) connect(b, &CPaneButton::commandIssued, this, &CKouchinKanriPane::OnCommand);

    grid_ = new CSpreadSheet(this);
    grid_->Create(QString(), QRect(QPoint(L + 3, T + C + 32), QPoint(L + bar + 703 - 1, T + clientH - 38 - 1)), this,
                  kGridId);
    SetUpGrid();
    connect(grid_, &CSpreadSheet::editModeChanged, this, &CKouchinKanriPane::OnEditMode);
    connect(grid_, &CSpreadSheet::clicked, this, &CKouchinKanriPane::OnClick);
    connect(grid_, &CSpreadSheet::doubleClicked, this, &CKouchinKanriPane::OnDoubleClick);

    opened_ = true;
    finished_ = false;
    table_.SetStandard(standard_.Record());
    table_.Load();
    FillGrid();
    grid_->SetTopRow(1);
    grid_->SetLeftCol(1);
    grid_->SetCurrentCol(0);
    grid_->SetCurrentRow(0);
    grid_->RunAction(CSpreadSheet::ActionActivateCell);
    active_ = true;
    show();
    raise();
    ApplyEnterAction();
    grid_->setFocus();
    SetImeOpen(this, 0);
    QApplication::restoreOverrideCursor();
    return true;
}

void CKouchinKanriPane::SetUpGrid()
{
    CSpreadSheet& g = *grid_;
    g.SetMaxCols(kCols);
    g.SetMaxRows(CKouchinKanriTable::kRows);
    g.SetRowHeight(-1, DefaultGridRowHeight);
    g.SetRowHeight(0, DefaultGridRowHeight);
    g.SetScrollBars(2);
    g.SetSelectOptions(6);
    struct ColSpec {
        const char* caption;
        double width;
    };
    static const ColSpec kColumns[kCols] = {{"技能職名", 12.0}, {"標準工賃", 10.0}, {"工賃(Ａ)", 10.0}, {"工賃(Ｂ)", 10.0},
                                            {"工賃(Ｃ)", 10.0}, {"実行工賃", 10.0}, {"工賃集計名称", 20.5}};
    for (int c = 1; c <= kCols; ++c) {
        g.SetCurrentCol(c);
        g.SetCurrentRow(-1);
        if (c == 1 || c == kCols) {
            g.SetCellType(CSpreadSheet::TypeText);
            g.SetMaxTextLength(c == 1 ? 10 : 20);
        } else {
            // Number cells take Latin input only: the input method stays closed there.
            g.SetCellType(CSpreadSheet::TypeNumber);
            g.SetDecimalPlaces(0);
            g.SetNumberMin(-static_cast<double>(kRateLimitYen));
            g.SetNumberMax(static_cast<double>(kRateLimitYen));
            g.SetThousandsSeparator(true);
            g.SetHAlign(1);
        }
        g.SetColWidth(c, kColumns[c - 1].width);
        g.SetCellValue(c, 0, QString::fromUtf8(kColumns[c - 1].caption));
    }
}

void CKouchinKanriPane::ShowRow(int row)
{
    const KouchinRec& r = table_.Slot(row);
    if (r.key == 0) {
        for (int c = 1; c <= kCols; ++c) grid_->SetCellValue(c, row, QString());
        return;
    }
    grid_->SetCellValue(1, row, SjisFieldToQString(r.name));
    for (int c = 2; c <= 6; ++c) grid_->SetCellValue(c, row, MoneyCell(RateOf(r, c)));
    grid_->SetCellValue(kCols, row, SjisFieldToQString(r.totalName));
}

void CKouchinKanriPane::FillGrid()
{
    grid_->SetRedraw(false);
    for (int row = 1; row <= CKouchinKanriTable::kRows; ++row) ShowRow(row);
    grid_->SetRedraw(true);
}

CKouchinKanriTable::RowInput CKouchinKanriPane::ReadRow(int row, bool* ok) const
{
    CKouchinKanriTable::RowInput in;
    const auto name = QStringToSjis(grid_->GetCellValue(1, row));
    const auto total = QStringToSjis(grid_->GetCellValue(kCols, row));
    *ok = name && total;
    if (!*ok) return in;
    in.name = *name;
    in.totalName = *total;
    // A rate that does not parse counts as 0.
    auto rate = [&](int col) { return ParseCurrencyText(grid_->GetCellValue(col, row).toStdString()).value_or(0); };
    in.standard = rate(2);
    in.rateA = rate(3);
    in.rateB = rate(4);
    in.rateC = rate(5);
    in.actual = rate(6);
    return in;
}

int CKouchinKanriPane::ActiveRow() const
{
    const int row = grid_->GetActiveRow();
    return row >= 1 && row <= CKouchinKanriTable::kRows ? row : 0;
}

bool CKouchinKanriPane::SelectedRows(int& a, int& b) const
{
    if (!grid_->IsBlockSelected() || grid_->GetSelBlockCol() != -1) return false;
    a = std::max(1, grid_->GetSelBlockRow());
    b = std::min(CKouchinKanriTable::kRows, grid_->GetSelBlockEndRow());
    return a <= b;
}

CPaneButton* CKouchinKanriPane::Button(int id) const
{
    for (CPaneButton* b : buttons_)
        if (b && b->CommandId() == id) return b;
    return nullptr;
}

void CKouchinKanriPane::SetActive(bool active)
{
    active_ = active;
    update(QRect(0, 0, width(), frame_ + caption_));
    if (active && grid_) grid_->setFocus();
}

void CKouchinKanriPane::ApplyEnterAction()
{
    if (grid_) ApplyEnterActionToGrid(*grid_);
}

void CKouchinKanriPane::EndMove()
{
    if (cursor_.State() == 1) cursor_.SetSheetCursor(0, *grid_);
    moveFrom_ = 0;
}

// --- grid events ------------------------------------------------------------------------------

void CKouchinKanriPane::OnEditMode(int col, int row, int mode, bool changed)
{
    if (mode == 1) {
        if (col == calcCol_ && row == calcRow_) {
            grid_->SetEditMode(false);  // the double-click opens the calculator instead
            return;
        }
        // A row gets its name first.
        if (!table_.CanEdit(col, row)) grid_->SetEditMode(false);
        return;
    }
    if (!changed || row < 1 || row > CKouchinKanriTable::kRows) return;
    StoreRow(row);
}

void CKouchinKanriPane::StoreRow(int row)
{
    bool ok = false;
    const CKouchinKanriTable::RowInput in = ReadRow(row, &ok);
    if (!ok) {
        ShowMessage(kUnusableCharacter);
        ShowRow(row);
        return;
    }
    const bool wasStandard = table_.IsStandardChanged();
    const KouchinRec before = table_.Standard();
    table_.EditRow(row, in);
    ShowRow(row);
    if (table_.IsStandardChanged() != wasStandard || std::memcmp(&before, &table_.Standard(), sizeof before) != 0)
        update(box_.adjusted(-2, -2, 2, 2));
}

void CKouchinKanriPane::OnClick(int /*col*/, int row)
{
    if (cursor_.State() != 1) return;
    const int from = moveFrom_;
    EndMove();
    if (row >= 1 && row <= CKouchinKanriTable::kRows && row != from && table_.Move(from, row)) FillGrid();
}

void CKouchinKanriPane::OnDoubleClick(int col, int row)
{
    if (col < 2 || col > 6 || row < 1 || row > CKouchinKanriTable::kRows) return;
    if (!GlobalOptionSettei().IsDentakuInput() || !grid_->IsCellVisible(col, row) || !table_.HasKey(row)) return;
    // The grid opens its editor after this event: that edit is refused, and the calculator
    // opens once the event has returned.
    calcCol_ = col;
    calcRow_ = row;
    QTimer::singleShot(0, this, [this, col, row] { OpenCalculator(col, row); });
}

void CKouchinKanriPane::OpenCalculator(int col, int row)
{
    calcCol_ = calcRow_ = 0;
    if (finished_) return;
    if (grid_->GetEditMode()) grid_->SetEditMode(false);
    const QString text = grid_->GetCellValue(col, row);
    CDentakuDlg calc(this);
    calc.SetCellRect(grid_->CellScreenRect(col, row));
    calc.SetStartText(text);
    if (calc.DoModal() == QDialog::Accepted) {
        const auto result = ParseCurrencyText(calc.ResultText().toStdString());
        const auto current = ParseCurrencyText(text.toStdString());
        // A result the cell cannot hold leaves it as it was, as typing it would.
        if (result && result != current && *result >= -kRateLimitYen * kYen && *result <= kRateLimitYen * kYen) {
            grid_->SetCellValue(col, row, MoneyCell(*result));
            StoreRow(row);
        }
    }
    setFocus();
}

// --- commands ---------------------------------------------------------------------------------

bool CKouchinKanriPane::IsCommandEnabled(int id) const
{
    int a = 0, b = 0;
    switch (id) {
    case kInsert:
    case kMenuInsert: {
        const int row = ActiveRow();
        return row && grid_->IsCellVisible(std::max(1, grid_->GetActiveCol()), row) && table_.CanInsert(row);
    }
    case kMove:
    case kMenuMove: return !IsMoving() && table_.HasKey(ActiveRow());
    case kDelete:
    case kMenuDelete: return SelectedRows(a, b);
    case kMenuErase: return SelectedRows(a, b) && table_.CanErase(a, b);
    case kRestore:
    case kMenuRestore: return !table_.Deleted().empty();
    default: return true;
    }
}

bool CKouchinKanriPane::OnCommand(int id)
{
    if (!opened_ || finished_) return false;
    switch (id) {
    case kInsert:
    case kMenuInsert: InsertRow(); return true;
    case kMove:
    case kMenuMove: ToggleMove(); return true;
    case kCopy: CopyRow(); return true;
    case kDelete:
    case kMenuDelete: DeleteRows(false); return true;
    case kMenuErase: DeleteRows(true); return true;
    case kRestore:
    case kMenuRestore: RestoreRows(); return true;
    case kAdopt: AdoptRow(); return true;
    case kOk: Close(); return true;
    case kCancel: OnCancel(); return true;
    case kRepaint:
        update();
        grid_->update();
        return true;
    case kHelpGuide: OpenHelp(kHelpGuideContext); return true;
    case kHelpScreen: OpenHelp(kHelpScreenContext); return true;
    default: return false;
    }
}

void CKouchinKanriPane::InsertRow()
{
    AbortGridInput(*grid_);
    EndMove();
    if (table_.Insert(ActiveRow())) FillGrid();
}

void CKouchinKanriPane::ToggleMove()
{
    AbortGridInput(*grid_);
    if (IsMoving()) {
        EndMove();
        return;
    }
    const int row = ActiveRow();
    if (!table_.HasKey(row)) return;
    moveFrom_ = row;
    cursor_.SetSheetCursor(1, *grid_);
}

void CKouchinKanriPane::CopyRow()
{
    EndMove();
    const int row = ActiveRow();
    if (!table_.CanCopy(row)) return;
    const std::string name = Cp932ToUtf8(SjisFieldText(table_.Slot(row).name));
    if (ShowMessage(name + "\nを複写しますか？", "複写の確認", MsgIcon::Warning, MsgButtons::YesNo) != IDYES) return;
    if (table_.Copy(row)) FillGrid();
}

void CKouchinKanriPane::DeleteRows(bool erase)
{
    AbortGridInput(*grid_);
    EndMove();
    int a = 0, b = 0;
    if (!SelectedRows(a, b)) return;
    bool anyKey = false;
    for (int n = a; n <= b; ++n) anyKey = anyKey || table_.HasKey(n);
    if (erase && !anyKey) return;
    if (anyKey) {
        const char* verb = erase ? "消去" : "削除";
        const std::string text = a == b ? "選択した " + std::to_string(a) + " 行目を" + verb + "しますか？"
                                        : "選択した " + std::to_string(a) + " 行目から " + std::to_string(b) +
                                              " 行目までを" + verb + "しますか？";
        const std::string caption = erase ? "工賃の消去" : "工賃の削除";
        if (ShowMessage(text, caption, MsgIcon::Warning, MsgButtons::YesNo) != IDYES) return;
    }
    if (!(erase ? table_.Erase(a, b) : table_.Delete(a, b))) return;
    FillGrid();
    grid_->RunAction(CSpreadSheet::ActionDeselectBlock);
}

void CKouchinKanriPane::RestoreRows()
{
    const std::vector<KouchinRec>& deleted = table_.Deleted();
    if (deleted.empty()) return;
    // Below the second item of the main window's menu bar.
    QPoint at;
    if (const QMenuBar* bar = window()->findChild<QMenuBar*>()) {
        const QList<QAction*> actions = bar->actions();
        if (actions.size() >= 2) {
            const QRect r = bar->actionGeometry(actions[1]);
            if (r.isValid()) at = bar->mapToGlobal(QPoint(r.left(), r.bottom() + 1 + 1));
        }
    }
    const std::optional<std::vector<int>> marked = AskRestoreRows(
        window(), static_cast<int>(deleted.size()),
        [&](int index, int) { return SjisToQString(SjisFieldText(deleted[static_cast<std::size_t>(index)].name)); },
        -1, 1, at);
    if (!marked) return;
    const int refused = table_.Restore(*marked);
    FillGrid();
    if (refused > 0) ShowMessage(kKouchinRestoreRefusedText);
}

void CKouchinKanriPane::AdoptRow()
{
    AbortGridInput(*grid_);
    if (table_.Adopt(ActiveRow())) update(box_.adjusted(-2, -2, 2, 2));
}

void CKouchinKanriPane::OnCancel()
{
    // The edit in progress goes with the other changes.
    if (grid_->GetEditMode()) grid_->SetEditMode(false);
    table_.Discard();
    Close();
}

void CKouchinKanriPane::Close()
{
    if (!opened_ || finished_) return;
    Finish(true);
    deleteLater();
}

void CKouchinKanriPane::Finish(bool save)
{
    if (finished_) return;
    finished_ = true;
    EndMove();
    if (save) {
        CommitCellEdit(*grid_);
        table_.SaveTable();
        table_.HandOverStandard(standard_);
    }
    hide();
    emit closed();
}

// --- painting and keys ------------------------------------------------------------------------

void CKouchinKanriPane::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), palette().color(QPalette::Button));
    DrawRaisedEdge(p, this, rect());
    DrawWindowCaption(p, this, QRect(frame_, frame_, width() - 2 * frame_, caption_), windowTitle(), active_);
    if (grid_) DrawSunkenEdge(p, this, grid_->geometry().adjusted(-2, -2, 2, 2));
    DrawSunkenEdge(p, this, box_.adjusted(-2, -2, 2, 2));

    const QFontMetrics fm(font());
    const QString label = QStringLiteral("標準職種");
    const int textY = box_.top() + (box_.height() - fm.height()) / 2 + fm.ascent();
    p.setPen(palette().color(QPalette::ButtonText));
    p.drawText(box_.left() - 2 - 3 - fm.horizontalAdvance(label), textY, label);

    p.fillRect(box_, Qt::white);
    const KouchinRec& standard = table_.Standard();
    if (standard.key != 0) {
        p.save();
        p.setClipRect(box_);
        p.setPen(Qt::black);
        p.drawText(box_.left() + 3, textY, SjisFieldToQString(standard.name));
        p.restore();
    }
}

void CKouchinKanriPane::keyPressEvent(QKeyEvent* e)
{
    // Keys go on to the grid's cells.
    if (QWidget* cells = grid_ ? grid_->focusProxy() : nullptr) {
        if (OfferKeyToChild(this, cells, e)) return;
    }
    // Escape that no cell edit took is the cancel button, as in a dialog.
    if (e->key() == Qt::Key_Escape && e->modifiers() == Qt::NoModifier) {
        OnCommand(kCancel);
        return;
    }
    QWidget::keyPressEvent(e);
}
