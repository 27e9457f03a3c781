// Dialog 30748 "材料拾い出しシートの色": the background colour of the take-off sheet's columns
// 品名 to 供給, shown in a sample and chosen with the system's colour dialog.
#pragma once

#include <QDialog>
#include <QPoint>

#include "common/ColorRef.h"

class CHiroidashiColorDlg : public QDialog {
    Q_OBJECT
public:
    static constexpr int kDialogId = 30748;
    static constexpr int kCtlSample = 1611;
    static constexpr int kCtlChoose = 1612;

    explicit CHiroidashiColorDlg(QWidget* parent = nullptr);

    QPoint position;  // screen pixels; used when either is non-zero
    ColorRef colour = MakeColorRef(255, 255, 255);

    int DoModal();
    // "色の選択": the colour dialog beside the button; its choice becomes the dialog's colour.
    void OnChoose();

protected:
    void showEvent(QShowEvent* e) override;

private:
    QWidget* sample_;
    QWidget* choose_;
    bool initialised_ = false;
};
