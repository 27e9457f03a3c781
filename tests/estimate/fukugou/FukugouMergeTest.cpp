// The merge of a composite item's pick-up rows into the labour-rated take-off rows: main
// materials rounded to 0.1 and summed per material, typed rows taken over with what the user set
// on them, keys kept from merge to merge, the sheet's own rows dropped, the 1000-row cap.
#include <gtest/gtest.h>

#include <vector>

#include "common/KoujiJouhou.h"
#include "estimate/sheet/HiroiTable.h"
#include "estimate/tantai/TantaiFixture.h"
#include "materials/composite/FukugouHiroiRec.h"
#include "support/PackedValue.h"
#include "support/TestEnv.h"

namespace {

class FukugouMergeTest : public DataFolderTest {
protected:
    void SetUp() override
    {
        DataFolderTest::SetUp();
        SeedTables(seed);
        take.SetJob("JOB0000000001", kKoujiFolderMitsumori, &header);
        take.SetRebuild([this] { ++rebuilds; });
    }
    // A main-material entry of `quantity` per composite.
    static FukugouKouseiRec Material(std::int64_t key, int table, std::int64_t quantity, const char* name)
    {
        FukugouKouseiRec e{};
        e.type = kKouseiShuyouZairyou;
        CopySjisField(e.name, name);
        CopySjisField(e.unit, "m");
        e.quantity = quantity;
        e.SetMaterialKey(key);
        e.SetMaterialTableKind(table);
        e.SetMaterialPrice(777 * 10000);
        e.SetMaterialCost(555 * 10000);
        return e;
    }
    FukugouHiroiRec Composite(std::int64_t key, std::int64_t count)
    {
        FukugouHiroiRec r{};
        r.rowKey = key;
        r.suuryou = count;
        r.kousei[0] = Material(seed.a, 0, 3330, "A");  // 0.333 per composite
        FukugouKouseiRec labour{};
        labour.type = kKouseiRoumu;
        labour.quantity = 10000;
        r.kousei[1] = labour;
        r.kousei[2] = Material(seed.c, 1, 10000, "C");
        r.kousei[3] = Material(424242, 0, 10000, "GONE");  // in no table
        return r;
    }
    const BugakeHiroiRec* Find(int kind, std::int64_t source) const
    {
        for (int r = 1; r <= kBugakeHiroiRows; ++r)
            if (take.Row(r).rowKey != 0 && take.Row(r).kind == kind && take.Row(r).sourceKey == source)
                return &take.Row(r);
        return nullptr;
    }

    TantaiSeed seed;
    KoujiJouhouRec header{};
    CHiroiTable take{BugakeMethod()};
    std::vector<FukugouHiroiRec> picks = std::vector<FukugouHiroiRec>(kFukugouHiroiRows);
    int rebuilds = 0;
};

}  // namespace

TEST_F(FukugouMergeTest, MainMaterialsRoundedToATenthAndSummedPerMaterial)
{
    picks[0] = Composite(1, 30000);  // 3 × 0.333 = 0.999 → 1.0
    picks[4] = Composite(2, 20000);  // 2 × 0.333 = 0.666 → 0.7
    BugakeHiroiRec own{};
    own.kind = kHiroiNyuuryoku;
    own.rowKey = 900;
    take.MutableRow(1) = own;

    take.MergeFukugouRows(picks.data());
    const BugakeHiroiRec* a = Find(kHiroiFukugouBuhin, seed.a);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(Val(a->suuryou[0]), 17000);
    EXPECT_EQ(Val(a->sourceTable), 0);
    // Priced by the entry; labour, class and position from the material's table.
    EXPECT_EQ(Val(a->uriTanka), 7770000);
    EXPECT_EQ(Val(a->genka), 5550000);
    EXPECT_EQ(Val(a->bugake[1]), 1230);
    EXPECT_EQ(Val(a->zairyouKubun), 5);
    EXPECT_EQ(Val(a->masterPosition), 1 + 500 + 100000 + 1);
    const BugakeHiroiRec* c = Find(kHiroiFukugouBuhin, seed.c);  // table 1
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(Val(c->suuryou[0]), 50000);
    EXPECT_EQ(Val(c->sourceTable), 1);
    EXPECT_EQ(Val(c->bugake[2]), 4560);
    // Not in its table: kept with the entry's texts and prices, no labour, no message.
    const BugakeHiroiRec* gone = Find(kHiroiFukugouBuhin, 424242);
    ASSERT_NE(gone, nullptr);
    EXPECT_EQ(SjisFieldText(gone->hinmei), "GONE");
    EXPECT_EQ(Val(gone->bugake[1]), 0);
    EXPECT_EQ(Val(gone->masterPosition), 0);
    EXPECT_TRUE(messages.Messages().empty());
    // Labour entries make no rows; the sheet's own typed row is gone.
    EXPECT_FALSE(take.IsUsed(4));
    EXPECT_EQ(Find(kHiroiNyuuryoku, 0), nullptr);
    EXPECT_TRUE(take.Modified());
    EXPECT_EQ(rebuilds, 1);
}

TEST_F(FukugouMergeTest, RoundingOfTheProduct)
{
    struct Case {
        std::int64_t perUnit, count, expected;
    } cases[] = {
        {3330, 30000, 10000},    // 0.999 → 1.0
        {1250, 10000, 1000},     // 0.125 → 0.1
        {1500, 10000, 2000},     // 0.15 → 0.2 (half up)
        {-1500, 10000, -1000},   // −0.15 → −0.1 (toward zero below)
        {10000, 0, 0},
    };
    for (const Case& c : cases) {
        picks.assign(kFukugouHiroiRows, FukugouHiroiRec{});
        picks[0].rowKey = 1;
        picks[0].suuryou = c.count;
        picks[0].kousei[0] = Material(seed.a, 0, c.perUnit, "A");
        take.MergeFukugouRows(picks.data());
        const BugakeHiroiRec* a = Find(kHiroiFukugouBuhin, seed.a);
        ASSERT_NE(a, nullptr);
        EXPECT_EQ(Val(a->suuryou[0]), c.expected) << c.perUnit << " x " << c.count;
    }
}

TEST_F(FukugouMergeTest, TypedRowsKeepWhatWasSetOnThemAndKeysStayFromMergeToMerge)
{
    picks[0] = Composite(1, 10000);
    FukugouHiroiRec typed{};
    typed.rowKey = 77;
    typed.direct = 1;
    CopySjisField(typed.hinmei, "FREE");
    CopySjisField(typed.tani, "式");
    typed.suuryou = 40000;
    typed.tanka = 1230000;
    typed.genka = 450000;
    picks[1] = typed;
    take.MergeFukugouRows(picks.data());
    auto* row = const_cast<BugakeHiroiRec*>(Find(kHiroiFukugou, 77));
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(Val(row->sourceTable), -1);
    EXPECT_EQ(Val(row->suuryou[0]), 40000);
    EXPECT_EQ(Val(row->uriTanka), 1230000);
    EXPECT_EQ(Val(row->genka), 450000);
    EXPECT_EQ(Val(row->zairyouKubun), 0);
    const std::int64_t typedKey = Val(row->rowKey);
    const std::int64_t aKey = Val(Find(kHiroiFukugouBuhin, seed.a)->rowKey);
    row->bugake[0] = 777;
    row->zairyouKubun = 2;
    row->kyoukyuu = 1;

    picks[1].suuryou = 50000;
    take.MergeFukugouRows(picks.data());
    const BugakeHiroiRec* again = Find(kHiroiFukugou, 77);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(Val(again->rowKey), typedKey);
    EXPECT_EQ(Val(again->bugake[0]), 777);
    EXPECT_EQ(Val(again->zairyouKubun), 2);
    EXPECT_EQ(Val(again->kyoukyuu), 1);
    EXPECT_EQ(Val(again->suuryou[0]), 50000);
    EXPECT_EQ(Val(Find(kHiroiFukugouBuhin, seed.a)->rowKey), aKey);

    // The typed row gone from the pick-up sheet: so is its take-off row and what was set on it.
    picks[1] = FukugouHiroiRec{};
    take.MergeFukugouRows(picks.data());
    EXPECT_EQ(Find(kHiroiFukugou, 77), nullptr);
}

TEST_F(FukugouMergeTest, AtMostAThousandRows)
{
    // 500 typed rows and 500 × 2 distinct materials: the first thousand in order.
    for (int p = 0; p < kFukugouHiroiRows; ++p) {
        FukugouHiroiRec& r = picks[static_cast<std::size_t>(p)];
        r.rowKey = 1000 + p;
        r.suuryou = 10000;
        r.kousei[0] = Material(5000 + p, 0, 10000, "X");
        r.kousei[1] = Material(9000 + p, 0, 10000, "Y");
    }
    take.MergeFukugouRows(picks.data());
    EXPECT_EQ(take.LastUsedRow(), kBugakeHiroiRows);
    EXPECT_EQ(Val(take.Row(kBugakeHiroiRows).sourceKey), 9000 + 499);
    // A pick-up row past the cap is not read at all.
    picks[0].kousei[2] = Material(77777, 0, 10000, "Z");
    take.MergeFukugouRows(picks.data());
    EXPECT_EQ(Val(take.Row(3).sourceKey), 77777);
    EXPECT_EQ(Find(kHiroiFukugouBuhin, 9000 + 499), nullptr);
}

TEST_F(FukugouMergeTest, RowsTypedIntoACompositionAreRowsOfTheirOwnWithoutBorrowedLabour)
{
    // A master material read first (the table then stands on it), then rows the user typed into
    // the composition: entries of no material, key 0.
    auto typedEntry = [](const char* name, std::int64_t quantity, std::int64_t price) {
        FukugouKouseiRec e = Material(0, 0, quantity, name);
        CopySjisField(e.spec, "SPEC");
        CopySjisField(e.unit, "h");
        e.SetMaterialPrice(price);
        e.SetMaterialCost(price / 2);
        return e;
    };
    FukugouHiroiRec composite{};
    composite.rowKey = 1;
    composite.suuryou = 60000;  // 6 composites
    composite.kousei[0] = Material(seed.a, 0, 10000, "A");
    composite.kousei[1] = typedEntry("DENKO", 3000, 20000 * 10000);    // 0.3 each
    composite.kousei[2] = typedEntry("HOJO", 5000, 15000 * 10000);     // 0.5 each
    picks[0] = composite;
    FukugouHiroiRec other{};
    other.rowKey = 2;
    other.suuryou = 10000;
    other.kousei[0] = typedEntry("DENKO", 3000, 20000 * 10000);        // the same texts again
    picks[1] = other;

    auto typedRows = [&] {
        std::vector<BugakeHiroiRec> rows;
        for (int r = 1; r <= kBugakeHiroiRows; ++r)
            if (take.Row(r).rowKey != 0 && take.Row(r).kind == kHiroiFukugouBuhin && take.Row(r).sourceKey == 0)
                rows.push_back(take.Row(r));
        return rows;
    };
    take.MergeFukugouRows(picks.data());
    const BugakeHiroiRec* a = Find(kHiroiFukugouBuhin, seed.a);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(Val(a->suuryou[0]), 60000);
    EXPECT_EQ(Val(a->bugake[1]), 1230);
    std::vector<BugakeHiroiRec> typed = typedRows();
    ASSERT_EQ(typed.size(), 3u);
    struct Want {
        const char* name;
        std::int64_t quantity, price;
    } want[] = {{"DENKO", 18000, 20000 * 10000}, {"HOJO", 30000, 15000 * 10000}, {"DENKO", 3000, 20000 * 10000}};
    for (std::size_t i = 0; i < typed.size(); ++i) {
        const BugakeHiroiRec& t = typed[i];
        EXPECT_EQ(SjisFieldText(t.hinmei), want[i].name) << i;
        EXPECT_EQ(SjisFieldText(t.kikaku), "SPEC") << i;
        EXPECT_EQ(SjisFieldText(t.tani), "h") << i;
        EXPECT_EQ(Val(t.suuryou[0]), want[i].quantity) << i;
        EXPECT_EQ(Val(t.uriTanka), want[i].price) << i;
        EXPECT_EQ(Val(t.genka), want[i].price / 2) << i;
        EXPECT_EQ(Val(t.sourceTable), -1) << i;
        // Nothing borrowed from the material read before: no labour, rates, class or position.
        for (int k = 0; k < 7; ++k) EXPECT_EQ(Val(t.bugake[k]), 0) << i << " labour " << k;
        for (int k = 0; k < 8; ++k) EXPECT_EQ(Val(t.ritsu[k]), 0) << i << " rate " << k;
        EXPECT_EQ(Val(t.zairyouKubun), 0) << i;
        EXPECT_EQ(Val(t.chuubunruiKey), 0) << i;
        EXPECT_EQ(Val(t.masterPosition), 0) << i;
    }
    EXPECT_NE(Val(typed[0].rowKey), Val(typed[2].rowKey));

    // A second merge keeps every row's key, the master material's too.
    const std::int64_t aKey = Val(a->rowKey);
    picks[0].suuryou = 70000;
    take.MergeFukugouRows(picks.data());
    std::vector<BugakeHiroiRec> again = typedRows();
    ASSERT_EQ(again.size(), 3u);
    for (std::size_t i = 0; i < again.size(); ++i) EXPECT_EQ(Val(again[i].rowKey), Val(typed[i].rowKey)) << i;
    EXPECT_EQ(Val(again[0].suuryou[0]), 21000);
    EXPECT_EQ(Val(Find(kHiroiFukugouBuhin, seed.a)->rowKey), aKey);
}

TEST_F(FukugouMergeTest, AMaterialReadIsNeverAnotherKeysRecord)
{
    CZairyouDb db;
    ASSERT_TRUE(db.Open(0, 0));
    ZairyouShousaiRec m{};
    ASSERT_TRUE(db.ReadDetail(m, seed.a));
    // A key the table lacks is not found, and leaves no row behind for a read of the current row.
    ZairyouShousaiRec none{};
    EXPECT_EQ(db.ReadDetail(none, 424242), 0);
    EXPECT_EQ(db.ReadDetail(none, 0), 0);
    EXPECT_EQ(Val(none.key), 0);
}
