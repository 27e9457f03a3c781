// Dialog 158 "キャビネットの新規作成": the name of a new cabinet, into the caller's 25-byte buffer.
#pragma once

#include <QDialog>

#include "common/ui/ModalDialogs.h"

class QLineEdit;

class CCabinetShinkiDlg : public QDialog {
    Q_OBJECT
public:
    explicit CCabinetShinkiDlg(QWidget* parent = nullptr);
    int DoModal() { return RunModal(*this); }

    int x = 0, y = 0;      // screen position; both 0 or less keep the default place
    char* name = nullptr;  // 24 bytes and a NUL

public slots:
    void accept() override;

protected:
    void showEvent(QShowEvent* e) override;

private:
    QLineEdit* edit_;
};
