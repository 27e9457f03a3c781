// The labour-rated result rows: the rebuild's layout and amounts, the totals walk, the row
// commands, and the .BSK / .BEX records byte for byte.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "estimate/BugakeSekisanFixture.h"
#include "support/PackedValue.h"

namespace {

using K = std::vector<int>;

TEST_F(BugakeSekisanTest, RebuildLaysOutTheItemInOrderWithHandWorkedAmounts)
{
    MakeStandardItem();
    table.BuildRows();
    // material, material, 同上付属品, 雑材消耗費, 材料計, empty, skilled, 諸経費, 経費計, 合計
    EXPECT_EQ(Kinds(), (K{1, 1, 5, 4, 7, 0, 3, 2, 7, 7}));
    EXPECT_EQ(Name(3), "同上付属品");
    EXPECT_EQ(Name(4), "雑材消耗費");
    EXPECT_EQ(Name(5), "材  料  計");
    EXPECT_EQ(Name(7), "GINO");
    EXPECT_EQ(Name(8), "諸経費");
    EXPECT_EQ(Name(9), "経  費  計");
    EXPECT_EQ(Name(10), "合　　　計");

    // 10 × 1,000 / 800 and 5 × 200 / 150; hours 10 × 0.1 and 5 × 0.2.
    EXPECT_EQ(Uri(1), 10000 * kY);
    EXPECT_EQ(Gen(1), 8000 * kY);
    EXPECT_EQ(Val(KekkaInt64(table.Row(1), kKekkaGinouKousuu)), 1 * kY);
    EXPECT_EQ(Uri(2), 1000 * kY);
    // Accessories: 5 % of 10,000 / 8,000 plus 10 % of 1,000 / 750.
    EXPECT_EQ(Uri(3), 600 * kY);
    EXPECT_EQ(Gen(3), 475 * kY);
    // 3 % of the materials so far (11,600 / 9,225): 348 / 276.75 → 277.
    EXPECT_EQ(Uri(4), 348 * kY);
    EXPECT_EQ(Gen(4), 277 * kY);
    EXPECT_EQ(Uri(5), 11948 * kY);
    EXPECT_EQ(Gen(5), 9502 * kY);
    // Skilled: 2 hours at 20,000 / 15,000.
    EXPECT_EQ(Uri(7), 40000 * kY);
    EXPECT_EQ(Gen(7), 30000 * kY);
    EXPECT_EQ(Val(KekkaInt64(table.Row(7), kKekkaRoumuKousuu)), 2 * kY);
    // 10 % of the total so far (51,948 / 39,502).
    EXPECT_EQ(Uri(8), 5195 * kY);
    EXPECT_EQ(Gen(8), 3950 * kY);
    // The expense total leaves out the materials, which had their own total row.
    EXPECT_EQ(Uri(9), 45195 * kY);
    EXPECT_EQ(Uri(10), 57143 * kY);
    EXPECT_EQ(Gen(10), 43452 * kY);
    const SekisanReport r = table.Report();
    EXPECT_EQ(Val(r.key), 77);
    EXPECT_EQ(r.uri, 57143 * kY);
    EXPECT_EQ(r.gen, 43452 * kY);
    EXPECT_EQ(Val(r.kousuu), 2 * kY);
    EXPECT_TRUE(table.Changed());

    // Saved and loaded again: the report is the same at once, before any recompute.
    int last = 0;
    std::string error;
    ASSERT_TRUE(table.Save(last, error)) << error;
    CSekisanTable again{BugakeMethod()};
    again.SetStandardTrade(nullptr);
    again.SetHeader(header);
    again.Load(77);
    const SekisanReport loaded = again.Report();
    EXPECT_EQ(Val(loaded.key), 77);
    EXPECT_EQ(loaded.uri, 57143 * kY);
    EXPECT_EQ(loaded.gen, 43452 * kY);
    EXPECT_EQ(Val(loaded.kousuu), 2 * kY);
    EXPECT_FALSE(again.Changed());
}

TEST_F(BugakeSekisanTest, RebuildLayoutEdgeCases)
{
    MakeStandardItem();
    // Accessory rows per middle category; a second category closes the first one's group.
    hiroi.Material(2, 103, "管C", 1 * kY, 100, 80, 8).ritsu[2] = 1000;  // 支持材 10 %
    keihi.Expense(2, 503, "現場経費", kKeihiGenba, kTaishouUpToRow, 10000);
    keihi.Expense(3, 504, "運搬費", kKeihiKingaku, 0, 0, 3000 * kY);
    keihi.Expense(4, 505, "諸経費2", kKeihiShokeihi, kTaishouUpToRow, 10000);
    table.BuildRows();
    // A, B, 同上付属品, C, 同上支持材, 雑材, 材料計, empty, skilled, 運搬費, 現場経費, 諸経費, 経費計, 合計
    EXPECT_EQ(Kinds(), (K{1, 1, 5, 1, 5, 4, 7, 0, 3, 2, 2, 2, 7, 7}));
    EXPECT_EQ(Name(5), "同上支持材");
    EXPECT_EQ(Uri(5), 10 * kY);
    EXPECT_EQ(Name(10), "運搬費");
    EXPECT_EQ(Uri(10), 3000 * kY);
    EXPECT_EQ(Name(11), "現場経費");
    EXPECT_EQ(Name(12), "諸経費");

    // Switch off: no accessory rows; labour off and no expenses but rates: no labour row.
    koumoku.fuzoku[0] = 0;
    koumoku.fuzoku[1] = 0;
    table.SetNoRoumu(true);
    keihi = FakeKeihiSource{};
    table.BuildRows();
    EXPECT_EQ(Kinds(), (K{1, 1, 1, 7, 0, 7}));  // no expense row: no expense total either

    // Total rows hidden by the settings.
    GoukeiSetteiRec hidden{};
    InitGoukeiSettei(hidden);
    hidden.zairyouNashi = 1;
    table.SetViewSettings(&hidden);
    table.BuildRows();
    EXPECT_EQ(Kinds(), (K{1, 1, 1, 0, 7}));

    // Nothing to lay out: no row at all.
    hiroi = FakeHiroiSource{};
    table.BuildRows();
    EXPECT_EQ(table.LastUsedRow(), 0);
}

TEST_F(BugakeSekisanTest, KeptRowsReturnToTheirPlacesAndRemarksSurviveWhileTheKeyHolds)
{
    MakeStandardItem();
    table.BuildRows();
    ASSERT_TRUE(table.InsertChuushaku(5, Sjis("注記")));  // rows from 5 move down
    ASSERT_TRUE(table.InsertShoukei(12, kKekkaGoukeiShoukei));
    CopySjisField(table.Row(1).bikou, Sjis("手元"));
    table.BuildRows();
    EXPECT_EQ(Name(5), "注記");
    EXPECT_EQ(Val(table.Row(5).kind), kKekkaChuushaku);
    EXPECT_EQ(Name(6), "材  料  計");
    EXPECT_EQ(Name(12), "小       計");
    EXPECT_EQ(Cp932ToUtf8(SjisFieldText(table.Row(1).bikou)), "手元");

    // The take-off row becomes a supplied material: the remark goes back to "支給品", and the
    // supplied row has no amounts.
    hiroi.rows[0].kyoukyuu = kKyoukyuuShikyuu;
    table.BuildRows();
    EXPECT_EQ(Cp932ToUtf8(SjisFieldText(table.Row(1).bikou)), "支給品");
    EXPECT_EQ(Uri(1), 0);
    // ... but its accessory allowance stays: still 600.
    EXPECT_EQ(Uri(3), 600 * kY);
}

TEST_F(BugakeSekisanTest, ServiceGoodsShowTheirSaleButCountOnlyTheirCost)
{
    hiroi.Material(0, 101, "器具", 2 * kY, 500, 300, 1).kyoukyuu = kKyoukyuuService;
    table.BuildRows();
    EXPECT_EQ(Uri(1), 1000 * kY);
    EXPECT_EQ(Val(table.Row(1).rieki), -600 * kY);
    EXPECT_EQ(Cp932ToUtf8(SjisFieldText(table.Row(1).bikou)), "サービス品");
    EXPECT_EQ(table.Report().uri, 0);
    EXPECT_EQ(table.Report().gen, 600 * kY);
}

TEST_F(BugakeSekisanTest, RoundingAdjustmentAndRepetition)
{
    MakeStandardItem();
    header.hasuuSettei[0].mode = 1;
    header.hasuuSettei[0].step = HasuuStepOfMode(1);  // 100 yen
    table.SetHeader(header);
    table.BuildRows();
    // 57,143 rises to 57,200: the 57 go onto the last material-side expense row.
    EXPECT_EQ(Uri(4), 405 * kY);
    EXPECT_EQ(Uri(5), 12005 * kY);  // 材料計 refilled
    EXPECT_EQ(Uri(8), 5195 * kY);   // no row recomputed
    EXPECT_EQ(Uri(10), 57200 * kY);
    // A chosen row takes it instead.
    table.SetChouseiKey(501);
    table.RecomputeTotals();
    EXPECT_EQ(Uri(4), 348 * kY);
    EXPECT_EQ(Uri(8), 5252 * kY);

    // Three repetitions: per-unit total and the repeated total in place of 合計.
    koumoku.kurikaeshi.count = 3;
    CopySjisField(koumoku.kurikaeshi.unit, Sjis("棟"));
    table.SetChouseiKey(0);
    header.hasuuSettei[0].mode = 0;
    table.SetHeader(header);
    table.BuildRows();
    EXPECT_EQ(Kinds(), (K{1, 1, 5, 4, 7, 0, 3, 2, 7, 7, 9}));
    EXPECT_EQ(Name(10), "１棟当り合計");
    EXPECT_EQ(Uri(10), 57143 * kY);
    EXPECT_EQ(Val(table.Row(11).suuryou), 3 * kY);
    EXPECT_EQ(Uri(11), 171429 * kY);
    EXPECT_EQ(Gen(11), 130356 * kY);
    EXPECT_EQ(Val(KekkaInt64(table.Row(11), kKekkaGinouKousuu)), 6 * kY);
    EXPECT_EQ(table.Report().uri, 171429 * kY);
    EXPECT_EQ(Val(table.Report().kousuu), 6 * kY);

    // Repetition switched off and on again on the existing rows: both rows go, then come back
    // after the last content row.
    koumoku.kurikaeshi.count = 0;
    table.ApplyKurikaeshi();
    EXPECT_EQ(Kinds(), (K{1, 1, 5, 4, 7, 0, 3, 2, 7}));
    EXPECT_EQ(table.Report().uri, 57143 * kY);
    koumoku.kurikaeshi.count = 2;
    table.ApplyKurikaeshi();
    EXPECT_EQ(Kinds(), (K{1, 1, 5, 4, 7, 0, 3, 2, 7, 7, 9}));
    EXPECT_EQ(Name(10), "１棟当り合計");
    EXPECT_EQ(table.Report().uri, 114286 * kY);
}

TEST_F(BugakeSekisanTest, MaterialDiscountPlacesKeiDiscountAndShoukei)
{
    MakeStandardItem();
    table.BuildRows();
    EXPECT_EQ(table.GetNebikiArea(5), 1);   // only materials above
    EXPECT_EQ(table.GetNebikiArea(9), 2);   // expenses above, the material total too
    EXPECT_EQ(table.GetNebikiArea(10), 0);  // on 合計: a total lies at the row
    EXPECT_EQ(table.GetNebikiArea(11), 4);  // below everything: the grand total only
    NebikiRec n{};
    n.kind = kKekkaNebikiZairyou;
    n.method = 2;
    n.rate = 100000;  // 10 %
    ASSERT_TRUE(table.InsertNebiki(5, Sjis("材料値引き"), n));
    EXPECT_EQ(Kinds(), (K{1, 1, 5, 4, 7, 8, 7, 7, 0, 3, 2, 7, 7}));
    EXPECT_EQ(Name(5), "計");
    EXPECT_EQ(Uri(5), 11948 * kY);
    EXPECT_EQ(Uri(6), 1194 * kY);  // 10 % of 11,948, truncated
    EXPECT_EQ(Name(7), "小       計");
    EXPECT_EQ(Uri(7), 10754 * kY);
    EXPECT_EQ(Uri(8), 10754 * kY);  // 材料計 after the discount
    // 諸経費 is on the total so far, after the discount: 10 % of 50,754 = 5,075.4.
    EXPECT_EQ(Uri(11), 5075 * kY);
    EXPECT_EQ(table.Report().uri, (10754 + 40000 + 5075) * kY);

    // A rebuild keeps the three rows where they stood.
    table.BuildRows();
    EXPECT_EQ(Kinds(), (K{1, 1, 5, 4, 7, 8, 7, 7, 0, 3, 2, 7, 7}));
    EXPECT_EQ(Uri(6), 1194 * kY);
}

TEST_F(BugakeSekisanTest, RunningSubtotalRestartsAtEachExpenseButNotAfterAFreeRow)
{
    keihi.Expense(0, 601, "運搬費", kKeihiKingaku, 0, 0, 100 * kY);
    keihi.Expense(1, 602, "交通費", kKeihiKingaku, 0, 0, 30 * kY);
    table.BuildRows();
    ASSERT_EQ(Kinds(), (K{2, 2, 7, 7}));
    ASSERT_TRUE(table.InsertShoukei(3, kKekkaGoukeiShoukei));
    EXPECT_EQ(Uri(3), 30 * kY);  // the second expense only
    // A free row between them keeps the subtotal running.
    ASSERT_TRUE(table.InsertBlankRow(2));
    SekisanKekkaRec& free = table.Row(2);
    free.kind = kKekkaChuushaku;
    SetKekkaInt32(free, kKekkaFreeFlag, 1);
    free.suuryou = 2 * kY;
    free.uriTanka = 5 * kY;
    table.RecomputeTotals();
    EXPECT_EQ(Uri(2), 10 * kY);
    EXPECT_EQ(Uri(4), 140 * kY);
}

TEST_F(BugakeSekisanTest, DeleteEraseRestoreAndMove)
{
    MakeStandardItem();
    table.BuildRows();
    const std::vector<int> before = Kinds();
    ASSERT_TRUE(table.DeleteRows(3, 5));
    EXPECT_EQ(Kinds(), (K{1, 1, 0, 3, 2, 7, 7}));
    EXPECT_EQ(table.RestoreCount(), 3);
    ASSERT_TRUE(table.RestoreRows());
    EXPECT_EQ(Kinds(), before);
    EXPECT_FALSE(table.CanRestore());

    ASSERT_TRUE(table.EraseRows(3, 4));
    EXPECT_EQ(Kinds(), (K{1, 1, 0, 0, 7, 0, 3, 2, 7, 7}));
    EXPECT_EQ(Uri(5), 11000 * kY);  // 材料計 without the erased rows
    ASSERT_TRUE(table.RestoreRows());
    EXPECT_EQ(Kinds(), before);
    EXPECT_EQ(Uri(5), 11948 * kY);

    // Onto a non-empty row: the rows between shift towards the old place.
    ASSERT_TRUE(table.MoveRow(1, 3));
    EXPECT_EQ(Name(1), "電線B");
    EXPECT_EQ(Name(2), "同上付属品");
    EXPECT_EQ(Name(3), "電線A");
    // Onto an empty row: copied there, the old place emptied.
    ASSERT_TRUE(table.MoveRow(3, 6));
    EXPECT_EQ(Val(table.Row(3).kind), 0);
    EXPECT_EQ(Name(6), "電線A");
}

TEST_F(BugakeSekisanTest, SetGoukeiRowsRemovesAndInsertsTheTotalLines)
{
    MakeStandardItem();
    table.BuildRows();
    GoukeiSetteiRec g{};
    InitGoukeiSettei(g);
    g.zairyouNashi = 1;
    table.SetGoukeiRows(g);
    EXPECT_EQ(Kinds(), (K{1, 1, 5, 4, 0, 3, 2, 7, 7}));
    EXPECT_EQ(Uri(8), (11948 + 45195) * kY);  // the expense total now takes the materials in
    g.zairyouNashi = 0;
    CopySjisField(g.zairyouName, Sjis("材料合計"));
    table.SetGoukeiRows(g);
    EXPECT_EQ(Kinds(), (K{1, 1, 5, 4, 7, 0, 3, 2, 7, 7}));
    EXPECT_EQ(Name(5), "材料合計");
    EXPECT_EQ(Uri(9), 45195 * kY);
}

TEST_F(BugakeSekisanTest, FullTableInsertionsDoNothing)
{
    for (int i = 1; i <= kSekisanKekkaRows; ++i) table.InsertChuushaku(i, "x");
    EXPECT_FALSE(table.InsertBlankRow(5));
    EXPECT_FALSE(table.InsertShoukei(5, kKekkaGoukeiShoukei));
    NebikiRec n{};
    n.kind = kKekkaNebikiSougou;
    EXPECT_FALSE(table.InsertNebiki(5, "n", n));
    EXPECT_EQ(Name(5), "x");
}

// ------------------------------------------------------------------------------------- files

std::string Record(const SekisanKekkaRec& r) { return std::string(reinterpret_cast<const char*>(&r), sizeof r); }

// 194 zero bytes with the given hex runs written at their offsets.
std::string Layout(std::size_t size, std::initializer_list<std::pair<std::size_t, const char*>> runs)
{
    std::string bytes(size, '\0');
    for (const auto& [offset, hex] : runs) {
        const std::string b = HexToBytes(hex);
        bytes.replace(offset, b.size(), b);
    }
    return bytes;
}

std::vector<std::string> ReadPayloads(KoujiFileKind kind, int key, int size)
{
    std::vector<std::string> out;
    CKoujiFile file;
    if (!file.Open(kind, kKoujiRead, "JOB0000000001", 0)) return out;
    file.SelectItem(key);
    std::string buffer(static_cast<std::size_t>(size), '\0');
    while (file.ReadRecord(buffer.data(), size)) out.push_back(buffer);
    return out;
}

TEST_F(BugakeSekisanTest, BskRecordsMatchTheLayoutAndKeepTheCarriedBytes)
{
    table.InsertChuushaku(2, "AB");
    SekisanKekkaRec& m = table.Row(4);
    m.kind = kKekkaZairyou;
    m.suuryou = 162800;
    SetKekkaInt64(m, kKekkaHiroiKey, 0x0102030405060708LL);
    SetKekkaInt32(m, kKekkaHiroiKind, 1);
    SetKekkaInt64(m, kKekkaGinouKousuu, 12920);
    SetKekkaInt64(m, kKekkaFutsuuKousuu, 7420);
    m.zairyouKubun = 2;
    m.kyoukyuu = 1;
    m.carried = 0x1234;
    int last = 0;
    std::string error;
    ASSERT_TRUE(table.Save(last, error)) << error;
    EXPECT_EQ(last, 4);
    EXPECT_FALSE(table.Changed());

    const std::vector<std::string> rec = ReadPayloads(KoujiFileKind::BSK, 77, 194);
    ASSERT_EQ(rec.size(), 2u);
    EXPECT_EQ(BytesToHex(rec[0]), BytesToHex(Layout(194, {{0, "41 42"}, {156, "02 00"}, {158, "06 00 00 00"}})));
    EXPECT_EQ(BytesToHex(rec[1]),
              BytesToHex(Layout(194, {{100, "f0 7b 02 00 00 00 00 00"}, {156, "04 00"}, {158, "01 00 00 00"},
                                      {162, "08 07 06 05 04 03 02 01"}, {170, "01 00 00 00"},
                                      {174, "78 32 00 00 00 00 00 00"}, {182, "fc 1c 00 00 00 00 00 00"},
                                      {190, "02 01 34 12"}})));

    // Loaded back at their row numbers; the carried bytes as read.
    CSekisanTable again{BugakeMethod()};
    again.SetStandardTrade(nullptr);
    again.SetHeader(header);
    again.Load(77);
    EXPECT_EQ(Record(again.Row(4)).substr(0, 156), Record(m).substr(0, 156));
    EXPECT_EQ(Val(again.Row(4).carried), 0x1234);
    EXPECT_EQ(Val(again.Row(2).kind), kKekkaChuushaku);
    EXPECT_FALSE(again.Changed());
}

TEST_F(BugakeSekisanTest, LabourRowsOfAJobWithoutTradeNamesTakeTheFixedTradesNames)
{
    // A fresh data folder: no standard trade, and the job's header carries no labour names.
    KoujiJouhouRec bare = header;
    std::memset(bare.ginou.shokushu, 0, sizeof bare.ginou.shokushu);
    std::memset(bare.futsuu.shokushu, 0, sizeof bare.futsuu.shokushu);
    table.SetStandardTrade(nullptr);
    table.ResetRoumuDefaults(bare, true);
    EXPECT_EQ(SjisFieldText(table.Roumu().ginouName), Sjis("技能者"));
    EXPECT_EQ(SjisFieldText(table.Roumu().futsuuName), Sjis("普通作業員"));
    // Names the header does carry stay.
    table.ResetRoumuDefaults(header, true);
    EXPECT_EQ(SjisFieldText(table.Roumu().ginouName), SjisFieldText(header.ginou.shokushu));
}

// 工賃設定 after the materials: the labour row already there takes the new name with the new
// rates, so the sheet and the quotation never show the old trade's name beside the new figures.
TEST_F(BugakeSekisanTest, ANewLabourBlockRenamesTheLabourRowItFinds)
{
    MakeStandardItem();
    table.BuildRows();
    ASSERT_EQ(Name(7), "GINO");
    BugakeRoumuRec block = table.Roumu();
    CopySjisField(block.ginouName, Sjis("労務費(電工)"));
    block.ginouUri = 30000 * kY;
    table.SetRoumuBlock(reinterpret_cast<const unsigned char*>(&block));
    table.RecomputeTotals();
    EXPECT_EQ(Name(7), "労務費(電工)");
    EXPECT_EQ(Uri(7), 60000 * kY);
}

TEST_F(BugakeSekisanTest, BexDefaultsFromTheHeaderAndFromTheStandardTrade)
{
    int last = 0;
    std::string error;
    ASSERT_TRUE(table.Save(last, error));
    std::vector<std::string> rec = ReadPayloads(KoujiFileKind::BEX, 77, 129);
    ASSERT_EQ(rec.size(), 1u);
    EXPECT_EQ(BytesToHex(rec[0]),
              BytesToHex(Layout(129, {{0, "46 55 54 55"}, {21, "00 0e 27 07 00 00 00 00"},
                                      {29, "00 e1 f5 05 00 00 00 00"}, {37, "47 49 4e 4f"},
                                      {58, "00 c2 eb 0b 00 00 00 00"}, {66, "80 d1 f0 08 00 00 00 00"},
                                      {74, "02 00 00 00"}, {78, "01 00 00 00 00 00 00 00"},
                                      {86, "8b 5a 94 5c 8e d2"}})));

    // A standard trade: rate B by the header's rank 2, its actual rate, key and totals name cut to
    // 9 bytes; the switches follow the block.
    KouchinRec trade{};
    trade.key = 0x77;
    CopySjisField(trade.name, "DENKI");
    trade.standard = 17000 * kY;
    trade.rateA = 18000 * kY;
    trade.rateB = 19000 * kY;
    trade.rateC = 20000 * kY;
    trade.actual = 14000 * kY;
    CopySjisField(trade.totalName, "ABCDEFGHIJK");
    table.SetStandardTrade(&trade);
    table.Load(78);
    table.SetNoRoumu(true);
    table.SetChouseiKey(0x0A0B0C0D);
    ASSERT_TRUE(table.Save(last, error));
    rec = ReadPayloads(KoujiFileKind::BEX, 78, 129);
    ASSERT_EQ(rec.size(), 1u);
    EXPECT_EQ(BytesToHex(rec[0]),
              BytesToHex(Layout(129, {{0, "46 55 54 55"}, {21, "00 0e 27 07 00 00 00 00"},
                                      {29, "00 e1 f5 05 00 00 00 00"}, {37, "44 45 4e 4b 49"},
                                      {58, "80 2b 53 0b 00 00 00 00"}, {66, "00 3b 58 08 00 00 00 00"},
                                      {74, "02 00 00 00"}, {78, "77 00 00 00 00 00 00 00"},
                                      {86, "41 42 43 44 45 46 47 48 49"}, {97, "01 00 0d 0c 0b 0a"}})));
}

// Writes one item's records into the job's .BEX or .BSK as another program would.
void WriteRecords(KoujiFileKind kind, const char* job, int key, const std::vector<std::string>& records)
{
    CKoujiFile file;
    ASSERT_TRUE(file.Open(kind, kKoujiUpdate, job, 0));
    file.SelectItem(key);
    for (const std::string& r : records) ASSERT_TRUE(file.WriteRecord(r.data(), static_cast<int>(r.size())));
    ASSERT_EQ(file.CommitItem(), KoujiCommitResult::Ok);
    ASSERT_TRUE(file.Close());
}

TEST_F(BugakeSekisanTest, LoadSkipsBadRowNumbersAndOutOfRangeLabourRecords)
{
    SekisanKekkaRec r{};
    r.kind = kKekkaChuushaku;
    std::vector<std::string> records;
    for (std::int16_t n : {std::int16_t{0}, std::int16_t{3}, std::int16_t{1101}, std::int16_t{-2}, std::int16_t{1100}}) {
        r.rowNumber = n;
        r.name[0] = static_cast<char>('0' + records.size());
        records.push_back(Record(r));
    }
    WriteRecords(KoujiFileKind::BSK, "JOB0000000001", 90, records);
    BugakeRoumuRec bex = MakeRoumuFileRecord(BugakeRoumuRec{});
    bex.futsuuUri = -1;
    bex.ginouUri = 99 * kY;
    WriteRecords(KoujiFileKind::BEX, "JOB0000000001", 90,
                 {std::string(reinterpret_cast<const char*>(&bex), sizeof bex)});
    table.Load(90);
    EXPECT_EQ(table.LastUsedRow(), 1100);
    EXPECT_EQ(Name(3), "1");
    EXPECT_EQ(Name(1100), "4");
    int used = 0;
    for (int i = 1; i <= 1100; ++i) used += table.Row(i).kind != 0;
    EXPECT_EQ(used, 2);
    EXPECT_EQ(Val(table.Roumu().ginouUri), 20000 * kY);  // the header's, not the record's

    bex.futsuuUri = 9999999999LL;  // the top of the range is taken
    WriteRecords(KoujiFileKind::BEX, "JOB0000000001", 90,
                 {std::string(reinterpret_cast<const char*>(&bex), sizeof bex)});
    table.Load(90);
    EXPECT_EQ(Val(table.Roumu().ginouUri), 99 * kY);
}

// A load empties every row the item does not hold, whatever the table held before: the rows of
// a longer item loaded and totalled before it (a kind-0 record's bytes among them), and rows that
// edits, row commands or a rebuild wrote anywhere.
TEST_F(BugakeSekisanTest, LoadLeavesNoRowOfWhatTheTableHeldBefore)
{
    SekisanKekkaRec r{};
    std::vector<std::string> longItem(40);
    for (std::int16_t n = 1; n <= 40; ++n) {
        r.kind = n == 30 ? 0 : kKekkaChuushaku;  // a record of kind 0 keeps its bytes in its slot
        r.rowNumber = n;
        const std::string name = "A" + std::to_string(n);
        CopySjisField(r.name, name);
        longItem[static_cast<std::size_t>(n - 1)].assign(reinterpret_cast<const char*>(&r), sizeof r);
    }
    r.kind = kKekkaChuushaku;
    r.rowNumber = 2;
    CopySjisField(r.name, "B");
    WriteRecords(KoujiFileKind::BSK, "JOB0000000001", 92, {Record(r)});

    const std::vector<std::pair<const char*, std::function<void()>>> between = {
        {"totalled and saved", [&] {
             table.RefreshFromHiroidashi();
             table.RecomputeTotals();
             int last = 0;
             std::string error;
             table.Save(last, error);
         }},
        {"edited past the item", [&] { CopySjisField(table.Row(700).name, "edit"); }},
        {"a note inserted", [&] { table.InsertChuushaku(41, Sjis("note")); }},
        {"rebuilt", [&] {
             MakeStandardItem();
             table.BuildRows();
         }},
    };
    const SekisanKekkaRec zero{};
    const CSekisanTable& loaded = table;
    for (const auto& [what, change] : between) {
        SCOPED_TRACE(what);
        WriteRecords(KoujiFileKind::BSK, "JOB0000000001", 91, longItem);  // a save drops the kind-0 record
        table.Load(91);
        ASSERT_EQ(Name(30), "A30");
        change();
        table.Load(92);
        for (int i = 1; i <= kSekisanKekkaRows; ++i) {
            if (i == 2) continue;
            ASSERT_EQ(std::memcmp(&loaded.Row(i), &zero, sizeof zero), 0) << "row " << i;
        }
        EXPECT_EQ(Name(2), "B");
    }
}

TEST_F(BugakeSekisanTest, SaveKeepsTheChangedFlagWhenTheFileCannotBeWritten)
{
    table.InsertChuushaku(1, "x");
    const std::filesystem::path bsk = MakeKoujiFilePath(KoujiFileKind::BSK, "JOB0000000001", 0);
    std::filesystem::create_directories(bsk);  // a folder where the file should be
    int last = 0;
    std::string error;
    EXPECT_FALSE(table.Save(last, error));
    EXPECT_FALSE(error.empty());
    EXPECT_TRUE(table.Changed());
    EXPECT_EQ(last, 0);
}

TEST_F(BugakeSekisanTest, ImportChecksTheOtherCompanysLabourRecord)
{
    // The source job: item 5 with a note row and a .BEX whose ordinary rate is negative, item 6
    // with a valid one, item 7 deleted.
    SekisanKekkaRec r{};
    r.kind = kKekkaChuushaku;
    r.rowNumber = 2;
    CopySjisField(r.name, "SRC");
    for (int key : {5, 6, 7}) WriteRecords(KoujiFileKind::BSK, "SRC0000000001", key, {Record(r)});
    BugakeRoumuRec bad = MakeRoumuFileRecord(BugakeRoumuRec{});
    bad.futsuuUri = -5;
    bad.ginouUri = 1 * kY;
    BugakeRoumuRec good = bad;
    good.futsuuUri = 5 * kY;
    WriteRecords(KoujiFileKind::BEX, "SRC0000000001", 5, {std::string(reinterpret_cast<const char*>(&bad), 129)});
    WriteRecords(KoujiFileKind::BEX, "SRC0000000001", 6, {std::string(reinterpret_cast<const char*>(&good), 129)});
    const int deleted[] = {7};
    CKoujiFile::MarkItemsDeleted(deleted, 1, "SRC0000000001", 0);

    EXPECT_EQ(table.ImportFromFileSet(KoujiFolder(0) / "SRC0000000001", header), 1);
    for (int key : {5, 6}) {
        CSekisanTable t{BugakeMethod()};
        t.SetStandardTrade(nullptr);
        t.SetHeader(header);
        t.Load(key);
        EXPECT_EQ(Cp932ToUtf8(SjisFieldText(t.Row(2).name)), "SRC") << key;
        EXPECT_EQ(Val(t.Roumu().ginouUri), key == 5 ? 20000 * kY : 1 * kY) << key;
    }
    EXPECT_TRUE(ReadPayloads(KoujiFileKind::BSK, 7, 194).empty());
    EXPECT_EQ(table.ImportFromFileSet(KoujiFolder(0) / "NOSUCHJOB0001", header), 0);
}

}  // namespace
