/*
 * Edits a copy of a drawer record: its name, its kind and, for kind 0, its customer. The caller
 * fills record, mode, x and y before the dialog is shown, since Init reads them on the first
 * showEvent. The radio buttons and the two customer buttons then change only kind, customer,
 * chosen and customerName. accept checks these, builds the new record and stores a newly entered
 * customer if needed. PlaceDialogNearPoint is a free function that works on whichever dialog it is
 * given.
 */
#include "ledger/ui/HikidashiDlg.h"

#include <QApplication>
#include <QEvent>
#include <QGroupBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <cstring>

#include "common/MessageService.h"
#include "common/ui/DialogButtons.h"
#include "common/ui/DialogPlacement.h"
#include "common/ui/SjisField.h"
#include "common/ui/SjisText.h"
#include "customers/ui/TokuisakiDlg.h"
#include "customers/ui/TokuisakiSentakuDlg.h"
#include "ledger/CabinetModel.h"
#include "platform/Cp932.h"
#include "platform/ui/Ime.h"

void PlaceDialogNearPoint(QWidget* dialog, int x, int y)
{
    // One positive coordinate is enough to place the dialog: (-5, 300) is used as given, (0, 0) is
    // not.
    if (x <= 0 && y <= 0) return;
    // The layout must settle first, because the edge tests below need the final frame size.
    dialog->adjustSize();
    const QSize size = dialog->frameGeometry().size();
    QPoint pos(x, y);
    if (QWidget* w = DialogBoundsWindow()) {
        const QRect area(w->mapToGlobal(QPoint(0, 0)), w->size());
        // QRect::right() is left + width - 1, hence the + 1. With an area from 0 to 1000, a dialog
        // 300 wide at x = 800 would reach 1100, so it moves to 500.
        if (x + size.width() > area.right() + 1) pos.setX(x - size.width());
        // The lower limit lies 2 pixels above the edge. In an area 700 high, y = 500 with height
        // 199 gives 699, over 698, so the dialog moves up to 301.
        if (y + size.height() > area.bottom() + 1 - 2) pos.setY(y - size.height());
    }
    dialog->move(pos);
}

CHikidashiDlg::CHikidashiDlg(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("159"));
    setWindowTitle(QStringLiteral("引き出し"));
    auto* layout = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("引き出し名称"), this), 0, 0);
    name_ = new QLineEdit(this);
    name_->setObjectName(QStringLiteral("1042"));
    name_->setMinimumWidth(240);
    name_->installEventFilter(this);
    grid->addWidget(name_, 0, 1, 1, 2);

    auto* box = new QGroupBox(QStringLiteral("引き出しタイプ"), this);
    auto* boxLayout = new QHBoxLayout(box);
    tokuisaki_ = new QRadioButton(QStringLiteral("得意先用"), box);
    tokuisaki_->setObjectName(QStringLiteral("1113"));
    hanyou_ = new QRadioButton(QStringLiteral("汎用"), box);
    hanyou_->setObjectName(QStringLiteral("1114"));
    boxLayout->addWidget(tokuisaki_);
    boxLayout->addWidget(hanyou_);
    grid->addWidget(box, 1, 0, 1, 3);

    customerLabel_ = new QLabel(QStringLiteral("得意先名称"), this);
    customerLabel_->setObjectName(QStringLiteral("1115"));
    customerEdit_ = new QLineEdit(this);
    customerEdit_->setObjectName(QStringLiteral("1090"));
    customerEdit_->setReadOnly(true);
    grid->addWidget(customerLabel_, 2, 0);
    grid->addWidget(customerEdit_, 2, 1, 1, 2);
    newCustomer_ = new QPushButton(QStringLiteral("新規得意先"), this);
    newCustomer_->setObjectName(QStringLiteral("1081"));
    newCustomer_->setToolTip(QStringLiteral("新しい得意先を登録"));
    // Push buttons in a dialog are auto-default in Qt; without this, Enter could press a customer
    // button instead of OK.
    newCustomer_->setAutoDefault(false);
    existingCustomer_ = new QPushButton(QStringLiteral("既存得意先"), this);
    existingCustomer_->setObjectName(QStringLiteral("1082"));
    existingCustomer_->setToolTip(QStringLiteral("登録すみの得意先から選択"));
    existingCustomer_->setAutoDefault(false);
    grid->addWidget(newCustomer_, 3, 1);
    grid->addWidget(existingCustomer_, 3, 2);
    layout->addLayout(grid);
    layout->addLayout(MakeDialogButtons(this).layout);

    // clicked comes from user action and not from setChecked, so Init can set the radio buttons
    // without running SetKind.
    connect(tokuisaki_, &QRadioButton::clicked, this, [this] { SetKind(0); });
    connect(hanyou_, &QRadioButton::clicked, this, [this] { SetKind(1); });
    connect(newCustomer_, &QPushButton::clicked, this, &CHikidashiDlg::OnNewCustomer);
    connect(existingCustomer_, &QPushButton::clicked, this, &CHikidashiDlg::OnExistingCustomer);
}

CHikidashiDlg::~CHikidashiDlg()
{
    // Undoes what eventFilter does on focus. name_ still exists here, since child widgets are
    // deleted later by the base destructor.
    if (IsImeOpen(name_)) SetImeOpen(name_, 0);
}

void CHikidashiDlg::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    if (!initialised_) {
        initialised_ = true;
        Init();
    }
}

void CHikidashiDlg::Init()
{
    // Overwrites any kind the caller set; a type other than kHikidashiTokuisaki counts as 1.
    kind = record.type == kHikidashiTokuisaki ? 0 : 1;
    (kind == 0 ? tokuisaki_ : hanyou_)->setChecked(true);
    setWindowTitle(mode == 1 ? QStringLiteral("引き出し - 新規") : QStringLiteral("引き出し - 変更"));
    if (record.key != 0) {
        name_->setText(SjisFieldToQString(record.name));
        name_->end(false);
    }
    customer = TokuisakiRec{};
    chosen = 0;
    std::memset(customerName, 0, sizeof customerName);
    // The record holds only the customer's code, so the name is looked up. If the ledger of
    // customers can't be opened or the code isn't found, the name stays blank and the dialog still
    // opens.
    if (record.key != 0 && record.type == kHikidashiTokuisaki) {
        CTokuisakiDb db;
        if (db.Open(0)) {
            TokuisakiRec r{};
            if (db.ReadByCode(record.tokuisakiCode, &r) == 1) std::memcpy(customerName, r.name, sizeof customerName);
            db.Close();
        }
    }
    customerEdit_->setText(SjisFieldToQString(customerName));
    // Runs before ShowCustomerControls, so the size is measured with the customer rows still
    // counted, even for kind 1.
    PlaceDialogNearPoint(this, x, y);
    LimitSjisBytes(name_, 24);
    ShowCustomerControls(kind == 0);
    name_->setFocus();
}

bool CHikidashiDlg::eventFilter(QObject* watched, QEvent* event)
{
    // Turns the IME on when the name field gains focus; the event still goes on to the base class,
    // so focus works as usual.
    if (watched == name_ && event->type() == QEvent::FocusIn && !IsImeOpen(name_)) SetImeOpen(name_, 1);
    return QDialog::eventFilter(watched, event);
}

void CHikidashiDlg::ShowCustomerControls(bool show)
{
    for (QWidget* w : {static_cast<QWidget*>(customerEdit_), static_cast<QWidget*>(customerLabel_),
                       static_cast<QWidget*>(newCustomer_), static_cast<QWidget*>(existingCustomer_)})
        w->setVisible(show);
}

void CHikidashiDlg::SetKind(int index)
{
    // A click on the button already checked changes nothing. Leaving kind 0 drops the customer
    // picked so far, so after switching back accept asks for a new one unless record already has a
    // code.
    if (index == 0 && kind != 0) {
        kind = 0;
        ShowCustomerControls(true);
    } else if (index == 1 && kind == 0) {
        kind = 1;
        ShowCustomerControls(false);
        chosen = 0;
        customer.code = 0;
    }
}

QPoint CHikidashiDlg::CustomerDialogPos() const
{
    // Screen position just under the customer field: a bottom-left corner at (400, 300) gives
    // (390, 304).
    const QPoint bottomLeft = customerEdit_->mapToGlobal(QPoint(0, customerEdit_->height()));
    return {bottomLeft.x() - 10, bottomLeft.y() + 4};
}

// Both customer buttons end here. The record is copied because the caller's one is a local or
// belongs to a dialog about to go. The drawer name is replaced by one derived from the customer,
// even if the user had typed another, and can be edited afterwards.
void CHikidashiDlg::TakeCustomer(const TokuisakiRec& rec)
{
    customer = rec;
    chosen = 1;
    std::memcpy(customerName, rec.name, sizeof customerName);
    customerName[60] = '\0';
    customerEdit_->setText(SjisFieldToQString(customerName));
    char drawerName[25];
    DrawerNameFromCustomer(customerName, drawerName);
    name_->setText(SjisFieldToQString(drawerName));
}

void CHikidashiDlg::OnNewCustomer()
{
    TokuisakiBunruiRec bunrui[kTokuisakiBunruiSlots]{};
    {
        // The inner block closes the database before the modal dialog runs. If opening fails, the
        // table stays zeroed and the dialog still appears.
        CTokuisakiDb db;
        if (db.Open(0)) {
            db.LoadBunruiTable(bunrui);
            db.Close();
        }
    }
    TokuisakiRec rec{};
    CTokuisakiDlg dlg(this);
    dlg.record = &rec;
    dlg.bunruiTable = bunrui;
    const QPoint pos = CustomerDialogPos();
    dlg.requestedLeft = pos.x();
    dlg.requestedTop = pos.y();
    if (dlg.DoModal() == QDialog::Accepted) TakeCustomer(rec);
}

void CHikidashiDlg::OnExistingCustomer()
{
    // The wait cursor covers only the construction of the dialog and must be gone before the user
    // works in it.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    CTokuisakiSentakuDlg dlg(this);
    QApplication::restoreOverrideCursor();
    const QPoint pos = CustomerDialogPos();
    dlg.requestedLeft = pos.x();
    dlg.requestedTop = pos.y();
    // A result with code 0 counts as no choice, because accept would take it for a new customer to
    // be written.
    if (dlg.DoModal() == QDialog::Accepted && dlg.Result().code != 0) TakeCustomer(dlg.Result());
}

void CHikidashiDlg::accept()
{
    const QString text = name_->text();
    if (text.isEmpty()) {
        ShowMessage("引き出し名称が空白です");
        return;
    }
    const std::optional<std::string> bytes = QStringToSjis(text);
    // The limit counts Shift-JIS bytes, not characters: 12 double-byte characters fit, 13 make 26
    // and are refused. A name that can't be converted gets the same message.
    if (!bytes || bytes->size() > 24) {
        ShowMessage("引き出し名称が長すぎます");
        return;
    }
    // A drawer that already has a customer code passes without a new pick.
    if (kind == 0 && record.tokuisakiCode == 0 && !chosen) {
        ShowMessage("得意先が指定されていません");
        return;
    }
    HikidashiRec out = record;
    // Clearing the whole field first keeps the tail of a longer old name from surviving behind a
    // shorter one.
    std::memset(out.name, 0, sizeof out.name);
    CopySjisField(out.name, *bytes);
    if (kind == 1) {
        out.type = kHikidashiHanyou;
        out.tokuisakiCode = 0;
        std::memset(customerName, 0, sizeof customerName);
    } else {
        out.type = kHikidashiTokuisaki;
        // Without a new pick, out keeps the code copied from record and customerName keeps what
        // Init loaded.
        if (chosen) {
            // Code 0 marks a customer not stored yet. It is written only at this point, after the
            // checks, so cancelling the drawer writes nothing here. The write must come before the
            // code is copied into the drawer below.
            if (customer.code == 0) {
                CTokuisakiDb db;
                if (db.Open(1)) {
                    db.Write(&customer);  // reports its own failure and leaves the code 0
                    db.Close();
                }
            }
            out.tokuisakiCode = customer.code;
            std::memcpy(customerName, customer.name, sizeof customerName);
        }
    }
    record = out;
    QDialog::accept();
}
