// The material-class strip: eight columns "Ａ材" … "Ｈ材" with a mark under each class chosen;
// a click toggles the class under it. The owner reads and writes `classBits` directly (bit
// 8 + n for class n, other bits kept) and calls update() after writing it.
#pragma once

#include <QWidget>
#include <cstdint>

class KubunSlctCtrl : public QWidget {
    Q_OBJECT
public:
    explicit KubunSlctCtrl(QWidget* parent = nullptr);

    uint32_t classBits = 0;

    // The column (0-7) holding x, or -1.
    int ColumnAt(int x) const;

signals:
    void classToggled(int kubun);

protected:
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;

private:
    // The inner area and the column width of the strip.
    QRect Inner() const;
};
