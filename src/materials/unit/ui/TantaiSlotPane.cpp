/*
 * Draws a scrolling grid of numbered slots and turns mouse, wheel and key input into selection,
 * scrolling and moves. The palette widget keeps no state of its own: it reads the grid, first row
 * and selection from the pane and hands events back, and the pane calls the derived class's
 * virtuals to paint, open or drop on a slot. Scrolling goes through ScrollTo, which keeps the
 * drawing and the bar on the same first row. Until CreatePalette has run, the methods that need
 * the palette do nothing or fall back.
 */
#include "materials/unit/ui/TantaiSlotPane.h"

#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <algorithm>

#include "common/ui/DialogPlacement.h"

// ---- the palette ---------------------------------------------------------------------------

CTantaiSlotPalette::CTantaiSlotPalette(CTantaiSlotPane& pane) : QWidget(&pane), pane_(pane)
{
    setFocusPolicy(Qt::StrongFocus);
    // With this attribute Qt does not erase the background, so paintEvent has to cover the whole
    // widget itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void CTantaiSlotPalette::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const SlotGrid& g = pane_.Grid();
    p.fillRect(rect(), Qt::white);
    const int first = pane_.FirstRow();
    // Right of and below the last slot: dark grey.
    const QColor dark(128, 128, 128);
    const int usedHeight = (g.Rows() - first) * g.cellHeight;
    if (usedHeight < height()) p.fillRect(0, usedHeight, width(), height() - usedHeight, dark);
    if (g.columns * g.cellWidth < width()) p.fillRect(g.columns * g.cellWidth, 0, width(), height(), dark);
    // The extra row past VisibleRows() fills the strip left when the height is no multiple of the
    // cell height.
    for (int r = first; r < std::min(g.Rows(), first + pane_.VisibleRows() + 1); ++r) {
        for (int c = 0; c < g.columns; ++c) {
            const int slot = r * g.columns + c;
            const QRect cell(c * g.cellWidth, (r - first) * g.cellHeight, g.cellWidth, g.cellHeight);
            // The last row can be short: 10 slots in 4 columns put slots 8 and 9 in row 2 and
            // leave its last two cells grey.
            if (slot >= g.count) {
                p.fillRect(cell, dark);
                continue;
            }
            p.setPen(QColor(192, 192, 192));
            p.drawRect(cell.adjusted(0, 0, -1, -1));
            pane_.PaintSlot(p, slot, cell);
            if (slot == pane_.GetSelectedSlot()) {
                p.setPen(Qt::black);
                p.drawRect(cell.adjusted(1, 1, -2, -2));
                p.drawRect(cell.adjusted(2, 2, -3, -3));
            }
        }
    }
}

void CTantaiSlotPalette::mousePressEvent(QMouseEvent* e)
{
    setFocus();
    if (e->button() == Qt::LeftButton) {
        const int slot = pane_.HitTest(e->position().toPoint());
        if (slot >= 0) pane_.OnPaletteClick(slot);
    }
    QWidget::mousePressEvent(e);
}

void CTantaiSlotPalette::mouseDoubleClickEvent(QMouseEvent* e)
{
    if (e->button() == Qt::LeftButton) {
        const int slot = pane_.HitTest(e->position().toPoint());
        if (slot >= 0) {
            // Returning here keeps the event from QWidget's handler, which would pass the
            // double-click on as another press and run OnPaletteClick again.
            pane_.OnPaletteDoubleClick(slot);
            return;
        }
    }
    QWidget::mouseDoubleClickEvent(e);
}

void CTantaiSlotPalette::keyPressEvent(QKeyEvent* e)
{
    // Keys with a modifier and keys the pane does not take are ignored, so Qt offers them to the
    // parent widget.
    if (e->modifiers() == Qt::NoModifier && pane_.OnPaletteKey(e->key())) return;
    e->ignore();
}

void CTantaiSlotPalette::wheelEvent(QWheelEvent* e)
{
    // A usual wheel notch is 120 units, so one notch up gives 1 and lowers the first row by one.
    const int steps = e->angleDelta().y() / 120;
    if (steps != 0) pane_.ScrollTo(pane_.FirstRow() - steps);
    e->accept();
}

// ---- the pane ------------------------------------------------------------------------------

CTantaiSlotPane::CTantaiSlotPane(int count) : grid_{count, kCellWidth, kCellHeight, 1} {}

void CTantaiSlotPane::PaintHeader(QPainter& p, const QString& label, const QString& name)
{
    PaintFrame(p);
    const int L = frame_, T = frame_ + caption_;
    p.setPen(palette().color(QPalette::ButtonText));
    p.drawText(QRect(L + 4, T + 32, 56, 20), Qt::AlignVCenter | Qt::AlignLeft, label);
    const QRect box(L + 62, T + 32, std::max(60, width() - 2 * frame_ - 68), 20);
    p.fillRect(box, Qt::white);
    DrawSunkenEdge(p, this, box);
    p.setPen(Qt::black);
    p.drawText(box.adjusted(4, 0, -4, 0), Qt::AlignVCenter | Qt::AlignLeft, name);
    if (palette_) DrawSunkenEdge(p, this, palette_->geometry().united(scroll_->geometry()).adjusted(-2, -2, 2, 2));
}

// Must be called from a finished object, not from this class's constructor: FitTo calls the pure
// virtual ColumnsFor. The palette and the bar have to exist before FitTo, or UpdateScrollRange
// returns without placing them.
void CTantaiSlotPane::CreatePalette(int scrollId, int paletteTop, const QRect& area)
{
    top_ = paletteTop;
    palette_ = new CTantaiSlotPalette(*this);
    scroll_ = new QScrollBar(Qt::Vertical, this);
    scroll_->setObjectName(QString::number(scrollId));
    scroll_->setSingleStep(1);
    connect(scroll_, &QScrollBar::valueChanged, this, [this](int v) { ScrollTo(v); });
    FitTo(area);
}

// Sizes the pane to whole columns and 97 % of the view's height, then centres it: a view 1000 high
// gives a pane of 970 with 15 above it. The column count is set first, because the scroll range
// depends on the number of rows it yields.
void CTantaiSlotPane::FitTo(const QRect& area)
{
    const int bar = style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    grid_.columns = ColumnsFor(area.width());
    const int winW = grid_.columns * kCellWidth + bar + 11;
    const int winH = area.height() * 97 / 100;
    setGeometry(area.left() + (area.width() - winW) / 2, area.top() + (area.height() - winH) / 2, winW, winH);
    UpdateScrollRange();
    update();
}

QRect CTantaiSlotPane::PaletteRect() const
{
    const int bar = style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    return QRect(frame_ + 2, top_, std::max(1, width() - 2 * frame_ - 4 - bar), std::max(1, height() - top_ - frame_ - 2));
}

void CTantaiSlotPane::UpdateScrollRange()
{
    if (!palette_) return;
    const QRect pr = PaletteRect();
    palette_->setGeometry(pr);
    scroll_->setGeometry(pr.right() + 1, pr.top(), style()->pixelMetric(QStyle::PM_ScrollBarExtent), pr.height());
    const int max = grid_.MaxFirstRow(pr.height());
    scroll_->setRange(0, max);
    scroll_->setPageStep(VisibleRows());
    // All rows shown: nothing to scroll.
    scroll_->setEnabled(max > 0);
    // The old first row may lie past the new maximum after a resize; ScrollTo clamps it and brings
    // the bar into line.
    ScrollTo(firstRow_);
}

void CTantaiSlotPane::SetActive(bool active)
{
    SetCaptionActive(active);
    if (active && isVisible() && palette_) palette_->setFocus();
}

int CTantaiSlotPane::VisibleRows() const
{
    return grid_.VisibleRows(palette_ ? palette_->height() : kCellHeight);
}

bool CTantaiSlotPane::SlotInView(int slot) const
{
    return palette_ && grid_.InView(slot, firstRow_, palette_->height());
}

int CTantaiSlotPane::HitTest(const QPoint& p) const
{
    if (!palette_ || p.y() >= palette_->height()) return -1;
    return grid_.HitTest(p.x(), p.y(), firstRow_);
}

// Does not scroll, so a caller that may select a slot outside the view has to call ScrollTo as
// well.
void CTantaiSlotPane::Select(int slot)
{
    selected_ = slot;
    if (palette_) palette_->update();
}

void CTantaiSlotPane::Repaint()
{
    update();
    if (palette_) palette_->update();
}

void CTantaiSlotPane::ScrollTo(int firstRow)
{
    if (!palette_) return;
    firstRow = std::clamp(firstRow, 0, grid_.MaxFirstRow(palette_->height()));
    if (firstRow != firstRow_) {
        firstRow_ = firstRow;
        palette_->update();
    }
    // setValue emits valueChanged, which calls this method again. firstRow_ is already set by
    // then, so the nested call finds nothing to change and ends.
    if (scroll_->value() != firstRow_) scroll_->setValue(firstRow_);
}

// In move mode the click is the drop. The source is read before EndMove resets it to -1, and a
// click on the source slot just cancels the move. Either way the clicked slot becomes the
// selection.
void CTantaiSlotPane::OnPaletteClick(int slot)
{
    if (IsMoving()) {
        const int from = moveFrom_;
        EndMove();
        if (slot != from) OnDrop(from, slot);
        Repaint();
    }
    Select(slot);
}

void CTantaiSlotPane::OnPaletteDoubleClick(int slot)
{
    Select(slot);
    OnDoubleClick(slot);
}

bool CTantaiSlotPane::OnPaletteKey(int key)
{
    // With the selection scrolled out of view, arrows and Enter are not handled, so they cannot
    // act on a slot the user does not see.
    if (!SlotInView(selected_)) return false;
    int dx = 0, dy = 0;
    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter: OnEnter(selected_); return true;
    case Qt::Key_Left: dx = -1; break;
    case Qt::Key_Right: dx = 1; break;
    case Qt::Key_Up: dy = -1; break;
    case Qt::Key_Down: dy = 1; break;
    default: return false;
    }
    const int next = grid_.Step(selected_, dx, dy);
    if (next < 0) return false;  // the edge: left to the window
    Select(next);
    // Scrolls just far enough: with first row 2 and 3 visible rows, a step down to row 5 makes 5 -
    // 3 + 1 = 3 the first row.
    const int row = grid_.RowOf(next);
    if (row < firstRow_) ScrollTo(row);
    else if (row >= firstRow_ + VisibleRows()) ScrollTo(row - VisibleRows() + 1);
    return true;
}

void CTantaiSlotPane::EndMove()
{
    if (moveFrom_ < 0) return;
    moveFrom_ = -1;
    if (palette_) cursor_.SetWindowCursor(0, *palette_);
}

void CTantaiSlotPane::ToggleMove()
{
    if (IsMoving()) {
        EndMove();
        return;
    }
    // A move can start only from an occupied slot; it then waits for a click in OnPaletteClick or
    // a second toggle.
    if (selected_ < 0 || !Holds(selected_)) return;
    moveFrom_ = selected_;
    cursor_.SetWindowCursor(1, *palette_);
    palette_->setCursor(CSheetCursor::MovePicture());
}

// Slots count from 0 and rows from 1, hence the + 1 in the hooks; active row 0 means no selection.
// The lambdas hold this pane's pointer, so the hooks must not be used after the pane is gone.
CRowCommands::Hooks CTantaiSlotPane::SlotRowHooks(std::function<std::string(int row)> name, const char* deleteCaption,
                                                  int restoreKind)
{
    constexpr int kRestoreButton = 513;
    constexpr int kEditMenuEntry = 1;
    CRowCommands::Hooks hooks;
    hooks.activeRow = [this] { return selected_ >= 0 ? selected_ + 1 : 0; };
    hooks.selectedRows = [this](int& first, int& last) {
        first = last = selected_ + 1;
        return selected_ >= 0;
    };
    hooks.changed = [this](CRowCommands::Change, int, int) { Repaint(); };
    hooks.deleteCaption = deleteCaption;
    hooks.question = [name](int first, int, const char*) { return name(first) + "\nを削除しますか？"; };
    hooks.copyQuestion = [name](int row) { return name(row) + "\nを複写しますか？"; };
    hooks.restoreKind = restoreKind;
    // Gives a screen position: the lower left corner of the button, or the place below the menu
    // entry. A null point is returned when neither is found.
    hooks.restoreAt = [this](bool fromButton) {
        if (fromButton) {
            const CPaneButton* b = Button(kRestoreButton);
            return b ? b->mapToGlobal(QPoint(0, b->height())) : QPoint();
        }
        return FindBelowMenuBarEntry(this, kEditMenuEntry).value_or(QPoint());
    };
    hooks.dialogParent = [this] { return window(); };
    return hooks;
}
