/*
 * Paints a bar with a document's title, side, sale total and cost total. The setters store values
 * and request a repaint, and Measure() computes the boxes for both the painting and the partial
 * updates, so the two agree. SetHeader() loads everything from a header, while SetTotals() and
 * SetTitle() change their own part afterwards. Header values are copied, so the bar keeps no
 * pointer to the header.
 */
#include "oneoff/ui/TanpyouGoukeiBar.h"

#include <QPainter>

#include "common/CurrencyText.h"
#include "common/TanpyouJouhouRec.h"
#include "common/ui/SjisField.h"
#include "common/ui/SjisText.h"
#include "common/ui/WindowFrame.h"
#include "platform/Cp932.h"

namespace {

constexpr int kNarrowView = 1000;
constexpr int kNoCostBoxWidth = 640;
constexpr int kFrame = 2;  // the dialog frame, top and bottom

QString Kenmei(const TanpyouJouhouRec* header)
{
    return header ? SjisFieldToQString(header->kenmei) : QString();
}

}  // namespace

CTanpyouGoukeiBar::CTanpyouGoukeiBar(QWidget* view, int viewWidth) : QWidget(view)
{
    setObjectName(QString::number(kTanpyouGoukeiBarId));
    // Decided once: a later resize of the view changes neither font nor height. A width of 1000
    // gives the narrow form, 26 + 4 = 30 pixels high, and 1001 the wide one, 31 + 4 = 35.
    const bool narrow = viewWidth <= kNarrowView;
    font_ = QFont(QStringLiteral("標準ゴシック"));
    font_.setPointSize(narrow ? 11 : 12);
    boxHeight_ = narrow ? 22 : 25;
    setFixedHeight((narrow ? 26 : 31) + 2 * kFrame);
    setCursor(Qt::ArrowCursor);
}

QString CTanpyouGoukeiBar::AmountText(std::int64_t value)
{
    return QString::fromStdString(GroupedCurrencyText(value));
}

void CTanpyouGoukeiBar::SetHeader(const TanpyouJouhouRec* header)
{
    title_ = Kenmei(header);
    // Without a header the old side and amounts stay stored, but the empty title hides the amounts
    // below.
    if (header) {
        hasHeader_ = true;
        side_ = header->side;
        sale_ = header->goukei;
        cost_ = header->jikkouGoukei;
    }
    amountsShown_ = !title_.isEmpty();
    update();
}

void CTanpyouGoukeiBar::SetTotals(std::int64_t sale, std::int64_t cost)
{
    sale_ = sale;
    cost_ = cost;
    // Totals given here are shown even when the title is empty, until the next SetHeader().
    amountsShown_ = true;
    const Boxes b = Measure();
    // When the cost box is left out its rectangle is null, and the union is then just the sale
    // box.
    update(b.sale.united(b.cost));
}

void CTanpyouGoukeiBar::SetTitle(const TanpyouJouhouRec* header)
{
    title_ = Kenmei(header);
    if (!title_.isEmpty()) amountsShown_ = true;
    update(Measure().title);
}

CTanpyouGoukeiBar::Boxes CTanpyouGoukeiBar::Measure() const
{
    const QFontMetrics fm(font_);
    auto L = [&](const char* s) { return fm.horizontalAdvance(QString::fromUtf8(s)); };
    // Centres the boxes vertically: (30 - 22) / 2 = 4 in the narrow form.
    const int top = (height() - boxHeight_) / 2;
    Boxes b;
    // The sizes follow the font. If the label is 28 pixels wide, the box runs from x 35 to 10 * 28
    // + 15 = 295.
    b.title = QRect(QPoint(L("件名") + 7, top), QPoint(10 * L("件名") + 16 - 1, top + boxHeight_ - 1));
    // The 13 is the 10 pixels before a label and 3 after it; paintEvent() uses the same 10, so
    // change both together.
    b.side = QRect(b.title.right() + 1 + L("種別") + 13, top, L("種別") + 9, boxHeight_);
    // Sized by a sample of a sign and 13 grouped digits, so the box keeps its width whatever the
    // amount.
    const int amountWidth = L("+0,000,000,000,000") + 6;
    b.sale = QRect(b.side.right() + 1 + L("合計金額") + 13, top, amountWidth, boxHeight_);
    // At a width of 640 or less the cost box stays null, which paintEvent() takes as the sign to
    // skip it and its label.
    if (width() > kNoCostBoxWidth) b.cost = QRect(b.sale.right() + 1 + L("実行合計") + 13, top, amountWidth, boxHeight_);
    return b;
}

void CTanpyouGoukeiBar::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), palette().color(QPalette::Button));
    p.setFont(font_);
    p.setPen(Qt::black);
    const QFontMetrics fm(font_);
    const Boxes b = Measure();
    auto label = [&](int x, const char* text) {
        const QString s = QString::fromUtf8(text);
        p.drawText(QRect(x, 0, fm.horizontalAdvance(s) + 2, height()), Qt::AlignVCenter, s);
    };
    auto box = [&](const QRect& r) {
        p.fillRect(r, Qt::white);
        DrawSunkenEdge(p, this, r);
    };
    auto inside = [&](const QRect& r, const QString& text, bool right) {
        // Stays 2 pixels inside the box so that filling and text do not cover the sunken edge.
        const QRect in = r.adjusted(2, 2, -2, -2);
        p.fillRect(in, Qt::white);
        if (text.isEmpty()) return;
        p.save();
        p.setClipRect(in);
        p.drawText(in.adjusted(2, 0, -2, 0), Qt::AlignVCenter | (right ? Qt::AlignRight : Qt::AlignLeft), text);
        p.restore();
    };
    label(4, "件名");
    box(b.title);
    label(b.title.right() + 1 + 10, "種別");
    box(b.side);
    label(b.side.right() + 1 + 10, "合計金額");
    box(b.sale);
    if (!b.cost.isNull()) {
        label(b.sale.right() + 1 + 10, "実行合計");
        box(b.cost);
    }
    inside(b.title, title_, false);
    // Before any document the boxes stay empty.
    inside(b.side, hasHeader_ ? (side_ == 1 ? QStringLiteral("請求") : QStringLiteral("見積")) : QString(), false);
    // The amount boxes are already drawn in white, so leaving here shows them empty instead of
    // with a zero or an old amount.
    if (!amountsShown_) return;
    inside(b.sale, AmountText(sale_), true);
    if (!b.cost.isNull()) inside(b.cost, AmountText(cost_), true);
}
