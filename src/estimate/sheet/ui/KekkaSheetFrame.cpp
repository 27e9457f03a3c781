/*
 * Forms the shared base of the result sheets: a window with one grid and a notice strip below it,
 * plus the row commands, pick dialogs and command routing that work on that grid. Derived sheets
 * supply the rows and the sheet-specific steps through virtual calls. A command id goes through
 * DispatchCommand, which asks CommandState first and then runs the row commands, a dialog step or
 * the sheet's own handler; the row commands reach the sheet's rows back through RowTable.
 * CreateFrame has to succeed before there is a grid, and a single-shot timer gathers row changes
 * into one refill.
 */
#include "estimate/sheet/ui/KekkaSheetFrame.h"

#include <QKeyEvent>
#include <QPainter>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <string_view>

#include "common/CurrencyText.h"
#include "common/MessageService.h"
#include "common/Money.h"
#include "common/ui/DentakuDlg.h"
#include "common/ui/GridInput.h"
#include "common/ui/KeyForward.h"
#include "common/ui/ModalDialogs.h"
#include "common/ui/NebikiDlg.h"
#include "common/ui/RowCommands.h"
#include "common/ui/SjisText.h"
#include "common/ui/SpreadSheet.h"
#include "common/ui/TaniSentakuDlg.h"
#include "common/ui/WindowFrame.h"
#include "estimate/sheet/ui/SheetGrid.h"
#include "platform/ui/Help.h"
#include "settings/ui/BikouDialogs.h"

// The sheet's rows as the row commands see them: a used row is stored, the sheet's steps do the
// work, and a restore puts back what the sheet kept, without the restore dialog.
class CKekkaSheetFrame::RowTable : public IRowTable {
public:
    explicit RowTable(CKekkaSheetFrame& frame) : f_(frame) {}
    int RowCount() const override { return f_.RowCount(); }
    bool Holds(int row) const override { return f_.RowUsed(row); }
    bool AnyStored(int first, int last) const override { return f_.AnyRowUsed(first, last); }
    bool CanInsertRow(int row) const override { return f_.CanInsertBlankAt(row); }
    // Reports success whatever happens, as the frame's insertion step gives no result; whether the
    // row may take a blank is asked beforehand through CanInsertRow.
    bool InsertRow(int row) override
    {
        f_.InsertBlankRow(row);
        return true;
    }
    bool CanCopyRow(int) const override { return false; }
    bool CopyRow(int) override { return false; }
    bool MoveRow(int from, int to) override { return f_.MoveRowTo(from, to); }
    // Erase and delete share one step of the sheet and differ only in the last argument, true for
    // erase.
    void EraseRows(int first, int last) override { f_.RemoveRows(first, last, true); }
    void DeleteRows(int first, int last) override { f_.RemoveRows(first, last, false); }
    bool CanRestore() const override { return f_.CanRestoreRows(); }
    int RemovedCount() const override { return 0; }
    QString RemovedText(int, int) const override { return {}; }
    // The list of chosen rows is ignored: the sheet puts back all it kept, which is also why
    // RemovedCount and RemovedText have nothing to offer.
    void Restore(std::vector<int>) override { f_.RestoreRows(); }

private:
    CKekkaSheetFrame& f_;
};

// Builds the row commands and the refresh timer but no grid; until CreateFrame succeeds grid_
// stays null, and the layout, paint and command paths test for that.
CKekkaSheetFrame::CKekkaSheetFrame(QWidget* parent, int refreshMs) : QWidget(parent)
{
    // Has to exist before rows_, which is constructed on a reference to it.
    rowTable_ = std::make_unique<RowTable>(*this);
    CRowCommands::Hooks hooks;
    hooks.abortEdit = [this] { AbortInput(); };
    hooks.deleteCaption = "削除の確認";
    hooks.eraseCaption = "消去の確認";
    hooks.restoreAll = true;
    hooks.question = [this](int a, int b, const char* verb) {
        // Wrapping the verb in a string_view compares its text; comparing the bare char pointers
        // would compare addresses.
        return RemovalText(a, b, std::string_view(verb) == "消去");
    };
    // The row on screen and the block within the sheet, as the sheets' other commands read them.
    hooks.activeRow = [this] { return ActiveRowInView(RowCount()); };
    hooks.selectedRows = [this](int& a, int& b) { return SelectedRows(RowCount(), a, b); };
    hooks.abortBeforeQuestion = true;
    hooks.deleteDeselects = false;
    rows_ = std::make_unique<CRowCommands>(*rowTable_, std::move(hooks));
    rows_->eraseDeselects = false;
    refresh_ = new QTimer(this);
    refresh_->setSingleShot(true);
    refresh_->setInterval(refreshMs);
    // Runs once per StartRefresh, after the delay: refills the cells, then repaints both the grid
    // and this window.
    connect(refresh_, &QTimer::timeout, this, [this] {
        FillGrid(false);
        if (grid_) grid_->update();
        update();  // the strip may have changed with the rows
    });
}

CKekkaSheetFrame::~CKekkaSheetFrame() = default;

// Second construction step. On failure it shows the given message and leaves grid_ null, so the
// frame can still be laid out and painted without a grid.
bool CKekkaSheetFrame::CreateFrame(const QRect& rect, int gridId, const char* failure, bool wideStrip)
{
    // Set before setGeometry, since a resize can run Layout at once and Layout reads it.
    wideStrip_ = wideStrip;
    setGeometry(rect);
    // Kept as the full size that FrameShrinkBy and FrameRestoreSize work from.
    created_ = rect;
    grid_ = new CSpreadSheet(this);
    // The empty rectangle is enough here, because the Layout call below gives the grid its real
    // place.
    if (!grid_->Create(QString(), QRect(), this, gridId)) {
        ShowMessage(failure);
        delete grid_;
        grid_ = nullptr;
        return false;
    }
    rows_->SetGrid(grid_);
    Layout();
    return true;
}

void CKekkaSheetFrame::Layout()
{
    // The grid fills the window less 2 pixels at the sides and the 31-pixel strip at the bottom.
    if (grid_) grid_->setGeometry(2, 2, std::max(0, width() - 4), std::max(0, height() - 2 - 31));
    // With a height of 400 the grid covers y 2 to 368; the wide strip then runs from 372 to 397
    // and the narrow one from 374 to 397.
    const int h = height();
    noticeBox_ = wideStrip_ ? QRect(2, h - 28, std::max(0, width() - 4), 26)
                            : QRect(4, h - 26, std::max(0, width() - 8), 24);
    // notice_ is the box inside the sunken border and serves as the clip; noticeText_ is where the
    // text is aligned, further in on the wide strip.
    notice_ = noticeBox_.adjusted(2, 2, -2, -2);
    noticeText_ = wideStrip_ ? noticeBox_.adjusted(6, 0, -4, 0) : notice_;
}

void CKekkaSheetFrame::resizeEvent(QResizeEvent*) { Layout(); }

void CKekkaSheetFrame::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), palette().button());
    const int edge = wideStrip_ ? 1 : 2;
    // The edge is drawn by this window around the grid, so a hidden grid must not leave an empty
    // frame behind.
    if (grid_ && grid_->isVisible()) DrawSunkenEdge(p, this, grid_->geometry().adjusted(-2, -2, edge, edge));
    DrawSunkenEdge(p, this, noticeBox_);
    if (!NoticeOn()) return;
    p.save();
    // The notice is one long line; the clip keeps it from running over the strip's border in a
    // narrow window.
    p.setClipRect(notice_);
    p.setPen(QColor(255, 0, 0));
    p.drawText(noticeText_, Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("この画面で削除、移動、空白行の挿入を行った場合、再度材料・経費入力を行うと変更前に戻りますので必ず確認して出力してください。"));
    p.restore();
}

void CKekkaSheetFrame::keyPressEvent(QKeyEvent* e)
{
    // A key that arrives at the frame is offered to the grid's view first; the default handling
    // sees it only when there is no grid or the view did not take it.
    if (!grid_ || !OfferKeyToChild(this, grid_->View(), e)) QWidget::keyPressEvent(e);
}

int CKekkaSheetFrame::FrameGridBottom() const { return grid_ ? grid_->geometry().bottom() : 0; }

// Measured from the created rectangle and not the current one, so repeated calls do not add up:
// shrinking by 40 twice still leaves the window 40 lower than created.
void CKekkaSheetFrame::FrameShrinkBy(int pixels) { setGeometry(created_.adjusted(0, 0, 0, -pixels)); }

void CKekkaSheetFrame::FrameRestoreSize() { setGeometry(created_); }

void CKekkaSheetFrame::FrameApplyEnterAction()
{
    if (grid_) ApplyEnterActionToGrid(*grid_);
}

// Starting a running timer restarts its delay, so a burst of changes ends in one refill after the
// last of them.
void CKekkaSheetFrame::StartRefresh() { refresh_->start(); }

void CKekkaSheetFrame::StopRefresh() { refresh_->stop(); }

// Brings a pending refill forward, for callers that need the cells current now. With none pending
// it does nothing, and stopping the timer first prevents a second fill.
void CKekkaSheetFrame::FlushRefresh()
{
    if (!refresh_->isActive()) return;
    refresh_->stop();
    FillGrid(false);
}

// Needs an existing grid, as it is dereferenced without a test.
bool CKekkaSheetFrame::EditEnded(int mode, bool editable)
{
    return SheetEditEnded(*grid_, editing_, mode, editable, [this](int state) { NotifyEditState(state); });
}

void CKekkaSheetFrame::ShowNotice()
{
    if (noticeShown_) return;
    noticeShown_ = true;
    // Growing notice_ by 2 gives the strip's box again, so only the strip is repainted.
    update(notice_.adjusted(-2, -2, 2, 2));
}

void CKekkaSheetFrame::HideNotice()
{
    noticeShown_ = false;
    update();
}

void CKekkaSheetFrame::AbortInput()
{
    if (grid_) AbortGridInput(*grid_);
}

void CKekkaSheetFrame::CommitInput()
{
    if (grid_) CommitCellEdit(*grid_);
}

// Returns 0 for "no row": no grid, window hidden, active cell outside rows 1 to maxRow, or cell
// scrolled out of view. The commands rely on this so that they do not act on a row the user cannot
// see.
int CKekkaSheetFrame::ActiveRowInView(int maxRow) const
{
    if (!grid_ || !isVisible()) return 0;
    const int col = grid_->GetActiveCol(), row = grid_->GetActiveRow();
    if (row < 1 || row > maxRow || col < 1) return 0;
    return grid_->IsCellVisible(col, row) ? row : 0;
}

bool CKekkaSheetFrame::SelectedRows(int maxRow, int& a, int& b) const
{
    return grid_ && SelectedSheetRows(*grid_, maxRow, a, b);
}

void CKekkaSheetFrame::EndMove() { rows_->EndMove(); }

int CKekkaSheetFrame::MoveSource() const { return rows_->MoveSource(); }

bool CKekkaSheetFrame::DropMove(int row) { return rows_->Drop(row); }

std::optional<std::string> CKekkaSheetFrame::PickUnit(int col, int row)
{
    const QRect cell = grid_->CellScreenRect(col, row);
    // QRect::bottom is the last pixel line inside the cell, so one more is the first line below
    // it: a cell at top 100 with height 20 puts the dialog at 120.
    return PickUnitAt(QPoint(cell.left(), cell.bottom() + 1));
}

std::optional<std::string> CKekkaSheetFrame::PickUnitAt(const QPoint& topLeft)
{
    // An open cell editor is closed before the modal dialog runs, as the other cell pickers here
    // do too.
    if (grid_->GetEditMode()) grid_->SetEditMode(false);
    CTaniSentakuDlg dlg(this);
    dlg.requestedLeft = topLeft.x();
    dlg.requestedTop = topLeft.y();
    if (RunModal(dlg) != QDialog::Accepted) return std::nullopt;
    return dlg.PickedName();
}

std::optional<std::string> CKekkaSheetFrame::PickRemark(int col, int row)
{
    if (grid_->GetEditMode()) grid_->SetEditMode(false);
    CBikouSentakuDlg dlg(this);
    dlg.mode = 0;
    const QRect cell = grid_->CellScreenRect(col, row);
    dlg.position = cell.bottomLeft();
    dlg.cellWidth = cell.width();
    if (dlg.DoModal() != QDialog::Accepted) return std::nullopt;
    return dlg.result;
}

std::optional<std::string> CKekkaSheetFrame::PickNote()
{
    CChuushakuDlg dlg(this);
    dlg.mode = 0;
    dlg.position = editAnchor;
    // An empty note counts as a cancel, so a caller never receives an empty string.
    if (dlg.DoModal() != QDialog::Accepted || dlg.result.empty()) return std::nullopt;
    return dlg.result;
}

// Gives a value only if the user accepted and changed it; nullopt covers both cancel and an
// unchanged amount.
std::optional<QString> CKekkaSheetFrame::AskCalculator(int col, int row)
{
    if (grid_->GetEditMode()) grid_->SetEditMode(false);
    CDentakuDlg calc(this);
    calc.SetCellRect(grid_->CellScreenRect(col, row));
    const QString before = grid_->GetCellValue(col, row);
    calc.SetStartText(before);
    if (calc.DoModal() != QDialog::Accepted) return std::nullopt;
    const QString result = calc.ResultText();
    const auto a = ParseCurrencyText(result.toStdString()), b = ParseCurrencyText(before.toStdString());
    // Compares parsed amounts, so a mere difference in formatting is no change. If either text
    // does not parse, the result is passed on.
    if (a && b && *a == *b) return std::nullopt;
    return result;
}

// Edits an existing entry when current is given, with the kind choices switched off, or else
// starts a new one preset from scopeBits: 1 gives kind 1, 2 gives kind 3 and any other value, such
// as 3, gives kind 4.
std::optional<CKekkaSheetFrame::NebikiChoice> CKekkaSheetFrame::AskNebiki(bool fromButton, const NebikiRec* current,
                                                                        const QString& currentName, int scopeBits,
                                                                        bool retitle)
{
    CNebikiDlg dlg(this);
    dlg.requestedPos = fromButton ? buttonAnchor : editAnchor;
    if (current) {
        dlg.values = *current;
        dlg.name = currentName;
        dlg.enabledKinds = 0;
    } else {
        // Scopes 1 material, 3 expense, 4 everything (the dialog's radios 184, 185, 186).
        const QString title = scopeBits == 1   ? QStringLiteral("材料値引き")
                              : scopeBits == 2 ? QStringLiteral("経費値引き")
                                               : QStringLiteral("値引き");
        dlg.enabledKinds = static_cast<std::uint8_t>(scopeBits);
        NebikiRec preset{};
        preset.kind = scopeBits == 1 ? 1 : scopeBits == 2 ? 3 : 4;
        dlg.values = preset;
        dlg.name = title;
        if (retitle) dlg.setWindowTitle(title);
    }
    if (dlg.DoModal() != QDialog::Accepted) return std::nullopt;
    const NebikiRec chosen = dlg.values;
    // A new entry without a kind or method is dropped like a cancel; an edited one is returned as
    // it stands.
    if (!current && (chosen.kind == 0 || chosen.method == 0)) return std::nullopt;
    // A name that cannot be converted to Shift-JIS comes back empty, while the values are kept.
    return NebikiChoice{QStringToSjis(dlg.name).value_or(std::string()), chosen};
}

// Amounts carry four implied decimals, so the step is the unit of the last decimal shown: decimals
// 2 picks 100 and decimals 0 picks 10000, a whole unit. decimals must lie within 0 to 4, the
// table's index range.
QString CKekkaSheetFrame::Num(std::int64_t v, int decimals)
{
    static constexpr std::int64_t kSteps[] = {10000, 1000, 100, 10, 1};
    return QString::fromStdString(CurrencyText(KeisanRound(v, kSteps[decimals])));
}

int CKekkaSheetFrame::ActiveCol() const
{
    return grid_ ? grid_->GetActiveCol() : 0;
}

// Both ends are included; a range with a above b holds no rows and gives false.
bool CKekkaSheetFrame::AnyRowUsed(int a, int b) const
{
    for (int i = a; i <= b; ++i)
        if (RowUsed(i)) return true;
    return false;
}

std::string CKekkaSheetFrame::RemovalQuestion(int a, int b, bool erase)
{
    char text[160];
    if (a == b)
        std::snprintf(text, sizeof text, erase ? "選択した %d 行目を消去しますか？" : "選択した %d 行目を削除しますか？", a);
    else if (erase)
        std::snprintf(text, sizeof text, "選択した %d 行目から %d 行目までを消去しますか？", a, b);
    else
        std::snprintf(text, sizeof text, "選択した %d 行目から %d までを削除しますか？", a, b);
    return text;
}

// The return value tells whether the id is known at all, and enabled whether it may run now;
// enabled is meaningful only on true.
bool CKekkaSheetFrame::CommandState(int id, bool& enabled) const
{
    if (!grid_) return false;
    const int row = ActiveRowInView(RowCount());
    switch (id) {
    case kRowCmdBlank:
    case kRowBtnInsert: enabled = rows_->CanInsert(); return true;
    // Stays enabled while a move is under way, whatever row is active, so that the button can also
    // end the move.
    case kRowBtnMove: enabled = !MoveNeedsUsedRow() || rows_->IsMoving() || rows_->CanMove(); return true;
    case kRowCmdDelete:
    case kRowBtnDelete: enabled = rows_->CanDelete(); return true;
    case kRowCmdErase: enabled = rows_->CanErase(); return true;
    case kRowCmdRestore:
    case kRowBtnRestore: enabled = rows_->CanRestore(); return true;
    case kRowCmdShoukei:
    case kRowBtnShoukei:
    // The row test comes first, so the sheet's check is not called with row 0.
    case kRowBtnChuukei: enabled = row && CanInsertTotalAt(row); return true;
    case kRowCmdNebiki: enabled = row != 0; return true;
    // Unlike the menu command above, the button passes row 0 on and lets the sheet decide.
    case kRowBtnNebiki: enabled = CanNebikiFromButton(row); return true;
    case kRowCmdChuushaku: enabled = row && ActiveCol() == noteCol_ && CanInsertNoteAt(row); return true;
    case kRowCmdHasuuGyou: enabled = true; return true;
    case kRowCmdHelp:
    case kRowCmdHelpIndex:
        // Without a help page the id is not claimed here but falls through to the sheet's own
        // check.
        if (!helpPage_) break;
        enabled = true;
        return true;
    default: break;
    }
    return SheetCommandState(id, enabled);
}

bool CKekkaSheetFrame::DispatchCommand(int id)
{
    bool enabled = false;
    if (!CommandState(id, enabled)) return false;
    // A known but disabled command is reported as handled, so the caller does not pass it on
    // elsewhere.
    if (!enabled) return true;
    // The move button is left out because ToggleMove needs the current state: ending the move
    // first would make the second press start a new one.
    if (id != kRowBtnMove && CommandEndsMove(id)) EndMove();
    switch (id) {
    case kRowCmdBlank:
    case kRowBtnInsert: rows_->Insert(); return true;
    // Only a used row moves; a second press leaves move mode.
    case kRowBtnMove: rows_->ToggleMove(); return true;
    case kRowCmdDelete:
    case kRowBtnDelete: rows_->Delete(); return true;
    case kRowCmdErase: rows_->Erase(); return true;
    case kRowCmdRestore:
    case kRowBtnRestore: rows_->Restore(false); return true;
    case kRowCmdShoukei:
    case kRowBtnShoukei: InsertTotal(shoukeiKind_); return true;
    case kRowBtnChuukei: InsertTotal(chuukeiKind_); return true;
    case kRowCmdNebiki: InsertNebiki(false); return true;
    case kRowBtnNebiki: InsertNebiki(true); return true;
    case kRowCmdChuushaku: InsertChuushaku(); return true;
    case kRowCmdHasuuGyou: EditHasuuChousei(); return true;
    case kRowCmdHelp: OpenHelp(helpPage_); return true;
    case kRowCmdHelpIndex: OpenHelp(helpIndexPage_); return true;
    // Only ids that SheetCommandState accepted get this far, since CommandState has turned away
    // the unknown ones.
    default: RunSheetCommand(id); return true;
    }
}
