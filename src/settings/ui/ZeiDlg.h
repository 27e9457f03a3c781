// The per-document tax dialog (dialog 201 "税"): tax mode and rate of the open document.
// It does not touch the installation's tax settings.
#pragma once

#include <QDialog>
#include <cstdint>
#include <string>

class QLabel;
class QLineEdit;
class QRadioButton;

class CZeiDlg : public QDialog {
    Q_OBJECT
public:
    explicit CZeiDlg(QWidget* parent = nullptr);

    // Set by the caller before opening, read back after OK.
    int mode = 0;             // 0 不要, 1 要, 2 内税込
    std::int64_t rate = 0;    // percent x 10,000
    std::string label;        // CP932; when not empty, the caption and the label's text
    int x = 0, y = 0;         // screen position; both non-zero to apply

    QLineEdit* RateEdit() const { return rateEdit_; }

public slots:
    // Parses the rate; refuses text that does not parse ("税率が不正です") and negative rates
    // ("税率がマイナスです") and stays open.
    void accept() override;

protected:
    void showEvent(QShowEvent* e) override;

private:
    QLabel* nameLabel_ = nullptr;
    QRadioButton* yes_ = nullptr;
    QRadioButton* no_ = nullptr;
    QRadioButton* included_ = nullptr;
    QLineEdit* rateEdit_ = nullptr;
    bool initialised_ = false;
};
