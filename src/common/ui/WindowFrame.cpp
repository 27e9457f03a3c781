/*
 * Paints window parts by hand: a gradient caption bar, sunken and raised edges, and a row of tabs.
 * The edges go through the widget's style, while the caption and tabs are drawn with lines, points
 * and fills. LayoutTabs computes the rectangles that DrawTabStrip later takes with the same
 * caption list, so index i must mean the same tab in both.
 */
#include "common/ui/WindowFrame.h"

#include <QFontMetrics>
#include <QLinearGradient>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QWidget>

namespace {

void DrawEdge(QPainter& painter, const QWidget* widget, const QRect& rect, QStyle::StateFlag state)
{
    QStyleOptionFrame frame;
    // initFrom fills in the widget's own rectangle and state, so the wanted rectangle and the
    // sunken or raised flag must be set after it.
    frame.initFrom(widget);
    frame.rect = rect;
    frame.lineWidth = 2;
    frame.state |= state;
    widget->style()->drawPrimitive(QStyle::PE_Frame, &frame, &painter, widget);
}

void DrawOneTab(QPainter& p, const QWidget* widget, const QRect& tab, const QString& caption, bool selected,
                int textOffset)
{
    const QPalette& pal = widget->palette();
    const QColor face = pal.color(QPalette::Button);
    const QColor navy(0, 0, 128);
    p.fillRect(tab, selected ? navy : face);
    p.setPen(pal.color(QPalette::Light));
    // The side lines start two pixels below the top and the top line stops two short of each side;
    // the single points between them give the rounded corners.
    p.drawLine(tab.left(), tab.bottom(), tab.left(), tab.top() + 2);
    p.drawLine(tab.left() + 2, tab.top(), tab.right() - 2, tab.top());
    p.drawPoint(tab.left() + 1, tab.top() + 1);
    p.setPen(pal.color(QPalette::Dark));
    p.drawLine(tab.right(), tab.top() + 2, tab.right(), tab.bottom());
    p.setPen(pal.color(QPalette::Shadow));
    p.drawPoint(tab.right() - 1, tab.top() + 1);
    p.setPen(selected ? QColor(Qt::white) : QColor(Qt::black));
    p.drawText(tab.translated(0, 2 + textOffset), Qt::AlignCenter, caption);
}

}  // namespace

int CaptionBarHeight(const QWidget* widget)
{
    return widget->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, widget);
}

void DrawWindowCaption(QPainter& painter, const QWidget* widget, const QRect& bar, const QString& text, bool active)
{
    QLinearGradient g(bar.topLeft(), bar.topRight());
    g.setColorAt(0, active ? QColor(10, 36, 106) : QColor(128, 128, 128));
    g.setColorAt(1, active ? QColor(166, 202, 240) : QColor(192, 192, 192));
    // The save and restore pair keeps the bold font and the text pen from reaching the caller's
    // later drawing.
    painter.save();
    painter.fillRect(bar, g);
    QFont bold = widget->font();
    bold.setBold(true);
    painter.setFont(bold);
    painter.setPen(active ? QColor(Qt::white) : QColor(212, 208, 200));
    painter.drawText(bar.adjusted(4, 0, -4, 0), Qt::AlignVCenter | Qt::AlignLeft, text);
    painter.restore();
}

void DrawSunkenEdge(QPainter& painter, const QWidget* widget, const QRect& rect)
{
    DrawEdge(painter, widget, rect, QStyle::State_Sunken);
}

void DrawRaisedEdge(QPainter& painter, const QWidget* widget, const QRect& rect)
{
    DrawEdge(painter, widget, rect, QStyle::State_Raised);
}

std::vector<QRect> LayoutTabs(const QFontMetrics& metrics, const QStringList& captions, int left, int top, int bottom,
                              int gap)
{
    std::vector<QRect> tabs;
    int x = left;
    for (const QString& caption : captions) {
        const int extent = metrics.horizontalAdvance(caption);
        // A caption 20 pixels wide gets a 38-pixel tab and one 40 wide gets 46. At 32 both
        // branches give 38, so the width never jumps.
        const int width = extent < 32 ? 38 : extent + 6;
        tabs.emplace_back(x, top, width, bottom - top);
        x += width + gap;
    }
    return tabs;
}

void DrawTabStrip(QPainter& painter, const QWidget* widget, const std::vector<QRect>& tabs,
                  const QStringList& captions, int selected, const QRect& page, int textOffset)
{
    painter.save();
    // value() yields an empty text when there are fewer captions than tabs.
    for (int i = static_cast<int>(tabs.size()) - 1; i >= 0; --i)
        DrawOneTab(painter, widget, tabs[i], captions.value(i), i == selected, textOffset);
    // A selection outside the tabs, such as -1, leaves every tab unjoined.
    if (selected >= 0 && selected < static_cast<int>(tabs.size())) {
        // Over the page's top edge, so the selected tab runs into its page.
        const QRect joined = tabs[selected].adjusted(0, 0, 0, page.top() - tabs[selected].bottom() + 1);
        // The stretched tab ends at page.top() + 1: a tab laid out from 10 to 30 has a QRect
        // bottom of 29, and with the page at 30 it grows by 2 to 31, covering both pixels of the
        // raised edge.
        DrawOneTab(painter, widget, joined, captions.value(selected), true, textOffset);
    }
    painter.restore();
}
