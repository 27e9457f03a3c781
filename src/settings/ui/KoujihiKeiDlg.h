// Dialog 276 "直接工事費計の設定": whether the job summary shows the direct-cost-total line,
// opened below the main window's menu bar and kept inside the main window at the right.
#pragma once

#include <QDialog>
#include <QPoint>

#include "common/ui/ModalDialogs.h"

class QRadioButton;

class CKoujihiKeiDlg : public QDialog {
    Q_OBJECT
public:
    explicit CKoujihiKeiDlg(QWidget* parent = nullptr);
    int DoModal() { return RunModal(*this); }

    // In: the checked radio (0 "有り", 1 "無し", -1 none); out after OK.
    int checked = -1;
    // The requested screen position; (0, 0) leaves the dialog where it is.
    QPoint position;

public slots:
    void accept() override;

protected:
    void showEvent(QShowEvent* e) override;

private:
    QRadioButton* ari_ = nullptr;
    QRadioButton* nashi_ = nullptr;
    bool initialised_ = false;
};
