// Dialog "前受け金": the name and amount of a job's advance payment.
#pragma once

#include <QDialog>
#include <QPoint>
#include <cstdint>

class QLineEdit;
class CMaeukekinCtrl;

class CMaeukekinDlg : public QDialog {
    Q_OBJECT
public:
    explicit CMaeukekinDlg(QWidget* parent = nullptr);

    // Set before DoModal, read after IDOK.
    QString name = QStringLiteral("前受け金");
    QPoint requestedPos;  // screen pixels; (0, 0) keeps the default position
    int64_t amount = 0;   // money x 10,000

    int DoModal();
    CMaeukekinCtrl* AmountControl() const { return amountCtrl_; }
    QLineEdit* NameEdit() const { return nameEdit_; }

protected:
    void showEvent(QShowEvent* e) override;

private:
    void OnOK();

    QLineEdit* nameEdit_;
    CMaeukekinCtrl* amountCtrl_;
    bool initialised_ = false;
};
