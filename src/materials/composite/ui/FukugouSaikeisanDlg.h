// Dialog 264 "複合材料 - 再計算": brings every composite up to date with the material tables and
// the labour rates on "実　行", showing each composite as it goes and the count at the end.
#pragma once

#include <QDialog>
#include <memory>

#include "materials/composite/FukugouSaikeisan.h"

class QLabel;
class QLineEdit;
class QPushButton;

class CFukugouSaikeisanDlg : public QDialog {
    Q_OBJECT
public:
    explicit CFukugouSaikeisanDlg(QWidget* parent = nullptr);
    ~CFukugouSaikeisanDlg() override;

    int DoModal();
    void OnJikkou();
    int State() const { return state_; }  // 0 ready, 1 running, 2 done

    // The rule the composition pickers use too, when a material is taken into a row.
    static void DeriveMissingPriceCost(ZairyouShousaiRec& material, const ZairyouChuubunruiRec& middle)
    {
        CFukugouSaikeisan::DeriveMissingPriceCost(material, middle);
    }

private:
    void RecalculateAll();

    std::unique_ptr<CFukugouSaikeisan> work_;
    int state_ = 0;
    QLabel* message_ = nullptr;  // 1591
    QLabel* label_ = nullptr;    // 1592
    QLabel* result_ = nullptr;   // 1593
    QLineEdit* current_ = nullptr;  // 1594
    QPushButton* jikkou_ = nullptr;  // 1590
    QPushButton* kanryou_ = nullptr; // IDOK
    QPushButton* cancel_ = nullptr;  // IDCANCEL
};
