// What the result-sheet windows of the calculation methods share, whatever rows they hold: the
// grid above the warning strip, the strip's text, the delayed refill, the move mode with the
// grid's move cursor, the active row and the whole-row selection the commands read, the reduced
// screen, and the pickers a cell opens (unit, remark, note, calculator) at the cell or at the
// pane's anchors, and the one dispatch of the row commands (insert, delete, erase, move and
// restore through CRowCommands). The labour-rated sheet (CSekisanSheet),
// the unit sheet (CTantaiSekisanSheet) and the composite sheet (CFukugouSekisanSheet) draw and edit
// their own rows on it.
#pragma once

#include <QPoint>
#include <QRect>
#include <QString>
#include <QWidget>
#include <memory>
#include <optional>
#include <string>

#include "common/NebikiRec.h"

class CRowCommands;
class CSpreadSheet;
class QTimer;

class CKekkaSheetFrame : public QWidget {
    Q_OBJECT
public:
    // The dialogs' anchors, set by the pane: the menu bar's "設定↓" and "編集↓", or its button.
    QPoint settingsAnchor, editAnchor, buttonAnchor;

    CSpreadSheet* Grid() const { return grid_; }
    bool NoticeShown() const { return NoticeOn(); }
    QRect NoticeRect() const { return notice_; }
    // Runs a pending refill now (the timer's work).
    void FlushRefresh();
    bool IsCommandEnabled(int id) const
    {
        bool enabled = false;
        return CommandState(id, enabled) && enabled;
    }
    virtual void FillGrid(bool scrollTop) = 0;

protected:
    CKekkaSheetFrame(QWidget* parent, int refreshMs);
    ~CKekkaSheetFrame() override;

    // Makes the grid (`gridId`) in a window laid out at `rect`; false, with `failure` shown,
    // when the grid could not be made. The wide strip (the composite sheet's) stands 2 pixels
    // lower and wider, its text 6 pixels in, and the grid's edge is a pixel tighter.
    bool CreateFrame(const QRect& rect, int gridId, const char* failure, bool wideStrip = false);
    int FrameGridBottom() const;
    void FrameShrinkBy(int pixels);
    void FrameRestoreSize();
    void FrameApplyEnterAction();

    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

    void StartRefresh();
    void StopRefresh();
    void ShowNotice();
    void HideNotice();
    // The grid's edit mode changed: a start (mode 1) is refused where the cell is not
    // `editable`, else the pane hears it (20012). True at the end of an edit the sheet let
    // start, for the sheet to take the cell in before the pane hears the end.
    bool EditEnded(int mode, bool editable);
    virtual void NotifyEditState(int state) = 0;
    // Whether the strip shows its warning (the composite sheet keeps it with its rows).
    virtual bool NoticeOn() const { return noticeShown_; }
    virtual void AbortInput();
    void CommitInput();
    // The active row when its cell is on screen (1 … maxRow), else 0.
    int ActiveRowInView(int maxRow) const;
    int ActiveCol() const;
    bool SelectedRows(int maxRow, int& a, int& b) const;

    // Move mode: the next click on a row moves `MoveSource()` there (DropMove).
    void EndMove();
    int MoveSource() const;
    bool DropMove(int row);

    // The pickers; each nothing when cancelled. A unit (CP932) from CTaniSentakuDlg and a remark
    // (CP932, at most `bytes`) from dialog 193, both below the cell; a note from dialog 178 below
    // the edit menu; the calculator's text when it differs from the cell's.
    std::optional<std::string> PickUnit(int col, int row);
    std::optional<std::string> PickUnitAt(const QPoint& topLeft);
    std::optional<std::string> PickRemark(int col, int row);
    std::optional<std::string> PickNote();
    std::optional<QString> AskCalculator(int col, int row);
    // Dialog 182 below the pane's button or the edit menu: with `current` the values of a
    // discount row to change (no other scope offered), else a new discount preset to the scope
    // of `scopeBits` (1 material, 2 expense, else everything) and named after it (and titled, with
    // `retitle`). The name (CP932) and the values; nothing when cancelled or when a new one has no
    // scope or mode.
    struct NebikiChoice {
        std::string name;
        NebikiRec values;
    };
    std::optional<NebikiChoice> AskNebiki(bool fromButton, const NebikiRec* current, const QString& currentName,
                                          int scopeBits, bool retitle = true);
    // A value × 10,000 as cell text with the column's decimals (half away from zero).
    static QString Num(std::int64_t v, int decimals);
    bool AnyRowUsed(int a, int b) const;

    // The row commands of the edit menu and the pane's buttons, the same on every method's
    // result sheet, with their state over the sheet's rows; then the sheet's own commands.
    enum RowCommand : int {
        kRowCmdBlank = 32100, kRowCmdErase = 32102, kRowCmdDelete = 32103, kRowCmdRestore = 32104,
        kRowCmdShoukei = 32764, kRowCmdNebiki = 32715, kRowCmdChuushaku = 32121, kRowCmdHasuuGyou = 32792,
        kRowBtnInsert = 500, kRowBtnMove = 501, kRowBtnDelete = 503, kRowBtnShoukei = 509, kRowBtnNebiki = 510,
        kRowBtnRestore = 513, kRowBtnChuukei = 519, kRowCmdHelp = 31126, kRowCmdHelpIndex = 57670,
    };
    // Whether `id` is a command of the sheet, and whether it is enabled.
    bool CommandState(int id, bool& enabled) const;
    // Runs `id` when enabled (a row command ends move mode first, but the move itself); false
    // when it is not a command of the sheet.
    bool DispatchCommand(int id);
    // The questions before erasing or deleting rows a … b of the labour-rated and composite
    // sheets.
    static std::string RemovalQuestion(int a, int b, bool erase);
    // The question a sheet asks ("消去の確認" / "削除の確認").
    virtual std::string RemovalText(int a, int b, bool erase) const { return RemovalQuestion(a, b, erase); }

    // What the row commands ask of the sheet's rows (1 … RowCount()).
    virtual int RowCount() const = 0;
    virtual bool RowUsed(int row) const = 0;
    virtual bool HasEmptyRowBelow(int row) const = 0;
    virtual bool CanRestoreRows() const = 0;
    virtual bool CanInsertBlankAt(int row) const { return HasEmptyRowBelow(row); }
    virtual bool CanInsertTotalAt(int row) const { return !RowUsed(row) || HasEmptyRowBelow(row); }
    virtual bool CanInsertNoteAt(int row) const { return HasEmptyRowBelow(row); }
    virtual bool CanNebikiFromButton(int row) const { return row != 0; }
    // The move button: always offered, or only on a used row (and to end a pending move).
    virtual bool MoveNeedsUsedRow() const { return false; }
    // The sheet's own steps of the row commands, after the open edit is ended and the question
    // answered: a blank row at `row`, rows a … b removed, a row moved, the kept rows put back.
    virtual void InsertBlankRow(int /*row*/) {}
    virtual void RemoveRows(int /*a*/, int /*b*/, bool /*erase*/) {}
    virtual bool MoveRowTo(int /*from*/, int /*to*/) { return false; }
    virtual void RestoreRows() {}
    virtual void InsertTotal(int /*kind*/) {}
    virtual void InsertNebiki(bool /*fromButton*/) {}
    virtual void InsertChuushaku() {}
    virtual void EditHasuuChousei() {}
    // Whether a command but the move ends move mode (all of them but on the composite sheet).
    virtual bool CommandEndsMove(int /*id*/) const { return true; }
    // The sheet's other commands.
    virtual bool SheetCommandState(int /*id*/, bool& /*enabled*/) const { return false; }
    virtual void RunSheetCommand(int /*id*/) {}

    // The column where 注釈 is offered, the kinds of the two total rows and the help pages
    // (none: the sheet has no help commands).
    int noteCol_ = 1;
    int shoukeiKind_ = 2, chuukeiKind_ = 7;
    int helpPage_ = 0, helpIndexPage_ = 0;

    CSpreadSheet* grid_ = nullptr;
    bool loadedWithGrid_ = false;
    bool editing_ = false;

private:
    class RowTable;
    void Layout();

    std::unique_ptr<RowTable> rowTable_;
    std::unique_ptr<CRowCommands> rows_;
    QTimer* refresh_ = nullptr;
    QRect created_;
    QRect notice_, noticeBox_, noticeText_;
    bool wideStrip_ = false;
    bool noticeShown_ = false;
};
