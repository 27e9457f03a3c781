/*
 * Asks for paper and copy count before printing. RunShuukeiInsatu loads the dialog's public
 * members, DoModal copies them into the controls, and accept copies the controls back once the
 * input passes. The caller's variables are written only after acceptance, with the paper choice
 * turned into a paper code.
 */
#include "ledger/ui/ShuukeiInsatuDlg.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QRadioButton>
#include <QScreen>
#include <QSpinBox>
#include <QVBoxLayout>

#include "common/ui/DialogButtons.h"
#include "common/ui/ModalDialogs.h"
#include "common/ui/NumberSpinBox.h"

CShuukeiInsatuDlg::CShuukeiInsatuDlg(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("373"));
    setWindowTitle(QStringLiteral("集計印刷"));
    auto* layout = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("用紙"), this), 0, 0);
    a4_ = new QRadioButton(QStringLiteral("Ａ４横"), this);
    a4_->setObjectName(QStringLiteral("1266"));
    b4_ = new QRadioButton(QStringLiteral("Ｂ４横"), this);
    b4_->setObjectName(QStringLiteral("1265"));
    grid->addWidget(a4_, 0, 1);
    grid->addWidget(b4_, 0, 2);
    grid->addWidget(new QLabel(QStringLiteral("部数"), this), 1, 0);
    // The number edit and its spin (1298, 1220) are one spin box here.
    copiesEdit_ = new CNumberSpinBox(this);
    copiesEdit_->setObjectName(QStringLiteral("1298"));
    // Zero can be entered here; accept refuses it.
    copiesEdit_->setRange(0, 999);
    grid->addWidget(copiesEdit_, 1, 1, 1, 2);
    layout->addLayout(grid);
    layout->addLayout(MakeDialogButtons(this, QStringLiteral("印刷実行")).layout);
}

int CShuukeiInsatuDlg::DoModal()
{
    (paper == 1 ? b4_ : a4_)->setChecked(true);
    copiesEdit_->setValue(copies);
    EnableOkButton(this, rowCount > 0);
    if (position.x() != 0 && position.y() != 0) {
        // The position checks below need the final width and height, which the layout gives only
        // after this call.
        adjustSize();
        QPoint p = position;
        if (QScreen* screen = QGuiApplication::primaryScreen()) {
            const QRect desk = screen->availableGeometry();
            // Past the right edge it opens to the left of the point.
            if (p.x() + width() > desk.right()) p.setX(position.x() - width());
            // With a desktop bottom of 1039 and a height of 200, a wanted y of 900 becomes 839.
            if (p.y() + height() > desk.bottom()) p.setY(desk.bottom() - height());
        }
        move(p);
    }
    return RunModal(*this);
}

void CShuukeiInsatuDlg::accept()
{
    // Repeats the row check of the disabled button, so no other path to accept can get through
    // with an empty list.
    if (rowCount <= 0) return;
    // Takes in a number still being typed, so value() below matches the visible text.
    copiesEdit_->interpretText();
    // Returning without QDialog::accept keeps the dialog open and leaves paper and copies
    // unchanged.
    if (copiesEdit_->value() <= 0) return;
    paper = b4_->isChecked() ? 1 : 0;
    copies = copiesEdit_->value();
    QDialog::accept();
}

bool RunShuukeiInsatu(QWidget* parent, const QPoint& position, int rowCount, int* paperCode, int* copies)
{
    CShuukeiInsatuDlg dlg(parent);
    dlg.rowCount = rowCount;
    dlg.position = position;
    // On cancel both output values stay as the caller set them.
    if (dlg.DoModal() != QDialog::Accepted) return false;
    *paperCode = CShuukeiInsatuDlg::PaperCode(dlg.paper);
    *copies = dlg.copies;
    return true;
}
