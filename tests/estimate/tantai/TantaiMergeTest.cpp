// The merge of a unit item's pick-up rows into the labour-rated take-off rows: components summed
// per material in the column of the 施工方法, free rows taken over with what the user set on them,
// keys kept from merge to merge, the sheet's own rows after, the 1000-row cap, and the material
// missing from both tables.
#include <gtest/gtest.h>

#include <vector>

#include "common/Folders.h"
#include "common/KoujiJouhou.h"
#include "estimate/sheet/HiroiTable.h"
#include "estimate/tantai/TantaiFixture.h"
#include "estimate/tantai/TantaiHiroiTable.h"
#include "estimate/tantai/TantaiShousai.h"
#include "support/PackedValue.h"
#include "support/TestEnv.h"

namespace {

class TantaiMergeTest : public DataFolderTest {
protected:
    void SetUp() override
    {
        DataFolderTest::SetUp();
        seed = SeedTantaiMaster();
        LoadTantaiShousai(seed.symbol, unit);
        header.tankaRank = 1;
        header.genkaRank = 3;
        take.SetJob("JOB0000000001", kKoujiFolderMitsumori, &header);
        take.SetRebuild([this] { ++rebuilds; });
    }
    // A picked row of the seeded unit with `quantity` units.
    TantaiHiroiRec Pick(std::int64_t key, std::int64_t quantity, int sekou = kSekouUmekomi)
    {
        TantaiHiroiRec r = NewTantaiPick(unit, 0);
        r.rowKey = key;
        r.sekou = sekou;
        r.suuryou = quantity;
        RecomputeSantei(r);
        return r;
    }
    const BugakeHiroiRec* Find(int kind, std::int64_t source) const
    {
        for (int r = 1; r <= kBugakeHiroiRows; ++r)
            if (take.Row(r).kind == kind && take.Row(r).sourceKey == source) return &take.Row(r);
        return nullptr;
    }

    TantaiSeed seed;
    TantaiPickUnit unit;
    KoujiJouhouRec header{};
    CHiroiTable take{BugakeMethod()};
    std::vector<TantaiHiroiRec> picks = std::vector<TantaiHiroiRec>(kTantaiHiroiRows);
    int rebuilds = 0;
};

}  // namespace

TEST_F(TantaiMergeTest, ComponentsSumPerMaterialInTheColumnOfTheMethod)
{
    picks[0] = Pick(1, 20000);  // A × 2, C: one pair → 2.5
    picks[0].umekomi[0].hosei = 5000;
    picks[3] = Pick(2, 30000);  // A × 3, C: one pair → 2.5
    picks[5] = Pick(3, 10000, kSekouRoshutsu);  // E × 2, and a material in neither table
    picks[5].roshutsu[1] = TantaiHiroiKouseiRec{987654321, 0, 10000, 0, 10000, 0};
    take.MutableRow(1) = BugakeHiroiRec{};
    BugakeHiroiRec own{};
    own.kind = kHiroiNyuuryoku;
    own.rowKey = 900;
    take.MutableRow(1) = own;
    BugakeHiroiRec stale{};
    stale.kind = kHiroiFukugouBuhin;
    stale.rowKey = 901;
    take.MutableRow(2) = stale;

    take.MergeTantaiRows(picks.data());
    const BugakeHiroiRec* a = Find(kHiroiTantaiBuhin, seed.a);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(Val(a->suuryou[1]), 55000);  // 2 + 0.5 + 3 in 隠蔽
    EXPECT_EQ(Val(a->suuryou[0]), 0);
    EXPECT_EQ(Val(a->uriTanka), 1010000);  // 単価A of A
    EXPECT_EQ(Val(a->genka), 103000);      // 原価C
    EXPECT_EQ(Val(a->bugake[1]), 1230);
    EXPECT_EQ(Val(a->zairyouKubun), 5);
    EXPECT_EQ(Val(a->masterPosition), 1 + 500 + 100000 + 1);
    const BugakeHiroiRec* c = Find(kHiroiTantaiBuhin, seed.c);  // from table 1
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(Val(c->suuryou[1]), 50000);
    const BugakeHiroiRec* e = Find(kHiroiTantaiBuhin, seed.e);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(Val(e->suuryou[2]), 20000);  // 露出
    // Generated rows first, the sheet's own typed row after them; the stale composite row is gone.
    EXPECT_EQ(Val(take.Row(1).kind), kHiroiTantaiBuhin);
    EXPECT_EQ(Val(take.Row(4).rowKey), 900);
    EXPECT_FALSE(take.IsUsed(5));
    EXPECT_EQ(Find(kHiroiFukugouBuhin, 0), nullptr);
    EXPECT_TRUE(take.Modified());
    EXPECT_EQ(rebuilds, 1);
    ASSERT_EQ(messages.Messages().size(), 1u);
    EXPECT_EQ(messages.Messages()[0].text, "単体の拾い出しデータに、歩掛材料マスターに\n存在しない材料コードが見つかりました");

    // Merged again: the same keys.
    const std::int64_t keyA = Val(a->rowKey);
    take.MergeTantaiRows(picks.data());
    EXPECT_EQ(Val(Find(kHiroiTantaiBuhin, seed.a)->rowKey), keyA);
}

TEST_F(TantaiMergeTest, AMaterialInBothTablesIsMergedOnceFromTableZero)
{
    {
        CZairyouDb db;
        ASSERT_EQ(db.Open(1, 1), 1);
        ZairyouShousaiRec c{};
        ASSERT_EQ(db.ReadDetail(c, seed.c), 1);
        ZairyouShousaiRec twin{};
        twin.key = seed.a;
        twin.parentKey = c.parentKey;
        CopySjisField(twin.name, "TWIN");
        twin.prices[0] = 1;
        ASSERT_EQ(db.WriteDetail(twin), 1);
    }
    picks[0] = Pick(1, 10000);
    take.MergeTantaiRows(picks.data());
    const BugakeHiroiRec* a = Find(kHiroiTantaiBuhin, seed.a);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(Val(a->suuryou[1]), 10000);
    EXPECT_EQ(SjisFieldText(a->hinmei), "A");
}

TEST_F(TantaiMergeTest, FreeRowsKeepWhatWasSetOnThemAcrossMerges)
{
    TantaiHiroiRec free;
    free.rowKey = 77;
    free.free = 1;
    CopySjisField(free.name, "FREE");
    free.suuryou = 40000;
    free.uriTanka = 123;
    free.sekou = kSekouRoshutsu;
    free.kubun = 6;
    free.kyoukyuu = 1;
    picks[2] = free;
    take.MergeTantaiRows(picks.data());
    BugakeHiroiRec* row = const_cast<BugakeHiroiRec*>(Find(kHiroiTantai, 77));
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(Val(row->sourceTable), -1);
    EXPECT_EQ(Val(row->suuryou[2]), 40000);
    EXPECT_EQ(Val(row->zairyouKubun), 6);
    EXPECT_EQ(Val(row->kyoukyuu), 1);
    const std::int64_t key = Val(row->rowKey);
    row->bugake[2] = 777;
    row->zairyouKubun = 2;
    picks[2].suuryou = 50000;
    take.MergeTantaiRows(picks.data());
    const BugakeHiroiRec* again = Find(kHiroiTantai, 77);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(Val(again->rowKey), key);
    EXPECT_EQ(Val(again->bugake[2]), 777);
    EXPECT_EQ(Val(again->zairyouKubun), 2);
    EXPECT_EQ(Val(again->suuryou[2]), 50000);
}

TEST_F(TantaiMergeTest, TheSheetsOwnRowsFillUpTo1000AndAMissingUnitMasterKeepsOnlyThem)
{
    for (int r = 1; r <= kBugakeHiroiRows; ++r) {
        BugakeHiroiRec own{};
        own.kind = kHiroiNyuuryoku;
        own.rowKey = 10000 + r;
        take.MutableRow(r) = own;
    }
    picks[0] = Pick(1, 10000);  // A; C needs a pair
    picks[0].umekomi[1].hosei = 10000;  // C counted by its correction
    take.MergeTantaiRows(picks.data());
    EXPECT_EQ(Val(take.Row(1).kind), kHiroiTantaiBuhin);
    EXPECT_EQ(Val(take.Row(2).kind), kHiroiTantaiBuhin);
    EXPECT_EQ(Val(take.Row(3).rowKey), 10001);
    EXPECT_EQ(Val(take.Row(1000).rowKey), 10998);  // the last two typed rows dropped

    // Without the unit master no unit row is resolved.
    std::filesystem::remove(Folders::Master() / CTantaiDb::kFileName);
    take.MergeTantaiRows(picks.data());
    EXPECT_EQ(Val(take.Row(1).rowKey), 10001);
    EXPECT_EQ(take.LastUsedRow(), 998);
}
