#include "shell/ui/KyuukeiDlg.h"

#include <QEvent>
#include <QMainWindow>
#include <QPainter>
#include <QPushButton>
#include <QStyle>

#include "common/ui/WindowFrame.h"
#include "ids/ShellIds.h"
#include "shell/ui/HaikeiPaint.h"
#include "shell/ui/PasswordNyuuryokuDlg.h"

CKyuukeiDlg::CKyuukeiDlg(QWidget* mainFrame)
    : QDialog(mainFrame, Qt::Dialog | Qt::FramelessWindowHint), mainFrame_(mainFrame)
{
    setObjectName(QString::number(ShellIds::kDlgKyuukei));
    setWindowTitle(QStringLiteral("ミトセ - 休憩"));
    button_ = new QPushButton(QStringLiteral("休憩終了"), this);
    button_->setObjectName(QStringLiteral("2"));
    button_->resize(button_->sizeHint().expandedTo(QSize(100, 28)));
    connect(button_, &QPushButton::clicked, this, &CKyuukeiDlg::reject);
    if (mainFrame_) {
        frameRect_ = mainFrame_->frameGeometry();
        // The client area is what lies below the menu bar: the main window's central widget.
        const auto* main = qobject_cast<QMainWindow*>(mainFrame_);
        const QWidget* client = main && main->centralWidget() ? main->centralWidget() : mainFrame_;
        clientRect_ = QRect(client->mapToGlobal(QPoint(0, 0)), client->size());
    }
    setGeometry(frameRect_);
    // Centre the button: ((left + right + button left - button right) / 2, likewise vertically).
    const QRect b = button_->geometry();
    button_->move((width() - b.width()) / 2, (height() - b.height()) / 2);
}

int CKyuukeiDlg::CaptionHeight() const
{
    return style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, this);
}

void CKyuukeiDlg::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    setGeometry(frameRect_);
}

void CKyuukeiDlg::changeEvent(QEvent* event)
{
    QDialog::changeEvent(event);
    if (event->type() == QEvent::ActivationChange) update();
}

void CKyuukeiDlg::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), QColor(212, 208, 200));
    // The caption strip in the gradient caption style, active colours while active.
    const QRect strip(0, 0, width(), CaptionHeight());
    DrawWindowCaption(p, this, strip, windowTitle(), isActiveWindow());

    // The texts inside the main frame's client area, in this dialog's coordinates, moved one
    // pixel right and down and one pixel narrower and lower.
    QRect area(mapFromGlobal(clientRect_.topLeft()), clientRect_.size());
    area = QRect(area.left() + 1, area.top() + 1, area.width() - 1, area.height() - 1);
    PaintBreakTexts(p, area);
}

void CKyuukeiDlg::reject()
{
    if (CheckUserPasswordWithDialog(this)) QDialog::reject();
}
