/*
 * Shows a calculator whose keys are painted rectangles rather than child widgets. Init builds the
 * key table once; mouse and keyboard events look up a key in it and pass it through PressKey and
 * ReleaseKey to OnCommand, which hands the id to calc_ and then repaints or closes the dialog. The
 * digits and the point act when pressed, the other keys when released. The pressed flag of a key
 * links the two halves and also decides how paintEvent draws it.
 */
#include "common/ui/DentakuDlg.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionButton>
#include <QToolTip>

#include "common/LayoutGlobals.h"
#include "common/MessageService.h"
#include "common/ui/DialogPlacement.h"
#include "common/ui/WindowFrame.h"
#include "common/ui/ModalDialogs.h"

namespace {

// The key rectangles in Init are absolute pixels laid out for this fixed client size, so the two
// have to change together.
constexpr int kClientWidth = 274;
constexpr int kClientHeight = 198;

// Takes exclusive right and bottom edges, while QRect's two-point constructor includes its
// corners, hence the minus 1: KeyRect(16, 40, 52, 64) is 36 by 24 pixels and its right() is 51.
QRect KeyRect(int left, int top, int right, int bottom) { return QRect(QPoint(left, top), QPoint(right - 1, bottom - 1)); }

// Relies on the ids running without a gap from 0 up to the point, which counts as a digit key
// here.
bool IsDigitKey(int id) { return id >= kDentaku0 && id <= kDentakuPoint; }

}  // namespace

CDentakuDlg::CDentakuDlg(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("電子卓上計算機"));
    setObjectName(QStringLiteral("157"));
    QFont f(QStringLiteral("ＭＳ ゴシック"));
    f.setPixelSize(12);
    setFont(f);
    setFixedSize(kClientWidth, kClientHeight);
    setMouseTracking(false);
}

// Runs its body once, whichever of DoModal, showEvent or OnCommand comes first. The start text is
// read here, so it has to be set before that. keys_ does not grow afterwards, which keeps the Key
// pointers from KeyAt and KeyForKeyboard valid.
void CDentakuDlg::Init()
{
    if (initialised_) return;
    initialised_ = true;
    display_ = QRect((kClientWidth - 252) / 2, 5, 252, 24);
    const char* const digits[] = {"０", "１", "２", "３", "４", "５", "６", "７", "８", "９"};
    auto add = [this](int id, QRect r, const QString& caption) { keys_.push_back(Key{id, r, caption, false}); };
    const int lefts[] = {16, 56, 96};
    // Each pass fills one column from the top: i = 0 places 7, 4 and 1 at left edge 16, i = 1
    // places 8, 5 and 2 at 56.
    for (int i = 0; i < 3; ++i) {
        add(2112 + i, KeyRect(lefts[i], 40, lefts[i] + 36, 64), QString::fromUtf8(digits[7 + i]));
        add(2109 + i, KeyRect(lefts[i], 68, lefts[i] + 36, 92), QString::fromUtf8(digits[4 + i]));
        add(2106 + i, KeyRect(lefts[i], 96, lefts[i] + 36, 120), QString::fromUtf8(digits[1 + i]));
    }
    add(kDentaku0, KeyRect(16, 124, 92, 148), QString::fromUtf8(digits[0]));
    add(kDentakuPoint, KeyRect(96, 124, 132, 148), QStringLiteral("・"));
    add(kDentakuDivide, KeyRect(142, 40, 178, 64), QStringLiteral("÷"));
    add(kDentakuTimes, KeyRect(142, 68, 178, 92), QStringLiteral("×"));
    add(kDentakuPlus, KeyRect(142, 96, 178, 148), QStringLiteral("＋"));
    add(kDentakuPercent, KeyRect(182, 40, 218, 64), QStringLiteral("％"));
    add(kDentakuMinus, KeyRect(182, 68, 218, 92), QStringLiteral("－"));
    add(kDentakuEquals, KeyRect(182, 96, 218, 148), QStringLiteral("＝"));
    add(kDentakuClear, KeyRect(222, 40, 258, 64), QStringLiteral("Ｃ"));
    add(kDentakuClearEntry, KeyRect(222, 68, 258, 92), QStringLiteral("CE"));
    add(kDentakuSign, KeyRect(222, 96, 258, 120), QStringLiteral("±"));
    add(kDentakuPlusOne, KeyRect(16, 160, 72, 188), QStringLiteral("＋1"));
    add(kDentakuMinusOne, KeyRect(78, 160, 132, 188), QStringLiteral("－1"));
    add(kDentakuSet, KeyRect(142, 160, 198, 188), QStringLiteral("設定"));
    add(IDCANCEL, KeyRect(204, 160, 258, 188), QStringLiteral("取消"));

    calc_.Start(start_.toStdString());
    displayFont_ = QFont(QStringLiteral("ＭＳ ゴシック"));
    displayFont_.setPixelSize(18);
}

int CDentakuDlg::DoModal()
{
    Init();
    return RunModal(*this);
}

void CDentakuDlg::showEvent(QShowEvent* e)
{
    Init();
    Place();
    QDialog::showEvent(e);
}

// Beside the cell: to its right, or to its left when the right side would leave the main
// window's client area; level with it, or pulled up to stay above the area's bottom.
void CDentakuDlg::Place()
{
    // An unset rectangle has left and top 0, so the dialog then stays at its default position.
    if (cell_.left() == 0 || cell_.top() == 0) return;
    const QSize size = frameGeometry().size();
    // Leaves one free pixel: a cell at left 100 and 50 wide ends at pixel 149, and the dialog
    // starts at 151. The flip to the left side below keeps the same gap.
    int x = cell_.left() + cell_.width() + 1;
    int y = cell_.top();
    if (QWidget* w = DialogBoundsWindow()) {
        QRect area(w->mapToGlobal(QPoint(0, 0)), w->size());
        area.adjust(0, 2, 0, -2);
        if (x + size.width() > area.right() + 1) x = cell_.left() - size.width() - 1;
        if (y + size.height() > area.bottom() + 1) y = area.bottom() + 1 - size.height();
    }
    move(x, y);
}

void CDentakuDlg::OnCommand(int id)
{
    Init();
    if (id == IDCANCEL) {  // "取消"
        reject();
        return;
    }
    // Press returns true when the dialog is to close with the result; otherwise the display may
    // have changed and is repainted.
    if (calc_.Press(id)) {
        accept();
        return;
    }
    update();
}

CDentakuDlg::Key* CDentakuDlg::KeyAt(const QPoint& p)
{
    for (auto& k : keys_) {
        // Strictly inside: the key's outline does not count.
        if (p.x() > k.rect.left() && p.x() < k.rect.right() + 1 && p.y() > k.rect.top() && p.y() < k.rect.bottom() + 1)
            return &k;
    }
    return nullptr;
}

void CDentakuDlg::PressKey(Key& k)
{
    // A key that is already down does not run its command again; callers that want a repeat clear
    // the flag first.
    if (k.pressed) return;
    k.pressed = true;
    update(k.rect);
    if (IsDigitKey(k.id)) OnCommand(k.id);
}

// Raises the key; `command` is false when the pointer was dragged off it, which cancels the click.
// Digit keys are left out because PressKey has already run them.
void CDentakuDlg::ReleaseKey(Key& k, bool command)
{
    if (!k.pressed) return;
    k.pressed = false;
    update(k.rect);
    if (command && !IsDigitKey(k.id)) OnCommand(k.id);
}

void CDentakuDlg::mousePressEvent(QMouseEvent* e)
{
    if (e->button() != Qt::LeftButton) return;
    if (Key* k = KeyAt(e->position().toPoint())) PressKey(*k);
}

void CDentakuDlg::mouseReleaseEvent(QMouseEvent* e)
{
    if (e->button() != Qt::LeftButton) return;
    // Releasing over a key that was not pressed does nothing, since ReleaseKey checks the flag.
    if (Key* k = KeyAt(e->position().toPoint())) ReleaseKey(*k, true);
}

void CDentakuDlg::mouseMoveEvent(QMouseEvent* e)
{
    if (!(e->buttons() & Qt::LeftButton)) return;
    const QPoint p = e->position().toPoint();
    // A key left with the button held comes up at once without its command, and moving back onto
    // it does not press it again.
    for (auto& k : keys_)
        if (k.pressed && KeyAt(p) != &k) ReleaseKey(k, false);
}

// Qt sends this event in place of the second press, so without it the second of two quick clicks
// on a digit would be lost. For ±1 it only sets the key down; the command follows on the release.
void CDentakuDlg::mouseDoubleClickEvent(QMouseEvent* e)
{
    if (e->button() != Qt::LeftButton) return;
    Key* k = KeyAt(e->position().toPoint());
    // Digits and ±1 repeat on a double-click; the point does not.
    if (k && ((k->id >= kDentaku0 && k->id <= kDentaku9) || k->id == kDentakuPlusOne || k->id == kDentakuMinusOne))
        PressKey(*k);
}

// Digits, the point and the four operators count only from the numeric pad, while Enter and Space
// work without it. The digit mapping needs ascending ids: pad 7 gives kDentaku0 + 7.
CDentakuDlg::Key* CDentakuDlg::KeyForKeyboard(const QKeyEvent* e)
{
    int id = 0;
    const bool pad = e->modifiers() & Qt::KeypadModifier;
    const int key = e->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) id = kDentakuEquals;
    else if (key == Qt::Key_Space) id = kDentakuPlusOne;
    else if (pad && key >= Qt::Key_0 && key <= Qt::Key_9) id = kDentaku0 + (key - Qt::Key_0);
    else if (pad && (key == Qt::Key_Period || key == Qt::Key_Comma)) id = kDentakuPoint;
    else if (pad && key == Qt::Key_Slash) id = kDentakuDivide;
    else if (pad && key == Qt::Key_Asterisk) id = kDentakuTimes;
    else if (pad && key == Qt::Key_Plus) id = kDentakuPlus;
    else if (pad && key == Qt::Key_Minus) id = kDentakuMinus;
    for (auto& k : keys_)
        if (k.id == id) return &k;
    return nullptr;
}

void CDentakuDlg::keyPressEvent(QKeyEvent* e)
{
    // The base class turns Escape into reject, the same outcome as "取消".
    if (e->key() == Qt::Key_Escape) {
        QDialog::keyPressEvent(e);
        return;
    }
    if (Key* k = KeyForKeyboard(e)) {
        // Auto-repeat passes only for the digits and the point; holding an operator key down gives
        // one command, on its release.
        if (!e->isAutoRepeat() || IsDigitKey(k->id)) {
            k->pressed = false;  // a held key presses again
            PressKey(*k);
        }
    }
    // Enter is "＝" here, never the dialog's default button.
}

void CDentakuDlg::keyReleaseEvent(QKeyEvent* e)
{
    // Auto-repeat also sends releases; taking them would run an operator's command again and again
    // while its key is held.
    if (e->isAutoRepeat()) return;
    if (Key* k = KeyForKeyboard(e)) ReleaseKey(*k, true);
}

bool CDentakuDlg::event(QEvent* e)
{
    if (e->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(e);
        Key* k = KeyAt(help->pos());
        // The keys are not widgets and cannot carry tooltips of their own. Passing the key's
        // rectangle makes Qt hide the text once the pointer leaves it.
        if (k && k->id == kDentakuSet) QToolTip::showText(help->globalPos(), QStringLiteral("電卓の数値を、入力枠に送る"), this, k->rect);
        else QToolTip::hideText();
        return true;
    }
    return QDialog::event(e);
}

void CDentakuDlg::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    // Display: white with a sunken edge 2 pixels outside.
    p.fillRect(display_, Qt::white);
    DrawSunkenEdge(p, this, display_.adjusted(-2, -2, 2, 2));

    const QString error = QString::fromStdString(calc_.ErrorText());
    if (!error.isEmpty()) {
        p.setFont(displayFont_);
        p.setPen(QColor(255, 0, 0));
        p.drawText(display_, Qt::AlignCenter, error);
    } else {
        // The right 18 pixels stay free for the operator sign: the display spans x 11 to 262, the
        // number ends at 244 and the sign takes 246 to 262.
        const QRect number = display_.adjusted(0, 0, -18, 0);
        p.save();
        // Clipped so that a long number, being right-aligned, loses its left end instead of
        // running over the frame.
        p.setClipRect(number);
        p.setFont(displayFont_);
        p.setPen(Qt::black);
        p.drawText(number, Qt::AlignRight | Qt::AlignVCenter, QString::fromStdString(calc_.DisplayText()));
        p.restore();
    }
    p.setFont(font());
    p.setPen(Qt::black);
    p.drawText(QRect(display_.right() - 16, display_.top(), 17, display_.height()), Qt::AlignCenter,
               QString::fromStdString(calc_.OperatorText()));

    const QFontMetrics fm(font());
    for (const auto& k : keys_) {
        QStyleOptionButton b;
        b.initFrom(this);
        b.rect = k.rect.adjusted(1, 1, -1, -1);
        b.state = QStyle::State_Enabled | (k.pressed ? QStyle::State_Sunken : QStyle::State_Raised);
        if (k.pressed) b.features |= QStyleOptionButton::Flat;
        style()->drawPrimitive(QStyle::PE_PanelButtonCommand, &b, &p, this);
        const int w = fm.horizontalAdvance(k.caption), h = fm.height();
        // right() is inclusive, hence the plus 1: a caption 12 pixels wide on the key from 16 to
        // 51 starts at (16 + 51 + 1 - 12) / 2 = 28. A pressed key shifts its caption one pixel
        // right and down.
        int x = (k.rect.left() + k.rect.right() + 1 - w) / 2;
        int y = (k.rect.top() + k.rect.bottom() + 1 - h - LayoutHeightAdjust) / 2 + LayoutTextOffset - 1;
        if (k.pressed) {
            ++x;
            ++y;
        }
        p.save();
        p.setClipRect(k.rect);
        // y is the top of the text, but drawText at a point takes the baseline, so the ascent is
        // added.
        p.drawText(QPoint(x, y + fm.ascent()), k.caption);
        p.restore();
        // drawRect with a one-pixel pen covers one pixel more than the rectangle's size; the minus
        // 1 keeps the outline inside the key.
        p.drawRect(k.rect.adjusted(0, 0, -1, -1));
    }
}
