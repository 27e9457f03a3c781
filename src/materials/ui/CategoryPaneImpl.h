// The definitions of CategoryPane, for the file that instantiates a master's panes.
#pragma once

#include "materials/ui/CategoryPane.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMenuBar>
#include <QPainter>
#include <QStyle>
#include <algorithm>

#include "common/LayoutGlobals.h"
#include "common/MessageService.h"
#include "common/OptionSettei.h"
#include "common/ui/DialogPlacement.h"
#include "common/ui/GridInput.h"
#include "common/ui/PaneButton.h"
#include "common/ui/SjisText.h"
#include "common/ui/SpreadSheet.h"
#include "common/ui/WindowFrame.h"
#include "common/ui/KeyForward.h"
#include "platform/Cp932.h"
#include "platform/ui/Help.h"

namespace category_pane {

// The numbers from 500 to 513 belong to the row buttons, the large ones to the menus. Where a
// command has both, the two ids share a case in IsCommandEnabled and OnCommand, so button and menu
// cannot drift apart.
enum Command {
    kInsert = 500, kMove = 501, kCopy = 502, kDelete = 503, kRestore = 513,
    kMenuInsert = 32100, kMenuErase = 32102, kMenuDelete = 32103, kMenuRestore = 32104, kMenuMove = 32105,
    kMenuCopy = 32106, kStoreCopyArea = 31122, kTakeOutCopyArea = 31123, kCancelCopyArea = 31124,
    kRepaint = 32701, kHelpGuide = 31125, kHelpScreen = 57670,
    kStoreTransfer = 32630, kTakeOutTransfer = 32631, kCancelTransfer = 32632,
};
constexpr const char* kUnusableCharacter = "この文字は使用できません。";

}  // namespace category_pane

// commands_ refers to table_, which refers to rows_. They are declared in that order in the class,
// so each exists before the next one takes its reference; reordering the members would break this.
template <class Level>
CategoryPane<Level>::CategoryPane() : commands_(table_)
{
}

// Collects the callbacks and texts that the row commands work with. It is called from Create and
// not from the constructor, because LevelName, RestoreKind and AdjustHooks are virtual and would
// not reach the derived pane there.
template <class Level>
CRowCommands::Hooks CategoryPane<Level>::CommandHooks()
{
    CRowCommands::Hooks h;
    h.abortEdit = [this] { AbortEdit(); };
    // The kind and range of the change are ignored and the whole grid is filled again, since one
    // command can shift many rows.
    h.changed = [this](CRowCommands::Change, int, int) { FillGrid(); };
    h.deleteCaption = std::string(LevelName()) + "の削除";
    h.eraseCaption = std::string(LevelName()) + "の消去";
    h.copyQuestion = [this](int row) {
        return Cp932ToUtf8(SjisFieldText(rows_.Entry(row).name)) + "\nを複写しますか？";
    };
    h.restoreKind = RestoreKind();
    h.dialogParent = [this] { return window(); };
    // Gives the restore dialog's place: the button's lower left corner, or one pixel under menu
    // bar entry 1 when the command came from the menu. If that anchor is not found the result is
    // the point (0, 0).
    h.restoreAt = [this](bool fromButton) {
        if (fromButton) {
            if (CPaneButton* b = Button(category_pane::kRestore)) return b->mapToGlobal(QPoint(0, b->height()));
        } else if (const std::optional<QPoint> below = FindBelowMenuBarEntry(this, 1)) {
            return *below + QPoint(0, 1);
        }
        return QPoint();
    };
    AdjustHooks(h);
    return h;
}

template <class Level>
int CategoryPane<Level>::WindowWidth(const QRect&) const
{
    return style()->pixelMetric(QStyle::PM_ScrollBarExtent) + PaneWidth() + 2 * frame_;
}

// Builds the window once; without a parent, or on a second call, it returns false and changes
// nothing. Caption height and window size come first because the buttons and the grid are placed
// from them. SetUpColumns needs the grid with its column count set, and the grid's signals are
// connected only after that, so setting up raises no edit or click handling here.
template <class Level>
bool CategoryPane<Level>::Create(int id, QWidget* parent, const QRect& area)
{
    if (!parent || created_) return false;
    setParent(parent);
    setObjectName(QString::number(id));
    setWindowTitle(QString::fromUtf8(Caption()));
    setFocusPolicy(Qt::StrongFocus);
    // paintEvent fills the whole rectangle itself, so Qt need not clear the background first.
    setAttribute(Qt::WA_OpaquePaintEvent);

    caption_ = CaptionBarHeight(this);
    const int winW = WindowWidth(area);
    const int winH = area.height() * 96 / 100;
    // An area 800 high gives a window of 768, centred with 16 pixels above and below.
    setGeometry(area.left() + (area.width() - winW) / 2, area.top() + (area.height() - winH) / 2, winW, winH);
    const int clientW = winW - 2 * frame_, clientH = winH - 2 * frame_;
    const int L = frame_, T = frame_, C = caption_;

    // With a frame of 3 and a caption of 18, this row starts at 23, the row buttons at 51 and the
    // grid at 81. The buttons are 26 high, which leaves 2 pixels between the two rows.
    CreateTopRow(L, T + C + 2);
    struct ButtonSpec {
        int id;
        const char* caption;
        bool red;
        int x;
    };
    static const ButtonSpec kRowButtons[] = {
        {category_pane::kInsert, "挿入", false, 3}, {category_pane::kCopy, "複写", false, 45}, {category_pane::kMove, "移動", false, 87},
        {category_pane::kDelete, "削除", true, 134}, {category_pane::kRestore, "復活", false, 176},
    };
    for (const ButtonSpec& b : kRowButtons) AddButton(b.id, b.caption, b.red, QRect(L + b.x, T + C + 30, 42, 26));

    grid_ = new CSpreadSheet(this);
    // QRect takes its second point as inclusive, hence the extra -1. The 2 pixels left around the
    // grid are where paintEvent draws its sunken edge.
    grid_->Create(QString(), QRect(QPoint(L + 2, T + C + 60), QPoint(L + clientW - 2 - 1, T + clientH - 2 - 1)), this,
                  gridId_);
    CSpreadSheet& g = *grid_;
    g.SetMaxCols(Columns());
    g.SetMaxRows(kRows);
    g.SetPropD1(QStringLiteral("system"));
    g.SetPropD2(16.0F);
    g.SetProp1C(2);
    g.SetRowHeight(-1, DefaultGridRowHeight);
    g.SetRowHeight(0, DefaultGridRowHeight);
    g.SetSelectOptions(6);
    SetUpColumns();
    g.SetGrayAreaColor(palette().color(QPalette::Dark));
    g.SetCurrentCol(0);
    g.SetCurrentRow(0);
    g.RunAction(CSpreadSheet::ActionActivateCell);
    connect(grid_, &CSpreadSheet::editModeChanged, this,
            [this](int col, int row, int mode, bool changed) { OnEditMode(col, row, mode, changed); });
    // Every click is passed on as a possible target; the row commands know whether a move is
    // waiting. The column is dropped because moves concern rows.
    connect(grid_, &CSpreadSheet::clicked, this, [this](int, int row) { commands_.Drop(row); });
    commands_.SetGrid(grid_);
    commands_.SetHooks(CommandHooks());
    connect(grid_, &CSpreadSheet::doubleClicked, this, [this](int col, int row) { OnDoubleClick(col, row); });
    connect(grid_, &CSpreadSheet::rightClicked, this,
            [this](int kind, int col, int row, int, int) { OnRightClick(kind, col, row); });

    hide();
    // Set only at the end: commands, Save and FitTo test it and so leave a half-built pane alone.
    created_ = true;
    active_ = true;
    return true;
}

// The width stays as Create chose it and only the height follows. For an area 1000 high the window
// gets 960; with the grid's top at 81 and a frame of 3, the grid gets 960 - 3 - 2 - 81 = 874, the
// same height Create would give. A very low area yields 0 instead of a negative height.
template <class Level>
void CategoryPane<Level>::FitTo(const QRect& area)
{
    if (!created_) return;
    const int winW = width();
    const int winH = area.height() * 96 / 100;
    setGeometry(area.left() + (area.width() - winW) / 2, area.top() + (area.height() - winH) / 2, winW, winH);
    const QRect g = grid_->geometry();
    grid_->setGeometry(g.left(), g.top(), g.width(), std::max(0, winH - frame_ - 2 - g.top()));
}

// The button is a child of the pane, so Qt deletes it and buttons_ serves only for lookup. Its
// command goes to the virtual OnCommand, so a derived pane sees its own ids before the shared
// ones.
template <class Level>
CPaneButton* CategoryPane<Level>::AddButton(int id, const char* caption, bool red, const QRect& r)
{
    auto* button = new CPaneButton(this);
    button->Create(QString::fromUtf8(caption), red, r, this, id, id);
    connect(button, &CPaneButton::commandIssued, this, [this](int cmd) { OnCommand(cmd); });
    buttons_.push_back(button);
    return button;
}

// Null when the pane has no button with this id, so callers test the result.
template <class Level>
CPaneButton* CategoryPane<Level>::Button(int id) const
{
    for (CPaneButton* b : buttons_)
        if (b->CommandId() == id) return b;
    return nullptr;
}

template <class Level>
void CategoryPane<Level>::SetTableKind(unsigned kind, int division)
{
    // Since the kind is unsigned, a negative number passed in turns into a very large one and is
    // ignored as well.
    if (kind < 5) rows_.SetTable(static_cast<int>(kind), division);
}

template <class Level>
bool CategoryPane<Level>::Load()
{
    // Done before the wait cursor is set: saving may bring up a message, and the early return must
    // not leave the override cursor in place.
    if (KeepsUnsavedRows()) return false;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    rows_.Load();
    FillGrid();
    QApplication::restoreOverrideCursor();
    return true;
}

template <class Level>
void CategoryPane<Level>::FillGrid()
{
    if (!grid_) return;
    // Drawing is held back while the rows are filled, so the grid is not repainted cell by cell.
    grid_->SetRedraw(false);
    for (int row = 1; row <= kRows; ++row) FillRow(row);
    grid_->SetRedraw(true);
}

template <class Level>
bool CategoryPane<Level>::Save()
{
    if (!created_) return true;
    // The open edit has to end first: its text reaches rows_ through EndEdit, and saving before
    // that would leave out the last cell typed.
    CommitEdit();
    const SaveResult r = rows_.Save();
    // A table with nothing to write counts as saved, so callers can take false to mean that rows
    // are still waiting.
    return r == SaveResult::Saved || r == SaveResult::NothingToSave;
}

template <class Level>
bool CategoryPane<Level>::KeepsUnsavedRows()
{
    // Save runs only for a modified table; an unmodified one may be replaced at once.
    return rows_.IsModified() && !Save();
}

template <class Level>
void CategoryPane<Level>::SetActive(bool active)
{
    if (!created_) return;
    active_ = active;
    // Only the caption bar depends on the active flag, so the strip above the buttons is all that
    // is repainted.
    update(QRect(0, 0, width(), frame_ + caption_));
    if (active && isVisible() && grid_) grid_->setFocus();
}

template <class Level>
void CategoryPane<Level>::CommitEdit()
{
    if (grid_) CommitCellEdit(*grid_);
}

template <class Level>
void CategoryPane<Level>::AbortEdit()
{
    if (grid_) AbortGridInput(*grid_);
}

template <class Level>
void CategoryPane<Level>::ApplyEnterMove()
{
    if (grid_) ApplyEnterActionToGrid(*grid_);
}

template <class Level>
void CategoryPane<Level>::ShowCommon()
{
    show();
    raise();
    grid_->show();
    emit menuRequested();
    ApplyEnterMove();
    // A move left waiting from before would take the next click as its target.
    EndMove();
    if (active_) grid_->setFocus();
}

template <class Level>
void CategoryPane<Level>::HideCommon()
{
    // The result is not used and the pane is hidden even after a failed save. The rows stay marked
    // as modified, and KeepsUnsavedRows tries them again before the next load.
    Save();
    hide();
    EndMove();
}

// Gives 0 when no block is selected. A block can be dragged upwards, so its two ends are put in
// order: from row 9 up to row 4 gives 4 here and 9 from GetSelectedLastRow.
template <class Level>
int CategoryPane<Level>::GetSelectedFirstRow() const
{
    if (!grid_ || !grid_->IsBlockSelected()) return 0;
    return std::min(grid_->GetSelBlockRow(), grid_->GetSelBlockEndRow());
}

template <class Level>
int CategoryPane<Level>::GetSelectedLastRow() const
{
    if (!grid_ || !grid_->IsBlockSelected()) return 0;
    return std::max(grid_->GetSelBlockRow(), grid_->GetSelBlockEndRow());
}

template <class Level>
bool CategoryPane<Level>::HasRowSelection() const
{
    int a = 0, b = 0;
    // The two rows returned are not needed, only the answer; the range test goes by the block's
    // own ends, so a block that includes the header row does not count.
    return SelectedRows(a, b) && GetSelectedFirstRow() >= 1 && GetSelectedLastRow() <= kRows;
}

// Touches the five row buttons only; the pane's open and back buttons stay usable during an edit.
template <class Level>
void CategoryPane<Level>::EnableRowButtons(bool on)
{
    for (int id : {category_pane::kInsert, category_pane::kCopy, category_pane::kMove, category_pane::kDelete, category_pane::kRestore})
        if (CPaneButton* b = Button(id)) b->Enable(on);
}

// --- grid events ------------------------------------------------------------------------------

template <class Level>
void CategoryPane<Level>::OnEditMode(int col, int row, int mode, bool changed)
{
    // Both the start and the end of an edit cancel a waiting move, so the click that caused them
    // does not count as its target later.
    EndMove();
    if (mode == 1) {
        if (!BeginEdit(col, row)) grid_->SetEditMode(false);
        return;
    }
    // The buttons come back before EndEdit, which can show a message or write to the database.
    EnableRowButtons(true);
    // An edit that changed nothing, or one in the header row, does not reach the pane, so merely
    // entering and leaving a cell rewrites no record.
    if (changed && row >= 1 && row <= kRows) EndEdit(col, row);
}

template <class Level>
std::optional<std::string> CategoryPane<Level>::CellSjis(int col, int row)
{
    // The conversion gives nothing when a character has no place in the stored encoding. The row
    // is then filled from the table, which removes the rejected text, and the caller only has to
    // stop.
    auto text = QStringToSjis(grid_->GetCellValue(col, row));
    if (!text) {
        ShowMessage(category_pane::kUnusableCharacter);
        FillRow(row);
    }
    return text;
}

template <class Level>
NameEdit CategoryPane<Level>::EndNameEdit(int row)
{
    const auto text = CellSjis(1, row);
    // CellSjis has already told the user and restored the row, so Unchanged keeps the caller from
    // adding a second message.
    if (!text) return NameEdit::Unchanged;
    const NameEdit result = rows_.SetName(row, *text);
    // The cell shows what the table holds: the stored name put back, a row that could not be
    // written cleared, a new name as it was cut.
    if (result != NameEdit::Unchanged) FillRow(row);
    return result;
}

// --- commands ---------------------------------------------------------------------------------

template <class Level>
bool CategoryPane<Level>::CanInsertRow() const
{
    // The row commands get their grid only in Create, so they are not asked before it.
    return created_ && commands_.CanInsert();
}

template <class Level>
bool CategoryPane<Level>::CanDeleteRows() const
{
    return created_ && commands_.CanDelete();
}

template <class Level>
bool CategoryPane<Level>::CanCopyRow() const
{
    return created_ && commands_.CanCopy();
}

template <class Level>
bool CategoryPane<Level>::IsCommandEnabled(int id) const
{
    if (!created_) return false;
    switch (id) {
    case category_pane::kInsert:
    case category_pane::kMenuInsert: return CanInsertRow();
    case category_pane::kDelete:
    case category_pane::kMenuDelete: return CanDeleteRows();
    case category_pane::kMenuErase: return commands_.CanErase();
    case category_pane::kCopy:
    case category_pane::kMenuCopy: return CanCopyRow();
    case category_pane::kMove:
    // Stays enabled during a move, because the same command then ends it.
    case category_pane::kMenuMove: return IsMoving() || commands_.CanMove();
    case category_pane::kRestore:
    case category_pane::kMenuRestore: return rows_.CanRestore();
    case category_pane::kStoreCopyArea: return ActiveCellInView() && rows_.CanStoreCopyArea(ActiveRow());
    case category_pane::kTakeOutCopyArea: return rows_.CanTakeOutCopyArea();
    case category_pane::kCancelCopyArea: return !rows_.CopyArea().empty();
    case category_pane::kRepaint:
    case category_pane::kHelpGuide:
    case category_pane::kHelpScreen: return true;
    // The transfer area, on the levels under a parent.
    case category_pane::kStoreTransfer: return !Level::kOwnedByDivision && CanStoreTransfer();
    case category_pane::kTakeOutTransfer: return !Level::kOwnedByDivision && rows_.CanTakeOutTransfer();
    case category_pane::kCancelTransfer: return !Level::kOwnedByDivision && !rows_.TransferArea().empty();
    default: return false;
    }
}

template <class Level>
bool CategoryPane<Level>::OnCommand(int id)
{
    if (!created_) return false;
    switch (id) {
    case category_pane::kInsert:
    case category_pane::kMenuInsert: commands_.Insert(); return true;
    case category_pane::kMenuErase: commands_.Erase(); return true;
    case category_pane::kDelete:
    case category_pane::kMenuDelete: commands_.Delete(); return true;
    case category_pane::kCopy:
    case category_pane::kMenuCopy: commands_.Copy(); return true;
    case category_pane::kMove:
    case category_pane::kMenuMove: commands_.ToggleMove(); return true;
    case category_pane::kRestore:
    // Passes on whether the button or the menu was used, which decides where the restore dialog
    // opens.
    case category_pane::kMenuRestore: commands_.Restore(id == category_pane::kRestore); return true;
    case category_pane::kStoreCopyArea: StoreCopyArea(); return true;
    case category_pane::kTakeOutCopyArea: TakeOutCopyArea(); return true;
    case category_pane::kCancelCopyArea: rows_.CancelCopyArea(); return true;
    case category_pane::kRepaint:
        grid_->update();
        // The cells are drawn on the viewport of the inner view, so it is asked to repaint besides
        // the grid itself.
        grid_->View()->viewport()->update();
        return true;
    case category_pane::kStoreTransfer:
    case category_pane::kTakeOutTransfer:
    case category_pane::kCancelTransfer:
        // Levels owned by a division have no parent to move rows between, so the command is
        // reported as not handled.
        if (Level::kOwnedByDivision) return false;
        if (id == category_pane::kStoreTransfer) StoreTransfer();
        else if (id == category_pane::kTakeOutTransfer) TakeOutTransfer();
        else rows_.CancelTransfer();
        return true;
    case category_pane::kHelpGuide: OpenHelp(GuideHelp()); return true;
    case category_pane::kHelpScreen: OpenHelp(ScreenHelp()); return true;
    default: return false;
    }
}

template <class Level>
void CategoryPane<Level>::StoreCopyArea()
{
    // OnCommand does not check whether a command is enabled, so the condition is tested here.
    if (!IsCommandEnabled(category_pane::kStoreCopyArea)) return;
    // Both stay 0 when no block is selected. A block is clipped to the table's rows: one from 0 to
    // 5 becomes 1 to 5.
    int a = 0, b = 0;
    if (grid_->IsBlockSelected()) {
        a = std::max(1, GetSelectedFirstRow());
        b = std::min(kRows, GetSelectedLastRow());
    }
    rows_.StoreCopyArea(a, b);
}

template <class Level>
void CategoryPane<Level>::TakeOutCopyArea()
{
    if (!rows_.CanTakeOutCopyArea()) return;
    // An open edit is dropped first, since the row under it may change and its text would then
    // land on another record.
    AbortEdit();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    rows_.TakeOutCopyArea();
    FillGrid();
    QApplication::restoreOverrideCursor();
}

// Lays out label, box and buttons from left to right. With left 3, top 23 and a label 40 wide, the
// outer box runs from x 49 to 298 and box_, 2 pixels inside it, from 51 to 296. The buttons then
// start at 304, 428 and, if there is a third, 552. box_ is kept because PaintParentBox draws the
// label and the edge from it.
template <class Level>
void CategoryPane<Level>::CreateParentRow(int left, int top, const char* label, int openId, const char* openCaption,
                                          int backId, const char* backCaption, int back2Id,
                                          const char* back2Caption)
{
    const int w = fontMetrics().horizontalAdvance(QString::fromUtf8(label));
    box_ = QRect(QPoint(left + w + 6, top), QPoint(left + w + 256 - 1, top + 26 - 1)).adjusted(2, 2, -2, -2);
    const int x = box_.right() + 1 + 7;
    AddButton(openId, openCaption, false, QRect(x, top, 124, 26));
    AddButton(backId, backCaption, false, QRect(x + 124, top, 124, 26));
    // An id of 0, the default, means a pane with a single way back.
    if (back2Id != 0) AddButton(back2Id, back2Caption, false, QRect(x + 248, top, 124, 26));
}

template <class Level>
void CategoryPane<Level>::PaintParentBox(QPainter& p, const char* label, const std::string& parentName)
{
    // box_ is the white inside; widening it by 2 gives back the ring that CreateParentRow took off
    // for the edge.
    DrawSunkenEdge(p, this, box_.adjusted(-2, -2, 2, 2));
    p.fillRect(box_, Qt::white);
    const QFontMetrics fm(font());
    const int textY = box_.top() + (box_.height() - LayoutHeightAdjust - fm.height()) / 2 + fm.ascent();
    const QString text = QString::fromUtf8(label);
    p.setPen(palette().color(QPalette::ButtonText));
    // The label is aligned to the right, ending 5 pixels before the box's edge: with box_ starting
    // at 51 and a label 40 wide, it is drawn from 4 to 44.
    p.drawText(box_.left() - 2 - 5 - fm.horizontalAdvance(text), textY, text);
    if (parentName.empty()) return;
    // The clip keeps a long name inside the box, and save and restore lift it again for whatever
    // is painted next with the same painter.
    p.save();
    p.setClipRect(box_);
    p.setPen(Qt::black);
    p.drawText(box_.left() + 2, textY, SjisToQString(parentName));
    p.restore();
}

template <class Level>
bool CategoryPane<Level>::CanStoreTransfer() const
{
    int a = 0, b = 0;
    return created_ && (SelectedRows(a, b) || ActiveCellInView());
}

template <class Level>
void CategoryPane<Level>::StoreTransfer()
{
    int a = 0, b = 0;
    const bool whole = SelectedRows(a, b);
    if (!whole && !ActiveCellInView()) return;
    // The flag tells which arguments count: the range when whole rows are selected, otherwise the
    // active row, with both ends left aside.
    rows_.StoreTransfer(a, b, whole, ActiveRow());
}

template <class Level>
void CategoryPane<Level>::TakeOutTransfer()
{
    if (!rows_.CanTakeOutTransfer()) return;
    // As with the copy area, an open edit is dropped before the rows beneath it change.
    AbortEdit();
    rows_.TakeOutTransfer();
    FillGrid();
}

// --- painting and keys ------------------------------------------------------------------------

template <class Level>
void CategoryPane<Level>::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    // Painted from back to front: the background over the whole widget, the frame, the caption,
    // the grid's edge, and last the pane's extras, which therefore lie on top.
    p.fillRect(rect(), palette().color(QPalette::Button));
    DrawRaisedEdge(p, this, rect());
    DrawWindowCaption(p, this, QRect(frame_, frame_, width() - 2 * frame_, caption_), windowTitle(), active_);
    if (grid_) DrawSunkenEdge(p, this, grid_->geometry().adjusted(-2, -2, 2, 2));
    PaintExtras(p);
}

// A key pressed while the pane itself has the focus is offered to the widget that takes the grid's
// input. Once taken there it ends here; otherwise, also before the grid exists, QWidget handles
// it.
template <class Level>
void CategoryPane<Level>::keyPressEvent(QKeyEvent* e)
{
    // Keys go on to the grid's cells.
    if (OfferKeyToChild(this, grid_ ? grid_->focusProxy() : nullptr, e)) return;
    QWidget::keyPressEvent(e);
}
