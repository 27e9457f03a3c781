/*
 * Lets the user choose how a material is supplied and, for one of the kinds, how quantity, unit
 * price and amount are printed. The caller's kind and rec fill the controls on first show, and a
 * change of kind may load the stored defaults into rec instead. OK packs the checked radios and
 * the word into a copy, stores it as the new defaults, and only then writes rec and kind back.
 */
#include "settings/ui/ZairyouKyoukyuuDlg.h"

#include <QApplication>
#include <QButtonGroup>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QScreen>

#include "common/MessageService.h"
#include "common/ui/DialogPlacement.h"
#include "common/ui/DialogUnits.h"
#include "common/ui/SjisText.h"

namespace {

QRect Du(int x, int y, int w, int h)
{
    return QRect(kDialogUnits.X(x), kDialogUnits.Y(y), kDialogUnits.X(w), kDialogUnits.Y(h));
}

// Each option radio and the value it stands for in its field.
struct OptionRadio {
    int id;
    const char* text;
    std::uint16_t value;
    QRect rect;
};

}  // namespace

CZairyouKyoukyuuDlg::CZairyouKyoukyuuDlg(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("533"));
    setWindowTitle(QStringLiteral("材料の供給"));
    setFixedSize(kDialogUnits.X(275), kDialogUnits.Y(133));

    // The button's id in its group is the option value itself, so checkedId() gives the bits to
    // store without a lookup table. The control number goes into the object name only.
    auto radio = [this](QButtonGroup* group, int id, const char* text, const QRect& rect, int value) {
        auto* b = new QRadioButton(QString::fromUtf8(text), this);
        b->setObjectName(QString::number(id));
        b->setGeometry(rect);
        group->addButton(b, value);
        return b;
    };
    kinds_ = new QButtonGroup(this);
    radio(kinds_, 1613, "自給品", Du(10, 12, 54, 12), kJikyuuhin);
    radio(kinds_, 1615, "支給品", Du(10, 30, 54, 12), kShikyuuhin);
    radio(kinds_, 1614, "サービス品", Du(10, 48, 54, 12), kServiceHin);
    connect(kinds_, &QButtonGroup::idClicked, this, &CZairyouKyoukyuuDlg::OnKind);

    group_ = new QGroupBox(QStringLiteral("支給品印刷オプション"), this);
    group_->setObjectName(QStringLiteral("1630"));
    group_->setGeometry(Du(70, 4, 198, 104));
    // The labels and radios are siblings of the box, not its children, so it goes to the bottom of
    // the stacking order to stay behind them.
    group_->lower();
    const char* const labelTexts[3] = {"数量、単位", "単価", "金額"};
    for (int i = 0; i < 3; ++i) {
        labels_[i] = new QLabel(QString::fromUtf8(labelTexts[i]), this);
        labels_[i]->setObjectName(QString::number(1626 + i));
        labels_[i]->setGeometry(Du(78, 20 + 18 * i, 46, 10));
    }
    suuryou_ = new QButtonGroup(this);
    radio(suuryou_, 1616, "印刷する", Du(126, 19, 48, 12), 2);
    radio(suuryou_, 1617, "１式", Du(176, 19, 30, 12), 1);
    radio(suuryou_, 1618, "印刷しない", Du(208, 19, 58, 12), 0);
    tanka_ = new QButtonGroup(this);
    radio(tanka_, 1619, "印刷する", Du(126, 37, 48, 12), 0x10);
    radio(tanka_, 1620, "印刷しない", Du(208, 37, 58, 12), 0);
    kingaku_ = new QButtonGroup(this);
    // The amount values run from 0 to 0x300 and must be compared whole, since 0x300 contains the
    // bits of both 0x100 and 0x200. The three groups use separate bits: 2, 0x10 and 0x300 sit
    // together in one option word as 0x312.
    radio(kingaku_, 1621, "印刷する", Du(126, 55, 48, 12), 0x300);
    radio(kingaku_, 1622, "０円", Du(176, 55, 30, 12), 0x100);
    radio(kingaku_, 1624, "印刷しない", Du(208, 55, 58, 12), 0);
    radio(kingaku_, 1623, "任意字句", Du(126, 70, 58, 12), 0x200);
    // idClicked comes from user clicks, not from setChecked, so filling the radios by code does
    // not run this; EnableOptions works out the word field's state for that case.
    connect(kingaku_, &QButtonGroup::idClicked, this, [this] { UpdateWordControls(); });

    wordLabel_ = new QLabel(QStringLiteral("金額欄の字句"), this);
    wordLabel_->setObjectName(QStringLiteral("1629"));
    wordLabel_->setGeometry(Du(78, 90, 56, 10));
    word_ = new QLineEdit(this);
    word_->setObjectName(QStringLiteral("1625"));
    word_->setGeometry(Du(136, 88, 80, 13));
    // The limit counts Shift-JIS bytes, not characters, to match the size of the record's field.
    LimitSjisBytes(word_, static_cast<int>(sizeof rec.jiku));

    AddOkCancelButtons(this, Du(150, 114, 54, 14), Du(212, 114, 54, 14));
    EnableOptions(false);
}

void CZairyouKyoukyuuDlg::showEvent(QShowEvent* e)
{
    // A dialog can be hidden and shown again; later shows must not undo the user's choices or move
    // the box.
    if (!initialised_) {
        initialised_ = true;
        Place();
        if (QAbstractButton* b = kinds_->button(kind)) b->setChecked(true);
        // A row already of this kind brings its own options in rec, and filled_ then keeps OnKind
        // from replacing them with the defaults.
        if (kind == kShikyuuhin) {
            FillOptions();
            filled_ = true;
            EnableOptions(true);
        }
    }
    QDialog::showEvent(e);
}

void CZairyouKyoukyuuDlg::Place()
{
    // A null QPoint is (0, 0), so that anchor counts as none given and the dialog stays where it
    // would appear by default.
    if (anchor.isNull()) return;
    QRect area;
    if (QWidget* main = DialogBoundsWindow())
        area = QRect(main->mapToGlobal(QPoint(0, 0)), main->size());
    else if (QScreen* screen = QApplication::primaryScreen())
        area = screen->availableGeometry();
    const QSize size = frameGeometry().size();
    QPoint pos = anchor;
    if (!area.isNull()) {
        // Beside the cell: to its left when the right edge would pass the window's, and at the
        // screen's left edge one cell lower when even that does not fit.
        if (pos.x() + size.width() > area.right() + 1) {
            // With the area's right edge at 1000, an anchor at 900, a cell 80 wide and a dialog
            // 300 wide, 1200 is too far right, so x becomes 900 - 80 - 300 = 520.
            pos.setX(pos.x() - cell.width() - size.width());
            if (pos.x() < 0) {
                pos.setX(0);
                pos.setY(pos.y() + cell.height());
            }
        }
        // Checked after the sideways step because that may have moved the dialog down. For an area
        // ending at 800 the limit is 798, and a dialog 200 high that would pass it is placed at
        // 598.
        const int bottom = area.bottom() + 1 - 2;
        if (pos.y() + size.height() > bottom) pos.setY(bottom - size.height());
    }
    move(pos);
}

void CZairyouKyoukyuuDlg::OnKind(int kindId)
{
    if (kindId != kShikyuuhin) {
        EnableOptions(false);
        return;
    }
    // The first time only: the defaults of the file, when it holds a whole record. Later
    // switches keep what the user set meanwhile.
    if (!filled_) {
        LoadShikyuuhinKitei(rec);
        FillOptions();
        filled_ = true;
    }
    EnableOptions(true);
}

void CZairyouKyoukyuuDlg::FillOptions()
{
    auto check = [](QButtonGroup* group, int value) {
        if (QAbstractButton* b = group->button(value)) {
            b->setChecked(true);
        } else if (QAbstractButton* c = group->checkedButton()) {
            // A value no radio stands for: none checked, and the field stays as it is on OK.
            group->setExclusive(false);
            // An exclusive group does not let its checked button be unchecked, so exclusivity is
            // lifted around this call.
            c->setChecked(false);
            group->setExclusive(true);
        }
    };
    // The masked bits are used unshifted, since the radios were registered under the values as
    // they stand in the option word.
    check(suuryou_, rec.option & shikyuuhin::kSuuryouMask);
    check(tanka_, rec.option & shikyuuhin::kTankaMask);
    check(kingaku_, rec.option & shikyuuhin::kKingakuMask);
    word_->setText(SjisToQString(ShikyuuhinJiku(rec)));
}

void CZairyouKyoukyuuDlg::EnableOptions(bool on)
{
    group_->setEnabled(on);
    // Each control is switched by itself, because disabling the box does not reach its siblings.
    for (QLabel* l : labels_) l->setEnabled(on);
    for (QButtonGroup* g : {suuryou_, tanka_, kingaku_})
        for (QAbstractButton* b : g->buttons()) b->setEnabled(on);
    // The word can be edited only while the options are on and the free-wording amount is checked.
    // FillOptions therefore has to run before this.
    const bool word = on && kingaku_->checkedId() == shikyuuhin::kKingakuJiku;
    wordLabel_->setEnabled(word);
    word_->setEnabled(word);
}

void CZairyouKyoukyuuDlg::UpdateWordControls()
{
    // No test for the options being on is needed: a disabled radio cannot be clicked.
    const bool word = kingaku_->checkedId() == shikyuuhin::kKingakuJiku;
    wordLabel_->setEnabled(word);
    word_->setEnabled(word);
}

void CZairyouKyoukyuuDlg::accept()
{
    const int checkedKind = kinds_->checkedId();
    // With no kind checked, OK does nothing and the dialog stays open.
    if (checkedKind < 0) return;
    if (checkedKind == kShikyuuhin) {
        // Changes go into a copy, so a refused word or a failed save leaves rec as it was.
        ShikyuuhinKiteiRec next = rec;
        const std::pair<QButtonGroup*, std::uint16_t> fields[] = {
            {suuryou_, shikyuuhin::kSuuryouMask}, {tanka_, shikyuuhin::kTankaMask}, {kingaku_, shikyuuhin::kKingakuMask}};
        // checkedId() is -1 when no radio is checked, and that field then keeps its bits from rec.
        // The test is >= 0 because 0 is a real choice, not to print.
        for (const auto& [group, mask] : fields)
            if (group->checkedId() >= 0)
                next.option = WithOptionField(next.option, mask, static_cast<std::uint16_t>(group->checkedId()));
        // The word is converted and stored whichever amount option is checked, so it is kept for a
        // later switch to free wording.
        const auto word = QStringToSjis(word_->text());
        if (!word) {
            ShowMessage("この文字は使用できません。", kProductCaption, MsgIcon::Warning);
            word_->setFocus();
            return;
        }
        SetShikyuuhinJiku(next, *word);
        // When the defaults cannot be stored the user is told and the row keeps its values:
        // the dialog stays open to cancel or try again.
        if (!SaveShikyuuhinKitei(next)) return;
        rec = next;
    }
    // Reached for the other kinds without touching rec or the stored defaults.
    kind = static_cast<std::uint8_t>(checkedKind);
    QDialog::accept();
}
