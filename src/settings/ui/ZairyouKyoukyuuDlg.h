// Dialog 533 "材料の供給": how one material row is supplied (自給品, 支給品, サービス品) and, for
// supplied goods, how quantity, unit price and amount print. Opened beside the clicked cell; the
// print options chosen last become the defaults in MASTER/支給品規定値.OPT.
#pragma once

#include <QDialog>
#include <QPoint>
#include <QSize>
#include <cstdint>

#include "common/ui/ModalDialogs.h"
#include "settings/ShikyuuhinKitei.h"

class QButtonGroup;
class QGroupBox;
class QLabel;
class QLineEdit;
class QRadioButton;

class CZairyouKyoukyuuDlg : public QDialog {
    Q_OBJECT
public:
    explicit CZairyouKyoukyuuDlg(QWidget* parent = nullptr);
    int DoModal() { return RunModal(*this); }

    // In: the row's kind and options; out after OK.
    std::uint8_t kind = kJikyuuhin;
    ShikyuuhinKiteiRec rec{};
    // One pixel left of the clicked cell's right edge and two below its top (screen pixels), and
    // the cell's size; (0, 0) leaves the dialog where it is.
    QPoint anchor;
    QSize cell;

public slots:
    void accept() override;

protected:
    void showEvent(QShowEvent* e) override;

private:
    void Place();
    void OnKind(int kindId);
    void EnableOptions(bool on);
    void FillOptions();
    void UpdateWordControls();

    QButtonGroup* kinds_ = nullptr;
    QButtonGroup* suuryou_ = nullptr;
    QButtonGroup* tanka_ = nullptr;
    QButtonGroup* kingaku_ = nullptr;
    QGroupBox* group_ = nullptr;
    QLabel* labels_[3] = {};
    QLabel* wordLabel_ = nullptr;
    QLineEdit* word_ = nullptr;
    bool filled_ = false;
    bool initialised_ = false;
};
