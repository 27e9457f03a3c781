/*
 * Edits the header of a one-off document for one side, estimate or invoice, which decides which
 * number and date fields are read and written. The constructor only builds the controls; the
 * caller then sets the public fields, and the first show with a header fills the controls from it.
 * Choosing a customer changes the ranks at once, while the customer code waits for OK. On OK the
 * fields are checked and stored one after another, then the customer is committed and the caller's
 * commit function has the last word on closing.
 */
#include "oneoff/ui/TanpyouJouhouDlg.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QSpinBox>
#include <QVBoxLayout>
#include <cstring>

#include "common/CardText.h"
#include "common/MessageService.h"
#include "common/ui/DialogButtons.h"
#include "common/ui/DialogPlacement.h"
#include "common/ui/NumberSpinBox.h"
#include "common/ui/SjisField.h"
#include "common/ui/SjisText.h"
#include "customers/ui/TokuisakiChoice.h"
#include "ledger/ui/SekisanKanriJouhouDlg.h"
#include "oneoff/TanpyouJouhou.h"
#include "platform/Cp932.h"
#include "platform/ui/Ime.h"

namespace {

constexpr int kNumberBytes = 12;
constexpr int kKenmeiBytes = 36;
constexpr int kInvoiceSide = 1;

QLabel* Label(QWidget* parent, const char* text, int id = 0)
{
    auto* l = new QLabel(QString::fromUtf8(text), parent);
    if (id) l->setObjectName(QString::number(id));
    return l;
}

QLineEdit* Edit(QWidget* parent, int id)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(QString::number(id));
    return e;
}

// The CP932 bytes of a typed text, cut at a character boundary (OK refuses texts outside CP932).
std::string Bytes(const QString& text, std::size_t maxBytes)
{
    // Text that does not convert becomes an empty string here, which callers cannot tell from a
    // blank box.
    std::string s = QStringToSjis(text).value_or(std::string());
    // A two-byte character that straddles the limit is dropped whole: eleven single-byte
    // characters followed by a two-byte one, with a limit of 12, leave 11 bytes.
    s.resize(SjisFitLength(s, maxBytes));
    return s;
}

// Limits a stored rank to the four entries of the rank combos; anything else, such as 7 or -1,
// becomes 0, the standard rank.
int Rank(int value) { return value >= 0 && value <= 3 ? value : 0; }

}  // namespace

CTanpyouJouhouDlg::CTanpyouJouhouDlg(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("347"));
    setWindowTitle(QStringLiteral("単票情報"));
    QFont f(QStringLiteral("ＭＳ Ｐゴシック"));
    f.setPointSize(11);
    setFont(f);
    auto* layout = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    layout->addLayout(grid);
    int row = 0;

    grid->addWidget(Label(this, "管理番号"), row, 0);
    number_ = Edit(this, 1135);
    // Digits and letters: the input method stays out, and digits pasted full-width are narrowed.
    LimitSjisBytes(number_, kNumberBytes, true);
    number_->setInputMethodHints(Qt::ImhLatinOnly);
    grid->addWidget(number_, row, 1);
    grid->addWidget(Label(this, "年度"), row, 2);
    year_ = new CNumberSpinBox(this);
    year_->setObjectName(QStringLiteral("1233"));
    if (auto* edit = year_->findChild<QLineEdit*>()) edit->setObjectName(QStringLiteral("1232"));
    year_->setRange(1900, 9999);
    grid->addWidget(year_, row, 3);
    ++row;

    grid->addWidget(Label(this, "件名"), row, 0);
    kenmei_ = Edit(this, 1246);
    LimitSjisBytes(kenmei_, kKenmeiBytes);
    grid->addWidget(kenmei_, row, 1, 1, 3);
    ++row;

    // Besides adding rows, this sets the customer box, both customer buttons and the side box, so
    // it has to run before the buttons are connected below. It returns the next free row.
    row = AddJouhouCustomerRows(this, grid, row, 0, 1247, customer_, newButton_, existingButton_, side_);

    grid->addWidget(Label(this, "単価ﾗﾝｸ"), row, 0);
    tankaRank_ = new QComboBox(this);
    tankaRank_->setObjectName(QStringLiteral("244"));
    tankaRank_->addItems({QStringLiteral("標準"), QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")});
    tankaRank_->setToolTip(QStringLiteral("単価ランクは､材料の単価に連動"));
    grid->addWidget(tankaRank_, row, 1);
    grid->addWidget(Label(this, "原価ﾗﾝｸ"), row, 2);
    genkaRank_ = new QComboBox(this);
    genkaRank_->setObjectName(QStringLiteral("246"));
    genkaRank_->addItems({QStringLiteral("標準"), QStringLiteral("Ａ"), QStringLiteral("Ｂ"), QStringLiteral("Ｃ")});
    grid->addWidget(genkaRank_, row, 3);
    ++row;

    // The two date rows of the side, shown only when a document is changed.
    auto* digits = new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9 ]*")), this);
    sakusei_ = AddJouhouDateRow(this, grid, row++, 1642, "作成日", {1643, 1644, 1645, 1646, 1647, 1648}, digits, true,
                                dateControls_);
    insatsu_ = AddJouhouDateRow(this, grid, row++, 1649, "印刷日", {1650, 1651, 1654, 1652, 1655, 1653}, digits, true,
                                dateControls_);
    // Both date rows have put their widgets in the list by now. They stay hidden for a new
    // document, and Init shows them for a change.
    for (QWidget* w : dateControls_) w->setVisible(false);

    layout->addLayout(MakeDialogButtons(this, QStringLiteral("OK"), QStringLiteral("ｷｬﾝｾﾙ")).layout);
    connect(newButton_, &QPushButton::clicked, this, &CTanpyouJouhouDlg::OnNewCustomer);
    connect(existingButton_, &QPushButton::clicked, this, &CTanpyouJouhouDlg::OnExistingCustomer);
    connect(number_, &QLineEdit::editingFinished, this, &CTanpyouJouhouDlg::StoreNumber);
}

// Returns 0 with `out` empty when the code has no name. `out` must not be null, as it is cleared
// without a check.
int CTanpyouJouhouDlg::GetCustomerName(std::int32_t code, std::string* out)
{
    out->clear();
    const QString name = TokuisakiChoice::Name(code);
    if (name.isEmpty()) return 0;
    *out = QStringToSjis(name).value_or(std::string());
    return 1;
}

void CTanpyouJouhouDlg::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // Filling happens once, on the first show that finds a header, so hiding and showing the
    // dialog again does not overwrite what the user typed.
    if (initialised_ || !header) return;
    initialised_ = true;
    Init();
}

void CTanpyouJouhouDlg::hideEvent(QHideEvent* e)
{
    SetImeOpen(this, 0);
    QDialog::hideEvent(e);
}

void CTanpyouJouhouDlg::Init()
{
    TanpyouJouhouRec& h = *header;
    const bool invoice = h.side == kInvoiceSide;
    side_->setText(invoice ? QStringLiteral("請求書") : QStringLiteral("見積書"));
    // A new document gets today as the creation date of its side, written straight into the header
    // before the date boxes are filled from it further down.
    if (mode == 1) {
        (invoice ? h.seikyuuSakusei : h.mitsumoriSakusei) = TodayPackedDate();
        setWindowTitle(QStringLiteral("単票情報 - 新規"));
    } else {
        for (QWidget* w : dateControls_) w->setVisible(true);
        setWindowTitle(QStringLiteral("単票情報 - 変更"));
    }
    number_->setText(SjisFieldToQString(invoice ? h.seikyuuNo : h.mitsumoriNo));
    // Only the low 16 bits of the stored year are used. The spin box then holds the value to its
    // range, so a year of 0 shows as 1900, and OK stores that.
    year_->setValue(static_cast<std::uint16_t>(h.nendo & 0xFFFF));
    // The dates keep their leading blanks, as the padded form splits them.
    char text[11];
    // The buffer holds ten characters and the terminator. The year starts at 0, the month at 5 and
    // the day at 8, with one separator skipped after each of the first two; March comes out as a
    // blank and a 3.
    FormatPackedDatePadded(invoice ? h.seikyuuSakusei : h.mitsumoriSakusei, text);
    sakusei_[0]->setText(QString::fromLatin1(text, 4));
    sakusei_[1]->setText(QString::fromLatin1(text + 5, 2));
    sakusei_[2]->setText(QString::fromLatin1(text + 8, 2));
    FormatPackedDatePadded(invoice ? h.seikyuuInsatsu : h.mitsumoriInsatsu, text);
    insatsu_[0]->setText(QString::fromLatin1(text, 4));
    insatsu_[1]->setText(QString::fromLatin1(text + 5, 2));
    insatsu_[2]->setText(QString::fromLatin1(text + 8, 2));
    kenmei_->setText(SjisFieldToQString(h.kenmei));
    customerChoice_.code = h.tokuisakiCode;
    ShowCustomerName(customerChoice_.code);
    if (mode == 1 && tokuisakiButtons == 0) ShowTokuisakiButtons(this, 1);
    tankaRank_->setCurrentIndex(Rank(h.tankaRank));
    genkaRank_->setCurrentIndex(Rank(h.genkaRank));
    // The dialog is moved only when both coordinates are non-zero. Its size is settled first, so
    // that the placement works with the final size.
    if (x != 0 && y != 0) {
        adjustSize();
        PlaceDialogAt(this, QPoint(x, y));
    }
    SetImeOpen(this, 0);
    number_->setFocus();
    number_->selectAll();
}

void CTanpyouJouhouDlg::ShowCustomerName(std::int32_t code) { customer_->setText(TokuisakiChoice::Name(code)); }

// Runs whenever editing of the number box ends, so the header can hold a new number before OK is
// pressed. The caller must therefore discard the header on Cancel, not reuse it.
void CTanpyouJouhouDlg::StoreNumber()
{
    if (!header) return;
    CopySjisField(header->side == kInvoiceSide ? header->seikyuuNo : header->mitsumoriNo,
                  Bytes(number_->text(), kNumberBytes));
}

QPoint CTanpyouJouhouDlg::CustomerDialogPos() const { return JouhouCustomerDialogPos(customer_); }

void CTanpyouJouhouDlg::OnNewCustomer()
{
    // The code is cleared before the entry dialog opens, since a new customer has none yet.
    customerChoice_.code = 0;
    if (customerChoice_.RunNew(this, CustomerDialogPos())) {
        // The name comes from the pending record, because the customer is not in the master until
        // OK and cannot be looked up by code.
        customer_->setText(SjisToQString(SjisFieldText(customerChoice_.Pending().name)));
    } else {
        // After a cancelled entry the choice goes back to the customer in the header, whose code
        // changes only on OK.
        customerChoice_.code = header ? header->tokuisakiCode : 0;
        ShowCustomerName(customerChoice_.code);
    }
}

void CTanpyouJouhouDlg::OnExistingCustomer()
{
    const std::optional<TokuisakiRec> chosen = customerChoice_.RunExisting(this, CustomerDialogPos());
    if (!chosen) return;
    customer_->setText(SjisFieldToQString(chosen->name));
    // The customer's one price rank sets both the price and the cost rank, in the header and in
    // the combos. The user can still change either combo afterwards, and OK takes the combo
    // values.
    const int rank = Rank(chosen->priceRank);
    if (header) {
        header->tankaRank = static_cast<std::uint16_t>(rank);
        header->genkaRank = static_cast<std::uint16_t>(rank);
    }
    tankaRank_->setCurrentIndex(rank);
    genkaRank_->setCurrentIndex(rank);
}

// Each step stores its field as soon as it passes, so a refusal further down leaves the earlier
// fields already changed in the header. An early return keeps the dialog open, because only the
// base call at the end closes it.
void CTanpyouJouhouDlg::accept()
{
    if (!header) return;
    TanpyouJouhouRec& h = *header;
    const bool invoice = h.side == kInvoiceSide;
    // This has to come before the conversions below: text outside CP932 would turn into an empty
    // string there and be reported as a blank field.
    if (!CheckJouhouTexts({number_->text(), kenmei_->text()})) return;
    // 1. The number of the side.
    const std::string number = Bytes(number_->text(), kNumberBytes);
    if (number.empty()) {
        ShowMessage("管理番号が空白です。");
        return;
    }
    CopySjisField(invoice ? h.seikyuuNo : h.mitsumoriNo, number);
    // 2. The fiscal year.
    h.nendo = year_->value();
    // 3 to 5. The dates of the side, checked when changing, then stored.
    if (!TakeJouhouDates(sakusei_, insatsu_, mode == 2, invoice ? &h.seikyuuSakusei : &h.mitsumoriSakusei,
                         invoice ? &h.seikyuuInsatsu : &h.mitsumoriInsatsu))
        return;
    // 6. The title.
    const std::string kenmei = Bytes(kenmei_->text(), kKenmeiBytes);
    if (kenmei.empty()) {
        ShowMessage("件名が空白です。");
        return;
    }
    CopySjisField(h.kenmei, kenmei);
    // 7. The customer; a new one is added to the master only now.
    const std::optional<std::int32_t> customer = customerChoice_.Commit();
    // Committing after the other checks means that a blank title or a refused date does not leave
    // a new customer behind in the master. An empty result means no customer has been decided.
    if (!customer) {
        ShowMessage("得意先を決めてください。");
        return;
    }
    h.tokuisakiCode = *customer;
    // 8. The ranks, then OK.
    if (tankaRank_->currentIndex() >= 0) h.tankaRank = static_cast<std::uint16_t>(tankaRank_->currentIndex());
    // A combo without a selection has index -1; the header then keeps the rank it had.
    if (genkaRank_->currentIndex() >= 0) h.genkaRank = static_cast<std::uint16_t>(genkaRank_->currentIndex());
    if (commit && !commit()) return;
    QDialog::accept();
}
