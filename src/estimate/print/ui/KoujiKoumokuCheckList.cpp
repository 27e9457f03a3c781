/*
 * Shows the caller's entry table as a scrolling grid and flips an entry's mark in that table on a
 * left click. Create takes the table and the rectangle, and UpdateLayout turns the height into a
 * row height and a visible row count. Painting, hit testing and redrawing then work from that
 * geometry plus the scroll bar's value, which is the index of the top entry. The table is
 * borrowed, so it has to outlive the list or be replaced by another Create.
 */
#include "estimate/print/ui/KoujiKoumokuCheckList.h"

#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <algorithm>

#include "common/ui/SjisField.h"
#include "common/ui/SjisText.h"

namespace {
constexpr int kMarkCell = 22;
// Two pixels right of the line that closes the mark cell.
constexpr int kTextLeft = 24;
const QColor kGridColour(192, 192, 192);
const QColor kMarkColour(0, 192, 0);
}  // namespace

CKoujiKoumokuCheckList::CKoujiKoumokuCheckList(QWidget* parent) : QAbstractScrollArea(parent)
{
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    verticalScrollBar()->setSingleStep(1);
    hide();
}

bool CKoujiKoumokuCheckList::Create(const QRect& rect, QWidget* parent, int id, KoumokuCheckEntry* entries, int count)
{
    if (parent && parentWidget() != parent) setParent(parent);
    setObjectName(QString::number(id));
    entries_ = entries;
    // A null table counts as empty whatever `count` says, and a count above the table's capacity
    // is cut, so an index below count_ is an entry that can be read.
    count_ = entries ? std::clamp(count, 0, kKoumokuCheckEntries) : 0;
    setGeometry(rect);
    hide();
    // Has to follow setGeometry, whose height it reads. Qt holds back the resize event of a hidden
    // widget, so the layout cannot wait for resizeEvent.
    UpdateLayout();
    return true;
}

int CKoujiKoumokuCheckList::ScrollPos() const { return verticalScrollBar()->value(); }

void CKoujiKoumokuCheckList::UpdateLayout()
{
    // From the list's own height: the viewport of a list not yet shown has not been sized.
    geometry_ = MakeKoumokuCheckListGeometry(height() - 2 * frameWidth());
    QScrollBar* bar = verticalScrollBar();
    // With 40 entries and 10 visible rows the range is 0 to 30, and position 30 shows entries 30
    // to 39.
    if (count_ > geometry_.visibleRows) {
        // Scrolled to the end, the last entry is the last whole row.
        bar->setRange(0, count_ - geometry_.visibleRows);
        bar->setPageStep(std::max(1, geometry_.visibleRows));
        setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    } else {
        bar->setRange(0, 0);
        setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    }
    viewport()->update();
}

void CKoujiKoumokuCheckList::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    UpdateLayout();
}

// The bar counts rows, not pixels, so the deltas cannot shift the picture and the viewport is
// painted anew.
void CKoujiKoumokuCheckList::scrollContentsBy(int, int) { viewport()->update(); }

QRect CKoujiKoumokuCheckList::RowRect(int r) const
{
    return QRect(0, r * geometry_.rowHeight, viewport()->width(), geometry_.rowHeight);
}

bool CKoujiKoumokuCheckList::ToggleMark(int index)
{
    if (!ToggleKoumokuMark(entries_, count_, index)) return false;
    // With the list scrolled to 5, entry 7 is view row 2. An entry outside the view is still
    // flipped, just not redrawn; the one pixel inset below spares the grid lines.
    const int row = index - ScrollPos();
    if (row >= 0 && row * geometry_.rowHeight < viewport()->height())
        viewport()->update(QRect(1, row * geometry_.rowHeight + 1, kMarkCell - 1, geometry_.rowHeight - 1));
    return true;
}

void CKoujiKoumokuCheckList::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) return;
    const QPoint pos = event->position().toPoint();
    if (pos.x() < 0 || pos.x() >= viewport()->width()) return;
    const int row = KoumokuCheckRowAt(geometry_, pos.y());
    if (row < 0) return;
    ToggleMark(ScrollPos() + row);
}

void CKoujiKoumokuCheckList::paintEvent(QPaintEvent*)
{
    QPainter p(viewport());
    const int w = viewport()->width();
    const int h = viewport()->height();
    const int rh = geometry_.rowHeight;
    p.fillRect(QRect(0, 0, w, h), Qt::white);
    p.setPen(kGridColour);
    // Needs a row height above 0 to advance. The lines run on below the last entry.
    for (int y = 0; y < h; y += rh) p.drawLine(0, y, w - 1, y);
    p.drawLine(0, 0, 0, h - 1);
    p.drawLine(kMarkCell, 0, kMarkCell, h - 1);
    p.drawLine(w - 1, 0, w - 1, h - 1);

    const QFontMetrics fm(font());
    const int first = ScrollPos();
    // Goes by height and not by visibleRows, so a row cut off at the bottom is drawn too.
    for (int r = 0; r * rh < h; ++r) {
        const int index = first + r;
        if (!entries_ || index >= count_) break;
        const KoumokuCheckEntry& e = entries_[index];
        const QRect row = RowRect(r);
        if (e.mark == 1) {
            p.setPen(kMarkColour);
            p.drawText(QRect(0, row.top(), kMarkCell, rh), Qt::AlignCenter, QStringLiteral("●"));
        }
        p.setPen(Qt::black);
        const QString number = SjisFieldToQString(e.number);
        const QRect numberRect(kTextLeft, row.top(), fm.horizontalAdvance(number), rh);
        p.drawText(numberRect, Qt::AlignLeft | Qt::AlignVCenter, number);
        // A number 30 pixels wide covers 24 to 53, so the name starts at 58.
        const int nameLeft = numberRect.right() + 1 + 4;
        p.drawText(QRect(nameLeft, row.top(), std::max(0, w - 1 - nameLeft), rh), Qt::AlignLeft | Qt::AlignVCenter,
                   SjisFieldToQString(e.name));
    }
}
