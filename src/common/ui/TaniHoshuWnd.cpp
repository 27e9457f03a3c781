/*
 * Lets the user edit the names of a table in a self-drawn window over its parent. Open copies the
 * table into work_, and later steps change that copy: mouse or keys select a cell, BeginEdit puts
 * the single in-place editor over it, and OnEditEnded takes the text back. Close and OnCancel both
 * end in Finish; changed_ tells whether the copy still has to be written to the table. selected_
 * and editIndex_ are table indices, while drawing and hit testing use page indices counted from
 * firstVisible_.
 */
#include "common/ui/TaniHoshuWnd.h"

#include <QApplication>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <QToolTip>
#include <algorithm>

#include "common/MessageService.h"
#include "common/ui/InplaceEdit.h"
#include "common/ui/PaneButton.h"
#include "common/ui/WindowFrame.h"
#include "common/ui/SjisText.h"
#include "ids/CommandIds.h"
#include "platform/ui/Help.h"
#include "platform/ui/Ime.h"
#include "common/LayoutGlobals.h"

// The table is held by reference and can still be written from the destructor, so it must outlive
// the window.
CTaniHoshuWnd::CTaniHoshuWnd(CTaniHyou& table) : table_(table) {}

// A window destroyed without Close or OnCancel still stores its changed names here; after either
// of them Finish returns at once.
CTaniHoshuWnd::~CTaniHoshuWnd() { Finish(); }

bool CTaniHoshuWnd::Open(QWidget* parentView, int controlId)
{
    if (!parentView) return false;
    // Set after the null check, so that the early return leaves no wait cursor behind; a new
    // return further down would have to restore it.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    setParent(parentView);
    setObjectName(QString::number(controlId));
    setWindowTitle(QStringLiteral("単位保守"));
    setFocusPolicy(Qt::StrongFocus);
    // Qt does not clear the background with this attribute, so paintEvent has to fill the whole
    // window itself.
    setAttribute(Qt::WA_OpaquePaintEvent);

    const int w = parentView->width();
    // A page holds 120 cells in a parent wider than 800 pixels, 78 from 641 to 800, and 60 at 640
    // or less.
    if (w > 800) { columns_ = 8; rows_ = 15; }
    else if (w > 640) { columns_ = 6; rows_ = 13; }
    else { columns_ = 6; rows_ = 10; }
    frame_ = 3;
    caption_ = CaptionBarHeight(this);
    const int barWidth = style()->pixelMetric(QStyle::PM_ScrollBarExtent);

    const int gridW = columns_ * kCellWidth + 1 + (Scrolls() ? barWidth : 0);
    const int gridH = rows_ * kCellHeight + 1;
    const int winW = gridW + 2 * frame_ + 6;
    // The 39 pixels are 5 above the grid, 5 between grid and buttons, 26 for the buttons and 3
    // below them.
    const int winH = gridH + 2 * frame_ + caption_ + 39;
    setGeometry((parentView->width() - winW) / 2, (parentView->height() - winH) / 2, winW, winH);

    // Client coordinates start inside the frame.
    const int clientW = winW - 2 * frame_, clientH = winH - 2 * frame_;
    const int gridLeft = frame_ + (clientW - gridW) / 2;
    const int gridTop = frame_ + caption_ + 5;
    grid_ = QRect(gridLeft, gridTop, columns_ * kCellWidth + 1, gridH);
    if (Scrolls()) {
        scroll_ = new QScrollBar(Qt::Vertical, this);
        scroll_->setObjectName(QStringLiteral("2151"));
        scroll_->setGeometry(grid_.right() + 1, gridTop, barWidth, gridH);
        // The bar counts rows of cells, not entries: with 8 columns, position 3 makes entry 24 the
        // first visible one.
        scroll_->setRange(0, CTaniHyou::kCount / columns_ - rows_);
        scroll_->setPageStep(rows_);
        scroll_->setSingleStep(1);
        connect(scroll_, &QScrollBar::valueChanged, this, [this](int pos) {
            // The editor stays where it was placed, so the edit is stored before other entries
            // move under it.
            EndEdit(false);
            SetFirstVisible(pos * columns_);
        });
    }

    // 134 is two buttons of 57 with a gap of 20, which puts the second one 77 to the right of the
    // first.
    const int x0 = frame_ + (clientW - 134) / 2;
    const int buttonTop = frame_ + clientH - 29;
    ok_ = new CPaneButton(this);
    ok_->Create(QStringLiteral("O K"), false, QRect(x0, buttonTop, 57, 26), this, 2000, 2000);
    cancel_ = new CPaneButton(this);
    cancel_->Create(QStringLiteral("ｷｬﾝｾﾙ"), false, QRect(x0 + 77, buttonTop, 57, 26), this, 2001, 2001);
    for (CPaneButton* b : {ok_, cancel_}) connect(b, &CPaneButton::commandIssued, this, &CTaniHoshuWnd::OnCommand);

    edit_ = new CInplaceEdit(this);
    connect(edit_, &CInplaceEdit::editEnded, this, &CTaniHoshuWnd::OnEditEnded);

    active_ = true;
    // The copy must be filled before show(), because painting reads the names from work_.
    table_.CopyEntries(work_);
    changed_ = false;
    firstVisible_ = 0;
    selected_ = -1;
    show();
    raise();
    setFocus();
    QApplication::restoreOverrideCursor();
    return true;
}

void CTaniHoshuWnd::SetActive(bool active)
{
    active_ = active;
    update(QRect(0, 0, width(), frame_ + caption_));
    if (active) setFocus();
}

QRect CTaniHoshuWnd::CellInterior(int pageIndex) const
{
    // Both corners belong to the QRect, so the interior is 70 by 22 pixels. With 8 columns, page
    // index 10 is row 1, column 2.
    const int r = pageIndex / columns_, c = pageIndex % columns_;
    return QRect(QPoint(grid_.left() + c * kCellWidth + 2, grid_.top() + r * kCellHeight + 2),
                 QPoint(grid_.left() + c * kCellWidth + 72 - 1, grid_.top() + r * kCellHeight + 24 - 1));
}

int CTaniHoshuWnd::HitTest(const QPoint& p) const
{
    if (!grid_.contains(p)) return -1;
    const int c = (p.x() - grid_.left()) / kCellWidth, r = (p.y() - grid_.top()) / kCellHeight;
    // grid_ is one pixel larger than its cells for the closing line; a point on that line divides
    // to columns_ or rows_ and is no cell.
    if (c >= columns_ || r >= rows_) return -1;
    const int page = r * columns_ + c;
    // Strictly inside the interior: the grid lines and the pixel beside them select nothing.
    return CellInterior(page).adjusted(1, 1, -1, -1).contains(p) ? page : -1;
}

bool CTaniHoshuWnd::IsVisibleIndex(int index) const
{
    return index >= firstVisible_ && index < firstVisible_ + columns_ * rows_;
}

// `index` must be the start of a row, a multiple of columns_, or the bar and the grid would
// disagree.
void CTaniHoshuWnd::SetFirstVisible(int index)
{
    firstVisible_ = index;
    if (scroll_) {
        // Without the blocker, setValue would come back through the valueChanged handler, which
        // ends the edit and calls this method again.
        const QSignalBlocker block(scroll_);
        scroll_->setValue(index / columns_);
    }
    update();
}

void CTaniHoshuWnd::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const QColor face = palette().color(QPalette::Button);
    p.fillRect(rect(), face);

    // The raised border and the caption bar in the system's caption style.
    DrawRaisedEdge(p, this, rect());
    DrawWindowCaption(p, this, QRect(frame_, frame_, width() - 2 * frame_, caption_), windowTitle(), active_);

    // The grid.
    p.fillRect(grid_, Qt::white);
    // The edge goes round the scroll bar too: it belongs to the grid.
    const QRect framed = scroll_ ? grid_.adjusted(0, 0, scroll_->width(), 0) : grid_;
    DrawSunkenEdge(p, this, framed.adjusted(-2, -2, 2, 2));
    p.setPen(QColor(192, 192, 192));
    for (int k = 0; k <= columns_; ++k)
        p.drawLine(grid_.left() + k * kCellWidth, grid_.top(), grid_.left() + k * kCellWidth, grid_.top() + rows_ * kCellHeight);
    for (int k = 0; k <= rows_; ++k)
        p.drawLine(grid_.left(), grid_.top() + k * kCellHeight, grid_.left() + columns_ * kCellWidth, grid_.top() + k * kCellHeight);

    const QFontMetrics fm(font());
    for (int page = 0; page < columns_ * rows_; ++page) {
        const int index = firstVisible_ + page;
        const QRect cell = CellInterior(page);
        p.fillRect(cell, Qt::white);
        // Page cells past the end of the table stay white and must not reach work_.
        if (index >= CTaniHyou::kCount) continue;
        // Gives the top of a vertically centred line of text; drawText wants the baseline, hence
        // the ascent added below.
        const int y = (cell.top() + cell.bottom() + 1 - LayoutHeightAdjust - fm.height()) / 2;
        p.save();
        // A name wider than its cell is cut here instead of running over the grid lines.
        p.setClipRect(cell);
        p.setPen(Qt::black);
        p.drawText(cell.left() + 1, y + fm.ascent(),
                   SjisToQString(SjisFieldText(work_[static_cast<std::size_t>(index)].name)));
        p.restore();
    }

    // Drawn after the cells, whose white fill would otherwise be able to cover the frame. A
    // selection scrolled off the page is kept but not shown.
    if (selected_ >= 0 && IsVisibleIndex(selected_)) {
        const QRect cell = CellInterior(selected_ - firstVisible_);
        p.setPen(QPen(Qt::black, 1));
        p.setBrush(Qt::NoBrush);
        p.drawRect(cell.adjusted(-2, -2, 1, 1));  // on the grid lines
        p.drawRect(cell.adjusted(-1, -1, 0, 0));  // inside the cell
    }
}

void CTaniHoshuWnd::mousePressEvent(QMouseEvent* e)
{
    if (e->button() != Qt::LeftButton) return;
    const int page = HitTest(e->position().toPoint());
    if (page < 0) return;
    const int index = firstVisible_ + page;
    // Clicking another cell stores the open edit, as leaving the cell does not cancel it.
    if (index != selected_) EndEdit(false);
    selected_ = index;
    setFocus();
    update();
}

void CTaniHoshuWnd::mouseDoubleClickEvent(QMouseEvent* e)
{
    if (e->button() != Qt::LeftButton) return;
    const int page = HitTest(e->position().toPoint());
    if (page < 0) return;
    selected_ = firstVisible_ + page;
    BeginEdit(selected_);
}

void CTaniHoshuWnd::keyPressEvent(QKeyEvent* e)
{
    const int key = e->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        if (selected_ >= 0 && IsVisibleIndex(selected_)) BeginEdit(selected_);
        return;
    }
    if (key != Qt::Key_Left && key != Qt::Key_Right && key != Qt::Key_Up && key != Qt::Key_Down) {
        QWidget::keyPressEvent(e);
        return;
    }
    // With no selection on the page, an arrow key only selects its first cell; the next one moves.
    if (selected_ < 0 || !IsVisibleIndex(selected_)) {
        selected_ = firstVisible_;
        update();
        return;
    }
    const int page = selected_ - firstVisible_;
    const int r = page / columns_, c = page % columns_;
    const int maxFirst = scroll_ ? scroll_->maximum() * columns_ : 0;
    if (key == Qt::Key_Left && c > 0) --selected_;
    else if (key == Qt::Key_Right && c < columns_ - 1) ++selected_;
    else if (key == Qt::Key_Up) {
        // At the top row the page scrolls instead, and both indices drop by one row, so the frame
        // stays in place: with 8 columns, first 16 and selected 18 become 8 and 10, page index 2
        // both times.
        if (r > 0) selected_ -= columns_;
        else if (Scrolls() && firstVisible_ > 0) {
            EndEdit(false);
            selected_ -= columns_;
            SetFirstVisible(firstVisible_ - columns_);
        }
    } else if (key == Qt::Key_Down) {
        if (r < rows_ - 1) selected_ += columns_;
        else if (Scrolls() && firstVisible_ < maxFirst) {
            EndEdit(false);
            selected_ += columns_;
            SetFirstVisible(firstVisible_ + columns_);
        }
    }
    update();
}

bool CTaniHoshuWnd::event(QEvent* e)
{
    if (e->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(e);
        if (grid_.contains(help->pos()))
            QToolTip::showText(help->globalPos(), QStringLiteral("ダブルクリックで、新規登録または変更"), this);
        else
            QToolTip::hideText();
        return true;
    }
    return QWidget::event(e);
}

void CTaniHoshuWnd::BeginEdit(int index)
{
    if (index < 0 || index >= CTaniHyou::kCount || !IsVisibleIndex(index)) return;
    // There is one editor for all cells, so a previous edit is stored before editIndex_ and the
    // text are replaced.
    EndEdit(false);
    const QRect cell = CellInterior(index - firstVisible_);
    const int cellTop = cell.top() - 2;
    edit_->setFrame(false);
    // Counts characters, not bytes: ten single-byte characters can be typed, but SetName keeps the
    // first eight.
    edit_->setMaxLength(10);
    edit_->setText(SjisToQString(SjisFieldText(work_[static_cast<std::size_t>(index)].name)));
    editIndex_ = index;
    edit_->Create(QRect(QPoint(cell.left() + 1, cellTop + LayoutTextOffset + 4), QPoint(cell.right(), cellTop + 24 - 1)),
                  this, 2104);
    SetImeOpen(edit_, 1);
}

void CTaniHoshuWnd::EndEdit(bool cancelled)
{
    if (editIndex_ < 0) return;
    // OnEditEnded also reads dropEdit_, so an edit ended by Destroy is discarded on request even
    // if the signal does not report it as cancelled.
    dropEdit_ = cancelled;
    edit_->Destroy();
    dropEdit_ = false;
}

void CTaniHoshuWnd::OnEditEnded(int, bool cancelled)
{
    const int index = editIndex_;
    // Cleared first, so that an EndEdit arriving while the message below is open finds no edit to
    // end.
    editIndex_ = -1;
    if (!cancelled && !dropEdit_ && index >= 0 && index < CTaniHyou::kCount) {
        // Eight bytes at most; a double-byte character across the eighth byte is dropped whole.
        // The table's file quotes each name without escaping: a typed quote would cut the name
        // when the file is read back, so it is refused like a character outside the code page.
        const auto sjis = QStringToSjis(edit_->text());
        if (sjis && sjis->find('"') == std::string::npos) {
            TaniRec& rec = work_[static_cast<std::size_t>(index)];
            TaniRec next = rec;
            CTaniHyou::SetName(next, *sjis);
            // Compares the names as stored, after the cut: adding two letters to a name of eight
            // single-byte characters changes nothing and does not set changed_.
            if (SjisFieldText(next.name) != SjisFieldText(rec.name)) {
                rec = next;
                changed_ = true;
            }
        } else {
            ShowMessage("この文字は単位名に使用できません。", kProductCaption, MsgIcon::Warning);
        }
    }
    SetImeOpen(this, 0);
    // Finish sets finished_ before it ends the edit, so a closing window does not take the focus
    // back.
    if (!finished_) setFocus();
    update();
}

void CTaniHoshuWnd::OnOk() { Close(); }

// Returns false only when storing fails; work_ and changed_ are then kept, so that OK can be tried
// again. A second call after closing returns true without storing.
bool CTaniHoshuWnd::Close()
{
    if (finished_) return true;
    EndEdit(false);
    // A table that was not written keeps the window open with its names (the user was told).
    if (changed_ && !table_.StoreEntries(work_)) return false;
    // Tells Finish that the names are already stored, so that it does not write them twice.
    changed_ = false;
    Finish();
    deleteLater();
    return true;
}

bool CTaniHoshuWnd::OnCommand(int id)
{
    switch (id) {
    case CommandIds::kBtnOk: OnOk(); return true;
    case CommandIds::kBtnCancel: OnCancel(); return true;
    case CommandIds::kCmdHelpGuide: OpenHelp(72544); return true;  // the user's guide at the unit window
    case CommandIds::kCmdHelpIndex: OpenHelp(72552); return true;  // how to work the screen
    default: return false;
    }
}

void CTaniHoshuWnd::OnCancel()
{
    // Has to come before Finish, which ends an open edit by keeping its text and would set
    // changed_ again.
    EndEdit(true);
    changed_ = false;
    Finish();
    deleteLater();
}

void CTaniHoshuWnd::Finish()
{
    if (finished_) return;
    // Set before anything else, so that calls made while closing, and the later one from the
    // destructor, do nothing.
    finished_ = true;
    EndEdit(false);
    if (changed_) table_.StoreEntries(work_);
    changed_ = false;
    hide();
    // Close and OnCancel still call deleteLater after this signal, so a directly connected handler
    // must not delete the window itself.
    emit closed();
}
