/*
 * Works out where dialogs stand on the screen. Two guarded pointers hold the shared state: the
 * main window that bounds the dialogs, and the pane button whose command is running. Small dialogs
 * are moved to a requested point and pulled back inside the bounds, while the large detail dialogs
 * get a whole rectangle computed from the client area and the style's metrics.
 */
#include "common/ui/DialogPlacement.h"

#include <QAction>
#include <QApplication>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QStyle>

#include <QPointer>
#include <QWidget>

namespace {
// QPointer reads null once the widget is destroyed, so the functions below need only a null check.
QPointer<QWidget> g_bounds;
QPointer<QWidget> g_commandButton;
}

void SetDialogBoundsWindow(QWidget* mainWindow) { g_bounds = mainWindow; }

QWidget* DialogBoundsWindow() { return g_bounds.data(); }

void PlaceDialogAt(QWidget* dialog, const QPoint& requested)
{
    if (!dialog || requested.isNull()) return;
    // The size has to be final before it is compared with the area's edges.
    dialog->adjustSize();
    QPoint pos = requested;
    if (QWidget* w = g_bounds.data()) {
        // The client area in screen coordinates, less 2 pixels at the top and bottom.
        const QRect area = QRect(w->mapToGlobal(QPoint(0, 0)), w->size()).adjusted(0, 2, 0, -2);
        const QSize size = dialog->frameGeometry().size();
        // right() is inclusive, so right() + 1 is the first pixel outside: with that at 1000, a
        // dialog 300 wide asked for at 800 moves to 700.
        if (pos.x() + size.width() > area.right() + 1) pos.setX(area.right() + 1 - size.width());
        if (pos.y() + size.height() > area.bottom() + 1) pos.setY(area.bottom() + 1 - size.height());
    }
    dialog->move(pos);
}

QPoint BelowMenuBarEntry(const QWidget* widget, int entry, const QPoint& fallback)
{
    return FindBelowMenuBarEntry(widget, entry).value_or(fallback);
}

std::optional<QPoint> FindBelowMenuBarEntry(const QWidget* widget, int entry)
{
    const QWidget* top = widget ? widget->window() : nullptr;
    const QMenuBar* bar = top ? top->findChild<QMenuBar*>() : nullptr;
    if (bar) {
        const QList<QAction*> actions = bar->actions();
        if (entry >= 0 && entry < actions.size()) {
            const QRect r = bar->actionGeometry(actions[entry]);
            if (r.isValid()) return bar->mapToGlobal(QPoint(r.left(), r.bottom() + 1));
        }
    }
    return std::nullopt;
}

// Scopes may nest: each one restores the button it found, so they must end in reverse order, as
// local variables do.
CommandButtonScope::CommandButtonScope(const QWidget* button) : previous_(g_commandButton)
{
    g_commandButton = const_cast<QWidget*>(button);
}

// The previous button may have gone meanwhile: the guarded pointer then reads null.
CommandButtonScope::~CommandButtonScope() { g_commandButton = previous_; }

const QWidget* CurrentCommandButton() { return g_commandButton.data(); }

QPoint CommandDialogPos(const QWidget* widget, int menuEntry)
{
    if (const QWidget* b = g_commandButton.data(); b && b->isVisible())
        return b->mapToGlobal(QPoint(0, b->height()));
    return FindBelowMenuBarEntry(widget, menuEntry).value_or(QPoint());
}

DetailDialogMetrics CurrentDetailDialogMetrics()
{
    DetailDialogMetrics m;
    QStyle* style = QApplication::style();
    m.caption = style ? style->pixelMetric(QStyle::PM_TitleBarHeight) : 0;
    m.scrollBar = style ? style->pixelMetric(QStyle::PM_ScrollBarExtent) : 0;
    return m;
}

namespace {
int HeaderPart(const DetailDialogMetrics& m) { return m.caption + 2 * m.lineAdjust + m.scrollBar + 79; }
}  // namespace

int DetailCompositionHeight(int clientHeight, const DetailDialogMetrics& m)
{
    const int a = m.lineAdjust, s = m.scrollBar;
    const int g = HeaderPart(m);
    // Sixteen lines of 23 + a pixels, less 1, plus the scroll bar. With a = 0, s = 17 and caption
    // 23, g is 119 and k is 384. A client height of 500 leaves only 347, so 331 / 23 = 14 whole
    // lines fit and k becomes 14 * 23 + 16 = 338.
    int k = 16 * a + s + 367;
    // Whole grid lines only when sixteen do not fit.
    if (clientHeight - g - 34 < k) k = (a + 23) * ((clientHeight - g - s - 33) / (a + 23)) + s - 1;
    return k;
}

QRect CalcDetailPlacement(const QRect& client, const DetailDialogMetrics& m)
{
    // Integer arithmetic: width 1200 gives 1176, but 1040 gives 1019, which is below 1024, so the
    // full 1040 is used.
    const int w = client.width() * 98 / 100 < 1024 ? client.width() : client.width() * 98 / 100;
    const int h = HeaderPart(m) + DetailCompositionHeight(client.height(), m) + 38;
    QRect r(0, 0, w, h);
    r.moveCenter(client.center());
    return r;
}

QRect CalcPlacement()
{
    QRect client;
    if (QWidget* w = g_bounds.data())
        client = QRect(w->mapToGlobal(QPoint(0, 0)), w->size());
    else if (QScreen* screen = QApplication::primaryScreen())
        client = screen->availableGeometry();
    return CalcDetailPlacement(client, CurrentDetailDialogMetrics());
}

void CenterOkCancelButtons(QWidget* dialog)
{
    if (!dialog) return;
    auto* ok = dialog->findChild<QPushButton*>(QStringLiteral("1"));
    auto* cancel = dialog->findChild<QPushButton*>(QStringLiteral("2"));
    if (!ok || !cancel) return;
    const QRect o = ok->geometry(), c = cancel->geometry();
    const int span = c.right() - o.left() + 1;
    // One shift for both buttons keeps the gap between them. In a dialog 400 wide with OK starting
    // at 200 and a span of 180, dx is 110 - 200 = -90. OK has to stand left of cancel, and both
    // need their geometry already.
    const int dx = (dialog->width() - span) / 2 - o.left();
    const int band = dialog->height() - 30;
    ok->move(o.left() + dx, band + (30 - o.height()) / 2);
    cancel->move(c.left() + dx, band + (30 - c.height()) / 2);
}
