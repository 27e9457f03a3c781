/*
 * Shows seven labelled boxes and flips one at each click. The constructor places the labels,
 * showEvent derives the box rectangles from them, and painting and hit-testing both use those
 * rectangles, so BoxRect and HitTest give useful answers only once the dialog has been shown. A
 * click changes the public switches array directly, and the next paint takes its text from there.
 */
#include "estimate/bugake/ui/FuzokuhinUmuDlg.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <cstring>

#include "common/ui/DialogButtons.h"
#include "common/ui/DialogPlacement.h"
#include "common/ui/DialogUnits.h"
#include "common/ui/ModalDialogs.h"
#include "common/ui/WindowFrame.h"

namespace {

constexpr const char* kLabels[7] = {"同上付属品", "同上支持材", "同上ｺﾈｸｼｮﾝ", "同上加工材",
                                    "同上継ぎ手", "同上接合材", "同上雑材"};

QRect Du(int x, int y, int w, int h)
{
    return QRect(kDialogUnits.X(x), kDialogUnits.Y(y), kDialogUnits.X(w), kDialogUnits.Y(h));
}

}  // namespace

CFuzokuhinUmuDlg::CFuzokuhinUmuDlg(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("196"));
    setWindowTitle(QStringLiteral("付属品等の有無"));
    QFont f(QStringLiteral("ＭＳ Ｐゴシック"));
    f.setPointSize(11);
    setFont(f);
    setFixedSize(kDialogUnits.X(92), kDialogUnits.Y(147));
    for (int i = 0; i < 7; ++i) {
        auto* label = new QLabel(QString::fromUtf8(kLabels[i]), this);
        // showEvent finds the labels by these names and uses the result directly, so both places
        // must count from the same 1153.
        label->setObjectName(QString::number(1153 + i));
        label->setGeometry(Du(8, 8 + i * 15, 46, 11));
    }
    AddOkCancelButtons(this, Du(6, 124, 38, 14), Du(48, 124, 38, 14));
}

int CFuzokuhinUmuDlg::DoModal()
{
    std::memcpy(initial_, switches, sizeof switches);
    return RunModal(*this);
}

// The border pixels do not count: a box from x 75 to 100 is hit from 76 to 99.
int CFuzokuhinUmuDlg::HitTest(const QPoint& p) const
{
    for (int i = 0; i < 7; ++i) {
        const QRect& r = boxes_[i];
        if (p.x() > r.left() && p.x() < r.right() && p.y() > r.top() && p.y() < r.bottom()) return i;
    }
    return -1;
}

void CFuzokuhinUmuDlg::showEvent(QShowEvent* e)
{
    for (int i = 0; i < 7; ++i) {
        // The corner form of QRect includes both points, hence the -1 and -2 below. A label at x
        // 10, y 20, 60 wide and 16 high gives a box from x 75 to 100 and y 19 to 34.
        const QRect l = findChild<QLabel*>(QString::number(1153 + i))->geometry();
        // Right of the label: 5 pixels away, one pixel higher, as wide as the label is high + 10.
        boxes_[i] = QRect(QPoint(l.x() + l.width() + 5, l.y() - 1), QPoint(l.x() + l.width() + 5 + l.height() + 10 - 1, l.y() + l.height() - 2));
    }
    if (position.x() != 0 && position.y() != 0) PlaceDialogAt(this, position);
    QDialog::showEvent(e);
}

void CFuzokuhinUmuDlg::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    for (int i = 0; i < 7; ++i) {
        const QRect& box = boxes_[i];
        p.fillRect(box, Qt::white);
        DrawSunkenEdge(p, this, box);
        const QRect text = box.adjusted(1, 1, -1, -1);
        p.save();
        p.setClipRect(text);
        p.setPen(Qt::black);
        p.drawText(text, Qt::AlignCenter, switches[i] ? QStringLiteral("有") : QStringLiteral("無"));
        p.restore();
    }
}

void CFuzokuhinUmuDlg::mousePressEvent(QMouseEvent* e)
{
    const int hit = HitTest(e->position().toPoint());
    if (hit >= 0) {
        // Any non-zero value counts as on, so a 2 set by the caller becomes 0 at the first click
        // and 1 at the second.
        switches[hit] = switches[hit] ? 0 : 1;
        update(boxes_[hit]);
    }
    QDialog::mousePressEvent(e);
}
