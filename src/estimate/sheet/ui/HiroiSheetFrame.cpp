/*
 * Gives the take-off sheets their common window behaviour: sizing under the reduced screen, keys
 * handed to the grid, edit states, the calculator prompt, frames and captions. A derived sheet
 * supplies Layout and RowsChanged, and must call MakeGrid before the methods that use grid_.
 * Resizes lay out the children only once created_ is set. shrunk_ ties the reduced screen to the
 * layout: FrameShrinkBy adds to it, and LayoutGridStripLists adds it back to the height.
 */
#include "estimate/sheet/ui/HiroiSheetFrame.h"

#include <QKeyEvent>
#include <QPainter>
#include <algorithm>

#include "common/CurrencyText.h"
#include "common/ui/DentakuDlg.h"
#include "common/ui/GridInput.h"
#include "common/ui/KeyForward.h"
#include "common/ui/SpreadSheet.h"
#include "common/ui/WindowFrame.h"
#include "estimate/sheet/ui/SheetGrid.h"

CHiroiSheetFrame::CHiroiSheetFrame(QWidget* parent) : QWidget(parent) {}

CHiroiSheetFrame::~CHiroiSheetFrame() = default;

void CHiroiSheetFrame::MakeGrid()
{
    grid_ = new CSpreadSheet(this);
    // SetUpRows may have run before the grid existed and handed over a null pointer, so the row
    // commands get the real grid here.
    if (rows_) rows_->SetGrid(grid_);
}

int CHiroiSheetFrame::FrameGridBottom() const
{
    // QRect::bottom is the last pixel row inside the rectangle, hence the + 1: a window 600 high
    // whose grid ends at 361 gives 238.
    return height() - (grid_->geometry().bottom() + 1);
}

void CHiroiSheetFrame::FrameShrinkBy(int dy)
{
    if (dy <= 0) return;
    // Added before the resize, which can run Layout at once and needs the uncut height; repeated
    // cuts add up.
    shrunk_ += dy;
    resize(width(), std::max(0, height() - dy));
}

void CHiroiSheetFrame::FrameRestoreSize()
{
    shrunk_ = 0;
    if (createdRect_.isValid()) resize(createdRect_.size());
    // A resize to the size the window already has sends no event, so the layout is also run
    // directly.
    if (created_) Layout();
}

void CHiroiSheetFrame::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    if (created_) Layout();
}

void CHiroiSheetFrame::keyPressEvent(QKeyEvent* e)
{
    // Keys that reach the sheet go to the grid.
    if (!OfferKeyToChild(this, grid_->View(), e)) QWidget::keyPressEvent(e);
}

void CHiroiSheetFrame::SendEditState(int state)
{
    if (editState) editState(state);
}

bool CHiroiSheetFrame::EditEnded(int mode, bool editable)
{
    return SheetEditEnded(*grid_, editing_, mode, editable, [this](int state) { SendEditState(state); });
}

void CHiroiSheetFrame::EndMove()
{
    if (rows_) rows_->EndMove();
}

std::optional<std::int64_t> CHiroiSheetFrame::AskCalculatorValue(int col, int row)
{
    CDentakuDlg dlg(this);
    dlg.SetCellRect(grid_->CellScreenRect(col, row));
    dlg.SetStartText(grid_->GetCellValue(col, row));
    if (dlg.DoModal() != QDialog::Accepted) return std::nullopt;
    const std::optional<std::int64_t> value = ParseCurrencyText(dlg.ResultText().toStdString());
    const std::optional<std::int64_t> now = ParseCurrencyText(grid_->GetCellValue(col, row).toStdString());
    // A cell text that is not a number counts as different, so the calculator's value is then
    // returned.
    if (!value || (now && *now == *value)) return std::nullopt;
    return value;
}

void CHiroiSheetFrame::AbortEdit()
{
    if (AbortSheetEdit(grid_, editing_)) SendEditState(1);
}

int CHiroiSheetFrame::ActiveRow(int maxRow) const
{
    return ActiveSheetRow(*grid_, maxRow);
}

bool CHiroiSheetFrame::ActiveInView(int maxRow) const
{
    const int row = ActiveRow(maxRow);
    return row && grid_->GetActiveCol() >= 1 && grid_->IsCellVisible(grid_->GetActiveCol(), row);
}

bool CHiroiSheetFrame::SelectedRows(int maxRow, int& a, int& b) const
{
    return SelectedSheetRows(*grid_, maxRow, a, b);
}

int CHiroiSheetFrame::LayoutGridStripLists(int stripHeight, QWidget* first, QWidget* second, QWidget* third)
{
    const int w = width();
    // For a window cut from 600 to 400, h is still 600: the grid's part ends at 362 and, with a
    // strip of 34, the lists start at 396 and are 202 high.
    const int h = height() + shrunk_;
    const int gridBottom = h * 60 / 100 + 2;
    grid_->setGeometry(2, 2, std::max(0, w - 4), std::max(0, gridBottom - 2));
    stripRect_ = QRect(0, gridBottom, w, stripHeight);
    const int top = gridBottom + stripHeight;
    const int listH = std::max(0, h - 2 - top);
    const int areaW = std::max(0, w - 4);
    const int narrow = areaW * 28 / 100;
    first->setGeometry(2, top, narrow, listH);
    second->setGeometry(2 + narrow + 5, top, narrow, listH);
    // The third list takes what is left: of an area 1000 wide, two lists of 280 and two gaps of 5
    // leave 430.
    third->setGeometry(2 + 2 * (narrow + 5), top, std::max(0, areaW - 2 * (narrow + 5)), listH);
    return gridBottom;
}

void CHiroiSheetFrame::PaintFrames(QPainter& p, std::initializer_list<QWidget*> framed)
{
    p.fillRect(rect(), palette().color(QPalette::Button));
    for (QWidget* w : framed) {
        if (!w->isVisible()) continue;
        DrawSunkenEdge(p, this, w->geometry().adjusted(-2, -2, 1, 1));
        p.setPen(QColor(128, 128, 128));
        p.drawRect(w->geometry().adjusted(-1, -1, 0, 0));
    }
}

void CHiroiSheetFrame::DrawCaption(QPainter& p, const QWidget* control, const QString& text, int gap)
{
    p.setPen(palette().color(QPalette::ButtonText));
    const QFontMetrics fm(font());
    const int x = control->x() - gap - fm.horizontalAdvance(text);
    p.drawText(QRect(x, control->y(), fm.horizontalAdvance(text) + 2, control->height()), Qt::AlignVCenter, text);
}
