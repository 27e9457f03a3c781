/*
 * Draws six quantities into boxes and has them edited in the calculator dialog. The constructor
 * lays out hidden marker labels, showEvent copies their rectangles into boxes_, and painting and
 * hit-testing work from those. A click only moves the selection; a double-click leads to
 * EditWithCalculator, which passes the value out through ValueText and takes the answer back
 * through TakeCalculatorValue. One index serves kLines, boxes_ and quantities, so their orders
 * must agree.
 */
#include "estimate/bugake/ui/HiroidashiSuuryouDlg.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPainter>

#include "common/CurrencyText.h"
#include "common/ui/DentakuDlg.h"
#include "common/ui/DialogButtons.h"
#include "common/ui/DialogPlacement.h"
#include "common/ui/DialogUnits.h"
#include "common/ui/ModalDialogs.h"
#include "common/ui/WindowFrame.h"
#include "common/Money.h"

namespace {

// A quantity's caption and the id that names its marker label. The index of a quantity is its
// place in the table, not the order of the ids: 1524 stands before 1523.
struct Line {
    const char* label;
    int id;
};
// In the take-off row's order; the ids are those of the value statics.
constexpr Line kLines[6] = {{"標準", 1522}, {"隠蔽", 1524}, {"露出", 1523},
                            {"ピット", 1525}, {"ダクト", 1526}, {"埋設", 1527}};

QRect Du(int x, int y, int w, int h)
{
    return QRect(kDialogUnits.X(x), kDialogUnits.Y(y), kDialogUnits.X(w), kDialogUnits.Y(h));
}

}  // namespace

CHiroidashiSuuryouDlg::CHiroidashiSuuryouDlg(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("230"));
    setWindowTitle(QStringLiteral("拾い出し数量"));
    QFont f(QStringLiteral("ＭＳ Ｐゴシック"));
    f.setPointSize(11);
    setFont(f);
    setFixedSize(kDialogUnits.X(92), kDialogUnits.Y(120));
    for (int i = 0; i < 6; ++i) {
        auto* label = new QLabel(QString::fromUtf8(kLines[i].label), this);
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        label->setGeometry(Du(4, 8 + i * 14, 26, 10));
        // The hidden static only marks where the value is drawn.
        auto* mark = new QLabel(this);
        mark->setObjectName(QString::number(kLines[i].id));
        mark->setGeometry(Du(36, 8 + i * 14, 50, 10));
        mark->hide();
    }
    AddOkCancelButtons(this, Du(6, 98, 38, 14), Du(48, 98, 38, 14));
}

QString CHiroidashiSuuryouDlg::ValueText(std::int64_t value)
{
    QString s = QString::fromStdString(CurrencyText(value));
    const int dot = static_cast<int>(s.indexOf(QLatin1Char('.')));
    // Only pads, never rounds: 30000 goes from 3 to 3.00 and 15000 from 1.5 to 1.50, while 12345
    // stays 1.2345.
    if (dot < 0) s += QStringLiteral(".00");
    else if (s.size() - dot == 2) s += QLatin1Char('0');
    return s;
}

QPoint CHiroidashiSuuryouDlg::PlaceBesideCell(const QRect& cell, const QSize& size, const QRect& bounds)
{
    int x = cell.x() + cell.width() + 1;
    int y = cell.y();
    // No room on the right, so the dialog flips to the left side. For a cell at x 500, 80 wide, a
    // dialog 200 wide and bounds ending at 750, 581 + 200 is past the end and x becomes 500 - 1 -
    // 200 = 299.
    if (x + size.width() > bounds.x() + bounds.width()) x = cell.x() - 1 - size.width();
    // Vertically it does not flip but slides up until its bottom meets that of the bounds.
    if (y + size.height() > bounds.y() + bounds.height()) y = bounds.y() + bounds.height() - size.height();
    // The clamp comes last and is to 0, not to the left and top of the bounds, so a dialog too
    // large for the room keeps its upper left corner at non-negative coordinates.
    return QPoint(std::max(0, x), std::max(0, y));
}

int CHiroidashiSuuryouDlg::DoModal() { return RunModal(*this); }

QRect CHiroidashiSuuryouDlg::ValueRect(int index) const { return boxes_[index]; }

int CHiroidashiSuuryouDlg::HitTest(const QPoint& p) const
{
    for (int i = 0; i < 6; ++i) {
        const QRect& r = boxes_[i];
        if (p.x() > r.left() && p.x() < r.right() && p.y() > r.top() && p.y() < r.bottom()) return i;
    }
    return -1;
}

void CHiroidashiSuuryouDlg::showEvent(QShowEvent* e)
{
    if (!cellRect.isEmpty()) {
        // Used when there is no bounds window: so large that the dialog in practice stays on the
        // right of the cell.
        QRect bounds = QRect(QPoint(0, 0), QSize(1 << 20, 1 << 20));
        if (QWidget* w = DialogBoundsWindow())
            bounds = QRect(w->mapToGlobal(QPoint(0, 0)), w->size()).adjusted(0, 2, 0, -2);
        move(PlaceBesideCell(cellRect, frameGeometry().size(), bounds));
    }
    // A hidden label keeps the geometry it was given, which is all that is read here.
    for (int i = 0; i < 6; ++i)
        if (auto* mark = findChild<QLabel*>(QString::number(kLines[i].id))) boxes_[i] = mark->geometry();
    QDialog::showEvent(e);
}

void CHiroidashiSuuryouDlg::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    for (int i = 0; i < 6; ++i) {
        const QRect& box = boxes_[i];
        if (box.isEmpty()) continue;
        p.fillRect(box, Qt::white);
        DrawSunkenEdge(p, this, box.adjusted(-2, -2, 2, 2));
        // The wider right margin keeps the digits clear of the selection frame, whose two lines
        // take the last two pixels of the box.
        const QRect text = box.adjusted(1, 1, -3, -1);
        p.save();
        p.setClipRect(text);
        p.setPen(Qt::black);
        p.drawText(text, Qt::AlignRight | Qt::AlignVCenter, ValueText(quantities[i]));
        p.restore();
        if (i == selected_) {
            p.setPen(Qt::black);
            p.setBrush(Qt::NoBrush);
            p.drawRect(box.adjusted(0, 0, -1, -1));
            p.drawRect(box.adjusted(1, 1, -2, -2));
        }
    }
}

void CHiroidashiSuuryouDlg::mousePressEvent(QMouseEvent* e)
{
    const int hit = HitTest(e->position().toPoint());
    if (hit >= 0 && hit != selected_) {
        selected_ = hit;
        update();
    }
    QDialog::mousePressEvent(e);
}

void CHiroidashiSuuryouDlg::mouseDoubleClickEvent(QMouseEvent* e)
{
    const int hit = HitTest(e->position().toPoint());
    if (hit >= 0) EditWithCalculator(hit);
}

void CHiroidashiSuuryouDlg::EditWithCalculator(int index)
{
    selected_ = index;
    CDentakuDlg calc(this);
    calc.SetCellRect(frameGeometry());
    calc.SetStartText(ValueText(quantities[index]));
    if (calc.DoModal() != QDialog::Accepted) return;
    if (TakeCalculatorValue(index, calc.ResultText())) update();
}

bool CHiroidashiSuuryouDlg::TakeCalculatorValue(int index, const QString& text)
{
    const auto value = ParseCurrencyText(text.toStdString());
    if (!value) return false;
    // Rounded before the comparison, so an entry that differs only below 0.01 counts as no change:
    // 1.2345 over a stored 1.23 goes from 12345 to 12300 and returns false, and the caller skips
    // the repaint.
    const std::int64_t rounded = KeisanRound(*value, kStepCent);
    if (rounded == quantities[index]) return false;
    quantities[index] = rounded;
    return true;
}
