#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "common/KoujiFile.h"
#include "common/SoukatuGyou.h"
#include "estimate/soukatu/SoukatuSekisan.h"
#include "settings/ZeiSettei.h"
#include "support/PackedValue.h"
#include "support/RecordingMessageService.h"

#include "estimate/EstimateFixture.h"
#include "estimate/SoukatuFakes.h"

namespace {

constexpr std::int64_t Y = 10000;  // one yen

class SoukatuSekisanTest : public EstimateTest {
protected:
    void SetUp() override
    {
        EstimateTest::SetUp();
        InitKurikaeshi(kurikaeshi);
        InitMaeukekin(maeukekin);
        header.zeiMode = kZeiFuyou;
        header.hasuuSettei[2].step = 100 * Y;
        CopySjisField(header.fileName, "JOB0000000001");
        s.SetJobHeader(&header);
        s.SetKurikaeshi(&kurikaeshi);
        s.SetMaeukekin(&maeukekin);
        s.SetKouseiSource(&kousei);
        s.SetKeihiSource(&keihi);
        ZeiSetteiRec zei = DefaultZeiSettei();
        zei.rate = 50000;
        s.SetZei(zei);
        s.onTotals = [this](const GoukeiKingakuRec& g) {
            ++totalsReports;
            reported = g;
        };
        s.onZeiMode = [this](int mode) { zeiReports.push_back(mode); };
    }

    // A heading and two items (1-1 twice over), five summary expenses with the chained ones.
    void MakeJobItems()
    {
        kousei.Add(2, 100, "1", "電気設備", 0, 0, 0, 0, 0, 0);
        kousei.Add(1, 101, "1-1", "幹線", 100000 * Y, 80000 * Y, 90000 * Y, 70000 * Y, 25000, 2);
        kousei.Add(1, 102, "1-2", "照明", 50000 * Y, 40000 * Y, 45000 * Y, 35000 * Y, 10000, 1);
    }
    void MakeExpenses()
    {
        keihi.Set(1, "運搬費", 1, 10000 * Y, 0, 0);
        keihi.Set(2, "諸経費", 2, 0, 50000, 4);
        keihi.Set(3, "現場経費", 6, 0, 100000, 4);
        keihi.Set(4, "共通仮設費旧", 7, 0, 20000, 4);
        keihi.Set(5, "一般管理費", 8, 0, 30000, 4);
        keihi.Set(6, "共通仮設費", 7, 0, 40000, 4);  // the last of attribute 7 is the one used
    }
    std::string Name(int r) const { return SjisFieldText(s.Row(r).name); }
    int Sub(int r) const { return RowInt32(s.Row(r), kSoukatuGoukeiType); }
    void ExpectAmounts(int r, std::int64_t m1, std::int64_t j1, std::int64_t m2, std::int64_t j2) const
    {
        const SoukatuGyouRec& row = s.Row(r);
        EXPECT_EQ(Val(row.amount[0]), m1 * Y) << "row " << r;
        EXPECT_EQ(Val(row.amount[1]), j1 * Y) << "row " << r;
        EXPECT_EQ(Val(row.amount[2]), m2 * Y) << "row " << r;
        EXPECT_EQ(Val(row.amount[3]), j2 * Y) << "row " << r;
    }
    std::vector<int> Kinds(int upTo) const
    {
        std::vector<int> k;
        for (int r = 1; r <= upTo; ++r) k.push_back(s.Row(r).kind * 10 + (s.Row(r).kind == 5 ? Sub(r) : 0));
        return k;
    }

    RecordingMessageService messages;
    KurikaeshiRec kurikaeshi{};
    MaeukekinRec maeukekin{};
    FakeKousei kousei;
    FakeKeihi keihi;
    SoukatuSekisan s;
    int totalsReports = 0;
    GoukeiKingakuRec reported;
    std::vector<int> zeiReports;
};

}  // namespace

TEST_F(SoukatuSekisanTest, EmptyJobBuildsAnEmptyTable)
{
    header.zeiMode = kZeiYou;
    maeukekin.amount = 500 * Y;
    s.BuildRows();
    EXPECT_EQ(s.GetLastRowIndex(), 0);
    for (int r = 1; r <= kSoukatuRows; ++r) ASSERT_EQ(Val(s.Row(r).kind), 0) << r;
    // Nothing built yet: the job keeps its tax mode for the first build with items.
    EXPECT_TRUE(zeiReports.empty());
}

TEST_F(SoukatuSekisanTest, TaxModeTurnsOffOnlyWhenABuiltSummaryHasNoTaxRow)
{
    header.zeiMode = kZeiYou;
    // Item totals reaching a summary that was never built total it: the mode stays.
    s.TotalRows();
    EXPECT_TRUE(zeiReports.empty());
    MakeJobItems();
    s.BuildRows();
    EXPECT_EQ(zeiReports, std::vector<int>{1});
    int tax = 0;
    for (int r = 1; r <= kSoukatuRows; ++r)
        if (s.Row(r).kind == kSoukatuRitsu) tax = r;
    ASSERT_GT(tax, 0) << "the first build places the tax row";
    // The user deletes the tax row: the mode goes to 0.
    s.MutableRow(tax) = SoukatuGyouRec{};
    zeiReports.clear();
    s.TotalRows();
    EXPECT_EQ(zeiReports, std::vector<int>{0});
}

TEST_F(SoukatuSekisanTest, ItemTotalsOfANewJobReachTheJobTotalBeforeTheFirstBuild)
{
    // A new job: one item entered in the composition, the summary never built or opened.
    kousei.Add(1, 101, "1", "幹線", 0, 0, 0, 0, 0, 1);
    kousei.rows[0].bugakeMitsumori = 120000 * Y;
    kousei.rows[0].bugakeJikkou = 90000 * Y;
    s.UpdateKoumokuPair1(101, 120000 * Y, 90000 * Y, 0);
    ASSERT_GT(totalsReports, 0);
    EXPECT_EQ(Val(reported.amount[0]), 120000 * Y);
    EXPECT_EQ(Val(reported.amount[1]), 90000 * Y);
    EXPECT_TRUE(s.Built());
    // A second item later reaches the built summary only through its next build, as before.
    kousei.Add(1, 102, "2", "照明", 10000 * Y, 0, 0, 0, 0, 1);
    s.UpdateKoumokuPair1(102, 10000 * Y, 0, 0);
    EXPECT_EQ(Val(reported.amount[0]), 120000 * Y);
}

TEST_F(SoukatuSekisanTest, JobOfItemsAndExpensesIsBuiltAndTotalledByHand)
{
    MakeJobItems();
    MakeExpenses();
    header.zeiMode = kZeiYou;
    s.BuildRows();

    // heading, two items, 直接工事費計, expenses (the others, then 7, 6, 8), 経費計, 計, tax, 合計, empty
    EXPECT_EQ(Kinds(14), (std::vector<int>{20, 10, 10, 50, 30, 30, 30, 30, 30, 51, 54, 70, 52, 0}));
    EXPECT_EQ(Name(1), Sjis("1 電気設備"));
    EXPECT_EQ(Name(2), Sjis(" 1-1 幹線")) << "one blank per hyphen, the number, a blank, the name";
    EXPECT_EQ(Name(4), Sjis("直接工事費計"));
    EXPECT_EQ(Name(7), Sjis("共通仮設費"));
    EXPECT_EQ(Name(8), Sjis("現場経費"));
    EXPECT_EQ(Name(9), Sjis("一般管理費"));
    EXPECT_EQ(Name(10), Sjis("経    費    計"));
    EXPECT_EQ(Name(12), Sjis("消費税"));
    EXPECT_EQ(Name(13), Sjis("合           計"));
    EXPECT_EQ(Val(s.Row(5).rowNumber), 5);
    EXPECT_EQ(RowInt32(s.Row(6), kSoukatuKeihiKey), 5002);

    ExpectAmounts(2, 200000, 160000, 180000, 140000);  // per unit × 2
    ExpectAmounts(4, 250000, 200000, 225000, 175000);
    EXPECT_EQ(Val(s.Row(4).kousuu), 60000) << "labour hours of the items";
    ExpectAmounts(5, 10000, 10000, 10000, 10000);   // fixed amount
    ExpectAmounts(6, 12500, 10000, 11300, 8750);    // 5 % of the items; 見積 to the 100-yen step
    ExpectAmounts(7, 10000, 8000, 9000, 7000);      // 4 % of the items
    ExpectAmounts(8, 26000, 20800, 23400, 18200);   // 10 % of items + 共通仮設費
    ExpectAmounts(9, 8600, 6864, 7700, 6006);       // 3 % of items + 共通仮設費 + 現場経費, stepped
    ExpectAmounts(10, 67100, 55664, 61400, 49956);
    ExpectAmounts(11, 317100, 255664, 286400, 224956);
    ExpectAmounts(12, 15855, 12783, 14320, 11247);  // 5 %, truncated to whole yen
    ExpectAmounts(13, 332955, 268447, 300720, 236203);
    EXPECT_EQ(Val(reported.amount[0]), 332955 * Y);
    EXPECT_EQ(Val(reported.amount[3]), 236203 * Y);
    EXPECT_EQ(zeiReports.back(), 1);
    EXPECT_TRUE(s.Dirty());

    // The display of the pair in view: profit and rate of the grand total.
    s.SetKeisanFlag(0);
    SoukatuRowView v = s.ViewOf(13);
    EXPECT_TRUE(v.showProfit);
    EXPECT_EQ(v.profit, (332955 - 268447) * Y);
    EXPECT_EQ(Val(v.rate), 194000);  // 19.37… % to 19.4 %
    s.SetKeisanFlag(1);
    EXPECT_EQ(s.ViewOf(13).uri, 300720 * Y);
    EXPECT_FALSE(s.ViewOf(12).showProfit);
}

TEST_F(SoukatuSekisanTest, RateExpenseRoundingStep)
{
    struct Case {
        std::int64_t items, step, expect;
    } cases[] = {
        {1234 * Y, 100 * Y, 100 * Y},  // 148 yen, above half the step: to the step
        {300 * Y, 100 * Y, 36 * Y},    // 36 yen, at most half: kept
        {1234 * Y, 0, 148 * Y},        // no step
        {-1234 * Y, 100 * Y, -148 * Y},
    };
    for (const Case& c : cases) {
        GoukeiKingakuRec base;
        for (auto& a : base.amount) a = c.items;
        const GoukeiKingakuRec r = ApplyKeihiRate(120000, base, c.step);
        EXPECT_EQ(Val(r.amount[0]), c.expect) << c.items;
        EXPECT_EQ(Val(r.amount[1]), c.items * 12 / 100 / Y * Y) << "実行 takes no step";
    }
}

TEST_F(SoukatuSekisanTest, RepetitionAndAdvancePayment)
{
    MakeJobItems();
    header.side = 1;
    kurikaeshi.on = 1;
    kurikaeshi.count = 3;
    CopySjisField(kurikaeshi.unit, Sjis("回"));
    CopySjisField(maeukekin.name, Sjis("前受金"));
    maeukekin.amount = 100000 * Y;
    s.BuildRows();
    // items, 計, repetition, 直接工事費計, advance, 合計
    EXPECT_EQ(Kinds(8), (std::vector<int>{20, 10, 10, 55, 80, 50, 90, 52}));
    ExpectAmounts(4, 250000, 200000, 225000, 175000);
    ExpectAmounts(5, 750000, 600000, 675000, 525000);
    EXPECT_EQ(Val(s.Row(5).kousuu), 180000);
    ExpectAmounts(6, 750000, 600000, 675000, 525000);
    ExpectAmounts(7, 100000, 0, 100000, 0);
    ExpectAmounts(8, 650000, 600000, 575000, 525000);
    EXPECT_EQ(Val(reported.amount[0]), 650000 * Y) << "the grand total is the repetition less the advance";
    const SoukatuRowView v = s.ViewOf(8);
    EXPECT_EQ(v.profit, 150000 * Y) << "the advance is added back for the profit";
    EXPECT_EQ(Val(v.rate), 200000);
    EXPECT_EQ(Val(s.ViewOf(5).count), 3);
    EXPECT_EQ(s.ViewOf(5).unit, Sjis("回"));

    // Advance of 0: the row goes, the block holds 0, 合計 equals the grand total.
    s.ApplyMaeukekin(Sjis("前受金"), 0);
    EXPECT_EQ(maeukekin.amount, 0);
    EXPECT_EQ(Kinds(8), (std::vector<int>{20, 10, 10, 55, 80, 50, 52, 0}));
    ExpectAmounts(7, 750000, 600000, 675000, 525000);
    EXPECT_EQ(Val(reported.amount[0]), 750000 * Y);
    // A positive advance comes back before the 合計 row.
    s.ApplyMaeukekin(Sjis("前金"), 30000 * Y);
    EXPECT_EQ(Kinds(8), (std::vector<int>{20, 10, 10, 55, 80, 50, 90, 52}));
    EXPECT_EQ(maeukekin.amount, 30000 * Y);
    ExpectAmounts(8, 720000, 600000, 645000, 525000);

    // Repetition off removes the row and the 計 above it; on puts both back after the items.
    kurikaeshi.on = 0;
    s.ApplyKurikaeshi();
    EXPECT_EQ(Kinds(6), (std::vector<int>{20, 10, 10, 50, 90, 52}));
    ExpectAmounts(4, 250000, 200000, 225000, 175000);
    kurikaeshi.on = 1;
    kurikaeshi.count = 2;
    s.ApplyKurikaeshi();
    EXPECT_EQ(Kinds(8), (std::vector<int>{20, 10, 10, 55, 80, 50, 90, 52}));
    ExpectAmounts(5, 500000, 400000, 450000, 350000);
    kurikaeshi.count = 4;
    s.ApplyKurikaeshi();
    ExpectAmounts(5, 1000000, 800000, 900000, 700000);
    EXPECT_EQ(Kinds(8), (std::vector<int>{20, 10, 10, 55, 80, 50, 90, 52})) << "refreshed in place";
}

TEST_F(SoukatuSekisanTest, DiscountsByTypeAndMethod)
{
    MakeJobItems();
    MakeExpenses();
    s.BuildRows();
    // heading, items, 直接工事費計 4, expenses 5 … 9, 経費計 10, 合計 11
    EXPECT_EQ(Kinds(12), (std::vector<int>{20, 10, 10, 50, 30, 30, 30, 30, 30, 51, 52, 0}));
    struct Allowed {
        int row, bits;
    } allowed[] = {
        {1, 0},                 // nothing above
        {2, kAllowKoujihi},     // below the heading
        {4, kAllowKoujihi},     // just below the items, no 直接工事費計 above
        {5, 0},                 // 直接工事費計 above, no expense yet
        {7, kAllowKeihi},       // among the expenses
        {11, kAllowZentai},     // 経費計 above: only the discount on the whole
        {12, kAllowZentai},     // below everything priced
    };
    for (const Allowed& a : allowed) EXPECT_EQ(s.AllowedNebikiTypes(a.row), a.bits) << "row " << a.row;

    // 10 % off the items, before the direct-cost total: the expenses follow the lower base.
    ASSERT_TRUE(s.InsertNebiki(4, Sjis("工事費値引き"), kNebikiKoujihi, 2, 0, 100000, 0));
    ExpectAmounts(4, 25000, 0, 22500, 0);
    ExpectAmounts(5, 225000, 200000, 202500, 175000);
    ExpectAmounts(7, 11300, 10000, 10100, 8750);
    ExpectAmounts(9, 23400, 20800, 21100, 18200);
    ExpectAmounts(10, 7700, 6864, 7000, 6006);
    ExpectAmounts(11, 61400, 55664, 56300, 49956);
    ExpectAmounts(12, 286400, 255664, 258800, 224956);
    // The fraction below 1,000 yen of the grand total.
    ASSERT_EQ(s.AllowedNebikiTypes(12), kAllowZentai);
    ASSERT_TRUE(s.InsertNebiki(12, Sjis("端数値引き"), kNebikiZentai, 3, 0, 0, 1000 * Y));
    ExpectAmounts(12, 400, 0, 800, 0);
    ExpectAmounts(13, 286000, 255664, 258000, 224956);
    // An amount, then a 経費値引き by rate on the expenses above it.
    ASSERT_TRUE(s.InsertNebiki(9, Sjis("経費値引き"), kNebikiKeihi, 2, 0, 100000, 0));
    // 10 % of 運搬費 + 諸経費 + 共通仮設費 = 30,300 / 29,100
    ExpectAmounts(9, 3030, 0, 2820, 0);
    s.UpdateNebiki(9, Sjis("経費値引き"), 1, 1234 * Y, 0, 0);
    ExpectAmounts(9, 1234, 0, 1234, 0);
    s.UpdateNebiki(9, Sjis("経費値引き"), 1, -5 * Y, 0, 0);
    ExpectAmounts(9, 0, 0, 0, 0);  // a negative discount becomes 0
    // A fraction unit below 10 yen discounts nothing.
    s.UpdateNebiki(13, Sjis("端数値引き"), 3, 0, 0, 5 * Y);
    ExpectAmounts(13, 0, 0, 0, 0);
}

TEST_F(SoukatuSekisanTest, TaxRowPlacedAndRemovedByMode)
{
    MakeJobItems();
    MakeExpenses();
    s.BuildRows();  // tax mode 0: 合計 at 11
    header.zeiMode = kZeiYou;
    ASSERT_TRUE(s.ApplyZeiMode(kZeiYou));
    EXPECT_EQ(Val(s.Row(11).kind), kSoukatuRitsu) << "before the 合計 row";
    EXPECT_EQ(Sub(12), kGoukeiGoukei);
    ExpectAmounts(11, 15855, 12783, 14320, 11247);
    // Refreshed in place with a new rate.
    ZeiSetteiRec zei = s.Zei();
    zei.rate = 100000;
    s.SetZei(zei);
    ASSERT_TRUE(s.ApplyZeiMode(kZeiYou));
    EXPECT_EQ(Val(s.Row(11).kind), kSoukatuRitsu);
    ExpectAmounts(11, 31710, 25566, 28640, 22495);
    // Mode 2 removes it and names the total tax-included.
    header.zeiMode = kZeiUchizeikomi;
    ASSERT_TRUE(s.ApplyZeiMode(kZeiUchizeikomi));
    EXPECT_EQ(Sub(11), kGoukeiGoukei);
    EXPECT_EQ(Name(11), Sjis("合  計 (税込み)"));
    EXPECT_EQ(Val(s.Row(12).kind), 0);
    // With a fraction discount on the whole, the tax goes before it.
    ASSERT_TRUE(s.InsertNebiki(12, Sjis("端数値引き"), kNebikiZentai, 3, 0, 0, 1000 * Y));
    header.zeiMode = kZeiYou;
    ASSERT_TRUE(s.ApplyZeiMode(kZeiYou));
    EXPECT_EQ(Val(s.Row(12).kind), kSoukatuRitsu);
    EXPECT_EQ(Val(s.Row(13).kind), kSoukatuNebiki);

    // A full table has no room: the message, nothing changed.
    ASSERT_TRUE(s.ApplyZeiMode(kZeiFuyou));
    for (int r = 1; r <= kSoukatuRows; ++r)
        if (s.Row(r).kind == 0) s.MutableRow(r).kind = kSoukatuChuushaku;
    messages.Clear();
    EXPECT_FALSE(s.ApplyZeiMode(kZeiYou));
    ASSERT_EQ(messages.Messages().size(), 1u);
    EXPECT_EQ(messages.Messages().back().text, "データがいっぱいで、税を挿入できません");
    EXPECT_EQ(s.GetLastRowIndex(), kSoukatuRows - 1);
}

TEST_F(SoukatuSekisanTest, InsertionsNeedRoomAndCarriedRowsKeepTheirPlace)
{
    MakeJobItems();
    s.BuildRows();  // heading, items, 直接工事費計, 合計, empty
    EXPECT_EQ(s.RoomFor(2), kSoukatuRows) << "the bottom-most empty row takes the shift";
    ASSERT_TRUE(s.InsertTotal(4, kGoukeiShoukei));
    ASSERT_TRUE(s.InsertComment(8, Sjis("注釈")));
    EXPECT_EQ(Kinds(8), (std::vector<int>{20, 10, 10, 53, 50, 52, 0, 40}));
    ExpectAmounts(4, 250000, 200000, 225000, 175000);
    // A rebuild keeps the subtotal and the comment at their rows.
    kousei.Add(1, 103, "1-3", "動力", 1000 * Y, 800 * Y, 1000 * Y, 800 * Y, 0, 1);
    s.BuildRows();
    EXPECT_EQ(Kinds(9), (std::vector<int>{20, 10, 10, 53, 10, 50, 52, 40, 0}));
    // The 中計 and 直接工事費計 flag.
    s.ApplyChokusetsu(0);
    EXPECT_EQ(s.GetChokusetsuKoujihiFlag(), 0);
    EXPECT_EQ(Kinds(8), (std::vector<int>{20, 10, 10, 53, 10, 52, 40, 0}));
    s.ApplyChokusetsu(1);
    EXPECT_EQ(Kinds(8), (std::vector<int>{20, 10, 10, 53, 10, 50, 52, 40}));
    EXPECT_EQ(s.SetChokusetsuKoujihiFlag(2), 0);

    // No empty row at or below the active row: nothing is inserted.
    for (int r = 1; r <= kSoukatuRows; ++r)
        if (s.Row(r).kind == 0) s.MutableRow(r).kind = kSoukatuChuushaku;
    s.MutableRow(3).kind = 0;
    EXPECT_EQ(s.RoomFor(4), 0);
    EXPECT_FALSE(s.InsertTotal(4, kGoukeiShoukei));
    EXPECT_EQ(s.Row(4).kind * 10 + Sub(4), 53);
    EXPECT_EQ(s.RoomFor(3), 3) << "an empty active row is used as it is";
}

TEST_F(SoukatuSekisanTest, DeleteClearAndRestoreInPlace)
{
    MakeJobItems();
    MakeExpenses();
    header.side = 1;
    maeukekin.amount = 10 * Y;
    s.BuildRows();
    std::vector<SoukatuGyouRec> before(s.GetRows(), s.GetRows() + kSoukatuRows);
    const std::vector<int> kinds = Kinds(14);

    s.DeleteRows(3, 5);
    EXPECT_EQ(s.UndoCount(), 3);
    EXPECT_EQ(Kinds(3)[2], 30) << "the rows below moved up";
    ASSERT_TRUE(s.Restore());
    EXPECT_EQ(Kinds(14), kinds);
    for (int r = 1; r <= 14; ++r)
        EXPECT_EQ(std::memcmp(&s.Row(r), &before[static_cast<std::size_t>(r - 1)], sizeof(SoukatuGyouRec)), 0) << r;
    EXPECT_FALSE(s.Restore()) << "a restore is used up";

    // Clearing the advance row zeroes the block; restoring puts it back.
    const int advance = 11;
    ASSERT_EQ(Val(s.Row(advance).kind), kSoukatuMaeuke);
    s.ClearRows(advance, advance);
    EXPECT_EQ(maeukekin.amount, 0);
    EXPECT_EQ(Val(s.Row(advance).kind), 0);
    ASSERT_TRUE(s.Restore());
    EXPECT_EQ(maeukekin.amount, 10 * Y);
    EXPECT_EQ(Kinds(14), kinds);

    // Only the last one: a second delete replaces the first.
    s.DeleteRows(2, 2);
    s.DeleteRows(5, 5);
    ASSERT_TRUE(s.Restore());
    EXPECT_EQ(Val(s.Row(2).kind), kSoukatuKoumoku);
    EXPECT_EQ(RowInt32(s.Row(2), kSoukatuItemKey), 102) << "the first deleted row stays gone";
    s.DeleteRows(2, 2);
    s.ResetUndo();
    EXPECT_FALSE(s.Restore());
}

TEST_F(SoukatuSekisanTest, CellEditsWriteBack)
{
    MakeJobItems();
    kurikaeshi.on = 1;
    kurikaeshi.count = 2;
    s.BuildRows();  // heading, items 2 3, 計 4, repetition 5, 直接工事費計 6, 合計 7
    struct Perm {
        int col, row;
        bool can;
    } perms[] = {
        {1, 10, true}, {2, 2, true}, {2, 5, true}, {2, 1, false}, {2, 6, false}, {3, 2, false},
        {4, 2, false}, {5, 2, false}, {9, 2, true}, {9, 10, false}, {8, 2, false},
    };
    for (const Perm& p : perms) EXPECT_EQ(s.CanEditCell(p.col, p.row), p.can) << p.col << "," << p.row;

    s.SetCount(3, 4);
    ASSERT_EQ(kousei.counts.size(), 1u);
    EXPECT_EQ(kousei.counts[0], std::make_pair(102, 4));
    ExpectAmounts(3, 200000, 160000, 180000, 140000);
    ExpectAmounts(5, 800000, 640000, 720000, 560000);
    s.SetCount(5, 3);
    EXPECT_EQ(Val(kurikaeshi.count), 3);
    ExpectAmounts(5, 1200000, 960000, 1080000, 840000);

    s.SetCaptionAndRemark(2, Sjis(" 1-1 幹線改"), Sjis("備考"));
    ASSERT_EQ(kousei.names.size(), 1u);
    EXPECT_EQ(kousei.names[0].second, Sjis("1-1 幹線改")) << "leading blanks stay on the summary";
    s.SetCaptionAndRemark(12, Sjis("注記"), "");
    EXPECT_EQ(Val(s.Row(12).kind), kSoukatuChuushaku);
    // The remark follows its item through a rebuild.
    s.BuildRows();
    EXPECT_EQ(SjisFieldText(s.Row(2).bikou), Sjis("備考"));
}

TEST_F(SoukatuSekisanTest, SsksHoldsOnlyNonEmptyRowsWithTheirNumbers)
{
    MakeJob();
    header.side = 0;
    SoukatuGyouRec& a = s.MutableRow(3);
    CopySjisField(a.name, "AB");
    a.kind = kSoukatuChuushaku;
    a.amount[0] = 0x0102;
    SoukatuGyouRec& b = s.MutableRow(1040);
    b.kind = kSoukatuMaeuke;
    b.amount[0] = b.amount[2] = 7 * Y;
    s.SetDirty();
    ASSERT_TRUE(s.Save());
    EXPECT_FALSE(s.Dirty());

    const auto path = MakeKoujiFilePath(KoujiFileKind::SSK, "JOB0000000001", 0);
    std::ifstream in(path, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_EQ(bytes.size(), 2u * 165u);
    std::string first(165, '\0');
    first[0] = 'A';
    first[1] = 'B';
    first[69] = 0x02;  // amount 1 = 0x0102
    first[70] = 0x01;
    first[109] = 0x03;  // row 3
    first[111] = 0x04;  // kind 4
    EXPECT_EQ(bytes.substr(0, 165), first);
    EXPECT_EQ(static_cast<unsigned char>(bytes[165 + 109]), 0x10);  // 1040 = 0x0410
    EXPECT_EQ(static_cast<unsigned char>(bytes[165 + 110]), 0x04);
    EXPECT_EQ(static_cast<unsigned char>(bytes[165 + 111]), 0x09);

    // Records numbered 0 or 1041 are dropped on loading; the advance comes from its row.
    std::string extra = first;
    extra[109] = 0;
    std::string extra2 = first;
    extra2[109] = 0x11;
    extra2[110] = 0x04;
    {
        std::ofstream out(path, std::ios::binary | std::ios::app);
        out << extra << extra2;
    }
    SoukatuSekisan other;
    other.SetJobHeader(&header);
    ASSERT_TRUE(other.Load());
    EXPECT_EQ(other.GetLastRowIndex(), 1039);
    EXPECT_EQ(Val(other.Row(3).kind), kSoukatuChuushaku);
    EXPECT_EQ(Val(other.Row(1).kind), 0);
    EXPECT_EQ(other.MaeukeAmount(), 7 * Y);
    EXPECT_FALSE(other.Dirty());
}

TEST_F(SoukatuSekisanTest, FailedSaveKeepsDirtyAndSaysSo)
{
    MakeJob();
    header.side = 0;
    s.MutableRow(1).kind = kSoukatuChuushaku;
    s.SetDirty();
    // A folder where the file should be: the write cannot replace it.
    const auto path = MakeKoujiFilePath(KoujiFileKind::SSK, "JOB0000000001", 0);
    std::filesystem::create_directories(path / "x");
    messages.Clear();
    EXPECT_FALSE(s.Save());
    EXPECT_TRUE(s.Dirty()) << "nothing was written, so the rows stay to be saved";
    EXPECT_EQ(messages.Messages().size(), 1u);
}

TEST_F(SoukatuSekisanTest, PrintRowsFoldItemsUnderTheirHeading)
{
    kousei.Add(2, 100, "1", "電気", 0, 0, 0, 0, 0, 0);
    kousei.Add(1, 101, "1-1", "幹線", 100 * Y, 80 * Y, 90 * Y, 70 * Y, 10000, 1);
    kousei.Add(1, 102, "1-2", "照明", 50 * Y, 40 * Y, 45 * Y, 35 * Y, 5000, 2);
    kousei.Add(2, 200, "2", "空調", 0, 0, 0, 0, 0, 0);
    kousei.Add(1, 201, "2-1", "ダクト", 10 * Y, 8 * Y, 9 * Y, 7 * Y, 0, 1);
    kousei.Add(1, 300, "3", "その他", 5 * Y, 4 * Y, 3 * Y, 2 * Y, 0, 1);
    s.SetChokusetsuKoujihiFlag(0);
    s.BuildRows();
    s.BuildPrintRows();
    const SoukatuGyouRec* p = s.GetPrintRows();
    const SoukatuGyouRec* d = s.GetDetailRows();
    EXPECT_EQ(Val(p[0].kind), kSoukatuFolded);
    EXPECT_EQ(RowInt16(p[0], kSoukatuCount), 2);
    EXPECT_EQ(Val(p[0].amount[0]), 200 * Y);
    EXPECT_EQ(Val(p[0].amount[3]), 140 * Y);
    EXPECT_EQ(Val(p[0].kousuu), 20000);
    // The folded items leave no gap: the next group follows at once.
    EXPECT_EQ(Val(p[1].kind), kSoukatuFolded);
    EXPECT_EQ(RowInt16(p[1], kSoukatuCount), 1);
    EXPECT_EQ(Val(p[2].kind), kSoukatuKoumoku) << "an item without a hyphen stays a row";
    EXPECT_EQ(Val(p[3].kind), kSoukatuGoukei);
    EXPECT_EQ(Val(p[4].kind), 0);
    ASSERT_EQ(s.DetailCount(), 3);
    EXPECT_EQ(RowInt32(d[0], kSoukatuItemKey), 101);
    EXPECT_EQ(RowInt32(d[2], kSoukatuItemKey), 201);
    EXPECT_EQ(s.GetLastPrintRowIndex(), 3);
    EXPECT_EQ(Val(s.Row(2).kind), kSoukatuKoumoku) << "the summary itself is untouched";
}

// The tax settings belong to the open job: the summary reads and changes the job's copy, and
// leaves the installation's defaults (税設定.inf) to the job's owner.
TEST_F(SoukatuSekisanTest, TheTaxRateIsTheJobsCopyAndTheSummaryLeavesTheDefaultsAlone)
{
    ZeiSetteiRec installed = DefaultZeiSettei();
    installed.rate = 30000;
    ASSERT_TRUE(ZeiSettei().Save(installed));
    ZeiSetteiRec job = DefaultZeiSettei();
    job.rate = 80000;
    s.BindZei(&job);
    MakeJob();
    s.Load();
    EXPECT_EQ(Val(s.Zei().rate), 80000) << "loading the summary does not read the defaults again";

    s.SetZeiRate(100000);
    EXPECT_EQ(Val(job.rate), 100000);
    EXPECT_TRUE(s.ZeiRateChanged());
    ASSERT_TRUE(s.Save());
    ZeiSetteiRec onDisk = DefaultZeiSettei();
    ZeiSettei().Load(onDisk);
    EXPECT_EQ(Val(onDisk.rate), 30000);
}
