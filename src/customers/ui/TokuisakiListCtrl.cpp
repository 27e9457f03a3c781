/*
 * Draws one column of customer names and turns mouse positions into entries. The owner calls
 * InitLayout first, because Load works out the scroll range from the number of visible rows;
 * painting and hit testing then share RowRect, so what is drawn and what can be clicked follow the
 * same geometry. The scroll bar drives the top entry through OnScroll, and the wheel goes through
 * the bar too. The selection is an index into the loaded list, so each load clears it.
 */
#include "customers/ui/TokuisakiListCtrl.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <algorithm>

#include "common/LayoutGlobals.h"
#include "common/ui/SjisText.h"
#include "common/ui/WindowFrame.h"

int RegisterTokuisakiListCtrlClass()
{
    return 1;
}

CTokuisakiListCtrl::CTokuisakiListCtrl(QWidget* parent) : QWidget(parent)
{
    // Qt does not erase the background of an opaque widget, so paintEvent has to fill the whole
    // rectangle itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
    scroll_ = new QScrollBar(Qt::Vertical, this);
    scroll_->setObjectName(QString::number(kScrollBarId));
    scroll_->hide();
    connect(scroll_, &QScrollBar::valueChanged, this, &CTokuisakiListCtrl::OnScroll);
}

void CTokuisakiListCtrl::InitLayout()
{
    listRect_ = rect().adjusted(2, 2, -2, -2);
    const int arrow = style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    // One pixel is kept between text and scroll bar for the right grid line, which paintEvent
    // draws at left + textWidth_.
    textWidth_ = std::max(1, listRect_.width() - arrow - 1);
    const int step = std::max(1, 22 + LayoutHeightAdjust);
    visibleRows_ = std::max(1, listRect_.height() / step);
    // The leftover height is shared among the full rows. With a height of 100 and a step of 22, 4
    // rows fit, and each becomes 100 / 4 = 25 pixels high.
    rowHeight_ = std::max(1, listRect_.height() / visibleRows_);
    scroll_->setGeometry(listRect_.right() + 1 - arrow, listRect_.top(), arrow, listRect_.height());
    scroll_->show();
    // Signals are held back so that setting up the bar does not run OnScroll halfway through the
    // layout.
    const QSignalBlocker block(scroll_);
    scroll_->setRange(0, visibleRows_);
    scroll_->setValue(0);
    scroll_->setSingleStep(1);
    scroll_->setPageStep(visibleRows_);
    top_ = 0;
    selected_ = -1;
}

bool CTokuisakiListCtrl::Load(int bunruiFilter, const TokuisakiListRequest& owner)
{
    // Override cursors stack in Qt, so this needs exactly one restore; a return added before it
    // would leave the wait cursor on.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    bool ok = true;
    if (owner) list_.LoadFromOwner(bunruiFilter, owner);
    else ok = list_.LoadFromDb(bunruiFilter);
    QApplication::restoreOverrideCursor();
    top_ = 0;
    selected_ = -1;
    {
        // With 40 entries and 15 visible rows the range is 0 to 25, and at 25 the full rows show
        // entries 25 to 39. A list that fits gets the range 0 to 0.
        const QSignalBlocker block(scroll_);
        // The last entry scrolls into the last full row: one row less would leave it in the
        // clipped row under the grid, where it cannot be clicked.
        scroll_->setRange(0, std::max(list_.Size() - visibleRows_, 0));
        scroll_->setValue(0);
    }
    update();
    return ok;
}

QRect CTokuisakiListCtrl::RowRect(int k) const
{
    // Each row leaves one pixel above it for the grid line. At a row height of 22, row 0 covers
    // offsets 1 to 21 and row 1 covers 23 to 43, with lines at 0, 22 and 44.
    return QRect(QPoint(listRect_.left() + 1, listRect_.top() + 1 + k * rowHeight_),
                 QPoint(listRect_.left() + textWidth_ - 1, listRect_.top() + (k + 1) * rowHeight_ - 1));
}

int CTokuisakiListCtrl::HitTest(const QPoint& p) const
{
    if (!listRect_.contains(p)) return -1;
    // The top grid line gives -1 here, which integer division would round to row 0.
    if (p.y() - listRect_.top() - 1 < 0) return -1;
    const int k = (p.y() - listRect_.top() - 1) / rowHeight_;
    // The row's own pixels less its last one: the grid lines and the pixel above each hit nothing.
    const QRect row = RowRect(k).adjusted(0, 0, 0, -1);
    if (!row.contains(p)) return -1;
    // May lie past the last entry when the list is short, so callers compare it with the list
    // size.
    return top_ + k;
}

void CTokuisakiListCtrl::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), Qt::white);
    DrawSunkenEdge(p, this, rect());

    // The rows, one more than fits (clipped at the bottom).
    p.save();
    p.setClipRect(listRect_);
    const QFontMetrics fm(font());
    const auto& entries = list_.Entries();
    const QColor caption = palette().color(QPalette::Active, QPalette::Highlight);
    for (int k = 0; k <= visibleRows_; ++k) {
        const int index = top_ + k;
        const QRect row = RowRect(k);
        if (index >= list_.Size()) {
            p.fillRect(row, Qt::white);
            continue;
        }
        const bool sel = index == selected_;
        p.fillRect(row, sel ? caption : QColor(Qt::white));
        p.setPen(sel ? Qt::white : Qt::black);
        // Centres the text in the row: for a row from 1 to 21, a font height of 15 and both layout
        // values 0, y is (23 - 15) / 2 = 4. The ascent is added below because drawText takes the
        // baseline.
        const int y = (row.top() + row.bottom() + 1 - LayoutHeightAdjust - fm.height()) / 2 + LayoutTextOffset;
        p.save();
        // Intersecting keeps the list's own clip in force; replacing it would let the cut-off
        // bottom row draw over the frame.
        p.setClipRect(row, Qt::IntersectClip);
        p.drawText(row.left() + 2, y + fm.ascent(),
                   SjisToQString(SjisFieldText(entries[static_cast<std::size_t>(index)].name)));
        p.restore();
    }
    p.restore();

    p.setPen(QColor(192, 192, 192));
    const int left = listRect_.left(), right = listRect_.left() + textWidth_;
    for (int y = listRect_.top(); y < listRect_.bottom() + 1; y += rowHeight_) p.drawLine(left, y, right, y);
    p.drawLine(left, listRect_.top(), left, listRect_.bottom());
    p.drawLine(right, listRect_.top(), right, listRect_.bottom());
    // When the rows reach the list's capacity no entry can follow, so the strip under the last
    // grid line is greyed over the extra row.
    if (top_ + visibleRows_ >= CTokuisakiList::kMaxEntries) {
        const int below = listRect_.top() + visibleRows_ * rowHeight_ + 1;
        p.fillRect(QRect(QPoint(left, below), QPoint(right + 1, listRect_.bottom())), QColor(128, 128, 128));
    }
}

void CTokuisakiListCtrl::mousePressEvent(QMouseEvent* e)
{
    if (e->button() != Qt::LeftButton) return;
    const int index = HitTest(e->position().toPoint());
    if (index < 0 || index >= list_.Size()) return;
    const int code = list_.Entries()[static_cast<std::size_t>(index)].code;
    // Code 0 means "nothing chosen" to the picker, so such an entry can be neither selected nor
    // reported.
    if (code == 0) return;
    if (index != selected_) {
        selected_ = index;
        update();
    }
    emit customerClicked(code);
}

void CTokuisakiListCtrl::mouseDoubleClickEvent(QMouseEvent* e)
{
    if (e->button() != Qt::LeftButton) return;
    const int index = HitTest(e->position().toPoint());
    // The first press of a double-click has already selected the row through mousePressEvent;
    // comparing with selected_ ignores entries that press refused.
    if (index >= 0 && index < list_.Size() && index == selected_) emit okRequested();
}

void CTokuisakiListCtrl::wheelEvent(QWheelEvent* e)
{
    // Going through the bar keeps the position within its range, and OnScroll runs only if the
    // value really changes.
    scroll_->triggerAction(e->angleDelta().y() > 0 ? QAbstractSlider::SliderSingleStepSub
                                                   : QAbstractSlider::SliderSingleStepAdd);
}

void CTokuisakiListCtrl::OnScroll(int position)
{
    // selected_ stays as it is: it counts entries, not visible rows, so the highlight scrolls
    // along with its customer.
    top_ = position;
    update();
}
