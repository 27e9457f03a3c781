// The rate dialogs of the price rules (prices from costs, costs from prices, both from the list
// price): a row or two of percentage edits under their rank names, an explanation, and OK,
// which is enabled while no rate is negative and at least one is above 0. After OK the rates
// (× 10,000, a text that is not a number gives 0) are in Rates(), in the order of the edits.
#pragma once

#include <QDialog>
#include <QPoint>
#include <cstdint>
#include <vector>

class QGridLayout;
class QLineEdit;
class QPushButton;

class CRateDlg : public QDialog {
    Q_OBJECT
public:
    // Screen pixels of the top-left corner; used when both are non-zero.
    int x = 0;
    int y = 0;

    int DoModal();
    const std::vector<std::int64_t>& Rates() const { return rates_; }
    QPushButton* OkButton() const { return ok_; }

protected:
    struct EditSpec {
        int id;
        const char* heading;
    };
    // One row of edits per entry of `rows`, each with its label before and "％" after.
    CRateDlg(QWidget* parent, int dialogId, const char* caption, const char* okText,
             const std::vector<std::pair<const char*, std::vector<EditSpec>>>& rows, const QString& explanation);
    void showEvent(QShowEvent* e) override;

private:
    void OnRateChanged();
    void OnOk();

    std::vector<QLineEdit*> edits_;
    std::vector<std::int64_t> rates_;
    QPushButton* ok_ = nullptr;
    bool placed_ = false;
};
