/*
 * Asks for a reading and a customer class, and hands both back through the same public fields the
 * caller filled in beforehand. The constructor only builds the controls; the first show copies the
 * fields into them, so the caller must set the fields before running the dialog. OK writes them
 * back after the reading has converted to CP932, and until then they keep the caller's values.
 */
#include "customers/ui/TokuisakiKensakuDlg.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "common/MessageService.h"
#include "common/ui/DialogUnits.h"
#include "common/ui/SjisField.h"
#include "common/ui/SjisText.h"
#include "customers/ui/TokuisakiUi.h"

namespace {
// The template's 12-point face.
constexpr DialogUnits kUnits{8, 16};
QRect Du(int x, int y, int w, int h)
{
    return QRect(kUnits.X(x), kUnits.Y(y), kUnits.X(w), kUnits.Y(h));
}
}  // namespace

CTokuisakiKensakuDlg::CTokuisakiKensakuDlg(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("363"));
    setWindowTitle(QStringLiteral("得意先の検索"));
    setFont(QFont(QStringLiteral("ＭＳ Ｐゴシック"), 12));
    setFixedSize(kUnits.X(187), kUnits.Y(92));

    auto* text = new QLabel(QStringLiteral("下記条件に合致する得意先を読み出します。"), this);
    text->setAlignment(Qt::AlignCenter);
    text->setGeometry(Du(4, 6, 179, 10));
    auto* readingLabel = new QLabel(QStringLiteral("ﾌﾘｶﾞﾅ"), this);
    readingLabel->setGeometry(Du(14, 26, 30, 10));
    readingEdit_ = new QLineEdit(this);
    readingEdit_->setObjectName(QStringLiteral("1271"));
    readingEdit_->setGeometry(Du(48, 24, 120, 13));
    auto* bunruiLabel = new QLabel(QStringLiteral("分  類"), this);
    bunruiLabel->setGeometry(Du(14, 46, 30, 10));
    combo_ = new QComboBox(this);
    combo_->setObjectName(QStringLiteral("1272"));
    combo_->setGeometry(Du(48, 44, 80, 13));
    AddOkCancelButtons(this, Du(40, 70, 50, 15), Du(98, 70, 50, 15));
    // The OK button is looked up by its object name "1", so this has to come after the call that
    // adds the buttons.
    findChild<QPushButton*>(QStringLiteral("1"))->setText(QStringLiteral("検索実行"));
}

void CTokuisakiKensakuDlg::showEvent(QShowEvent* e)
{
    // Filled once only: a second show would otherwise append every class again and overwrite what
    // was typed.
    if (!initialised_) {
        initialised_ = true;
        readingEdit_->setText(SjisToQString(reading));
        if (bunruiTable) {
            for (int i = 0; i < kTokuisakiBunruiSlots; ++i) {
                const TokuisakiBunruiRec& b = bunruiTable[i];
                // Code 0 is the value of the "（全部）" entry added below, so a slot holding it is not
                // offered as a class.
                if (b.code == 0) continue;
                combo_->addItem(SjisFieldToQString(b.name), b.code);
            }
        }
        combo_->addItem(QStringLiteral("（全部）"), 0);
        // A filter naming no listed class selects nothing, and OK then waits for a choice.
        combo_->setCurrentIndex(combo_->findData(bunruiFilter));
        if (requestedLeft != 0 && requestedTop != 0) PlaceInsideDesktop(this, QPoint(requestedLeft, requestedTop), 0);
    }
    QDialog::showEvent(e);
}

void CTokuisakiKensakuDlg::accept()
{
    if (combo_->currentIndex() < 0) return;
    const std::optional<std::string> bytes = QStringToSjis(readingEdit_->text());
    if (!bytes) {
        ShowMessage(kUnusableCharacterMessage);
        readingEdit_->setFocus();
        return;
    }
    // Both fields change together, past the last early return, so a refused OK leaves neither half
    // updated.
    bunruiFilter = combo_->currentData().toInt();
    reading = *bytes;
    QDialog::accept();
}
