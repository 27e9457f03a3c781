// Dialog 275 "複合材料の工賃設定": the rows of the labour-rate master (trade, standard rate,
// actual rate) in grid 1601; changed rates are written back into the master on OK, and only when
// one really changed. The navigator opens it for a composite job; after OK the view recomputes
// every composite item with the master's rates.
#pragma once

#include <QDialog>
#include <QPoint>

#include "estimate/fukugou/FukugouKouchin.h"

class CSpreadSheet;
class QPushButton;

class CFukugouKouchinDlg : public QDialog {
    Q_OBJECT
public:
    static constexpr int kDialogId = 275;
    static constexpr int kGridId = 1601;

    explicit CFukugouKouchinDlg(QWidget* parent = nullptr);

    // The upper-left corner on the screen; (0, 0) leaves the dialog where it is.
    void SetPosition(const QPoint& at) { requested_ = at; }

    int DoModal();
    void OnOK();

    CSpreadSheet* Grid() const { return grid_; }
    const CFukugouKouchinTable& Table() const { return table_; }

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    void Build();
    void Place();
    void OnGridEditMode(int col, int row, int mode, bool changed);
    void OnGridDblClick(int col, int row);

    CSpreadSheet* grid_ = nullptr;
    QPushButton* ok_ = nullptr;
    QPushButton* cancel_ = nullptr;
    CFukugouKouchinTable table_;
    QPoint requested_;
};
