// Dialog 230 "拾い出し数量": the six take-off quantities of one material row by laying method,
// drawn into boxes beside the cell it was opened from; a double-click edits a value with the
// calculator.
#pragma once

#include <QDialog>
#include <cstdint>

class CHiroidashiSuuryouDlg : public QDialog {
    Q_OBJECT
public:
    explicit CHiroidashiSuuryouDlg(QWidget* parent = nullptr);

    // 標準, 隠蔽, 露出, ピット, ダクト, 埋設 (× 10,000), in and out.
    std::int64_t quantities[6] = {};
    // The cell to open beside (screen pixels); empty: the default position.
    QRect cellRect;

    int DoModal();
    // The box of a quantity (client pixels) and the one selected (−1 none).
    QRect ValueRect(int index) const;
    int Selected() const { return selected_; }
    // The box strictly inside which the point lies, or −1.
    int HitTest(const QPoint& p) const;
    // The text a quantity is drawn with: at least two decimals.
    static QString ValueText(std::int64_t value);
    // Takes a calculator result for a quantity: to 0.01, half away from zero. False when it does
    // not parse or does not differ.
    bool TakeCalculatorValue(int index, const QString& text);
    // Where the dialog goes beside the cell inside `bounds` (the main window's client area less 2
    // pixels at the top and bottom), for a dialog of `size`.
    static QPoint PlaceBesideCell(const QRect& cell, const QSize& size, const QRect& bounds);

protected:
    void showEvent(QShowEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;

private:
    void EditWithCalculator(int index);

    QRect boxes_[6];
    int selected_ = -1;
};
