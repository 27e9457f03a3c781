// The combined summary: its rebuild from the composition (discounts and notes kept), the pass,
// discounts, the tax row's placing and removal, the offered discounts and the .SES bytes.
#include "support/PackedValue.h"
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "combined_invoice/SougouKousei.h"
#include "combined_invoice/SougouSoukatsu.h"
#include "common/KoujiFile.h"
#include "platform/Cp932.h"
#include "support/TestEnv.h"

namespace {

constexpr std::int64_t Y(std::int64_t yen) { return yen * 10000; }
constexpr const char* kInvoice = "SOUGOUSEIKYUU";

std::string U(const char* field, std::size_t n)
{
    return Cp932ToUtf8(SjisFieldText(field, n));
}

SougouKouseiRec Job(std::int32_t key, std::int64_t sale, const char* number = "1", const char* name = "A")
{
    SougouKouseiRec r;
    r.kind = kSougouKouji;
    r.lineKey = key;
    r.sale = sale;
    r.cost = sale / 2;
    r.kousuu = 10000;
    CopySjisField(r.number, number);
    CopySjisField(r.name1, Utf8ToCp932(name).value());
    return r;
}

SougouSoukatsuRec Note(const char* text)
{
    SougouSoukatsuRec r;
    r.kind = kSoukatsuNote;
    CopySjisField(r.name, text);
    return r;
}

class SougouSoukatsuTest : public DataFolderTest {
protected:
    void SetUp() override
    {
        DataFolderTest::SetUp();
        s.SetInvoice(kInvoice);
        s.SetTax(Utf8ToCp932("消費税").value(), 50000);
    }
    // Kinds of rows 1 … n as a string: J job, O other, N note, T 計, G 合計, D discount, X tax, . empty.
    std::string Kinds(int n) const
    {
        std::string out;
        for (int r = 1; r <= n; ++r) {
            const SougouSoukatsuRec& x = s.Row(r);
            const char* k = ".JONTDX";
            char c = k[x.kind];
            if (x.kind == kSoukatsuTotal) c = x.paramA == kSoukatsuGoukei ? 'G' : 'T';
            out += c;
        }
        return out;
    }
    SougouSoukatsu s;
    SougouKousei k;
};

TEST_F(SougouSoukatsuTest, RebuildWithTaxKeepsNotesAndDiscounts)
{
    k.SetRow(1, Job(11, Y(100000)));
    k.SetRow(2, Job(12, Y(50000)));
    s.SetZeiMode(1);
    s.Rebuild(k);
    EXPECT_EQ(Kinds(7), "JJTXG..");
    EXPECT_EQ(Val(s.Row(3).sale), Y(150000));
    EXPECT_EQ(Val(s.Row(4).sale), Y(7500));
    EXPECT_EQ(Val(s.Row(4).cost), Y(3750));
    EXPECT_EQ(Val(s.Row(5).sale), Y(157500));
    EXPECT_EQ(U(s.Row(4).name, 48), "消費税");

    // The user's rows: a discount under the jobs, one before 合計, notes at the end.
    s.InsertDiscount(3, "d1", kSoukatsuBaseKoujihi, 1, Y(1000), 0, 0);   // under the second job
    s.InsertDiscount(6, "d2", kSoukatsuBaseZentai, 1, Y(500), 0, 0);     // between tax and 合計
    s.Rows().Row(9) = Note("n1");
    s.Rows().Row(10) = Note("n2");
    ASSERT_EQ(Kinds(10), "JJDTXDG.NN");
    k.SetRow(3, Job(13, Y(10000)));
    const SougouSoukatsuResult r = s.Rebuild(k);
    EXPECT_EQ(Kinds(11), "JJDJTXDG.NN");
    EXPECT_EQ(U(s.Row(10).name, 48), "n1");
    EXPECT_EQ(Val(s.Row(5).sale), Y(159000));           // 計 after the first discount
    EXPECT_EQ(Val(s.Row(6).sale), Y(7950));
    EXPECT_EQ(Val(s.Row(8).sale), Y(159000 + 7950 - 500));
    EXPECT_EQ(Val(r.sale), Y(166450));
    EXPECT_EQ(Val(r.zeiState), 1);
}

// A 工事費 discount stays under the job it followed whatever the composition does around it, so
// it goes on taking the jobs above it; when that job leaves, the discount follows the last job and
// the user is told, as its figure changes.
TEST_F(SougouSoukatsuTest, RebuildKeepsEachDiscountUnderItsJob)
{
    k.SetRow(1, Job(11, Y(100000)));
    k.SetRow(2, Job(12, Y(50000)));
    s.Rebuild(k);
    ASSERT_TRUE(s.InsertDiscount(2, "d", kSoukatsuBaseKoujihi, 2, 0, 100000, 0));  // 10 % under A
    ASSERT_EQ(Kinds(4), "JDJG");
    ASSERT_EQ(Val(s.Row(4).sale), Y(140000));

    SougouKouseiRec empty;
    k.SetRow(3, empty);
    s.Rebuild(k);                           // nothing in the composition moved
    EXPECT_EQ(Kinds(5), "JDJG.");
    EXPECT_EQ(Val(s.Row(2).sale), Y(10000));
    EXPECT_EQ(Val(s.Row(4).sale), Y(140000));
    k.SetRow(1, Job(13, Y(20000), "0"));  // a job before A, and A and B after it
    k.SetRow(2, Job(11, Y(100000)));
    k.SetRow(3, Job(12, Y(50000)));
    s.Rebuild(k);
    EXPECT_EQ(Kinds(5), "JJDJG");
    EXPECT_EQ(Val(s.Row(3).sale), Y(12000));
    EXPECT_TRUE(messages.Messages().empty());

    // A leaves: the discount follows the last job, with a word.
    k.SetRow(2, empty);
    s.Rebuild(k);
    EXPECT_EQ(Kinds(5), "JJDG.");
    EXPECT_EQ(Val(s.Row(3).sale), Y(7000));
    ASSERT_EQ(messages.Messages().size(), 1u);
    EXPECT_EQ(messages.Messages()[0].text, kSoukatsuDiscountMoved);
    // Once placed there it stays without a further word.
    s.Rebuild(k);
    EXPECT_EQ(Kinds(5), "JJDG.");
    EXPECT_EQ(messages.Messages().size(), 1u);
}

// A discount on the whole (a rate, or the 端数値引き) is taken from everything above it: a job
// added at the end comes in above it, and a 工事費 discount whose job left goes before it.
TEST_F(SougouSoukatsuTest, RebuildKeepsEachDiscountOnTheWholeAfterTheLastJob)
{
    struct Case {
        const char* what;
        std::int64_t b;          // job B's amount (A is 100,000)
        int koujihiUnderA;       // rate of a 工事費 discount under A, 0 none (×10,000)
        int mode;                // the discount on the whole under B: 2 rate, 3 端数値引き
        std::int64_t rate, unit;
        std::int64_t before;     // 合計 before the rebuild
        bool addC;               // C of `c` comes in at the end; else A leaves
        std::int64_t c;
        const char* kinds;       // after the rebuild
        std::int64_t after;
        bool told;
    };
    const Case cases[] = {
        {"端数値引き, C added", 51234, 0, 3, 0, Y(1000), 151000, true, 10500, "JJJDG", 161000, false},
        {"10 % on the whole, C added", 50000, 0, 2, 100000, 0, 135000, true, 50000, "JJJDG", 180000, false},
        {"工事費 under A, A leaves", 50000, 100000, 2, 100000, 0, 126000, false, 0, "JDDG.", 40500, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        s = SougouSoukatsu();
        s.SetInvoice(kInvoice);
        s.SetTax(Utf8ToCp932("消費税").value(), 50000);
        k = SougouKousei();
        messages.Clear();
        k.SetRow(1, Job(11, Y(100000)));
        k.SetRow(2, Job(12, Y(c.b)));
        s.Rebuild(k);
        int below = 3;
        if (c.koujihiUnderA) {
            ASSERT_TRUE(s.InsertDiscount(2, "k", kSoukatsuBaseKoujihi, 2, 0, c.koujihiUnderA, 0));
            ++below;
        }
        ASSERT_TRUE(s.OfferedDiscounts(below) & kOfferZentai);
        ASSERT_TRUE(s.InsertDiscount(below, "z", kSoukatsuBaseZentai, c.mode, 0, c.rate, c.unit));
        ASSERT_EQ(Val(s.Row(below + 1).sale), Y(c.before));

        if (c.addC) k.SetRow(3, Job(13, Y(c.c)));
        else k.SetRow(1, SougouKouseiRec());
        const SougouSoukatsuResult r = s.Rebuild(k);
        EXPECT_EQ(Kinds(5), c.kinds);
        EXPECT_EQ(Val(r.sale), Y(c.after));
        EXPECT_EQ(messages.Messages().size(), c.told ? 1u : 0u);
        // Below the last job a 工事費 discount is offered again, as before the rebuild.
        if (c.addC) {
            EXPECT_TRUE(s.OfferedDiscounts(4) & kOfferKoujihi);
        }
    }
}

// The composition emptied (every job deleted) and filled again (復活, or jobs taken in anew): a
// discount on the whole comes back after the last job and covers every job again; a 工事費
// discount whose job left the first time follows the jobs too, before it, with a word.
TEST_F(SougouSoukatsuTest, ADiscountOnTheWholeFollowsTheJobsWhenTheCompositionEmptiesAndFills)
{
    struct Case {
        const char* what;
        std::int64_t b;         // job B's amount (A is 50,000)
        bool koujihiUnderA;     // also a 10 % 工事費 discount under A
        int mode;               // the discount on the whole under B: 2 rate, 3 端数値引き
        std::int64_t rate, unit;
        std::int64_t before;    // 合計 with the discounts in place
        const char* kinds;      // once A and B are back
        std::int64_t after;
        bool told;
    };
    const Case cases[] = {
        {"10 % on the whole", 30000, false, 2, 100000, 0, 72000, "JJDG.", 72000, false},
        {"端数値引き to 1,000", 30148, false, 3, 0, Y(1000), 80000, "JJDG.", 80000, false},
        {"工事費 under A and 10 % on the whole", 30000, true, 2, 100000, 0, 67500, "JJDDG", 64800, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        s = SougouSoukatsu();
        s.SetInvoice(kInvoice);
        k = SougouKousei();
        k.SetRow(1, Job(11, Y(50000)));
        k.SetRow(2, Job(12, Y(c.b)));
        s.Rebuild(k);
        int below = 3;
        if (c.koujihiUnderA) {
            ASSERT_TRUE(s.InsertDiscount(2, "k", kSoukatsuBaseKoujihi, 2, 0, 100000, 0));
            ++below;
        }
        ASSERT_TRUE(s.InsertDiscount(below, "z", kSoukatsuBaseZentai, c.mode, 0, c.rate, c.unit));
        ASSERT_EQ(Val(s.Row(below + 1).sale), Y(c.before));
        messages.Clear();

        k.SetRow(1, SougouKouseiRec());
        k.SetRow(2, SougouKouseiRec());
        s.Rebuild(k);
        EXPECT_EQ(Kinds(3), c.koujihiUnderA ? "DD." : "D..");
        s.Rebuild(k);  // a second pass over the empty composition changes nothing
        EXPECT_EQ(Kinds(3), c.koujihiUnderA ? "DD." : "D..");
        EXPECT_EQ(Val(s.Row(c.koujihiUnderA ? 2 : 1).paramA), kSoukatsuBaseZentai);

        // B comes back alone, then A above it.
        k.SetRow(2, Job(12, Y(c.b)));
        s.Rebuild(k);
        EXPECT_EQ(Kinds(2), "JD");
        k.SetRow(1, Job(11, Y(50000)));
        const SougouSoukatsuResult r = s.Rebuild(k);
        EXPECT_EQ(Kinds(5), c.kinds);
        EXPECT_EQ(Val(s.Row(c.koujihiUnderA ? 4 : 3).paramA), kSoukatsuBaseZentai);
        EXPECT_EQ(Val(r.sale), Y(c.after));
        EXPECT_EQ(Val(s.Row(c.koujihiUnderA ? 5 : 4).sale), Y(c.after));
        // Told when the 工事費 discount's job left and again when it moved below the jobs.
        EXPECT_EQ(messages.Messages().empty(), !c.told);
        for (const auto& m : messages.Messages()) EXPECT_EQ(m.text, kSoukatsuDiscountMoved);
    }
}

TEST_F(SougouSoukatsuTest, RebuildOfAFullCompositionAndIndentedNames)
{
    for (int row = 1; row <= 100; ++row) k.SetRow(row, Job(row, Y(1)));
    for (int i = 1; i <= 20; ++i) s.Rows().Row(i) = Note("n");
    s.SetZeiMode(1);
    s.Rebuild(k);
    EXPECT_EQ(Kinds(120).substr(100), "TXG.NNNNNNNNNNNNNNNN");

    SougouKousei small;
    SougouKouseiRec other;
    other.kind = kSougouMidashi;
    other.lineKey = 9;
    CopySjisField(other.number, "2");
    CopySjisField(other.name1, "H");
    small.SetRow(1, other);
    SougouKouseiRec job = Job(10, Y(5), "2-1-3", "電灯");
    CopySjisField(job.name2, "B");
    CopySjisField(job.bikou, std::string(30, 'r'));
    small.SetRow(2, job);
    s.SetZeiMode(0);
    s.Rebuild(small);
    EXPECT_EQ(Kinds(5), "OJG.N");
    EXPECT_EQ(U(s.Row(1).name, 48), "2 H");
    EXPECT_EQ(U(s.Row(2).name, 48), "  2-1-3 電灯B");
    EXPECT_EQ(SjisFieldText(s.Row(2).bikou).size(), 30u);
    EXPECT_EQ(Val(s.Row(2).paramA), 10);
    EXPECT_EQ(Val(s.Row(3).sale), Y(5));
}

TEST_F(SougouSoukatsuTest, DiscountsAndTheirBases)
{
    k.SetRow(1, Job(11, Y(100000)));
    k.SetRow(2, Job(12, Y(50000)));
    s.Rebuild(k);
    ASSERT_EQ(Kinds(3), "JJG");
    struct Case {
        int base, mode;
        std::int64_t amount, rate, unit, sale;
    } cases[] = {
        {kSoukatsuBaseKoujihi, 2, 0, 100000, 0, Y(15000)},
        {kSoukatsuBaseZentai, 1, Y(-5), 0, 0, 0},
        {kSoukatsuBaseZentai, 3, 0, 0, Y(1000), 0},
        {kSoukatsuBaseZentai, 3, 0, 0, Y(7000), Y(3000)},
        {kSoukatsuBaseZentai, 3, 0, 0, Y(5), 0},
    };
    for (const Case& c : cases) {
        SougouSoukatsu t;
        t.Rebuild(k);
        ASSERT_TRUE(t.InsertDiscount(3, "d", c.base, c.mode, c.amount, c.rate, c.unit));
        EXPECT_EQ(Val(t.Row(3).sale), Val(c.sale)) << c.base << " " << c.mode;
        EXPECT_EQ(Val(t.Row(3).cost), 0);
        EXPECT_EQ(Val(t.Row(4).sale), Y(150000) - c.sale);
        EXPECT_EQ(Val(t.Row(4).cost), Y(75000));  // 実行合計 never lowered
    }
    // A percentage of the whole is taken from the running total above the discount row.
    ASSERT_TRUE(s.InsertDiscount(3, "d", kSoukatsuBaseKoujihi, 1, Y(50000), 0, 0));
    ASSERT_TRUE(s.InsertDiscount(4, "d", kSoukatsuBaseZentai, 2, 0, 100000, 0));
    EXPECT_EQ(Val(s.Row(4).sale), Y(10000));
}

TEST_F(SougouSoukatsuTest, OfferedDiscounts)
{
    k.SetRow(1, Job(11, Y(100)));
    k.SetRow(2, Job(12, Y(100)));
    s.Rebuild(k);  // J J G .
    EXPECT_EQ(s.OfferedDiscounts(1), 0);
    EXPECT_EQ(s.OfferedDiscounts(2), kOfferKoujihi);
    EXPECT_EQ(s.OfferedDiscounts(3), kOfferKoujihi | kOfferZentai);
    s.InsertDiscount(3, "d", kSoukatsuBaseZentai, 1, 1, 0, 0);
    EXPECT_EQ(s.OfferedDiscounts(4), kOfferZentai);
    EXPECT_EQ(s.OfferedDiscounts(3), kOfferKoujihi | kOfferZentai);
}

TEST_F(SougouSoukatsuTest, TaxRowPlacedRefreshedAndRemoved)
{
    k.SetRow(1, Job(11, Y(100000)));
    s.Rebuild(k);  // J G .
    s.SetZeiMode(1);
    ASSERT_TRUE(s.ApplyTaxSetting(1));
    // 合計 was occupied with an empty row below: a 計 row, then the tax, then 合計.
    EXPECT_EQ(Kinds(5), "JTXG.");
    EXPECT_EQ(Val(s.Row(4).sale), Y(105000));
    s.SetTax(Utf8ToCp932("消費税").value(), 100000);
    ASSERT_TRUE(s.ApplyTaxSetting(1));
    EXPECT_EQ(Val(s.Row(3).sale), Y(10000));
    s.SetZeiMode(2);
    ASSERT_TRUE(s.ApplyTaxSetting(2));
    EXPECT_EQ(Kinds(3), "JG.");  // the 計 above the tax went with it
    EXPECT_EQ(U(s.Row(2).name, 48), "合  計 (税込み)");

    // An empty row above 合計 takes the tax.
    SougouSoukatsu t;
    t.SetTax("T", 50000);
    t.Rebuild(k);
    t.SetZeiMode(1);
    t.Rows().Row(3) = t.Rows().Row(2);
    t.Rows().Row(2) = SougouSoukatsuRec{};
    ASSERT_TRUE(t.ApplyTaxSetting(1));
    EXPECT_EQ(Val(t.Row(2).kind), kSoukatsuTax);
    EXPECT_EQ(Val(t.Row(3).paramA), kSoukatsuGoukei);

    // No room left: said so, nothing but the 計 placed.
    SougouSoukatsu full;
    full.SetTax("T", 50000);
    for (int r = 1; r <= kSoukatsuRows; ++r) full.Rows().Row(r) = r == 1 ? SougouSoukatsuRec{} : Note("n");
    SougouSoukatsuRec job;
    job.kind = kSoukatsuJob;
    full.Rows().Row(2) = job;
    EXPECT_FALSE(full.ApplyTaxSetting(1));
    ASSERT_EQ(messages.Messages().size(), 1u);
    EXPECT_EQ(Val(messages.Messages()[0].text), kSoukatsuTaxFull);
}

TEST_F(SougouSoukatsuTest, JobTotalsFollowTheirJob)
{
    k.SetRow(1, Job(11, Y(100)));
    k.SetRow(2, Job(12, Y(100)));
    s.Rebuild(k);
    EXPECT_TRUE(s.UpdateJobRow(12, Y(300), Y(20), 5));
    EXPECT_EQ(Val(s.Row(3).sale), Y(400));
    EXPECT_FALSE(s.UpdateJobRow(99, 1, 1, 1));
}

TEST_F(SougouSoukatsuTest, SesBytesAndLoading)
{
    SougouSoukatsuRec r;
    CopySjisField(r.name, "AB");
    CopySjisField(r.bikou, "C");
    r.sale = Y(1);
    r.cost = 2;
    r.kousuu = 3;
    r.kind = kSoukatsuDiscount;
    r.paramA = 4;
    r.paramB = 3;
    r.amount = 5;
    r.rate = 6;
    r.unit = 7;
    s.Rows().Row(7) = r;
    s.MarkChanged();
    ASSERT_TRUE(s.Save());
    std::string hex = "41 42";
    auto zeros = [&hex](int n) {
        for (int i = 0; i < n; ++i) hex += " 00";
    };
    zeros(46);
    hex += " 43";
    zeros(36);
    hex += " 10 27 00 00 00 00 00 00  02 00 00 00 00 00 00 00  03 00 00 00 00 00 00 00";
    hex += " 07 00  05 00 00 00  04 00 00 00  03 00 00 00";
    hex += " 05 00 00 00 00 00 00 00  06 00 00 00 00 00 00 00  07 00 00 00 00 00 00 00";
    const std::filesystem::path ses = MakeKoujiFilePath(KoujiFileKind::SES, kInvoice, kKoujiFolderSeikyuu);
    std::ifstream in(ses, std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(in), {}};
    EXPECT_EQ(BytesToHex(bytes), BytesToHex(HexToBytes(hex)));

    {
        std::ofstream out(ses, std::ios::binary | std::ios::app);
        SougouSoukatsuRec bad = r;
        bad.rowNumber = 121;
        out.write(reinterpret_cast<const char*>(&bad), sizeof bad);
        bad.rowNumber = 0;
        out.write(reinterpret_cast<const char*>(&bad), sizeof bad);
    }
    SougouSoukatsu again;
    again.SetInvoice(kInvoice);
    ASSERT_TRUE(again.Load());
    EXPECT_EQ(again.Rows().LastUsed(), 7);
    EXPECT_EQ(Val(again.Row(7).unit), 7);
    EXPECT_FALSE(again.Changed());
    SougouSoukatsu none;
    none.SetInvoice("NOSUCH");
    EXPECT_FALSE(none.Load());
}

}  // namespace
