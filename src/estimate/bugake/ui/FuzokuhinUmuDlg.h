// Dialog 196 "付属品等の有無": the seven accessory switches of a job item (同上付属品 … 同上雑材),
// each drawn as a box showing "有" or "無" that a click flips.
#pragma once

#include <QDialog>
#include <cstdint>

class CFuzokuhinUmuDlg : public QDialog {
    Q_OBJECT
public:
    explicit CFuzokuhinUmuDlg(QWidget* parent = nullptr);

    std::uint8_t switches[7] = {};  // 0 無, other 有; in and out
    QPoint position;                // screen; used when both coordinates are non-zero

    int DoModal();
    QRect BoxRect(int index) const { return boxes_[index]; }
    int HitTest(const QPoint& p) const;

protected:
    void showEvent(QShowEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;

private:
    QRect boxes_[7];
    std::uint8_t initial_[7] = {};
};
