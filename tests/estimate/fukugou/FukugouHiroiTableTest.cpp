// The composite pick-up rows: picks from the master and typed rows, the row commands and their
// limits, sorting, the labour rates applied to the compositions, the result sheet's write-back,
// and the .FZH bytes with the rows' places kept.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <vector>

#include "common/KoujiFile.h"
#include "common/Money.h"
#include "estimate/fukugou/FukugouHiroiTable.h"
#include "estimate/fukugou/FukugouKekka.h"
#include "platform/Cp932.h"
#include "settings/KouchinDb.h"
#include "support/PackedValue.h"
#include "support/TestEnv.h"

namespace {

constexpr const char* kJob = "JOB0000000001";

std::string ReadBytes(const std::filesystem::path& p)
{
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// A composite of the master: a material 0.5 m at 200 yen and a labour entry 0.1 h at 20,000 yen.
FukugouShousaiRec Composite(std::int64_t key)
{
    FukugouShousaiRec c{};
    c.key = key;
    c.parentKey = 77;
    CopySjisField(c.name, "PIPE");
    CopySjisField(c.spec, "16");
    CopySjisField(c.unit, "m");
    FukugouKouseiRec& m = c.rows[0];
    m.type = kKouseiShuyouZairyou;
    m.quantity = 5000;
    m.SetMaterialPrice(200 * kYen);
    m.SetMaterialCost(150 * kYen);
    FukugouKouseiRec& l = c.rows[1];
    l.type = kKouseiRoumu;
    l.quantity = 1000;
    l.SetKouchinKey(9);
    l.SetQuoteLabourRate(20000 * kYen);
    l.SetActualLabourRate(15000 * kYen);
    c.price = 2100 * kYen;  // 100 + 2,000
    c.cost = 1575 * kYen;
    return c;
}

class FukugouHiroiTableTest : public DataFolderTest {
protected:
    void SetUp() override
    {
        DataFolderTest::SetUp();
        table.SetJob(kJob, kKoujiFolderMitsumori);
        table.SetRebuild([this] { ++rebuilds; });
    }
    std::vector<std::int64_t> Keys(int n) const
    {
        std::vector<std::int64_t> k;
        for (int r = 1; r <= n; ++r) k.push_back(Val(table.Row(r).rowKey));
        return k;
    }
    CFukugouHiroiTable table;
    int rebuilds = 0;
};

}  // namespace

TEST_F(FukugouHiroiTableTest, PicksFillTheFirstEmptyRowWithTheWholeComposite)
{
    EXPECT_EQ(FukugouBrowsePosition(2, 3, 4), 4 + 900 + 120000 + 1);
    table.MakeDirectRow(1, "TYPED");
    ASSERT_EQ(table.StorePick(Composite(5), 123), 2);
    const FukugouHiroiRec& r = table.Row(2);
    EXPECT_NE(Val(r.rowKey), 0);
    EXPECT_EQ(Val(r.fukugouKey), 5);
    EXPECT_EQ(Val(r.chuubunruiKey), 77);
    EXPECT_EQ(Val(r.direct), 0);
    EXPECT_EQ(Val(r.suuryou), kYen);
    EXPECT_EQ(Val(r.tanka), 2100 * kYen);
    EXPECT_EQ(Val(r.genka), 1575 * kYen);
    EXPECT_EQ(Val(r.masterPosition), 123);
    EXPECT_EQ(Val(r.kousei[1].type), kKouseiRoumu);
    EXPECT_EQ(rebuilds, 2);
    // A typed row: direct entry, nothing priced.
    EXPECT_EQ(Val(table.Row(1).direct), 1);
    EXPECT_EQ(Val(table.Row(1).tanka), 0);
    // Prices of a master row are not typed over.
    table.SetTanka(2, 1);
    EXPECT_EQ(Val(table.Row(2).tanka), 2100 * kYen);
    table.SetTanka(1, 5 * kYen);
    EXPECT_EQ(Val(table.Row(1).tanka), 5 * kYen);
    // A full sheet takes no pick.
    for (int row = 3; row <= kFukugouHiroiRows; ++row) table.MakeDirectRow(row, "X");
    EXPECT_EQ(table.StorePick(Composite(6), 1), 0);
}

TEST_F(FukugouHiroiTableTest, RowCommandLimitsRestoreAndSort)
{
    for (int row = 1; row <= 14; ++row) table.MakeDirectRow(row, "X");
    const std::vector<std::int64_t> before = Keys(14);
    ASSERT_TRUE(table.DeleteRows(10, 12));
    EXPECT_EQ(Val(table.Row(10).rowKey), before[12]);
    ASSERT_TRUE(table.Restore());
    EXPECT_EQ(Keys(14), before);
    // After another command restore has nothing.
    table.DeleteRows(10, 12);
    table.InsertBlank(1);
    EXPECT_FALSE(table.Restore());

    // Row 500 used: no insert; copy only below an empty neighbour.
    table.MakeDirectRow(kFukugouHiroiRows, "LAST");
    EXPECT_FALSE(table.InsertBlank(3));
    EXPECT_FALSE(table.Copy(2));
    EXPECT_FALSE(table.Copy(kFukugouHiroiRows));
    EXPECT_TRUE(table.Copy(12));  // the last used row, an empty one below it

    // Sort: master rows by position, typed rows behind them in their order.
    CFukugouHiroiTable s;
    s.MakeDirectRow(1, "T1");
    s.StorePick(Composite(1), 300);
    s.MakeDirectRow(4, "T2");
    s.StorePick(Composite(2), 100);
    ASSERT_TRUE(s.Sort());
    EXPECT_EQ(Val(s.Row(1).masterPosition), 100);
    EXPECT_EQ(Val(s.Row(2).masterPosition), 300);
    EXPECT_EQ(SjisFieldText(s.Row(3).hinmei), "T1");
    EXPECT_EQ(SjisFieldText(s.Row(4).hinmei), "T2");
}

TEST_F(FukugouHiroiTableTest, LabourRatesRepriceTheRowsThatUseThem)
{
    table.Load(42);
    table.StorePick(Composite(1), 1);
    table.MakeDirectRow(2, "TYPED");
    ASSERT_TRUE(table.Save());
    KouchinRec rates[3] = {};
    rates[0].key = 8;
    rates[0].standard = 1;
    rates[1].key = 9;
    rates[1].standard = 30000 * kYen;
    rates[1].actual = 25000 * kYen;
    EXPECT_TRUE(table.ApplyKouchin(rates, 3));
    const FukugouHiroiRec& r = table.Row(1);
    EXPECT_EQ(Val(r.kousei[1].QuoteLabourRate()), 30000 * kYen);
    EXPECT_EQ(Val(r.kousei[1].ActualLabourRate()), 25000 * kYen);
    EXPECT_EQ(Val(r.tanka), 3100 * kYen);  // 100 + 0.1 × 30,000
    EXPECT_EQ(Val(r.genka), 2575 * kYen);  // 75 + 0.1 × 25,000
    EXPECT_TRUE(table.Modified());
    // The same rates again change nothing.
    EXPECT_FALSE(table.ApplyKouchin(rates, 3));
}

TEST_F(FukugouHiroiTableTest, ResultEditsComeBackToThePickUpRow)
{
    table.StorePick(Composite(1), 1);
    SekisanKekkaRec result{};
    result.kind = kFukugouKekkaFukugou;
    CopySjisField(result.name, "NEW");
    CopySjisField(result.tani, "set");
    result.suuryou = 3 * kYen;
    SetKekkaInt64(result, kFukugouKekkaHiroiKey, table.Row(1).rowKey);
    EXPECT_EQ(table.SyncRowFromResult(result), 1);
    EXPECT_EQ(SjisFieldText(table.Row(1).hinmei), "NEW");
    EXPECT_EQ(SjisFieldText(table.Row(1).tani), "set");
    EXPECT_EQ(Val(table.Row(1).suuryou), 3 * kYen);
    result.kind = kFukugouKekkaNyuuryoku;
    EXPECT_EQ(table.SyncRowFromResult(result), 0);
}

TEST_F(FukugouHiroiTableTest, SavedRowsKeepTheirPlacesAndBytes)
{
    table.Load(42);
    table.MakeDirectRow(2, "A");
    table.StorePick(Composite(5), 7);
    table.Move(1, 7);
    ASSERT_TRUE(table.Save());
    EXPECT_FALSE(table.Modified());
    const std::string fzh = ReadBytes(MakeKoujiFilePath(KoujiFileKind::FZH, kJob, kKoujiFolderMitsumori));
    ASSERT_EQ(fzh.size(), 12008u + 2 * 2514);
    std::string first(2510, '\0');
    std::memcpy(first.data(), &table.Row(2), 2510);
    EXPECT_EQ(BytesToHex(fzh.substr(12008 + 4, 2510)), BytesToHex(first));
    // Row number 2 at +131 and the direct flag at +135 of the first; row number 7 of the second.
    EXPECT_EQ(BytesToHex(fzh.substr(12008 + 4 + 131, 8)), "02 00 00 00 01 00 00 00");
    EXPECT_EQ(BytesToHex(fzh.substr(12008 + 2514 + 4 + 131, 8)), "07 00 00 00 00 00 00 00");
    EXPECT_EQ(BytesToHex(fzh.substr(12008 + 2514 + 4 + 139, 2)), "01 00");  // the first entry's type

    CFukugouHiroiTable back;
    back.SetJob(kJob, kKoujiFolderMitsumori);
    back.Load(42);
    EXPECT_EQ(std::memcmp(&back.Row(7), &table.Row(7), sizeof(FukugouHiroiRec)), 0);
    EXPECT_FALSE(back.IsUsed(1));
    EXPECT_TRUE(back.IsUsed(2));
}
