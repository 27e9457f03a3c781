/*
 * Shows a frameless, non-modal box with one centred line of text and paints it before returning to
 * the caller. The text is kept as the window title, which the paint handler reads back.
 */
#include "settings/ui/ShinchokuDlg.h"

#include <QApplication>
#include <QPainter>
#include <QScreen>

#include "common/ui/DialogUnits.h"

CShinchokuDlg::CShinchokuDlg(QWidget* parent) : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("228"));
    setModal(false);
    setFixedSize(kDialogUnits.X(140), kDialogUnits.Y(35));
}

bool CShinchokuDlg::ShowText(const QString& text)
{
    // An empty text leaves the title alone, so the box shows its previous line again.
    if (!text.isEmpty()) setWindowTitle(text);
    if (QScreen* screen = QApplication::primaryScreen()) {
        const QRect desk = screen->geometry();
        move(desk.left() + (desk.width() - width()) / 2, desk.top() + (desk.height() - height()) / 2);
    }
    show();
    // Drawn at once: the long work that follows keeps the event loop busy.
    repaint();
    return isVisible();
}

void CShinchokuDlg::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), palette().color(QPalette::Button));
    p.setPen(QColor(128, 128, 128));
    // The outline is drawn one pixel beyond the rectangle's width and height, so both shrink by
    // one to keep it inside.
    p.drawRect(rect().adjusted(0, 0, -1, -1));
    p.setPen(Qt::black);
    p.drawText(rect(), Qt::AlignCenter, windowTitle());
}
