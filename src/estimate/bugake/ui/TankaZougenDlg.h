// Dialog 197 "単価調整": the percentages by which the take-off rows' sale and cost unit prices are
// raised or lowered, for all materials or the selected rows. The sheet applies them after "実行".
#pragma once

#include <QDialog>
#include <QPoint>
#include <cstdint>

class QLineEdit;
class QRadioButton;

class CTankaZougenDlg : public QDialog {
    Q_OBJECT
public:
    static constexpr int kDialogId = 197;
    static constexpr int kCtlUri = 1280;
    static constexpr int kCtlGen = 1281;
    static constexpr int kCtlAll = 1282;
    static constexpr int kCtlRange = 1283;
    static constexpr int kCtlFirst = 1284;
    static constexpr int kCtlLast = 1285;

    explicit CTankaZougenDlg(QWidget* parent = nullptr);

    // Set before DoModal.
    QPoint position;       // screen pixels; used when both are non-zero
    int firstRow = 0;      // the selection; 0 none
    int lastRow = 0;
    // In and out: percent × 10,000.
    std::int64_t uriPercent = 0;
    std::int64_t genPercent = 0;
    // Out: 0 all materials, 1 the selection.
    int result = 0;

    int DoModal();
    // "実行": both percentages must be numbers of at least −100, else the dialog stays open.
    void OnExecute();

protected:
    void showEvent(QShowEvent* e) override;

private:
    QLineEdit* uri_;
    QLineEdit* gen_;
    QLineEdit* first_;
    QLineEdit* last_;
    QRadioButton* all_;
    QRadioButton* range_;
    bool initialised_ = false;
};
