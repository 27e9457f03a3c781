/*
 * Draws a scrolling list of ledgers by hand and turns mouse clicks into signals. Setup() derives
 * the row geometry from the widget's size, and LoadLedgers() then fills the slots and sets the
 * scroll range from that geometry. The scroll bar's value is copied into top_, which painting and
 * hit testing both add to a screen row to get a ledger index. Slots from count_ on are blank
 * padding, so an index must be checked against count_ before it is used as a ledger.
 */
#include "oneoff/ui/TanpyouDaityouListCtrl.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <algorithm>

#include "common/LayoutGlobals.h"
#include "common/ui/SjisText.h"
#include "common/ui/WindowFrame.h"
#include "platform/Cp932.h"

CTanpyouDaityouListCtrl::CTanpyouDaityouListCtrl(QWidget* parent) : QWidget(parent)
{
    // Qt no longer clears the background, so paintEvent() has to cover the whole widget.
    setAttribute(Qt::WA_OpaquePaintEvent);
    scroll_ = new QScrollBar(Qt::Vertical, this);
    scroll_->setObjectName(QString::number(kScrollBarId));
    scroll_->hide();
    connect(scroll_, &QScrollBar::valueChanged, this, [this](int position) {
        top_ = position;
        update();
    });
    ledgers_.resize(kMinSlots);
}

void CTanpyouDaityouListCtrl::Setup()
{
    listRect_ = rect().adjusted(2, 2, -2, -2);
    const int arrow = style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    itemWidth_ = std::max(1, listRect_.width() - arrow - 1);
    // A control lower than one row has no rows.
    const int step = std::max(1, 22 + LayoutHeightAdjust);
    visibleRows_ = listRect_.height() / step;
    // Shares the leftover height among the rows: with no height adjustment, 300 pixels give 300 /
    // 22 = 13 rows, each 300 / 13 = 23 high.
    rowHeight_ = visibleRows_ > 0 ? listRect_.height() / visibleRows_ : step;
    scroll_->setGeometry(listRect_.right() + 1 - arrow, listRect_.top(), arrow, listRect_.height());
    scroll_->show();
    // Keeps the range and value changes from calling the handler that sets top_ and repaints; top_
    // is reset directly below.
    const QSignalBlocker block(scroll_);
    scroll_->setRange(0, visibleRows_);
    scroll_->setValue(0);
    scroll_->setSingleStep(1);
    scroll_->setPageStep(std::max(1, visibleRows_));
    top_ = 0;
    selected_ = -1;
}

void CTanpyouDaityouListCtrl::LoadLedgers()
{
    // Emptied before the open, so a database that cannot be opened leaves a blank list, not the
    // old ledgers.
    ledgers_.assign(kMinSlots, TanpyouFolderRec{});
    count_ = 0;
    CTanpyouDaityouDb db;
    if (db.Open(0)) {
        if (db.Seek(CTanpyouDaityouDb::kFolder, 0, 0, 4) == 1) {
            TanpyouFolderRec rec;
            while (!db.IsEOF(CTanpyouDaityouDb::kFolder) && db.ReadFolder(&rec) == 1) {
                // The first 100 ledgers fill the prepared slots and the 101st is appended, so the
                // vector's size is the larger of 100 and count_.
                if (count_ < static_cast<int>(ledgers_.size()))
                    ledgers_[static_cast<std::size_t>(count_)] = rec;
                else
                    ledgers_.push_back(rec);
                ++count_;
                if (!db.MoveNext(CTanpyouDaityouDb::kFolder)) break;
            }
        }
        db.Close();
    }
    top_ = 0;
    selected_ = -1;
    {
        const QSignalBlocker block(scroll_);
        // The range counts slots, not ledgers: 3 ledgers with 13 visible rows still give 100 - 13
        // = 87 scroll positions.
        const int size = static_cast<int>(ledgers_.size());
        // The last ledger scrolls into the last full row, where it can be clicked.
        scroll_->setRange(0, std::max(size - visibleRows_, 0));
        scroll_->setValue(0);
    }
    update();
}

// Takes a row on the screen, not a ledger index. With listRect_ starting at y 2 and rows 23 high,
// row 0 covers y 3 to 25 and row 1 covers 26 to 48.
QRect CTanpyouDaityouListCtrl::RowRect(int k) const
{
    return QRect(QPoint(listRect_.left() + 1, listRect_.top() + 1 + k * rowHeight_),
                 QPoint(listRect_.left() + itemWidth_, listRect_.top() + (k + 1) * rowHeight_));
}

int CTanpyouDaityouListCtrl::HitTest(const QPoint& p) const
{
    if (!listRect_.contains(p) || visibleRows_ <= 0) return -1;
    if (p.y() - listRect_.top() - 1 < 0) return -1;
    const int k = (p.y() - listRect_.top() - 1) / rowHeight_;
    // Turns away points beside the row, such as those right of itemWidth_. The result may still be
    // a blank slot, which the callers check for.
    if (!RowRect(k).contains(p)) return -1;
    return k + top_;
}

void CTanpyouDaityouListCtrl::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), palette().color(QPalette::Button));
    const QRect edge = listRect_.adjusted(-2, -2, 2, 2);
    p.fillRect(edge, Qt::white);
    DrawSunkenEdge(p, this, edge);

    p.save();
    p.setClipRect(listRect_);
    const QFontMetrics fm(font());
    const QColor caption = palette().color(QPalette::Active, QPalette::Highlight);
    // Goes one row past the full ones to paint the strip that the division left at the bottom; the
    // clip cuts off the rest.
    for (int k = 0; k <= visibleRows_; ++k) {
        const int index = top_ + k;
        const QRect row = RowRect(k);
        if (index >= count_) {
            p.fillRect(row, Qt::white);
            continue;
        }
        const bool sel = index == selected_;
        p.fillRect(row, sel ? caption : QColor(Qt::white));
        p.setPen(sel ? Qt::white : Qt::black);
        // Centres the text in the row. For a row from y 3 to 25, a font 15 high and both layout
        // values 0, y is (3 + 25 + 1 - 15) / 2 = 7; the ascent is added later because drawText()
        // takes the baseline.
        const int y = LayoutTextOffset + (row.top() + row.bottom() + 1 - LayoutHeightAdjust - fm.height()) / 2;
        p.save();
        p.setClipRect(row, Qt::IntersectClip);
        p.drawText(row.left() + 2, y + fm.ascent(),
                   SjisToQString(SjisFieldText(ledgers_[static_cast<std::size_t>(index)].name)));
        p.restore();
    }
    p.restore();

    // The grid comes after the rows because each row's last pixel line and right edge lie on it,
    // and the row fill would cover them.
    p.setPen(QColor(192, 192, 192));
    const int left = listRect_.left(), right = listRect_.left() + itemWidth_;
    for (int y = listRect_.top(); y < listRect_.bottom() + 1; y += std::max(1, rowHeight_)) p.drawLine(left, y, right, y);
    p.drawLine(left, listRect_.top(), left, listRect_.bottom());
    p.drawLine(right, listRect_.top(), right, listRect_.bottom());
}

void CTanpyouDaityouListCtrl::mousePressEvent(QMouseEvent* e)
{
    if (e->button() != Qt::LeftButton) return;
    const int index = HitTest(e->position().toPoint());
    if (index < 0 || index >= count_) return;
    const TanpyouFolderRec& rec = ledgers_[static_cast<std::size_t>(index)];
    if (rec.key == 0) return;
    if (index != selected_) {
        selected_ = index;
        update();
    }
    // Sent even when the ledger was already selected, so the host must accept the same ledger
    // repeatedly.
    emit ledgerClicked(rec);
}

void CTanpyouDaityouListCtrl::mouseDoubleClickEvent(QMouseEvent* e)
{
    if (e->button() != Qt::LeftButton) return;
    const int index = HitTest(e->position().toPoint());
    // The first press of a double-click has already selected the row through mousePressEvent(), so
    // a ledger not selected before also passes this test.
    if (index >= 0 && index < count_ && index == selected_) emit okRequested();
}

void CTanpyouDaityouListCtrl::wheelEvent(QWheelEvent* e)
{
    // Moves one row per event, however large the wheel's delta is.
    scroll_->triggerAction(e->angleDelta().y() > 0 ? QAbstractSlider::SliderSingleStepSub
                                                   : QAbstractSlider::SliderSingleStepAdd);
}
