/*
 * Shows an amount right-aligned in a sunken box and replaces it through the calculator on a left
 * click. The text is the only store: it is what the calculator starts from, and SetAmount formats
 * the parsed result back into it. Setting the amount or text from code emits nothing; only an
 * accepted, readable calculator result emits amountChanged.
 */
#include "common/ui/MaeukekinCtrl.h"

#include <QMouseEvent>
#include <QPainter>

#include "common/CurrencyText.h"
#include "common/ui/DentakuDlg.h"
#include "common/ui/WindowFrame.h"

CMaeukekinCtrl::CMaeukekinCtrl(QWidget* parent) : QWidget(parent)
{
    setFocusPolicy(Qt::ClickFocus);
    setCursor(Qt::ArrowCursor);
}

void CMaeukekinCtrl::FormatAmount(std::string& out, int64_t money) { out = GroupedCurrencyText(money); }

void CMaeukekinCtrl::SetAmount(int64_t money)
{
    std::string t;
    FormatAmount(t, money);
    SetText(QString::fromStdString(t));
}

void CMaeukekinCtrl::SetText(const QString& text)
{
    text_ = text;
    update();
}

void CMaeukekinCtrl::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const QRect inner = rect().adjusted(2, 2, -2, -2);
    p.fillRect(inner, Qt::white);
    DrawSunkenEdge(p, this, rect());
    const QFontMetrics fm(font());
    const int y = (inner.height() - fm.height()) / 2 + inner.top() + 2;
    // The text ends 3 pixels inside the white area: in a box 180 wide, inner.right() is 177 and
    // the text stops at x = 175.
    const int x = inner.right() + 1 - 3 - fm.horizontalAdvance(text_);
    p.setClipRect(inner);
    p.setPen(Qt::black);
    p.drawText(QPoint(x, y + fm.ascent()), text_);
}

void CMaeukekinCtrl::mousePressEvent(QMouseEvent* e)
{
    if (e->button() != Qt::LeftButton) return;
    setFocus(Qt::MouseFocusReason);
    CDentakuDlg calc(this);
    // Placed beside the box as though the cell were one box-height higher.
    const QRect screen(mapToGlobal(QPoint(0, 0)), size());
    calc.SetCellRect(screen.translated(0, -height()));
    calc.SetStartText(text_);
    if (calc.DoModal() != QDialog::Accepted) return;
    const auto value = ParseCurrencyText(calc.ResultText().toStdString());
    if (!value) return;
    // Money is scaled by 10,000, so integer division cuts the fraction: 12,345,600 (1234.56 yen)
    // becomes 12,340,000, and -15,000 becomes -10,000.
    SetAmount(*value / 10000 * 10000);  // whole yen, toward zero
    emit amountChanged();
}
