/*
 * Lets the user pick one customer class for a grid cell from a table of fixed slots. The
 * constructor builds an empty list; the first show fills it, preselects the current class and
 * places the dialog at the cell, so anchor, bunruiTable and bunrui must be set before that.
 * Accepting writes the chosen code back to bunrui.
 */
#include "customers/ui/TokuisakiBunruiSentakuDlg.h"

#include <QListWidget>

#include "common/ui/DialogUnits.h"
#include "common/ui/SjisField.h"
#include "common/ui/SjisText.h"
#include "customers/ui/TokuisakiUi.h"

namespace {
// The template's "System" face.
constexpr DialogUnits kUnits{7, 16};
QRect Du(int x, int y, int w, int h)
{
    return QRect(kUnits.X(x), kUnits.Y(y), kUnits.X(w), kUnits.Y(h));
}
}  // namespace

CTokuisakiBunruiSentakuDlg::CTokuisakiBunruiSentakuDlg(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("536"));
    setWindowTitle(QStringLiteral("得意先分類の選択"));
    setFixedSize(kUnits.X(72), kUnits.Y(84));
    list_ = new QListWidget(this);
    list_->setObjectName(QStringLiteral("1129"));
    list_->setGeometry(Du(4, 4, 64, 58));
    AddOkCancelButtons(this, Du(4, 66, 30, 14), Du(38, 66, 30, 14));
    connect(list_, &QListWidget::itemDoubleClicked, this, &CTokuisakiBunruiSentakuDlg::accept);
}

void CTokuisakiBunruiSentakuDlg::showEvent(QShowEvent* e)
{
    if (!initialised_) {
        initialised_ = true;
        if (bunruiTable) {
            for (int i = 0; i < kTokuisakiBunruiSlots; ++i) {
                const TokuisakiBunruiRec& b = bunruiTable[i];
                // An unused slot (code 0) still gets a blank line, so line i of the list is slot i
                // of the table.
                auto* item = new QListWidgetItem(b.code ? SjisFieldToQString(b.name) : QString(), list_);
                item->setData(Qt::UserRole, b.code);
                if (b.code != 0 && b.code == bunrui) list_->setCurrentItem(item);
            }
        }
        PlaceAtAnchor(this, anchor);
    }
    QDialog::showEvent(e);
}

void CTokuisakiBunruiSentakuDlg::accept()
{
    QListWidgetItem* item = list_->currentItem();
    // Without a current line the dialog stays open and bunrui keeps its value; a double-click on
    // an item ends up here too.
    if (!item) return;
    const int code = item->data(Qt::UserRole).toInt();
    if (code <= 0) return;  // an empty line
    bunrui = code;
    QDialog::accept();
}
