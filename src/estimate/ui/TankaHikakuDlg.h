// Dialog 278 "工事全体の材料単価の比較": every take-off row of the open job, rows of one material
// side by side. Nothing in it is written back.
#pragma once

#include <QDialog>
#include <vector>

#include "estimate/TankaHikaku.h"

class CSpreadSheet;
class KoujiKousei;
class QPushButton;
struct KoujiJouhouRec;

class CTankaHikakuDlg : public QDialog {
    Q_OBJECT
public:
    static constexpr int kId = 278;
    static constexpr int kGrid = 1631;
    static constexpr int kColumns = 9;

    explicit CTankaHikakuDlg(QWidget* parent = nullptr);
    ~CTankaHikakuDlg() override;

    // Before DoModal: the job (its file name and side) and the composition.
    void SetKoujiJouhou(const KoujiJouhouRec* header) { header_ = header; }
    void SetKousei(const KoujiKousei* kousei) { kousei_ = kousei; }
    int DoModal();

    // What timer 10039 does once the dialog is up: collects, orders and shows the entries.
    void Fill();
    CSpreadSheet* Grid() const { return grid_; }
    const std::vector<TankaHikakuRec>& Entries() const { return entries_; }

protected:
    void showEvent(QShowEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    void SetUpGrid();

    const KoujiJouhouRec* header_ = nullptr;
    const KoujiKousei* kousei_ = nullptr;
    CSpreadSheet* grid_;
    QPushButton* close_;
    std::vector<TankaHikakuRec> entries_;
    std::vector<int> placed_;
    bool filled_ = false;
};
