/*
 * Draws a strip of sunken boxes from values the widget keeps itself: two names as CP932 bytes, a
 * total for each calculation method, and the open job's amount and key. The setters only store and
 * ask for a repaint, so they can be called in any order, shown or hidden. Box positions come from
 * the font's text widths and the client size, and are worked out again at each resize.
 */
#include "combined_invoice/ui/SougouNaviWnd.h"

#include <QFontMetrics>
#include <QPainter>

#include "combined_invoice/SougouKousei.h"
#include "combined_invoice/ui/SougouIds.h"
#include "common/KoujiJouhou.h"
#include "common/SoukatuGyouRec.h"
#include "common/ui/SjisText.h"
#include "common/ui/WindowFrame.h"
#include "platform/Cp932.h"

namespace {

// The dialog frame around the client area.
constexpr int kFrame = 3;

QRect ToQRect(const NaviRect& r)
{
    // QRect's two-corner form includes its last pixel, hence the minus 1: left 10 and right 50
    // become 13 to 52, still 40 pixels wide.
    return QRect(QPoint(r.left + kFrame, r.top + kFrame), QPoint(r.right + kFrame - 1, r.bottom + kFrame - 1));
}

std::string Cut36(const char* field, std::size_t size)
{
    const std::string text = SjisFieldText(field, size);
    return text.substr(0, SjisFitLength(text, 36));
}

}  // namespace

CSougouNaviWnd::CSougouNaviWnd(QWidget* parent, int areaWidth, int method) : QWidget(parent)
{
    setObjectName(QString::number(SougouIds::kNavi));
    methodPair_ = method != 0;
    font_ = QFont(QStringLiteral("標準ゴシック"));
    font_.setPointSize(NaviFontPoints(areaWidth));
    setFont(font_);
    lineHeight_ = NaviLineHeight(areaWidth);
    setGeometry(0, 0, std::max(0, areaWidth - 2), NaviWindowHeight(areaWidth, kFrame));
    hide();
    Relayout();
}

void CSougouNaviWnd::Relayout()
{
    // Measured with the font paintEvent draws with, so the boxes fit the text; the total's sample
    // allows a sign and fifteen grouped digits.
    QFontMetrics m(font_);
    SougouNaviTextWidths t;
    t.seikyuumei = m.horizontalAdvance(QStringLiteral("請求名"));
    t.goukei = m.horizontalAdvance(QStringLiteral("請求合計"));
    t.total = m.horizontalAdvance(QStringLiteral("+000,000,000,000,000"));
    t.keisan = m.horizontalAdvance(QStringLiteral("単体計算"));
    // The frame comes off both sides here and ToQRect adds it back once as an offset.
    layout_ = ComputeSougouNaviLayout(t, width() - 2 * kFrame, height() - 2 * kFrame, lineHeight_);
    update();
}

void CSougouNaviWnd::resizeEvent(QResizeEvent*)
{
    Relayout();
}

void CSougouNaviWnd::SetHeader(const KoujiJouhouRec& header)
{
    name_ = Cut36(header.koujiMei1, sizeof header.koujiMei1);
    bugakeTotal_ = header.mitsumoriGoukei1;
    methodTotal_ = header.mitsumoriGoukei2;
    update();
}

// The conditional picks one member to assign, so the other method's total keeps what SetHeader
// stored.
void CSougouNaviWnd::SetTotal(std::int64_t sale, std::int64_t)
{
    (methodPair_ ? methodTotal_ : bugakeTotal_) = sale;
    update();
}

void CSougouNaviWnd::SetItem(const SougouKouseiRec& job)
{
    itemName_ = Cut36(job.name1, sizeof job.name1);
    itemTotal_ = job.sale;
    // A nonzero key is what lets paintEvent draw the job's amount.
    itemKey_ = job.lineKey;
    update();
}

// Leaves the key alone, so after ClearItem a new amount stays undrawn until SetItem.
void CSougouNaviWnd::SetItemTotal(const GoukeiKingakuRec& total)
{
    itemTotal_ = total.amount[methodPair_ ? 2 : 0];
    update();
}

void CSougouNaviWnd::ClearItem()
{
    itemName_.clear();
    itemTotal_ = 0;
    itemKey_ = 0;
    update();
}

void CSougouNaviWnd::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setFont(font_);
    p.fillRect(rect(), palette().color(QPalette::Button));
    DrawRaisedEdge(p, this, rect());
    struct Box {
        const NaviRect& r;
        const char* label;
    } boxes[] = {
        {layout_.name, "請求名"}, {layout_.total, "請求合計"}, {layout_.itemName, "項目名"},
        {layout_.itemTotal, "項目合計"}, {layout_.method, ""},
    };
    for (const Box& b : boxes) {
        const QRect r = ToQRect(b.r);
        p.fillRect(r, Qt::white);
        // The edge lies 2 pixels outside the box, clear of the white fill.
        DrawSunkenEdge(p, this, r.adjusted(-2, -2, 2, 2));
        if (*b.label) {
            p.setPen(Qt::black);
            const QString label = QString::fromUtf8(b.label);
            const int w = p.fontMetrics().horizontalAdvance(label);
            p.drawText(QRect(r.left() - 4 - w, r.top(), w, r.height()), Qt::AlignRight | Qt::AlignVCenter, label);
        }
    }
    p.setPen(Qt::black);
    p.drawText(ToQRect(layout_.name).adjusted(2, 0, -2, 0), Qt::AlignLeft | Qt::AlignVCenter, SjisToQString(name_));
    p.drawText(ToQRect(layout_.itemName).adjusted(2, 0, -2, 0), Qt::AlignLeft | Qt::AlignVCenter,
               SjisToQString(itemName_));
    // An empty name leaves the total blank, while a zero total under a name is still drawn.
    if (!name_.empty())
        p.drawText(ToQRect(layout_.total).adjusted(2, 0, -2, 0), Qt::AlignRight | Qt::AlignVCenter,
                   QString::fromStdString(SougouNaviAmountText(Total())));
    if (itemKey_ != 0)
        p.drawText(ToQRect(layout_.itemTotal).adjusted(2, 0, -2, 0), Qt::AlignRight | Qt::AlignVCenter,
                   QString::fromStdString(SougouNaviAmountText(itemTotal_)));
    p.drawText(ToQRect(layout_.method), Qt::AlignCenter,
               QString::fromUtf8(SougouNaviMethodText(methodPair_ ? 1 : 0)));
}
