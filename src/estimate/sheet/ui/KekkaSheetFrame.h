// What the result-sheet windows of the calculation methods share, whatever rows they hold: the
// grid above the warning strip, the strip's text, the delayed refill, the move mode with the
// grid's move cursor, the active row and the whole-row selection the commands read, the reduced
// screen, and the pickers a cell opens (unit, remark, note, calculator) at the cell or at the
// pane's anchors. The labour-rated and composite sheet (CSekisanSheet) and the unit sheet
// (CTantaiSekisanSheet) draw and edit their own rows on it.
#pragma once

#include <QPoint>
#include <QRect>
#include <QString>
#include <QWidget>
#include <optional>
#include <string>

#include "common/NebikiRec.h"
#include "common/ui/SheetCursor.h"

class CSpreadSheet;
class QTimer;

class CKekkaSheetFrame : public QWidget {
    Q_OBJECT
public:
    // The dialogs' anchors, set by the pane: the menu bar's "設定↓" and "編集↓", or its button.
    QPoint settingsAnchor, editAnchor, buttonAnchor;

    CSpreadSheet* Grid() const { return grid_; }
    bool NoticeShown() const { return noticeShown_; }
    QRect NoticeRect() const { return notice_; }
    // Runs a pending refill now (the timer's work).
    void FlushRefresh();
    virtual void FillGrid(bool scrollTop) = 0;

protected:
    CKekkaSheetFrame(QWidget* parent, int refreshMs);
    ~CKekkaSheetFrame() override;

    // Makes the grid (`gridId`) in a window laid out at `rect`; false, with `failure` shown,
    // when the grid could not be made.
    bool CreateFrame(const QRect& rect, int gridId, const char* failure);
    int FrameGridBottom() const;
    void FrameShrinkBy(int pixels);
    void FrameRestoreSize();
    void FrameApplyEnterAction();

    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

    void StartRefresh();
    void ShowNotice();
    void HideNotice();
    void AbortInput();
    void CommitInput();
    // The active row when its cell is on screen (1 … maxRow), else 0.
    int ActiveRowInView(int maxRow) const;
    int ActiveCol() const;
    bool SelectedRows(int maxRow, int& a, int& b) const;

    // Move mode: the next click on another row moves `MoveSource()` there.
    bool StartMove(int row);
    void EndMove();
    int MoveSource() const { return moveFrom_; }

    // The pickers; each nothing when cancelled. A unit (CP932) from CTaniSentakuDlg and a remark
    // (CP932, at most `bytes`) from dialog 193, both below the cell; a note from dialog 178 below
    // the edit menu; the calculator's text when it differs from the cell's.
    std::optional<std::string> PickUnit(int col, int row);
    std::optional<std::string> PickRemark(int col, int row);
    std::optional<std::string> PickNote();
    std::optional<QString> AskCalculator(int col, int row);
    // Dialog 182 below the pane's button or the edit menu: with `current` the values of a
    // discount row to change (no other scope offered), else a new discount preset to the scope
    // of `scopeBits` (1 material, 2 expense, else everything) and named and titled after it. The
    // name (CP932) and the values; nothing when cancelled or when a new one has no scope or mode.
    struct NebikiChoice {
        std::string name;
        NebikiRec values;
    };
    std::optional<NebikiChoice> AskNebiki(bool fromButton, const NebikiRec* current, const QString& currentName,
                                          int scopeBits);
    // The question before erasing or deleting used rows ("消去の確認" / "削除の確認"): true on Yes.
    bool ConfirmRemoval(const std::string& question, bool erase);

    // The row commands of the edit menu and the pane's buttons that the labour-rated and unit
    // sheets share, and their state over the sheet's table `t` of `maxRow` rows (a row's `kind`
    // 0 is empty; 注釈 is offered in column `nameCol`): whether `id` is one of them.
    enum RowCommand : int {
        kRowCmdBlank = 32100, kRowCmdErase = 32102, kRowCmdDelete = 32103, kRowCmdRestore = 32104,
        kRowCmdShoukei = 32764, kRowCmdNebiki = 32715, kRowCmdChuushaku = 32121, kRowCmdHasuuGyou = 32792,
        kRowBtnInsert = 500, kRowBtnMove = 501, kRowBtnDelete = 503, kRowBtnShoukei = 509, kRowBtnRestore = 513,
        kRowBtnChuukei = 519,
    };
    template <class Table>
    static bool AnyRowUsed(const Table& t, int a, int b)
    {
        for (int i = a; i <= b; ++i)
            if (t.Row(i).kind != 0) return true;
        return false;
    }
    template <class Table>
    bool RowCommandState(int id, const Table& t, int maxRow, int nameCol, bool& enabled) const
    {
        const int row = ActiveRowInView(maxRow);
        int a = 0, b = 0;
        switch (id) {
        case kRowCmdBlank:
        case kRowBtnInsert: enabled = row && t.HasEmptyRowBelow(row); return true;
        case kRowBtnMove: enabled = true; return true;
        case kRowCmdDelete:
        case kRowBtnDelete: enabled = SelectedRows(maxRow, a, b); return true;
        case kRowCmdErase: enabled = SelectedRows(maxRow, a, b) && AnyRowUsed(t, a, b); return true;
        case kRowCmdRestore:
        case kRowBtnRestore: enabled = t.CanRestore(); return true;
        case kRowCmdShoukei:
        case kRowBtnShoukei:
        case kRowBtnChuukei: enabled = row && (t.Row(row).kind == 0 || t.HasEmptyRowBelow(row)); return true;
        case kRowCmdNebiki: enabled = row != 0; return true;
        case kRowCmdChuushaku: enabled = row && ActiveCol() == nameCol && t.HasEmptyRowBelow(row); return true;
        case kRowCmdHasuuGyou: enabled = true; return true;
        default: return false;
        }
    }
    // Runs one of them, enabled; `shoukei` and `chuukei` are the kinds of the total rows. Any
    // command but the move ends move mode first. False for any other command.
    template <class Table>
    bool RunRowCommand(int id, const Table& t, int maxRow, int shoukei, int chuukei)
    {
        if (id != kRowBtnMove) EndMove();
        switch (id) {
        case kRowCmdBlank:
        case kRowBtnInsert: InsertBlankRow(); return true;
        case kRowBtnMove: {
            // Only a used row moves; a second press leaves move mode.
            const int row = ActiveRowInView(maxRow);
            StartMove(row && t.Row(row).kind != 0 ? row : 0);
            return true;
        }
        case kRowCmdDelete:
        case kRowBtnDelete: DeleteOrErase(false); return true;
        case kRowCmdErase: DeleteOrErase(true); return true;
        case kRowCmdRestore:
        case kRowBtnRestore: RestoreRows(); return true;
        case kRowCmdShoukei:
        case kRowBtnShoukei: InsertTotal(shoukei); return true;
        case kRowBtnChuukei: InsertTotal(chuukei); return true;
        case kRowCmdNebiki: InsertNebiki(false); return true;
        case kRowCmdChuushaku: InsertChuushaku(); return true;
        case kRowCmdHasuuGyou: EditHasuuChousei(); return true;
        default: return false;
        }
    }
    // The sheet's own steps of the row commands.
    virtual void InsertBlankRow() {}
    virtual void DeleteOrErase(bool /*erase*/) {}
    virtual void RestoreRows() {}
    virtual void InsertTotal(int /*kind*/) {}
    virtual void InsertNebiki(bool /*fromButton*/) {}
    virtual void InsertChuushaku() {}
    virtual void EditHasuuChousei() {}

    CSpreadSheet* grid_ = nullptr;
    bool loadedWithGrid_ = false;
    bool editing_ = false;

private:
    void Layout();

    QTimer* refresh_ = nullptr;
    CSheetCursor cursor_;
    QRect created_;
    QRect notice_;
    bool noticeShown_ = false;
    int moveFrom_ = 0;
};
