/*
 * Shows one customer record for editing and checks it before handing it back. The first show
 * copies the caller's record into work_ and fills the controls from it, so record and bunruiTable
 * must be set by then. accept() validates the controls, builds a second copy from work_ and
 * assigns it to the caller's record as its last step, so a refusal at any check leaves the record
 * untouched and puts the focus on the field at fault. The event filter switches the input method
 * as the focus moves between text and number fields.
 */
#include "customers/ui/TokuisakiDlg.h"

#include <QComboBox>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <cstring>
#include <iterator>
#include <utility>

#include "common/MessageService.h"
#include "common/NumberText.h"
#include "common/ui/DialogButtons.h"
#include "common/ui/DialogPlacement.h"
#include "common/ui/DialogUnits.h"
#include "common/ui/EnterEdit.h"
#include "common/ui/SjisField.h"
#include "common/ui/SjisText.h"
#include "customers/ui/TokuisakiUi.h"
#include "platform/Cp932.h"
#include "platform/ui/Ime.h"

namespace {
// The template's 11-point face.
constexpr DialogUnits kUnits{8, 16};
QRect Du(int x, int y, int w, int h)
{
    return QRect(kUnits.X(x), kUnits.Y(y), kUnits.X(w), kUnits.Y(h));
}

// The days are kept in 16 bits: a larger number would come back as another day.
constexpr unsigned kMaxDay = 32767;

// Accepts 0 to kMaxDay and leaves out untouched on failure. "31" gives 31 and "40000" is refused;
// calendar limits are not checked here.
bool ParseDay(const QString& text, std::int32_t& out)
{
    const std::optional<std::int64_t> v = ReadTypedInteger(text.toStdString());
    if (!v || *v < 0 || *v > kMaxDay) return false;
    out = static_cast<std::int32_t>(*v);
    return true;
}
}  // namespace

CTokuisakiDlg::CTokuisakiDlg(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("215"));
    setWindowTitle(QStringLiteral("得意先"));
    setFont(QFont(QStringLiteral("ＭＳ Ｐゴシック"), 11));
    setFixedSize(kUnits.X(176), kUnits.Y(173));

    // Labels and edits in tab order, one row each.
    struct Field { const char* label; int id; int bytes; bool ime; };
    const Field fields[] = {{"得意先名", 1116, 60, true}, {"ﾌﾘｶﾞﾅ", 1125, 36, true}, {"部署", 1124, 36, true},
                            {"住所１", 1117, 36, true},   {"住所２", 1118, 36, true}, {"〒", 1119, 10, false},
                            {"電話", 1120, 20, false},    {"FAX", 1121, 20, false}};
    // Slot 0 is empty because name_ is a CEnterEdit and cannot be reached through a QLineEdit**.
    // Row 0 takes the branch for id 1116, so the null entry is never dereferenced; the rest must
    // stay in the order of fields.
    QLineEdit** targets[] = {nullptr, &reading_, &department_, &address1_, &address2_, &postalCode_, &phone_, &fax_};
    int row = 0;
    for (const Field& f : fields) {
        auto* label = new QLabel(QString::fromUtf8(f.label), this);
        label->setGeometry(Du(6, 6 + 14 * row, 34, 10));
        QLineEdit* edit = nullptr;
        if (f.id == 1116) edit = name_ = new CEnterEdit(this);
        else edit = *targets[row] = new QLineEdit(this);
        edit->setObjectName(QString::number(f.id));
        // The width follows the byte limit in three steps: 36 bytes or more give 128 units, the
        // 10-byte postal code 50, and the 20-byte phone and fax 80.
        const int width = f.bytes >= 36 ? 128 : f.bytes == 10 ? 50 : 80;
        edit->setGeometry(Du(42, 4 + 14 * row, width, 12));
        // Digits pasted full-width are narrowed before the width is counted, not cut first.
        LimitSjisBytes(edit, f.bytes, !f.ime);
        edit->setProperty("imeOpen", f.ime);
        // The postal code, phone and fax hold digits and a few signs: the input method stays out
        // of them, as it does out of number fields.
        if (!f.ime) edit->setInputMethodHints(Qt::ImhDialableCharactersOnly);
        edit->installEventFilter(this);
        ++row;
    }
    // Enter in the name field moves on to the reading instead of pressing the default button.
    connect(name_, &CEnterEdit::enterPressed, this, [this] { reading_->setFocus(); });

    // Continues below the rows just laid out: with eight fields this is 4 + 112 + 3 = 119, and the
    // day fields follow at 136.
    const int comboTop = 4 + 14 * row + 3;
    auto* bunruiLabel = new QLabel(QStringLiteral("分類"), this);
    bunruiLabel->setGeometry(Du(6, comboTop + 2, 34, 10));
    bunruiCombo_ = new QComboBox(this);
    bunruiCombo_->setObjectName(QStringLiteral("1084"));
    bunruiCombo_->setGeometry(Du(42, comboTop, 56, 13));
    auto* rankLabel = new QLabel(QStringLiteral("単価ﾗﾝｸ"), this);
    rankLabel->setGeometry(Du(104, comboTop + 2, 32, 10));
    rankCombo_ = new QComboBox(this);
    rankCombo_->setObjectName(QStringLiteral("1083"));
    rankCombo_->setGeometry(Du(136, comboTop, 34, 13));
    for (const char* item : {"標準", "Ａ", "Ｂ", "Ｃ"}) rankCombo_->addItem(QString::fromUtf8(item));
    rankCombo_->setToolTip(QStringLiteral("単価ランク：拾い出し材料の単価と連動"));

    const int dayTop = comboTop + 17;
    auto dayEdit = [this, dayTop](const char* label, int id, int left) {
        auto* l = new QLabel(QString::fromUtf8(label), this);
        l->setGeometry(Du(left, dayTop + 2, 32, 10));
        auto* edit = new QLineEdit(this);
        edit->setObjectName(QString::number(id));
        edit->setGeometry(Du(left + 32, dayTop, 24, 12));
        edit->setAlignment(Qt::AlignRight);
        // Keeps out signs and letters while typing, but lets empty text and large numbers through;
        // ParseDay judges those on OK.
        edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), edit));
        edit->setProperty("imeOpen", false);
        edit->installEventFilter(this);
        auto* unit = new QLabel(QStringLiteral("日"), this);
        unit->setGeometry(Du(left + 58, dayTop + 2, 10, 10));
        return edit;
    };
    closingDay_ = dayEdit("締め日", 1122, 6);
    paymentDay_ = dayEdit("支払日", 1123, 90);

    AddOkCancelButtons(this, Du(118, 155, 50, 14), Du(62, 155, 50, 14));
    // The buttons are found by their object names, "1" for OK and "2" for cancel, because
    // AddOkCancelButtons is not asked for pointers here.
    QWidget* ok = findChild<QWidget*>(QStringLiteral("1"));
    QWidget* cancel = findChild<QWidget*>(QStringLiteral("2"));
    QWidget* order[] = {name_, reading_, department_, address1_, address2_, postalCode_, phone_, fax_,
                        bunruiCombo_, rankCombo_, closingDay_, paymentDay_, cancel, ok};
    // Links neighbours only, hence i + 1 < size: 14 widgets need 13 links. Cancel comes before OK,
    // as the buttons stand on screen.
    for (std::size_t i = 0; i + 1 < std::size(order); ++i) setTabOrder(order[i], order[i + 1]);
}

CTokuisakiDlg::~CTokuisakiDlg()
{
    SetImeOpen(this, 0);
}

QLineEdit* CTokuisakiDlg::Edit(int id) const
{
    return findChild<QLineEdit*>(QString::number(id));
}

void CTokuisakiDlg::showEvent(QShowEvent* e)
{
    Init();
    QDialog::showEvent(e);
}

void CTokuisakiDlg::Init()
{
    // Without a record the dialog is not marked as initialised, so a later show can still fill it.
    if (initialised_ || !record) return;
    initialised_ = true;
    // A working copy: the caller's record changes only on OK.
    work_ = *record;
    TokuisakiRec& rec = work_;
    if (rec.code != 0) {
        setWindowTitle(QStringLiteral("得意先 - 変更"));
    } else {
        // Code 0 means a new customer: whatever else the caller's record held is cleared, and
        // class 1 is the starting choice.
        std::memset(&rec, 0, sizeof rec);
        rec.bunrui = 1;
        setWindowTitle(QStringLiteral("得意先 - 新規"));
    }
    closingDay_->setText(QString::number(static_cast<unsigned>(rec.closingDay)));
    paymentDay_->setText(QString::number(static_cast<unsigned>(rec.paymentDay)));
    name_->setText(SjisFieldToQString(rec.name));
    department_->setText(SjisFieldToQString(rec.department));
    reading_->setText(SjisFieldToQString(rec.reading));
    address1_->setText(SjisFieldToQString(rec.address1));
    address2_->setText(SjisFieldToQString(rec.address2));
    postalCode_->setText(SjisFieldToQString(rec.postalCode));
    phone_->setText(SjisFieldToQString(rec.phone));
    fax_->setText(SjisFieldToQString(rec.fax));

    if (bunruiTable) {
        for (int i = 0; i < kTokuisakiBunruiSlots; ++i) {
            const TokuisakiBunruiRec& b = bunruiTable[i];
            // Unused slots are left out, so a combo index is not a slot number. The class code
            // travels as item data and is what accept() reads.
            if (b.code > 0) bunruiCombo_->addItem(SjisFieldToQString(b.name), b.code);
        }
    }
    // findData gives -1 for a class no longer in the table, which leaves the combo without a
    // selection instead of showing a wrong class.
    bunruiCombo_->setCurrentIndex(bunruiCombo_->findData(rec.bunrui));
    // The combo index is the rank itself, 0 to 3; a value outside that shows no selection.
    rankCombo_->setCurrentIndex(rec.priceRank >= 0 && rec.priceRank < 4 ? rec.priceRank : -1);

    if (requestedLeft > 0 || requestedTop > 0) PlaceInsideMainWindow(this, QPoint(requestedLeft, requestedTop), 2);
    name_->setFocus();
}

bool CTokuisakiDlg::eventFilter(QObject* watched, QEvent* event)
{
    // Each edit carries its wish in the "imeOpen" property set by the constructor. The event is
    // only observed and then passed on, so normal focus handling still happens.
    if (event->type() == QEvent::FocusIn) {
        if (auto* w = qobject_cast<QWidget*>(watched)) SetImeOpen(w, w->property("imeOpen").toBool() ? 1 : 0);
    }
    return QDialog::eventFilter(watched, event);
}

bool CTokuisakiDlg::Refuse(const char* message, QWidget* focus)
{
    ShowMessage(message);
    if (focus) focus->setFocus();
    return false;
}

void CTokuisakiDlg::accept()
{
    if (!record) return;
    const QString nameText = name_->text();
    if (nameText.isEmpty()) {
        Refuse("得意先名称が空白です。", name_);
        return;
    }
    // The limit counts CP932 bytes, not characters: 30 full-width characters already make 60
    // bytes.
    if (SjisByteLength(nameText) > 60) {
        Refuse("得意先名称が長すぎます。", name_);
        return;
    }
    const QString readingText = reading_->text();
    if (!readingText.isEmpty()) {
        const std::optional<std::string> bytes = QStringToSjis(readingText);
        bool doubleByte = !bytes;  // a character outside the code page is not half-width either
        if (bytes) {
            // Half-width kana are single bytes (0xA1 to 0xDF) outside the lead-byte ranges, so one
            // lead byte is enough to prove a full-width character.
            for (unsigned char c : *bytes) doubleByte = doubleByte || IsSjisLeadByte(c);
        }
        if (doubleByte) {
            Refuse("ﾌﾘｶﾞﾅは半角カナで入力してください。", reading_);
            return;
        }
    }
    // Starts from work_, so fields without a control, such as the code, keep their values.
    TokuisakiRec out = work_;
    // Parsed into locals: the record is packed, so its fields cannot be bound to references.
    std::int32_t closingDay = 0, paymentDay = 0;
    for (auto [edit, day] : {std::pair{closingDay_, &closingDay}, std::pair{paymentDay_, &paymentDay}}) {
        if (!ParseDay(edit->text(), *day)) {
            Refuse("正の整数を入力してください。", edit);
            return;
        }
    }
    out.closingDay = closingDay;
    out.paymentDay = paymentDay;
    // The texts go over as CP932; a character the code page lacks cannot be stored.
    struct Text { QLineEdit* edit; char* field; std::size_t size; };
    const Text texts[] = {{name_, out.name, sizeof out.name},
                          {department_, out.department, sizeof out.department},
                          {reading_, out.reading, sizeof out.reading},
                          {address1_, out.address1, sizeof out.address1},
                          {address2_, out.address2, sizeof out.address2},
                          {postalCode_, out.postalCode, sizeof out.postalCode},
                          {phone_, out.phone, sizeof out.phone},
                          {fax_, out.fax, sizeof out.fax}};
    // A refusal in the middle of this loop does no harm: only the local copy has been partly
    // filled by then.
    for (const Text& t : texts) {
        QString text = t.edit->text();
        // Full-width digits pasted there are kept as the digits they are.
        if (t.edit->inputMethodHints() & Qt::ImhDialableCharactersOnly)
            text = QString::fromStdString(NarrowNumberText(text.toStdString()));
        const std::optional<std::string> bytes = QStringToSjis(text);
        if (!bytes) {
            Refuse(kUnusableCharacterMessage, t.edit);
            return;
        }
        CopySjisField(t.field, t.size, *bytes);
    }
    const int bunruiIndex = bunruiCombo_->currentIndex();
    // With nothing selected the class stays as it was in work_, so a customer whose class has left
    // the table is not silently moved to another one. The rank below is treated the same way.
    if (bunruiIndex >= 0 && bunruiCombo_->itemData(bunruiIndex).toInt() > 0)
        out.bunrui = bunruiCombo_->itemData(bunruiIndex).toInt();
    if (rankCombo_->currentIndex() >= 0) out.priceRank = rankCombo_->currentIndex();
    *record = out;
    QDialog::accept();
}
