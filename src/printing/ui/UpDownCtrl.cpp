/*
 * Places two arrow buttons one above the other and routes their clicks and the buddy's Up and Down
 * keys into Step. Step reads the buddy's text anew each time, so that text is the only store of
 * the current number, and SetPos writes the result back. The buddy may be null; stepping and
 * writing then do nothing.
 */
#include "printing/ui/UpDownCtrl.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QToolButton>
#include <algorithm>

CUpDownCtrl::CUpDownCtrl(QLineEdit* buddy, QWidget* parent) : QWidget(parent), buddy_(buddy)
{
    auto arrow = [this](Qt::ArrowType type, int delta) {
        auto* b = new QToolButton(this);
        b->setArrowType(type);
        b->setAutoRepeat(true);
        b->setFocusPolicy(Qt::NoFocus);
        connect(b, &QToolButton::clicked, this, [this, delta] { Step(delta); });
        return b;
    };
    up_ = arrow(Qt::UpArrow, 1);
    down_ = arrow(Qt::DownArrow, -1);
    if (buddy_) buddy_->installEventFilter(this);
}

void CUpDownCtrl::SetRange(int lower, int upper)
{
    lower_ = std::min(lower, upper);
    upper_ = std::max(lower, upper);
}

void CUpDownCtrl::SetPos(int value)
{
    if (buddy_) buddy_->setText(QString::number(std::clamp(value, lower_, upper_)));
}

void CUpDownCtrl::Step(int delta)
{
    if (!buddy_) return;
    bool ok = false;
    const int current = buddy_->text().trimmed().toInt(&ok);
    // Added as long long, so a step from the largest int cannot overflow. The clamp then brings it
    // into the range: 250 with limits 0 and 100 steps up to 100.
    const long long next = ok ? static_cast<long long>(current) + delta : lower_;
    SetPos(static_cast<int>(std::clamp<long long>(next, lower_, upper_)));
    buddy_->selectAll();
}

bool CUpDownCtrl::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == buddy_ && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Up || key == Qt::Key_Down) {
            Step(key == Qt::Key_Up ? 1 : -1);
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void CUpDownCtrl::resizeEvent(QResizeEvent*)
{
    const int half = height() / 2;
    up_->setGeometry(0, 0, width(), half);
    down_->setGeometry(0, half, width(), height() - half);
}
