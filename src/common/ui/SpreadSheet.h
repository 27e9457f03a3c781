// The one grid of the system. Panes drive it the way the spreadsheet control was driven: set a
// current cell (or a block) and call an operation on it; events arrive as signals.
//
// Rows and columns are 1-based; row 0 is the column captions and column 0 the row captions;
// -1 as current row or column means the whole column or row. Cells live in SheetCells.
// Ctrl+C copies the selected cells' texts; Ctrl+V puts the clipboard's text into the active cell
// as an edit of it would.
#pragma once

#include <QCursor>
#include <QFont>
#include <QVariant>
#include <QWidget>
#include <memory>
#include <vector>

#include "common/SheetCells.h"

class QPainter;
class SpreadModel;
class SpreadView;
class SpreadDelegate;
class QModelIndex;
class QTableView;

class CSpreadSheet : public QWidget {
    Q_OBJECT
public:
    // RunAction codes.
    enum Action {
        ActionActivateCell = 0,
        ActionGotoCell = 1,
        ActionSelectBlock = 2,
        ActionClear = 3,
        ActionDeleteRow = 5,
        ActionInsertRow = 7,
        ActionClearText = 12,
        ActionDeselectBlock = 14,
        ActionCopy = 19,
        ActionMove = 20,
        ActionSort = 25,
        ActionReset = 28,
    };
    // SetCellType codes.
    enum CellType { TypeDate = 0, TypeText = 1, TypeNumber = 2, TypeInteger = 3, TypeStatic = 5,
                    TypeButton = 7, TypeOwnerDrawn = 11 };
    // SetEnterMove: where the active cell goes after Enter ends an edit.
    enum EnterMove { EnterNone = 0, EnterUp, EnterDown, EnterLeft, EnterRight, EnterNext,
                     EnterPrevious, EnterSame, EnterNextRow };

    explicit CSpreadSheet(QWidget* parent = nullptr);
    ~CSpreadSheet() override;

    // Places the grid in `parent` at `rect` and gives it the control id as object name.
    bool Create(const QString& caption, const QRect& rect, QWidget* parent, int id);

    // Current cell and block.
    void SetCurrentCol(int col) { curCol_ = col; }
    void SetCurrentRow(int row) { curRow_ = row; }
    int GetCurrentCol() const { return curCol_; }
    int GetCurrentRow() const { return curRow_; }
    void SetBlockMode(bool on) { blockMode_ = on; }
    bool GetBlockMode() const { return blockMode_; }
    void SetBlockEndCol(int col) { blockEndCol_ = col; }
    void SetBlockEndRow(int row) { blockEndRow_ = row; }
    void SetDestCol(int col) { destCol_ = col; }
    void SetDestRow(int row) { destRow_ = row; }
    void SetGotoPlacement(int placement) { gotoPlacement_ = placement; }
    // Sort: 0 sorts the rows of the block, 1 its columns; keys are numbered from 1.
    void SetSortBy(int by) { sortBy_ = by; }
    void SetSortKey(int index, int colOrRow);
    void SetSortKeyOrder(int index, int order);  // 0 none, 1 ascending, 2 descending
    void RunAction(int action);

    // The active cell (0 when the captions' corner is active) and scrolling.
    int GetActiveCol() const;
    int GetActiveRow() const;
    // Whether (col, row) was the active cell when the mouse button of the last click went down,
    // i.e. before the click made it active.
    bool WasActiveBeforeClick(int col, int row) const
    {
        return col == activeAtPressCol_ && row == activeAtPressRow_;
    }
    int GetTopRow() const;
    void SetTopRow(int row);
    int GetLeftCol() const;
    void SetLeftCol(int col);

    // Size of the sheet.
    void SetMaxCols(int cols);
    int GetMaxCols() const;
    void SetMaxRows(int rows);
    int GetMaxRows() const;
    void SetFrozenCols(int cols);
    int GetFrozenCols() const { return frozenCols_; }

    // Cell types and their limits (current cell or block).
    void SetCellType(int type);
    void SetMaxTextLength(int bytes);  // CP932 bytes
    void SetDecimalPlaces(int places);
    void SetNumberMax(double v);
    void SetNumberMin(double v);
    void SetIntegerMax(qint64 v);
    void SetIntegerMin(qint64 v);
    void SetThousandsSeparator(bool on);
    void SetHAlign(int align);  // 0 left, 1 right, 2 centre
    void SetButtonText(const QString& text);
    void SetDateOption96(bool fourDigitYear);
    void SetDateFormat(int format);  // 0 dd/mm/yy, 1 dd/MMM/yy, 2 mm/dd/yy, 3 yy/mm/dd
    void SetTextOption9C(int v) { textOption9C_ = v; }
    // Text cells of digits and dialling signs (a postal code, a phone number): the input method
    // stays out of them and full-width digits typed or pasted are narrowed before the limit.
    void SetDialableText(bool on);

    // Texts and values. GetText/SetText act on the current cell (SetText on the block in block
    // mode); a value is the cell's text without its display layout (no thousands separators).
    // A text that a number, integer or date cell refuses (not a value, out of range) empties it.
    QString GetText() const;
    void SetText(const QString& text);
    int GetCellValue(int col, int row, QString& value) const;  // 1 when the cell holds a value
    QString GetCellValue(int col, int row) const;
    void SetCellValue(int col, int row, const QVariant& value);

    // Colours (current cell or block; the grey area is beyond the last cells, the face is the
    // captions' background).
    void SetBackColor(const QColor& c);
    void SetForeColor(const QColor& c);
    void SetGrayAreaColor(const QColor& c);
    void SetFaceColor(const QColor& c);

    // Widths in characters of the grid font (column 0 = the row captions), heights in grid row
    // units (row -1 = every row, row 0 = the captions).
    double GetColWidth(int col) const;
    void SetColWidth(int col, double width);
    double GetRowHeight(int row) const;
    void SetRowHeight(int row, double height);
    // A column width given in pixels (cell margins and grid line included), kept in characters
    // like every other width.
    void SetColWidthPixels(int col, int pixels);
    // Whether the column captions (row 0) and the row captions (column 0) are shown.
    void SetColumnCaptionsShown(bool on);
    void SetRowCaptionsShown(bool on);

    // Editing. SetEditMode(true) starts editing the active cell, false ends an edit without
    // keeping it (also from an edit-mode handler, which refuses the edit).
    bool GetEditMode() const;
    void SetEditMode(bool on);
    void SetEnterMove(int move) { enterMove_ = move; }
    int GetEnterMove() const { return enterMove_; }
    // false suspends drawing (and per-cell notifications) until true.
    void SetRedraw(bool on);

    // Selection. Bit 1 columns, 2 rows, 4 blocks may be selected; 0 none.
    bool IsBlockSelected() const;
    int GetSelBlockCol() const;     // -1 when whole rows are selected
    int GetSelBlockEndCol() const;  // -1 when whole rows are selected
    int GetSelBlockRow() const;
    int GetSelBlockEndRow() const;
    void SetSelectOptions(int options);

    // Position of a cell relative to the grid in twips (false when out of range) and in screen
    // pixels; visibility (`partial` 1 lets a partly shown cell count).
    bool GetCellPos(int col, int row, int& x, int& y, int& width, int& height) const;
    QRect CellScreenRect(int col, int row) const;
    bool IsCellVisible(int col, int row, int partial = 1) const;

    // The caller's state of a cell, handed to owner-drawn cells when they paint.
    int GetCellFlag(int col, int row) const;
    void SetCellFlag(int col, int row, int flag);
    void SetCellFlag(int flag);  // current cell or block

    // Mouse pointer: 2 normal, 0 the picture of SetPicture.
    void SetProp1C(int pointer);
    void SetPicture(const QCursor& cursor);
    // Grid font face and size (16 gives the text that fits the default rows).
    void SetPropD1(const QString& face);
    void SetPropD2(float size);
    // 0 none, 1 horizontal, 2 vertical, 3 both.
    void SetScrollBars(int bars);
    // Set-up properties that keep their values; the grid's own look already gives their effect.
    void SetPropBF(int v) { props_[0] = v; }
    void SetPropC0(int v) { props_[1] = v; }
    void SetPropC1(int v) { props_[2] = v; }
    void SetPropC2(int v) { props_[3] = v; }
    void SetPropC3(int v) { props_[4] = v; }
    void SetProp0D(int v) { props_[5] = v; }
    void SetPropD7(int v) { props_[6] = v; }
    void SetProp19(int v) { props_[7] = v; }
    void SetProp2D(int v) { props_[8] = v; }
    void SetProp68(int v) { props_[9] = v; }

    // The cells, for reading in bulk and for tests.
    const SheetCells& Cells() const { return cells_; }
    QTableView* View() const;
    QWidget* EditorWidget() const;

signals:
    void clicked(int col, int row);
    void doubleClicked(int col, int row);
    // mode 1 entering, 0 leaving; changed when the leaving edit stored a different text. A
    // handler of mode 1 may refuse the edit with SetEditMode(false); one that opens a dialog
    // (the calculator) refuses first and opens it once the event has returned.
    void editModeChanged(int col, int row, int mode, bool changed);
    // Paints an owner-drawn cell; rect in pixels of the painter, flag = the cell's state.
    void drawOwnerCell(int col, int row, QPainter* painter, const QRect& rect, int flag);
    // kind 1 click, 2 double-click; x, y in pixels of the grid.
    void rightClicked(int kind, int col, int row, int x, int y);
    void columnWidthChanged(int col1, int col2);
    // A push button cell was clicked (state 0: released over it).
    void buttonClicked(int col, int row, int state);

private:
    friend class SpreadModel;
    friend class SpreadView;
    friend class SpreadDelegate;

    SheetBlock TargetBlock() const;
    template <class F>
    void ChangeFormat(F change);
    void CellsChanged(const SheetBlock& block);
    void ApplyFont();
    void ApplyColWidth(int col);
    void ApplyRowHeights();
    void ApplyRowHeights(QTableView* v);
    void ApplySelectOptions(QTableView* v);
    void ApplyGrayArea(QTableView* v);
    void ApplyFace(QTableView* v);
    void SetUpView(SpreadView* v, SpreadDelegate* delegate);
    // Makes the frozen columns' overlay and gives it what the main view has been given.
    void MakeFrozen();
    void ColumnResized(QTableView* from, int logical, int oldSize, int newSize);
    int PixelsForRow(double height) const;
    int PixelsForCol(double width) const;
    int CellPadding() const;
    // Lays the frozen columns' overlay over the main view; `make` makes it also unscrolled.
    void UpdateFrozenGeometry(bool make = false);
    void ResetSheet();

    // Editing hooks of the delegate and the view.
    bool EditorOpening(int col, int row);
    void EditorStored(bool changed);
    void EditorClosed();
    void AfterEnter();
    void MoveActive(int move);
    bool HandleMouse(QObject* watched, QEvent* event);
    // Ctrl+C: the selected cells' texts (the active cell's without a block) to the clipboard.
    // Ctrl+V: the clipboard's text into the active cell through an edit of it.
    QString SelectionText() const;
    void CopySelection() const;
    bool CanPaste() const;
    void Paste();
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool CellAt(QObject* watched, const QPoint& pos, int& col, int& row) const;

    SheetCells cells_;
    std::unique_ptr<SpreadModel> model_;
    SpreadView* view_ = nullptr;
    QTableView* frozen_ = nullptr;  // made when a shown grid first scrolls its frozen columns' neighbours or edits a frozen cell
    SpreadDelegate* delegate_ = nullptr;
    SpreadDelegate* frozenDelegate_ = nullptr;

    int curCol_ = 1, curRow_ = 1;
    bool blockMode_ = false;
    int blockEndCol_ = 1, blockEndRow_ = 1;
    int destCol_ = 1, destRow_ = 1;
    int gotoPlacement_ = -1;
    int sortBy_ = 0;
    std::vector<SheetSortKey> sortKeys_;
    int activeCol_ = 0, activeRow_ = 0;  // the captions' corner until a cell is activated
    int frozenCols_ = 0;
    int enterMove_ = EnterNone;
    int selectOptions_ = 6;
    bool rowsSelected_ = false;   // the selection was made of whole rows
    bool blockExplicit_ = false;  // a one-cell selection made by RunAction counts as a block
    bool redraw_ = true;
    bool redrawPending_ = false;
    bool settingWidth_ = false;
    bool columnCaptionsShown_ = true;
    QColor grayArea_;  // invalid until set
    QColor face_;
    int textOption9C_ = 0;
    int props_[10] = {};

    QFont gridFont_;
    QString fontFace_ = QStringLiteral("system");
    float fontSize_ = 16.0f;
    double charWidth_ = 7.0;
    std::vector<double> colWidths_;  // index 0 = the row captions
    std::vector<double> rowHeights_; // per row, 0 = the default
    double defaultRowHeight_ = 18.0;
    double headerRowHeight_ = 0.0;   // 0 = the default

    int pointer_ = 2;
    QCursor picture_;

    // Edit in progress.
    bool editing_ = false;
    bool refuseEdit_ = false;
    bool editChanged_ = false;
    int editCol_ = 0, editRow_ = 0;

    // Mouse bookkeeping.
    int pressCol_ = -2, pressRow_ = -2;
    int activeAtPressCol_ = -1, activeAtPressRow_ = -1;
    int buttonCol_ = 0, buttonRow_ = 0;
};
