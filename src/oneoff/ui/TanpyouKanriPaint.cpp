// The one-off manager pane's layout and painting: the ledgers as folders, the documents as cards.
#include "oneoff/ui/TanpyouKanriPane.h"

#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <algorithm>

#include "common/CardText.h"
#include "common/ui/PaneButton.h"
#include "common/ui/SjisField.h"
#include "common/ui/SjisText.h"
#include "common/ui/WindowFrame.h"
#include "ledger/ui/ShubetuCombo.h"
#include "oneoff/ui/TanpyouKanriLocal.h"
#include "printing/ui/UpDownCtrl.h"

namespace {

// Places the child controls and draws everything else from one shared layout. A resize runs
// CalcLayout, which fills layout_, moves the bars, year spin, combo and buttons, and then sets the
// scroll ranges. Painting walks over screen cells counted from the top left, and each cell adds
// its bar's value times the column count to find its list entry. The hit tests use the same cell
// rectangles, so a change to them moves both the picture and the clickable place.
constexpr int kNavy = 0x000080;

QString DateText(const PackedDate& d)
{
    // Ten characters are read back by length, so the result does not depend on what the eleventh
    // byte holds.
    char out[11];
    FormatPackedDatePadded(d, out);
    return QString::fromLatin1(out, 10);
}

// The folder pictures of the ledger cells (96 x 110): an open folder for the chosen ledger, a
// closed one for the others.
void DrawFolder(QPainter& p, const QRect& r, bool selected)
{
    // Drawn from back to front: tab and back, then the sheets, then the front that covers their
    // lower part. The saved state keeps the pen, brush and render hint from leaking into the
    // caller's drawing.
    p.save();
    p.setRenderHint(QPainter::Antialiasing, false);
    const QColor body = selected ? QColor(255, 224, 128) : QColor(240, 200, 96);
    const QColor edge(128, 96, 0);
    const QRect tab(r.left() + 8, r.top() + 14, 34, 12);
    const QRect back(r.left() + 8, r.top() + 24, 80, 74);
    p.setPen(edge);
    p.setBrush(body.darker(110));
    p.drawRect(tab);
    p.drawRect(back);
    // Sheets inside.
    p.setBrush(Qt::white);
    // The open folder shows 30 pixels of sheet above its front (18 to 48), the closed one 10 (30
    // to 40).
    p.drawRect(QRect(r.left() + 16, r.top() + (selected ? 18 : 30), 64, 50));
    p.setBrush(body);
    if (selected) {
        const QPolygon front({QPoint(r.left() + 8, r.top() + 98), QPoint(r.left() + 18, r.top() + 48),
                              QPoint(r.left() + 94, r.top() + 48), QPoint(r.left() + 88, r.top() + 98)});
        p.drawPolygon(front);
    } else {
        p.drawRect(QRect(r.left() + 8, r.top() + 40, 80, 58));
    }
    p.restore();
}

}  // namespace

using namespace tanpyou_kanri;

void CTanpyouKanriPane::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    CalcLayout();
}

// The order matters: the buttons and the scroll ranges are worked out from layout_, so it has to
// be filled first.
void CTanpyouKanriPane::CalcLayout()
{
    const int s = style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    layout_ = CalcTanpyouKanriLayout(width(), height(), s);
    // The layout's right and bottom lie just outside the area, while a QRect built from two points
    // includes both corners. A span from 10 to 20 thus becomes pixels 10 to 19, ten wide.
    const auto rect = [](const TanpyouKanriRect& r) { return QRect(QPoint(r.left, r.top), QPoint(r.right - 1, r.bottom - 1)); };
    const QRect ledgers = rect(layout_.ledgers), slips = rect(layout_.slips), year = rect(layout_.year);
    // right() + 1 is the outer edge again, so each bar takes the last s pixels inside its field.
    // The painting leaves that strip out of its clip.
    ledgerBar_->setGeometry(ledgers.right() + 1 - s, ledgers.top(), s, ledgers.height());
    slipBar_->setGeometry(slips.right() + 1 - s, slips.top(), s, slips.height());
    spin_->setGeometry(year.right() + 1 - s, year.top(), s, year.height());
    // Two pixels larger on each side, the room that the sunken edge takes around the painted
    // fields.
    sideCombo_->setGeometry(rect(layout_.side).adjusted(-2, -2, 2, 2));
    PlaceButtons();
    SetScrollRanges();
}

// Lays the buttons in two groups, the ledger buttons from the left edge and the rest from the left
// of the cards. After each call x holds the right edge of the button just placed: 7 + 74 = 81, so
// the next starts at 86.
void CTanpyouKanriPane::PlaceButtons()
{
    const int slipLeft = layout_.slips.left;
    int x = 7;
    const auto place = [&](int id, int left, int width) {
        // x moves on even when no button has this id, so the later ones keep their places.
        if (CPaneButton* b = Button(id)) b->setGeometry(left, 1, width, 27);
        x = left + width;
    };
    place(kBtnNewLedger, 7, 74);
    place(kBtnChangeLedger, x + 5, 74);
    place(kBtnDeleteLedger, x, 74);
    place(kBtnNewSlip, slipLeft - 2, 74);
    place(kBtnChangeSlip, x + 5, 42);
    place(kBtnCopySlip, x, 42);
    place(kBtnDeleteSlip, x + 5, 42);
    place(kBtnSearch, x + 5, 74);
    place(kBtnMemo, x, 74);
    place(kBtnTenki, x, 90);
    // The posting button exists only where it fits.
    if (CPaneButton* b = Button(kBtnTenki)) b->setVisible(x < width());
}

// Both bars count rows, not pixels or entries. Call this again whenever the lists or the layout
// change size.
void CTanpyouKanriPane::SetScrollRanges()
{
    // Before the first layout there are no columns yet; the layout sets the ranges.
    if (layout_.ledgerColumns <= 0 || layout_.slipColumns <= 0) return;
    // The largest value puts the last row at the bottom of the view: 500 entries in 3 columns and
    // 4 rows give 499 / 3 - 4 + 1 = 163, which shows rows 163 to 166.
    const auto range = [](int count, int columns, int rows) { return count < 2 ? 0 : std::max(0, (count - 1) / columns - rows + 1); };
    // A smaller range can pull the bar's value back. The blockers keep that from calling the
    // valueChanged handlers, so the caller has to repaint by itself.
    const QSignalBlocker a(ledgerBar_), b(slipBar_);
    // Unlike the cards, the ledgers scroll until their last row stands at the top: 100 entries in
    // 2 columns give 99 / 2 = 49.
    ledgerBar_->setRange(0, ledgers_.size() < 2 ? 0 : static_cast<int>(ledgers_.size() - 1) / layout_.ledgerColumns);
    ledgerBar_->setPageStep(layout_.ledgerRows);
    slipBar_->setRange(0, range(static_cast<int>(slips_.size()), layout_.slipColumns, layout_.slipRows));
    slipBar_->setPageStep(layout_.slipRows);
}

// Takes a place on the screen, not a list index. The column count must not be zero here;
// paintEvent and HitTestLedger both turn back before that.
QRect CTanpyouKanriPane::LedgerCellRect(int cell) const
{
    const int col = cell % layout_.ledgerColumns, row = cell / layout_.ledgerColumns;
    return QRect(layout_.ledgers.left + col * layout_.ledgerCellWidth, layout_.ledgers.top + row * layout_.ledgerCellHeight,
                 layout_.ledgerCellWidth, layout_.ledgerCellHeight);
}

QRect CTanpyouKanriPane::SlipCellRect(int cell) const
{
    const int col = cell % layout_.slipColumns, row = cell / layout_.slipColumns;
    // The grid lines lie between the cards: at a card width of 200, column 0 starts at left + 1,
    // the next line is at left + 201 and column 1 starts at left + 202.
    return QRect(layout_.slips.left + 1 + col * (layout_.slipCellWidth + 1),
                 layout_.slips.top + 1 + row * (layout_.slipCellHeight + 1), layout_.slipCellWidth, layout_.slipCellHeight);
}

void CTanpyouKanriPane::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const auto rect = [](const TanpyouKanriRect& r) { return QRect(QPoint(r.left, r.top), QPoint(r.right - 1, r.bottom - 1)); };
    // The whole widget has to be filled, because WA_OpaquePaintEvent tells Qt not to erase the
    // background first.
    p.fillRect(this->rect(), palette().color(QPalette::Button));
    DrawRaisedEdge(p, this, this->rect());
    // Without columns the cell arithmetic would divide by zero, so only the empty pane is drawn.
    if (layout_.ledgerColumns <= 0 || layout_.slipColumns <= 0) return;
    const QRect ledgers = rect(layout_.ledgers), slips = rect(layout_.slips), name = rect(layout_.name),
                year = rect(layout_.year);
    const QFontMetrics fm(font());
    for (const QRect& r : {ledgers, slips, name, year}) {
        p.fillRect(r, Qt::white);
        DrawSunkenEdge(p, this, r.adjusted(-2, -2, 2, 2));
    }
    p.setPen(Qt::black);
    const auto label = [&](const QRect& field, const QString& text) {
        const int w = fm.horizontalAdvance(text);
        // Every label ends 7 pixels left of its field, however long its text is.
        p.drawText(QRect(field.left() - 2 - 5 - w, field.top(), w, field.height()), Qt::AlignVCenter, text);
    };
    label(name, QStringLiteral("台帳"));
    label(year, QStringLiteral("年度"));
    label(rect(layout_.side), QStringLiteral("種別"));
    if (LedgerChosen()) p.drawText(name.adjusted(3, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft, SjisFieldToQString(current_.name));
    p.save();
    p.setClipRect(year);
    p.drawText(year.adjusted(3, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft, QString::asprintf("%4d", nendo_));
    p.restore();

    // Ledger cells.
    p.save();
    p.setClipRect(ledgers.adjusted(0, 0, -ledgerBar_->width(), 0));
    // One row more than fits whole, so that a row cut off at the bottom still shows; the clip
    // trims it. HitTestLedger does not accept clicks on that row.
    for (int cell = 0; cell < layout_.ledgerColumns * (layout_.ledgerRows + 1); ++cell) DrawLedgerCell(p, cell);
    p.restore();

    // Document grid and cards.
    p.save();
    const QRect cards = slips.adjusted(0, 0, -slipBar_->width(), 0);
    p.setClipRect(cards);
    p.setPen(QColor(192, 192, 192));
    // One line more than there are columns, to close the last one; the rows below do the same.
    for (int c = 0; c <= layout_.slipColumns; ++c) {
        const int x = layout_.slips.left + c * (layout_.slipCellWidth + 1);
        p.drawLine(x, cards.top(), x, cards.bottom());
    }
    for (int r = 0; r <= layout_.slipRows; ++r) {
        const int y = layout_.slips.top + r * (layout_.slipCellHeight + 1);
        p.drawLine(cards.left(), y, cards.right(), y);
    }
    // Without a chosen ledger the empty grid stays and no card is drawn.
    if (LedgerChosen())
        for (int cell = 0; cell < layout_.slipColumns * layout_.slipRows; ++cell) DrawSlipCard(p, cell);
    p.restore();
}

void CTanpyouKanriPane::DrawLedgerCell(QPainter& p, int cell)
{
    const QRect r = LedgerCellRect(cell);
    p.fillRect(r, Qt::white);
    const int index = cell + ledgerBar_->value() * layout_.ledgerColumns;
    // ledgerCount_ is the limit rather than the vector's size, since the vector also holds unused
    // slots.
    if (index >= ledgerCount_) return;
    const bool selected = index == selLedger_;
    // Centres picture and name as one block: 113 down to the name, then two lines of 18, make 149.
    const int top = (r.top() + r.bottom() + 1 - 149) / 2;
    const QRect picture(r.left() + (r.width() - 96) / 2, top, 96, 110);
    DrawFolder(p, picture, selected);
    std::string first, second;
    SplitLedgerName(SjisFieldText(ledgers_[static_cast<std::size_t>(index)].name), &first, &second);
    const QFontMetrics fm(font());
    int y = top + 113;
    for (const std::string& line : {first, second}) {
        if (!line.empty()) {
            const QString text = SjisToQString(line);
            const int w = fm.horizontalAdvance(text);
            const QRect box(r.left() + (r.width() - w) / 2, y, w, fm.height());
            // QColor ignores the alpha of a QRgb, so kNavy comes out opaque although its top byte
            // is zero.
            p.fillRect(box, selected ? QColor(QRgb(kNavy)) : QColor(Qt::white));
            p.setPen(selected ? Qt::white : Qt::black);
            p.drawText(box, Qt::AlignCenter, text);
        }
        // Moves on for an empty first part too, so the second part keeps its place.
        y += 18;
    }
}

void CTanpyouKanriPane::DrawSlipCard(QPainter& p, int cell)
{
    const QRect r = SlipCellRect(cell);
    p.fillRect(r, Qt::white);
    const int index = cell + slipBar_->value() * layout_.slipColumns;
    if (index >= static_cast<int>(slips_.size())) return;
    const TanpyouKanriEntry& e = slips_[static_cast<std::size_t>(index)];
    // Key 0 marks an empty slot: it stays blank but can still carry the selection frame below.
    if (e.row.key != 0) {
        p.save();
        p.setClipRect(r);
        p.setPen(Qt::black);
        const QFontMetrics fm(font());
        const int line = (r.height() - 4) / 5;
        // y is a baseline, as drawText with a point expects. For a card 104 high and a font of
        // height 12 and ascent 10, a line is 20 and the first baseline lies 2 + 4 + 10 = 16 below
        // the top.
        int y = r.top() + (r.height() - 5 * line) / 2 + (line - fm.height()) / 2 + fm.ascent();
        const int x = r.left() + 2;
        // Side 0 is the quote and any other the invoice; the choice picks the number, the amount
        // and both dates from the one row.
        const bool quote = side_ == 0;
        p.drawText(x, y, QStringLiteral("No.") + (quote ? SjisFieldToQString(e.row.mitsumoriNo) : SjisFieldToQString(e.row.seikyuuNo)));
        y += line;
        p.drawText(x, y, SjisFieldToQString(e.row.kenmei));
        y += line;
        p.drawText(x, y, SjisFieldToQString(e.customerName));
        y += line;
        const QString label = quote ? QStringLiteral("見積(印刷)額") : QStringLiteral("請求(印刷)額");
        p.drawText(x, y, label);
        const std::int64_t amount = quote ? e.row.mitsumoriKingaku : e.row.seikyuuKingaku;
        char yen[31];
        // An amount of zero or less, or one that cannot be formatted, leaves the label standing
        // alone.
        if (amount > 0 && FormatYen(amount, yen, sizeof yen)) {
            // The stored 0x5C is the yen sign; the substituted fonts would draw a backslash.
            QString text = QString::fromLatin1(yen + 1);
            text.prepend(QChar(0x00A5));
            p.drawText(r.left() + fm.horizontalAdvance(label) + 5, y, text);
        }
        y += line;
        p.drawText(x, y, QStringLiteral("作成日"));
        p.drawText(r.left() + 53, y, DateText(quote ? e.row.mitsumoriSakusei : e.row.seikyuuSakusei));
        // The print date starts at mid-card but never nearer than 143 pixels, which leaves room
        // for the creation date: 143 for a card 240 wide, 160 for one of 320.
        const int px = std::max(r.left() + 143, r.left() + r.width() / 2);
        p.drawText(px, y, QStringLiteral("印刷日"));
        p.drawText(px + 51, y, DateText(quote ? e.row.mitsumoriInsatsu : e.row.seikyuuInsatsu));
        p.restore();
    }
    if (index == selSlip_) {
        p.save();
        p.setPen(QPen(Qt::black, 2));
        p.setBrush(Qt::NoBrush);
        // Drawn one pixel in, so the two-pixel pen stays inside the card and off the grid lines.
        p.drawRect(r.adjusted(1, 1, -1, -1));
        p.restore();
    }
}
