/*
 * Lets the user choose which rows an aggregation covers: everything, one customer or one customer
 * class. DoModal fills both combo boxes from the customer database and preselects the codes given
 * in the members. UpdateControls then enables the combo that belongs to the chosen kind and allows
 * OK only if that combo has a selection. The members take the choice in accept, and
 * RunShuukeiKensaku copies them back to the caller's criterion.
 */
#include "ledger/ui/ShuukeiKensakuDlg.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QVBoxLayout>

#include "common/ui/DialogButtons.h"
#include "common/ui/ModalDialogs.h"
#include "common/ui/SjisField.h"
#include "common/ui/SjisText.h"
#include "customers/TokuisakiDb.h"
#include "platform/Cp932.h"

namespace {
// Limits the items added to the combo; records that fail to read do not count.
constexpr int kMaxCustomers = 10000;
}

CShuukeiKensakuDlg::CShuukeiKensakuDlg(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("30741"));
    setWindowTitle(QStringLiteral("集計の検索"));
    auto* layout = new QVBoxLayout(this);
    const char* const texts[3] = {"全部集計する", "指定の得意先へのものを集計する", "得意先の分類を指定して集計する"};
    const int ids[3] = {1289, 1291, 1292};
    auto* grid = new QGridLayout;
    for (int i = 0; i < 3; ++i) {
        radios_[i] = new QRadioButton(QString::fromUtf8(texts[i]), this);
        radios_[i]->setObjectName(QString::number(ids[i]));
        // clicked comes from the user and not from setChecked, so UpdateControls can check a
        // button without coming back here. A click on the kind already chosen changes nothing.
        connect(radios_[i], &QRadioButton::clicked, this, [this, i] {
            if (kind != i) {
                kind = i;
                UpdateControls();
            }
        });
        // Buttons take grid rows 0, 2 and 4, leaving rows 3 and 5 for the combo under the second
        // and third button.
        grid->addWidget(radios_[i], i * 2, 0, 1, 2);
    }
    tokuisaki_ = new QComboBox(this);
    tokuisaki_->setObjectName(QStringLiteral("1294"));
    bunrui_ = new QComboBox(this);
    bunrui_->setObjectName(QStringLiteral("1293"));
    for (QComboBox* c : {tokuisaki_, bunrui_}) {
        c->setMinimumWidth(260);
        connect(c, &QComboBox::currentIndexChanged, this, [this, c] {
            // A disabled combo belongs to a kind that is not chosen, so its changes must not touch
            // the OK button.
            if (c->isEnabled()) EnableOkButton(this, c->currentIndex() >= 0);
        });
    }
    grid->addWidget(new QLabel(QStringLiteral("得意先"), this), 3, 0);
    grid->addWidget(tokuisaki_, 3, 1);
    grid->addWidget(new QLabel(QStringLiteral("分類"), this), 5, 0);
    grid->addWidget(bunrui_, 5, 1);
    layout->addLayout(grid);
    DialogButtonRow buttons = MakeDialogButtons(this, QStringLiteral("検索実行"));
    ok_ = buttons.ok;
    layout->addLayout(buttons.layout);
}

void CShuukeiKensakuDlg::FillTokuisakiCombo()
{
    tokuisaki_->clear();
    CTokuisakiDb db;
    // Without the database the combo stays empty, so kind 1 cannot be accepted.
    if (!db.Open(0)) return;
    if (db.Seek(1, DaoValue::Text(""), 4)) {
        int added = 0;
        while (!db.IsEOF(0) && added < kMaxCustomers) {
            TokuisakiRec rec{};
            if (db.ReadCurrent(&rec) == 1) {
                tokuisaki_->addItem(SjisFieldToQString(rec.name, sizeof rec.name), rec.code);
                ++added;
            }
            // Moves on even after a failed read; otherwise one unreadable record would keep the
            // loop from ending.
            db.MoveNext(0);
        }
    }
    db.Close();
    // findData gives -1 for a code not in the list, which leaves nothing selected and so keeps OK
    // disabled for kind 1.
    tokuisaki_->setCurrentIndex(tokuisaki_->findData(tokuisakiCode));
}

void CShuukeiKensakuDlg::FillBunruiCombo()
{
    bunrui_->clear();
    TokuisakiBunruiRec table[kTokuisakiBunruiSlots] = {};
    CTokuisakiDb db;
    db.LoadBunruiTable(table);
    // Slots with code 0 are unused and get no item.
    for (const TokuisakiBunruiRec& b : table)
        if (b.code != 0) bunrui_->addItem(SjisFieldToQString(b.name, sizeof b.name), b.code);
    bunrui_->setCurrentIndex(bunrui_->findData(bunruiCode));
}

void CShuukeiKensakuDlg::UpdateControls()
{
    // A kind outside 0 to 2 falls back to listing everything, which also keeps the index into
    // radios_ valid.
    if (kind < 0 || kind > 2) kind = 0;
    radios_[kind]->setChecked(true);
    tokuisaki_->setEnabled(kind == 1);
    bunrui_->setEnabled(kind == 2);
    bool enable = true;
    if (kind == 1) enable = tokuisaki_->currentIndex() >= 0;
    if (kind == 2) enable = bunrui_->currentIndex() >= 0;
    EnableOkButton(this, enable);
}

int CShuukeiKensakuDlg::DoModal()
{
    FillTokuisakiCombo();
    FillBunruiCombo();
    // Must follow both fills: it reads the combos' selections, and it settles the OK state that
    // their change signals may have altered meanwhile.
    UpdateControls();
    if (position.x() != 0 && position.y() != 0) {
        adjustSize();
        QPoint p = position;
        if (QScreen* screen = QGuiApplication::primaryScreen()) {
            const QRect desk = screen->availableGeometry();
            // Pushes the dialog back to the desktop edge: with a right edge of 1919 and a width of
            // 400, a wanted x of 1700 becomes 1519.
            if (p.x() + width() > desk.right()) p.setX(desk.right() - width());
            if (p.y() + height() > desk.bottom()) p.setY(desk.bottom() - height());
        }
        move(p);
    }
    return RunModal(*this);
}

void CShuukeiKensakuDlg::accept()
{
    // Only the fields of the chosen kind are overwritten. Kind 0 leaves both codes and names as
    // they came in, so an earlier choice is preselected next time.
    if (kind == 1) {
        if (tokuisaki_->currentIndex() < 0) return;
        tokuisakiCode = tokuisaki_->currentData().toInt();
        // A name that cannot be converted becomes an empty string; the code is still taken.
        tokuisakiName = QStringToSjis(tokuisaki_->currentText()).value_or(std::string());
    } else if (kind == 2) {
        if (bunrui_->currentIndex() < 0) return;
        bunruiCode = bunrui_->currentData().toInt();
        bunruiName = QStringToSjis(bunrui_->currentText()).value_or(std::string());
    }
    QDialog::accept();
}

bool RunShuukeiKensaku(QWidget* parent, const QPoint& position, ShuukeiJouken* criterion)
{
    CShuukeiKensakuDlg dlg(parent);
    dlg.position = position;
    dlg.kind = criterion->kind;
    dlg.tokuisakiCode = criterion->tokuisakiCode;
    dlg.tokuisakiName = criterion->tokuisakiName;
    dlg.bunruiCode = criterion->bunruiCode;
    dlg.bunruiName = criterion->bunruiName;
    // The dialog worked on its own copies, so returning here leaves the criterion untouched.
    if (dlg.DoModal() != QDialog::Accepted) return false;
    criterion->kind = dlg.kind;
    criterion->tokuisakiCode = dlg.tokuisakiCode;
    criterion->tokuisakiName = dlg.tokuisakiName;
    criterion->bunruiCode = dlg.bunruiCode;
    criterion->bunruiName = dlg.bunruiName;
    return true;
}
