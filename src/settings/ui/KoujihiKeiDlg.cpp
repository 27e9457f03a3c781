/*
 * Asks a yes-or-no question with two radios and returns the answer in `checked`. The caller sets
 * `checked` and `position` before DoModal; the first show event applies them, and accept writes
 * the answer back.
 */
#include "settings/ui/KoujihiKeiDlg.h"

#include <QButtonGroup>
#include <QLabel>
#include <QRadioButton>

#include "common/ui/DialogPlacement.h"
#include "common/ui/DialogUnits.h"

namespace {
QRect Du(int x, int y, int w, int h)
{
    return QRect(kDialogUnits.X(x), kDialogUnits.Y(y), kDialogUnits.X(w), kDialogUnits.Y(h));
}
}  // namespace

CKoujihiKeiDlg::CKoujihiKeiDlg(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("276"));
    setWindowTitle(QStringLiteral("直接工事費計の設定"));
    setFixedSize(kDialogUnits.X(136), kDialogUnits.Y(55));
    auto* label = new QLabel(QStringLiteral("直接工事費計"), this);
    label->setAlignment(Qt::AlignCenter);
    label->setGeometry(Du(8, 6, 120, 10));
    ari_ = new QRadioButton(QStringLiteral("有り"), this);
    ari_->setObjectName(QStringLiteral("1588"));
    ari_->setGeometry(Du(30, 19, 36, 10));
    nashi_ = new QRadioButton(QStringLiteral("無し"), this);
    nashi_->setObjectName(QStringLiteral("1589"));
    nashi_->setGeometry(Du(76, 19, 36, 10));
    auto* group = new QButtonGroup(this);
    group->addButton(ari_);
    group->addButton(nashi_);
    AddOkCancelButtons(this, Du(14, 35, 50, 14), Du(72, 35, 50, 14));
}

void CKoujihiKeiDlg::showEvent(QShowEvent* e)
{
    // Later show events must not undo the user's choice or move the dialog back.
    if (!initialised_) {
        initialised_ = true;
        // With -1 neither radio is checked.
        ari_->setChecked(checked == 0);
        nashi_->setChecked(checked == 1);
        if (!position.isNull()) {
            QPoint pos = position;
            // Kept inside the main window's client area (less one pixel) at the right only.
            if (QWidget* main = DialogBoundsWindow()) {
                const int right = main->mapToGlobal(QPoint(main->width(), 0)).x() - 1;
                const int w = frameGeometry().width();
                // With the limit at 999, a frame 300 wide asked for at x = 800 moves to 699.
                if (pos.x() + w > right) pos.setX(right - w);
            }
            move(pos);
        }
    }
    QDialog::showEvent(e);
}

void CKoujihiKeiDlg::accept()
{
    // OK with neither radio checked gives 1. Cancel does not come here, so `checked` keeps the
    // caller's value.
    checked = ari_->isChecked() ? 0 : 1;
    QDialog::accept();
}
