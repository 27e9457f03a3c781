/*
 * Moves dialogs so that they stay within the main window, within a screen, or next to an anchor
 * rectangle. Each function measures the dialog with its window frame, tests the right and bottom
 * edges, and shifts the position only when one is crossed. Positions are screen pixels.
 */
#include "customers/ui/TokuisakiUi.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include "common/ui/DialogPlacement.h"

namespace {
QRect Desktop(const QPoint& at)
{
    // A point on no screen falls back to the primary screen, and with no screen at all to a fixed
    // size, so callers get a usable rectangle.
    QScreen* screen = QGuiApplication::screenAt(at);
    if (!screen) screen = QGuiApplication::primaryScreen();
    return screen ? screen->geometry() : QRect(0, 0, 1024, 768);
}
}  // namespace

void PlaceInsideMainWindow(QWidget* dialog, const QPoint& requested, int margin)
{
    if (!dialog) return;
    QPoint pos = requested;
    if (QWidget* w = DialogBoundsWindow()) {
        const QRect area = QRect(w->mapToGlobal(QPoint(0, 0)), w->size()).adjusted(0, 2, 0, -2);
        const QSize size = dialog->frameGeometry().size();
        // QRect::right() is the last pixel inside, hence the + 1. With the edge at 1000, a width
        // of 300, x = 800 and a margin of 10, x becomes 690; a dialog that fits gets no margin.
        if (pos.x() + size.width() > area.right() + 1) pos.setX(area.right() + 1 - size.width() - margin);
        if (pos.y() + size.height() > area.bottom() + 1) pos.setY(area.bottom() + 1 - size.height() - margin);
    }
    dialog->move(pos);
}

void PlaceInsideDesktop(QWidget* dialog, const QPoint& requested, int extraBottom)
{
    if (!dialog) return;
    const QRect desk = Desktop(requested);
    const QSize size = dialog->frameGeometry().size();
    QPoint pos = requested;
    if (pos.x() + size.width() > desk.right() + 1) pos.setX(desk.right() + 1 - size.width());
    // extraBottom counts only when the dialog is moved up: on a screen 1080 high, a height of 400
    // at y = 800 with 30 extra gives 650.
    if (pos.y() + size.height() > desk.bottom() + 1) pos.setY(desk.bottom() + 1 - size.height() - extraBottom);
    dialog->move(pos);
}

void PlaceAtAnchor(QWidget* dialog, const QRect& anchor)
{
    if (!dialog || anchor.left() == 0 || anchor.top() == 0) return;
    const QRect desk = Desktop(anchor.topLeft());
    const QSize size = dialog->frameGeometry().size();
    // One free pixel stays between anchor and dialog: an anchor at top 100, 20 high, ends at 119,
    // so the dialog starts at 121.
    QPoint pos(anchor.left(), anchor.bottom() + 1 + 1);
    if (pos.x() + size.width() > desk.right() + 1) pos.setX(desk.right() + 1 - size.width());
    // Without room below, the dialog goes above the anchor instead of sliding over it: top 900 and
    // height 400 give 499, again leaving one pixel free.
    if (pos.y() + size.height() > desk.bottom() + 1) pos.setY(anchor.top() - size.height() - 1);
    dialog->move(pos);
}
