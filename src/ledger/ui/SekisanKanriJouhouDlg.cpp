/*
 * Edits one job header in place: the caller sets a record, a mode and optionally a commit
 * callback, and the first show copies the record into the controls. OK checks the inputs step by
 * step, writes them back to the same record and runs the callback before the dialog closes. The
 * record's side decides throughout whether the quotation or the invoice fields are used; a
 * combined invoice uses the invoice fields and has no date rows. The free functions before the
 * class build and read the customer and date rows for whatever dialog is passed to them.
 */
#include "ledger/ui/SekisanKanriJouhouDlg.h"

#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QSpinBox>
#include <QVBoxLayout>
#include <cstdint>
#include <cstring>
#include <optional>

#include "common/KoujiJouhou.h"
#include "common/MessageService.h"
#include "common/NumberText.h"
#include "common/OptionSettei.h"
#include "common/ui/DentakuDlg.h"
#include "common/ui/DialogButtons.h"
#include "common/ui/DialogPlacement.h"
#include "common/ui/NumberSpinBox.h"
#include "common/ui/SjisField.h"
#include "common/ui/SjisText.h"
#include "common/ui/SpreadSheet.h"
#include "common/ui/TwoLineEdit.h"
#include "common/ui/WindowFrame.h"
#include "customers/TokuisakiDb.h"
#include "customers/ui/TokuisakiChoice.h"
#include "ledger/KoujiSousa.h"
#include "ledger/SekisanKanriJouhou.h"
#include "platform/Cp932.h"
#include "platform/ui/Ime.h"

namespace {

// In CP932 a full-width character takes two bytes, so 36 bytes are the 18 characters named in the
// message of accept().
constexpr int kNameLineBytes = 36;
// A rate is read as a 32-bit number of yen.
constexpr std::int64_t kMaxRateYen = 2147483647;

// An id of 0 leaves the object name unset; other ids become the name in decimal, which is how a
// control is found again with findChild.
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

// The CP932 bytes of a typed text (OK refuses texts outside CP932 first).
std::string Bytes(const QString& text)
{
    // An unconvertible text comes back empty here and would look like a blank field, so
    // CheckJouhouTexts has to run before this.
    return QStringToSjis(text).value_or(std::string());
}

// Clears the whole field first, so that no bytes of a longer earlier text stay behind the new one,
// and copies at most N - 1 bytes so that a terminating zero always remains.
template <std::size_t N>
void Store(char (&field)[N], const std::string& bytes)
{
    std::memset(field, 0, N);
    std::memcpy(field, bytes.data(), std::min(bytes.size(), N - 1));
}

// The stored rank doubles as the index into the rank boxes (0 standard, 1 to 3 for A to C); a
// value outside that range, such as -1 or 4, falls back to standard.
int Rank(int value) { return value >= 0 && value <= 3 ? value : 0; }

}  // namespace

// A flag of 1 hides the two customer buttons and other values show them. They are looked up by
// object name, so a dialog that lacks one of them is simply passed over.
void ShowTokuisakiButtons(QWidget* dialog, int flag)
{
    for (const char* id : {"1081", "1082"})
        if (auto* w = dialog->findChild<QWidget*>(QString::fromLatin1(id))) w->setVisible(flag != 1);
}

// Takes up three grid rows (customer, its buttons, kind) and returns the next free one: called
// with row 2 it returns 5. The created widgets are handed back through the reference parameters,
// and the customer field is read-only because the customer changes only through the buttons.
int AddJouhouCustomerRows(QWidget* dialog, QGridLayout* grid, int row, int labelId, int sideId, QLineEdit*& customer,
                          QPushButton*& newButton, QPushButton*& existingButton, QLineEdit*& side)
{
    grid->addWidget(Label(dialog, "得意先", labelId), row, 0);
    customer = Edit(dialog, 1100);
    customer->setReadOnly(true);
    grid->addWidget(customer, row, 1, 1, 3);
    ++row;
    auto* buttons = new QHBoxLayout;
    newButton = new QPushButton(QStringLiteral("新規得意先"), dialog);
    newButton->setObjectName(QStringLiteral("1081"));
    newButton->setToolTip(QStringLiteral("新しい得意先を登録"));
    // A push button in a QDialog is an auto-default button unless told otherwise; with this off,
    // Enter does not open the customer dialogs by accident.
    newButton->setAutoDefault(false);
    existingButton = new QPushButton(QStringLiteral("既存得意先"), dialog);
    existingButton->setObjectName(QStringLiteral("1082"));
    existingButton->setToolTip(QStringLiteral("登録すみの得意先から選択"));
    existingButton->setAutoDefault(false);
    buttons->addStretch();
    buttons->addWidget(newButton);
    buttons->addWidget(existingButton);
    grid->addLayout(buttons, row, 1, 1, 3);
    ++row;

    grid->addWidget(Label(dialog, "種別"), row, 0);
    side = Edit(dialog, sideId);
    side->setReadOnly(true);
    grid->addWidget(side, row, 1);
    return row + 1;
}

// The customer dialogs open just under the customer field, in screen coordinates: 10 pixels to the
// left of its lower left corner and 4 below it.
QPoint JouhouCustomerDialogPos(const QLineEdit* customer)
{
    const QPoint bottomLeft = customer->mapToGlobal(QPoint(0, customer->height()));
    return {bottomLeft.x() - 10, bottomLeft.y() + 4};
}

// Stops at the first text that cannot be converted, so the user gets one message however many
// fields are affected.
bool CheckJouhouTexts(std::initializer_list<QString> texts)
{
    // A character the files cannot hold is refused rather than silently dropped.
    for (const QString& text : texts) {
        if (!QStringToSjis(text)) {
            ShowMessage("この文字は使用できません。", kProductCaption, MsgIcon::Warning);
            return false;
        }
    }
    return true;
}

// Writes the two dates only after the checks have passed, so a refused input leaves both targets
// as they were. Without the check the fields are converted as they stand and the result is always
// true.
bool TakeJouhouDates(const std::array<QLineEdit*, 3>& sakusei, const std::array<QLineEdit*, 3>& insatsu, bool check,
                     PackedDate* made, PackedDate* printed)
{
    // Slots 0 to 2 hold year, month and day of the creation date, slots 3 to 5 those of the print
    // date.
    int v[6];
    for (std::size_t i = 0; i < 3; ++i) {
        v[i] = ReadJouhouInt(sakusei[i]->text().toStdString());
        v[3 + i] = ReadJouhouInt(insatsu[i]->text().toStdString());
    }
    if (check) {
        switch (CheckJouhouDates(v[0], v[1], v[2], v[3], v[4], v[5])) {
        case JouhouDateCheck::SakuseiBad: ShowMessage("作成日が正しくありません。"); return false;
        case JouhouDateCheck::InsatsuBad: ShowMessage("印刷日が正しくありません。"); return false;
        case JouhouDateCheck::InsatsuBeforeSakusei: ShowMessage("印刷日が作成日より以前になっています。"); return false;
        case JouhouDateCheck::Ok: break;
        }
    }
    *made = JouhouDate(v[0], v[1], v[2]);
    *printed = JouhouDate(v[3], v[4], v[5]);
    return true;
}

// The ids come in pairs of edit and unit label: with 1635, 1639, 1636, ... the year edit is 1635
// and its label 1639, and the month edit is 1636. The caption and all six widgets are added to the
// controls list so that the row can be shown or hidden as one.
std::array<QLineEdit*, 3> AddJouhouDateRow(QWidget* dialog, QGridLayout* grid, int row, int labelId, const char* caption,
                                           const std::array<int, 6>& ids, QValidator* digits, bool limited,
                                           QList<QWidget*>& controls)
{
    std::array<QLineEdit*, 3> edits{};
    auto* h = new QHBoxLayout;
    QLabel* label = Label(dialog, caption, labelId);
    grid->addWidget(label, row, 0);
    controls << label;
    const char* units[3] = {"年", "月", "日"};
    for (std::size_t k = 0; k < 3; ++k) {
        QLineEdit* e = Edit(dialog, ids[k * 2]);
        e->setValidator(digits);
        // With the limit on, a year takes at most four digits, a month or day two; without it only
        // the digits validator restricts the typing.
        if (limited) e->setMaxLength(k == 0 ? 4 : 2);
        e->setFixedWidth(k == 0 ? 52 : 32);
        QLabel* unit = Label(dialog, units[k], ids[k * 2 + 1]);
        h->addWidget(e);
        h->addWidget(unit);
        controls << e << unit;
        edits[k] = e;
    }
    h->addStretch();
    grid->addLayout(h, row, 1, 1, 3);
    return edits;
}

// Only builds the widgets and needs no header yet; everything that depends on the side or the mode
// waits for Init().
CSekisanKanriJouhouDlg::CSekisanKanriJouhouDlg() : QDialog(nullptr)
{
    setObjectName(QStringLiteral("160"));
    setWindowTitle(QStringLiteral("積算管理情報"));
    auto* layout = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    layout->addLayout(grid);
    int row = 0;

    grid->addWidget(Label(this, "管理番号"), row, 0);
    number_ = Edit(this, 1135);
    // Digits and letters: the input method stays out, and digits pasted full-width are narrowed,
    // so that 102 is one number however it was entered.
    LimitSjisBytes(number_, 12, true);
    number_->setInputMethodHints(Qt::ImhLatinOnly);
    grid->addWidget(number_, row, 1);
    grid->addWidget(Label(this, "年度"), row, 2);
    year_ = new CNumberSpinBox(this);
    year_->setObjectName(QStringLiteral("1233"));
    year_->setRange(0, 9999);
    grid->addWidget(year_, row, 3);
    ++row;

    grid->addWidget(Label(this, "工事名"), row, 0, Qt::AlignTop);
    name_ = new CTwoLineEdit(this);
    name_->setObjectName(QStringLiteral("1134"));
    // The filter on this field and on the remark lets eventFilter() switch the input method on
    // while they have the focus.
    name_->installEventFilter(this);
    grid->addWidget(name_, row, 1, 1, 3);
    ++row;

    row = AddJouhouCustomerRows(this, grid, row, 1115, 1234, customer_, newButton_, existingButton_, side_);

    auto* methodBox = new QGroupBox(QStringLiteral("計算方式"), this);
    auto* methodLayout = new QHBoxLayout(methodBox);
    methods_ = new QButtonGroup(this);
    // The position in this table is the method value stored in the header, while the numbers in it
    // are only object names. Reordering the entries would change the meaning of saved jobs.
    const std::array<std::pair<int, const char*>, 3> methodDefs{{{1162, "歩掛計算"}, {1161, "単体計算"}, {1163, "複合計算"}}};
    for (int i = 0; i < 3; ++i) {
        auto* b = new QRadioButton(QString::fromUtf8(methodDefs[static_cast<std::size_t>(i)].second), methodBox);
        b->setObjectName(QString::number(methodDefs[static_cast<std::size_t>(i)].first));
        methods_->addButton(b, i);
        methodLayout->addWidget(b);
        methodButtons_[static_cast<std::size_t>(i)] = b;
    }
    // Fires on a click, not on the setChecked() in Init(), so opening a job does not reset its
    // stored ranks.
    connect(methods_, &QButtonGroup::idClicked, this, &CSekisanKanriJouhouDlg::OnMethod);
    grid->addWidget(methodBox, row, 0, 1, 4);
    ++row;
    // A combined invoice takes in only estimates of its own method: said where the method is
    // chosen, so that a list without the expected jobs is no surprise later.
    methodNote_ = new QLabel(QStringLiteral("総合請求に取り出せるのは、ここで選んだ計算方式の見積だけです。"), this);
    methodNote_->setObjectName(QStringLiteral("methodNote"));
    methodNote_->setWordWrap(true);
    methodNote_->setVisible(false);
    grid->addWidget(methodNote_, row, 0, 1, 4);
    ++row;

    auto* rateBox = new QGroupBox(QStringLiteral("工賃"), this);
    auto* rateGrid = new QGridLayout(rateBox);
    rateGrid->setHorizontalSpacing(10);
    rateGrid->addWidget(Label(rateBox, "見積工賃"), 0, 1, Qt::AlignHCenter);
    rateGrid->addWidget(Label(rateBox, "実行工賃"), 0, 2, Qt::AlignHCenter);
    rateGrid->addWidget(Label(rateBox, "技能"), 1, 0);
    rateGrid->addWidget(Label(rateBox, "普通"), 2, 0);
    // Cells run row by row: 0 and 1 are the quotation and execution rates of the skilled worker, 2
    // and 3 those of the ordinary one. Cell 2, for example, lands in grid row 2, column 1. Init()
    // and accept() rely on the same order.
    for (int i = 0; i < 4; ++i) {
        auto* cell = new CSpreadSheet(rateBox);
        cell->Create(QString(), QRect(0, 0, 96, 22), rateBox, 1096 + i);
        cell->SetMaxCols(1);
        cell->SetMaxRows(1);
        cell->SetColumnCaptionsShown(false);
        cell->SetRowCaptionsShown(false);
        cell->SetScrollBars(0);
        cell->SetCurrentCol(1);
        cell->SetCurrentRow(1);
        // Whole yen in plain digits in a whole-number cell: the input method stays out of it, a
        // rate typed or pasted in full-width digits is read as the digits they are, and a rate
        // with a fraction ("1.5") is refused with its word rather than rounded unseen.
        cell->SetCellType(CSpreadSheet::TypeInteger);
        // The range is symmetrical, so negative rates are accepted; OnRateDoubleClick() applies
        // the same limits to a calculator result.
        cell->SetIntegerMin(-kMaxRateYen);
        cell->SetIntegerMax(kMaxRateYen);
        cell->SetHAlign(1);
        cell->SetColWidthPixels(1, 96);
        cell->setFixedSize(96, 22);
        rateGrid->addWidget(cell, 1 + i / 2, 1 + i % 2);
        rates_[static_cast<std::size_t>(i)] = cell;
        connect(cell, &CSpreadSheet::doubleClicked, this, [this, i](int, int) { OnRateDoubleClick(i); });
    }
    grid->addWidget(rateBox, row, 0, 1, 4);
    ++row;

    // The order must match the stored rank values, because the box index is saved as the rank.
    const QStringList ranks{QStringLiteral("標準"), QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")};
    grid->addWidget(Label(this, "単価ﾗﾝｸ"), row, 0);
    tankaRank_ = new QComboBox(this);
    tankaRank_->setObjectName(QStringLiteral("244"));
    tankaRank_->addItems(ranks);
    tankaRank_->setToolTip(QStringLiteral("単価ランクは､材料の単価に連動"));
    grid->addWidget(tankaRank_, row, 1);
    grid->addWidget(Label(this, "原価ﾗﾝｸ"), row, 2);
    genkaRank_ = new QComboBox(this);
    genkaRank_->setObjectName(QStringLiteral("246"));
    genkaRank_->addItems(ranks);
    grid->addWidget(genkaRank_, row, 3);
    ++row;

    grid->addWidget(Label(this, "備考"), row, 0);
    bikou_ = Edit(this, 1231);
    LimitSjisBytes(bikou_, 36);
    bikou_->installEventFilter(this);
    grid->addWidget(bikou_, row, 1, 1, 3);
    ++row;

    // The two date rows, shown only when a quotation or invoice job is changed.
    auto* digits = new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), this);
    // The creation date limits the length of its fields, the print date below does not; both rows
    // share one validator and one list of controls.
    sakusei_ = AddJouhouDateRow(this, grid, row++, 1638, "作成日", {1635, 1639, 1636, 1640, 1637, 1641}, digits, true,
                                dateControls_);
    insatsu_ = AddJouhouDateRow(this, grid, row++, 1656, "印刷日", {1657, 1658, 1659, 1660, 1661, 1662}, digits, false,
                                dateControls_);
    for (QWidget* w : dateControls_) w->setVisible(false);

    layout->addLayout(MakeDialogButtons(this, QStringLiteral("OK"), QStringLiteral("ｷｬﾝｾﾙ")).layout);
    connect(newButton_, &QPushButton::clicked, this, &CSekisanKanriJouhouDlg::OnNewCustomer);
    connect(existingButton_, &QPushButton::clicked, this, &CSekisanKanriJouhouDlg::OnExistingCustomer);
}

// A dialog can be shown more than once, and filling it again would overwrite what the user has
// typed, hence the flag. Without a header the flag stays unset, so a later show with one still
// fills the controls.
void CSekisanKanriJouhouDlg::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    if (initialised_ || !header) return;
    initialised_ = true;
    Init();
}

void CSekisanKanriJouhouDlg::Init()
{
    KoujiJouhouRec& h = *header;
    const int side = h.side;
    side_->setText(side == kKoujiSideMitsumori ? QStringLiteral("見積")
                   : side == kKoujiSideSeikyuu ? QStringLiteral("請求")
                                               : QStringLiteral("総合請求"));
    // A method outside 0 to 2 leaves all three buttons unchecked, and accept() then insists on a
    // choice.
    method_ = h.keisanHoushiki >= 0 && h.keisanHoushiki <= 2 ? h.keisanHoushiki : -1;
    if (method_ >= 0) methodButtons_[static_cast<std::size_t>(method_)]->setChecked(true);
    methodNote_->setVisible(side == kKoujiSideSougouSeikyuu);

    // For a new job today's date goes into the header before the date fields are filled from it
    // below. The date rows stay hidden, yet accept() reads them back, so they must hold that date.
    if (mode == 1) {
        (side == kKoujiSideMitsumori ? h.mitsumoriSakusei : h.seikyuuSakusei) = TodayPackedDate();
        setWindowTitle(QStringLiteral("積算管理情報 - 新規"));
    } else {
        // A saved combined invoice keeps its method, since the estimates it can take in depend on
        // it; the buttons are disabled but accept() still reads the checked one.
        if (side == kKoujiSideSougouSeikyuu) {
            for (QRadioButton* b : methodButtons_) b->setEnabled(false);
        } else {
            for (QWidget* w : dateControls_) w->setVisible(true);
        }
        setWindowTitle(QStringLiteral("積算管理情報 - 変更"));
    }
    number_->setText(SjisFieldToQString(side == kKoujiSideMitsumori ? h.mitsumoriNo : h.seikyuuNo));
    // A year outside the box's range is shown as the nearest limit, and OK then saves that value:
    // -1 becomes 0.
    year_->setValue(std::clamp(static_cast<int>(h.nendo), 0, 9999));
    if (side != kKoujiSideSougouSeikyuu) {
        const bool quote = side == kKoujiSideMitsumori;
        const JouhouDateTexts s = SplitJouhouDate(quote ? h.mitsumoriSakusei : h.seikyuuSakusei);
        const JouhouDateTexts p = SplitJouhouDate(quote ? h.mitsumoriInsatsu : h.seikyuuInsatsu);
        sakusei_[0]->setText(QString::fromStdString(s.year));
        sakusei_[1]->setText(QString::fromStdString(s.month));
        sakusei_[2]->setText(QString::fromStdString(s.day));
        insatsu_[0]->setText(QString::fromStdString(p.year));
        insatsu_[1]->setText(QString::fromStdString(p.month));
        insatsu_[2]->setText(QString::fromStdString(p.day));
    }
    // The two name fields are joined with a line break, the same character accept() splits at.
    name_->setPlainText(SjisFieldToQString(h.koujiMei1) + QLatin1Char('\n') +
                        SjisFieldToQString(h.koujiMei2));
    customerChoice_.code = h.tokuisakiCode;
    ShowCustomerName(customerChoice_.code);
    // The senses are opposite: a tokuisakiButtons of 0 means no buttons, which the function
    // expresses as flag 1.
    if (tokuisakiButtons == 0) ShowTokuisakiButtons(this, 1);
    tankaRank_->setCurrentIndex(Rank(h.tankaRank));
    genkaRank_->setCurrentIndex(Rank(h.genkaRank));
    // Placed only after the note and the date rows have been shown or hidden, because the position
    // is computed from the final size of the dialog.
    Place();
    SetRateTexts({h.ginou.mitsumoriKouchin, h.ginou.jikkouKouchin, h.futsuu.mitsumoriKouchin, h.futsuu.jikkouKouchin});
    bikou_->setText(SjisFieldToQString(h.bikou));
    SetImeOpen(this, 0);
    number_->setFocus();
    // The number proposed is taken or replaced whole: typing does not append to it.
    number_->selectAll();
    // Taken from the field rather than the header, so that accept() compares like with like when
    // it asks whether the number was changed.
    originalNumber_ = number_->text();
}

// Opens the dialog at x, y and moves it when it would leave the bounds window; with both values at
// 0 or below the default position stays. Where there is no bounds window the point is used
// unchanged.
void CSekisanKanriJouhouDlg::Place()
{
    if (x <= 0 && y <= 0) return;
    adjustSize();
    const QSize size = frameGeometry().size();
    QWidget* w = DialogBoundsWindow();
    if (!w) {
        move(x, y);
        return;
    }
    const QRect area(w->mapToGlobal(QPoint(0, 0)), w->size());
    const int top = area.top() + 2, bottom = area.bottom() + 1 - 2;
    QPoint p(x, y);
    // Past the right edge, the dialog flips to the left of x, and if that overshoots the left edge
    // it is centred. In an area from 0 to 1000, a width of 400 at x = 700 moves to 300, while a
    // width of 700 at x = 500 would reach -200 and is centred at 150.
    if (p.x() + size.width() > area.right() + 1 - 2) {
        p.setX(x - size.width());
        if (p.x() < area.left() + 2) p.setX(area.left() + (area.width() - size.width()) / 2);
    }
    // Works like the horizontal case, but keeps 40 pixels at the top free. With an area 800 high
    // from 0, a height of 600 at y = 500 would flip to -100, which is above 42, so it is centred
    // in the rest at 120.
    if (p.y() + size.height() > bottom) {
        p.setY(y - size.height());
        if (p.y() < top + 40) p.setY(top + 40 + (bottom - top - 40 - size.height()) / 2);
    }
    move(p);
}

void CSekisanKanriJouhouDlg::ShowCustomerName(std::int32_t code) { customer_->setText(TokuisakiChoice::Name(code)); }

// Rates are held in ten-thousandths of a yen and shown in whole yen: 185000000 appears as 18500.
// The division drops any fraction of a yen.
void CSekisanKanriJouhouDlg::SetRateTexts(const std::array<std::int64_t, 4>& rates)
{
    for (std::size_t i = 0; i < 4; ++i) {
        rates_[i]->SetCurrentCol(1);
        rates_[i]->SetCurrentRow(1);
        rates_[i]->SetText(QString::number(rates[i] / 10000));
    }
}

// Reads the rates in the cell order used by SetRateTexts(), so the two can be chained.
std::array<std::int64_t, 4> CSekisanKanriJouhouDlg::RatesFromGrids() const
{
    std::array<std::int64_t, 4> out{};
    for (std::size_t i = 0; i < 4; ++i) out[i] = ReadJouhouRate(rates_[i]->GetText().toStdString());
    return out;
}

// The rates now in the cells are passed in along with the rank, and the result replaces all four
// cells. The header gets them only at OK.
void CSekisanKanriJouhouDlg::FillRatesFromKouchin(int rank)
{
    SetRateTexts(RatesFromKouchin(rank, RatesFromGrids()));
}

// The compound method (index 2) works with standard ranks only: both boxes go to 0 and are locked,
// and accept() saves those zeros. Going back to another method unlocks them but does not bring the
// former ranks back.
void CSekisanKanriJouhouDlg::OnMethod(int index)
{
    method_ = index;
    const bool fukugou = index == 2;
    if (fukugou) {
        tankaRank_->setCurrentIndex(0);
        genkaRank_->setCurrentIndex(0);
    }
    tankaRank_->setEnabled(!fukugou);
    genkaRank_->setEnabled(!fukugou);
}

void CSekisanKanriJouhouDlg::OnRateDoubleClick(int index)
{
    CSpreadSheet* cell = rates_[static_cast<std::size_t>(index)];
    if (!GlobalOptionSettei().IsDentakuInput()) return;  // the grid keeps its own editing
    // Cells 0, 1 and 3 are enough to span the block of four: left edge from 0, top and right from
    // 1, bottom from 3. The calculator gets this rectangle, slightly widened, instead of the
    // single cell.
    const QRect g0(rates_[0]->mapToGlobal(QPoint(0, 0)), rates_[0]->size());
    const QRect g1(rates_[1]->mapToGlobal(QPoint(0, 0)), rates_[1]->size());
    const QRect g3(rates_[3]->mapToGlobal(QPoint(0, 0)), rates_[3]->size());
    CDentakuDlg calc(this);
    calc.SetCellRect(QRect(QPoint(g0.left() - 5, g1.top() - 16), QPoint(g1.right() + 5, g3.bottom())));
    calc.SetStartText(cell->GetText());
    if (calc.DoModal() == QDialog::Accepted) {
        // A result the cell cannot take (a fraction, or past a rate's range) is said and the
        // cell keeps its rate, as when it is typed.
        const std::optional<std::int64_t> v = ReadTypedInteger(calc.ResultText().toStdString(), true);
        if (!v || *v < -kMaxRateYen || *v > kMaxRateYen) {
            ShowMessage("整数を入力してください。", kProductCaption, MsgIcon::Warning);
        } else {
            cell->SetCurrentCol(1);
            cell->SetCurrentRow(1);
            cell->SetText(calc.ResultText());
        }
    }
    // Ends the cell's editing whether the calculator was accepted, refused or cancelled.
    cell->SetEditMode(false);
}

QPoint CSekisanKanriJouhouDlg::CustomerDialogPos() const { return JouhouCustomerDialogPos(customer_); }

// A new customer is only pending at this point and is shown from the pending record; accept()
// commits it. When the entry is cancelled, the code and the name go back to the customer in the
// header.
void CSekisanKanriJouhouDlg::OnNewCustomer()
{
    if (customerChoice_.RunNew(this, CustomerDialogPos())) {
        customer_->setText(SjisToQString(SjisFieldText(customerChoice_.Pending().name)));
        FillRatesFromKouchin(customerChoice_.Pending().priceRank);
    } else {
        customerChoice_.code = header ? header->tokuisakiCode : 0;
        ShowCustomerName(customerChoice_.code);
    }
}

// The customer's price rank sets both rank boxes and then refills the rates, replacing any typed
// before. Cancelling the choice changes nothing here.
void CSekisanKanriJouhouDlg::OnExistingCustomer()
{
    const std::optional<TokuisakiRec> chosen = customerChoice_.RunExisting(this, CustomerDialogPos());
    if (!chosen) return;
    customer_->setText(SjisFieldToQString(chosen->name));
    const int rank = Rank(chosen->priceRank);
    if (header) {
        header->tankaRank = static_cast<std::int16_t>(rank);
        header->genkaRank = static_cast<std::int16_t>(rank);
    }
    tankaRank_->setCurrentIndex(rank);
    genkaRank_->setCurrentIndex(rank);
    FillRatesFromKouchin(rank);
}

// Fields are written to the header as their step passes, so after a refusal it can already hold
// some of the new values while the dialog stays open; the next OK writes them again. Callers
// should rely on the header only once the dialog was accepted.
void CSekisanKanriJouhouDlg::accept()
{
    if (!header) return;
    KoujiJouhouRec& h = *header;
    const int side = h.side;

    if (!CheckJouhouTexts({name_->toPlainText(), number_->text(), bikou_->text()})) return;
    // 1. The two lines of the job name; a third line is ignored.
    const QStringList lines = name_->toPlainText().split(QLatin1Char('\n'));
    // QStringList::value() gives an empty string for a missing line, so a name of one line stores
    // an empty second field.
    std::string line1 = Bytes(lines.value(0)), line2 = Bytes(lines.value(1));
    // Cutting at 40 bytes cannot hide an overlong line, because the limit tested next is 36: a
    // line of 50 bytes is cut to 40 and still refused. Nineteen full-width characters make 38
    // bytes and are refused as well.
    if (line1.size() > 40) line1.resize(40);
    if (line2.size() > 40) line2.resize(40);
    if (line1.size() > kNameLineBytes || line2.size() > kNameLineBytes) {
        ShowMessage("工事名は、１行は全角 18 文字に制限されています。\n入力しなおしてください。");
        return;
    }
    // 2. The management number.
    std::string number = Bytes(number_->text());
    if (number.size() > 12) number.resize(12);
    if (number.empty()) {
        ShowMessage("管理番号が空白です。");
        return;
    }
    Store(side == kKoujiSideMitsumori ? h.mitsumoriNo : h.seikyuuNo, number);
    // 3. The fiscal year.
    h.nendo = year_->value();
    // 4. The dates of the side.
    if (side != kKoujiSideSougouSeikyuu) {
        const bool quote = side == kKoujiSideMitsumori;
        // The dates are checked only in mode 2, when the rows are visible and the user can correct
        // them.
        if (!TakeJouhouDates(sakusei_, insatsu_, mode == 2, quote ? &h.mitsumoriSakusei : &h.seikyuuSakusei,
                             quote ? &h.mitsumoriInsatsu : &h.seikyuuInsatsu))
            return;
    }
    // 5. The job name.
    Store(h.koujiMei1, line1);
    Store(h.koujiMei2, line2);
    // Only the upper line is required; the lower one may stay empty.
    if (line1.empty()) {
        ShowMessage("工事名（上段）が空白です。");
        return;
    }
    // A number another job of the side already has is kept only when the user says so (two
    // cards with one number are otherwise easily mistaken for each other).
    if ((mode == 1 || number_->text() != originalNumber_) && JobNumberInUse(number, side, h.koujiCode)) {
        const std::string question = "管理番号「" + Cp932ToUtf8(number) +
                                     "」は、既に別の積算で使われています。\nこのまま登録しますか？";
        if (ShowMessage(question, kProductCaption, MsgIcon::Warning, MsgButtons::YesNo, IDNO) != IDYES) {
            number_->setFocus();
            number_->selectAll();
            return;
        }
    }
    // 6. The customer; a new one is added to the master only now.
    const std::optional<std::int32_t> customer = customerChoice_.Commit();
    if (!customer) {
        ShowMessage("得意先を決めてください。");
        return;
    }
    h.tokuisakiCode = *customer;
    // 7. The method.
    if (methods_->checkedId() < 0) {
        ShowMessage("計算方式を選択してください。");
        return;
    }
    // 8. The remark.
    std::string remark = Bytes(bikou_->text());
    if (remark.size() > 36) remark.resize(36);
    Store(h.bikou, remark);
    // 9. The rest, then OK.
    h.keisanHoushiki = methods_->checkedId();
    // A box without a selection has index -1; the rank in the header is then kept.
    if (tankaRank_->currentIndex() >= 0) h.tankaRank = static_cast<std::int16_t>(tankaRank_->currentIndex());
    if (genkaRank_->currentIndex() >= 0) h.genkaRank = static_cast<std::int16_t>(genkaRank_->currentIndex());
    const std::array<std::int64_t, 4> r = RatesFromGrids();
    h.ginou.mitsumoriKouchin = r[0];
    h.ginou.jikkouKouchin = r[1];
    h.futsuu.mitsumoriKouchin = r[2];
    h.futsuu.jikkouKouchin = r[3];
    // Runs last, when the header is complete. If the callback returns false the dialog stays open
    // with its inputs; without a callback the dialog closes directly.
    if (commit && !commit()) return;
    QDialog::accept();
}

// The input method is opened on entering the name or the remark and closed on leaving, so the
// number and rate cells are not typed through it. The event is still passed on, as the fields need
// their focus events.
bool CSekisanKanriJouhouDlg::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == name_ || watched == bikou_) {
        auto* w = static_cast<QWidget*>(watched);
        if (event->type() == QEvent::FocusIn) SetImeOpen(w, 1);
        else if (event->type() == QEvent::FocusOut) SetImeOpen(w, 0);
    }
    return QDialog::eventFilter(watched, event);
}

void CSekisanKanriJouhouDlg::paintEvent(QPaintEvent* e)
{
    QDialog::paintEvent(e);
    QPainter painter(this);
    // The edge is drawn on the dialog in a border 2 pixels outside each cell, because a cell
    // paints over its own rectangle. mapTo() is needed since the cells sit inside the group box
    // and their own positions are relative to it.
    for (CSpreadSheet* cell : rates_) {
        const QRect r(cell->mapTo(this, QPoint(0, 0)), cell->size());
        DrawSunkenEdge(painter, this, r.adjusted(-2, -2, 2, 2));
    }
}
