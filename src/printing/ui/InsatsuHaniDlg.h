// Dialog 203 "印刷": all pages or a page range, and the number of copies, for a print request.
// The request's picture, name and paper are shown in a box at the left, the printer the print
// goes to below.
#pragma once

#include <QDialog>

#include "printing/InsatsuShoshiki.h"

class QLabel;
class QLineEdit;
class QRadioButton;
class CUpDownCtrl;

class CInsatsuHaniDlg : public QDialog {
    Q_OBJECT
public:
    explicit CInsatsuHaniDlg(QWidget* parent = nullptr);

    // The request shown and whose range the dialog starts from (not owned; may be null).
    void SetRequest(const InsatsuShijiRec* request) { request_ = request; }

    // Fills the controls and runs the dialog; QDialog::Accepted after OK.
    int DoModal();

    // Valid after OK.
    int Copies() const { return copies_; }
    int PageRange() const { return pageRange_; }
    int FirstPage() const { return firstPage_; }
    int LastPage() const { return lastPage_; }

    void OnInitDialog();
    void accept() override;

    // The box with the request's picture, name and paper (client pixels).
    QRect BoxRect() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void OnAllPages();
    void OnPageRange();

    const InsatsuShijiRec* request_ = nullptr;
    int copies_ = 1;
    int pageRange_ = 0;
    int firstPage_ = 1;
    int lastPage_ = 65535;
    QRadioButton* all_;
    QRadioButton* range_;
    QLineEdit* first_;
    QLineEdit* last_;
    QLineEdit* copiesEdit_;
    CUpDownCtrl* spin_;
    QLabel* printer_;
};

// Runs dialog 203 for the request: on OK writes its page-range flag, first and last page (1 and
// 65535 for all pages) and copies into it and returns true; on cancel the request is unchanged.
bool RunInsatsuHaniDlg(InsatsuShijiRec* request, QWidget* parent = nullptr);
