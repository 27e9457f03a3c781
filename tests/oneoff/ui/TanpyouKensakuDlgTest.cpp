// Dialog 265 as the user meets it: conditions typed and 検索実行 clicked, the hits with their
// columns, the count label and the result box, double-clicks that choose (with dialog 212 for a
// document on both sides) and those that do nothing, the ledger and customer pickers, no hit.
#include "support/PackedValue.h"
#include <QClipboard>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>

#include "common/ui/SpreadSheet.h"
#include "customers/TokuisakiDb.h"
#include "customers/ui/TokuisakiListCtrl.h"
#include "customers/ui/TokuisakiSentakuDlg.h"
#include "ids/CommonDialogIds.h"
#include "oneoff/ui/DaityouSentakuDlg.h"
#include "oneoff/ui/TanpyouDaityouListCtrl.h"
#include "oneoff/ui/TanpyouKensakuDlg.h"
#include "platform/Clock.h"
#include "platform/Cp932.h"
#include "support/ScriptedDialogs.h"
#include "support/TanpyouFixture.h"
#include "support/TestEnv.h"

namespace {

// Record fields hold CP932 text, so each literal is converted before it is stored.
std::string Sjis(const char* utf8) { return Utf8ToCp932(utf8).value(); }

// Every test starts from the same two ledgers, one customer and three documents, chosen so that
// year, ledger, customer and side each tell some of them apart.
class TanpyouKensakuDlgTest : public DataFolderTest {
protected:
    void SetUp() override
    {
        // The base class goes first: the databases opened below belong to the data folder it looks
        // after.
        DataFolderTest::SetUp();
        const std::int64_t honsha = AddTanpyouLedger("本社工事");
        const std::int64_t shiten = AddTanpyouLedger("支店工事");
        CTokuisakiDb db;
        ASSERT_TRUE(db.Open(1));
        TokuisakiRec c{};
        CopySjisField(c.name, Sjis("青山電設"));
        // Write fills in c.code, which the documents below refer to, so the customer has to be
        // stored before them.
        ASSERT_EQ(1, db.Write(&c));
        db.Close();
        lighting = Add("照明改修", honsha, c.code, 2020, true, false);
        // Customer code 0 matches no customer; this document, the only one on both sides, also
        // serves for the unknown-customer text and for dialog 212.
        aircon = Add("空調更新", shiten, 0, 2021, true, true);
        Add("動力設備", honsha, c.code, 2021, false, true);
    }
    // Stores one document and returns the key WriteSlip gave it. `m` and `s` put it on the
    // quotation side, the invoice side or both, by setting that side's creation date. The checks
    // are EXPECT because ASSERT cannot be used in a function that returns a value.
    static std::int64_t Add(const char* kenmei, std::int64_t ledger, int customer, int year, bool m, bool s)
    {
        CTanpyouDaityouDb db;
        EXPECT_EQ(db.Open(1), 1);
        TanpyouDaityouRec r;
        CopySjisField(r.kenmei, Sjis(kenmei));
        // The three documents share this file name; the tests tell them apart by subject and key.
        CopySjisField(r.fileName, "1UH419050703R");
        r.folderKey = ledger;
        r.tokuisakiCode = customer;
        r.nendo = year;
        if (m) r.mitsumoriSakusei = {static_cast<std::uint16_t>(year), 5, 1};
        if (s) r.seikyuuSakusei = {static_cast<std::uint16_t>(year), 6, 1};
        EXPECT_EQ(db.WriteSlip(&r), 1);
        return r.key;
    }
    // Japanese text arrives as an input method's commit, not as key presses. The commit replaces
    // the selection, so whatever the edit held before is gone.
    static void Type(QLineEdit* edit, const QString& text)
    {
        edit->setFocus();
        edit->selectAll();
        QInputMethodEvent commit;
        commit.setCommitString(text);
        QCoreApplication::sendEvent(edit, &commit);
    }
    // A missing button ends only this helper; the calling test runs on and fails at its next
    // check.
    static void Click(QWidget& d, int id)
    {
        auto* b = Child<QPushButton>(&d, id);
        ASSERT_NE(b, nullptr) << id;
        QTest::mouseClick(b, Qt::LeftButton);
    }
    // `col` and `row` count from 1 as in the sheet, the model from 0: column 1, row 4 becomes
    // index(3, 0). The cell must be scrolled into view, since the click goes to its place in the
    // viewport.
    static void DoubleClick(CSpreadSheet* grid, int col, int row)
    {
        QTableView* v = grid->View();
        const QRect r = v->visualRect(v->model()->index(row - 1, col - 1));
        QTest::mouseDClick(v->viewport(), Qt::LeftButton, {}, r.center());
        QCoreApplication::processEvents();
    }
    // The hit whose subject is `kenmei`, 0 when none.
    static int RowOf(CSpreadSheet* g, const QString& kenmei)
    {
        // Ten rows are enough, as SetUp stores only three documents.
        for (int r = 1; r <= 10; ++r)
            if (g->GetCellValue(1, r) == kenmei) return r;
        return 0;
    }
    std::int64_t lighting = 0, aircon = 0;
};

// A year pasted in full-width digits is the year it says, not refused with the old year left.
TEST_F(TanpyouKensakuDlgTest, AFullWidthYearPastedIsThatYear)
{
    // Frozen before the dialog is built, because its year box starts from the clock's fiscal year.
    Clock::Freeze(1776000000000);  // fiscal year 2026
    CTanpyouKensakuDlg dlg;
    dlg.show();
    auto* year = Child<QSpinBox>(&dlg, 1431);
    ASSERT_EQ(year->value(), 2026);
    year->setFocus();
    // With 2026 selected the paste replaces it instead of adding digits to it.
    year->selectAll();
    QGuiApplication::clipboard()->setText(QStringLiteral("２０２０"));
    QTest::keyClick(year, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(year->value(), 2020);
    EXPECT_EQ(year->text(), QStringLiteral("2020"));
}

TEST_F(TanpyouKensakuDlgTest, SearchListsHitsAndADoubleClickChooses)
{
    Clock::Freeze(1776000000000);  // 2026-04-12 UTC: fiscal year 2026
    CTanpyouKensakuDlg dlg;
    dlg.resize(900, 500);
    dlg.show();
    auto* year = Child<QSpinBox>(&dlg, 1431);
    EXPECT_EQ(year->value(), 2026);
    year->setValue(0);  // every year
    Click(dlg, 1505);
    ASSERT_EQ(messages.Messages().size(), 1u);
    EXPECT_EQ(messages.Messages()[0].text, "3件の工事がみつかりました。");
    EXPECT_EQ(messages.Messages()[0].caption, "検索結果");
    EXPECT_EQ(Child<QLabel>(&dlg, 1506)->text(), QStringLiteral("検索数: 3件"));
    CSpreadSheet* g = dlg.Sheet();
    // Rows are found by subject, so the test does not depend on the order of the hits.
    const int both = RowOf(g, QStringLiteral("空調更新"));
    const int one = RowOf(g, QStringLiteral("照明改修"));
    ASSERT_GT(both, 0);
    ASSERT_GT(one, 0);
    EXPECT_EQ(g->GetCellValue(2, one), QStringLiteral("2020"));
    EXPECT_EQ(g->GetCellValue(3, one), QStringLiteral("青山電設"));
    EXPECT_EQ(g->GetCellValue(4, one), QStringLiteral("見積"));
    EXPECT_EQ(g->GetCellValue(5, one), QStringLiteral("本社工事"));
    EXPECT_EQ(g->GetCellValue(3, both), QStringLiteral("（不明、登録なし）"));
    EXPECT_EQ(g->GetCellValue(4, both), QStringLiteral("見積/請求"));
    EXPECT_EQ(g->GetCellValue(4, RowOf(g, QStringLiteral("動力設備"))), QStringLiteral("請求"));
    // The picture is for looking at; only the saving is checked.
    EXPECT_TRUE(dlg.grab().save(QCoreApplication::applicationDirPath() + "/grab_tanpyou_kensaku.png"));

    // Other columns, the empty row below the hits: nothing.
    ScriptedDialogs dialogs;
    DoubleClick(g, 3, both);
    // The three hits fill rows 1 to 3, so row 4 is the first empty one.
    DoubleClick(g, 1, 4);
    EXPECT_TRUE(dlg.isVisible());
    EXPECT_EQ(dlg.Key(), 0);
    // On both sides: dialog 212 asks, closed without OK the quotation side.
    dialogs.Answer(QDialog::Rejected);
    // The answer is queued beforehand because dialog 212 opens and closes within this
    // double-click.
    DoubleClick(g, 1, both);
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(dlg.Key(), aircon);
    EXPECT_EQ(dlg.Side(), 0);
    // A single title also shows that the two double-clicks before opened no dialog.
    EXPECT_EQ(dialogs.Titles(), QStringList{QStringLiteral("見積/請求の選択")});

    // Choosing closed the dialog; shown again it still has its hits, so the row numbers found
    // above stay valid.
    dlg.show();
    dialogs.Answer([](QDialog& d) {
        Press(d, CommonDialogIds::kCtlOpenSeikyuu);
        Press(d, 1);
    });
    DoubleClick(g, 1, both);
    EXPECT_EQ(dlg.Side(), 1);
    dlg.show();
    DoubleClick(g, 1, one);  // one side: no question
    EXPECT_EQ(dlg.Key(), lighting);
    // Side 1 from the previous choice does not linger: a document with only a quotation gives 0.
    EXPECT_EQ(dlg.Side(), 0);
}

TEST_F(TanpyouKensakuDlgTest, TypedConditionsAndNoHit)
{
    CTanpyouKensakuDlg dlg;
    dlg.show();
    // The clock is not frozen here, so the year is set outright.
    Child<QSpinBox>(&dlg, 1431)->setValue(2021);
    // Part of a ledger's name is enough. The year 2021 leaves 空調更新 and 動力設備, and 本社 then drops
    // 空調更新, which is in 支店工事.
    Type(Child<QLineEdit>(&dlg, 1595), QStringLiteral("本社"));
    Click(dlg, 1505);
    EXPECT_EQ(Child<QLabel>(&dlg, 1506)->text(), QStringLiteral("検索数: 1件"));
    EXPECT_EQ(dlg.Sheet()->GetCellValue(1, 1), QStringLiteral("動力設備"));

    // A second search clears the first one's rows.
    Type(Child<QLineEdit>(&dlg, 1504), QStringLiteral("見つからない名前"));
    // The first search left its own message; without this the count below would be 2.
    messages.Clear();
    Click(dlg, 1505);
    ASSERT_EQ(messages.Messages().size(), 1u);
    EXPECT_EQ(messages.Messages()[0].text, "検索条件に合致する工事は見つかりませんでした。");
    EXPECT_EQ(Child<QLabel>(&dlg, 1506)->text(), QStringLiteral("検索数: 0件"));
    EXPECT_EQ(dlg.Sheet()->GetCellValue(1, 1), QString());
}

TEST_F(TanpyouKensakuDlgTest, PickersFillTheirEdits)
{
    CTanpyouKensakuDlg dlg;
    dlg.show();
    ScriptedDialogs dialogs;
    // Answers are used up in the order they are queued, so each one is set just before the click
    // that opens its picker, and the cast relies on that.
    dialogs.Answer([](QDialog& d) {
        auto& pick = static_cast<CDaityouSentakuDlg&>(d);
        CTanpyouDaityouListCtrl* list = pick.List();
        // Lets the list finish its layout before a row's rectangle is asked for.
        QCoreApplication::processEvents();
        // List rows count from 0, unlike the sheet's cells.
        QTest::mouseClick(list, Qt::LeftButton, {}, list->RowRect(0).center());
        QTest::mouseDClick(list, Qt::LeftButton, {}, list->RowRect(0).center());
    });
    Click(dlg, 1596);
    // The list's first row is the ledger SetUp added first.
    EXPECT_EQ(Child<QLineEdit>(&dlg, 1595)->text(), QStringLiteral("本社工事"));

    dialogs.Answer([](QDialog& d) {
        CTokuisakiListCtrl* list = static_cast<CTokuisakiSentakuDlg&>(d).List();
        QCoreApplication::processEvents();
        QTest::mouseClick(list, Qt::LeftButton, {}, list->RowRect(0).center());
        QTest::mouseDClick(list, Qt::LeftButton, {}, list->RowRect(0).center());
    });
    Click(dlg, 1503);
    EXPECT_EQ(Child<QLineEdit>(&dlg, 1504)->text(), QStringLiteral("青山電設"));
}

}  // namespace
