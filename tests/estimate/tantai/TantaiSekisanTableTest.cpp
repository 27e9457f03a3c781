// The unit result rows: the rebuild's layout and hand-worked amounts, the rows the user placed
// kept across rebuilds, the total-row and repetition settings, the discount scope, the
// write-backs to the pick-up rows, and the .TSK / .TEX records byte for byte.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "estimate/tantai/TantaiSekisanFixture.h"
#include "platform/LittleEndian.h"
#include "support/PackedValue.h"

namespace {

using K = std::vector<int>;

std::string Hex(const void* data, std::size_t from, std::size_t count)
{
    std::string s;
    const auto* p = static_cast<const unsigned char*>(data);
    char b[3];
    for (std::size_t i = from; i < from + count; ++i) {
        std::snprintf(b, sizeof b, "%02x", p[i]);
        s += b;
    }
    return s;
}

class TantaiSekisanTest : public EstimateTest {
protected:
    void SetUp() override
    {
        EstimateTest::SetUp();
        MakeJob(0, 1);
        header.hasuuSettei = NoRoundingSet();
        koumoku = NewKouseiRow(kKoujiKouseiKoumoku, 77, Sjis("照明工事"));
        table.SetHeader(&header);
        table.SetSources(&hiroi, &keihi);
        GoukeiSetteiRec g{};
        InitGoukeiSettei(g);
        table.SetViewSettings(&g);
        table.SetKoujiKoumoku(&koumoku);
        table.SetSuuryouRounding(0);
        table.SetTankaRounding(0);
        table.Load(77);
    }
    std::vector<int> Kinds() const
    {
        std::vector<int> kinds;
        for (int i = 1; i <= table.LastUsedRow(); ++i) kinds.push_back(static_cast<int>(table.Row(i).kind));
        return kinds;
    }
    std::string Name(int row) const { return Cp932ToUtf8(SjisFieldText(table.Row(row).name)); }
    std::string Bikou(int row) const { return Cp932ToUtf8(SjisFieldText(table.Row(row).bikou)); }
    std::int64_t Uri(int row) const { return table.Row(row).uriKingaku; }
    std::int64_t Gen(int row) const { return table.Row(row).genKingaku; }
    int Sub(int row) const { return GetInt32(table.Row(row).part); }

    void MakeStandardItem() { MakeStandardTantaiItem(hiroi, keihi); }

    FakeTantaiSource hiroi;
    FakeKeihiSource keihi;
    KoujiKouseiRec koumoku{};
    CTantaiSekisanTable table;
};

TEST_F(TantaiSekisanTest, RebuildLaysOutTheItemWithHandWorkedAmounts)
{
    MakeStandardItem();
    table.BuildRows();
    // units ×3, 雑材消耗費, 材料計, empty, 運搬費, 現場経費, 諸経費, 経費計, 合計
    ASSERT_EQ(Kinds(), (K{1, 1, 1, 2, 5, 0, 3, 3, 3, 5, 5}));
    EXPECT_EQ(Name(5), "材  料  計");
    EXPECT_EQ(Name(9), "諸経費");
    EXPECT_EQ(Name(10), "経  費  計");
    EXPECT_EQ(Name(11), "合　　　計");
    EXPECT_EQ((K{Sub(5), Sub(10), Sub(11)}), (K{0, 1, 6}));
    EXPECT_EQ(Bikou(2), "支給品");
    EXPECT_EQ(Bikou(3), "サービス品");
    // 10 × 1,000 / 800; the supplied row nothing; the service row 1,000 / 700 with profit −700.
    EXPECT_EQ(Uri(1), 10000 * kY);
    EXPECT_EQ(Gen(1), 8000 * kY);
    EXPECT_EQ(Val(table.Row(1).riekiRitsu), 20 * kY);
    EXPECT_EQ(Uri(2), 0);
    EXPECT_EQ(Uri(3), 1000 * kY);
    EXPECT_EQ(Val(table.Row(3).rieki), -700 * kY);
    // 3 % of the materials (10,000 / 8,700: the service row at cost only): 300 / 261.
    EXPECT_EQ(Uri(4), 300 * kY);
    EXPECT_EQ(Gen(4), 261 * kY);
    EXPECT_EQ(Uri(5), 10300 * kY);
    EXPECT_EQ(Gen(5), 8961 * kY);
    // 運搬費 5,000; 5 % of 15,300 / 13,961 = 765 / 698; 10 % of 16,065 / 14,659 = 1,607 / 1,466.
    EXPECT_EQ(Uri(7), 5000 * kY);
    EXPECT_EQ(Uri(8), 765 * kY);
    EXPECT_EQ(Gen(8), 698 * kY);
    EXPECT_EQ(Uri(9), 1607 * kY);
    EXPECT_EQ(Gen(9), 1466 * kY);
    EXPECT_EQ(Uri(10), 7372 * kY);
    EXPECT_EQ(Gen(10), 7164 * kY);
    EXPECT_EQ(Uri(11), 17672 * kY);
    EXPECT_EQ(Gen(11), 16125 * kY);
    EXPECT_EQ(table.GrandUri(), 17672 * kY);
    EXPECT_TRUE(table.Changed());

    // A job-item step of 1,000 yen: the chosen 現場経費 absorbs 328 yen and the total reads 18,000.
    header.hasuuSettei[0].mode = 2;
    header.hasuuSettei[0].step = 1000 * kY;
    table.SetHasuuKey(504);
    table.Recalc();
    EXPECT_EQ(Uri(8), (765 + 328) * kY);
    EXPECT_EQ(Uri(11), 18000 * kY);
    EXPECT_EQ(table.GrandUri(), 18000 * kY);
}

TEST_F(TantaiSekisanTest, RebuildLayoutEdgeCases)
{
    // Nothing to lay out: no rows at all.
    table.BuildRows();
    EXPECT_EQ(table.LastUsedRow(), 0);

    // Both total rows switched off: the expenses follow the empty row directly.
    MakeStandardItem();
    GoukeiSetteiRec off{};
    InitGoukeiSettei(off);
    off.zairyouNashi = off.keihiNashi = 1;
    table.SetViewSettings(&off);
    table.BuildRows();
    EXPECT_EQ(Kinds(), (K{1, 1, 1, 2, 0, 3, 3, 3, 5}));
    // Without a material total, the expense total would show materials and expenses together.

    // A repetition of 3: the per-unit total named by the item's unit, then the repetition row.
    koumoku.kurikaeshi.count = 3;
    CopySjisField(koumoku.kurikaeshi.unit, Sjis("式"));
    CopySjisField(koumoku.kurikaeshi.name, Sjis("上記の繰返し"));
    table.BuildRows();
    const int last = table.LastUsedRow();
    EXPECT_EQ(Kinds(), (K{1, 1, 1, 2, 0, 3, 3, 3, 5, 7}));
    EXPECT_EQ(Name(last - 1), "１式当り合計");
    EXPECT_EQ(Sub(last - 1), 3);
    EXPECT_EQ(Name(last), "上記の繰返し");
    EXPECT_EQ(Val(table.Row(last).suuryou), 3 * kY);
    EXPECT_EQ(Val(table.Row(last).uriTanka), 17672 * kY);
    EXPECT_EQ(Uri(last), 3 * 17672 * kY);
    EXPECT_EQ(table.GrandUri(), 3 * 17672 * kY);
}

TEST_F(TantaiSekisanTest, RoundingSwitchesApplyToQuantityAndSalePrice)
{
    hiroi.Unit(0, 11, "器具", 25000, 3333000, 0);  // 2.5 at 333.3 yen
    struct Case {
        std::uint8_t suuryou, tanka;
        std::int64_t amount;
    };
    for (const Case c : {Case{0, 0, 833 * kY}, Case{1, 0, 1000 * kY}, Case{0, 1, 833 * kY}, Case{1, 1, 999 * kY}}) {
        table.SetSuuryouRounding(c.suuryou);
        table.SetTankaRounding(c.tanka);
        table.BuildRows();
        EXPECT_EQ(Uri(1), c.amount) << int(c.suuryou) << int(c.tanka);
    }
}

TEST_F(TantaiSekisanTest, UserRowsAndRemarksSurviveARebuild)
{
    MakeStandardItem();
    table.BuildRows();
    ASSERT_EQ(table.LastUsedRow(), 11);
    // A comment inside the built rows pushes the rows down; one beyond them stays where it is.
    ASSERT_TRUE(table.InsertChuushaku(2, Sjis("中の注釈")));
    // A remark on a unit row and one on an expense row; a sale price typed on a unit row.
    CopySjisField(table.Row(1).bikou, Sjis("天井"));
    CopySjisField(table.Row(10).bikou, Sjis("一式"));  // 諸経費, moved down by the comment
    table.Row(1).uriTanka = 5 * kY;
    // A 小計 after the units and a discount of 100 yen on everything at the end.
    ASSERT_TRUE(table.InsertShoukei(5, 2));
    NebikiRec n{};
    n.kind = kTantaiNebikiSougou;
    n.method = 1;
    n.amount = 100 * kY;
    ASSERT_TRUE(table.InsertNebiki(14, Sjis("出精値引"), n));
    ASSERT_TRUE(table.InsertChuushaku(40, Sjis("後ろの注釈")));

    table.BuildRows();
    EXPECT_EQ(Kinds()[1], kTantaiChuushaku);
    EXPECT_EQ(Name(2), "中の注釈");
    EXPECT_EQ(Sub(5), 2);
    EXPECT_EQ(Val(table.Row(14).kind), kTantaiNebiki);
    EXPECT_EQ(Val(table.Row(40).kind), kTantaiChuushaku);
    EXPECT_EQ(Name(40), "後ろの注釈");
    EXPECT_EQ(Bikou(1), "天井");
    EXPECT_EQ(Name(11), "諸経費");
    EXPECT_EQ(Bikou(11), "一式");
    // The typed price gave way to the pick-up row's.
    EXPECT_EQ(Val(table.Row(1).uriTanka), 1000 * kY);
    // 小計 over the three units (own supply only on the sale side); the discount off the total.
    EXPECT_EQ(Uri(5), 10000 * kY);
    EXPECT_EQ(table.GrandUri(), (17672 - 100) * kY);

    // A unit whose supply kind changed loses the remark it had as the other kind.
    hiroi.rows[0].kyoukyuu = 2;
    table.BuildRows();
    EXPECT_EQ(Bikou(1), "サービス品");
}

TEST_F(TantaiSekisanTest, TotalRowSettingsAndRepetitionInsertAndRemoveTheirRows)
{
    MakeStandardItem();
    table.BuildRows();
    GoukeiSetteiRec g{};
    InitGoukeiSettei(g);
    g.zairyouNashi = 1;
    CopySjisField(g.keihiName, Sjis("経費の計"));
    table.SetViewSettings(&g);
    table.SetGoukeiRows();
    EXPECT_EQ(Kinds(), (K{1, 1, 1, 2, 0, 3, 3, 3, 5, 5}));
    EXPECT_EQ(Name(9), "経費の計");
    // With no material total above it, the expense total shows materials and expenses.
    EXPECT_EQ(Uri(9), (10300 + 7372) * kY);
    g.zairyouNashi = 0;
    table.SetViewSettings(&g);
    table.SetGoukeiRows();
    EXPECT_EQ(Kinds(), (K{1, 1, 1, 2, 5, 0, 3, 3, 3, 5, 5}));
    EXPECT_EQ(Uri(10), 7372 * kY);

    koumoku.kurikaeshi.count = 2;
    CopySjisField(koumoku.kurikaeshi.unit, Sjis("棟"));
    table.ApplyKurikaeshi();
    EXPECT_EQ(Kinds(), (K{1, 1, 1, 2, 5, 0, 3, 3, 3, 5, 5, 5, 7}));
    EXPECT_EQ(Name(12), "１棟当り合計");
    EXPECT_EQ(table.GrandUri(), 2 * 17672 * kY);
    koumoku.kurikaeshi.count = 4;
    table.ApplyKurikaeshi();
    EXPECT_EQ(Val(table.Row(13).suuryou), 4 * kY);
    EXPECT_EQ(table.GrandUri(), 4 * 17672 * kY);
    koumoku.kurikaeshi.count = 0;
    table.ApplyKurikaeshi();
    EXPECT_EQ(Kinds(), (K{1, 1, 1, 2, 5, 0, 3, 3, 3, 5, 5}));
    EXPECT_EQ(table.GrandUri(), 17672 * kY);
}

TEST_F(TantaiSekisanTest, DiscountScopeFollowsTheRowsAround)
{
    MakeStandardItem();
    table.BuildRows();  // 1-3 units, 4 雑材, 5 材料計, 6 empty, 7-9 expenses, 10 経費計, 11 合計
    table.Row(5) = TantaiKekkaRec{};  // no material total
    struct Case {
        int row, scope;
    } cases[] = {
        {1, kTantaiNebikiSougou},   // nothing priced above
        {4, kTantaiNebikiZairyou},  // units above, nothing but materials
        {8, kTantaiNebikiKeihi},    // an expense above, no expense total
        {11, kTantaiNebikiSougou},  // the expense total above
        {12, kTantaiNebikiSougou},  // nothing priced below
    };
    for (const Case& c : cases) EXPECT_EQ(table.DiscountScopeAt(c.row), c.scope) << c.row;
    // A material discount brings its 計 and 小計.
    NebikiRec n{};
    n.kind = kTantaiNebikiZairyou;
    n.method = 2;
    n.rate = 10 * kY;
    ASSERT_TRUE(table.InsertNebiki(4, Sjis("材料値引き"), n));
    EXPECT_EQ((K{Sub(4), Val(table.Row(5).kind), Sub(6)}), (K{4, kTantaiNebiki, 5}));
    table.Recalc();
    EXPECT_EQ(Uri(4), 10000 * kY);  // own-supply units only
    EXPECT_EQ(Uri(5), 1000 * kY);
}

TEST_F(TantaiSekisanTest, EditedUnitRowsWriteBackToThePickUpRow)
{
    MakeStandardItem();
    table.BuildRows();
    CopySjisField(table.Row(1).name, Sjis("新名称"));
    CopySjisField(table.Row(1).kikaku, Sjis("新規格"));
    table.WriteBackNames(1);
    EXPECT_EQ(Cp932ToUtf8(SjisFieldText(hiroi.rows[0].name)), "新名称");
    EXPECT_EQ(Cp932ToUtf8(SjisFieldText(hiroi.rows[0].kikaku)), "新規格");
    table.Row(1).suuryou = 7 * kY;
    table.WriteBackQuantity(1);
    EXPECT_EQ(Val(hiroi.rows[0].suuryou), 7 * kY);
    // An expense row has no pick-up row: nothing is written.
    table.WriteBackQuantity(7);
    EXPECT_EQ(Val(hiroi.rows[0].suuryou), 7 * kY);
}

TEST_F(TantaiSekisanTest, RowsAndAdjustmentRecordAreStoredByteForByte)
{
    hiroi.Unit(0, 11, "AB", 10 * kY, 1000 * kY, 800 * kY);
    table.BuildRows();
    table.SetHasuuKey(504);
    int last = 0;
    std::string error;
    ASSERT_TRUE(table.Save(last, error)) << error;
    EXPECT_EQ(last, 4);  // unit, 材料計, empty, 合計
    EXPECT_FALSE(table.Changed());

    CKoujiFile tsk;
    ASSERT_TRUE(tsk.Open(KoujiFileKind::TSK, kKoujiRead, "JOB0000000001", 0));
    tsk.SelectItem(77);
    TantaiKekkaRec r;
    ASSERT_TRUE(tsk.ReadTantaiSekisanRec(&r));
    tsk.Close();
    EXPECT_EQ(Hex(&r, 0, 3), "414200");
    // quantity 10, prices 1,000 / 800, amounts 10,000 / 8,000, profit 2,000, rate 20 %.
    EXPECT_EQ(Hex(&r, 100, 56),
              "a086010000000000" "8096980000000000" "00127a0000000000" "00e1f50500000000"
              "00b4c40400000000" "002d310100000000" "400d030000000000");
    // row 1, kind 1, pick-up key 11, class 0, own supply, unit key 77, the figure's first row.
    EXPECT_EQ(Hex(&r, 156, 26), "0100" "01000000" "0b00000000000000" "00" "00" "4d00000000000000" "07e0");

    CKoujiFile tex;
    ASSERT_TRUE(tex.Open(KoujiFileKind::TEX, kKoujiRead, "JOB0000000001", 0));
    tex.SelectItem(77);
    unsigned char rec[32];
    ASSERT_TRUE(tex.ReadRec32(rec));
    EXPECT_EQ(Hex(rec, 0, 32), "f8010000" + std::string(56, '0'));
    tex.Close();

    // Loaded again: the rows, the key and the totals as saved; unchanged.
    CTantaiSekisanTable again;
    again.SetHeader(&header);
    again.Load(77);
    EXPECT_EQ(again.LastUsedRow(), 4);
    EXPECT_EQ(again.HasuuKey(), 504);
    EXPECT_EQ(again.GrandUri(), 10000 * kY);
    EXPECT_FALSE(again.Changed());
}

TEST_F(TantaiSekisanTest, TheAdjustmentRecordIsWrittenForEveryLoadedItem)
{
    table.Load(78);
    int last = 0;
    std::string error;
    ASSERT_TRUE(table.Save(last, error));
    EXPECT_EQ(last, 0);  // no rows written: nothing changed
    CKoujiFile tex;
    ASSERT_TRUE(tex.Open(KoujiFileKind::TEX, kKoujiRead, "JOB0000000001", 0));
    tex.SelectItem(78);
    unsigned char rec[32];
    EXPECT_TRUE(tex.ReadRec32(rec));
}

TEST_F(TantaiSekisanTest, LoadSkipsEmptyRecordsAndRowNumbersOutOfRange)
{
    CKoujiFile f;
    ASSERT_TRUE(f.Open(KoujiFileKind::TSK, kKoujiUpdate, "JOB0000000001", 0));
    f.SelectItem(77);
    for (const auto& [number, kind] : std::vector<std::pair<int, int>>{{1, 4}, {0, 4}, {301, 4}, {5, 0}, {300, 4}}) {
        TantaiKekkaRec r;
        CopySjisField(r.name, "X");
        r.rowNumber = static_cast<std::int16_t>(number);
        r.kind = kind;
        ASSERT_TRUE(f.WriteTantaiSekisanRec(&r));
    }
    ASSERT_EQ(f.CommitItem(), KoujiCommitResult::Ok);
    ASSERT_TRUE(f.Close());
    table.Load(77);
    int used = 0;
    for (int i = 1; i <= kTantaiKekkaRows; ++i) used += table.Row(i).kind != 0;
    EXPECT_EQ(used, 2);
    EXPECT_EQ(Val(table.Row(1).kind), kTantaiChuushaku);
    EXPECT_EQ(Val(table.Row(300).kind), kTantaiChuushaku);
}

TEST_F(TantaiSekisanTest, AFailedSaveSaysSoAndKeepsTheRows)
{
    MakeStandardItem();
    table.BuildRows();
    // A job file name that no path can be made of: nothing opens.
    CopySjisField(header.fileName, "../x");
    int last = 0;
    std::string error;
    EXPECT_FALSE(table.Save(last, error));
    EXPECT_NE(error.find("書き込みでエラーしました"), std::string::npos) << error;
    EXPECT_TRUE(table.Changed());
    EXPECT_EQ(table.LastUsedRow(), 11);
}

TEST_F(TantaiSekisanTest, AnotherJobsRowsAreImportedAsUntrusted)
{
    // The other job's files: one item with a name that fills its field without a NUL, a row
    // number out of range and an adjustment key.
    {
        CKoujiFile f;
        ASSERT_TRUE(f.Open(KoujiFileKind::TSK, kKoujiUpdate, "JOB0000000002", 0));
        f.SelectItem(90);
        TantaiKekkaRec r;
        std::memset(r.name, 'A', sizeof r.name);
        r.rowNumber = 2;
        r.kind = kTantaiChuushaku;
        ASSERT_TRUE(f.WriteTantaiSekisanRec(&r));
        r.rowNumber = 999;
        ASSERT_TRUE(f.WriteTantaiSekisanRec(&r));
        ASSERT_EQ(f.CommitItem(), KoujiCommitResult::Ok);
        ASSERT_TRUE(f.Close());
        CKoujiFile t;
        ASSERT_TRUE(t.Open(KoujiFileKind::TEX, kKoujiUpdate, "JOB0000000002", 0));
        t.SelectItem(90);
        HasuuChouseiRec h;
        h.keihiKey = 7;
        ASSERT_TRUE(t.WriteRec32(&h));
        ASSERT_EQ(t.CommitItem(), KoujiCommitResult::Ok);
        ASSERT_TRUE(t.Close());
    }
    const auto source = MakeKoujiFilePath(KoujiFileKind::TSK, "JOB0000000002", 0).replace_extension();
    ASSERT_EQ(table.ImportItems(source), 1);
    table.Load(90);
    EXPECT_EQ(table.LastUsedRow(), 2);
    EXPECT_EQ(Val(table.Row(1).kind), 0);
    EXPECT_EQ(SjisFieldText(table.Row(2).name), std::string(32, 'A'));
    EXPECT_EQ(table.HasuuKey(), 7);
    // A source without files imports nothing.
    EXPECT_EQ(table.ImportItems(source.parent_path() / "JOB0000000009"), 0);
}

}  // namespace
