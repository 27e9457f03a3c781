// Dialog 153 "ミトセパスワード": sets or changes the user password. The new password can be
// typed only after the old one was typed right (at once when none is set); the old one is
// verified off the user-interface thread as it is typed.
#pragma once

#include <QDialog>
#include <functional>
#include <string>

class QLineEdit;
class QPushButton;
class QThread;

class CPasswordSetteiDlg : public QDialog {
    Q_OBJECT
public:
    // `stored`: the value now stored (empty when none).
    CPasswordSetteiDlg(std::string stored, QWidget* parent = nullptr);
    ~CPasswordSetteiDlg() override;

    void accept() override;
    std::string NewPassword() const;
    // True while a typed old password is being verified.
    bool Verifying() const { return worker_ != nullptr; }

    // The check of a typed old password against the stored value (UserPassword::Matches);
    // tests replace it to watch where and when it runs.
    static std::function<bool(const std::string&, const std::string&)>& Verifier();

private:
    void OnOldChanged();
    void StartVerification();

    std::string stored_;
    QLineEdit* old_;
    QLineEdit* new_;
    QPushButton* ok_;
    QThread* worker_ = nullptr;
    quint64 typed_ = 0;  // counts changes of the old-password box
};

// Command 32634: the dialog at `pos` (screen pixels, null = default place); on OK the new
// password is stored, and a failure to store it is told to the user (the old one stays).
void RunPasswordSetting(QWidget* parent, const QPoint& pos);
