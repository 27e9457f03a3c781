// The composite sheets on their own: dialog 273 from the pick-up sheet's row header (changes
// recomputed at once, cancel keeps the row, OK takes it), the pick-up sheet's refusals (a full
// sheet, cost cells in display mode 'A', prices of master rows), and the result sheet's rows,
// commands and notice band; with grabs to look at.
#include <QApplication>
#include <QCoreApplication>
#include <QInputMethodEvent>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include "common/KoujiJouhou.h"
#include "common/ui/DialogPlacement.h"
#include "common/ui/SpreadSheet.h"
#include "estimate/KoumokuPaneState.h"
#include "estimate/fukugou/FukugouFixture.h"
#include "estimate/fukugou/ui/FukugouHiroidashiSheet.h"
#include "estimate/fukugou/ui/FukugouSekisanSheet.h"
#include "estimate/fukugou/ui/FukugouShousaiDlg.h"
#include "materials/bugake/ZairyouKensaku.h"
#include "materials/composite/FukugouBrowseEntries.h"
#include "materials/composite/ui/FukugouBrowseList.h"
#include "materials/composite/ui/FukugouTourokuDlg.h"
#include "ids/CommandIds.h"
#include "support/PackedValue.h"
#include "estimate/fukugou/ui/FukugouUiHelpers.h"
#include "support/ScriptedDialogs.h"
#include "support/TestEnv.h"

using namespace KoumokuCmd;

namespace {

void SelectRows(CSpreadSheet& g, int a, int b)
{
    g.SetCurrentCol(-1);
    g.SetCurrentRow(a);
    g.SetBlockEndCol(-1);
    g.SetBlockEndRow(b);
    g.SetBlockMode(true);
    g.RunAction(CSpreadSheet::ActionSelectBlock);
    g.SetBlockMode(false);
}

class FukugouSheetsTest : public DataFolderTest {
protected:
    void SetUp() override
    {
        DataFolderTest::SetUp();
        seed = SeedFukugouMaster();
        main.resize(1280, 900);
        main.show();
        SetDialogBoundsWindow(&main);
    }
    void TearDown() override
    {
        SetDialogBoundsWindow(nullptr);
        DataFolderTest::TearDown();
    }
    std::unique_ptr<CFukugouHiroidashiSheet> MakePick()
    {
        auto s = std::make_unique<CFukugouHiroidashiSheet>(&main);
        s->CreateSheet(QRect(0, 0, 1000, 600), header, "JOB0000000001");
        s->rebuild = [this] { ++rebuilds; };
        s->show();
        s->ShowSheet(true);
        s->Load(7, 1);
        return s;
    }

    QWidget main;
    FukugouSeed seed;
    KoujiJouhouRec header{};
    int rebuilds = 0;
};

}  // namespace

TEST_F(FukugouSheetsTest, DetailDialogRecomputesAtOnceCancelKeepsTheRowOkTakesIt)
{
    auto s = MakePick();
    s->OnCompositeClicked(seed.pipe);
    ASSERT_TRUE(s->Table().IsUsed(1));
    ScriptedDialogs dialogs;
    auto edit = [](QDialog& d, bool ok) {
        auto& dlg = static_cast<CFukugouShousaiDlg&>(d);
        CSpreadSheet* h = dlg.HeaderGrid();
        CSpreadSheet* k = dlg.KouseiGrid();
        EXPECT_EQ(dlg.windowTitle(), QStringLiteral("複合材料詳細"));
        EXPECT_EQ(h->GetCellValue(1, 1), QStringLiteral("PIPE"));
        EXPECT_EQ(h->GetCellValue(4, 1), QStringLiteral("2100.0"));
        EXPECT_EQ(k->GetCellValue(5, 2), QStringLiteral("20000.00"));  // the quoted labour rate
        // 0.5 → 1 of A: 200 more at once, in the entry and in the header.
        EXPECT_TRUE(TypeInto(*k, 4, 1, QStringLiteral("1")));
        EXPECT_EQ(k->GetCellValue(6, 1), QStringLiteral("200.00"));
        EXPECT_EQ(h->GetCellValue(4, 1), QStringLiteral("2200.0"));
        EXPECT_EQ(h->GetCellValue(5, 1), QStringLiteral("1650.0"));
        // Letters keep the quantity; amounts never take an edit; the header's prices neither.
        EXPECT_TRUE(TypeInto(*k, 4, 1, QStringLiteral("abc")));
        EXPECT_EQ(k->GetCellValue(4, 1), QStringLiteral("1"));
        EXPECT_FALSE(TypeInto(*k, 6, 1, QStringLiteral("5")));
        EXPECT_FALSE(TypeInto(*k, 1, 3, QStringLiteral("x")));  // an empty entry
        EXPECT_FALSE(TypeInto(*h, 4, 1, QStringLiteral("5")));
        // The band between the grids; OK and Cancel centred at the bottom.
        auto* okButton = dlg.findChild<QPushButton*>(QStringLiteral("1"));
        auto* cancel = dlg.findChild<QPushButton*>(QStringLiteral("2"));
        EXPECT_NEAR(okButton->geometry().left() + cancel->geometry().right(), dlg.width(), 2);
        EXPECT_GT(k->geometry().top(), h->geometry().bottom() + 26);
        if (ok) Grab(dlg, "FukugouShousaiDlg");
        QTest::mouseClick(ok ? okButton : cancel, Qt::LeftButton);
    };
    dialogs.Answer([&](QDialog& d) { edit(d, false); });
    emit s->Grid()->doubleClicked(0, 1);
    EXPECT_EQ(dialogs.Pending(), 0u);
    EXPECT_EQ(Val(s->Table().Row(1).tanka), 2100 * kYen);
    EXPECT_EQ(Val(s->Table().Row(1).kousei[0].quantity), 5000);
    const int before = rebuilds;

    dialogs.Answer([&](QDialog& d) { edit(d, true); });
    emit s->Grid()->doubleClicked(0, 1);
    EXPECT_EQ(Val(s->Table().Row(1).tanka), 2200 * kYen);
    EXPECT_EQ(Val(s->Table().Row(1).kousei[0].quantity), kYen);
    EXPECT_EQ(rebuilds, before + 1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return s->Grid()->GetCellValue(5, 1) == QStringLiteral("2200.0"); }, 1000));

    // A typed row has no composite to show: no dialog.
    ASSERT_TRUE(TypeInto(*s->Grid(), 1, 2, QStringLiteral("手入力")));
    EXPECT_EQ(Val(s->Table().Row(2).direct), 1);
    emit s->Grid()->doubleClicked(0, 2);
}

TEST_F(FukugouSheetsTest, PickUpSheetRefusals)
{
    auto s = MakePick();
    s->SetDisplayMode('A');
    s->OnCompositeClicked(seed.pipe);
    ASSERT_TRUE(TypeInto(*s->Grid(), 1, 2, QStringLiteral("手入力")));
    s->ShowAllRows();
    EXPECT_EQ(s->Grid()->GetCellValue(5, 1), QStringLiteral("2100.0"));
    EXPECT_TRUE(s->Grid()->GetCellValue(6, 1).isEmpty());  // no cost in mode 'A'
    EXPECT_FALSE(TypeInto(*s->Grid(), 5, 1, QStringLiteral("1")));  // a master row's price
    EXPECT_TRUE(TypeInto(*s->Grid(), 5, 2, QStringLiteral("12.5")));
    EXPECT_EQ(Val(s->Table().Row(2).tanka), 125000);
    EXPECT_FALSE(TypeInto(*s->Grid(), 6, 2, QStringLiteral("1")));  // cost hidden
    EXPECT_FALSE(TypeInto(*s->Grid(), 2, 3, QStringLiteral("x")));  // an empty row takes a name only
    Grab(*s, "FukugouHiroidashiSheet_alone");

    // Full: a click changes nothing, a search hit says so.
    for (int r = 3; r <= kFukugouHiroiRows; ++r) s->Table().MakeDirectRow(r, "X");
    s->OnCompositeClicked(seed.wire);
    EXPECT_TRUE(messages.Messages().empty());
    FukugouPick hit{};
    ASSERT_TRUE(ReadFukugouPick(seed.wire, hit));
    s->OnSearchPick(hit);
    ASSERT_EQ(messages.Messages().size(), 1u);
    EXPECT_EQ(messages.Messages()[0].text, "データが満杯です！");
    EXPECT_FALSE(s->IsCommandEnabled(CommandIds::kCmdInsertBlank));
}

TEST_F(FukugouSheetsTest, RegistrationThroughDialog279RewritesTheRow)
{
    auto s = MakePick();
    ASSERT_TRUE(TypeInto(*s->Grid(), 1, 1, QStringLiteral("新規品")));
    auto activate = [&] {
        s->Grid()->SetCurrentCol(1);
        s->Grid()->SetCurrentRow(1);
        s->Grid()->RunAction(CSpreadSheet::ActionActivateCell);
        QCoreApplication::processEvents();
    };
    // Without the categories chosen: the message, nothing else.
    activate();
    ASSERT_TRUE(s->IsCommandEnabled(kZairyouTouroku));
    s->HandleCommand(kZairyouTouroku);
    ASSERT_EQ(messages.Messages().size(), 1u);
    EXPECT_EQ(messages.Messages()[0].text, "複合材料を登録する複合大分類と中分類を選択してください。");
    EXPECT_EQ(messages.Messages()[0].caption, "材料登録");

    ClickList(s->List(0), 0);
    ClickList(s->List(1), 0);  // two composites: the new one takes row number 3
    activate();
    ScriptedDialogs dialogs;
    dialogs.Answer([](QDialog& d) {
        auto& dlg = static_cast<CFukugouTourokuDlg&>(d);
        EXPECT_EQ(dlg.nextRow, 3);
        dlg.LoadHiroiRow();
        dlg.OnRegister();
    });
    const int before = rebuilds;
    s->HandleCommand(kZairyouTouroku);
    EXPECT_EQ(dialogs.Pending(), 0u);
    ASSERT_TRUE(QTest::qWaitFor([&] { return Val(s->Table().Row(1).direct) == 0; }, 1000));
    const FukugouHiroiRec& r = s->Table().Row(1);
    EXPECT_NE(Val(r.fukugouKey), 0);
    EXPECT_EQ(Val(r.chuubunruiKey), seed.middle);
    EXPECT_EQ(Val(r.masterPosition), 3 + 1);
    EXPECT_EQ(SjisFieldText(r.hinmei), SeedSjis("新規品"));
    EXPECT_GT(rebuilds, before);
    FukugouShousaiRec stored{};
    EXPECT_EQ(ReadFukugouZairyou(r.fukugouKey, &stored), 1);
    EXPECT_EQ(Val(stored.row), 3);
}

TEST_F(FukugouSheetsTest, ResultSheetBlankRowMoveAndTheSelectionAfterADelete)
{
    std::vector<FukugouHiroiRec> picks(kFukugouHiroiRows);
    const char* names[] = {"PIPE", "WIRE", "BOX"};
    for (int i = 0; i < 3; ++i) {
        picks[i].rowKey = 11 + i;
        CopySjisField(picks[i].hinmei, names[i]);
        picks[i].suuryou = 2 * kYen;
        picks[i].tanka = 2100 * kYen;
        picks[i].genka = 1575 * kYen;
    }
    CFukugouSekisanSheet sheet(&main);
    sheet.CreateSheet(QRect(0, 0, 1100, 500), header, "JOB0000000001");
    sheet.SetSourceSheets([&picks] { return picks.data(); }, nullptr);
    sheet.show();
    sheet.Load(5, 1);
    sheet.ShowSheet(true);
    sheet.Rebuild();
    CSpreadSheet& g = *sheet.Grid();
    const auto name = [&](int row) { return SjisFieldText(sheet.Table().Row(row).name); };
    const auto activate = [&](int row) {
        g.SetCurrentCol(1);
        g.SetCurrentRow(row);
        g.RunAction(CSpreadSheet::ActionActivateCell);
    };
    const auto click = [&](int row) {
        QWidget* vp = g.View()->viewport();
        QTest::mouseClick(vp, Qt::LeftButton, {}, vp->mapFromGlobal(g.CellScreenRect(1, row).center()));
    };
    ASSERT_EQ(name(3), "BOX");

    activate(2);
    ASSERT_TRUE(sheet.IsCommandEnabled(kInsert));
    sheet.HandleCommand(kInsert);
    EXPECT_EQ(name(2), "");
    EXPECT_EQ(name(3), "WIRE");

    // The move takes only a used row; it ends with the next click on a row.
    activate(40);
    EXPECT_FALSE(sheet.IsCommandEnabled(kMove));
    activate(1);
    ASSERT_TRUE(sheet.IsCommandEnabled(kMove));
    sheet.HandleCommand(kMove);
    EXPECT_TRUE(sheet.IsCommandEnabled(kMove));
    click(4);
    EXPECT_EQ(name(4), "PIPE");
    EXPECT_EQ(name(3), "BOX");
    click(1);
    EXPECT_EQ(name(4), "PIPE");
    activate(4);
    sheet.HandleCommand(kMove);
    sheet.HandleCommand(kMove);  // a second press leaves move mode
    click(1);
    EXPECT_EQ(name(4), "PIPE");

    // A delete of an empty row asks nothing and drops the selection.
    SelectRows(g, 40, 40);
    sheet.HandleCommand(kDelete);
    EXPECT_TRUE(messages.Messages().empty());
    EXPECT_FALSE(g.IsBlockSelected());
}

TEST_F(FukugouSheetsTest, ResultSheetRowsCommandsAndNotice)
{
    std::vector<FukugouHiroiRec> picks(kFukugouHiroiRows);
    picks[0].rowKey = 11;
    CopySjisField(picks[0].hinmei, "PIPE");
    picks[0].suuryou = 2 * kYen;
    picks[0].tanka = 2100 * kYen;
    picks[0].genka = 1575 * kYen;
    picks[1] = picks[0];
    picks[1].rowKey = 12;
    CopySjisField(picks[1].hinmei, "WIRE");
    CFukugouSekisanSheet sheet(&main);
    sheet.CreateSheet(QRect(0, 0, 1100, 500), header, "JOB0000000001");
    sheet.SetSourceSheets([&picks] { return picks.data(); }, nullptr);
    std::vector<std::int64_t> totals;
    sheet.onTotals = [&](std::int32_t, std::int64_t uri, std::int64_t) { totals.push_back(uri); };
    std::vector<SekisanKekkaRec> synced;
    sheet.syncToHiroi = [&](const SekisanKekkaRec& r) { synced.push_back(r); };
    sheet.show();
    sheet.Load(5, 1);
    sheet.ShowSheet(true);
    sheet.Rebuild();
    ASSERT_FALSE(totals.empty());
    EXPECT_EQ(totals.back(), 8400 * kYen);
    EXPECT_EQ(sheet.Grid()->GetCellValue(6, 1), QStringLiteral("4200"));
    EXPECT_EQ(sheet.Grid()->GetCellValue(11, 1), QStringLiteral("25.0"));  // 1,050 of 4,200

    // The quantity of a composite row goes back to its pick-up row.
    ASSERT_TRUE(TypeInto(*sheet.Grid(), 3, 2, QStringLiteral("1")));
    ASSERT_EQ(synced.size(), 1u);
    EXPECT_EQ(Val(synced[0].suuryou), kYen);
    EXPECT_EQ(totals.back(), 6300 * kYen);
    EXPECT_FALSE(TypeInto(*sheet.Grid(), 6, 1, QStringLiteral("1")));  // an amount
    // A comment typed into an empty row, then a quantity: a typed row.
    ASSERT_TRUE(TypeInto(*sheet.Grid(), 1, 5, QStringLiteral("追加")));
    EXPECT_EQ(Val(sheet.Table().Row(5).kind), kFukugouKekkaChuushaku);
    ASSERT_TRUE(TypeInto(*sheet.Grid(), 3, 5, QStringLiteral("2")));
    EXPECT_EQ(Val(sheet.Table().Row(5).kind), kFukugouKekkaNyuuryoku);

    // Delete asks; Yes removes the row and shows the notice.
    messages.QueueAnswer(IDYES);
    SelectRows(*sheet.Grid(), 1, 1);
    ASSERT_TRUE(sheet.IsCommandEnabled(kDelete));
    sheet.HandleCommand(kDelete);
    ASSERT_FALSE(messages.Messages().empty());
    EXPECT_EQ(messages.Messages().back().text, "選択した 1 行目を削除しますか？");
    EXPECT_TRUE(sheet.Table().Notice());
    EXPECT_EQ(SjisFieldText(sheet.Table().Row(1).name), "WIRE");
    sheet.HandleCommand(kRestore);
    EXPECT_EQ(SjisFieldText(sheet.Table().Row(1).name), "PIPE");
    Grab(sheet, "FukugouSekisanSheet_notice");

    // Mode 'A': no cost or profit, also on the total.
    sheet.SetDisplayMode('A');
    sheet.FillGrid();
    EXPECT_TRUE(sheet.Grid()->GetCellValue(9, 1).isEmpty());
    EXPECT_TRUE(sheet.Grid()->GetCellValue(10, 3).isEmpty());
    EXPECT_FALSE(sheet.Grid()->GetCellValue(6, 3).isEmpty());
}
