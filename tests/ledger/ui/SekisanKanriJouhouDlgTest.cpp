#include <QApplication>
#include <QInputMethodEvent>
#include <QInputMethodQueryEvent>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QSpinBox>
#include <QTableView>

#include "common/DentakuCalc.h"
#include "common/KoujiJouhou.h"
#include "common/OptionSettei.h"
#include "common/ui/DentakuDlg.h"
#include "ledger/SekisanDaityouDb.h"
#include <tuple>

#include "ledger/SekisanKanriJouhou.h"
#include "common/ui/SpreadSheet.h"
#include "ledger/ui/LedgerUiFixture.h"
#include "ledger/ui/SekisanKanriJouhouDlg.h"
#include "support/InputMethodStandIn.h"
#include "support/PackedValue.h"
#include "support/RecordingMessageService.h"
#include "support/ScriptedDialogs.h"
#include "support/TypeText.h"

namespace {

class SekisanKanriJouhouDlgTest : public LedgerUiTest {
protected:
    KoujiJouhouRec NewHeader(int side)
    {
        KoujiJouhouRec h{};
        h.side = side;
        h.keisanHoushiki = -1;
        h.nendo = 2026;
        h.ginou.mitsumoriKouchin = 18'000'0000;
        return h;
    }
};

// A new quotation: today's creation date, then each check of OK in turn, then the header takes
// the fields.
TEST_F(SekisanKanriJouhouDlgTest, NewJobChecksInOrderAndFillsTheHeader)
{
    const int customer = AddCustomer("山田電気");
    KoujiJouhouRec h = NewHeader(kKoujiSideMitsumori);
    RecordingMessageService messages;
    CSekisanKanriJouhouDlg dlg;
    dlg.header = &h;
    dlg.show();
    EXPECT_EQ(dlg.windowTitle(), QStringLiteral("積算管理情報 - 新規"));
    EXPECT_TRUE(Val(h.mitsumoriSakusei) == TodayPackedDate());
    EXPECT_FALSE(Child<QLineEdit>(&dlg, 1635)->isVisible());
    EXPECT_EQ(Child<QLineEdit>(&dlg, 1234)->text(), QStringLiteral("見積"));
    EXPECT_EQ(dlg.RateGrid(0)->GetText(), QStringLiteral("18000"));

    auto* name = Child<QPlainTextEdit>(&dlg, 1134);
    // 18 full-width characters and one more byte: refused, naming 18 characters.
    name->setPlainText(QStringLiteral("第一工場電気設備改修工事第二期分割Ａa\n下段\n三行目"));
    dlg.accept();
    ASSERT_EQ(messages.Messages().size(), 1u);
    EXPECT_EQ(messages.Messages()[0].text, "工事名は、１行は全角 18 文字に制限されています。\n入力しなおしてください。");

    name->setPlainText(QStringLiteral("第一工場電気設備改修\n下段\n三行目"));
    dlg.accept();
    EXPECT_EQ(messages.Messages().back().text, "管理番号が空白です。");
    SetText(dlg, 1135, QStringLiteral("M-0001"));
    dlg.accept();
    EXPECT_EQ(messages.Messages().back().text, "得意先を決めてください。");
    EXPECT_EQ(SjisFieldText(h.mitsumoriNo), "M-0001");  // stored before the failing check

    h.tokuisakiCode = customer;
    CSekisanKanriJouhouDlg again;
    again.header = &h;
    again.show();
    EXPECT_EQ(Child<QLineEdit>(&again, 1100)->text(), QStringLiteral("山田電気"));
    again.accept();
    EXPECT_EQ(messages.Messages().back().text, "計算方式を選択してください。");
    Child<QRadioButton>(&again, 1161)->click();
    again.RateGrid(2)->SetCurrentCol(1);
    again.RateGrid(2)->SetCurrentRow(1);
    again.RateGrid(2)->SetText(QStringLiteral("1,500"));
    SetText(again, 1231, QStringLiteral("短い備考"));
    Child<QComboBox>(&again, 244)->setCurrentIndex(2);
    Grab(again, "sekisan_kanri_jouhou");
    again.accept();
    EXPECT_EQ(again.result(), QDialog::Accepted);
    EXPECT_EQ(Cp932ToUtf8(SjisFieldText(h.koujiMei1)), "第一工場電気設備改修");
    EXPECT_EQ(Cp932ToUtf8(SjisFieldText(h.koujiMei2)), "下段");
    EXPECT_EQ(Val(h.keisanHoushiki), 1);
    EXPECT_EQ(Val(h.tankaRank), 2);
    EXPECT_EQ(Val(h.futsuu.mitsumoriKouchin), 15'000'000);
    EXPECT_EQ(Val(h.ginou.mitsumoriKouchin), 180'000'000);
    EXPECT_EQ(Val(h.tokuisakiCode), customer);
    EXPECT_EQ(Cp932ToUtf8(SjisFieldText(h.bikou)), "短い備考");
}

// A changed job shows its dates and checks them; a combined invoice shows none and keeps its
// method.
TEST_F(SekisanKanriJouhouDlgTest, ChangedJobDatesAndTheCombinedInvoice)
{
    const int customer = AddCustomer("市役所");
    KoujiJouhouRec h = NewHeader(kKoujiSideSeikyuu);
    h.tokuisakiCode = customer;
    h.keisanHoushiki = 0;
    CopySjisField(h.seikyuuNo, "S-1");
    CopySjisField(h.koujiMei1, Sjis("庁舎照明"));
    h.seikyuuSakusei = JouhouDate(2005, 10, 1);
    RecordingMessageService messages;
    CSekisanKanriJouhouDlg dlg;
    dlg.mode = 2;
    dlg.header = &h;
    dlg.show();
    EXPECT_EQ(dlg.windowTitle(), QStringLiteral("積算管理情報 - 変更"));
    ASSERT_TRUE(Child<QLineEdit>(&dlg, 1635)->isVisible());
    EXPECT_EQ(Child<QLineEdit>(&dlg, 1635)->text(), QStringLiteral("2005"));
    EXPECT_EQ(Child<QLineEdit>(&dlg, 1637)->text(), QStringLiteral("1"));
    EXPECT_EQ(Child<QLineEdit>(&dlg, 1657)->text(), QString());
    SetText(dlg, 1657, QStringLiteral("2005"));
    SetText(dlg, 1659, QStringLiteral("9"));
    SetText(dlg, 1661, QStringLiteral("30"));
    dlg.accept();
    ASSERT_FALSE(messages.Messages().empty());
    EXPECT_EQ(messages.Messages().back().text, "印刷日が作成日より以前になっています。");
    SetText(dlg, 1659, QStringLiteral("0"));  // a part 0: accepted without checks
    dlg.accept();
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(Val(h.seikyuuSakusei.year), 2005);
    EXPECT_EQ(Val(h.seikyuuInsatsu.month), 0);

    KoujiJouhouRec g = NewHeader(kKoujiSideSougouSeikyuu);
    g.keisanHoushiki = 2;
    CSekisanKanriJouhouDlg sougou;
    sougou.mode = 2;
    sougou.header = &g;
    sougou.tokuisakiButtons = 0;
    sougou.show();
    EXPECT_FALSE(Child<QLineEdit>(&sougou, 1635)->isVisible());
    EXPECT_FALSE(Child<QRadioButton>(&sougou, 1162)->isEnabled());
    EXPECT_TRUE(Child<QRadioButton>(&sougou, 1163)->isChecked());
    EXPECT_FALSE(Child<QWidget>(&sougou, 1081)->isVisible());
    EXPECT_FALSE(Child<QWidget>(&sougou, 1082)->isVisible());
    // Only the combined invoice says that its method picks the estimates it can take in.
    auto* note = sougou.findChild<QLabel*>(QStringLiteral("methodNote"));
    ASSERT_TRUE(note);
    EXPECT_TRUE(note->isVisible());
    EXPECT_TRUE(note->text().contains(QStringLiteral("計算方式の見積だけ")));
    EXPECT_FALSE(dlg.findChild<QLabel*>(QStringLiteral("methodNote"))->isVisibleTo(&dlg));
}

// 複合計算 sets both ranks to 標準 and locks them; 単体計算 unlocks them with 標準 kept.
TEST_F(SekisanKanriJouhouDlgTest, CompositeMethodLocksTheRanks)
{
    KoujiJouhouRec h = NewHeader(kKoujiSideMitsumori);
    h.tankaRank = 3;
    h.genkaRank = 7;  // out of range shows 標準
    CSekisanKanriJouhouDlg dlg;
    dlg.header = &h;
    dlg.show();
    auto* tanka = Child<QComboBox>(&dlg, 244);
    auto* genka = Child<QComboBox>(&dlg, 246);
    EXPECT_EQ(tanka->currentIndex(), 3);
    EXPECT_EQ(genka->currentIndex(), 0);
    Child<QRadioButton>(&dlg, 1163)->click();
    EXPECT_EQ(tanka->currentIndex(), 0);
    EXPECT_FALSE(tanka->isEnabled());
    EXPECT_FALSE(genka->isEnabled());
    Child<QRadioButton>(&dlg, 1161)->click();
    EXPECT_TRUE(tanka->isEnabled());
    EXPECT_EQ(tanka->currentIndex(), 0);
}

// The four rate cells are number cells: the input method stays out of them, digits typed go in
// as typed, and a rate that arrives in full-width digits (pasted, or from an input method that
// keeps on) is read as its digits, never as 0. Letters are refused with the cell's word.
TEST_F(SekisanKanriJouhouDlgTest, RateCellsTakeNumbersWithoutTheInputMethod)
{
    KoujiJouhouRec h = NewHeader(kKoujiSideMitsumori);
    h.tokuisakiCode = AddCustomer("山田電気");
    h.keisanHoushiki = 0;
    RecordingMessageService messages;
    CSekisanKanriJouhouDlg dlg;
    dlg.header = &h;
    dlg.show();
    dlg.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dlg));
    SetText(dlg, 1135, QStringLiteral("M-1"));
    Child<QPlainTextEdit>(&dlg, 1134)->setPlainText(QStringLiteral("工場"));
    const auto clickCell = [&](int i) {
        QWidget* vp = dlg.RateGrid(i)->View()->viewport();
        QTest::mouseClick(vp, Qt::LeftButton, {}, vp->rect().center());
        QInputMethodQueryEvent query(Qt::ImEnabled);
        QApplication::sendEvent(QGuiApplication::focusObject(), &query);
        EXPECT_FALSE(query.value(Qt::ImEnabled).toBool()) << "rate cell " << i;
    };
    // Typed as keys.
    clickCell(0);
    TypeKeysToFocus("20000\r");
    // Committed in full-width digits and comma: 技能 実行工賃, 普通 見積工賃; 普通 実行工賃
    // gets letters, which are refused and leave its rate.
    const struct {
        int cell;
        const char* typed;
    } commits[] = {{1, "２００００"}, {2, "１，５００"}, {3, "abc"}};
    for (const auto& c : commits) {
        clickCell(c.cell);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F2);
        QWidget* editor = dlg.RateGrid(c.cell)->EditorWidget();
        ASSERT_NE(editor, nullptr);
        QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
        CommitText(editor, QString::fromUtf8(c.typed));
        QTest::keyClick(editor, Qt::Key_Return);
    }
    ASSERT_EQ(messages.Messages().size(), 1u);
    EXPECT_EQ(messages.Messages()[0].text, "整数を入力してください。");
    EXPECT_EQ(dlg.RateGrid(1)->GetCellValue(1, 1), QStringLiteral("20000"));
    dlg.accept();
    ASSERT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(Val(h.ginou.mitsumoriKouchin), 200'000'000);
    EXPECT_EQ(Val(h.ginou.jikkouKouchin), 200'000'000);
    EXPECT_EQ(Val(h.futsuu.mitsumoriKouchin), 15'000'000);  // whole yen
    EXPECT_EQ(Val(h.futsuu.jikkouKouchin), 0);
}

// A rate with a fraction, typed in the cell or brought by the calculator, is said and the cell
// keeps its rate: never rounded to another rate unseen.
TEST_F(SekisanKanriJouhouDlgTest, ARateWithAFractionIsSaidAndTheCellKeepsItsRate)
{
    KoujiJouhouRec h = NewHeader(kKoujiSideMitsumori);
    h.tokuisakiCode = AddCustomer("山田電気");
    h.keisanHoushiki = 0;
    RecordingMessageService messages;
    CSekisanKanriJouhouDlg dlg;
    dlg.header = &h;
    dlg.show();
    dlg.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dlg));
    SetText(dlg, 1135, QStringLiteral("M-1"));
    Child<QPlainTextEdit>(&dlg, 1134)->setPlainText(QStringLiteral("工場"));
    CSpreadSheet* cell = dlg.RateGrid(0);
    QWidget* vp = cell->View()->viewport();
    QTest::mouseClick(vp, Qt::LeftButton, {}, vp->rect().center());
    TypeKeysToFocus("1.5\r");
    ASSERT_EQ(messages.Messages().size(), 1u);
    EXPECT_EQ(messages.Messages()[0].text, "整数を入力してください。");
    EXPECT_EQ(cell->GetCellValue(1, 1), QStringLiteral("18000"));

    // The calculator's 3 ÷ 2.
    const bool calcWas = GlobalOptionSettei().IsDentakuInput() != 0;
    if (!calcWas) GlobalOptionSettei().ToggleDentakuInput();
    ScriptedDialogs dialogs;
    dialogs.Answer([](QDialog& d) {
        auto* calc = qobject_cast<CDentakuDlg*>(&d);
        ASSERT_NE(calc, nullptr);
        for (int k : {int{kDentakuClear}, kDentaku0 + 3, int{kDentakuDivide}, kDentaku0 + 2, int{kDentakuEquals},
                      int{kDentakuSet}})
            calc->OnCommand(k);
        EXPECT_EQ(calc->ResultText(), QStringLiteral("1.5"));
    });
    messages.Clear();
    QTest::mouseDClick(vp, Qt::LeftButton, {}, vp->rect().center());
    QApplication::processEvents();
    if (!calcWas) GlobalOptionSettei().ToggleDentakuInput();
    EXPECT_EQ(dialogs.Pending(), 0u);
    ASSERT_EQ(messages.Messages().size(), 1u);
    EXPECT_EQ(messages.Messages()[0].text, "整数を入力してください。");
    EXPECT_EQ(cell->GetCellValue(1, 1), QStringLiteral("18000"));
    dlg.accept();
    ASSERT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(Val(h.ginou.mitsumoriKouchin), 180'000'000);
}

// A character the files cannot hold is refused with a message, not dropped from the name.
TEST_F(SekisanKanriJouhouDlgTest, CharactersOutsideTheCodePageAreRefused)
{
    KoujiJouhouRec h = NewHeader(kKoujiSideMitsumori);
    h.tokuisakiCode = AddCustomer("山田電気");
    h.keisanHoushiki = 0;
    RecordingMessageService messages;
    CSekisanKanriJouhouDlg dlg;
    dlg.header = &h;
    dlg.show();
    SetText(dlg, 1135, QStringLiteral("M-9"));
    Child<QPlainTextEdit>(&dlg, 1134)->setPlainText(QStringLiteral("駅前ビル\U0001F600"));
    dlg.accept();
    ASSERT_EQ(messages.Messages().size(), 1u);
    EXPECT_EQ(messages.Messages()[0].text, "この文字は使用できません。");
    EXPECT_TRUE(dlg.isVisible());
    EXPECT_TRUE(SjisFieldText(h.koujiMei1).empty());
}

}  // namespace

namespace {

class JobNumberAndNameTest : public SekisanKanriJouhouDlgTest {
protected:
    void SetUp() override
    {
        SekisanKanriJouhouDlgTest::SetUp();
        // A quotation numbered 2026-001 and an invoice numbered 2026-002.
        const std::int64_t drawer = AddDrawer(AddCabinet("C"), 0, "D");
        const std::int64_t quote = AddJob(drawer, "既存", 2026, {2026, 1, 5}, {});
        const std::int64_t invoice = AddJob(drawer, "既存", 2026, {}, {2026, 1, 6});
        CSekisanDaityouDb db;
        ASSERT_TRUE(db.Open(1));
        for (const auto& [key, quoteNumber, invoiceNumber] :
             {std::tuple{quote, "2026-001", ""}, std::tuple{invoice, "", "2026-002"}}) {
            SekisanDaityouRec r;
            ASSERT_TRUE(db.ReadDaityou(r, key));
            CopySjisField(r.mitsumoriNo, quoteNumber);
            CopySjisField(r.seikyuuNo, invoiceNumber);
            ASSERT_TRUE(db.UpdateDaityou(r));
        }
    }
    // A new quotation, ready but for its number and name.
    KoujiJouhouRec Ready()
    {
        KoujiJouhouRec h = NewHeader(kKoujiSideMitsumori);
        h.tokuisakiCode = AddCustomer("山田電気");
        h.keisanHoushiki = 0;
        CopySjisField(h.mitsumoriNo, "2026-003");  // the next number, proposed
        return h;
    }
    static void Ok(QDialog& dlg) { QTest::mouseClick(Child<QPushButton>(&dlg, 1), Qt::LeftButton); }
    // The dialog on the header, shown and active as the ledger opens it.
    static void Open(CSekisanKanriJouhouDlg& dlg, KoujiJouhouRec& h)
    {
        dlg.header = &h;
        dlg.show();
        QApplication::setActiveWindow(&dlg);
    }
};

// The proposed number is replaced by what is typed; a number another quotation already has is
// kept only when the user says so (an invoice's number is another side's and asks nothing).
TEST_F(JobNumberAndNameTest, ADuplicateNumberIsAskedAboutAndTypingReplacesTheProposedNumber)
{
    KoujiJouhouRec h = Ready();
    RecordingMessageService messages;
    CSekisanKanriJouhouDlg dlg;
    Open(dlg, h);
    Child<QPlainTextEdit>(&dlg, 1134)->setPlainText(QStringLiteral("倉庫動力設備\n"));
    auto* number = Child<QLineEdit>(&dlg, 1135);
    ASSERT_TRUE(number->hasFocus());
    QTest::keyClicks(number, QStringLiteral("2026-001"));
    EXPECT_EQ(number->text(), QStringLiteral("2026-001"));

    messages.QueueAnswer(IDNO);
    Ok(dlg);
    ASSERT_EQ(messages.Messages().size(), 1u);
    EXPECT_EQ(messages.Messages()[0].text, "管理番号「2026-001」は、既に別の積算で使われています。\nこのまま登録しますか？");
    EXPECT_EQ(messages.Messages()[0].buttons, MsgButtons::YesNo);
    EXPECT_NE(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(number->selectedText(), QStringLiteral("2026-001"));  // ready to be typed over

    QTest::keyClicks(number, QStringLiteral("2026-002"));
    Ok(dlg);
    EXPECT_EQ(messages.Messages().size(), 1u);
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(SjisFieldText(h.mitsumoriNo), "2026-002");

    KoujiJouhouRec again = Ready();
    CSekisanKanriJouhouDlg second;
    Open(second, again);
    Child<QPlainTextEdit>(&second, 1134)->setPlainText(QStringLiteral("倉庫動力設備\n"));
    QTest::keyClicks(Child<QLineEdit>(&second, 1135), QStringLiteral("2026-001"));
    messages.QueueAnswer(IDYES);
    Ok(second);
    EXPECT_EQ(messages.Messages().size(), 2u);
    EXPECT_EQ(second.result(), QDialog::Accepted);
    EXPECT_EQ(SjisFieldText(again.mitsumoriNo), "2026-001");
}

// The management number takes no input method; full-width digits that still reach it (pasted,
// or from an input method that does not close) are narrowed as they arrive, and a number stored
// full-width by an earlier version is the same number: either way the duplicate is asked about.
TEST_F(JobNumberAndNameTest, AFullWidthNumberIsTheSameNumberAndTheFieldTakesNoInputMethod)
{
    {
        const std::int64_t old = AddJob(AddDrawer(AddCabinet("E"), 0, "F"), "古い", 2026, {2026, 1, 7}, {});
        CSekisanDaityouDb db;
        ASSERT_TRUE(db.Open(1));
        SekisanDaityouRec r;
        ASSERT_TRUE(db.ReadDaityou(r, old));
        CopySjisField(r.mitsumoriNo, Utf8ToCp932("１０２").value());
        ASSERT_TRUE(db.UpdateDaityou(r));
    }
    const struct {
        const char* committed;
        const char* shown;
    } cases[] = {{"１０２", "102"}, {"２０２６－００１", "2026-001"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shown);
        KoujiJouhouRec h = Ready();
        RecordingMessageService messages;
        CSekisanKanriJouhouDlg dlg;
        Open(dlg, h);
        Child<QPlainTextEdit>(&dlg, 1134)->setPlainText(QStringLiteral("倉庫動力設備\n"));
        auto* number = Child<QLineEdit>(&dlg, 1135);
        ASSERT_TRUE(number->hasFocus());
        QInputMethodQueryEvent query(Qt::ImEnabled);
        QApplication::sendEvent(number, &query);
        EXPECT_FALSE(query.value(Qt::ImEnabled).toBool());
        number->selectAll();
        QInputMethodEvent e;
        e.setCommitString(QString::fromUtf8(c.committed));
        QApplication::sendEvent(number, &e);
        EXPECT_EQ(number->text(), QString::fromLatin1(c.shown));
        messages.QueueAnswer(IDNO);
        Ok(dlg);
        ASSERT_EQ(messages.Messages().size(), 1u);
        EXPECT_EQ(messages.Messages()[0].text, std::string("管理番号「") + c.shown +
                                                   "」は、既に別の積算で使われています。\nこのまま登録しますか？");
        EXPECT_NE(dlg.result(), QDialog::Accepted);
    }
}

// The name's two lines are drawn as two; a click anywhere into the empty field types into the
// first line, as does entering it by Tab.
TEST_F(JobNumberAndNameTest, AClickIntoTheEmptyNameTypesIntoTheFirstLine)
{
    KoujiJouhouRec h = Ready();
    RecordingMessageService messages;
    CSekisanKanriJouhouDlg dlg;
    Open(dlg, h);
    auto* name = Child<QPlainTextEdit>(&dlg, 1134);
    QWidget* lines = name->viewport();
    QTest::mouseClick(lines, Qt::LeftButton, {}, QPoint(40, lines->height() - 4));
    ASSERT_TRUE(name->hasFocus());
    CommitText(name, QStringLiteral("倉庫動力設備"));
    EXPECT_EQ(name->toPlainText(), QStringLiteral("倉庫動力設備\n"));
    // With a first line, a click goes where it lands.
    QTest::keyClick(name, Qt::Key_Tab);
    QTest::mouseClick(lines, Qt::LeftButton, {}, QPoint(40, lines->height() - 4));
    CommitText(name, QStringLiteral("第二期"));
    EXPECT_EQ(name->toPlainText(), QStringLiteral("倉庫動力設備\n第二期"));
    Grab(dlg, "sekisan_kanri_jouhou_two_lines");
    Ok(dlg);
    EXPECT_TRUE(messages.Messages().empty());
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(Cp932ToUtf8(SjisFieldText(h.koujiMei1)), "倉庫動力設備");
    EXPECT_EQ(Cp932ToUtf8(SjisFieldText(h.koujiMei2)), "第二期");
}

}  // namespace
