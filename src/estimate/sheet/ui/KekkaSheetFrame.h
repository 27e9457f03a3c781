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
