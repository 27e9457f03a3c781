/*
 * Lets the user pick one customer from a list that can be narrowed by class. The first show fills
 * the class box and loads the list, so the caller sets the position and the owner callback before
 * running the dialog. A click in the list stores the customer's code and enables OK; OK or a
 * double-click then reads the full record afresh by that code. Changing the class reloads the list
 * and drops the choice.
 */
#include "customers/ui/TokuisakiSentakuDlg.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>

#include "common/ui/DialogButtons.h"
#include "common/ui/DialogPlacement.h"
#include "common/ui/DialogUnits.h"
#include "common/ui/SjisField.h"
#include "common/ui/SjisText.h"
#include "customers/ui/TokuisakiListCtrl.h"

namespace {
// The template's 11-point face.
constexpr DialogUnits kUnits{8, 16};
QRect Du(int x, int y, int w, int h)
{
    return QRect(kUnits.X(x), kUnits.Y(y), kUnits.X(w), kUnits.Y(h));
}
}  // namespace

CTokuisakiSentakuDlg::CTokuisakiSentakuDlg(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("216"));
    setWindowTitle(QStringLiteral("得意先選択"));
    setFont(QFont(QStringLiteral("ＭＳ Ｐゴシック"), 11));
    setFixedSize(kUnits.X(164), kUnits.Y(203));

    auto* label = new QLabel(QStringLiteral("分類"), this);
    label->setGeometry(Du(4, 3, 20, 10));
    combo_ = new QComboBox(this);
    combo_->setObjectName(QStringLiteral("1235"));
    combo_->setGeometry(Du(26, 1, 80, 13));
    list_ = new CTokuisakiListCtrl(this);
    list_->setObjectName(QStringLiteral("1201"));
    list_->setGeometry(Du(1, 16, 162, 168));
    AddOkCancelButtons(this, Du(58, 187, 48, 14), Du(112, 187, 48, 14));
    // OK stays off until a click supplies a code, matching chosen_ being 0.
    EnableOkButton(this, 0);

    connect(list_, &CTokuisakiListCtrl::customerClicked, this, [this](int code) {
        chosen_ = code;
        EnableOkButton(this, 1);
    });
    connect(list_, &CTokuisakiListCtrl::okRequested, this, &CTokuisakiSentakuDlg::accept);
}

void CTokuisakiSentakuDlg::showEvent(QShowEvent* e)
{
    Init();
    QDialog::showEvent(e);
}

void CTokuisakiSentakuDlg::Init()
{
    // A repeated show must not add the classes or connect the signal a second time.
    if (initialised_) return;
    initialised_ = true;
    filter_ = 0;
    chosen_ = 0;
    result_.code = 0;

    {
        CTokuisakiDb db;
        db.LoadBunruiTable(bunrui_);
    }
    combo_->addItem(QStringLiteral("(全部）"), 0);
    for (const TokuisakiBunruiRec& b : bunrui_) {
        if (b.code != 0) combo_->addItem(SjisFieldToQString(b.name), b.code);
    }
    combo_->setCurrentIndex(0);
    // Connected only after the box is filled: adding the first item to an empty box changes its
    // current index, which would load the list before InitLayout has run.
    connect(combo_, &QComboBox::currentIndexChanged, this, &CTokuisakiSentakuDlg::OnBunruiChanged);

    // Must precede Load, which needs the number of visible rows for the scroll range.
    list_->InitLayout();
    list_->Load(filter_, owner);

    if (requestedLeft > 0 || requestedTop > 0) PlaceDialogAt(this, QPoint(requestedLeft, requestedTop));
}

void CTokuisakiSentakuDlg::OnBunruiChanged(int index)
{
    filter_ = combo_->itemData(index).toInt();
    list_->Load(filter_, owner);
    // The reload cleared the list's highlight, so the stored code goes too; otherwise OK could
    // return a customer no longer shown as selected.
    chosen_ = 0;
    EnableOkButton(this, 0);
}

void CTokuisakiSentakuDlg::accept()
{
    if (chosen_ == 0) return;
    CTokuisakiDb db;
    if (!db.Open(0)) return;
    // Read into a local record, so result_ keeps code 0 unless the read succeeds.
    TokuisakiRec rec;
    const int read = db.ReadByCode(chosen_, &rec);
    db.Close();
    // A customer deleted meanwhile does not read: the picker stays open.
    if (!read) return;
    result_ = rec;
    QDialog::accept();
}
