// Dialog 274 "複合材料詳細": the one-off document's own copy of a composite, its name,
// specification and unit and its fifteen composition rows, from which its price and cost are
// recomputed. The dialog works on `record`; the caller takes it back only after OK.
#pragma once

#include <QDialog>

#include "materials/composite/FukugouTankaCalculator.h"
#include "oneoff/TanpyouMeisai.h"

class CSpreadSheet;
class QPushButton;

class CTanpyouFukugouShousaiDlg : public QDialog {
    Q_OBJECT
public:
    static constexpr int kHeaderGridId = 3304;
    static constexpr int kRowsGridId = 3305;

    explicit CTanpyouFukugouShousaiDlg(QWidget* parent = nullptr);

    TanpyouFukugouRec record{};

    int DoModal();

    CSpreadSheet* HeaderGrid() const { return header_; }
    CSpreadSheet* RowsGrid() const { return rows_; }
    // Whether a composition cell may be edited.
    bool CanEditRow(int col, int row) const;
    void Recompute();

protected:
    void showEvent(QShowEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    void SetUpGrids();
    void FillHeader();
    void FillRows();
    void OnHeaderEdit(int col, int row, int mode, bool changed);
    void OnRowsEdit(int col, int row, int mode, bool changed);
    void OnHeaderDoubleClick(int col, int row);
    void OnRowsDoubleClick(int col, int row);
    void Layout();

    CFukugouTankaCalculator calculator_;
    CSpreadSheet* header_ = nullptr;
    CSpreadSheet* rows_ = nullptr;
    QPushButton* ok_ = nullptr;
    QPushButton* cancel_ = nullptr;
    QRect band_;
    bool initialised_ = false;
};
