// The self-drawn frame that the settings panes, the material panes, the unit window and the print
// preview share: a caption bar in the system's caption style, raised and sunken edges, and a strip
// of tabs joined to the page below them.
#pragma once

#include <QRect>
#include <QString>
#include <QStringList>
#include <vector>

class QFontMetrics;
class QPainter;
class QWidget;

// Height of a self-drawn caption bar (the style's title bar height).
int CaptionBarHeight(const QWidget* widget);

// Draws a window's own caption bar over `bar`: a gradient with the text in bold at the left, in the
// active colours while `active` is set.
void DrawWindowCaption(QPainter& painter, const QWidget* widget, const QRect& bar, const QString& text, bool active);

// Draws a 2-pixel sunken edge along `rect` in the style of `widget`.
void DrawSunkenEdge(QPainter& painter, const QWidget* widget, const QRect& rect);
// Draws a 2-pixel raised edge along `rect` in the style of `widget`.
void DrawRaisedEdge(QPainter& painter, const QWidget* widget, const QRect& rect);

// The tabs of a page: laid out left to right from `left`, between `top` and `bottom` (exclusive),
// each as wide as its caption plus 6 pixels but at least 38 when the caption is narrower than
// 32, `gap` pixels apart.
std::vector<QRect> LayoutTabs(const QFontMetrics& metrics, const QStringList& captions, int left, int top, int bottom,
                              int gap = 10);

// Draws tabs over a page frame (`page`, already drawn raised): from the last to the first with a
// raised top, a light left and a dark right edge, captions centred (`textOffset` pixels lower),
// the selected one white on navy and drawn last so that it joins its page.
void DrawTabStrip(QPainter& painter, const QWidget* widget, const std::vector<QRect>& tabs,
                  const QStringList& captions, int selected, const QRect& page, int textOffset = 0);
