#include "materials/unit/ui/TantaiGroupPane.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <algorithm>
#include <cstring>

#include "common/MessageService.h"
#include "common/ui/DialogPlacement.h"
#include "common/ui/PaneButton.h"
#include "common/ui/RowCommands.h"
#include "common/ui/SjisText.h"
#include "common/ui/WindowFrame.h"
#include "materials/unit/ui/SymbolControls.h"
#include "materials/unit/ui/TantaiGroupDlg.h"
#include "materials/unit/ui/TantaiZaiMenus.h"
#include "platform/ui/Help.h"

namespace {

enum Command {
    kToSymbols = 3121, kToKoujiBunya = 3122, kInsert = 601, kChange = 602, kCopy = 603, kMove = 604,
    kDelete = 605, kRestore = 513,
    kMenuInsert = 32100, kMenuErase = 32102, kMenuDelete = 32103, kMenuRestore = 32104, kMenuMove = 32105,
    kMenuCopy = 32106, kMenuChange = 32110, kStoreTransfer = 32630, kTakeOutTransfer = 32631,
    kCancelTransfer = 32632, kNew = 32761, kMenuToKoujiBunya = 32711, kMenuToSymbols = 32713, kRepaint = 32701,
    kHelpGuide = 31125, kHelpScreen = 57670,
};
constexpr int kGuideHelp = 68638;
constexpr int kScreenHelp = 72566;
constexpr int kRestoreKind = 3;  // "単体グループ"
constexpr int kNewMenuEntry = 4;  // 新規作成 on the menu bar
constexpr int kButtonRows = 86;  // caption to palette: two button rows and the work field box
constexpr const char* kNoRoomText = "グループ登録の空きがありません。";

}  // namespace

// ---- the palette ---------------------------------------------------------------------------

CTantaiGroupPalette::CTantaiGroupPalette(CTantaiGroupPane& pane) : QWidget(&pane), pane_(pane)
{
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void CTantaiGroupPalette::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const SlotGrid& g = pane_.Grid();
    p.fillRect(rect(), Qt::white);
    const int first = pane_.FirstRow();
    const int rows = pane_.VisibleRows();
    // Below the last row of the palette: dark grey.
    const int usedHeight = (g.Rows() - first) * g.cellHeight;
    if (usedHeight < height()) p.fillRect(0, usedHeight, width(), height() - usedHeight, QColor(128, 128, 128));
    const QFontMetrics fm(font());
    for (int r = first; r < std::min(g.Rows(), first + rows + 1); ++r) {
        for (int c = 0; c < g.columns; ++c) {
            const int slot = r * g.columns + c;
            const QRect cell(c * g.cellWidth, (r - first) * g.cellHeight, g.cellWidth, g.cellHeight);
            if (slot >= g.count) {
                p.fillRect(cell, QColor(128, 128, 128));
                continue;
            }
            p.setPen(QColor(192, 192, 192));
            p.drawRect(cell.adjusted(0, 0, -1, -1));
            // The figure box: 48 × 60 inside a grey frame, centred near the top.
            const QRect box(cell.left() + (g.cellWidth - 50) / 2, cell.top() + 5, 50, 62);
            p.setPen(QColor(128, 128, 128));
            p.drawRect(box.adjusted(0, 0, -1, -1));
            const TantaiGroupRec& rec = pane_.Rows().Entry(slot + 1);
            if (rec.key != 0) {
                p.fillRect(box.adjusted(1, 1, -1, -1), Qt::white);
                for (int y = 0; y < 60; ++y)
                    for (int x = 0; x < 48; ++x)
                        if (SymbolBit(rec.figure, 48, x, y)) p.fillRect(box.left() + 1 + x, box.top() + 1 + y, 1, 1, Qt::black);
                const QRect nameBox(cell.left() + 2, box.bottom() + 3, g.cellWidth - 4, fm.height() + 2);
                p.save();
                p.setClipRect(nameBox);
                p.setPen(Qt::black);
                p.drawText(nameBox, Qt::AlignHCenter | Qt::AlignTop, SjisToQString(SjisFieldText(rec.name)));
                p.restore();
            }
            if (slot == pane_.GetSelectedSlot()) {
                p.setPen(Qt::black);
                p.drawRect(cell.adjusted(1, 1, -2, -2));
                p.drawRect(cell.adjusted(3, 3, -4, -4));
            }
        }
    }
}

void CTantaiGroupPalette::mousePressEvent(QMouseEvent* e)
{
    setFocus();
    if (e->button() == Qt::LeftButton) {
        const int slot = pane_.HitTest(e->position().toPoint());
        if (slot >= 0) pane_.OnPaletteClick(slot);
    }
    QWidget::mousePressEvent(e);
}

void CTantaiGroupPalette::mouseDoubleClickEvent(QMouseEvent* e)
{
    if (e->button() == Qt::LeftButton) {
        const int slot = pane_.HitTest(e->position().toPoint());
        if (slot >= 0) {
            pane_.OnPaletteDoubleClick(slot);
            return;
        }
    }
    QWidget::mouseDoubleClickEvent(e);
}

void CTantaiGroupPalette::keyPressEvent(QKeyEvent* e)
{
    if (e->modifiers() == Qt::NoModifier && pane_.OnPaletteKey(e->key())) return;
    e->ignore();
}

void CTantaiGroupPalette::wheelEvent(QWheelEvent* e)
{
    const int steps = e->angleDelta().y() / 120;
    if (steps != 0) pane_.ScrollTo(pane_.FirstRow() - steps);
    e->accept();
}

// ---- the pane ------------------------------------------------------------------------------

CTantaiGroupPane::CTantaiGroupPane()
{
    rows_.SetTable(0, 0);
}

bool CTantaiGroupPane::Create(int id, QWidget* parent, const QRect& area)
{
    if (!parent || created_) return false;
    SetUpWindow(id, parent, QStringLiteral("単体グループ"));
    setFocusPolicy(Qt::NoFocus);
    const int L = frame_, T = frame_ + caption_;

    AddButton(kToSymbols, "単体ｼﾝﾎﾞﾙに進む", false, QRect(L + 3, T + 2, 120, 26));
    AddButton(kToKoujiBunya, "工事分野に戻る", false, QRect(L + 126, T + 2, 108, 26));
    struct ButtonSpec {
        int id;
        const char* caption;
        bool red;
        int x;
    };
    static const ButtonSpec kRowButtons[] = {
        {kInsert, "挿入", false, 3}, {kChange, "変更", false, 45}, {kCopy, "複写", false, 87},
        {kMove, "移動", false, 129}, {kDelete, "削除", true, 180}, {kRestore, "復活", false, 222},
    };
    for (const ButtonSpec& b : kRowButtons) AddButton(b.id, b.caption, b.red, QRect(L + b.x, T + 58, 42, 26));
    top_ = T + kButtonRows + 2;

    palette_ = new CTantaiGroupPalette(*this);
    scroll_ = new QScrollBar(Qt::Vertical, this);
    scroll_->setObjectName(QString::number(kScrollBarId));
    scroll_->setSingleStep(1);
    connect(scroll_, &QScrollBar::valueChanged, this, [this](int v) { ScrollTo(v); });

    FitTo(area);
    hide();
    created_ = true;
    SetActive(true);
    return true;
}

void CTantaiGroupPane::FitTo(const QRect& area)
{
    const int bar = style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    grid_.columns = SlotGrid::ColumnsFor(area.width(), 27, kCellWidth);
    const int winW = grid_.columns * kCellWidth + bar + 11;
    const int winH = area.height() * 97 / 100;
    setGeometry(area.left() + (area.width() - winW) / 2, area.top() + (area.height() - winH) / 2, winW, winH);
    const QRect pr = PaletteRect();
    palette_->setGeometry(pr);
    scroll_->setGeometry(pr.right() + 1, pr.top(), bar, pr.height());
    scroll_->setRange(0, grid_.MaxFirstRow(pr.height()));
    scroll_->setPageStep(VisibleRows());
    ScrollTo(firstRow_);
    update();
}

QRect CTantaiGroupPane::PaletteRect() const
{
    const int bar = style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    const int left = frame_ + 2;
    return QRect(left, top_, std::max(1, width() - 2 * frame_ - 4 - bar), std::max(1, height() - top_ - frame_ - 2));
}

void CTantaiGroupPane::resizeEvent(QResizeEvent*)
{
    if (!palette_) return;
    const QRect pr = PaletteRect();
    palette_->setGeometry(pr);
    scroll_->setGeometry(pr.right() + 1, pr.top(), scroll_->width(), pr.height());
    scroll_->setRange(0, grid_.MaxFirstRow(pr.height()));
    scroll_->setPageStep(VisibleRows());
}

int CTantaiGroupPane::VisibleRows() const
{
    return grid_.VisibleRows(palette_ ? palette_->height() : kCellHeight);
}

bool CTantaiGroupPane::SlotInView(int slot) const
{
    return palette_ && grid_.InView(slot, firstRow_, palette_->height());
}

int CTantaiGroupPane::HitTest(const QPoint& p) const
{
    if (!palette_ || p.y() >= palette_->height()) return -1;
    return grid_.HitTest(p.x(), p.y(), firstRow_);
}

void CTantaiGroupPane::Show(bool show, const KoujiBunyaRec* bunya)
{
    if (!created_) return;
    EndMove();
    if (!show) {
        Save();
        hide();
        return;
    }
    if (bunya != nullptr) {
        bunya_ = *bunya;
        Load();
    }
    this->show();
    raise();
    ScrollTo(0);
    if (active_) palette_->setFocus();
}

void CTantaiGroupPane::Load()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    rows_.SetParent(bunya_.key);
    rows_.Load();
    selected_ = -1;
    QApplication::restoreOverrideCursor();
    update();
    palette_->update();
}

bool CTantaiGroupPane::Save()
{
    if (!created_) return true;
    const SaveResult r = rows_.Save();
    return r == SaveResult::Saved || r == SaveResult::NothingToSave;
}

void CTantaiGroupPane::SetActive(bool active)
{
    SetCaptionActive(active);
    if (active && isVisible() && palette_) palette_->setFocus();
}

void CTantaiGroupPane::GoToSymbols(int slot)
{
    if (!symbolsAvailable_ || slot < 0 || !rows_.Holds(slot + 1)) return;
    handOver_ = rows_.Entry(slot + 1);
    emit paneRequested(3, &handOver_);
}

void CTantaiGroupPane::GoToKoujiBunya() { emit paneRequested(1, nullptr); }

void CTantaiGroupPane::Select(int slot)
{
    selected_ = slot;
    palette_->update();
}

void CTantaiGroupPane::ScrollTo(int firstRow)
{
    if (!palette_) return;
    firstRow = std::clamp(firstRow, 0, grid_.MaxFirstRow(palette_->height()));
    if (firstRow != firstRow_) {
        firstRow_ = firstRow;
        palette_->update();
    }
    if (scroll_->value() != firstRow_) scroll_->setValue(firstRow_);
}

void CTantaiGroupPane::OnPaletteClick(int slot)
{
    if (IsMoving()) {
        const int from = moveFrom_;
        EndMove();
        if (slot != from && rows_.MoveRow(from + 1, slot + 1)) palette_->update();
    }
    Select(slot);
}

void CTantaiGroupPane::OnPaletteDoubleClick(int slot)
{
    Select(slot);
    if (rows_.Holds(slot + 1)) GoToSymbols(slot);
    else NewGroup(slot, QPoint());
}

bool CTantaiGroupPane::OnPaletteKey(int key)
{
    if (!SlotInView(selected_)) return false;
    int dx = 0, dy = 0;
    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (rows_.Holds(selected_ + 1)) ChangeGroup(selected_, QPoint());
        else NewGroup(selected_, QPoint());
        return true;
    case Qt::Key_Left: dx = -1; break;
    case Qt::Key_Right: dx = 1; break;
    case Qt::Key_Up: dy = -1; break;
    case Qt::Key_Down: dy = 1; break;
    default: return false;
    }
    const int next = grid_.Step(selected_, dx, dy);
    if (next < 0) return false;  // the edge: left to the window
    Select(next);
    const int row = grid_.RowOf(next);
    if (row < firstRow_) ScrollTo(row);
    else if (row >= firstRow_ + VisibleRows()) ScrollTo(row - VisibleRows() + 1);
    return true;
}

void CTantaiGroupPane::EndMove()
{
    if (moveFrom_ < 0) return;
    moveFrom_ = -1;
    if (palette_) cursor_.SetWindowCursor(0, *palette_);
}

void CTantaiGroupPane::ToggleMove()
{
    if (IsMoving()) {
        EndMove();
        return;
    }
    if (!HasSelectedGroup()) return;
    moveFrom_ = selected_;
    cursor_.SetWindowCursor(1, *palette_);
    palette_->setCursor(CSheetCursor::MovePicture());
}

void CTantaiGroupPane::NewGroup(int slot, const QPoint& at)
{
    EndMove();
    if (slot < 0) {
        for (int s = 0; s < kSlots && slot < 0; ++s)
            if (!rows_.Holds(s + 1)) slot = s;
        if (slot < 0) {
            ShowMessage(kNoRoomText);
            return;
        }
    }
    if (rows_.Holds(slot + 1)) return;
    TantaiGroupRec rec{};
    CTantaiGroupDlg dlg(rec, window(), at);
    if (dlg.DoModal() != QDialog::Accepted) return;
    if (rows_.AddEntry(slot + 1, rec)) Select(slot);
    palette_->update();
}

void CTantaiGroupPane::ChangeGroup(int slot, const QPoint& at)
{
    EndMove();
    if (slot < 0 || !rows_.Holds(slot + 1)) return;
    TantaiGroupRec copy = rows_.Entry(slot + 1);
    CTantaiGroupDlg dlg(copy, window(), at);
    if (dlg.DoModal() != QDialog::Accepted) return;
    if (std::memcmp(&copy, &rows_.Entry(slot + 1), sizeof copy) == 0) return;
    rows_.SetEntry(slot + 1, copy);
    palette_->update();
}

void CTantaiGroupPane::Insert()
{
    EndMove();
    if (rows_.InsertRow(selected_ + 1)) palette_->update();
}

void CTantaiGroupPane::Delete()
{
    EndMove();
    if (selected_ < 0) return;
    if (rows_.Holds(selected_ + 1)) {
        const std::string q = Cp932ToUtf8(SjisFieldText(rows_.Entry(selected_ + 1).name)) + "\nを削除しますか？";
        if (ShowMessage(q, "単体ｸﾞﾙｰﾌﾟの削除", MsgIcon::Warning, MsgButtons::YesNo) != IDYES) return;
    }
    rows_.DeleteRows(selected_ + 1, selected_ + 1);
    palette_->update();
}

void CTantaiGroupPane::Erase()
{
    EndMove();
    if (rows_.EraseRows(selected_ + 1, selected_ + 1)) palette_->update();
}

void CTantaiGroupPane::Copy()
{
    EndMove();
    if (!rows_.CanCopyRow(selected_ + 1)) return;
    const std::string q = Cp932ToUtf8(SjisFieldText(rows_.Entry(selected_ + 1).name)) + "\nを複写しますか？";
    if (ShowMessage(q, "複写の確認", MsgIcon::Warning, MsgButtons::YesNo) != IDYES) return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    rows_.CopyRow(selected_ + 1);
    QApplication::restoreOverrideCursor();
    palette_->update();
}

void CTantaiGroupPane::Restore(bool fromButton)
{
    EndMove();
    if (!rows_.CanRestore()) return;
    QPoint at;
    if (fromButton) {
        if (CPaneButton* b = Button(kRestore)) at = b->mapToGlobal(QPoint(0, b->height()));
    } else if (const std::optional<QPoint> below = FindBelowMenuBarEntry(this, 1)) {
        at = *below;
    }
    const auto& removed = rows_.Removed();
    const std::optional<std::vector<int>> marked = AskRestoreRows(
        window(), static_cast<int>(removed.size()),
        [&removed](int index, int) { return SjisToQString(SjisFieldText(removed[static_cast<std::size_t>(index)].name)); },
        kRestoreKind, 1, at);
    if (!marked) return;
    rows_.Restore(*marked);
    palette_->update();
}

void CTantaiGroupPane::TakeOutTransfer()
{
    if (rows_.TakeOutTransfer() > 0) palette_->update();
}

bool CTantaiGroupPane::IsCommandEnabled(int id) const
{
    if (!created_) return false;
    const bool inView = SlotInView(selected_);
    const bool group = inView && HasSelectedGroup();
    switch (id) {
    case kInsert:
    case kMenuInsert: return inView && rows_.CanInsertRow(selected_ + 1);
    case kDelete:
    case kMenuDelete: return inView;
    case kMenuErase:
    case kChange:
    case kMenuChange: return group;
    case kCopy:
    case kMenuCopy: return group && rows_.CanCopyRow(selected_ + 1);
    case kMove:
    case kMenuMove: return IsMoving() || group;
    case kRestore:
    case kMenuRestore: return rows_.CanRestore();
    case kStoreTransfer: return group;
    case kTakeOutTransfer: return rows_.CanTakeOutTransfer();
    case kCancelTransfer: return !rows_.TransferArea().empty();
    case kToSymbols:
    case kMenuToSymbols: return symbolsAvailable_ && HasSelectedGroup();
    case kNew:
    case kToKoujiBunya:
    case kMenuToKoujiBunya:
    case kRepaint:
    case kHelpGuide:
    case kHelpScreen: return true;
    default: return false;
    }
}

bool CTantaiGroupPane::OnCommand(int id)
{
    if (!created_) return false;
    const bool button = CurrentCommandButton() != nullptr;
    switch (id) {
    case kInsert:
    case kMenuInsert: Insert(); return true;
    case kDelete:
    case kMenuDelete: Delete(); return true;
    case kMenuErase: Erase(); return true;
    case kChange:
    case kMenuChange: {
        QPoint at;
        if (CPaneButton* b = Button(kChange)) at = b->mapToGlobal(QPoint(0, b->height()));
        ChangeGroup(selected_, at);
        return true;
    }
    case kCopy:
    case kMenuCopy: Copy(); return true;
    case kMove:
    case kMenuMove: ToggleMove(); return true;
    case kRestore:
    case kMenuRestore: Restore(button || id == kRestore); return true;
    case kStoreTransfer:
        if (HasSelectedGroup()) rows_.StoreTransfer(0, 0, false, selected_ + 1);
        return true;
    case kTakeOutTransfer: TakeOutTransfer(); return true;
    case kCancelTransfer: rows_.CancelTransfer(); return true;
    case kNew: NewGroup(-1, BelowMenuBarEntry(this, kNewMenuEntry, QPoint())); return true;
    case kToSymbols:
    case kMenuToSymbols: GoToSymbols(selected_); return true;
    case kToKoujiBunya:
    case kMenuToKoujiBunya: GoToKoujiBunya(); return true;
    case kRepaint:
        update();
        palette_->update();
        return true;
    case kHelpGuide: OpenHelp(kGuideHelp); return true;
    case kHelpScreen: OpenHelp(kScreenHelp); return true;
    default: return false;
    }
}

std::vector<MenuEntry> CTantaiGroupPane::MenuSpec() const { return TantaiZaiMenu(kTantaiMenuGroup); }

void CTantaiGroupPane::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    PaintFrame(p);
    // The work field: its label and a white sunken box with the name.
    const int L = frame_, T = frame_ + caption_;
    p.setPen(palette().color(QPalette::ButtonText));
    p.drawText(QRect(L + 4, T + 32, 56, 20), Qt::AlignVCenter | Qt::AlignLeft, QStringLiteral("工事分野"));
    const QRect box(L + 62, T + 32, std::max(60, width() - 2 * frame_ - 68), 20);
    p.fillRect(box, Qt::white);
    DrawSunkenEdge(p, this, box);
    p.setPen(Qt::black);
    p.drawText(box.adjusted(4, 0, -4, 0), Qt::AlignVCenter | Qt::AlignLeft, SjisToQString(SjisFieldText(bunya_.name)));
    if (palette_) DrawSunkenEdge(p, this, palette_->geometry().united(scroll_->geometry()).adjusted(-2, -2, 2, 2));
}
