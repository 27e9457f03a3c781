/*
 * Runs a modal dialog whose public fields carry the values in and out. The constructor builds the
 * controls, the first show copies the caller's names and switches into them, and accept() copies
 * them back, so the fields must be set before DoModal() and hold the result only after OK. Edits
 * to either name are tracked in changed_, which decides whether accept() also writes the names to
 * the defaults file.
 */
#include "estimate/ui/GoukeiMeishouDlg.h"

#include <QButtonGroup>
#include <QLineEdit>
#include <QRadioButton>

#include "common/ui/DialogPlacement.h"
#include "common/ui/DialogUnits.h"
#include "common/ui/ModalDialogs.h"
#include "common/ui/SjisText.h"
#include "estimate/GoukeiMeishouFile.h"
#include "estimate/face/EstimateIds.h"

namespace {

constexpr int kNameBytes = 20;

QRect Du(int x, int y, int w, int h)
{
    return QRect(kDialogUnits.X(x), kDialogUnits.Y(y), kDialogUnits.X(w), kDialogUnits.Y(h));
}

}  // namespace

CGoukeiMeishouDlg::CGoukeiMeishouDlg(QWidget* parent) : QDialog(parent)
{
    using namespace EstimateIds;
    setObjectName(QString::number(kDlgGoukeiMeishou));
    setWindowTitle(QStringLiteral("材料計・経費計の設定"));
    setFont(QFont(QStringLiteral("ＭＳ Ｐゴシック"), 11));
    setFixedSize(kDialogUnits.X(136), kDialogUnits.Y(55));

    zairyouEdit_ = new QLineEdit(this);
    zairyouEdit_->setObjectName(QString::number(kCtlZairyouName));
    zairyouEdit_->setGeometry(Du(3, 3, 76, 12));
    keihiEdit_ = new QLineEdit(this);
    keihiEdit_->setObjectName(QString::number(kCtlKeihiName));
    keihiEdit_->setGeometry(Du(3, 19, 76, 12));
    LimitSjisBytes(zairyouEdit_, kNameBytes);
    LimitSjisBytes(keihiEdit_, kNameBytes);

    struct Radio {
        int id, x, y;
        const char* text;
    } radios[] = {{kCtlZairyouAri, 82, 3, "有り"}, {kCtlZairyouNashi, 109, 3, "無し"},
                  {kCtlKeihiAri, 83, 19, "有り"}, {kCtlKeihiNashi, 110, 19, "無し"}};
    // The array order matters: 0 and 1 are the material pair, 2 and 3 the expense pair, and within
    // a pair the offset is the switch value. showEvent() and accept() index by it.
    for (int i = 0; i < 4; ++i) {
        radios_[i] = new QRadioButton(QString::fromUtf8(radios[i].text), this);
        radios_[i]->setObjectName(QString::number(radios[i].id));
        radios_[i]->setGeometry(Du(radios[i].x, radios[i].y, 26, 12));
    }
    // Radio buttons sharing a parent exclude one another, so without a group per pair, choosing an
    // expense option would clear the material one.
    for (int g = 0; g < 2; ++g) {
        auto* group = new QButtonGroup(this);
        group->addButton(radios_[2 * g]);
        group->addButton(radios_[2 * g + 1]);
    }
    AddOkCancelButtons(this, Du(26, 39, 40, 12), Du(75, 39, 40, 12));

    connect(zairyouEdit_, &QLineEdit::textChanged, this, [this] { changed_ = true; });
    connect(keihiEdit_, &QLineEdit::textChanged, this, [this] { changed_ = true; });
}

// For example, left 900, width 200 and boundsRight 1000 would end at 1100, past 999, so the result
// is 799.
int CGoukeiMeishouDlg::PlacedLeft(int left, int width, int boundsRight)
{
    if (left + width > boundsRight - 1) left = boundsRight - 1 - width;
    return left;
}

void CGoukeiMeishouDlg::showEvent(QShowEvent* event)
{
    if (!initialised_) {
        initialised_ = true;
        zairyouEdit_->setText(FitSjisBytes(zairyouName, kNameBytes));
        keihiEdit_->setText(FitSjisBytes(keihiName, kNameBytes));
        // Any other value, such as -1, leaves the pair unchecked, and accept() then gives -1 back.
        if (zairyouSwitch == 0 || zairyouSwitch == 1) radios_[zairyouSwitch]->setChecked(true);
        if (keihiSwitch == 0 || keihiSwitch == 1) radios_[2 + keihiSwitch]->setChecked(true);
        if (!position.isNull()) {
            int right = position.x() + width() + 1;
            if (QWidget* bounds = DialogBoundsWindow()) right = bounds->mapToGlobal(bounds->rect().topRight()).x() + 1;
            else if (parentWidget()) right = parentWidget()->window()->mapToGlobal(parentWidget()->window()->rect().topRight()).x() + 1;
            move(PlacedLeft(position.x(), frameGeometry().width(), right), position.y());
        }
        // Filling the edits above fired textChanged; only what the user types afterwards may count
        // as a change.
        changed_ = false;
    }
    QDialog::showEvent(event);
}

int CGoukeiMeishouDlg::DoModal()
{
    return RunModal(*this);
}

void CGoukeiMeishouDlg::accept()
{
    zairyouName = zairyouEdit_->text();
    keihiName = keihiEdit_->text();
    zairyouSwitch = radios_[0]->isChecked() ? 0 : radios_[1]->isChecked() ? 1 : -1;
    keihiSwitch = radios_[2]->isChecked() ? 0 : radios_[3]->isChecked() ? 1 : -1;
    QDialog::accept();
    if (changed_) {
        // The job's names change whatever becomes of the defaults; a failed write says so.
        CGoukeiMeishouFile::Write(QStringToSjis(zairyouName).value_or(std::string()),
                                  QStringToSjis(keihiName).value_or(std::string()));
    }
}
