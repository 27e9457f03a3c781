// The one-off manager pane's hit tests and mouse: a click chooses, a double click opens a document
// or makes one in an empty place.
#include "oneoff/ui/TanpyouKanriPane.h"

#include <QMouseEvent>
#include <QScrollBar>
#include <QWheelEvent>

// Turns mouse positions into list indexes and acts on them. Each hit test finds the screen cell
// under the point from layout_, then adds the rows scrolled away; -1 means nothing was hit. A
// press tries the ledgers first and the cards only when a ledger is chosen, while a double click
// looks at the cards alone.
int CTanpyouKanriPane::HitTestLedger(const QPoint& pt) const
{
    const int x = pt.x() - layout_.ledgers.left, y = pt.y() - layout_.ledgers.top;
    // Negative offsets must go before the division, which rounds toward zero: -5 / 100 would give
    // column 0. The size checks prevent a division by zero.
    if (x < 0 || y < 0 || layout_.ledgerCellWidth <= 0 || layout_.ledgerCellHeight <= 0) return -1;
    const int col = x / layout_.ledgerCellWidth, row = y / layout_.ledgerCellHeight;
    if (col >= layout_.ledgerColumns || row >= layout_.ledgerRows) return -1;
    const QRect cell = LedgerCellRect(col + row * layout_.ledgerColumns);
    // The same centred 96 x 149 box that DrawLedgerCell fills, so the white margin of a cell is no
    // hit.
    const QRect box(cell.left() + (cell.width() - 96) / 2, cell.top() + (cell.height() - 149) / 2, 96, 149);
    if (!box.contains(pt)) return -1;
    // With 2 columns and the bar at 3, column 1 of row 0 gives 1 + 3 * 2 = 7.
    return col + (row + ledgerBar_->value()) * layout_.ledgerColumns;
}

int CTanpyouKanriPane::HitTestSlip(const QPoint& pt) const
{
    const int x = pt.x() - layout_.slips.left, y = pt.y() - layout_.slips.top;
    if (x < 0 || y < 0) return -1;
    // The + 1 is the grid line beside each card; a point on the line itself fails the rectangle
    // test below.
    const int col = x / (layout_.slipCellWidth + 1), row = y / (layout_.slipCellHeight + 1);
    if (col >= layout_.slipColumns || row >= layout_.slipRows) return -1;
    if (!SlipCellRect(col + row * layout_.slipColumns).contains(pt)) return -1;
    const int index = col + (row + slipBar_->value()) * layout_.slipColumns;
    // An empty slot inside the list is a valid hit, which lets a double click make a document
    // there.
    return index < static_cast<int>(slips_.size()) ? index : -1;
}

bool CTanpyouKanriPane::IsLedgerVisible(int index) const
{
    // Only whole rows count: with 2 columns, 4 rows and the bar at 3, indexes 6 to 13 are visible.
    const int first = ledgerBar_->value() * layout_.ledgerColumns;
    return index >= first && index < first + layout_.ledgerRows * layout_.ledgerColumns;
}

bool CTanpyouKanriPane::IsSlipVisible(int index) const
{
    const int first = slipBar_->value() * layout_.slipColumns;
    return index >= first && index < first + layout_.slipRows * layout_.slipColumns;
}

void CTanpyouKanriPane::mousePressEvent(QMouseEvent* e)
{
    if (e->button() != Qt::LeftButton) return;
    const QPoint pt = e->position().toPoint();
    const int ledger = HitTestLedger(pt);
    if (ledger >= 0) {
        SelectLedger(ledger);
        return;
    }
    if (!LedgerChosen()) return;
    const int slip = HitTestSlip(pt);
    if (slip < 0) return;
    selSlip_ = slip;
    UpdateButtons();
    update();
}

void CTanpyouKanriPane::mouseDoubleClickEvent(QMouseEvent* e)
{
    if (e->button() != Qt::LeftButton || !LedgerChosen()) return;
    const int slip = HitTestSlip(e->position().toPoint());
    if (slip < 0) return;
    // Set before OpenSlip, which takes no index and opens whatever selSlip_ names.
    selSlip_ = slip;
    if (SlipHasKey(slip)) {
        OpenSlip();
        return;
    }
    TanpyouDaityouRec row;
    // Any result but 1, a cancelled dialog included, leaves the slot empty.
    if (NewSlip(&row, QPoint()) == 1) {
        PutSlipAt(slip, row);
        UpdateButtons();
        update();
    }
}

void CTanpyouKanriPane::wheelEvent(QWheelEvent* e)
{
    // The list under the mouse scrolls.
    const TanpyouKanriRect& l = layout_.ledgers;
    const QPoint pt = e->position().toPoint();
    // Anywhere outside the ledger list, the cards scroll.
    const bool overLedgers = pt.x() >= l.left && pt.x() < l.right && pt.y() >= l.top && pt.y() < l.bottom;
    (overLedgers ? ledgerBar_ : slipBar_)
        ->triggerAction(e->angleDelta().y() > 0 ? QAbstractSlider::SliderSingleStepSub : QAbstractSlider::SliderSingleStepAdd);
}
