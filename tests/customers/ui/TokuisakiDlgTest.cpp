/*
 * Drives the customer dialog through its real widgets, looked up by numeric control id, and checks
 * what reaches the caller's TokuisakiRec. The fixture owns the record and the class table and
 * hands the dialog pointers to both before it is shown, so a test that needs a filled record sets
 * rec first. The tests then type or paste, press OK, and compare the stored fields, the recorded
 * messages and the focused widget. A refused or cancelled dialog must leave the record byte for
 * byte as it was.
 */
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QInputMethodQueryEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <cstring>

#include "customers/ui/CustomerUiFixture.h"
#include "customers/ui/TokuisakiDlg.h"
#include "platform/ui/Ime.h"
#include "support/PackedValue.h"
#include "support/ScriptedDialogs.h"
#include "support/TypeText.h"

namespace {

class TokuisakiDlgTest : public CustomerUiTest {
protected:
    void SetUp() override
    {
        CustomerUiTest::SetUp();
        const char* names[] = {"民間", "官公庁", "個人"};
        // Class codes are index plus one, so the slots hold 1 to 3. The remaining slots stay zero
        // from the member initialiser.
        for (int i = 0; i < 3; ++i) {
            table[i].code = i + 1;
            CopySjisField(table[i].name, Sjis(names[i]));
        }
    }
    void Open(CTokuisakiDlg& dlg)
    {
        dlg.record = &rec;
        dlg.bunruiTable = table;
        dlg.show();
        // QApplication::focusWidget() answers for the active window, so the focus checks need the
        // dialog activated.
        QApplication::setActiveWindow(&dlg);
    }
    static QPushButton* Ok(QDialog& d) { return d.findChild<QPushButton*>("1"); }
    // A customer with a non-zero code, which opens the dialog in change mode. The department is
    // left empty because a test checks that it stays so until OK.
    static TokuisakiRec Existing()
    {
        TokuisakiRec r{};
        r.code = 12;
        CopySjisField(r.name, Sjis("ミトセ電設"));
        CopySjisField(r.reading, Sjis("ﾐﾄｾﾃﾞﾝｾﾂ"));
        CopySjisField(r.phone, "03-0000-1111");
        r.closingDay = 20;
        r.paymentDay = 10;
        r.bunrui = 2;
        r.priceRank = 3;
        return r;
    }

    TokuisakiBunruiRec table[kTokuisakiBunruiSlots]{};
    TokuisakiRec rec{};
};

TEST_F(TokuisakiDlgTest, ANewCustomerStartsEmptyWithClassOneAndTheStandardRank)
{
    std::memset(&rec, 0x41, sizeof rec);  // a caller's leftovers
    // Code 0 means a new customer. It has to be set after the memset, which leaves visible text in
    // the other fields: a dialog that loaded them would not show empty edits.
    rec.code = 0;
    const TokuisakiRec before = rec;
    CTokuisakiDlg dlg;
    Open(dlg);
    EXPECT_EQ(dlg.windowTitle(), "得意先 - 新規");
    for (int id : {1116, 1125, 1124, 1117, 1118, 1119, 1120, 1121}) EXPECT_EQ(dlg.Edit(id)->text(), "") << id;
    // OK refuses a blank day, so the day fields start at 0 and a new customer can be stored
    // without touching them.
    EXPECT_EQ(dlg.Edit(1122)->text(), "0");
    EXPECT_EQ(dlg.Edit(1123)->text(), "0");
    EXPECT_EQ(dlg.BunruiCombo()->currentText(), "民間");
    EXPECT_EQ(dlg.RankCombo()->currentText(), "標準");
    EXPECT_EQ(dlg.RankCombo()->toolTip(), "単価ランク：拾い出し材料の単価と連動");
    Grab(dlg, "215_new");
    // Cancelled: the caller's record is as it was.
    dlg.reject();
    EXPECT_EQ(std::memcmp(&rec, &before, sizeof rec), 0);
}

TEST_F(TokuisakiDlgTest, AChangedCustomerIsShownAndCopiedBackOnlyOnOk)
{
    rec = Existing();
    CTokuisakiDlg dlg;
    Open(dlg);
    EXPECT_EQ(dlg.windowTitle(), "得意先 - 変更");
    EXPECT_EQ(dlg.Edit(1116)->text(), "ミトセ電設");
    EXPECT_EQ(dlg.Edit(1122)->text(), "20");
    EXPECT_EQ(dlg.Edit(1123)->text(), "10");
    EXPECT_EQ(dlg.BunruiCombo()->currentText(), "官公庁");
    EXPECT_EQ(dlg.RankCombo()->currentText(), "Ｃ");
    Grab(dlg, "215_change");

    dlg.Edit(1124)->setText("工事部");
    dlg.Edit(1122)->setText("31");
    // The combos map differently: the class stores the code from the table, so index 2 gives 3,
    // while the rank stores the index itself, so index 1 gives 1.
    dlg.BunruiCombo()->setCurrentIndex(2);
    dlg.RankCombo()->setCurrentIndex(1);
    EXPECT_EQ(SjisFieldText(rec.department), "");  // not yet
    Ok(dlg)->click();
    ASSERT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(Val(rec.code), 12);
    EXPECT_EQ(SjisFieldText(rec.department), Sjis("工事部"));
    EXPECT_EQ(SjisFieldText(rec.phone), "03-0000-1111");
    EXPECT_EQ(Val(rec.closingDay), 31);
    EXPECT_EQ(Val(rec.paymentDay), 10);
    EXPECT_EQ(Val(rec.bunrui), 3);
    EXPECT_EQ(Val(rec.priceRank), 1);
}

TEST_F(TokuisakiDlgTest, OkChecksInOrderAndLeavesTheRecordUnchanged)
{
    const std::string name60(60, 'N');
    struct Case { const char* what; QString name, reading, closing, payment; const char* message; int focus; };
    // Each case spoils one field and keeps the others acceptable; an empty reading is allowed.
    // Both day fields share one message, so only the focus tells them apart. 32768 is one past the
    // largest signed 16-bit value.
    const Case cases[] = {
        {"empty name", "", "ｱ", "0", "0", "得意先名称が空白です。", 1116},
        {"full-width kana", "A", "ア", "0", "0", "ﾌﾘｶﾞﾅは半角カナで入力してください。", 1125},
        {"kanji", "A", "ｱ電", "0", "0", "ﾌﾘｶﾞﾅは半角カナで入力してください。", 1125},
        {"empty day", "A", "ｱ", "", "0", "正の整数を入力してください。", 1122},
        {"day past 16 bits", "A", "ｱ", "0", "32768", "正の整数を入力してください。", 1123},
        {"character outside the code page", "A\u00e9", "", "0", "0", "この文字は使用できません。", 1116},
    };
    for (const Case& c : cases) {
        rec = Existing();
        const TokuisakiRec before = rec;
        // Record, messages and dialog start afresh for each case, otherwise the count of exactly
        // one message would fail from the second case on.
        messages.Clear();
        CTokuisakiDlg dlg;
        Open(dlg);
        dlg.Edit(1116)->setText(c.name);
        dlg.Edit(1125)->setText(c.reading);
        dlg.Edit(1122)->setText(c.closing);
        dlg.Edit(1123)->setText(c.payment);
        Ok(dlg)->click();
        EXPECT_TRUE(dlg.isVisible()) << c.what;
        ASSERT_EQ(messages.Messages().size(), 1u) << c.what;
        EXPECT_EQ(messages.Messages()[0].text, Val(c.message)) << c.what;
        EXPECT_EQ(QApplication::focusWidget(), dlg.Edit(c.focus)) << c.what;
        EXPECT_EQ(std::memcmp(&rec, &before, sizeof rec), 0) << c.what;
    }
}

TEST_F(TokuisakiDlgTest, SixtyByteNameAndHalfWidthReadingAreTakenASixtyFirstByteIsNot)
{
    CTokuisakiDlg dlg;
    Open(dlg);
    QLineEdit* name = dlg.Edit(1116);
    // The four kanji take two bytes each in CP932, so 8 + 52 makes 60 bytes but only 56
    // characters. A limit counted in characters would still let the next key in.
    const QString sixty = QString::fromUtf8(Cp932ToUtf8(Sjis("株式会社") + std::string(52, 'x')).c_str());
    name->setText(sixty);
    ASSERT_EQ(name->text(), sixty);
    name->setCursorPosition(sixty.size());
    QTest::keyClick(name, Qt::Key_Y);  // the 61st byte is refused, nothing is cut
    EXPECT_EQ(name->text(), sixty);
    dlg.Edit(1125)->setText("ｶﾌﾞｼｷｶﾞｲｼｬ 123AB");
    dlg.Edit(1123)->setText("32767");
    Ok(dlg)->click();
    ASSERT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(SjisFieldText(rec.name), Sjis("株式会社") + std::string(52, 'x'));
    EXPECT_EQ(SjisFieldText(rec.reading), Sjis("ｶﾌﾞｼｷｶﾞｲｼｬ 123AB"));
    EXPECT_EQ(Val(rec.paymentDay), 32767);
    // The record came in zeroed, so class 1 is the dialog's own default for a new customer and not
    // a value carried through.
    EXPECT_EQ(Val(rec.bunrui), 1);
    EXPECT_EQ(Val(rec.priceRank), 0);
}

TEST_F(TokuisakiDlgTest, EnterInTheNameMovesToTheReadingAndTheInputMethodFollowsTheField)
{
    CTokuisakiDlg dlg;
    Open(dlg);
    dlg.Edit(1116)->setFocus();
    QTest::keyClick(dlg.Edit(1116), Qt::Key_Return);
    // An OK pressed by Return would be refused for the blank name and put the focus back on 1116,
    // so focus on 1125 rules that out.
    EXPECT_EQ(QApplication::focusWidget(), dlg.Edit(1125));
    EXPECT_TRUE(dlg.isVisible());

    // Each field sets the input method as it takes the focus, whatever it was left at.
    for (int id : {1125, 1124, 1117, 1118}) SetImeOpen(dlg.Edit(id), 0);
    // Both loops preset the opposite of what is expected, so a field that did nothing on focus
    // would be caught.
    for (int id : {1119, 1120, 1121, 1122, 1123}) SetImeOpen(dlg.Edit(id), 1);
    // 1125 already holds the focus, and setFocus() on a focused widget sends no focus event. Going
    // through 1116 makes it take the focus anew.
    dlg.Edit(1116)->setFocus();
    dlg.Edit(1125)->setFocus();
    // Tab order, and whether Japanese input is on when each field takes the focus.
    const std::pair<int, bool> order[] = {{1125, true},  {1124, true},  {1117, true},  {1118, true},
                                          {1119, false}, {1120, false}, {1121, false}};
    for (const auto& [id, open] : order) {
        ASSERT_EQ(QApplication::focusWidget(), dlg.Edit(id));
        EXPECT_EQ(IsImeOpen(dlg.Edit(id)), open) << id;
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    }
    for (int id : {1122, 1123}) {
        dlg.Edit(id)->setFocus();
        EXPECT_FALSE(IsImeOpen(dlg.Edit(id))) << id;
    }
    dlg.Edit(1116)->setFocus();
    EXPECT_TRUE(IsImeOpen(dlg.Edit(1116)));
}

// The postal code, phone and fax take no input method, and full-width digits that still reach
// them (pasted, or from an input method that does not close) are stored as half-width digits.
TEST_F(TokuisakiDlgTest, PostalCodePhoneAndFaxKeepTheInputMethodOutAndStoreHalfWidthDigits)
{
    CTokuisakiDlg dlg;
    Open(dlg);
    // OK refuses a blank name, so one is needed before the numbers can be stored.
    SetText(dlg, 1116, "中部電設");
    for (int id : {1119, 1120, 1121}) {
        dlg.Edit(id)->setFocus();
        ASSERT_EQ(QApplication::focusWidget(), dlg.Edit(id));
        QInputMethodQueryEvent query(Qt::ImEnabled);
        QApplication::sendEvent(QApplication::focusWidget(), &query);
        EXPECT_FALSE(query.value(Qt::ImEnabled).toBool()) << id;
    }
    CommitText(dlg.Edit(1119), QStringLiteral("４６０"));
    // The full-width hyphen is narrowed along with the digits.
    CommitText(dlg.Edit(1120), QStringLiteral("０５２－１２３"));
    QTest::keyClicks(dlg.Edit(1121), "052-9");
    Ok(dlg)->click();
    EXPECT_FALSE(dlg.isVisible());
    EXPECT_EQ(SjisFieldText(rec.postalCode), "460");
    EXPECT_EQ(SjisFieldText(rec.phone), "052-123");
    EXPECT_EQ(SjisFieldText(rec.fax), "052-9");
    EXPECT_EQ(SjisFieldText(rec.name), Sjis("中部電設"));
}

// Full-width digits pasted into the postal code, phone or fax are narrowed before the field's
// width is counted: a whole postal code fits and is stored whole, without a cut message.
TEST_F(TokuisakiDlgTest, FullWidthDigitsPastedAreNarrowedBeforeTheWidthIsCounted)
{
    CTokuisakiDlg dlg;
    Open(dlg);
    SetText(dlg, 1116, "中部電設");
    const struct {
        int id;
        const char* pasted;
    } cases[] = {{1119, "４６０－０００７"}, {1120, "０５２－１２３４－５６７８"}, {1121, "０５２（９６１）１２３４"}};
    // Pasting with Ctrl+V takes the user's route into the field instead of setText(). The postal
    // code is 16 bytes as pasted and 8 once narrowed.
    for (const auto& c : cases) {
        dlg.Edit(c.id)->setFocus();
        QGuiApplication::clipboard()->setText(QString::fromUtf8(c.pasted));
        QTest::keyClick(dlg.Edit(c.id), Qt::Key_V, Qt::ControlModifier);
    }
    // Lets queued events run first, so a message raised late would still be counted.
    QApplication::processEvents();
    EXPECT_TRUE(messages.Messages().empty());
    Ok(dlg)->click();
    EXPECT_FALSE(dlg.isVisible());
    EXPECT_EQ(SjisFieldText(rec.postalCode), "460-0007");
    EXPECT_EQ(SjisFieldText(rec.phone), "052-1234-5678");
    // Only the digits are narrowed here; the full-width parentheses are stored as pasted.
    EXPECT_EQ(SjisFieldText(rec.fax), Sjis("052（961）1234"));
}

TEST_F(TokuisakiDlgTest, RunThroughTheModalSeamARefusedOkKeepsTheDialogOpenUntilMended)
{
    ScriptedDialogs dialogs;
    // The script is queued before DoModal(), which does not return until the dialog closes.
    dialogs.Answer([](QDialog& d) {
        SetText(d, 1116, "新規得意先");
        SetText(d, 1125, "ｼﾝｷ");
        SetText(d, 1122, "abc");  // a paste the digit filter lets through is still refused
        Press(d, IDOK);
        EXPECT_TRUE(d.isVisible());
        SetText(d, 1122, "25");
        Press(d, IDOK);
    });
    CTokuisakiDlg dlg;
    dlg.record = &rec;
    dlg.bunruiTable = table;
    ASSERT_EQ(dlg.DoModal(), QDialog::Accepted);
    EXPECT_EQ(SjisFieldText(rec.name), Sjis("新規得意先"));
    EXPECT_EQ(Val(rec.closingDay), 25);
    // One message in all: the first OK was refused once and the second passed silently.
    ASSERT_EQ(messages.Messages().size(), 1u);
    EXPECT_EQ(messages.Messages()[0].text, "正の整数を入力してください。");
}

}  // namespace
