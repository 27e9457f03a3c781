// Dialog 273 "複合材料詳細": a composite pick-up row's composite in a one-row header grid (3304)
// and its fifteen composition entries (3305), editable by entry type, with the composite's price
// and cost recomputed at every change. It works on a copy of the row; the caller takes the copy
// back after OK (cancel leaves the row as it was). The master is never written.
#pragma once

#include <QDialog>

#include "materials/composite/FukugouHiroiRec.h"

class CSpreadSheet;
class QPushButton;

class CFukugouShousaiDlg : public QDialog {
    Q_OBJECT
public:
    static constexpr int kDialogId = 273;
    static constexpr int kHeaderGridId = 3304;
    static constexpr int kKouseiGridId = 3305;

    explicit CFukugouShousaiDlg(QWidget* parent = nullptr);

    FukugouHiroiRec row{};  // set before DoModal, read after OK

    int DoModal();

    CSpreadSheet* HeaderGrid() const { return header_; }
    CSpreadSheet* KouseiGrid() const { return kousei_; }
    // Which composition cells take an edit (rows 1 … 15, columns 1 … 9).
    bool CanEditKousei(int col, int gridRow) const;

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    void Build();
    void FillHeader();
    void FillKousei();
    void Recompute();
    void OnHeaderEdit(int col, int gridRow, int mode, bool changed);
    void OnHeaderDoubleClick(int col, int gridRow);
    void OnKouseiEdit(int col, int gridRow, int mode, bool changed);
    void OnKouseiDoubleClick(int col, int gridRow);

    CSpreadSheet* header_ = nullptr;
    CSpreadSheet* kousei_ = nullptr;
    QPushButton* ok_ = nullptr;
    QPushButton* cancel_ = nullptr;
    QRect band_;
    bool editing_ = false;
};
