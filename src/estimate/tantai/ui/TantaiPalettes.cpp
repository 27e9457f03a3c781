/*
 * Shows groups and symbols as scrolling grids of figures and lets the user go from a work field to
 * a group to a symbol. The common base does the scrolling, painting and hit testing, while each
 * palette supplies its geometry, slot keys and figures. In the panel a work field loads the
 * groups, a click on a group loads its symbols and switches to them, and a click on a symbol
 * leaves the panel as symbolClicked. Place must run before painting or clicks, since both use the
 * geometry it computes.
 */
#include "estimate/tantai/ui/TantaiPalettes.h"

#include <QApplication>
#include <QComboBox>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <QWheelEvent>

#include "common/MessageService.h"
#include "common/StringTable.h"
#include "common/ui/PaneButton.h"
#include "common/ui/WaitCursor.h"
#include "common/ui/WindowFrame.h"
#include "materials/unit/ui/SymbolControls.h"
#include "platform/Cp932.h"

namespace {

constexpr int kFigureWidth = 48;
constexpr int kFigureHeight = 60;
// Leaves room above the palettes for the combo box, 24 pixels high, and the back button, 26 high.
constexpr int kPanelTop = 31;

}  // namespace

// ---------------------------------------------------------------------------------------------
// The palettes' common part

CFigurePalette::CFigurePalette(QWidget* parent) : QWidget(parent)
{
    scroll_ = new QScrollBar(Qt::Vertical, this);
    scroll_->setObjectName(QString::number(kScrollBarId));
    connect(scroll_, &QScrollBar::actionTriggered, this, [this](int action) {
        // The bar's own move is replaced by ours, which keeps the range's ends.
        ScrollAction(action);
        // Qt emits actionTriggered after moving the slider position but before adopting it as the
        // value. Setting the position back to topRow_ here makes Qt adopt our row instead of its
        // own step.
        scroll_->setSliderPosition(topRow_);
    });
    // paintEvent fills the whole widget, so Qt need not clear the background first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    hide();
}

// Computes the geometry for the full rectangle and then takes only the part of its width that the
// geometry asks for. MakeGeometry belongs to the derived palette, so this cannot be called from
// the base constructor. Scrolling restarts at the top, since the number of visible rows may have
// changed.
void CFigurePalette::Place(const QRect& rect)
{
    geometry_ = MakeGeometry(rect.width(), rect.height());
    setGeometry(rect.left() + geometry_.windowLeft, rect.top(), geometry_.windowWidth, rect.height());
    scroll_->setGeometry(geometry_.scrollLeft, geometry_.scrollTop, geometry_.scrollWidth, geometry_.scrollHeight);
    ResetScroll();
    update();
}

void CFigurePalette::ResetScroll()
{
    topRow_ = 0;
    const bool scrolls = geometry_.maxTopRow > 0;
    scroll_->setRange(0, scrolls ? geometry_.maxTopRow : 0);
    scroll_->setPageStep(std::max(1, geometry_.visibleRows));
    scroll_->setValue(0);
    scroll_->setEnabled(scrolls);
}

void CFigurePalette::Show(bool show)
{
    setVisible(show);
    scroll_->setVisible(show);
}

void CFigurePalette::ScrollTo(int row)
{
    // maxTopRow may be negative when the rows do not fill the grid; std::clamp needs an upper
    // bound no lower than 0.
    const int last = std::max(0, geometry_.maxTopRow);
    row = std::clamp(row, 0, last);
    topRow_ = row;
    scroll_->setValue(row);
    update();
}

void CFigurePalette::ScrollAction(int action)
{
    // At least 1, so that a page step still moves when not even one full row fits.
    const int page = std::max(1, geometry_.visibleRows);
    switch (action) {
    case QAbstractSlider::SliderSingleStepAdd: ScrollTo(topRow_ + 1); break;
    case QAbstractSlider::SliderSingleStepSub: ScrollTo(topRow_ - 1); break;
    case QAbstractSlider::SliderPageStepAdd: ScrollTo(topRow_ + page); break;
    case QAbstractSlider::SliderPageStepSub: ScrollTo(topRow_ - page); break;
    case QAbstractSlider::SliderToMinimum: ScrollTo(0); break;
    case QAbstractSlider::SliderToMaximum: ScrollTo(geometry_.maxTopRow); break;
    // During a drag the new place is in sliderPosition; the bar's value has not followed yet.
    case QAbstractSlider::SliderMove: ScrollTo(scroll_->sliderPosition()); break;
    default: update(); break;
    }
}

void CFigurePalette::wheelEvent(QWheelEvent* e)
{
    // One row per wheel event, however large the angle.
    ScrollAction(e->angleDelta().y() > 0 ? QAbstractSlider::SliderSingleStepSub : QAbstractSlider::SliderSingleStepAdd);
    e->accept();
}

void CFigurePalette::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), palette().color(QPalette::Button));
    // Drawn before the clip is set, because the extras lie outside the grid.
    PaintExtras(p);
    const PaletteGeometry& g = geometry_;
    const QRect grid(g.gridLeft, g.gridTop, std::max(0, g.gridRight - g.gridLeft), std::max(0, g.gridBottom - g.gridTop));
    DrawSunkenEdge(p, this, grid.adjusted(-2, -2, 1, 1));
    p.save();
    p.setClipRect(grid);
    p.fillRect(grid, Qt::white);
    // Below the last row the grid is grey.
    const int rowsEnd = g.gridTop + (g.rows - topRow_) * PaletteGeometry::kCellHeight + 1;
    // rowsEnd is where the remaining rows stop: with 10 rows and topRow_ at 4 it lies six cell
    // heights below the grid's top, plus one pixel for the closing line.
    if (rowsEnd < g.gridBottom) p.fillRect(QRect(grid.left(), rowsEnd, grid.width(), g.gridBottom - rowsEnd), QColor(128, 128, 128));
    p.setPen(QColor(192, 192, 192));
    for (int x = g.gridLeft; x < g.gridRight; x += PaletteGeometry::kCellWidth) p.drawLine(x, g.gridTop, x, std::min(rowsEnd, g.gridBottom));
    for (int y = g.gridTop; y <= std::min(rowsEnd, g.gridBottom); y += PaletteGeometry::kCellHeight)
        p.drawLine(g.gridLeft, y, g.gridRight, y);
    for (int slot = 0; slot < g.slotCount; ++slot) {
        const int x = g.FigureLeft(slot), y = g.FigureTop(slot, topRow_);
        // Skips slots scrolled off the top or lying past the right or lower edge. A slot only
        // partly cut off at the bottom is still drawn, and the clip trims it.
        if (x - 1 >= g.gridRight || y - 1 < g.gridTop || y - 1 >= g.gridBottom) continue;
        // Must come before SlotFigure, which does not check its index; SlotKey returns 0 for an
        // empty slot and for one outside the list.
        if (SlotKey(slot) == 0) continue;
        p.fillRect(QRect(x, y, kFigureWidth, kFigureHeight), Qt::white);
        DrawFigure(p, QPoint(x, y), SlotFigure(slot), kFigureWidth, kFigureHeight);
    }
    // selected_ is a slot number, not a place on the screen, so the frame scrolls with its figure
    // and the clip hides it when it leaves the grid.
    if (selected_ >= 0) {
        p.setPen(Qt::black);
        p.setBrush(Qt::NoBrush);
        p.drawRect(g.FigureLeft(selected_), g.FigureTop(selected_, topRow_), kFigureWidth - 1, kFigureHeight - 1);
    }
    p.restore();
}

void CFigurePalette::mousePressEvent(QMouseEvent* e)
{
    if (e->button() != Qt::LeftButton) return QWidget::mousePressEvent(e);
    const int slot = geometry_.HitTest(e->position().toPoint().x(), e->position().toPoint().y(), topRow_);
    if (slot < 0) return;
    // The frame moves to an empty slot too, but only a key above 0 is reported. A click outside
    // the slots keeps the selection.
    if (slot != selected_) {
        selected_ = slot;
        update();
    }
    const std::int64_t key = SlotKey(slot);
    if (key > 0) emit keyClicked(key);
}

// ---------------------------------------------------------------------------------------------

CTantaiGroupPalette::CTantaiGroupPalette(QWidget* parent) : CFigurePalette(parent), slots_(kGroupSlots)
{
    setObjectName(QString::number(kId));
}

PaletteGeometry CTantaiGroupPalette::MakeGeometry(int width, int height) const
{
    // The group palette allows for the style's scroll bar width.
    return GroupPaletteGeometry(width, height, style()->pixelMetric(QStyle::PM_ScrollBarExtent));
}

void CTantaiGroupPalette::Load(std::int64_t workFieldKey)
{
    slots_ = LoadGroupSlots(workFieldKey);
    ScrollTo(0);
}

std::int64_t CTantaiGroupPalette::SlotKey(int slot) const
{
    return slot >= 0 && slot < static_cast<int>(slots_.size()) ? slots_[static_cast<std::size_t>(slot)].key : 0;
}

// Takes no slot outside the list; paintEvent asks SlotKey first.
const unsigned char* CTantaiGroupPalette::SlotFigure(int slot) const
{
    return slots_[static_cast<std::size_t>(slot)].figure;
}

CSymbolPaletteWnd::CSymbolPaletteWnd(QWidget* parent) : CFigurePalette(parent), slots_(kSymbolSlots)
{
    setObjectName(QString::number(kId));
}

PaletteGeometry CSymbolPaletteWnd::MakeGeometry(int width, int height) const
{
    return SymbolPaletteGeometry(width, height);
}

void CSymbolPaletteWnd::LoadGroup(std::int64_t groupKey)
{
    WaitCursor wait;
    slots_ = LoadSymbolSlots(groupKey, preview_);
    // A slot number from the previous group would frame an unrelated symbol.
    selected_ = -1;
    ScrollTo(0);
}

std::int64_t CSymbolPaletteWnd::SlotKey(int slot) const
{
    return slot >= 0 && slot < static_cast<int>(slots_.size()) ? slots_[static_cast<std::size_t>(slot)].key : 0;
}

const unsigned char* CSymbolPaletteWnd::SlotFigure(int slot) const
{
    return slots_[static_cast<std::size_t>(slot)].figure;
}

void CSymbolPaletteWnd::PaintExtras(QPainter& p)
{
    // The group's figure beside the symbols.
    const QRect box(2, 2, 48, 60);
    p.fillRect(box, Qt::white);
    DrawSunkenEdge(p, this, box.adjusted(-2, -2, 1, 1));
    if (preview_.key != 0) DrawFigure(p, box.topLeft(), preview_.figure, kFigureWidth, kFigureHeight);
}

// ---------------------------------------------------------------------------------------------
// The panel

CKoujiBunyaSlctWnd::CKoujiBunyaSlctWnd(QWidget* parent) : QWidget(parent)
{
    setObjectName(QString::number(kId));
    combo_ = new QComboBox(this);
    combo_->setObjectName(QString::number(kComboId));
    groups_ = new CTantaiGroupPalette(this);
    symbols_ = new CSymbolPaletteWnd(this);
    back_ = new CPaneButton(this);
    hide();
}

bool CKoujiBunyaSlctWnd::Create(const QRect& rect, QWidget* parent, int id)
{
    if (parent && parent != parentWidget()) setParent(parent);
    setObjectName(QString::number(id));
    setGeometry(rect);
    combo_->setMaxVisibleItems(20);
    combo_->setToolTip(QString::fromUtf8(ResString(kComboId)));
    // Blank entries, one per work field, so that LoadWorkFields can set each text by its index and
    // the combo index doubles as the index into fields_.
    for (int i = 0; i < kKoujiBunyaEntries; ++i) combo_->addItem(QString());
    back_->Create(QStringLiteral("グループに戻る"), false, QRect(), this, kBackId, kBackId);
    // activated fires only on a user's choice, so the setCurrentIndex calls in LoadWorkFields do
    // not run OnWorkField.
    connect(combo_, qOverload<int>(&QComboBox::activated), this, &CKoujiBunyaSlctWnd::OnWorkField);
    connect(groups_, &CFigurePalette::keyClicked, this, [this](qint64 key) {
        // Loaded before the switch, so the symbol palette does not appear with the previous
        // group's figures.
        symbols_->LoadGroup(key);
        SetMode(1);
    });
    connect(back_, &CPaneButton::commandIssued, this, [this](int) {
        if (mode_ == 1) SetMode(0);
    });
    connect(symbols_, &CFigurePalette::keyClicked, this, &CKoujiBunyaSlctWnd::symbolClicked);
    Layout();
    return true;
}

// Fills the combo box and opens the first work field that has a key: with keys 0, 0, 7 it selects
// entry 2 and loads its groups. If no field has one, entry 0 is selected and no groups are loaded.
void CKoujiBunyaSlctWnd::LoadWorkFields()
{
    WaitCursor wait;
    LoadKoujiBunyaList(fields_);
    for (int i = 0; i < kKoujiBunyaEntries; ++i)
        combo_->setItemText(i, QString::fromStdString(Cp932ToUtf8(fields_.names[static_cast<std::size_t>(i)])));
    loaded_ = true;
    for (int i = 0; i < kKoujiBunyaEntries; ++i)
        if (fields_.keys[static_cast<std::size_t>(i)] != 0) {
            combo_->setCurrentIndex(i);
            groups_->Load(fields_.keys[static_cast<std::size_t>(i)]);
            return;
        }
    combo_->setCurrentIndex(0);
}

void CKoujiBunyaSlctWnd::OnWorkField(int index)
{
    const std::int64_t key = index >= 0 && index < kKoujiBunyaEntries ? fields_.keys[static_cast<std::size_t>(index)] : 0;
    groups_->Load(key);
    // The symbols on view belong to the previous work field, so the panel goes back to the groups.
    if (mode_ == 1) SetMode(0);
    else groups_->update();
}

void CKoujiBunyaSlctWnd::ShowPanel(bool show)
{
    // The work fields are read at the first showing only; later ones reuse them and return to the
    // mode that was last on view.
    if (show && !loaded_) LoadWorkFields();
    setVisible(show);
    if (show) SetMode(mode_);
}

// Mode 0 shows the groups, mode 1 the symbols with the back button.
void CKoujiBunyaSlctWnd::SetMode(int mode)
{
    mode_ = mode;
    groups_->Show(mode == 0);
    symbols_->Show(mode == 1);
    back_->setVisible(mode == 1);
    update();
}

void CKoujiBunyaSlctWnd::Layout()
{
    combo_->setGeometry(69, 0, 331 - 69, 24);
    back_->setGeometry(331 + 5, 0, 134 - 5, 26);
    // Both palettes take the same rectangle, because SetMode shows only one of them at a time.
    const QRect palettes(0, kPanelTop, width(), std::max(0, height() - kPanelTop));
    groups_->Place(palettes);
    symbols_->Place(palettes);
}

void CKoujiBunyaSlctWnd::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    Layout();
}

void CKoujiBunyaSlctWnd::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(QRect(0, 29, width(), height() - 29), palette().color(QPalette::Button));
    p.setPen(palette().color(QPalette::ButtonText));
    const QString label = QStringLiteral("工事分野");
    const QFontMetrics fm(font());
    const int w = fm.horizontalAdvance(label);
    // The label ends 4 pixels before the combo box: with the box at 69 and a label 48 wide, it
    // runs from 17 to 65.
    p.drawText(QRect(combo_->x() - 4 - w, 2, w, 24), Qt::AlignRight | Qt::AlignVCenter, label);
}
