/*
 * Runs the bulk percentage commands for unit costs and prices against a database in the test's
 * data folder. The fixture stores one work field, one group and four symbols, three of them with a
 * detail, and keeps the symbol keys in creation order. A case hands those keys to a command, then
 * reads the details back through a new connection, so it sees what was stored. Costs and prices
 * have separate undo lists, and undoing writes the old amounts back.
 */
#include "support/PackedValue.h"
#include <gtest/gtest.h>

#include <cstring>

#include "materials/unit/TantaiPriceCommands.h"
#include "materials/unit/TantaiDb.h"
#include "support/TestEnv.h"

namespace {

// Amounts are integers in 1/10000 yen, so Yen(99.5) is 995000. The half is added away from zero
// before the cast truncates, which brings a product just beside its integer back to it for either
// sign.
constexpr std::int64_t Yen(double y) { return static_cast<std::int64_t>(y * 10000 + (y < 0 ? -0.5 : 0.5)); }

class TantaiPriceCommandsTest : public DataFolderTest {
protected:
    void SetUp() override
    {
        DataFolderTest::SetUp();
        CTantaiDb db;
        ASSERT_EQ(db.Open(1), 1);
        KoujiBunyaRec b;
        std::strcpy(b.name, "B");
        b.row = 1;
        ASSERT_EQ(db.WriteKoujiBunya(b), 1);
        TantaiGroupRec g;
        // The write above filled in b.key, so the parent has to be stored before a child can name
        // it.
        g.bunyaKey = b.key;
        std::strcpy(g.name, "G");
        ASSERT_EQ(db.WriteGroup(g), 1);
        // Three units: ordinary, small and without a cost; a fourth symbol has no detail.
        const std::int64_t costs[] = {Yen(123456), Yen(99.5), 0, -1};
        const std::int64_t prices[] = {Yen(150000), Yen(120), Yen(1500), -1};
        for (int i = 0; i < 4; ++i) {
            TantaiSymbolRec s;
            s.groupKey = g.key;
            std::strcpy(s.name, "S");
            s.frame = static_cast<std::int16_t>(i);
            ASSERT_EQ(db.WriteSymbol(s), 1);
            keys.push_back(s.key);
            // -1 marks the symbol without a detail. Its key is already in the list, so the
            // commands also get a key that has no detail.
            if (costs[i] < 0) continue;
            TantaiShousaiRec d;
            d.key = s.key;
            d.groupKey = g.key;
            d.cost = costs[i];
            d.standardPrice = prices[i];
            d.priceA = prices[i] * 2;
            d.priceB = -prices[i];
            d.priceC = 0;
            ASSERT_EQ(db.WriteDetail(d), 1);
        }
    }
    TantaiShousaiRec Detail(int i) const
    {
        CTantaiDb db;
        db.Open(0);
        TantaiShousaiRec d;
        // EXPECT, because an ASSERT returns without a value and would not compile here. Only
        // indexes 0 to 2 have a detail.
        EXPECT_EQ(db.ReadDetail(d, keys[static_cast<std::size_t>(i)]), 1);
        return d;
    }
    std::vector<std::int64_t> keys;
    TantaiPriceCommands commands;
};

TEST_F(TantaiPriceCommandsTest, CostPercentChangeRoundsOnTheMagnitudeAndUndoes)
{
    ASSERT_TRUE(commands.AdjustCostPercent(keys, 105000));  // +10.5 %
    // 10.5 % of 123456 is 12962.88, rounded to 12963 whole yen. For 99.5 it is 10.4475, rounded to
    // 10.4, so small amounts keep a tenth of a yen.
    EXPECT_EQ(Val(Detail(0).cost), Yen(123456 + 12963));
    EXPECT_EQ(Val(Detail(1).cost), Yen(99.5 + 10.4));
    EXPECT_EQ(Val(Detail(2).cost), 0);
    EXPECT_EQ(commands.CostUndo().size(), 3u);  // the symbol without a detail has no entry
    EXPECT_FALSE(commands.CanUndoPrice());
    ASSERT_TRUE(commands.UndoCost());
    EXPECT_EQ(Val(Detail(0).cost), Yen(123456));
    EXPECT_EQ(Val(Detail(1).cost), Yen(99.5));
    EXPECT_FALSE(commands.CanUndoCost());

    ASSERT_TRUE(commands.AdjustCostPercent(keys, -105000));
    EXPECT_EQ(Val(Detail(0).cost), Yen(123456 - 12963));
    EXPECT_EQ(Val(Detail(1).cost), Yen(89.1));
    // 0 % changes nothing and keeps the undo list of the last change.
    EXPECT_FALSE(commands.AdjustCostPercent(keys, 0));
    EXPECT_TRUE(commands.CanUndoCost());
}

TEST_F(TantaiPriceCommandsTest, PricePercentChangeTouchesTheFourPrices)
{
    ASSERT_TRUE(commands.AdjustPricePercent(keys, -100000));  // -10 %
    const TantaiShousaiRec d = Detail(0);
    EXPECT_EQ(Val(d.standardPrice), Yen(135000));
    EXPECT_EQ(Val(d.priceA), Yen(270000));
    EXPECT_EQ(Val(d.priceB), Yen(-135000));  // a negative price moves by its own magnitude
    EXPECT_EQ(Val(d.priceC), 0);
    EXPECT_EQ(Val(Detail(1).standardPrice), Yen(108));
    ASSERT_TRUE(commands.UndoPrice());
    EXPECT_EQ(Val(Detail(0).priceA), Yen(300000));
    EXPECT_EQ(Val(Detail(0).priceB), Yen(-150000));
}

TEST_F(TantaiPriceCommandsTest, PricesFromTheCostSkipUnitsWithoutACostAndRanksWithoutARate)
{
    ASSERT_TRUE(commands.PricesFromCost(keys, {200000, 0, 0, 0}));
    EXPECT_EQ(Val(Detail(0).standardPrice), Yen(123456 + 24691));  // 20 % rounded to whole yen
    EXPECT_EQ(Val(Detail(0).priceA), Yen(300000));  // rate 0 keeps the price
    // 20 % of 99.5 is 19.9, which is added without rounding to whole yen.
    EXPECT_EQ(Val(Detail(1).standardPrice), Yen(119.4));
    EXPECT_EQ(Val(Detail(2).standardPrice), Yen(1500));  // 原価 0: left alone, no undo entry
    EXPECT_EQ(commands.PriceUndo().size(), 2u);
    ASSERT_TRUE(commands.UndoPrice());
    EXPECT_EQ(Val(Detail(0).standardPrice), Yen(150000));
}

TEST_F(TantaiPriceCommandsTest, CostFromTheStandardPriceOnlyBetweenZeroAndAHundredPercent)
{
    // Both limits are excluded: 1000000 is 100 %. A refused rate leaves the cost as it was.
    EXPECT_FALSE(commands.CostFromPrice(keys, 1000000));
    EXPECT_FALSE(commands.CostFromPrice(keys, 0));
    EXPECT_EQ(Val(Detail(0).cost), Yen(123456));
    ASSERT_TRUE(commands.CostFromPrice(keys, 600000));  // 60 %
    EXPECT_EQ(Val(Detail(0).cost), Yen(90000));
    // A unit with cost 0 does get a cost here, 60 % of its price of 1500, so it counts among the
    // three undo entries.
    EXPECT_EQ(Val(Detail(2).cost), Yen(900));
    EXPECT_EQ(commands.CostUndo().size(), 3u);
    ASSERT_TRUE(commands.UndoCost());
    EXPECT_EQ(Val(Detail(2).cost), 0);
}

}  // namespace
