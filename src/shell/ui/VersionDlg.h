// Dialog 100 "ミトセバージョン": the program icon, the product line and OK.
#pragma once

#include <QDialog>

class CVersionDlg : public QDialog {
    Q_OBJECT
public:
    explicit CVersionDlg(QWidget* parent = nullptr);
};
