// Class maintenance (dialog 30744 "得意先分類の登録"): twenty rows of class names. A name typed
// into an empty row is stored at once to get its code; "閉じる" saves every row as its slot
// and takes deleted classes off the list for good.
#pragma once

#include <QDialog>
#include <memory>

#include "common/ui/ModalDialogs.h"

#include "common/ui/RowCommands.h"
#include "customers/TokuisakiBunruiRows.h"
#include "customers/TokuisakiDb.h"

class CPaneButton;
class CSpreadSheet;

class CTokuisakiBunruiTourokuDlg : public QDialog {
    Q_OBJECT
public:
    static constexpr int kInsert = 500;
    static constexpr int kMove = 501;
    static constexpr int kDelete = 503;
    static constexpr int kClose = 1;  // "閉じる" closes as OK

    explicit CTokuisakiBunruiTourokuDlg(QWidget* parent = nullptr);
    ~CTokuisakiBunruiTourokuDlg() override;
    // Runs the dialog modally (through the modal seam, so tests answer it by script).
    int DoModal() { return RunModal(*this); }

    int requestedLeft = 0;
    int requestedTop = 0;
    // The caller's class table: read at the start, rewritten after a save.
    TokuisakiBunruiRec* bunruiTable = nullptr;

    void OnCommand(int id);

    CSpreadSheet* Grid() const { return grid_; }
    const CTokuisakiBunruiRows& Rows() const { return rows_; }
    bool MovePending() const { return commands_->IsMoving(); }
    bool Changed() const { return changed_; }
    CPaneButton* Button(int id) const;

protected:
    void showEvent(QShowEvent* e) override;
    void paintEvent(QPaintEvent*) override;
    void resizeEvent(QResizeEvent*) override;

private:
    void Init();
    void Layout();
    void ShowRows();
    // The active row when the active cell is in column 1 and visible, else 0.
    int ActiveRow() const;
    void OnEditMode(int col, int row, int mode, bool changed);
    void OnClick(int col, int row);
    void OnClose();
    void EnableRowButtons(bool on);

    class RowTable;

    CSpreadSheet* grid_ = nullptr;
    CPaneButton* insert_ = nullptr;
    CPaneButton* delete_ = nullptr;
    CPaneButton* move_ = nullptr;
    CPaneButton* close_ = nullptr;
    CTokuisakiBunruiRows rows_;
    std::unique_ptr<RowTable> rowTable_;
    std::unique_ptr<CRowCommands> commands_;
    bool changed_ = false;
    bool initialised_ = false;
};
