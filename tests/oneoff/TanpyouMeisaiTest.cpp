// The detail rows of one-off documents: .TKE and .TFG byte for byte and back (placement by row
// number, bad and short records), a failed save leaving the old file, the recomputation over the
// row kinds and the prices of a picked material.
#include "support/PackedValue.h"
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <limits>

#include "common/Folders.h"
#include "common/Money.h"
#include "oneoff/TanpyouMeisai.h"
#include "platform/Cp932.h"
#include "platform/FileFaults.h"
#include "platform/FileIo.h"
#include "support/TestEnv.h"

namespace fs = std::filesystem;

namespace {

// The save and load calls take this name, while Tke() and Tfg() spell it out again with their
// extensions, so the three must change together.
constexpr const char* kName = "0A1B2C3D4E5F6";
// One yen in the fixed-point scale of the records, 10,000 units: a price of 333.3 is stored as
// 3333000. Quantities and percentages use the same scale, so 1.5 pieces are 15000 and 3 % is 3 *
// Y.
constexpr std::int64_t Y = kYen;

// Gives n zero bytes as hex text for HexToBytes. The pieces of the expected record are joined
// partly without a blank between them, so the decoding has to work from digit pairs and not from
// the blanks.
std::string Zeros(int n)
{
    std::string s;
    for (int i = 0; i < n; ++i) s += "00 ";
    return s;
}

fs::path Tke() { return Folders::TanpatuMitsumori() / "0A1B2C3D4E5F6.TKE"; }
fs::path Tfg() { return Folders::TanpatuMitsumori() / "0A1B2C3D4E5F6.TFG"; }
// Reads at most 4 MiB. A file that can't be read turns into the marker text, so a comparison fails
// with something readable instead of throwing on an empty optional.
std::string Get(const fs::path& p) { return ReadWholeFile(p, 1 << 22).value_or("<missing>"); }
// The raw memory image of a record. This equals its form on disk because the record in memory has
// the file's layout without padding, which the round trip of the 222 bytes below relies on.
std::string Bytes(const void* p, std::size_t n) { return std::string(static_cast<const char*>(p), n); }

// Starts from a default record, in which the fields not set here are zero, so each test states
// just what matters to it. The kind is a plain int so that tests can also pass values the reader
// has to reject.
TanpyouMeisaiRec Row(int kind, const char* name = "")
{
    TanpyouMeisaiRec r;
    r.kind = kind;
    CopySjisField(r.name, name);
    return r;
}

// Sets the inputs of a calculation and leaves the amounts at 0; an amount seen after
// TotalTanpyouRows therefore comes from the recomputation.
TanpyouMeisaiRec Priced(int kind, std::int64_t qty, std::int64_t sale, std::int64_t cost)
{
    TanpyouMeisaiRec r = Row(kind);
    r.suuryou = qty;
    r.uriTanka = sale;
    r.genTanka = cost;
    return r;
}

// The total rows share one kind; the type byte inside the part area decides whether a row shows a
// subtotal, the running total or the price per unit.
TanpyouMeisaiRec Total(std::uint8_t type)
{
    TanpyouMeisaiRec r = Row(kTanpyouTotal);
    r.part[TanpyouPart::kTotalType] = type;
    return r;
}

using TanpyouMeisaiTest = DataFolderTest;

TEST_F(TanpyouMeisaiTest, DetailFileIsWrittenByteForByteWithUsedRowsOnly)
{
    std::vector<TanpyouMeisaiRec> rows(kTanpyouRows);
    TanpyouMeisaiRec& m = rows[0];
    // Quantity and price are set but no amount, and the expected bytes hold zero amounts: saving
    // stores the row as it stands and does not recompute it.
    m = Priced(kTanpyouMaterial, 15000, 3333000, 0);
    CopySjisField(m.name, "AB");
    CopySjisField(m.unit, "m");
    CopySjisField(m.date, "4/1");
    m.cadFlag = 1;
    m.part[TanpyouPart::kMaterialFlag] = 1;
    // The part fields follow each other without alignment: flag at 0, key at 1 to 8, position at 9
    // to 12, figure at 13. Each byte of the key and position differs, so a wrong byte order or
    // offset shows up in the comparison.
    SetPartInt64(m, TanpyouPart::kMaterialKey, 0x0102030405060708);
    SetPartInt32(m, TanpyouPart::kMaterialPosition, 0x11223344);
    m.part[TanpyouPart::kMaterialFigure] = 0xFF;
    // Row index 1 is left empty, so the saved file must skip a row between two used ones.
    rows[2] = Row(kTanpyouComment, "C");
    rows[2].rowNo = 99;  // the saved number is the row's place, not what it held
    ASSERT_TRUE(WriteTanpyouMeisaiFile(kName, 0, rows));

    const std::string first = HexToBytes(
        "01 00 00 00"                                   // +0 kind
        "41 42" + Zeros(35) +                           // +4 名称
        Zeros(37) +                                     // +41 規格
        "6D" + Zeros(8) +                               // +78 単位
        Zeros(21) +                                     // +87 備考
        "98 3A 00 00 00 00 00 00"                       // +108 数量 1.5
        "88 DB 32 00 00 00 00 00" + Zeros(8 * 5) +      // +116 売単価 333.3, amounts
        "01 00"                                         // +164 row number
        "01"                                            // +166 CAD flag
        "01 08 07 06 05 04 03 02 01 44 33 22 11 FF" + Zeros(31) +  // +167 material part
        "34 2F 31" + Zeros(7));                         // +212 日付
    ASSERT_EQ(first.size(), 222u);
    const std::string file = Get(Tke());
    // Two used rows of 222 bytes each; the empty row between them and those after them take no
    // space.
    ASSERT_EQ(file.size(), 444u);
    EXPECT_EQ(BytesToHex(file.substr(0, 222)), BytesToHex(first));
    // The second record follows directly. It starts with the comment kind, 6, and its number is 3
    // because index 2 is counted from 1; the 99 set above is gone.
    EXPECT_EQ(BytesToHex(file.substr(222, 4)), "06 00 00 00");
    EXPECT_EQ(BytesToHex(file.substr(222 + 164, 2)), "03 00");

    // Reloading places the rows at their numbers; the gap stays empty.
    std::vector<TanpyouMeisaiRec> back;
    // The result is the number of records placed, while the vector is brought to the full row
    // count whatever the file holds.
    EXPECT_EQ(ReadTanpyouMeisaiFile(kName, 0, back), 2);
    ASSERT_EQ(back.size(), static_cast<std::size_t>(kTanpyouRows));
    EXPECT_EQ(Bytes(&back[0], 222), file.substr(0, 222));
    EXPECT_EQ(Val(back[1].kind), kTanpyouEmpty);
    EXPECT_EQ(SjisFieldText(back[2].name), "C");
}

TEST_F(TanpyouMeisaiTest, ReadingSkipsBadRecordsAndStopsAtAShortOne)
{
    // Builds a record directly, without the writer, which would replace the row number by the
    // row's place and so could not produce the bad numbers needed here.
    const auto rec = [](int kind, int number, const char* name) {
        TanpyouMeisaiRec r = Row(kind, name);
        r.rowNo = static_cast<std::int16_t>(number);
        return Bytes(&r, sizeof r);
    };
    TanpyouMeisaiRec unterminated = Row(kTanpyouComment);
    unterminated.rowNo = 7;
    // Fills the whole 37-byte field, leaving no terminating zero. The reader has to keep the last
    // byte for the terminator, hence the 36 characters expected below.
    std::memset(unterminated.name, 'X', sizeof unterminated.name);
    // Seven records: two for row 5, an unknown kind, the numbers 0 and 501 just outside the range
    // 1 to 500, one unterminated name and a last one cut to 100 of its 222 bytes. A bad record is
    // passed over and reading goes on; the short one ends it.
    const std::string data = rec(1, 5, "first") + rec(9, 6, "kind 9") + rec(1, 0, "row 0") + rec(1, 501, "row 501") +
                             rec(6, 5, "later") + Bytes(&unterminated, sizeof unterminated) + rec(1, 8, "short").substr(0, 100);
    ASSERT_TRUE(WriteFileAtomic(Tke(), data));
    std::vector<TanpyouMeisaiRec> rows;
    // Both records for row 5 count, although the second replaces the first, plus the one for row
    // 7.
    EXPECT_EQ(ReadTanpyouMeisaiFile(kName, 0, rows), 3);
    EXPECT_EQ(SjisFieldText(rows[4].name), "later");  // a later record of one number wins
    EXPECT_EQ(Val(rows[4].kind), kTanpyouComment);
    EXPECT_EQ(SjisFieldText(rows[6].name), std::string(36, 'X'));  // cut inside its width
    EXPECT_EQ(Val(rows[7].kind), kTanpyouEmpty);
    for (int i : {0, 5}) EXPECT_EQ(Val(rows[static_cast<std::size_t>(i)].kind), kTanpyouEmpty) << i;

    // A missing file gives empty rows.
    fs::remove(Tke());
    // The vector still holds the rows of the previous load, so this also checks that a load clears
    // old content even when there is no file.
    EXPECT_EQ(ReadTanpyouMeisaiFile(kName, 0, rows), 0);
    EXPECT_EQ(rows.size(), static_cast<std::size_t>(kTanpyouRows));
    EXPECT_EQ(Val(rows[4].kind), kTanpyouEmpty);
}

// The file holds a record per row at most: a longer one (here 2 GiB) is read no further than 500
// records, and a record after them is not placed.
TEST_F(TanpyouMeisaiTest, ReadingStopsAfterAsManyRecordsAsTheDocumentHasRows)
{
    // Records of an unknown kind are not placed but still use up the limit. If the reader counted
    // placed records instead, it would go on past these 500 and put "past" into row 3.
    TanpyouMeisaiRec skipped = Row(9, "kind 9");
    skipped.rowNo = 1;
    std::string data;
    for (int i = 0; i < kTanpyouRows; ++i) data += Bytes(&skipped, sizeof skipped);
    TanpyouMeisaiRec past = Row(kTanpyouComment, "past");
    past.rowNo = 3;
    data += Bytes(&past, sizeof past);
    ASSERT_TRUE(WriteFileAtomic(Tke(), data));
    // Lengthens the file without writing the data; the added part reads as zeros. A reader that
    // loaded the whole file first would need 2 GiB of memory here.
    fs::resize_file(Tke(), std::uintmax_t{1} << 31);
    std::vector<TanpyouMeisaiRec> rows;
    EXPECT_EQ(ReadTanpyouMeisaiFile(kName, 0, rows), 0);
    EXPECT_EQ(Val(rows[2].kind), kTanpyouEmpty);
}

TEST_F(TanpyouMeisaiTest, CompositeCopiesFollowTheirRowsAndLoadAtMostFiveHundred)
{
    std::vector<TanpyouMeisaiRec> rows(kTanpyouRows);
    std::vector<TanpyouFukugouRec> slots(kTanpyouRows);
    FukugouShousaiRec c{};
    c.key = 77;
    CopySjisField(c.name, "PIPE");
    c.price = 100 * Y;
    // The slots get the link keys 1000 and 1001. A row finds its copy by this key and not by its
    // index, so rows and slots may be in different orders.
    for (int i = 0; i < 2; ++i) {
        slots[static_cast<std::size_t>(i)].linkKey = 1000 + i;
        slots[static_cast<std::size_t>(i)].fukugou = c;
    }
    // Rows in the reverse order of the slots; a composite row without a copy writes nothing.
    rows[3] = TanpyouCompositeRow(c, 5, 1000);
    rows[1] = TanpyouCompositeRow(c, 5, 1001);
    rows[8] = TanpyouCompositeRow(c, 5, 4242);
    // The writer walks the rows: row index 1 comes first and brings slot 1001, then index 3 brings
    // 1000. The key 4242 of index 8 matches no slot, so two records are written.
    ASSERT_TRUE(WriteTanpyouFukugouFile(kName, 0, rows, slots));
    const std::string file = Get(Tfg());
    ASSERT_EQ(file.size(), 2u * 2491u);
    // The link key 1001 is E9 03 in little-endian order; the copied composite record follows at +8
    // and begins with its own key, 77 or 4D.
    EXPECT_EQ(BytesToHex(file.substr(0, 8 + 8)), BytesToHex(HexToBytes("E9 03 00 00 00 00 00 00 4D 00 00 00 00 00 00 00")));
    EXPECT_EQ(BytesToHex(file.substr(2491, 8)), BytesToHex(HexToBytes("E8 03 00 00 00 00 00 00")));
    EXPECT_EQ(file.substr(24, 4), "PIPE");  // 品名 at +24

    // One record more than the document has rows. Records here carry no row number, so they fill
    // the slots in file order: index 499 gets key 500 and the record with key 501 is left out.
    std::string many;
    for (int i = 0; i < 501; ++i) {
        TanpyouFukugouRec s;
        s.linkKey = i + 1;
        many += Bytes(&s, sizeof s);
    }
    ASSERT_TRUE(WriteFileAtomic(Tfg(), many));
    EXPECT_EQ(ReadTanpyouFukugouFile(kName, 0, slots), 500);
    EXPECT_EQ(slots.size(), static_cast<std::size_t>(kTanpyouRows));
    EXPECT_EQ(Val(slots[499].linkKey), 500);
}

TEST_F(TanpyouMeisaiTest, AFailedSaveLeavesTheOldFile)
{
    std::vector<TanpyouMeisaiRec> rows(kTanpyouRows);
    rows[0] = Row(kTanpyouComment, "old");
    ASSERT_TRUE(WriteTanpyouMeisaiFile(kName, 0, rows));
    const std::string before = Get(Tke());
    // A disk that fills up on the first record: the new content is dropped, the old file stays.
    InjectFileFault(FileOp::Write, 1, ENOSPC);
    rows[0] = Row(kTanpyouComment, "new");
    EXPECT_FALSE(WriteTanpyouMeisaiFile(kName, 0, rows));
    // Cleared before the file is read back and before the refused name is tried, so that neither
    // result can come from the injected fault.
    ClearFileFaults();
    EXPECT_EQ(Get(Tke()), before);
    std::vector<TanpyouMeisaiRec> back;
    ReadTanpyouMeisaiFile(kName, 0, back);
    EXPECT_EQ(SjisFieldText(back[0].name), "old");
    // A refused name writes nothing.
    EXPECT_FALSE(WriteTanpyouMeisaiFile("../x", 0, rows));
}

// Each case runs one list of rows through TotalTanpyouRows and compares the amounts written into
// the rows, the returned totals and the copies of these totals in the header.
TEST(TanpyouKeisan, RecomputationOverTheRowKinds)
{
    struct Case {
        const char* what;
        std::vector<TanpyouMeisaiRec> rows;
        std::vector<std::pair<std::int64_t, std::int64_t>> amounts;  // 売金額, 原金額 of each row
        std::int64_t sale, cost;
    };
    // Mode 1 makes the discount a percentage of the running sale total. The calculation fills in
    // the amount, which is shown positive and then subtracted: 12,345 less 370 leaves 11,975.
    const auto discountRate = [](std::int64_t rate) {
        TanpyouMeisaiRec r = Row(kTanpyouDiscount);
        r.part[TanpyouPart::kDiscountMode] = 1;
        SetPartInt64(r, TanpyouPart::kDiscountRate, rate);
        return r;
    };
    // Without mode 1 the sale amount of the row is itself the input and has to survive the
    // recomputation; 1,000 less 150 leaves 850.
    const auto discountAmount = [](std::int64_t amount) {
        TanpyouMeisaiRec r = Row(kTanpyouDiscount);
        r.uriKingaku = amount;
        return r;
    };
    const auto tax = [](std::int64_t rate) {
        TanpyouMeisaiRec r = Row(kTanpyouTax);
        SetPartInt64(r, TanpyouPart::kTaxRate, rate);
        return r;
    };
    const auto repeat = [](int count) {
        TanpyouMeisaiRec r = Row(kTanpyouRepeat);
        r.suuryou = count * Y;
        return r;
    };
    // The unit prices stay 0 although the quantity is 1. Recomputing quantity times price would
    // wipe the amounts, so this kind has to be added to the totals as it is.
    const auto takenIn = [](std::int64_t sale, std::int64_t cost) {
        TanpyouMeisaiRec r = Row(kTanpyouTakenIn);
        r.suuryou = Y;
        r.uriKingaku = sale;
        r.genKingaku = cost;
        return r;
    };
    // Line amounts round half away from zero, but tax is cut: 5 % of 11,975 is 598.75 and gives
    // 598. A subtotal covers the rows since the last subtotal, and a 計 row in between does not
    // restart it, so the last subtotal of that case shows 10 and not 0. A repetition multiplies
    // what has accumulated, 1,000 by 3, and later rows add to that result.
    const std::vector<Case> cases = {
        {"1.5 x 333.3 = 499.95 rounds to 500", {Priced(1, 15000, 3333000, 0)}, {{500 * Y, 0}}, 500 * Y, 0},
        {"negative quantities round away from zero", {Priced(8, -15000, 3333000, 3333000)}, {{-500 * Y, -500 * Y}}, -500 * Y, -500 * Y},
        {"3 % discount on 12,345 is 370; cost untouched",
         {Priced(1, Y, 12345 * Y, 10000 * Y), discountRate(3 * Y), Total(kTanpyouKei)},
         {{12345 * Y, 10000 * Y}, {370 * Y, 0}, {11975 * Y, 10000 * Y}},
         11975 * Y,
         10000 * Y},
        {"discount by amount", {Priced(1, Y, 1000 * Y, 0), discountAmount(150 * Y)}, {{1000 * Y, 0}, {150 * Y, 0}}, 850 * Y, 0},
        {"5 % tax on 11,975 is cut to 598, on cost as well",
         {Priced(1, Y, 11975 * Y, 11975 * Y), tax(5 * Y)},
         {{11975 * Y, 11975 * Y}, {598 * Y, 598 * Y}},
         12573 * Y,
         12573 * Y},
        {"subtotal after subtotal shows 0; 計 shows the running total",
         {Priced(1, Y, 100 * Y, 60 * Y), Total(kTanpyouSubtotal), Total(kTanpyouSubtotal), Priced(1, Y, 10 * Y, 0),
          Total(kTanpyouKei), Total(kTanpyouSubtotal)},
         {{100 * Y, 60 * Y}, {100 * Y, 60 * Y}, {0, 0}, {10 * Y, 0}, {110 * Y, 60 * Y}, {10 * Y, 0}},
         110 * Y,
         60 * Y},
        {"repetition of 3 below 1,000 restarts the totals at 3,000",
         {Priced(1, Y, 1000 * Y, 400 * Y), Total(kTanpyouPerUnit), repeat(3), Priced(1, Y, 5 * Y, 0)},
         {{1000 * Y, 400 * Y}, {1000 * Y, 400 * Y}, {3000 * Y, 1200 * Y}, {5 * Y, 0}},
         3005 * Y,
         1200 * Y},
        {"a document taken in keeps its amounts", {takenIn(700 * Y, 500 * Y), Row(kTanpyouComment, "x")}, {{700 * Y, 500 * Y}, {0, 0}}, 700 * Y, 500 * Y},
    };
    for (const Case& c : cases) {
        std::vector<TanpyouMeisaiRec> rows = c.rows;
        // Fills up with empty rows to the size of a real document; these must add nothing to the
        // totals.
        rows.resize(kTanpyouRows);
        TanpyouJouhouRec h;
        const TanpyouTotals t = TotalTanpyouRows(rows, h);
        for (std::size_t i = 0; i < c.amounts.size(); ++i) {
            EXPECT_EQ(Val(rows[i].uriKingaku), c.amounts[i].first) << c.what << " row " << i;
            EXPECT_EQ(Val(rows[i].genKingaku), c.amounts[i].second) << c.what << " row " << i;
        }
        EXPECT_EQ(t.sale, c.sale) << c.what;
        EXPECT_EQ(t.cost, c.cost) << c.what;
        EXPECT_EQ(Val(h.goukei), c.sale) << c.what;
        EXPECT_EQ(Val(h.jikkouGoukei), c.cost) << c.what;
    }
    // The repetition row takes the running totals as its unit prices.
    std::vector<TanpyouMeisaiRec> rows = {Priced(1, Y, 1000 * Y, 400 * Y), repeat(3)};
    rows.resize(kTanpyouRows);
    TanpyouJouhouRec h;
    TotalTanpyouRows(rows, h);
    EXPECT_EQ(Val(rows[1].uriTanka), 1000 * Y);
    EXPECT_EQ(Val(rows[1].genTanka), 400 * Y);
    // Products at the grid's limits do not overflow.
    rows = {Priced(1, 9999999999 * 1000, 9999999999 * 1000, 0)};
    rows.resize(kTanpyouRows);
    TotalTanpyouRows(rows, h);
    EXPECT_GT(Val(rows[0].uriKingaku), 0);
}

TEST(TanpyouKeisan, ProfitRatesAndTaxMode)
{
    struct Case {
        std::int64_t sale, cost, rate;
    };
    // Shares 0.2512, 0.00049, -0.0005 and a cost without a sale.
    for (const Case& c : std::vector<Case>{{10000 * Y, 7488 * Y, 25 * Y + 1000},
                                           {100000 * Y, 99951 * Y, 0},
                                           {10000 * Y, 10005 * Y, -1000},
                                           {0, 50 * Y, 0}}) {
        TanpyouMeisaiRec r = Row(kTanpyouTakenIn);
        r.uriKingaku = c.sale;
        r.genKingaku = c.cost;
        CalcTanpyouProfit(r);
        EXPECT_EQ(Val(r.riekiKingaku), c.sale - c.cost);
        EXPECT_EQ(Val(r.riekiRitsu), c.rate) << c.sale << " " << c.cost;
    }
    // Tax mode: 1 with a tax row; 1 without one becomes 0; 2 stays.
    std::vector<TanpyouMeisaiRec> rows(kTanpyouRows);
    rows[0] = Row(kTanpyouTax);
    // The same header goes through all three runs on purpose: the second one has to find the mode
    // 1 left by the first, now without a tax row.
    TanpyouJouhouRec h;
    TotalTanpyouRows(rows, h);
    EXPECT_EQ(Val(h.zeiMode), 1);
    rows[0] = Row(kTanpyouEmpty);
    TotalTanpyouRows(rows, h);
    EXPECT_EQ(Val(h.zeiMode), 0);
    h.zeiMode = 2;
    TotalTanpyouRows(rows, h);
    EXPECT_EQ(Val(h.zeiMode), 2);
}

// Amounts at the ends of the 64-bit range (a damaged or hostile file) saturate in the running
// totals and the profit, as the combined invoice's lines do, instead of wrapping around.
TEST(TanpyouKeisan, TotalsSaturateAtTheEndsOfTheRange)
{
    constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
    constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();
    std::vector<TanpyouMeisaiRec> rows(kTanpyouRows);
    // One row would still fit; the second pushes the sale total above the maximum and the cost
    // total below the minimum. The profit of a single row, maximum minus minimum, is already too
    // large and has to stop at the maximum.
    for (int i : {0, 1}) {
        rows[static_cast<std::size_t>(i)] = Row(kTanpyouTakenIn);
        rows[static_cast<std::size_t>(i)].uriKingaku = kMax;
        rows[static_cast<std::size_t>(i)].genKingaku = kMin;
    }
    rows[2] = Total(kTanpyouSubtotal);
    rows[3] = Row(kTanpyouDiscount);
    // The lowest value has no positive counterpart in 64 bits, so the discount can't be applied by
    // negating it first. Subtracting it would raise the sale total, which stays at the maximum;
    // the cost is not touched by a discount.
    rows[3].uriKingaku = kMin;  // by amount: a discount of the lowest amount
    TanpyouJouhouRec h;
    const TanpyouTotals t = TotalTanpyouRows(rows, h);
    EXPECT_EQ(Val(rows[0].riekiKingaku), kMax);
    EXPECT_EQ(Val(rows[2].uriKingaku), kMax);
    EXPECT_EQ(Val(rows[2].genKingaku), kMin);
    EXPECT_EQ(t.sale, kMax);
    EXPECT_EQ(t.cost, kMin);
    EXPECT_EQ(Val(h.goukei), kMax);
    EXPECT_EQ(Val(h.jikkouGoukei), kMin);
}

TEST(TanpyouKeisan, PickedMaterialPricesByRank)
{
    ZairyouShousaiRec m{};
    m.key = 42;
    CopySjisField(m.name, "CABLE");
    CopySjisField(m.unit, "m");
    // One entry per rank, 0 meaning that no price is set. Between them the two lists cover both
    // prices present, either one missing, and both missing.
    const std::int64_t prices[4] = {100 * Y, 0, 300 * Y, 0};
    const std::int64_t costs[4] = {60 * Y, 70 * Y, 0, 0};
    // The values are copied as bytes to the offset of the field, which works whatever its
    // alignment in the record.
    std::memcpy(reinterpret_cast<char*>(&m) + offsetof(ZairyouShousaiRec, prices), prices, sizeof prices);
    std::memcpy(reinterpret_cast<char*>(&m) + offsetof(ZairyouShousaiRec, costs), costs, sizeof costs);
    ZairyouChuubunruiRec middle{};
    // This rate is added on top of the cost; it is not the share of the sale that the profit rate
    // of a row expresses.
    middle.profitRate = 25 * Y;    // cost 70 -> sale 70 + 17.5 -> 87.5 rounds to 88
    middle.purchaseRate = 65 * Y;  // sale 300 -> cost 195
    struct Case {
        int saleRank, costRank;
        std::int64_t sale, cost;
    };
    // A missing price is derived from the other one, and with both missing the two stay 0. Sale
    // rank 4 lies past the four entries and counts as having no sale price, so the sale comes from
    // the cost of rank 0: 60 plus 25 % is 75.
    for (const Case& c : std::vector<Case>{{0, 0, 100 * Y, 60 * Y},
                                           {1, 1, 70 * Y + 18 * Y, 70 * Y},
                                           {2, 2, 300 * Y, 195 * Y},
                                           {3, 3, 0, 0},
                                           {4, 0, 60 * Y + 15 * Y, 60 * Y}}) {
        TanpyouJouhouRec h;
        h.tankaRank = static_cast<std::uint16_t>(c.saleRank);
        h.genkaRank = static_cast<std::uint16_t>(c.costRank);
        const TanpyouMeisaiRec r = TanpyouMaterialRow(m, middle, h, 123);
        EXPECT_EQ(Val(r.uriTanka), c.sale) << c.saleRank;
        EXPECT_EQ(Val(r.genTanka), c.cost) << c.costRank;
        // Picking a material sets names, unit prices and the link back to the material, but no
        // quantity.
        EXPECT_EQ(Val(r.suuryou), 0);
        EXPECT_EQ(SjisFieldText(r.name), "CABLE");
        EXPECT_EQ(Val(r.part[TanpyouPart::kMaterialFlag]), 1);
        EXPECT_EQ(PartInt64(r, TanpyouPart::kMaterialKey), 42);
        EXPECT_EQ(PartInt32(r, TanpyouPart::kMaterialPosition), 123);
    }
}

}  // namespace
