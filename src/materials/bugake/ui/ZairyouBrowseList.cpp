/*
 * Draws and scrolls a list of material entries and reports clicks on used rows. Loading fills
 * entries_, then the view is reset and the scroll ranges are recomputed from the row and text
 * extents. The scroll bars drive top_ (a row index) and hOffset_ (pixels), from which both
 * painting and hit testing work. Wherever code moves the bars itself, their signals are blocked
 * and the two fields are set by hand, so they must be kept in step with the bars.
 */
#include "materials/bugake/ui/ZairyouBrowseList.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <algorithm>

#include "common/LayoutGlobals.h"
#include "common/ui/SjisText.h"
#include "common/ui/WindowFrame.h"

namespace {

const char* HeaderText(int mode)
{
    switch (mode) {
    case 1: return "大  分  類";
    case 2: return "中  分  類";
    case 3: return "品  名 ／ 規  格";
    default: return "";
    }
}

}  // namespace

CZairyouBrowseList::CZairyouBrowseList(QWidget* parent) : QWidget(parent)
{
    vbar_ = new QScrollBar(Qt::Vertical, this);
    vbar_->setObjectName(QString::number(kVScrollId));
    hbar_ = new QScrollBar(Qt::Horizontal, this);
    hbar_->setObjectName(QString::number(kHScrollId));
    connect(vbar_, &QScrollBar::valueChanged, this, [this](int v) {
        top_ = v;
        update();
    });
    connect(hbar_, &QScrollBar::valueChanged, this, [this](int v) {
        // The bar counts half-width columns. Multiplying before halving keeps odd widths accurate:
        // column 3 at a width of 15 gives 22 pixels, where halving first would give 21.
        hOffset_ = v * KanjiWidth() / 2;
        update();
    });
    // The list takes no keyboard focus, so a click leaves the focus where it was.
    setFocusPolicy(Qt::NoFocus);
    hide();
}

bool CZairyouBrowseList::Create(int mode, const QRect& rect, QWidget* parent, int controlId)
{
    if (parent != nullptr && parent != parentWidget()) setParent(parent);
    setObjectName(QString::number(controlId));
    hide();  // the caller shows it
    entries_.Init(mode);
    setGeometry(rect);
    // A hidden widget receives its resize event when it is shown, so the rectangles are computed
    // here instead of waiting for resizeEvent.
    Layout();
    ResetView();
    vbar_->setRange(0, 0);
    vbar_->setEnabled(false);
    hbar_->setRange(0, 0);
    hbar_->setEnabled(false);
    return true;
}

int CZairyouBrowseList::KanjiWidth() const
{
    // The lower limit of 2 keeps the divisions by this width valid and half of it at least one
    // pixel.
    return std::max(2, QFontMetrics(font()).horizontalAdvance(QStringLiteral("類")));
}

void CZairyouBrowseList::Layout()
{
    const int vWidth = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, vbar_);
    const int hHeight = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, hbar_);
    // At least 1, because the row height divides in the scroll and click calculations whatever the
    // layout adjustment is.
    rowHeight_ = std::max(1, 23 + LayoutHeightAdjust);
    const int headerHeight = 25 + LayoutHeightAdjust;
    const int w = width(), h = height();
    vbar_->setGeometry(w - vWidth, 0, vWidth, std::max(0, h - hHeight));
    hbar_->setGeometry(0, h - hHeight, std::max(0, w - vWidth), hHeight);
    header_ = QRect(0, 0, std::max(0, w - vWidth), headerHeight);
    list_ = QRect(0, headerHeight, std::max(0, w - vWidth), std::max(0, h - hHeight - headerHeight));
}

void CZairyouBrowseList::resizeEvent(QResizeEvent*)
{
    Layout();
    UpdateScrollRanges();
}

void CZairyouBrowseList::ResetView()
{
    // lastClickedKey_ is left as it is; GetSelectedKey ignores it while selected_ is -1.
    selected_ = -1;
    top_ = 0;
    hOffset_ = 0;
    const QSignalBlocker bv(vbar_), bh(hbar_);
    vbar_->setValue(0);
    hbar_->setValue(0);
}

void CZairyouBrowseList::UpdateScrollRanges()
{
    const QSignalBlocker bv(vbar_), bh(hbar_);
    // Whole rows only: a list 240 pixels high with rows of 23 shows 10, so a highest row of 25
    // gives a range of 0 to 15.
    const int visible = list_.height() / rowHeight_;
    const int highest = entries_.HighestRow();
    if (highest > visible) {
        vbar_->setRange(0, highest - visible);
        vbar_->setPageStep(std::max(1, visible));
        vbar_->setEnabled(true);
    } else {
        vbar_->setRange(0, 0);
        vbar_->setEnabled(false);
    }
    vbar_->setSingleStep(1);
    // Narrowing the range may have clamped the bar's value while its signals were blocked, so the
    // value is read back.
    top_ = vbar_->value();

    // Two byte columns per full-width character, less 4 pixels of margin: 304 pixels at a
    // character width of 16 give 36 columns, and a longest text of 50 gives a range of 0 to 14.
    const int page = std::max(0, (list_.width() - 4) / KanjiWidth()) * 2;
    const int longest = entries_.GetMaxTextLength();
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

void CZairyouBrowseList::Load(std::int64_t parentKey, const int selection[2])
{
    {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        entries_.Load(parentKey, selection[0], selection[1]);
        QApplication::restoreOverrideCursor();
    }
    // The reset comes before the ranges, because UpdateScrollRanges takes top_ and hOffset_ from
    // the bars and would otherwise keep the old scroll position.
    ResetView();
    UpdateScrollRanges();
    update();
}

void CZairyouBrowseList::ReloadMaterials()
{
    // The other modes hold no materials, so there the call leaves rows, selection and scrolling
    // untouched.
    if (entries_.Mode() != ZairyouBrowseEntries::kMaterial) return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    entries_.ReloadMaterials();
    QApplication::restoreOverrideCursor();
    ResetView();
    UpdateScrollRanges();
    update();
}

void CZairyouBrowseList::Clear()
{
    entries_.Clear();
    ResetView();
    const QSignalBlocker bv(vbar_), bh(hbar_);
    for (QScrollBar* bar : {vbar_, hbar_}) {
        bar->setRange(0, 0);
        bar->setEnabled(false);
        // The bars stay visible but disabled, so the layout of the list does not change when it is
        // emptied.
        bar->show();
    }
    update();
}

std::int64_t CZairyouBrowseList::GetSelectedKey() const
{
    // The test of selected_ matters after a reload, when lastClickedKey_ may still hold a key of
    // the earlier rows.
    if (entries_.Mode() == ZairyouBrowseEntries::kMaterial || selected_ < 0) return 0;
    return lastClickedKey_;
}

bool CZairyouBrowseList::GetSelectedSymbol(ZairyouSymbolRec& out, std::int64_t key) const
{
    if (entries_.Mode() != ZairyouBrowseEntries::kMaterial || selected_ < 0) return false;
    const auto& symbols = entries_.Symbols();
    if (static_cast<std::size_t>(selected_) >= symbols.size()) return false;
    const ZairyouSymbolRec& s = symbols[static_cast<std::size_t>(selected_)];
    // The symbol at the selected row must carry the caller's key; on a mismatch `out` is not
    // written.
    if (s.key != key) return false;
    out = s;
    return true;
}

void CZairyouBrowseList::mousePressEvent(QMouseEvent* e)
{
    if (e->button() != Qt::LeftButton || !list_.contains(e->position().toPoint())) return;
    const int capacity = static_cast<int>(entries_.Entries().size());
    // With top_ at 5 and rows of 23 pixels, a click 50 pixels below the list top hits row 5 + 2 =
    // 7.
    const int row = top_ + (e->position().toPoint().y() - list_.top()) / rowHeight_;
    if (row >= capacity) return;
    const std::int64_t key = entries_.Entries()[static_cast<std::size_t>(row)].key;
    // Stored before the test for an unused row: a click there sets the key to 0 while the
    // highlight stays on the earlier row, so GetSelectedKey then returns 0.
    lastClickedKey_ = key;
    if (key == 0) return;
    selected_ = row;
    // A partly visible row is brought into view.
    const int bottom = list_.top() + (row - top_ + 1) * rowHeight_;
    // One step is enough, since the lowest visible row can be cut off by less than its own height.
    // The limit is the bar's maximum, and top_ is read back because the signal is blocked.
    if (bottom > list_.bottom() + 1) {
        const QSignalBlocker b(vbar_);
        vbar_->setValue(std::min(vbar_->maximum(), top_ + 1));
        top_ = vbar_->value();
    }
    update();
    emit rowClicked(key);
}

void CZairyouBrowseList::DrawSymbol(QPainter& p, const ZairyouSymbolRec& symbol, int x, int y,
                                    const QColor& ink) const
{
    for (int r = 0; r < 16; ++r) {
        // Each line of the 16 × 16 figure is two bytes, high byte first, with the top bit
        // leftmost: bytes 0x80 and 0x01 set columns 0 and 15.
        const unsigned bits = (unsigned(symbol.displayFigure[r * 2]) << 8) | symbol.displayFigure[r * 2 + 1];
        for (int c = 0; c < 16; ++c)
            if (bits & (0x8000u >> c)) p.fillRect(x + c, y + r, 1, 1, ink);
    }
}

void CZairyouBrowseList::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    // Header.
    p.fillRect(header_, QColor(255, 243, 190));
    DrawRaisedEdge(p, this, header_);
    p.setPen(Qt::black);
    p.drawText(header_, Qt::AlignCenter, QString::fromUtf8(HeaderText(entries_.Mode())));

    // List area.
    p.fillRect(list_, Qt::white);
    const auto& entries = entries_.Entries();
    const int capacity = static_cast<int>(entries.size());
    // Rows left from top_ to the end of the entries: 500 entries with top_ at 495 leave 5, and the
    // area below them is painted grey.
    const int rowsToCapacity = std::max(0, capacity - top_);
    const int usedBottom = list_.top() + rowsToCapacity * rowHeight_;
    if (usedBottom < list_.bottom() + 1)
        p.fillRect(QRect(list_.left(), usedBottom, list_.width(), list_.bottom() + 1 - usedBottom), QColor(128, 128, 128));

    p.save();
    p.setClipRect(list_);
    const bool symbols = entries_.Mode() == ZairyouBrowseEntries::kMaterial;
    const QFontMetrics fm(font());
    for (int i = top_, y = list_.top(); i < capacity && y <= list_.bottom(); ++i, y += rowHeight_) {
        const ZairyouBrowseEntry& e = entries[static_cast<std::size_t>(i)];
        // Unused rows keep the white background but still take up their height, so entries stay at
        // their own row positions.
        if (e.key == 0) continue;
        const bool sel = i == selected_;
        const QColor back = sel ? palette().color(QPalette::Active, QPalette::Highlight) : QColor(Qt::white);
        const QColor ink = sel ? palette().color(QPalette::Active, QPalette::HighlightedText) : QColor(Qt::black);
        const QRect row(list_.left(), y, list_.width(), rowHeight_);
        p.fillRect(row, back);
        int x = list_.left() + 2 - hOffset_;
        if (symbols) {
            const ZairyouSymbolRec& s = entries_.Symbols()[static_cast<std::size_t>(i)];
            // The symbol is drawn when its key matches the entry at the same index. The text moves
            // right by 18 pixels either way, so names line up with or without a symbol.
            if (s.key == e.key) DrawSymbol(p, s, x, y + (rowHeight_ - 16) / 2, ink);
            x += 18;
        }
        p.setPen(ink);
        p.drawText(QPoint(x, y + 2 + LayoutTextOffset + fm.ascent()), SjisToQString(e.text));
    }
    p.restore();

    // Grid lines over the rows.
    p.setPen(QColor(192, 192, 192));
    // The lines end with the last row, so none run into the grey area.
    const int gridBottom = std::min(list_.bottom(), usedBottom - 1);
    p.drawLine(list_.left(), list_.top(), list_.left(), gridBottom);
    p.drawLine(list_.right() - 1, list_.top(), list_.right() - 1, gridBottom);
    for (int y = list_.top() + rowHeight_; y <= gridBottom; y += rowHeight_)
        p.drawLine(list_.left(), y, list_.right(), y);
}
