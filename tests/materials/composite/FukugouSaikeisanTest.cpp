/*
 * Recalculates stored composites from current material and labour prices and checks what is
 * written back. The helpers first put materials into tables chosen by kind, and trades into the
 * labour table; their keys then go into composition rows that carry outdated prices.
 * RecalculateAll goes through the composites, and Read fetches each one afresh to compare it. The
 * derivation of a missing price or cost is also tested alone, without a database.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "common/Folders.h"
#include "materials/composite/FukugouSaikeisan.h"
#include "platform/Cp932.h"
#include "support/PackedValue.h"
#include "support/TestEnv.h"

namespace {

constexpr std::int64_t Y = 10000;
std::string Sjis(const char* utf8) { return Utf8ToCp932(utf8).value(); }

// One major and one middle category in a material table of the kind, with the middle's rates.
std::int64_t AddMiddle(int kind, std::int64_t profit, std::int64_t purchase)
{
    CZairyouDb db;
    EXPECT_EQ(db.Open(kind, 1), 1);
    // The major is written first, because the middle stores the key that WriteMajor gives it.
    ZairyouDaibunruiRec major{};
    CopySjisField(major.name, "M");
    major.row = 1;
    EXPECT_EQ(db.WriteMajor(major), 1);
    ZairyouChuubunruiRec middle{};
    CopySjisField(middle.name, "m");
    middle.parentKey = major.key;
    middle.profitRate = profit;
    middle.purchaseRate = purchase;
    middle.row = 1;
    EXPECT_EQ(db.WriteMiddle(middle), 1);
    return middle.key;
}

std::int64_t AddMaterial(int kind, std::int64_t middle, std::int64_t price, std::int64_t cost)
{
    CZairyouDb db;
    EXPECT_EQ(db.Open(kind, 1), 1);
    ZairyouShousaiRec d{};
    CopySjisField(d.name, "material");
    d.parentKey = middle;
    d.prices[0] = price;
    d.costs[0] = cost;
    d.prices[1] = 1;  // the A/B/C prices are never taken
    d.row = 1;
    EXPECT_EQ(db.WriteDetail(d), 1);
    return d.key;
}

std::int64_t AddTrade(std::int64_t standard, std::int64_t actual)
{
    CKouchinDb db;
    EXPECT_EQ(db.Open(), 1);
    KouchinRec t{};
    CopySjisField(t.name, "trade");
    t.standard = standard;
    t.rateA = 1;
    t.actual = actual;
    t.row = 1;
    EXPECT_EQ(db.Write(t), 1);
    return t.key;
}

// The old price and cost of 50 yen differ from those of the materials used below, so a refreshed
// row can be told from one that was left alone.
FukugouKouseiRec MainRow(int kind, std::int64_t key, std::int64_t qty)
{
    FukugouKouseiRec r;
    r.type = kKouseiShuyouZairyou;
    r.SetMaterialTableKind(kind);
    r.SetMaterialKey(key);
    r.SetMaterialPrice(50 * Y);  // the old prices
    r.SetMaterialCost(50 * Y);
    r.quantity = qty;
    return r;
}

FukugouKouseiRec LabourRow(std::int64_t key, std::int64_t qty)
{
    FukugouKouseiRec r;
    r.type = kKouseiRoumu;
    r.SetKouchinKey(key);
    // The old rates of 1 yen serve the same purpose for labour rows.
    r.SetQuoteLabourRate(1 * Y);
    r.SetActualLabourRate(1 * Y);
    r.quantity = qty;
    return r;
}

}  // namespace

class FukugouSaikeisanTest : public DataFolderTest {
protected:
    std::int64_t AddComposite(const char* name, std::vector<FukugouKouseiRec> rows, std::int64_t price = 0)
    {
        CFukugouDb db;
        EXPECT_EQ(db.Open(1), 1);
        // The categories are made on the first call and shared by later ones, with middle_ at 0
        // meaning not made yet.
        if (middle_ == 0) {
            FukugouDaibunruiRec major;
            CopySjisField(major.name, "M");
            major.division = 1;
            EXPECT_EQ(db.WriteMajor(major), 1);
            FukugouChuubunruiRec middle;
            CopySjisField(middle.name, "m");
            middle.parentKey = major.key;
            EXPECT_EQ(db.WriteMiddle(middle), 1);
            middle_ = middle.key;
        }
        FukugouShousaiRec c;
        c.parentKey = middle_;
        CopySjisField(c.name, Sjis(name));
        c.price = c.cost = price;
        // rows may hold at most the fifteen entries of c.rows. Those not given stay empty.
        for (std::size_t i = 0; i < rows.size(); ++i) c.rows[i] = rows[i];
        EXPECT_EQ(db.WriteDetail(c), 1);
        return c.key;
    }
    FukugouShousaiRec Read(std::int64_t key)
    {
        CFukugouDb db;
        EXPECT_EQ(db.Open(1), 1);
        FukugouShousaiRec c;
        EXPECT_EQ(db.ReadDetail(c, key), 1);
        return c;
    }
    std::int64_t middle_ = 0;
};

TEST(FukugouSaikeisanDerive, MissingPriceOrCost)
{
    // Rates are scaled by 1000000. A missing price is the cost plus a rounded markup: 800 yen at
    // 250000 adds 200. The cost sets the step of that rounding: up to 100 yen it is 0.1 yen, so
    // 33.33 becomes 33.3; above that it is 1 yen, so 100.01 gives 133.01. A missing cost is the
    // price times the purchase rate: 1234 * 0.7 = 863.8, rounded to 864. With both missing or both
    // present nothing changes.
    const struct { std::int64_t price, cost, profit, purchase, wantPrice, wantCost; } cases[] = {
        {0, 800 * Y, 250000, 0, 1000 * Y, 800 * Y},
        {0, 100 * Y, 333300, 0, 1333000, 100 * Y},          // 100 yen itself takes the 0.1-yen step
        {0, 1000100, 333300, 0, 1000100 + 330000, 1000100},  // above 100 yen: 33.3333 to 33 yen
        {1234 * Y, 0, 0, 700000, 1234 * Y, 864 * Y},
        {99 * Y, 0, 0, 700000, 99 * Y, 693000},             // 69.3 at the 0.1-yen step
        {0, -200 * Y, 250000, 0, -250 * Y, -200 * Y},
        {0, 0, 250000, 700000, 0, 0},
        {700 * Y, 600 * Y, 250000, 700000, 700 * Y, 600 * Y},
    };
    for (const auto& c : cases) {
        ZairyouShousaiRec m{};
        m.prices[0] = c.price;
        m.costs[0] = c.cost;
        ZairyouChuubunruiRec mid{};
        mid.profitRate = c.profit;
        mid.purchaseRate = c.purchase;
        CFukugouSaikeisan::DeriveMissingPriceCost(m, mid);
        EXPECT_EQ(Val(m.prices[0]), Val(c.wantPrice)) << c.price << "/" << c.cost;
        EXPECT_EQ(Val(m.costs[0]), Val(c.wantCost)) << c.price << "/" << c.cost;
    }
}

TEST_F(FukugouSaikeisanTest, EachRowFromItsOwnTable)
{
    const std::int64_t mid0 = AddMiddle(0, 250000, 700000);
    const std::int64_t a = AddMaterial(0, mid0, 1200 * Y, 900 * Y);
    const std::int64_t b = AddMaterial(0, mid0, 0, 800 * Y);     // price derived: 1,000
    const std::int64_t c = AddMaterial(0, mid0, 1234 * Y, 0);    // cost derived: 864
    const std::int64_t mid1 = AddMiddle(1, 0, 0);
    const std::int64_t d = AddMaterial(1, mid1, 500 * Y, 400 * Y);
    const std::int64_t trade = AddTrade(20000 * Y, 15000 * Y);

    const std::int64_t x = AddComposite("X", {MainRow(0, a, Y), MainRow(1, d, 2 * Y), LabourRow(trade, 5000)});
    // No material has key 999, so the second row finds nothing to refresh from.
    const std::int64_t y = AddComposite("Y", {MainRow(0, b, Y), MainRow(0, 999, Y)});  // one material missing
    FukugouKouseiRec acc;
    acc.type = kKouseiFuzokuZatsuzai;
    acc.SetMethodCode(1002);
    acc.SetRate(1000);
    const std::int64_t z = AddComposite("Z", {acc}, 777 * Y);  // nothing to refresh
    const std::int64_t w = AddComposite("W", {MainRow(0, c, Y), LabourRow(12345, Y)});
    // A table of kind 3 was not created. The row must be passed over even though its key exists in
    // the table of kind 0.
    const std::int64_t v = AddComposite("V", {MainRow(3, a, Y)}, 5 * Y);  // 旧ネカ is not there

    std::vector<std::string> seen;
    CFukugouSaikeisan run;
    const auto result = run.RecalculateAll([&](const FukugouShousaiRec& r) { seen.push_back(r.name); });
    EXPECT_TRUE(result.opened);
    EXPECT_EQ(Val(result.total), 5);
    // X, Y and W have at least one row that could be refreshed. Z and V have none, so they count
    // in total but not in updated.
    EXPECT_EQ(Val(result.updated), 3);
    EXPECT_EQ(seen, (std::vector<std::string>{"X", "Y", "Z", "W", "V"}));  // keys grow with time

    const FukugouShousaiRec rx = Read(x);
    EXPECT_EQ(Val(rx.rows[0].MaterialPrice()), 1200 * Y);
    EXPECT_EQ(Val(rx.rows[1].MaterialCost()), 400 * Y);
    EXPECT_EQ(Val(rx.rows[2].QuoteLabourRate()), 20000 * Y);
    // Price times quantity for each row: 1200 * 1, 500 * 2 and 20000 * 0.5, since the labour
    // quantity of 5000 means 0.5.
    EXPECT_EQ(Val(rx.price), (1200 + 1000 + 10000) * Y);
    EXPECT_EQ(Val(rx.cost), (900 + 800 + 7500) * Y);

    const FukugouShousaiRec ry = Read(y);
    EXPECT_EQ(Val(ry.rows[0].MaterialPrice()), 1000 * Y);
    EXPECT_EQ(Val(ry.rows[1].MaterialPrice()), 50 * Y);  // kept
    // The missing material still counts with its old 50 yen, on top of the derived 1000. The
    // composite is written all the same, so one lost row does not stop the others.
    EXPECT_EQ(Val(ry.price), 1050 * Y);
    EXPECT_EQ(Val(ry.cost), 850 * Y);

    // 777 yen does not follow from Z's rows, so a needless recalculation would overwrite it and be
    // noticed.
    EXPECT_EQ(Val(Read(z).price), 777 * Y);  // read and counted, not written
    const FukugouShousaiRec rw = Read(w);
    EXPECT_EQ(Val(rw.rows[0].MaterialCost()), 864 * Y);
    EXPECT_EQ(Val(rw.rows[1].QuoteLabourRate()), 1 * Y);
    EXPECT_EQ(Val(Read(v).price), 5 * Y);
    // Looking for the absent table must not create its file.
    EXPECT_FALSE(std::filesystem::exists(Folders::Master() / CZairyouDb::kFileNames[3]));
}

TEST_F(FukugouSaikeisanTest, EmptyMasterAndMasterThatDoesNotOpen)
{
    // A master without composites is a success with zero counts, which callers can tell from a
    // failure by opened.
    auto result = CFukugouSaikeisan().RecalculateAll();
    EXPECT_TRUE(result.opened);
    EXPECT_EQ(Val(result.total), 0);
    EXPECT_EQ(Val(result.updated), 0);

    std::filesystem::remove(Folders::Master() / CFukugouDb::kFileName);
    // The file exists but is no database, so the master can be neither opened nor taken for
    // missing and created anew.
    std::ofstream(Folders::Master() / CFukugouDb::kFileName) << std::string(4096, 'x');
    // Cleared so that the last check sees just the messages of the failing run.
    messages.Clear();
    result = CFukugouSaikeisan().RecalculateAll();
    EXPECT_FALSE(result.opened);
    EXPECT_EQ(Val(result.total), 0);
    EXPECT_FALSE(messages.Messages().empty());
}
