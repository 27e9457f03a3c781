// Dialog 373 "集計印刷": paper (Ａ４横 or Ｂ４横) and copies of the aggregation printout. With no
// rows to print "印刷実行" stays disabled; copies below 1 keep the dialog open. The one-off totals
// window uses it with the same members.
#pragma once

#include <QDialog>
#include <QPoint>

class QRadioButton;
class QSpinBox;

class CShuukeiInsatuDlg : public QDialog {
    Q_OBJECT
public:
    explicit CShuukeiInsatuDlg(QWidget* parent = nullptr);

    QPoint position;     // wanted top-left corner; both 0: own place
    int rowCount = 0;    // rows of the caller's list
    int paper = 0;       // 0 Ａ４横, 1 Ｂ４横
    int copies = 1;

    int DoModal();
    void accept() override;
    // The paper code of a choice: 4 for Ａ４横, 2 for Ｂ４横.
    static int PaperCode(int choice) { return choice == 1 ? 2 : 4; }

private:
    QRadioButton* a4_ = nullptr;
    QRadioButton* b4_ = nullptr;
    QSpinBox* copiesEdit_ = nullptr;
};

// Runs the dialog at `position` for a list of `rowCount` rows; after 印刷実行 sets the paper
// code (4 or 2) and the copies and returns true.
bool RunShuukeiInsatu(QWidget* parent, const QPoint& position, int rowCount, int* paperCode, int* copies);
