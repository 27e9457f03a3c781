/*
 * Shows the unit table as a grid of names that scrolls by whole rows, and signals its owner when
 * the selected one is double-clicked. Create has to run first, because it derives the cell sizes
 * and the scroll range from the rectangle. Painting and hit testing share those sizes and
 * firstVisible_, the index in the top left cell, which scroll bar moves update through OnScroll.
 * Place and selection pass from one list to the next through the table's saved indexes.
 */
#include "common/ui/TaniListCtrl.h"

#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <algorithm>

#include "common/LayoutGlobals.h"
#include "common/ui/SjisText.h"

CTaniListCtrl::CTaniListCtrl(QWidget* parent, CTaniHyou& table) : QWidget(parent), table_(table)
{
    scroll_ = new QScrollBar(Qt::Vertical, this);
    connect(scroll_, &QScrollBar::valueChanged, this, &CTaniListCtrl::OnScroll);
}

CTaniListCtrl::~CTaniListCtrl()
{
    table_.savedTopIndex = firstVisible_;
    table_.savedSelectedIndex = selected_;
}

bool CTaniListCtrl::Create(const QRect& rect, int controlId)
{
    setObjectName(QString::number(controlId));
    setGeometry(rect);
    const int barWidth = style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    scroll_->setGeometry(rect.width() - barWidth, 0, barWidth, rect.height());
    const int width = std::max(1, rect.width() - barWidth);
    const int height = std::max(1, rect.height());
    // Takes as many 74-pixel columns as fit, then divides the width less one pixel for the closing
    // grid line: 319 gives 4 columns of 318 / 4 = 79. Rows work the same way with 22.
    columns_ = std::max(1, width / 74);
    cellWidth_ = std::max(1, (width - 1) / columns_);
    rows_ = std::max(1, height / 22);
    cellHeight_ = std::max(1, (height - 1) / rows_);
    // Rounds up so that a part-filled last row counts: 7 columns give 126 / 7 = 18 rows for 120
    // units.
    totalRows_ = (columns_ + CTaniHyou::kCount - 1) / columns_;

    firstVisible_ = std::max(0, table_.savedTopIndex);
    // The saved index may come from a list with another column count, so it is cut back to the
    // start of a row: 10 with 4 columns becomes 8.
    firstVisible_ -= firstVisible_ % columns_;
    selected_ = table_.savedSelectedIndex;
    const int maxPos = std::max(0, totalRows_ - rows_);
    firstVisible_ = std::min(firstVisible_, maxPos * columns_);
    // firstVisible_ is already settled, so OnScroll must not run on the values passed through
    // while the bar is set up.
    scroll_->blockSignals(true);
    scroll_->setRange(0, maxPos);
    scroll_->setPageStep(rows_);
    scroll_->setSingleStep(1);
    scroll_->setValue(firstVisible_ / columns_);
    scroll_->blockSignals(false);
    update();
    return true;
}

bool CTaniListCtrl::GetSelected(TaniRec& out) const
{
    if (selected_ < 0 || selected_ >= CTaniHyou::kCount) return false;
    out = table_.GetEntries()[static_cast<std::size_t>(selected_)];
    return true;
}

QRect CTaniListCtrl::CellRect(int index) const
{
    const int rel = index - firstVisible_;
    const int r = rel / columns_, c = rel % columns_;
    return QRect(QPoint(1 + c * cellWidth_, 1 + r * cellHeight_),
                 QPoint((c + 1) * cellWidth_ - 1, (r + 1) * cellHeight_ - 1));
}

// Row rows_, the partly visible one at the bottom, is accepted because paintEvent draws it too. A
// blank cell after the last unit yields 120 or more, so check the result against kCount before
// reading an entry with it.
int CTaniListCtrl::HitTest(const QPoint& p) const
{
    if (p.x() < 0 || p.y() < 0) return -1;
    const int c = p.x() / cellWidth_, r = p.y() / cellHeight_;
    if (c >= columns_ || r > rows_) return -1;
    // Strictly inside the interior: grid lines and the pixel next to them do not count.
    const int x = p.x() - c * cellWidth_, y = p.y() - r * cellHeight_;
    if (x < 1 || x >= cellWidth_ || y < 1 || y >= cellHeight_) return -1;
    return firstVisible_ + r * columns_ + c;
}

void CTaniListCtrl::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const int gridRight = columns_ * cellWidth_;
    const int clientWidth = width() - scroll_->width();
    const QColor workspace = palette().color(QPalette::Dark);
    p.fillRect(QRect(0, 0, clientWidth, height()), Qt::white);
    if (gridRight + 1 < clientWidth) p.fillRect(QRect(gridRight + 1, 0, clientWidth - gridRight - 1, height()), workspace);

    const auto& entries = table_.GetEntries();
    const QFontMetrics fm(font());
    for (int r = 0; r <= rows_; ++r) {
        for (int c = 0; c < columns_; ++c) {
            const int index = firstVisible_ + r * columns_ + c;
            const QRect cell(QPoint(1 + c * cellWidth_, 1 + r * cellHeight_),
                             QPoint((c + 1) * cellWidth_ - 1, (r + 1) * cellHeight_ - 1));
            if (index >= CTaniHyou::kCount) {
                // Past the last row of units: white to the end of that row, workspace below.
                const int lastRow = (CTaniHyou::kCount - 1) / columns_;
                // With 7 columns the last unit lies in row 17, so indexes 120 to 125 stay white
                // and 126 onwards get the workspace colour.
                const int row = index / columns_;
                p.fillRect(cell.adjusted(-1, -1, 0, 0), row > lastRow ? workspace : QColor(Qt::white));
                continue;
            }
            const bool sel = index == selected_;
            p.fillRect(cell, sel ? palette().color(QPalette::Highlight) : QColor(Qt::white));
            p.setPen(sel ? QColor(Qt::white) : QColor(Qt::black));
            const int y = LayoutTextOffset +
                          (cell.top() + cell.bottom() + 1 - LayoutHeightAdjust - fm.height()) / 2;
            p.save();
            // Keeps a long name from running into the next cell.
            p.setClipRect(cell);
            p.drawText(cell.left() + 2, y + fm.ascent(),
                       SjisToQString(SjisFieldText(entries[static_cast<std::size_t>(index)].name)));
            p.restore();
        }
    }
    p.setPen(QColor(192, 192, 192));
    for (int k = 0; k <= rows_; ++k) p.drawLine(0, k * cellHeight_, gridRight, k * cellHeight_);
    for (int k = 0; k <= columns_; ++k) p.drawLine(k * cellWidth_, 0, k * cellWidth_, height());
}

void CTaniListCtrl::mousePressEvent(QMouseEvent* e)
{
    if (e->button() != Qt::LeftButton) return;
    const int index = HitTest(e->position().toPoint());
    if (index < 0) return;
    selected_ = index;
    update();
}

void CTaniListCtrl::mouseDoubleClickEvent(QMouseEvent* e)
{
    if (e->button() != Qt::LeftButton) return;
    const int index = HitTest(e->position().toPoint());
    // The first press has already selected its cell, so the test fails when the second click lands
    // on another one.
    if (index >= 0 && index == selected_ && index < CTaniHyou::kCount) emit okRequested();
}

void CTaniListCtrl::wheelEvent(QWheelEvent* e)
{
    scroll_->setValue(scroll_->value() + (e->angleDelta().y() > 0 ? -1 : 1));
}

void CTaniListCtrl::OnScroll(int position)
{
    // The bar counts rows, so the product is always the index of a row's first cell.
    firstVisible_ = position * columns_;
    update();
}
