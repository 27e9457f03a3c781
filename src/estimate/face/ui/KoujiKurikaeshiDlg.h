// Dialog 202 "工事繰返しの設定": whether a total is repeated, under which name, how many times
// and in which unit. It only edits the values; each caller decides what they mean.
#pragma once

#include <QDialog>
#include <QRect>
#include <string>

class CSpreadSheet;
class QLineEdit;
class QRadioButton;

class CKoujiKurikaeshiDlg : public QDialog {
    Q_OBJECT
public:
    explicit CKoujiKurikaeshiDlg(QWidget* parent = nullptr);

    // Set before running, read after OK (texts in CP932).
    std::string name;
    std::string unit;
    int choice = -1;  // 0 要, 1 不要, -1 neither
    int count = 0;    // a 16-bit count
    int x = 0, y = 0; // screen position; with either 0 the dialog stays where it opens

    int DoModal();
    // Where a dialog of `size` asked at `requested` goes so that it stays inside `bounds` (the
    // main window's client area in screen pixels, 2 less at top and bottom): one pixel inside
    // the right or bottom edge when it would pass it.
    static QPoint PlacedPosition(const QPoint& requested, const QSize& size, const QRect& bounds);

    CSpreadSheet* CountCell() const { return cell_; }
    // The calculator's answer for the count cell: taken only when it is a whole number 0 … 32767.
    void ApplyCalculatorResult(const QString& result);

public slots:
    void accept() override;

protected:
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void OnCellClicked();
    void OnTaniSentaku();

    QRadioButton* youRadio_;
    QRadioButton* fuyouRadio_;
    QLineEdit* nameEdit_;
    QLineEdit* unitEdit_;
    CSpreadSheet* cell_;
    bool initialised_ = false;
};
