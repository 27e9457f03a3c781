/*
 * Runs the wage table pane: a grid of trades with five rates each, row commands, a box with the
 * standard trade, and OK and cancel. table_ holds the data and the grid shows it: an edit is read
 * from the cells, stored in the table and the row shown again from there. Buttons and Escape meet
 * in OnCommand, which hands row work to rowCommands_; that reaches the table through RowTable.
 * Closing by OK, cancel or destruction goes through Finish, which saves the table and then hands
 * over the standard trade.
 */
#include "settings/ui/KouchinKanriPane.h"

#include <QApplication>
#include <QKeyEvent>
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
#include "common/ui/DialogPlacement.h"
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

// Button and menu ids differ but lead to the same cases in OnCommand. Erase has a menu id and no
// button; copy, adopt, OK and cancel have just the one id.
enum Command {
    kInsert = 500, kMove = 501, kCopy = 502, kDelete = 503, kRestore = 513, kAdopt = 520,
    kOk = 2000, kCancel = 2001,
    kMenuInsert = 32100, kMenuErase = 32102, kMenuDelete = 32103, kMenuRestore = 32104, kMenuMove = 32105,
    kRepaint = 32701, kHelpGuide = 31121, kHelpScreen = 57670,
};
constexpr int kHelpGuideContext = 72545;
constexpr int kHelpScreenContext = 72553;

constexpr int kCols = 7;
// In whole yen, as the grid's number cells take it; multiply by kYen before comparing it with a
// parsed amount.
constexpr std::int64_t kRateLimitYen = 999999;
const char* const kUnusableCharacter = "この文字は使用できません。";

QString MoneyCell(std::int64_t value)
{
    return QString::fromStdString(CurrencyText(RoundCurrency(value, 1)));
}

// Grid column to rate field. ReadRow holds the same mapping in the other direction, so a change of
// column order has to be made in both, in SetUpGrid's captions and in the column range
// OnDoubleClick accepts.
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

// The slots as the row commands see them.
class CKouchinKanriPane::RowTable final : public IRowTable {
public:
    explicit RowTable(CKouchinKanriPane& pane) : p_(pane) {}
    int RowCount() const override { return CKouchinKanriTable::kRows; }
    bool Holds(int row) const override { return p_.table_.HasKey(row); }
    bool AnyStored(int first, int last) const override { return p_.table_.CanErase(first, last); }
    bool CanInsertRow(int row) const override { return p_.table_.CanInsert(row); }
    bool InsertRow(int row) override { return p_.table_.Insert(row); }
    bool CanCopyRow(int row) const override { return p_.table_.CanCopy(row); }
    bool CopyRow(int row) override { return p_.table_.Copy(row); }
    bool MoveRow(int from, int to) override { return p_.table_.Move(from, to); }
    // Erase and delete both note in removed whether the table took them; the changed hook reads it
    // right afterwards to decide whether to refill the grid.
    void EraseRows(int first, int last) override { removed = p_.table_.Erase(first, last); }
    void DeleteRows(int first, int last) override { removed = p_.table_.Delete(first, last); }
    bool CanRestore() const override { return !p_.table_.Deleted().empty(); }
    int RemovedCount() const override { return static_cast<int>(p_.table_.Deleted().size()); }
    QString RemovedText(int index, int) const override
    {
        return SjisToQString(SjisFieldText(p_.table_.Deleted()[static_cast<std::size_t>(index)].name));
    }
    void Restore(std::vector<int> indices) override
    {
        // Some rows may be refused while others come back, so the grid is refilled in either case,
        // and before the message, so that the user sees the result behind it.
        const int refused = p_.table_.Restore(std::move(indices));
        p_.FillGrid();
        if (refused > 0) ShowMessage(kKouchinRestoreRefusedText);
    }

    // Whether the last delete or erase went through (the master may not open).
    bool removed = false;

private:
    CKouchinKanriPane& p_;
};

// The row commands are built on *rowTable_, so the class must declare rowTable_ before
// rowCommands_: members are initialised in the order of declaration. The grid does not exist yet;
// Open passes it on with SetGrid.
CKouchinKanriPane::CKouchinKanriPane(CHyoujunShokushu& standard)
    : standard_(standard), rowTable_(std::make_unique<RowTable>(*this)),
      rowCommands_(std::make_unique<CRowCommands>(*rowTable_))
{
    SetUpRowCommands();
}

CKouchinKanriPane::CKouchinKanriPane() : CKouchinKanriPane(HyoujunShokushu()) {}

CKouchinKanriPane::~CKouchinKanriPane()
{
    // After a normal close Finish returns at once. Otherwise this is the last chance to save, and
    // the result is not used: the pane goes either way. The grid still exists here, since Qt
    // deletes child widgets later, in the base class destructor.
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
    // Qt no longer clears the background, so paintEvent has to fill the whole widget itself.
    setAttribute(Qt::WA_OpaquePaintEvent);

    frame_ = 3;
    caption_ = CaptionBarHeight(this);
    const int bar = style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    // Fixed width, height 96% of the parent, centred. In a parent of 1000 x 800 with a 17-pixel
    // bar this gives 729 x 768 at (135, 16).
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
    // Counts on through both button loops, 6 row buttons and then OK and cancel. buttons_ needs
    // exactly these 8 slots, because the connect loop below uses each slot without a null check.
    std::size_t i = 0;
    for (const ButtonSpec& b : kButtons) {
        auto* button = new CPaneButton(this);
        button->Create(QString::fromUtf8(b.caption), b.red, QRect(L + b.x1, T + C + 2, b.x2 - b.x1, 26), this, b.id, b.id);
        buttons_[i++] = button;
    }
    // Corner points of a QRect are inclusive, hence the -1: the box covers x 312 to 402, in the
    // gap between the restore button (ends at 229) and the adopt button (starts at 408).
    box_ = QRect(QPoint(L + 312, T + C + 5), QPoint(L + 403 - 1, T + C + 28 - 3 - 1));
    // The pair is 164 wide, two buttons of 72 with a gap of 20, and is centred: a client width of
    // 723 puts OK at 279 and cancel at 371.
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
    rowCommands_->SetGrid(grid_);
    connect(grid_, &CSpreadSheet::editModeChanged, this, &CKouchinKanriPane::OnEditMode);
    connect(grid_, &CSpreadSheet::clicked, this, &CKouchinKanriPane::OnClick);
    connect(grid_, &CSpreadSheet::doubleClicked, this, &CKouchinKanriPane::OnDoubleClick);

    opened_ = true;
    finished_ = false;
    // The table works on its own standard trade, taken over here; Finish gives it back through
    // HandOverStandard once the rows are stored.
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
        // Row -1 addresses the whole column, so the cell type and limits below hold for all its
        // rows; row 0 is the heading.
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

// Rows count from 1, as in the grid. An empty slot (key 0) has all its cells blanked, as they may
// still show a record that was moved or deleted.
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

// Rewrites all rows, because an insert, move or delete shifts the ones after it too; redrawing is
// held back until the end so that the rows do not flicker through.
void CKouchinKanriPane::FillGrid()
{
    grid_->SetRedraw(false);
    for (int row = 1; row <= CKouchinKanriTable::kRows; ++row) ShowRow(row);
    grid_->SetRedraw(true);
}

// Collects a whole row from the cells. When one of the two names cannot be converted to Shift_JIS,
// *ok is false and the returned input is empty, so callers must test *ok before using it.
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

// 0 stands for no usable row, for instance when the heading is active.
int CKouchinKanriPane::ActiveRow() const
{
    const int row = grid_->GetActiveRow();
    return row >= 1 && row <= CKouchinKanriTable::kRows ? row : 0;
}

void CKouchinKanriPane::SetUpRowCommands()
{
    CRowCommands::Hooks h;
    h.changed = [this](CRowCommands::Change c, int, int) {
        if (c == CRowCommands::Change::Restored) return;  // the table showed its rows before its message
        if (c == CRowCommands::Change::Deleted || c == CRowCommands::Change::Erased) {
            // A removal the master did not take leaves the rows and the block as they were.
            if (!rowTable_->removed) return;
            FillGrid();
            grid_->RunAction(CSpreadSheet::ActionDeselectBlock);
            return;
        }
        FillGrid();
    };
    h.deleteCaption = "工賃の削除";
    h.eraseCaption = "工賃の消去";
    h.copyQuestion = [this](int row) {
        return Cp932ToUtf8(SjisFieldText(table_.Slot(row).name)) + "\nを複写しますか？";
    };
    h.restoreAt = [this](bool) { return RestorePos(); };
    h.dialogParent = [this] { return window(); };
    // Commands run from the active row even when it is scrolled out of view.
    h.activeRow = [this] { return ActiveRow(); };
    h.keepSelection = true;
    h.declineKeepsSelection = true;
    h.restoreKeepsMove = true;
    // A copy shifts slots in memory: no wait cursor.
    h.waitCursor = false;
    rowCommands_->SetHooks(std::move(h));
}

QPoint CKouchinKanriPane::RestorePos() const
{
    // One pixel below the second item of the main window's menu bar, from the button as from
    // the menu.
    const std::optional<QPoint> below = FindBelowMenuBarEntry(this, 1);
    // A null point when the main window has no such menu entry.
    return below ? *below + QPoint(0, 1) : QPoint();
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

bool CKouchinKanriPane::IsMoving() const { return rowCommands_->IsMoving(); }

// --- grid events ------------------------------------------------------------------------------

void CKouchinKanriPane::OnEditMode(int col, int row, int mode, bool changed)
{
    // Mode 1 reports that a cell editor is opening, and SetEditMode(false) turns it away. Any
    // other mode reports that it has closed, and then a changed row is stored.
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

// Used for typed edits and calculator results alike. The row is shown again after EditRow so that
// the cells hold what the table kept, and on an unusable character the stored values replace the
// typed ones.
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
    // A copy, not a reference: EditRow may change the standard trade, and the comparison below
    // needs the old record to decide whether the box must be redrawn.
    const KouchinRec before = table_.Standard();
    table_.EditRow(row, in);
    ShowRow(row);
    if (table_.IsStandardChanged() != wasStandard || std::memcmp(&before, &table_.Standard(), sizeof before) != 0)
        update(box_.adjusted(-2, -2, 2, 2));
}

void CKouchinKanriPane::OnClick(int /*col*/, int row)
{
    rowCommands_->Drop(row);
}

// Opens the calculator for the five rate columns, when the option is on, the cell is in view and
// the row has a key. Until the timer fires, calcCol_ and calcRow_ make OnEditMode refuse the
// editor for this cell.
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
    // Cleared before anything can return, or later edits of this cell would still be refused. The
    // pane may have been closed between the double-click and this call, hence the test that
    // follows.
    calcCol_ = calcRow_ = 0;
    if (finished_) return;
    if (grid_->GetEditMode()) grid_->SetEditMode(false);
    const QString text = grid_->GetCellValue(col, row);
    CDentakuDlg calc(this);
    calc.SetCellRect(grid_->CellScreenRect(col, row));
    calc.SetStartText(text);
    if (calc.DoModal() == QDialog::Accepted) {
        // Both are optional amounts: a result that does not parse or equals the present value
        // changes nothing, while a cell text that does not parse counts as different. A result of
        // 1,000,000 yen is over the limit and is dropped.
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
    // Tells which commands to offer; OnCommand does not ask here before running one. Ids not
    // listed, copy and adopt among them, are always offered.
    switch (id) {
    case kInsert:
    case kMenuInsert:
        // Offered for a row in view only, though the button also takes one scrolled away.
        return rowCommands_->CanInsert() && grid_->IsCellVisible(std::max(1, grid_->GetActiveCol()), ActiveRow());
    case kMove:
    case kMenuMove: return !IsMoving() && rowCommands_->CanMove();
    case kDelete:
    case kMenuDelete: return rowCommands_->CanDelete();
    case kMenuErase: return rowCommands_->CanErase();
    case kRestore:
    case kMenuRestore: return rowCommands_->CanRestore();
    default: return true;
    }
}

bool CKouchinKanriPane::OnCommand(int id)
{
    // Before Open there is no grid to work on, and after Finish the pane is just waiting to be
    // deleted.
    if (!opened_ || finished_) return false;
    // Insert, move, delete and erase drop an open cell edit first, even when they then find
    // nothing to do; copy and restore leave it.
    switch (id) {
    case kInsert:
    case kMenuInsert:
        AbortGridInput(*grid_);
        rowCommands_->Insert();
        return true;
    case kMove:
    case kMenuMove:
        AbortGridInput(*grid_);
        rowCommands_->ToggleMove();
        return true;
    case kCopy: rowCommands_->Copy(); return true;
    case kDelete:
    case kMenuDelete:
        AbortGridInput(*grid_);
        rowCommands_->Delete();
        return true;
    case kMenuErase:
        AbortGridInput(*grid_);
        rowCommands_->Erase();
        return true;
    // The flag tells the button (true) from the menu (false).
    case kRestore: rowCommands_->Restore(true); return true;
    case kMenuRestore: rowCommands_->Restore(false); return true;
    case kAdopt: AdoptRow(); return true;
    // When saving fails the pane stays open, yet the command still counts as handled.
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

// The open edit is dropped first, so the adopted trade is the row as the table holds it. The
// repaint reaches 2 pixels past the box to include its sunken edge.
void CKouchinKanriPane::AdoptRow()
{
    AbortGridInput(*grid_);
    if (table_.Adopt(ActiveRow())) update(box_.adjusted(-2, -2, 2, 2));
}

void CKouchinKanriPane::OnCancel()
{
    // The edit in progress goes with the other changes.
    if (grid_->GetEditMode()) grid_->SetEditMode(false);
    // The order matters: Close goes through the saving path, so the editor must be closed and the
    // changes discarded before it. An editor still open would be committed by Finish, and its text
    // would be saved after all.
    table_.Discard();
    Close();
}

bool CKouchinKanriPane::Close()
{
    if (!opened_ || finished_) return true;
    if (!Finish(true)) return false;
    // Deferred, because Close may be running inside a signal of one of the pane's own buttons,
    // which must outlive the call.
    deleteLater();
    return true;
}

bool CKouchinKanriPane::Finish(bool save)
{
    if (finished_) return true;
    rowCommands_->EndMove();
    if (save) {
        // Brings the text still being typed into the table before it is saved.
        CommitCellEdit(*grid_);
        // A table that was not stored stays open with its edits (the user was told); the
        // standard trade is not taken from rows that were never stored.
        if (!table_.SaveTable()) return false;
        table_.HandOverStandard(standard_);
    }
    // Set before closed() goes out, so that a receiver that calls Close again, and later the
    // destructor, find the work done and do not save twice.
    finished_ = true;
    hide();
    emit closed();
    return true;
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
    // drawText at a point takes the baseline. With a box 20 high, a font height of 12 and an
    // ascent of 10, it lies 4 + 10 = 14 below the top of the box.
    const int textY = box_.top() + (box_.height() - fm.height()) / 2 + fm.ascent();
    p.setPen(palette().color(QPalette::ButtonText));
    p.drawText(box_.left() - 2 - 3 - fm.horizontalAdvance(label), textY, label);

    p.fillRect(box_, Qt::white);
    const KouchinRec& standard = table_.Standard();
    // Key 0 means that no standard trade is set; the box then stays white. A long name is clipped
    // at the edge of the box.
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
        // The cells get the key before Escape is tested, so Escape during an edit ends that edit
        // and does not cancel the whole pane.
        if (OfferKeyToChild(this, cells, e)) return;
    }
    // Escape that no cell edit took is the cancel button, as in a dialog.
    if (e->key() == Qt::Key_Escape && e->modifiers() == Qt::NoModifier) {
        OnCommand(kCancel);
        return;
    }
    QWidget::keyPressEvent(e);
}
