/*
 * Shows the four rounding choices as rows of radio buttons and turns the checked column of each
 * row into a mode and a step. The caller fills `set` before showing the dialog; the first show
 * event checks the matching buttons, and accept writes modes and steps back. Cancelling therefore
 * leaves `set` as it was given.
 */
#include "settings/ui/HasuuShoriDlg.h"

#include <QButtonGroup>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>

#include "common/ui/DialogPlacement.h"
#include "common/ui/DialogUnits.h"
#include "settings/ui/SpacedLabel.h"

namespace {
constexpr int kLeft[4] = {114, 191, 268, 345};
constexpr int kWidth[4] = {72, 72, 72, 120};
constexpr int kRowHeight = 22;
// Rows are 25 apart and 22 high: the last one starts at 80 and ends at 102, just above the OK and
// cancel buttons at 106.
constexpr int RowTop(int item) { return 5 + 25 * item; }
}  // namespace

CHasuuShoriDlg::CHasuuShoriDlg(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("328"));
    setWindowTitle(QStringLiteral("端数処理"));
    setFixedSize(468, 136);
    for (int i = 0; i < 4; ++i) {
        auto* group = new QButtonGroup(this);  // each row is a group of its own
        for (int c = 0; c < 4; ++c) {
            auto* b = new QRadioButton(QString::fromUtf8(kHasuuColumnCaptions[c]), this);
            b->setObjectName(QString::number(kHasuuFirstButtonId + 4 * i + c));
            b->setGeometry(kLeft[c], RowTop(i), kWidth[c], kRowHeight);
            group->addButton(b);
            buttons_[i][c] = b;
        }
    }
    AddOkCancelButtons(this, QRect(150, 106, 72, 24), QRect(246, 106, 72, 24));
}

void CHasuuShoriDlg::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // A later show event must not overwrite the user's choices with the values in `set`.
    if (initialised_) return;
    initialised_ = true;
    if (x != 0 && y != 0) PlaceDialogAt(this, QPoint(x, y));
    for (int i = 0; i < 4; ++i) {
        const int mode = set[i].mode;
        // A mode outside 0 to 3 leaves its row unchecked, and accept then stores mode 0 for it.
        if (mode >= 0 && mode <= 3) buttons_[i][HasuuColumnOfMode(mode)]->setChecked(true);
    }
}

void CHasuuShoriDlg::accept()
{
    for (int i = 0; i < 4; ++i) {
        int mode = 0;
        for (int c = 0; c < 4; ++c)
            if (buttons_[i][c]->isChecked()) mode = HasuuModeOfColumn(c);
        set[i].mode = mode;
        set[i].step = HasuuStepOfMode(mode);
    }
    QDialog::accept();
}

void CHasuuShoriDlg::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setPen(Qt::black);
    const int textHeight = QFontMetrics(font()).height();
    for (int i = 0; i < 4; ++i) {
        const QString text = QString::fromUtf8(kHasuuItemLabels[i]);
        const int top = RowTop(i) + (kRowHeight - textHeight - 2) / 2;
        DrawSpacedLabel(p, text, 3 + 3, top, SpacedLabelStep(text, 109 - 3, 25));
    }
}
