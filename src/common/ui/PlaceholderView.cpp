/*
 * Paints the work area's name, found by its template id, over the inherited background.
 */
#include "common/ui/PlaceholderView.h"

#include <QPainter>

#include "common/StringTable.h"

PlaceholderView::PlaceholderView(const WorkAreaDoc& doc, QWidget* parent)
    : WorkAreaView(WorkAreaTemplateId(doc.kind), parent), doc_(doc)
{
}

std::vector<MenuEntry> PlaceholderView::MenuSpec() const { return PlainWorkAreaMenu(TemplateId()); }

void PlaceholderView::paintEvent(QPaintEvent* event)
{
    WorkAreaView::paintEvent(event);
    QPainter p(this);
    QFont f(QStringLiteral("ＭＳ ゴシック"));
    // Font and band follow the height: 800 pixels give a 33-pixel font and a 100-pixel band
    // starting at 480. The font never goes below 12.
    f.setPixelSize(std::max(12, height() / 24));
    p.setFont(f);
    p.setPen(Qt::white);
    const QRect band(0, height() * 3 / 5, width(), height() / 8);
    p.drawText(band, Qt::AlignCenter, QString::fromStdString(ResString(TemplateId())));
}
