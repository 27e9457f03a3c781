/*
 * Runs the modal dialog that sets the quoted and actual labour rates of a block, against a master
 * of four trades. Each test builds a block, hands it to the dialog with a script that works the
 * two grids and the rank buttons and then presses a button, and checks the cells or the block
 * given back. Row 1 of the upper grid is skilled labour and row 2 ordinary labour; the lower grid
 * lists the trades of the master. The script runs inside DoModal, so it has to be queued before
 * that call.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>
#include <cstring>

#include "common/DentakuCalc.h"
#include "common/OptionSettei.h"
#include "common/ui/DentakuDlg.h"
#include "common/ui/DialogPlacement.h"
#include "common/ui/SpreadSheet.h"
#include "settings/ui/KouchinSetteiDlg.h"
#include "support/PackedValue.h"
#include "support/ScriptedDialogs.h"
#include "../KouchinTestData.h"

namespace {

using namespace kouchin_test;

// Amounts are stored in ten-thousandths of a yen, so 11 * kYen is 110000 and shows as "11".
constexpr std::int64_t kYen = 10000;

class KouchinSetteiDlgTest : public DataFolderTest {
protected:
    void SetUp() override
    {
        DataFolderTest::SetUp();
        // Keys 50 and 51 stand in rows 3 and 4, so a test that confuses a key with a row number
        // fails. The last number is the standard rate, from which Row derives the others: 40000
        // gives a rate A of 39000 and an actual rate of 35000.
        Store({Row(1, "技能者", 1, 30000), Row(2, "普通作業員", 2, 25000, "労務費（普通）"), Row(50, "電　工", 3, 40000),
               Row(51, "配管工", 4, 35000)});
    }
    // The amounts 11 to 14 differ from each other and from the rates in the master, so a cell
    // shows at once whether it still holds the block's own value or one taken from a trade.
    static KouchinSetteiRec Block(std::int64_t tradeKey, const char* tradeName, int rank)
    {
        KouchinSetteiRec b{};
        CopySjisField(b.futsuuTotalName, Sjis("普通の集計"));
        b.futsuuQuoted = 11 * kYen;
        b.futsuuActual = 12 * kYen;
        CopySjisField(b.ginouTotalName, Sjis("技能の集計"));
        b.ginouQuoted = 13 * kYen;
        b.ginouActual = 14 * kYen;
        b.rank = rank;
        b.tradeKey = tradeKey;
        CopySjisField(b.tradeName, Sjis(tradeName));
        return b;
    }
    // Runs the dialog on `block`; `script` works it and ends it.
    int Run(const KouchinSetteiRec& block, std::function<void(CKouchinSetteiDlg&)> script, KouchinSetteiRec* out = nullptr)
    {
        CKouchinSetteiDlg dlg;
        dlg.SetBlock(block);
        ScriptedDialogs dialogs;
        dialogs.Answer([&](QDialog& d) { script(static_cast<CKouchinSetteiDlg&>(d)); });
        const int result = dlg.DoModal();
        // The block is copied out only on OK. After a cancel `out` keeps what the caller put
        // there.
        if (out && result == QDialog::Accepted) *out = dlg.Block();
        return result;
    }
    static QString Cell(CSpreadSheet* g, int col, int row) { return g->GetCellValue(col, row); }
};

TEST_F(KouchinSetteiDlgTest, ARankBlockOpensCheckedAndStandardTakesBothStandardRates)
{
    KouchinSetteiRec out{};
    const int result = Run(
        Block(50, "電　工", 2),
        [](CKouchinSetteiDlg& d) {
            EXPECT_EQ(d.windowTitle(), "工賃設定");
            EXPECT_TRUE(Child<QRadioButton>(&d, 1165)->isChecked());
            for (int id : {1160, 1164, 1165, 1166}) EXPECT_TRUE(Child<QRadioButton>(&d, id)->isEnabled());
            CSpreadSheet* rows = d.RowsGrid();
            EXPECT_EQ(Cell(rows, 0, 1), "電　工");
            EXPECT_EQ(Cell(rows, 0, 2), "普通作業者");
            EXPECT_EQ(Cell(rows, 1, 1), "13");
            EXPECT_EQ(Cell(rows, 3, 2), "普通の集計");
            EXPECT_TRUE(d.TableGrid()->isVisible());
            EXPECT_EQ(Cell(d.TableGrid(), 1, 3), "電　工");
            EXPECT_EQ(Cell(d.TableGrid(), 5, 4), "32000");  // 配管工's 工賃(C)
            // Button 1160 is the standard rank, stored as 0. It replaces the quoted rates of both
            // rows from the master: 40000 from key 50 and 25000 from the ordinary labourer.
            Child<QRadioButton>(&d, 1160)->click();
            EXPECT_EQ(Cell(rows, 1, 1), "40000");
            EXPECT_EQ(Cell(rows, 1, 2), "25000");
            EXPECT_EQ(Cell(rows, 2, 1), "14");  // actual rates stay
            Press(d, 1);
        },
        &out);
    ASSERT_EQ(result, QDialog::Accepted);
    EXPECT_EQ(Val(out.rank), 0);
    EXPECT_EQ(Val(out.ginouQuoted), 40000 * kYen);
    EXPECT_EQ(Val(out.futsuuQuoted), 25000 * kYen);
    EXPECT_EQ(Val(out.ginouActual), 14 * kYen);
}

TEST_F(KouchinSetteiDlgTest, TakingATradeWithRankAFillsRowOneAndItsCaptionAndOkGivesTheBlockBytes)
{
    KouchinSetteiRec out{};
    Run(
        Block(51, "配管工", 1),
        [](CKouchinSetteiDlg& d) {
            // With rank A chosen, the quoted rate comes from the trade's rate A, 39000, and not
            // from its standard 40000. The actual rate and the totals name are taken over along
            // with it.
            emit d.TableGrid()->doubleClicked(1, 3);  // 電　工
            CSpreadSheet* rows = d.RowsGrid();
            EXPECT_EQ(Cell(rows, 0, 1), "電　工");
            EXPECT_EQ(Cell(rows, 1, 1), "39000");
            EXPECT_EQ(Cell(rows, 2, 1), "35000");
            EXPECT_EQ(Cell(rows, 3, 1), "労務費(電　工)");
            EXPECT_EQ(Cell(rows, 1, 2), "11");  // the ordinary labour stays
            // The totals name of row 2 typed anew, the actual rate of row 2 not a number.
            rows->SetCellValue(3, 2, QStringLiteral("AB"));
            // The cell refuses this text, so the expected bytes below still hold the old actual
            // rate, 12 yen.
            rows->SetCellValue(2, 2, QStringLiteral("x"));
            Press(d, 1);
        },
        &out);
    // The block from its layout: totals name of the ordinary labour at 0 (21 bytes), its
    // quoted and actual rates at 21 and 29, the skilled labour's totals name at 37 and rates at
    // 58 and 66, the rank at 74 (4 bytes), the trade key at 78, the trade name at 86 (11 bytes).
    const std::string expected = HexToBytes(
        Field("AB", 21) + Le(11 * kYen, 8) + Le(12 * kYen, 8) + Field(Sjis("労務費(電　工)"), 21) + Le(39000 * kYen, 8) +
        Le(35000 * kYen, 8) + Le(1, 4) + Le(50, 8) + Field(Sjis("電　工"), 11));
    // The fields add up to 97 bytes with no padding between them. The size is settled first, since
    // a different layout would make the byte comparison meaningless.
    ASSERT_EQ(expected.size(), sizeof out);
    // Both sides are turned into hex so that a mismatch can be read. The bytes behind the short
    // name "AB" are compared too.
    EXPECT_EQ(BytesToHex(std::string(reinterpret_cast<const char*>(&out), sizeof out)), BytesToHex(expected));
}

TEST_F(KouchinSetteiDlgTest, TheOrdinaryLabourerRowChangesOnlyRowTwo)
{
    Run(Block(50, "電　工", 3), [](CKouchinSetteiDlg& d) {
        // Row 2 of the list is the ordinary labourer. With rank 3 its rate C, 22000, becomes the
        // quoted rate, and the skilled row keeps its 13 yen.
        emit d.TableGrid()->doubleClicked(2, 2);
        CSpreadSheet* rows = d.RowsGrid();
        EXPECT_EQ(Cell(rows, 1, 2), "22000");  // 普通作業員's 工賃(C)
        EXPECT_EQ(Cell(rows, 2, 2), "20000");
        EXPECT_EQ(Cell(rows, 3, 2), "労務費（普通）");
        EXPECT_EQ(Cell(rows, 1, 1), "13");
        EXPECT_EQ(Cell(rows, 0, 1), "電　工");
        emit d.TableGrid()->doubleClicked(1, 50);  // an empty row: nothing
        EXPECT_EQ(Cell(rows, 1, 1), "13");
        Press(d, 2);
    });
}

TEST_F(KouchinSetteiDlgTest, ATradeGoneFromTheMasterOrNoTradeDisablesTheRanks)
{
    // Key 77 is not in the master and key 0 means that the block names no trade. In the first case
    // the block's own trade name is still shown, in the second a general caption stands in for it.
    for (std::int64_t key : {std::int64_t{77}, std::int64_t{0}}) {
        const KouchinSetteiRec block = Block(key, key ? "昔の職種" : "", 0);
        KouchinSetteiRec out{};
        Run(
            block,
            [key](CKouchinSetteiDlg& d) {
                for (int id : {1160, 1164, 1165, 1166}) EXPECT_FALSE(Child<QRadioButton>(&d, id)->isEnabled()) << key;
                CSpreadSheet* rows = d.RowsGrid();
                EXPECT_EQ(Cell(rows, 0, 1), key ? "昔の職種" : "技  能  者");
                EXPECT_EQ(Cell(rows, 1, 1), "13");  // the block as it is
                emit d.TableGrid()->doubleClicked(1, 4);
                EXPECT_EQ(Cell(rows, 0, 1), "配管工");
                EXPECT_FALSE(Child<QRadioButton>(&d, 1160)->isEnabled());  // until opened again
                Press(d, 1);
            },
            &out);
        // The trade taken by the double-click is given back even though the rank buttons stayed
        // disabled.
        EXPECT_EQ(Val(out.tradeKey), 51);
    }
}

TEST_F(KouchinSetteiDlgTest, CancelGivesNothingBack)
{
    EXPECT_EQ(Run(Block(50, "電　工", 0),
                  [](CKouchinSetteiDlg& d) {
                      Child<QRadioButton>(&d, 1164)->click();
                      Press(d, 2);
                  }),
              QDialog::Rejected);
}

TEST_F(KouchinSetteiDlgTest, TheCalculatorSetsARateCell)
{
    if (!GlobalOptionSettei().IsDentakuInput()) GlobalOptionSettei().ToggleDentakuInput();
    KouchinSetteiRec out{};
    Run(
        Block(50, "電　工", 0),
        [](CKouchinSetteiDlg& d) {
            // A second script is needed here, because the calculator opens while the dialog itself
            // is still running. The keys 7 and 0 make 70, stored as 700000.
            ScriptedDialogs calc;
            calc.Answer([](QDialog& c) {
                auto* dlg = qobject_cast<CDentakuDlg*>(&c);
                ASSERT_NE(dlg, nullptr);
                dlg->OnCommand(kDentakuClear);
                for (int k : {kDentaku0 + 7, int(kDentaku0)}) dlg->OnCommand(k);
                dlg->OnCommand(kDentakuSet);
            });
            emit d.RowsGrid()->doubleClicked(2, 2);
            QApplication::processEvents();
            EXPECT_EQ(Cell(d.RowsGrid(), 2, 2), "70");
            Press(d, 1);
        },
        &out);
    EXPECT_EQ(Val(out.futsuuActual), 70 * kYen);
}

TEST_F(KouchinSetteiDlgTest, PlacedInsideTheMainWindowWithTheHeightCutNearItsBottom)
{
    QWidget main;
    main.setGeometry(100, 100, 900, 800);
    main.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));
    SetDialogBoundsWindow(&main);
    // This dialog is never run. It only gives the uncut heights to compare with.
    CKouchinSetteiDlg plain;
    const int fullHeight = plain.height();
    const int fullTable = plain.TableGrid()->height();

    CKouchinSetteiDlg dlg;
    dlg.SetBlock(Block(50, "電　工", 0));
    // The main window covers 100 to 999 across and 100 to 899 down. Starting at 950 the dialog
    // would stick out on the right, so it is moved left, while its top stays at 500.
    dlg.SetPosition(950, 500);
    ScriptedDialogs dialogs;
    dialogs.Answer([&](QDialog& d) {
        const QRect area(main.mapToGlobal(QPoint(0, 0)), main.size());
        EXPECT_EQ(d.frameGeometry().right() + 1, area.right() + 1 - 1);  // pulled left
        EXPECT_EQ(d.frameGeometry().top(), 500);
        // 900 - 2 - 60 = 838 is the limit for the lower edge.
        const int bottom = area.bottom() + 1 - 2 - 60;
        EXPECT_EQ(d.frameGeometry().bottom() + 1, bottom);  // cut
        const int cut = fullHeight - d.height();
        EXPECT_GT(cut, 0);
        // The table of trades gives up the whole cut, so the controls around it keep their size.
        EXPECT_EQ(dlg.TableGrid()->height(), fullTable - cut);
        const QString path = QCoreApplication::applicationDirPath() + "/grab_kouchin_settei_dlg.png";
        EXPECT_TRUE(d.grab().save(path));
        Press(d, 2);
    });
    dlg.DoModal();
    // `main` is destroyed at the end of the test, so the bounds must stop pointing at it first.
    SetDialogBoundsWindow(nullptr);
}

}  // namespace
