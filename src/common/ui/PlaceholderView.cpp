#include "common/ui/PlaceholderView.h"

#include <QPainter>

#include "common/StringTable.h"

CPlaceholderView::CPlaceholderView(const WorkAreaDoc& doc, QWidget* parent)
    : CWorkAreaView(WorkAreaTemplateId(doc.kind), parent), doc_(doc)
{
}

std::vector<MenuEntry> CPlaceholderView::MenuSpec() const { return PlainWorkAreaMenu(TemplateId()); }

void CPlaceholderView::paintEvent(QPaintEvent* event)
{
    CWorkAreaView::paintEvent(event);
    QPainter p(this);
    QFont f(QStringLiteral("ＭＳ ゴシック"));
    f.setPixelSize(std::max(12, height() / 24));
    p.setFont(f);
    p.setPen(Qt::white);
    const QRect band(0, height() * 3 / 5, width(), height() / 8);
    p.drawText(band, Qt::AlignCenter, QString::fromStdString(ResString(TemplateId())));
}
