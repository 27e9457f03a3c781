// Dialog 152 "会社名の設定": the user's company name shown over the background.
#pragma once

#include <QDialog>

class QLineEdit;

class CKaishaMeiDlg : public QDialog {
    Q_OBJECT
public:
    explicit CKaishaMeiDlg(const QString& name, QWidget* parent = nullptr);
    QString Name() const;  // the edit's first line
    void accept() override;

private:
    QLineEdit* edit_;
};

// Command 32001: dialog 152 at `pos`; on OK the name is stored. Returns the dialog's result.
int EditCompanyName(QWidget* parent, const QPoint& pos);
