#include <gtest/gtest.h>

#include "settings/KouchinSettei.h"
#include "support/PackedValue.h"
#include "KouchinTestData.h"

namespace {

using namespace kouchin_test;

class KouchinSetteiTest : public DataFolderTest {
protected:
    static KouchinSetteiRec Block(std::int64_t tradeKey, int rank)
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
        CopySjisField(b.tradeName, Sjis("前の職種"));
        return b;
    }
    static constexpr std::int64_t kYen = 10000;

    CKouchinSettei settei;
};

// Which rows the dialog takes, from the master and from 工賃表.mas.
TEST_F(KouchinSetteiTest, TheTradeAndTheOrdinaryLabourComeFromTheMasterElseFromTheMasFile)
{
    WriteMas(MasRecord(1, 18000, 17000, 16000, 15000, 14000, "mas技能") +
             MasRecord(2, 12000, 11000, 10000, 9000, 8000, "mas普通"));
    Store({Row(1, "技能者", 1, 30000), Row(2, "普通作業員", 2, 25000), Row(50, "電　工", 3, 40000),
           Row(60, "消えた行", 0, 50000)});
    struct Case {
        std::int64_t tradeKey;
        bool found;
        std::int64_t tradeStandard;   // whole yen; 0 for no trade row
        std::int64_t futsuuStandard;  // whole yen
    } cases[] = {
        {50, true, 40000, 25000},  // a trade of the master
        {60, true, 50000, 25000},  // a deleted row is still found by its key
        {1, true, 30000, 25000},   // 技能者 from the master
        {77, false, 0, 12000},     // gone from the master: 工賃表.mas gives the ordinary labour
        {0, false, 0, 12000},      // no trade: no row is read for it
    };
    for (const Case& c : cases) {
        settei.Load(Block(c.tradeKey, 2));
        EXPECT_EQ(settei.TradeFound(), c.found) << c.tradeKey;
        EXPECT_EQ(Val(settei.Trade().standard), c.tradeStandard * kYen) << c.tradeKey;
        EXPECT_EQ(Val(settei.Futsuu().standard), c.futsuuStandard * kYen) << c.tradeKey;
        EXPECT_EQ(Val(settei.Block().ginouQuoted), 13 * kYen) << "loading changes no rate";
    }
    // The rate table lists the master by row number.
    EXPECT_EQ(NameOf(settei.Slot(3)), "電　工");
    EXPECT_EQ(Val(settei.Slot(4).key), 0);

    // Without a master row for the trade, key 1 is 技能者 from 工賃表.mas.
    std::filesystem::remove(Folders::Master() / "工賃表.mdb");
    settei.Load(Block(1, 0));
    EXPECT_TRUE(settei.TradeFound());
    EXPECT_EQ(NameOf(settei.Trade()), "技能者");
    EXPECT_EQ(SjisFieldText(settei.Trade().totalName), Sjis("mas技能"));
    EXPECT_EQ(Val(settei.Trade().rateC), 15000 * kYen);
    settei.Load(Block(50, 0));
    EXPECT_FALSE(settei.TradeFound());

    // A master that does not open: its message, the fallback, an empty rate table.
    {
        DaoDatabase::EngineFailureForTesting noEngine;
        settei.Load(Block(1, 0));
    }
    EXPECT_FALSE(settei.MasterOpened());
    EXPECT_TRUE(settei.TradeFound());
    EXPECT_EQ(messages.Messages().back().text.rfind("工賃マスターをオープンできません。\n", 0), 0u) << messages.Messages().back().text;  // with its cause
    for (int n = 1; n <= 100; ++n) EXPECT_EQ(Val(settei.Slot(n).key), 0);

    // No 工賃表.mas either (or a short one): nothing to fall back on.
    WriteMas(MasRecord(1, 18000, 17000, 16000, 15000, 14000, "x").substr(0, 64));
    settei.Load(Block(1, 0));
    EXPECT_FALSE(settei.TradeFound());
    EXPECT_EQ(Val(settei.Futsuu().standard), 0);
}

TEST_F(KouchinSetteiTest, RanksAndTakenRowsFillTheLabourRowsAndUnparsedRatesKeepTheirValues)
{
    Store({Row(2, "普通作業員", 2, 25000), Row(50, "電　工", 3, 40000), Row(51, "配管工", 4, 30000)});
    settei.Load(Block(50, 2));
    settei.ChooseRank(1);
    EXPECT_EQ(Val(settei.Block().rank), 1);
    EXPECT_EQ(Val(settei.Block().ginouQuoted), 39000 * kYen);
    EXPECT_EQ(Val(settei.Block().futsuuQuoted), 24000 * kYen);
    EXPECT_EQ(Val(settei.Block().ginouActual), 14 * kYen);  // actual rates stay

    EXPECT_EQ(settei.TakeRow(4), 1);
    EXPECT_EQ(Val(settei.Block().tradeKey), 51);
    EXPECT_EQ(SjisFieldText(settei.Block().tradeName), Sjis("配管工"));
    EXPECT_EQ(Val(settei.Block().ginouQuoted), 29000 * kYen);  // rank A
    EXPECT_EQ(Val(settei.Block().ginouActual), 25000 * kYen);
    EXPECT_EQ(SjisFieldText(settei.Block().ginouTotalName), Sjis("労務費(配管工)"));
    EXPECT_EQ(Val(settei.Block().futsuuQuoted), 24000 * kYen);

    EXPECT_EQ(settei.TakeRow(2), 2);
    EXPECT_EQ(Val(settei.Block().tradeKey), 51);
    EXPECT_EQ(Val(settei.Block().futsuuActual), 20000 * kYen);
    EXPECT_EQ(settei.TakeRow(9), 0);

    CKouchinSettei::RowInput ginou, futsuu;
    ginou.quoted = 7 * kYen;
    ginou.totalName = Sjis("一二三四五六七八九十X");  // 21 bytes: cut at 20
    futsuu.actual = 8 * kYen;                         // the quoted rate did not parse
    futsuu.totalName = "";
    settei.ApplyRows(ginou, futsuu);
    EXPECT_EQ(Val(settei.Block().ginouQuoted), 7 * kYen);
    EXPECT_EQ(Val(settei.Block().ginouActual), 25000 * kYen);
    EXPECT_EQ(SjisFieldText(settei.Block().ginouTotalName), Sjis("一二三四五六七八九十"));
    EXPECT_EQ(Val(settei.Block().futsuuQuoted), 24000 * kYen);
    EXPECT_EQ(Val(settei.Block().futsuuActual), 8 * kYen);
    EXPECT_EQ(settei.Block().futsuuTotalName[0], '\0');
}

}  // namespace
