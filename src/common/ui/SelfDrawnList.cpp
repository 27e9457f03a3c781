/*
 * Draws a list of captioned columns and rows whose contents come from the subclass through virtual
 * methods. Layout turns the widget's size into the header, the list area and the column edges,
 * which painting and clicks rely on. The scroll bars hold the position; top_ and hOffset_ copy it,
 * so code that blocks the bars' signals must refresh those copies itself. After the rows change,
 * UpdateScrollRanges or ResetView must run for the bars to follow.
 */
#include "common/ui/SelfDrawnList.h"

#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <algorithm>

#include "common/LayoutGlobals.h"
#include "common/ui/WindowFrame.h"

CSelfDrawnList::CSelfDrawnList(QWidget* parent, int vScrollId, int hScrollId, QColor headerColour, int textInset)
    : QWidget(parent), headerColour_(headerColour), textInset_(textInset)
{
    vbar_ = new QScrollBar(Qt::Vertical, this);
    vbar_->setObjectName(QString::number(vScrollId));
    connect(vbar_, &QScrollBar::valueChanged, this, [this](int v) {
        top_ = v;
        update();
    });
    if (hScrollId != 0) {
        hbar_ = new QScrollBar(Qt::Horizontal, this);
        hbar_->setObjectName(QString::number(hScrollId));
        connect(hbar_, &QScrollBar::valueChanged, this, [this](int v) {
            // The bar counts half characters: at a character width of 15, value 3 shifts the text
            // by 22 pixels.
            hOffset_ = v * KanjiWidth() / 2;
            update();
        });
    }
    setFocusPolicy(Qt::NoFocus);
    hide();
}

void CSelfDrawnList::Place(const QRect& rect, QWidget* parent, int controlId)
{
    if (parent != nullptr && parent != parentWidget()) setParent(parent);
    setObjectName(QString::number(controlId));
    hide();  // the owner shows it
    setGeometry(rect);
    // Qt holds back the resize event of a hidden widget until it is shown, so the layout is
    // brought up to date here.
    Layout();
}

void CSelfDrawnList::SetColumns(std::vector<Column> columns)
{
    columns_ = std::move(columns);
    Layout();
    update();
}

int CSelfDrawnList::KanjiWidth() const
{
    // The floor of 2 keeps the division in UpdateScrollRanges from a zero divisor and half a
    // character at one pixel or more.
    return std::max(2, QFontMetrics(font()).horizontalAdvance(QStringLiteral("類")));
}

int CSelfDrawnList::ColumnLeft(int column) const
{
    return column >= 0 && column < static_cast<int>(lefts_.size()) ? lefts_[static_cast<std::size_t>(column)] : 0;
}

int CSelfDrawnList::ColumnWidth(int column) const
{
    return column >= 0 && column < static_cast<int>(widths_.size()) ? widths_[static_cast<std::size_t>(column)] : 0;
}

int CSelfDrawnList::VisibleRows() const { return list_.height() / rowHeight_; }

void CSelfDrawnList::Layout()
{
    const int vWidth = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, vbar_);
    const int hHeight = hbar_ ? style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, hbar_) : 0;
    rowHeight_ = std::max(1, 23 + LayoutHeightAdjust);
    headerHeight_ = std::max(1, 25 + LayoutHeightAdjust);
    const int w = width(), h = height();
    vbar_->setGeometry(w - vWidth, 0, vWidth, std::max(0, h - hHeight));
    if (hbar_) hbar_->setGeometry(0, h - hHeight, std::max(0, w - vWidth), hHeight);
    header_ = QRect(0, 0, std::max(0, w - vWidth), headerHeight_);
    list_ = QRect(0, headerHeight_, std::max(0, w - vWidth), std::max(0, h - hHeight - headerHeight_));

    // Columns from the left; one that would end past the list disappears (width 0).
    lefts_.clear();
    widths_.clear();
    int x = list_.left();
    for (const Column& c : columns_) {
        int cw = c.width < 0 ? std::max(0, list_.right() + 1 - x) : c.width;
        // A column that does not fit gets width 0 and leaves x alone, so later ones may still fit:
        // in a list 300 wide, widths 100, 250 and -1 become 100, 0 and 200.
        if (x + cw > list_.right() + 1) cw = 0;
        lefts_.push_back(x);
        widths_.push_back(cw);
        x += cw;
    }
}

void CSelfDrawnList::resizeEvent(QResizeEvent*)
{
    Layout();
    UpdateScrollRanges();
}

void CSelfDrawnList::ResetView()
{
    selected_ = -1;
    top_ = 0;
    hOffset_ = 0;
    const QSignalBlocker bv(vbar_);
    vbar_->setValue(0);
    if (hbar_) {
        const QSignalBlocker bh(hbar_);
        hbar_->setValue(0);
    }
    UpdateScrollRanges();
}

void CSelfDrawnList::UpdateScrollRanges()
{
    const QSignalBlocker bv(vbar_);
    const int visible = VisibleRows();
    const int used = UsedRows();
    if (used > visible) {
        // With 30 rows used and 12 visible the range is 0..18, which puts the last row on the last
        // full line. setRange may clamp the old value while signals are blocked, hence the reread
        // of top_ below.
        vbar_->setRange(0, used - visible);
        vbar_->setPageStep(std::max(1, visible));
        vbar_->setEnabled(true);
    } else {
        vbar_->setRange(0, 0);
        vbar_->setEnabled(false);
    }
    vbar_->setSingleStep(1);
    top_ = vbar_->value();
    if (!hbar_) return;

    const QSignalBlocker bh(hbar_);
    // Page and text length are both in half characters: a list 304 wide with characters of 15
    // holds 20 of them, a page of 40, so a longest text of 50 scrolls over 0..10.
    const int page = std::max(0, (list_.width() - 4) / KanjiWidth()) * 2;
    const int longest = LongestText();
    if (longest > page) {
        hbar_->setRange(0, longest - page);
        hbar_->setPageStep(std::max(1, page));
        hbar_->setEnabled(true);
    } else {
        hbar_->setRange(0, 0);
        hbar_->setEnabled(false);
    }
    hOffset_ = hbar_->value() * KanjiWidth() / 2;
}

void CSelfDrawnList::mousePressEvent(QMouseEvent* e)
{
    const QPoint at = e->position().toPoint();
    if (e->button() != Qt::LeftButton || !list_.contains(at)) return;
    const int row = top_ + (at.y() - list_.top()) / rowHeight_;
    if (row >= Capacity() || !IsUsed(row)) return;  // an empty row neither selects nor reports
    selected_ = row;
    // A partly visible last row is brought into view.
    const int bottom = list_.top() + (row - top_ + 1) * rowHeight_;
    // With a list 100 high and rows of 23, a click on the fifth visible row finds its bottom at
    // 115, so the list scrolls one row, unless the bar is at its end.
    if (bottom > list_.bottom() + 1) {
        const QSignalBlocker b(vbar_);
        vbar_->setValue(std::min(vbar_->maximum(), top_ + 1));
        top_ = vbar_->value();
    }
    // repaint draws at once, so the new selection is painted before RowClicked runs; update would
    // wait for the event loop.
    repaint();
    RowClicked(row);
}

void CSelfDrawnList::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    // Header cells, raised, captions centred.
    p.fillRect(header_, headerColour_);
    for (std::size_t c = 0; c < columns_.size(); ++c) {
        if (widths_[c] <= 0) continue;
        const QRect cell(lefts_[c], header_.top(), widths_[c], header_.height());
        DrawRaisedEdge(p, this, cell);
        p.setPen(Qt::black);
        p.drawText(cell.adjusted(2, 2, -2, -2), Qt::AlignCenter, columns_[c].caption);
    }

    p.fillRect(list_, Qt::white);
    const int capacity = Capacity();
    // Bottom of the last possible row: capacity 10, top row 8 and rows of 23 put it 46 pixels
    // below the list's top, and grey fills what is beneath.
    const int usedBottom = list_.top() + std::max(0, capacity - top_) * rowHeight_;
    if (usedBottom < list_.bottom() + 1)
        p.fillRect(QRect(list_.left(), usedBottom + 1, list_.width(), list_.bottom() - usedBottom),
                   QColor(128, 128, 128));

    p.save();
    p.setClipRect(list_);
    for (int i = top_, y = list_.top(); i < capacity && y < list_.bottom(); ++i, y += rowHeight_) {
        if (!IsUsed(i)) continue;
        const bool sel = i == selected_;
        const QColor back = sel ? palette().color(QPalette::Active, QPalette::Highlight) : QColor(Qt::white);
        const QColor ink = sel ? palette().color(QPalette::Active, QPalette::HighlightedText) : QColor(Qt::black);
        p.fillRect(QRect(list_.left() + 1, y + 1, list_.width() - 2, rowHeight_ - 1), back);
        p.setPen(ink);
        for (std::size_t c = 0; c < columns_.size(); ++c) {
            if (widths_[c] <= 0) continue;
            const QRect cell(lefts_[c] + textInset_ - hOffset_, y + 2 + LayoutTextOffset,
                             widths_[c] - 2 * textInset_, rowHeight_ - 2);
            p.save();
            // The text rectangle moves with hOffset_ but the clip does not, so scrolled text
            // cannot run into the next column. setClipRect replaces the outer clip, hence the
            // intersection with list_ and the save and restore around each cell.
            p.setClipRect(QRect(lefts_[c], y, widths_[c], rowHeight_).intersected(list_));
            p.drawText(cell, (columns_[c].right ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignTop,
                       CellText(i, static_cast<int>(c)));
            p.restore();
        }
    }
    p.restore();

    // Grid lines over the rows.
    p.setPen(QColor(192, 192, 192));
    const int gridBottom = std::min(list_.bottom(), usedBottom);
    p.drawLine(list_.left(), list_.top(), list_.left(), gridBottom);
    p.drawLine(list_.right() - 1, list_.top(), list_.right() - 1, gridBottom);
    for (std::size_t c = 1; c < columns_.size(); ++c)
        if (widths_[c] > 0) p.drawLine(lefts_[c], list_.top(), lefts_[c], gridBottom);
    // The lines can start from the list's top because scrolling is by whole rows.
    for (int y = list_.top(); y <= gridBottom; y += rowHeight_) p.drawLine(list_.left(), y, list_.right(), y);
}
