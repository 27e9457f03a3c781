// Dialog 161: the confirmation of deleting a job from the list's side, with the job's number,
// year, name, side, method and creation date.
#pragma once

#include <QDialog>

#include "common/ui/ModalDialogs.h"

struct KoujiJouhouRec;

class CSekisanSakujoDlg : public QDialog {
    Q_OBJECT
public:
    CSekisanSakujoDlg();
    int DoModal() { return RunModal(*this); }

    const KoujiJouhouRec* header = nullptr;
    int x = 0, y = 0;    // screen position; 0, 0 the default place
    QString sakuseiBi;   // the card's creation date as the list writes it

protected:
    void showEvent(QShowEvent* e) override;

private:
    bool initialised_ = false;
};
