// An up-down control beside a number edit (its buddy): the arrows, and the Up and Down keys in
// the buddy, step the buddy's number by one within the control's range and write it back without
// thousands separators. The buddy itself may hold numbers outside the range.
#pragma once

#include <QWidget>

class QLineEdit;
class QToolButton;

class CUpDownCtrl : public QWidget {
    Q_OBJECT
public:
    CUpDownCtrl(QLineEdit* buddy, QWidget* parent);

    void SetRange(int lower, int upper);
    int Lower() const { return lower_; }
    int Upper() const { return upper_; }
    // Writes `value` (kept inside the range) into the buddy.
    void SetPos(int value);
    // One step up (positive) or down: from the buddy's number, kept inside the range. A buddy
    // that holds no number steps from the lower end.
    void Step(int delta);

    QToolButton* UpButton() const { return up_; }
    QToolButton* DownButton() const { return down_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QLineEdit* buddy_;
    QToolButton* up_;
    QToolButton* down_;
    int lower_ = 0;
    int upper_ = 100;
};
