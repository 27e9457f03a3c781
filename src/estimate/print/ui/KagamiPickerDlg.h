// The cover description pickers (dialogs 371 and 372): a captionless popup with an edit field
// over an always open list of the texts used before on the same side and line. Choosing from the
// list or typing gives the text; OK after typing puts the typed text first in the history.
#pragma once

#include <QDialog>
#include <QPoint>
#include <string>
#include <vector>

#include "common/KagamiRireki.h"

class QLineEdit;
class QListWidget;

class CKagamiPickerDlg : public QDialog {
    Q_OBJECT
public:
    ~CKagamiPickerDlg() override;

    // Set before DoModal. The dialog moves to (x, y) only when both are non-zero.
    void SetPosition(int x, int y) { position_ = QPoint(x, y); }
    void SetSide(int invoiceSide) { side_ = invoiceSide; }
    void SetLine(int line) { line_ = line; }
    int Side() const { return side_; }
    int Line() const { return line_; }
    // The text shown at the start (CP932) and, after OK, the text chosen (at most the field's
    // bytes, cut at a character boundary).
    void SetResultText(const std::string& cp932) { result_ = cp932; }
    const std::string& ResultText() const { return result_; }

    int DoModal();
    void OnInitDialog();
    void accept() override;

    bool Edited() const { return edited_; }
    QLineEdit* Edit() const { return edit_; }
    QListWidget* List() const { return list_; }

protected:
    CKagamiPickerDlg(QWidget* parent, int dialogId, int comboId, KagamiRirekiKind kind, int maxBytes,
                     const QString& okText, const QSize& sizeDu, int listHeightDu);

    void paintEvent(QPaintEvent* event) override;

private:
    void LoadHistory();
    void SaveHistory(const std::string& typed);
    void OnListChosen(int row);

    KagamiRirekiKind kind_;
    int maxBytes_;
    QPoint position_;
    int side_ = 0;
    int line_ = 1;
    std::string result_;
    bool edited_ = false;
    int chosenRow_ = -1;             // the list entry last taken into the edit
    std::vector<std::string> history_;  // the list's entries as stored
    QLineEdit* edit_;
    QListWidget* list_;
};
