// The unit picker (dialog 175 "単位選択"): opens beside the mouse, shows the unit list and hands
// the picked unit to the grid that opened it.
#pragma once

#include <QDialog>

#include "common/TaniHyou.h"
#include "platform/Cp932.h"

class CTaniListCtrl;

class CTaniSentakuDlg : public QDialog {
    Q_OBJECT
public:
    explicit CTaniSentakuDlg(QWidget* parent = nullptr, CTaniHyou& table = GlobalTaniHyou());

    // Requested screen position (usually the mouse); 0 or less keeps the default position.
    int requestedLeft = 0;
    int requestedTop = 0;

    // The unit taken with OK.
    const TaniRec& PickedUnit() const { return picked_; }
    std::string PickedName() const { return SjisFieldText(picked_.name); }

    CTaniListCtrl* List() const { return list_; }
    QRect ListRect() const { return listRect_; }

public slots:
    // OK, Enter or a double-click: takes the selected unit; with none selected the dialog
    // stays open.
    void accept() override;

protected:
    void showEvent(QShowEvent* e) override;
    void paintEvent(QPaintEvent*) override;

private:
    CTaniHyou& table_;
    TaniRec picked_{};
    QRect listRect_;
    CTaniListCtrl* list_ = nullptr;
    bool placed_ = false;
};
