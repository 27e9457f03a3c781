// Dialog 177 "工賃設定": the two labour rows of a labour-rated job item (the skilled labour of one
// trade and the ordinary labour) with their quoted and actual rates and totals names, the
// choice of the price rank, and the labour-rate master as a table to take rows from by
// double-click. The dialog works on a copy of the caller's block; the caller takes the block
// back only when the dialog ends with OK.
#pragma once

#include <QDialog>
#include <QPoint>
#include <array>

#include "settings/KouchinSettei.h"

class CSpreadSheet;
class QLabel;
class QRadioButton;

class CKouchinSetteiDlg : public QDialog {
    Q_OBJECT
public:
    static constexpr int kDialogId = 177;
    static constexpr int kRowsGridId = 1393;
    static constexpr int kTableGridId = 1226;

    explicit CKouchinSetteiDlg(QWidget* parent = nullptr);

    // The caller's block, before the dialog runs.
    void SetBlock(const KouchinSetteiRec& block) { block_ = block; }
    // The wanted screen position (0, 0: the default place).
    void SetPosition(int x, int y) { requested_ = QPoint(x, y); }
    // After OK: the block as the dialog left it.
    const KouchinSetteiRec& Block() const { return settei_.Block(); }

    int DoModal();

    CSpreadSheet* RowsGrid() const { return rows_; }
    CSpreadSheet* TableGrid() const { return table_; }
    QRadioButton* RankButton(int rank) const;
    const CKouchinSettei& Settei() const { return settei_; }

    void accept() override;

protected:
    void showEvent(QShowEvent* e) override;
    void paintEvent(QPaintEvent* e) override;

private:
    void Init();
    void Place();
    void SetUpRowsGrid();
    void SetUpTableGrid();
    void ShowLabourRow(int row);
    void ShowTradeCaption();
    void OnRank(int rank);
    void OnTableDoubleClick(int col, int row);
    void OnRowsDoubleClick(int col, int row);
    void OnRowsEditMode(int col, int row, int mode, bool changed);
    void OpenCalculator(int col, int row);

    KouchinSetteiRec block_{};
    CKouchinSettei settei_;
    QPoint requested_;
    std::array<QRadioButton*, 4> ranks_{};
    CSpreadSheet* rows_ = nullptr;
    CSpreadSheet* table_ = nullptr;
    QLabel* tableLabel_ = nullptr;
    bool initialised_ = false;
    int calcCol_ = 0, calcRow_ = 0;  // a double-click that opens the calculator instead of an edit
};
