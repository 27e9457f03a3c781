/*
 * Draws a two-column, read-only list of expense items, name and value, and reports clicks on them.
 * Create fixes the geometry, the first Show after it reads the master through Load, and later
 * showings reuse what was read. Load keeps the records that suit the context and sets both scroll
 * ranges; the scroll slots turn bar positions into first_ and hOffset_, which painting and hit
 * testing work from. A row with id 0 is empty: it is drawn blank and takes no click.
 */
#include "settings/ui/KeihiListWnd.h"

#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <algorithm>

#include "common/CurrencyText.h"
#include "common/LayoutGlobals.h"
#include "common/ui/SjisField.h"
#include "common/ui/SjisText.h"
#include "common/ui/WindowFrame.h"

CKeihiListWnd::CKeihiListWnd(QWidget* parent) : QWidget(parent)
{
    vbar_ = new QScrollBar(Qt::Vertical, this);
    vbar_->setObjectName(QStringLiteral("514"));
    hbar_ = new QScrollBar(Qt::Horizontal, this);
    hbar_->setObjectName(QStringLiteral("515"));
    connect(vbar_, &QScrollBar::valueChanged, this, &CKeihiListWnd::OnVerticalScroll);
    connect(hbar_, &QScrollBar::valueChanged, this, &CKeihiListWnd::OnHorizontalScroll);
    setCursor(Qt::ArrowCursor);
    hide();
}

CKeihiListWnd::~CKeihiListWnd() = default;

bool CKeihiListWnd::Create(int kind, int context, const QRect& rect, QWidget* parent, int id)
{
    if (!parent) return false;
    kind_ = kind;
    context_ = context;
    setParent(parent);
    setObjectName(QString::number(id));
    setGeometry(rect);

    const int w = rect.width(), h = rect.height();
    const int bar = style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    rowHeight_ = 23 + LayoutHeightAdjust;
    // The header stops short of the vertical bar. With a width of 300 and a 17-pixel bar it is 283
    // wide: 128 for the name, 155 for the value. At a width of 120 nothing would be left for the
    // value (103 - 128), so the name takes 60 and the value the remaining 43.
    header_ = QRect(0, 0, std::max(0, w - bar), 25 + LayoutHeightAdjust);
    nameWidth_ = 128;
    valueWidth_ = header_.width() - nameWidth_;
    if (valueWidth_ <= 0) {
        nameWidth_ = w / 2;
        valueWidth_ = w - nameWidth_ - bar;
    }
    list_ = QRect(QPoint(0, header_.bottom() + 1), QPoint(header_.right(), h - bar - 1));
    vbar_->setGeometry(w - bar, 0, bar, h - bar);
    hbar_->setGeometry(0, h - bar, w - bar, bar);

    // Forty rows until the master is read; nothing to scroll sideways yet.
    vbar_->setRange(0, std::max(0, kKeihiRows - VisibleRows()));
    vbar_->setPageStep(std::max(1, VisibleRows()));
    hbar_->setRange(0, 0);
    hbar_->setEnabled(false);
    entries_ = {};
    count_ = 0;
    created_ = true;
    return true;
}

int CKeihiListWnd::VisibleRows() const
{
    return rowHeight_ > 0 ? list_.height() / rowHeight_ : 0;
}

int CKeihiListWnd::KanjiWidth() const
{
    // At least 1, because Load divides by it.
    return std::max(1, QFontMetrics(font()).horizontalAdvance(QStringLiteral("類")));
}

void CKeihiListWnd::Show(int flag)
{
    if (flag != 1) {
        hide();
        return;
    }
    show();
    if (created_ && !loaded_) Load();
}

void CKeihiListWnd::Load()
{
    // Clearing the ids is enough to empty the list, since drawing, measuring and clicks test the
    // id before they use the rest of a record.
    for (KeihiRec& e : entries_) e.id = 0;
    count_ = 0;
    std::vector<KeihiRec> records;
    ReadKeihiRecords(kind_, records);  // a master that cannot be read leaves the list empty
    for (const KeihiRec& r : records) {
        // Context 1 takes the fixed-amount records and any other context the rest, so the two
        // lists of one master share no item. Kept items close up from row 0 in the order read.
        const bool fixed = KeihiAttribute(r) == kKeihiKingaku;
        if ((context_ == 1) != fixed) continue;
        entries_[static_cast<std::size_t>(count_++)] = r;
    }
    loaded_ = true;
    first_ = 0;
    selected_ = -1;
    hOffset_ = 0;

    const int visible = VisibleRows();
    {
        // Signals are blocked because setRange and setValue could otherwise call the scroll slot
        // while the list is half set up; first_ is already 0 from above. 12 entries with 10
        // visible rows give the range 0 to 2.
        const QSignalBlocker block(vbar_);
        vbar_->setRange(0, visible < count_ ? count_ - visible : 0);
        vbar_->setPageStep(std::max(1, visible));
        vbar_->setValue(0);
        vbar_->setEnabled(visible < count_);
    }
    vbar_->show();

    int longest = 0;
    for (int i = 0; i < count_; ++i)
        if (entries_[static_cast<std::size_t>(i)].id != 0)
            longest = std::max(longest, static_cast<int>(SjisFieldText(entries_[static_cast<std::size_t>(i)].name).size()));
    const int fits = 2 * ((list_.width() - 4) / KanjiWidth());
    {
        const QSignalBlocker block(hbar_);
        hbar_->setRange(0, fits < longest ? longest - fits : 0);
        hbar_->setValue(0);
        hbar_->setEnabled(fits < longest);
    }
    hbar_->show();
    update();
}

void CKeihiListWnd::OnVerticalScroll(int pos)
{
    first_ = pos;
    update();
}

void CKeihiListWnd::OnHorizontalScroll(int pos)
{
    // One step is half a kanji: with a kanji 14 pixels wide, position 3 shifts the names by 21
    // pixels. The value column does not move.
    hOffset_ = KanjiWidth() * pos / 2;
    update();
}

QString CKeihiListWnd::ValueText(const KeihiRec& rec)
{
    if (rec.id == 0) return {};
    if (KeihiAttribute(rec) == kKeihiKingaku) {
        // Amounts carry four decimal places in an integer: 12345678 is 1234.5678 yen and is cut,
        // not rounded, to 12340000.
        const std::int64_t yen = rec.amount - rec.amount % 10000;  // whole yen
        return QString::fromStdString(GroupedCurrencyText(yen));
    }
    QString text = QString::fromStdString(GroupedCurrencyText(rec.rate));
    if (!text.contains(QLatin1Char('.'))) text += QStringLiteral(".0");
    return text;
}

void CKeihiListWnd::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), palette().color(QPalette::Dark));  // the application workspace

    // Header: two raised cells.
    const QColor headerFace = kind_ == 6 ? QColor(190, 255, 190) : QColor(255, 243, 190);
    const QRect nameCell(header_.left(), header_.top(), nameWidth_, header_.height());
    const QRect valueCell(nameCell.right() + 1, header_.top(), std::max(0, valueWidth_), header_.height());
    const QString captions[2] = {context_ == 1 ? QStringLiteral("金 額 指 定 経 費") : QStringLiteral("掛 率 指 定 経 費"),
                                 context_ == 1 ? QStringLiteral("固定金額") : QStringLiteral("経費掛率(％)")};
    int k = 0;
    for (const QRect& cell : {nameCell, valueCell}) {
        p.fillRect(cell, headerFace);
        DrawRaisedEdge(p, this, cell);
        p.setPen(Qt::black);
        p.drawText(cell, Qt::AlignCenter, captions[k++]);
    }

    // The list: white rows with light grey lines, dark grey below the last entry.
    p.fillRect(list_, Qt::white);
    const int valueLeft = list_.left() + nameWidth_;
    const int valueRight = valueLeft + valueWidth_;
    int y = list_.top();
    // Runs to the end of the array, not of the entries, so empty rows still get their lines; the
    // last row drawn may be cut off at the bottom.
    for (int row = first_; row < kKeihiRows && y <= list_.bottom(); ++row, y += rowHeight_) {
        const QRect band(list_.left(), y, list_.width(), rowHeight_);
        const KeihiRec& e = entries_[static_cast<std::size_t>(row)];
        const bool selected = row == selected_;
        if (selected) p.fillRect(band.intersected(list_), palette().color(QPalette::Highlight));
        p.setPen(selected ? palette().color(QPalette::HighlightedText) : QColor(Qt::black));
        if (e.id != 0) {
            const QRect nameRect(list_.left() + 1, y, nameWidth_ - 2, rowHeight_ - 1);
            p.save();
            p.setClipRect(nameRect.intersected(list_));
            // The text starts hOffset_ pixels left of the cell and the clip hides that part; the
            // extra 1000 pixels leave room for a name longer than the column.
            p.drawText(QRect(nameRect.left() - hOffset_, y, nameRect.width() + hOffset_ + 1000, rowHeight_ - 1),
                       Qt::AlignLeft | Qt::AlignVCenter, SjisFieldToQString(e.name));
            p.restore();
            const QRect valueRect(valueLeft + 1, y, valueWidth_ - 2 - 2, rowHeight_ - 1);
            p.save();
            p.setClipRect(valueRect.intersected(list_));
            p.drawText(valueRect, Qt::AlignRight | Qt::AlignVCenter, ValueText(e));
            p.restore();
        }
        p.setPen(QColor(192, 192, 192));
        p.drawLine(list_.left(), y + rowHeight_ - 1, list_.right(), y + rowHeight_ - 1);
    }
    if (y <= list_.bottom()) p.fillRect(QRect(QPoint(list_.left(), y), list_.bottomRight()), QColor(128, 128, 128));
    p.setPen(QColor(192, 192, 192));
    const int bottom = std::min(list_.bottom(), y - 1);
    for (int x : {list_.left(), valueLeft - 1, std::min(valueRight, list_.right() + 1) - 1})
        p.drawLine(x, list_.top(), x, bottom);
}

void CKeihiListWnd::mousePressEvent(QMouseEvent* e)
{
    if (e->button() != Qt::LeftButton) return;
    const QPoint pt = e->position().toPoint();
    if (!list_.contains(pt)) return;
    // With rows of 23 pixels, a click 50 pixels below the top of the list is the third visible
    // row, first_ + 2.
    const int row = first_ + (pt.y() - list_.top()) / rowHeight_;
    if (row < 0 || row >= kKeihiRows) return;
    const KeihiRec& entry = entries_[static_cast<std::size_t>(row)];
    if (entry.id == 0) return;
    selected_ = row;
    // A row cut off by the bottom of the list comes into view.
    const int rowBottom = list_.top() + (row - first_ + 1) * rowHeight_ - 1;
    // One step is enough, since just the last visible row can be cut off. The scroll slot changes
    // first_ here, but row and entry count from the start of the array and stay right.
    if (rowBottom > list_.bottom() && vbar_->value() < vbar_->maximum()) vbar_->setValue(vbar_->value() + 1);
    update();
    emit keihiClicked(entry);
}
