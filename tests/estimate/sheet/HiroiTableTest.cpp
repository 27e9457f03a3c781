// The take-off sheet's rows without a window: the job files byte for byte, picks by rank, the row
// commands and their restore buffer, sorting and merging, price adjustment, registration, the
// result sheet's write-backs and the import of another job's files.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <fstream>

#include "common/BugakeHiroiRec.h"
#include "common/Folders.h"
#include "common/KoujiFile.h"
#include "common/KoujiJouhou.h"
#include "estimate/sheet/HiroiTable.h"
#include "estimate/bugake/HiroiColumns.h"
#include "materials/bugake/ZairyouDb.h"
#include "platform/BinaryFile.h"
#include "platform/Cp932.h"
#include "platform/FileIo.h"
#include "platform/LittleEndian.h"
#include "support/PackedValue.h"
#include "support/TestEnv.h"

namespace {

constexpr const char* kJob = "JOB0000000001";

// The records keep their text as CP932 while this source is UTF-8, so Japanese text passes through
// here before it is stored or compared.
std::string Sjis(const char* utf8) { return Utf8ToCp932(utf8).value(); }

// Binary mode keeps line-end bytes as they are in the file. A missing file gives an empty string,
// which the size checks then catch.
std::string ReadBytes(const std::filesystem::path& p)
{
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Lowest byte first, the order in the job files. The cast to unsigned makes the shift plain for
// negative values: -10000 in 8 bytes is F0 D8 followed by six FF.
std::string Le(std::int64_t v, int bytes)
{
    std::string s;
    for (int i = 0; i < bytes; ++i) s.push_back(static_cast<char>((static_cast<std::uint64_t>(v) >> (8 * i)) & 0xFF));
    return s;
}

// A fixed-width text field, filled up with zero bytes; text longer than the width is cut.
std::string Field(std::string_view text, std::size_t width)
{
    std::string s(text);
    s.resize(width, '\0');
    return s;
}

// Counts the calls of the rebuild callback, so that a test can tell how often a command asked for
// it.
struct CountingSink {
    int count = 0;
};

// A non-zero row key is what makes a row count as used. The row number is left at zero, because it
// follows from the place where the row is put.
BugakeHiroiRec UsedRow(std::int64_t key, int kind = kHiroiZairyou, std::int64_t source = 0, int table = 0,
                       std::int32_t position = 0)
{
    BugakeHiroiRec r{};
    r.kind = kind;
    r.rowKey = key;
    r.sourceKey = source;
    r.sourceTable = table;
    r.masterPosition = position;
    return r;
}

// Every price, cost, labour and rate slot gets a value of its own, so a test can tell from the
// result which slot was taken. Amounts are in 1/10,000 yen.
ZairyouShousaiRec Material(std::int64_t key, const char* name)
{
    ZairyouShousaiRec m{};
    m.key = key;
    m.parentKey = 77;
    CopySjisField(m.name, Sjis(name));
    CopySjisField(m.spec, Sjis("2.0mm"));
    CopySjisField(m.unit, Sjis("m"));
    m.listPrice = 990000;
    for (int i = 0; i < 4; ++i) {
        m.prices[i] = (i + 1) * 1000000;  // 100, 200, 300, 400 yen
        m.costs[i] = (i + 1) * 100000;    // 10 … 40 yen
    }
    for (int i = 0; i < 7; ++i) m.labour[i] = 10 + i;
    for (int i = 0; i < 8; ++i) m.rates[i] = 100 + i;
    m.kubun = 3;
    m.row = 5;
    return m;
}

class BugakeHiroiTableTest : public DataFolderTest {
protected:
    void SetUp() override
    {
        DataFolderTest::SetUp();
        // New row keys come from a counter that outlives a table; the reset keeps one test's keys
        // from depending on the tests before it.
        CHiroiTable::ResetLastKeyForTest();
        header.tankaRank = 0;
        // The table keeps the pointer and not a copy: the pick test changes the ranks in header
        // later and expects the table to follow.
        table.SetJob(kJob, kKoujiFolderMitsumori, &header);
        table.SetRebuild([this] { ++sink.count; });
    }
    std::filesystem::path JobPath(KoujiFileKind kind) const
    {
        return MakeKoujiFilePath(kind, kJob, kKoujiFolderMitsumori);
    }
    // Writes past the row commands, so neither the modified mark nor the rebuild count moves. A
    // test that saves afterwards has to call MarkModified itself.
    void Put(int row, const BugakeHiroiRec& r) { table.MutableRow(row) = r; }
    // Keys of rows 1 to upTo, rows counted from 1; 0 stands for an empty row, so gaps and order
    // can be compared in one go.
    std::vector<std::int64_t> Keys(int upTo) const
    {
        std::vector<std::int64_t> k;
        for (int r = 1; r <= upTo; ++r) k.push_back(static_cast<std::int64_t>(table.Row(r).rowKey));
        return k;
    }

    // header and sink stand before table so that they are destroyed after it; the table holds a
    // pointer to the one and a callback that uses the other.
    KoujiJouhouRec header{};
    CountingSink sink;
    CHiroiTable table{BugakeMethod()};
};

// ---------------------------------------------------------------------------------------------
// Files

TEST_F(BugakeHiroiTableTest, SaveWritesRowsAtTheirPlacesAndLoadPutsThemBackWithTheGaps)
{
    // The key has eight different bytes, so a wrong byte order or a shortened key would show in
    // the comparison below.
    BugakeHiroiRec a = UsedRow(0x0102030405060708, kHiroiZairyou, 0x1122, 2, 100501);
    CopySjisField(a.hinmei, Sjis("電線"));
    CopySjisField(a.kikaku, "IV2.0");
    CopySjisField(a.tani, "m");
    a.suuryou[0] = 125000;   // 12.5
    a.suuryou[5] = -10000;   // −1
    a.uriTanka = 1234500;    // 123.45
    a.genka = 987600;
    a.bugake[6] = 30;
    a.ritsu[7] = 500;
    a.chuubunruiKey = 0x33;
    a.zairyouKubun = 2;
    a.kyoukyuu = kKyoukyuuShikyuu;
    a.riekiRitsu = 150000;
    a.shiireRitsu = 800000;
    a.teika = 5550000;
    a.shikyuuOptions = 0x0215;
    CopySjisField(a.shikyuuText, Sjis("支給"));
    BugakeHiroiRec b = UsedRow(0x99, kHiroiNyuuryoku);
    CopySjisField(b.hinmei, "X");
    b.cadMark = 1;  // never stored
    // Load chooses the item the rows will be saved under and empties the sheet, so it has to come
    // before Put.
    table.Load(42);
    Put(3, a);
    Put(7, b);
    table.MarkModified();
    ASSERT_TRUE(table.Save());
    EXPECT_FALSE(table.Modified());

    // The row as the layout puts it: 353 bytes.
    std::string rowA = Le(1, 4) + Le(0x0102030405060708, 8) + Le(0x1122, 8) + Le(2, 4) +
                       Field(Sjis("電線"), 33) + Field("IV2.0", 37) + Field("m", 9) + Le(125000, 8) +
                       std::string(32, '\0') + Le(-10000, 8) + Le(1234500, 8) + Le(987600, 8) +
                       std::string(32, '\0') + std::string(48, '\0') + Le(30, 8) + std::string(56, '\0') +
                       Le(500, 8) + Le(0x33, 8) + "\x02" + "\x01" + Le(150000, 8) + Le(800000, 8) +
                       Le(100501, 4) + Le(3, 4);
    // Adds up as 24 bytes of head, 79 of text, 48 of quantities, 48 of prices and unset fields, 56
    // + 64 of labour and rates, 8 + 2 + 16 + 8 at the end. The last four bytes are the row number.
    ASSERT_EQ(rowA.size(), 353u);
    // 57 bytes are written up to the name and 4 are kept for the row number, which leaves 292
    // zeros; the cadMark set above therefore must not show.
    std::string rowB = Le(2, 4) + Le(0x99, 8) + std::string(12, '\0') + Field("X", 33) + std::string(353 - 57 - 4, '\0') +
                       Le(7, 4);
    ASSERT_EQ(rowB.size(), 353u);

    // Directory file: next free 3, no free list; entry 1 = item 42 from record 1; then the
    // records, each behind its link.
    const std::string bzh = ReadBytes(JobPath(KoujiFileKind::BZH));
    // 357 is the 353-byte row with its 4-byte link in front.
    ASSERT_EQ(bzh.size(), 12008u + 2 * 357);
    EXPECT_EQ(BytesToHex(bzh.substr(0, 20)), BytesToHex(Le(3, 4) + Le(0, 4) + Le(42, 4) + Le(1, 4) + Le(0, 4)));
    // The link is the number of the item's next record: the first points to record 2, and the
    // second has 0, which ends the chain.
    EXPECT_EQ(BytesToHex(bzh.substr(12008, 357)), BytesToHex(Le(2, 4) + rowA));
    EXPECT_EQ(BytesToHex(bzh.substr(12008 + 357, 357)), BytesToHex(Le(0, 4) + rowB));

    // .HRX: one 35-byte record per used row.
    const std::string hrx = ReadBytes(JobPath(KoujiFileKind::HRX));
    // 39 is the 4-byte link and the 35-byte record: key 8, row number 4, list price 8, options 2,
    // text 13.
    ASSERT_EQ(hrx.size(), 12008u + 2 * 39);
    EXPECT_EQ(BytesToHex(hrx.substr(12008 + 4, 35)),
              BytesToHex(Le(0x0102030405060708, 8) + Le(3, 4) + Le(5550000, 8) + Le(0x0215, 2) +
                         Field(Sjis("支給"), 13)));
    // A row without any supplement still gets its record, with key and row number set and the rest
    // zero.
    EXPECT_EQ(BytesToHex(hrx.substr(12008 + 39 + 4, 35)),
              BytesToHex(Le(0x99, 8) + Le(7, 4) + std::string(8 + 2 + 13, '\0')));

    // A second table reads the files back, so the rows compared below cannot come from the first
    // one's memory.
    CHiroiTable back{BugakeMethod()};
    back.SetJob(kJob, kKoujiFolderMitsumori, nullptr);
    back.Load(42);
    EXPECT_EQ(back.FirstEmptyRow(), 1);
    for (int r : {1, 2, 4, 5, 6, 8}) EXPECT_FALSE(back.IsUsed(r)) << r;
    // The whole record is compared, including the list price and the supply text, which reach it
    // from the .HRX file and not from the .BZH.
    EXPECT_EQ(std::memcmp(&back.Row(3), &table.Row(3), sizeof(BugakeHiroiRec)), 0);
    EXPECT_EQ(Val(back.Row(7).cadMark), 0);
    EXPECT_EQ(Val(back.Row(7).rowKey), 0x99);
    EXPECT_FALSE(back.Modified());
}

TEST_F(BugakeHiroiTableTest, SupplementWithAnotherKeyOrPlaceIsIgnored)
{
    table.Load(5);
    Put(1, UsedRow(111));
    Put(2, UsedRow(222));
    table.MarkModified();
    // Creates the files first; the block below then replaces the supplement records of item 5 and
    // leaves the rows alone.
    ASSERT_TRUE(table.Save());
    {
        CKoujiFile ex;
        ASSERT_TRUE(ex.Open(KoujiFileKind::HRX, kKoujiUpdate, kJob, kKoujiFolderMitsumori));
        // The item is selected before its records are written, and the commit puts them in force
        // before the close.
        ex.SelectItem(5);
        BugakeHiroiExRec wrongKey{};
        // Row 1 is in use, but with key 111; the place alone must not be enough to attach a
        // supplement.
        wrongKey.rowKey = 999;
        wrongKey.rowNumber = 1;
        wrongKey.teika = 10000;
        BugakeHiroiExRec right{};
        right.rowKey = 222;
        right.rowNumber = 2;
        right.teika = 20000;
        BugakeHiroiExRec outside = right;
        // One past the last row. The key matches a real row, so the row number has to be checked
        // before it is used as an index.
        outside.rowNumber = 1001;
        ASSERT_TRUE(ex.WriteHiroidashiRec(&wrongKey));
        ASSERT_TRUE(ex.WriteHiroidashiRec(&right));
        ASSERT_TRUE(ex.WriteHiroidashiRec(&outside));
        ASSERT_EQ(ex.CommitItem(), KoujiCommitResult::Ok);
        ASSERT_TRUE(ex.Close());
    }
    table.Load(5);
    EXPECT_EQ(Val(table.Row(1).teika), 0);
    EXPECT_EQ(Val(table.Row(2).teika), 20000);
}

TEST_F(BugakeHiroiTableTest, FailedSaveKeepsTheEditsMarkedAndSaysSo)
{
    // A folder cannot be opened as a file, which makes the save fail without depending on access
    // rights.
    std::filesystem::create_directories(JobPath(KoujiFileKind::BZH));  // a folder where the file goes
    table.Load(5);
    Put(1, UsedRow(111));
    table.MarkModified();
    EXPECT_FALSE(table.Save());
    EXPECT_TRUE(table.Modified());
    ASSERT_FALSE(messages.Messages().empty());
    // The file by its own name, with the cause.
    EXPECT_EQ(messages.Messages()[0].text, JobPath(KoujiFileKind::BZH).filename().string() +
                                               " の書き込みでエラーしました。\nファイルのあるべき場所にフォルダーがあります。");
    EXPECT_EQ(messages.Messages()[0].icon, MsgIcon::Error);

    // With the obstacle gone the same edits are saved by a plain second call; they were kept in
    // the sheet.
    std::filesystem::remove(JobPath(KoujiFileKind::BZH));
    EXPECT_TRUE(table.Save());
    EXPECT_FALSE(table.Modified());
}

// A save of the take-off file cut short, its journal left as zeros (what a power loss can leave):
// the sheet's load says the file could not be read and shows nothing, a save from that empty
// sheet is refused (the file keeps its rows), and the next load shows the rows again.
TEST_F(BugakeHiroiTableTest, AZeroedJournalIsSaidAndNothingIsSavedOverTheRowsUntilTheyWereRead)
{
    table.Load(42);
    for (int r = 1; r <= 5; ++r) Put(r, UsedRow(100 + r));
    table.MarkModified();
    ASSERT_TRUE(table.Save());
    const auto path = JobPath(KoujiFileKind::BZH);
    ASSERT_TRUE(WriteFileAtomic(BinaryFile::JournalPath(path), std::string(4096, '\0')));
    // Drops what came before, so that the count of one below belongs to the load.
    messages.Clear();
    table.Load(42);
    EXPECT_EQ(Val(table.Row(1).rowKey), 0);
    ASSERT_EQ(messages.Messages().size(), 1u);
    EXPECT_NE(messages.Messages()[0].text.find(path.string() + "\nを読み込めませんでした。"), std::string::npos)
        << messages.Messages()[0].text;
    // The sheet now holds one row while the file has five. Saving it would replace the five, so
    // the table has to remember that its last load failed.
    Put(1, UsedRow(999));
    table.MarkModified();
    EXPECT_FALSE(table.Save());
    EXPECT_TRUE(table.Modified());
    // Nothing in the test touches the journal in between, so this load succeeds only if the
    // journal no longer stands in the way after the failed one. It also makes saving possible
    // again.
    table.Load(42);
    EXPECT_EQ(Keys(6), (std::vector<std::int64_t>{101, 102, 103, 104, 105, 0}));
    Put(6, UsedRow(106));
    table.MarkModified();
    EXPECT_TRUE(table.Save());
}

// ---------------------------------------------------------------------------------------------
// Picks and typed rows

TEST_F(BugakeHiroiTableTest, PickTakesThePricesOfTheJobsRanksIntoTheFirstEmptyRow)
{
    struct Case {
        int priceRank, costRank;
        std::int64_t price, cost;
    };
    // Ranks 0 to 3 index the slots: price rank 1 and cost rank 2 give prices[1] = 200 yen and
    // costs[2] = 30 yen. Ranks outside, here 9 and -1, fall back to slot 0.
    const Case cases[] = {{0, 0, 1000000, 100000}, {1, 2, 2000000, 300000}, {3, 1, 4000000, 200000}, {9, -1, 1000000, 100000}};
    ZairyouChuubunruiRec middle{};
    middle.profitRate = 200000;
    middle.purchaseRate = 700000;
    for (const Case& c : cases) {
        // The ranks change after SetJob, so this also checks that they are read at the time of the
        // pick.
        header.tankaRank = static_cast<std::int16_t>(c.priceRank);
        header.genkaRank = static_cast<std::int16_t>(c.costRank);
        // Empties the sheet for the next case; row 1 is then filled again so that the pick has to
        // go to row 2.
        table.Load(0);
        Put(1, UsedRow(5));
        const int row = table.PickMaterial(Material(8, "電線"), middle, 2, CHiroiTable::BrowsePosition(2, 3, 4), "");
        ASSERT_EQ(row, 2);
        const BugakeHiroiRec& r = table.Row(2);
        EXPECT_EQ(Val(r.uriTanka), c.price) << c.priceRank;
        EXPECT_EQ(Val(r.genka), c.cost) << c.costRank;
        EXPECT_EQ(Val(r.kind), kHiroiZairyou);
        EXPECT_EQ(Val(r.sourceKey), 8);
        EXPECT_EQ(Val(r.sourceTable), 2);
        EXPECT_EQ(Val(r.chuubunruiKey), 77);
        // The three browse numbers are packed into one, the first weighing most: 2, 3 and 4 give
        // 201505. Sort orders rows by this value.
        EXPECT_EQ(Val(r.masterPosition), 4 + 3 * 500 + 2 * 100000 + 1);
        EXPECT_EQ(Val(r.teika), 990000);
        // Slot 6 of the labour values is 10 + 6 and slot 7 of the rates 100 + 7, so the copy has
        // kept each at its index.
        EXPECT_EQ(Val(r.bugake[6]), 16);
        EXPECT_EQ(Val(r.ritsu[7]), 107);
        EXPECT_EQ(Val(r.zairyouKubun), 3);
        EXPECT_EQ(Val(r.riekiRitsu), 200000);
        EXPECT_EQ(Val(r.shiireRitsu), 700000);
        EXPECT_EQ(Val(r.rowNumber), 2);
        EXPECT_NE(Val(r.rowKey), 0);
    }
    // Without a job header the standard price and cost.
    CHiroiTable bare{BugakeMethod()};
    // This table never had SetJob, so there is no header to take ranks from.
    bare.PickMaterial(Material(8, "電線"), middle, 0, 1, "");
    EXPECT_EQ(Val(bare.Row(1).uriTanka), 1000000);
    EXPECT_EQ(Val(bare.Row(1).genka), 100000);
}

TEST_F(BugakeHiroiTableTest, FullSheetRefusesAPick)
{
    for (int r = 1; r <= kBugakeHiroiRows; ++r) Put(r, UsedRow(r));
    // 0 is no row number and so means refused. The last argument returns as the caption of the
    // message.
    EXPECT_EQ(table.PickMaterial(Material(8, "電線"), ZairyouChuubunruiRec{}, 0, 1, "歩掛材料の拾い出し"), 0);
    ASSERT_EQ(messages.Messages().size(), 1u);
    EXPECT_EQ(messages.Messages()[0].text, "データが満杯です！");
    EXPECT_EQ(messages.Messages()[0].caption, "歩掛材料の拾い出し");
    // A refused pick leaves no trace: nothing to save and no rebuild asked for.
    EXPECT_FALSE(table.Modified());
    EXPECT_EQ(Val(sink.count), 0);
}

TEST_F(BugakeHiroiTableTest, RowKeysRiseAndTypedRowsTakeOnlyEmptyRows)
{
    ASSERT_TRUE(table.MakeTypedRow(4, Sjis("手入力の材料")));
    ASSERT_TRUE(table.MakeTypedRow(5, "B"));
    // Row 4 is taken, so its text stays and the refused call does not reach the callback; the
    // count below is 2 for three calls.
    EXPECT_FALSE(table.MakeTypedRow(4, "C"));
    EXPECT_EQ(Val(table.Row(4).kind), kHiroiNyuuryoku);
    EXPECT_EQ(SjisFieldText(table.Row(4).hinmei), Sjis("手入力の材料"));
    // A later row has the higher key, also when nothing has been saved in between.
    EXPECT_GT(Val(table.Row(5).rowKey), Val(table.Row(4).rowKey));
    EXPECT_EQ(Val(sink.count), 2);
}

// ---------------------------------------------------------------------------------------------
// Cells

TEST(HiroiColumns, EditRulesByRowKindAndDisplayMode)
{
    BugakeHiroiRec empty{};
    BugakeHiroiRec material = UsedRow(1, kHiroiZairyou);
    BugakeHiroiRec unitPart = UsedRow(1, kHiroiTantaiBuhin);
    BugakeHiroiRec typed = UsedRow(1, kHiroiNyuuryoku);
    struct Case {
        const BugakeHiroiRec* row;
        int kind;
        unsigned char mode;
        bool editable;
    };
    // An empty row accepts kind 1 but not 2 or 5. Kind 29 is open in typed rows and closed in
    // picked ones. Mode 'A' closes 6, 14 and 20 and leaves 5 and 21 open; kind 30 is closed even
    // in mode 0.
    const Case cases[] = {
        {&empty, 1, 0, true},       {&empty, 2, 0, false},      {&empty, 5, 0, false},
        {&material, 29, 0, false},  {&unitPart, 29, 0, false},  {&typed, 29, 0, true},
        {&material, 5, 0, true},    {&material, 6, 'A', false}, {&material, 14, 'A', false},
        {&material, 20, 'A', false}, {&material, 21, 'A', true}, {&material, 5, 'A', true},
        {&material, 6, 0, true},    {&material, 30, 0, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(HiroiCellEditable(*c.row, c.kind, c.mode), c.editable) << c.kind << " " << int(c.mode);
}

TEST_F(BugakeHiroiTableTest, ReadBackKeepsWhatDoesNotParseAndForgetsTheAdjustmentOfAnEditedPrice)
{
    BugakeHiroiRec r = UsedRow(9);
    // The row starts as adjusted: base 100 yen, 10 percent on top, price 110 yen.
    r.ritsu[0] = 300;
    r.genka = 50000;
    r.uriTanka = 1100000;
    r.uriBase = 1000000;
    r.uriPercent = 100000;
    Put(1, r);
    // Mode 'A' shows the rates empty; reading the row back keeps them.
    EXPECT_EQ(HiroiCellText(table.Row(1), HiroiCol::kFirstRitsu, 'A'), "");
    // Rates are in 1/10,000 too, so 300 is shown as 0.03.
    EXPECT_EQ(HiroiCellText(table.Row(1), HiroiCol::kFirstRitsu, 0), "0.03");
    // The callback stands for the cells: it is asked for the text by column kind. The last
    // argument names the edited column, here the sale price.
    table.ReadBackRow(1, [&](int kind) {
        if (kind == HiroiCol::kHinmei) return std::string("ケーブル　長い名前がここで切れるかどうかを見る");
        if (kind == HiroiCol::kUriTanka) return std::string("1,500.5");
        if (kind == HiroiCol::kGenka) return std::string("abc");
        if (kind == HiroiCol::kHyoujunSuuryou) return std::string("1000000000");  // past the cell's range
        return std::string();
    }, HiroiCol::kUriTanka);
    const BugakeHiroiRec& b = table.Row(1);
    EXPECT_EQ(Val(b.ritsu[0]), 300);
    // "abc" is no number, so the old cost stays; a zero here would lose a price through a typing
    // error.
    EXPECT_EQ(Val(b.genka), 50000);
    EXPECT_EQ(Val(b.suuryou[0]), 0);
    // The comma is accepted: 1,500.5 yen is 15,005,000 in 1/10,000.
    EXPECT_EQ(Val(b.uriTanka), 15005000);
    // A price typed by hand is a new start; had the old base stayed, the next adjustment would go
    // back to 100 yen.
    EXPECT_EQ(Val(b.uriBase), 0);
    EXPECT_EQ(Val(b.uriPercent), 0);
    // 32 bytes at most, cut at a character boundary.
    const std::string name = SjisFieldText(b.hinmei);
    EXPECT_LE(name.size(), 32u);
    // Sixteen characters of two bytes fill the 32 bytes exactly; the 33rd byte of the field is
    // left for the terminator.
    EXPECT_EQ(Cp932ToUtf8(name), "ケーブル　長い名前がここで切れる");
    EXPECT_TRUE(table.Modified());
    EXPECT_EQ(Val(sink.count), 1);
}

// ---------------------------------------------------------------------------------------------
// Row commands

TEST_F(BugakeHiroiTableTest, DeleteAndRestorePutRowsBackAtTheirPlaces)
{
    for (int r = 1; r <= 15; ++r) Put(r, UsedRow(r));
    // Deleting closes the gap, so 13 to 15 move up to rows 10 to 12; Restore has to push them down
    // again.
    ASSERT_TRUE(table.DeleteRows(10, 12));
    EXPECT_EQ(table.UndoMode(), 1);
    EXPECT_EQ(Keys(13), (std::vector<std::int64_t>{1, 2, 3, 4, 5, 6, 7, 8, 9, 13, 14, 15, 0}));
    ASSERT_TRUE(table.Restore());
    EXPECT_EQ(Keys(16), (std::vector<std::int64_t>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 0}));
    // A restore uses the buffer up; a second one has nothing to put back and returns false.
    EXPECT_EQ(table.UndoCount(), 0);
    EXPECT_FALSE(table.Restore());

    // Erase empties in place; an insert then forgets the erased rows.
    ASSERT_TRUE(table.EraseRows(10, 12));
    EXPECT_EQ(Keys(13), (std::vector<std::int64_t>{1, 2, 3, 4, 5, 6, 7, 8, 9, 0, 0, 0, 13}));
    // The insert shifts the rows, so the places remembered for the erased ones would no longer
    // fit; that is why the buffer is emptied.
    ASSERT_TRUE(table.InsertBlank(2));
    EXPECT_EQ(table.UndoCount(), 0);
    EXPECT_EQ(Keys(4), (std::vector<std::int64_t>{1, 0, 2, 3}));
}

TEST_F(BugakeHiroiTableTest, RestoreAtTheEndLosesRowsPushedPastRow1000)
{
    for (int r = 1; r <= kBugakeHiroiRows; ++r) Put(r, UsedRow(r));
    ASSERT_TRUE(table.DeleteRows(999, 1000));
    // Unlike an insert, a typed row leaves the restore buffer in place, so the restore below meets
    // a row where it wants to put its own.
    ASSERT_TRUE(table.MakeTypedRow(999, "x"));  // the freed rows fill up again
    const std::int64_t typed = table.Row(999).rowKey;
    ASSERT_TRUE(table.Restore());
    EXPECT_EQ(Val(table.Row(999).rowKey), 999);
    EXPECT_EQ(Val(table.Row(1000).rowKey), 1000);
    // Rows 999 and 1000 return to their places and push the typed row over the end; it is gone,
    // not moved elsewhere.
    EXPECT_EQ(table.FindRowByKey(typed), 0);
}

TEST_F(BugakeHiroiTableTest, InsertAndCopyNeedRoom)
{
    for (int r = 1; r <= kBugakeHiroiRows; ++r) Put(r, UsedRow(r));
    // An insert pushes the last row down, so it needs row 1000 empty.
    EXPECT_FALSE(table.CanInsert(5));
    EXPECT_FALSE(table.CanCopy(5));  // next row used and row 1000 used
    // A key of 0 is enough to make the row empty for the table.
    table.MutableRow(6).rowKey = 0;
    EXPECT_TRUE(table.CanCopy(5));   // next row empty
    // The copy goes into the next row, and row 1000 has none.
    EXPECT_FALSE(table.CanCopy(1000));

    table.Load(0);
    BugakeHiroiRec r = UsedRow(1);
    CopySjisField(r.hinmei, "A");
    Put(1, r);
    Put(2, UsedRow(2));
    // Row 2 is in use, so it moves to row 3 and the copy takes its place.
    ASSERT_TRUE(table.Copy(1));
    // The copy gets a key of its own; results find their row by key, and two rows with the same
    // one could not be told apart.
    EXPECT_EQ(Val(table.Row(2).rowKey) == 1, false);
    EXPECT_EQ(SjisFieldText(table.Row(2).hinmei), "A");
    EXPECT_EQ(Val(table.Row(2).rowNumber), 2);
    EXPECT_EQ(Val(table.Row(3).rowKey), 2);
}

TEST_F(BugakeHiroiTableTest, MoveShiftsTheRowsBetweenOrTakesAnEmptyRow)
{
    struct Case {
        int s, d;
        std::vector<std::int64_t> keys;
    };
    // Moving onto a used row shifts those between: 2 to 5 brings 3, 4 and 5 up by one. Row 7 is
    // empty, so 3 to 7 takes it and leaves a gap at 3. Moving to the same place changes nothing.
    const Case cases[] = {
        {2, 5, {1, 3, 4, 5, 2, 0, 0}},
        {5, 2, {1, 5, 2, 3, 4, 0, 0}},
        {3, 7, {1, 2, 0, 4, 5, 0, 3}},
        {3, 3, {1, 2, 3, 4, 5, 0, 0}},
    };
    for (const Case& c : cases) {
        table.Load(0);
        for (int r = 1; r <= 5; ++r) Put(r, UsedRow(r));
        table.Move(c.s, c.d);
        EXPECT_EQ(Keys(7), c.keys) << c.s << "->" << c.d;
    }
}

TEST_F(BugakeHiroiTableTest, SortOrdersByTableAndPositionWithCompositeUnitTypedAndEmptyRowsLast)
{
    Put(2, UsedRow(1, kHiroiNyuuryoku));
    Put(3, UsedRow(2, kHiroiTantai, 50, -1));
    Put(4, UsedRow(3, kHiroiFukugou, 60, -1));
    Put(5, UsedRow(4, kHiroiZairyou, 7, 1, 300));
    Put(6, UsedRow(5, kHiroiFukugouBuhin, 8, 0, 900));
    Put(7, UsedRow(6, kHiroiNyuuryoku));
    Put(8, UsedRow(7, kHiroiTantaiBuhin, 0, 0, 5));  // no source key: after those with one
    Put(9, UsedRow(8, kHiroiZairyou, 9, 0, 100));
    Put(11, UsedRow(9, kHiroiZairyou, 10, 1, 200));
    ASSERT_TRUE(table.Sort());
    // Table 0 comes first with positions 100 and 900, then its row without a source key; table 1
    // follows with 200 and 300. Then composite, unit and typed rows, the typed ones in their old
    // order, and the gaps end up at the bottom.
    EXPECT_EQ(Keys(12), (std::vector<std::int64_t>{8, 5, 7, 9, 4, 3, 2, 1, 6, 0, 0, 0}));
    EXPECT_EQ(Val(sink.count), 1);
}

TEST_F(BugakeHiroiTableTest, MergeAddsQuantitiesOrPricesOfTheSameMaterialAndClosesUp)
{
    BugakeHiroiRec a = UsedRow(1, kHiroiZairyou, 70);
    a.suuryou[0] = 10000;
    a.suuryou[1] = 20000;
    // The kind differs from a's on purpose; the source key decides whether two rows are the same
    // material.
    BugakeHiroiRec b = UsedRow(2, kHiroiTantaiBuhin, 70);
    b.suuryou[0] = 5000;
    b.suuryou[1] = 1000;
    b.uriTanka = 999;
    BugakeHiroiRec s1 = UsedRow(3, kHiroiZairyou, 80);
    CopySjisField(s1.tani, Sjis("式"));
    s1.suuryou[0] = 10000;
    s1.uriTanka = 1000000;
    s1.genka = 500000;
    // A copy of s1, so the unit 式 comes along; only key and quantity differ.
    BugakeHiroiRec s2 = s1;
    s2.rowKey = 4;
    s2.suuryou[0] = 30000;
    BugakeHiroiRec typed = UsedRow(5, kHiroiNyuuryoku, 70);
    Put(1, a);
    Put(3, s1);
    Put(4, typed);
    Put(6, b);
    Put(9, s2);
    ASSERT_TRUE(table.MergeSameMaterial());
    // The first row of each pair stays and the later one goes. The typed row has source key 70
    // like the first pair, but is not merged.
    EXPECT_EQ(Keys(5), (std::vector<std::int64_t>{1, 3, 5, 0, 0}));
    EXPECT_EQ(Val(table.Row(1).suuryou[0]), 15000);
    EXPECT_EQ(Val(table.Row(1).suuryou[1]), 21000);
    // The price 999 of the second row is dropped; with quantities added, the first row's price
    // stands.
    EXPECT_EQ(Val(table.Row(1).uriTanka), 0);
    // For the unit 式 it is the other way round: the quantity stays 1, the 3 of the second row is
    // ignored, and the prices add up to 200 and 100 yen.
    EXPECT_EQ(Val(table.Row(2).suuryou[0]), 10000);
    EXPECT_EQ(Val(table.Row(2).uriTanka), 2000000);
    EXPECT_EQ(Val(table.Row(2).genka), 1000000);
    // With nothing left to merge it returns false.
    EXPECT_FALSE(table.MergeSameMaterial());
}

// ---------------------------------------------------------------------------------------------
// Price adjustment

TEST_F(BugakeHiroiTableTest, AdjustmentStartsFromTheBaseRoundsToTenthsAndZeroRestores)
{
    BugakeHiroiRec r = UsedRow(1);
    r.uriTanka = 12345000;  // 1,234.5
    r.genka = 10000000;     // 1,000
    Put(1, r);
    Put(3, UsedRow(3));
    // Percents are scaled like amounts, so 30000 is 3 percent. The range 0, 0 means no range, as
    // row 1 is adjusted by it.
    ASSERT_TRUE(table.AdjustPrices(30000, -100000, 0, 0));
    EXPECT_EQ(Val(table.Row(1).uriTanka), 12715000);  // 1,271.535 → 1,271.5
    EXPECT_EQ(Val(table.Row(1).genka), 9000000);
    std::int64_t s = 0, c = 0;
    // Gives back the percents last applied, sale first and cost second.
    table.StartingPercents(0, 0, s, c);
    EXPECT_EQ(s, 30000);
    EXPECT_EQ(c, -100000);
    ASSERT_TRUE(table.AdjustPrices(100000, 50000, 0, 0));
    ASSERT_TRUE(table.AdjustPrices(50000, 50000, 0, 0));
    // The two calls before asked for 10 and then 5 percent; compounding would have given about
    // 1,425.8 instead of 1,296.2.
    EXPECT_EQ(Val(table.Row(1).uriTanka), 12962000);  // base + 5 % (1,296.225), not compounded
    // 0 percent gives the base back exactly, which works because the rounded price is never used
    // as the next start.
    ASSERT_TRUE(table.AdjustPrices(0, -1000000, 0, 0));
    EXPECT_EQ(Val(table.Row(1).uriTanka), 12345000);
    EXPECT_EQ(Val(table.Row(1).genka), 0);  // −100 % gives 0

    // A typed price after an adjustment is the next base.
    ASSERT_TRUE(table.AdjustPrices(100000, 0, 1, 1));
    table.ReadBackRow(1, [&](int kind) { return kind == HiroiCol::kUriTanka ? std::string("2000") : std::string(); },
                      HiroiCol::kUriTanka);
    ASSERT_TRUE(table.AdjustPrices(100000, 0, 1, 1));
    // 2,000 + 10 percent = 2,200 yen. Without a new base the call would have started again from
    // 1,234.5.
    EXPECT_EQ(Val(table.Row(1).uriTanka), 22000000);
    // Only the range.
    EXPECT_EQ(Val(table.Row(3).uriPercent), 0);
}

// ---------------------------------------------------------------------------------------------
// Registration

class HiroiTourokuTest : public BugakeHiroiTableTest {
protected:
    void SetUp() override
    {
        BugakeHiroiTableTest::SetUp();
        CZairyouDb db;
        // Table 1 is used throughout: the rows made by RowOf name it as their source table and
        // Read opens it again.
        ASSERT_EQ(db.Open(1, 1), 1);
        ZairyouDaibunruiRec major{};
        major.kubun = 1;
        CopySjisField(major.name, "A");
        major.row = 1;
        ASSERT_EQ(db.WriteMajor(major), 1);
        // Two middle categories under one major. The loop goes over the addresses of the members,
        // so each receives the key that WriteMiddle puts into the record.
        for (std::int64_t* key : {&middle, &other}) {
            ZairyouChuubunruiRec m{};
            m.parentKey = major.key;
            CopySjisField(m.name, "B");
            m.row = static_cast<std::int16_t>(key == &middle ? 1 : 2);
            ASSERT_EQ(db.WriteMiddle(m), 1);
            *key = m.key;
        }
        // Key 0 asks for a new key, read back below. The parent is other and not middle, so a
        // registration that moves the material can be seen.
        ZairyouShousaiRec m = Material(0, "既存の材料");
        m.parentKey = other;
        m.listPrice = 4440000;
        ASSERT_EQ(db.WriteDetail(m), 1);
        existing = m.key;
        // Closed before a test registers, as the table and Read open the database for themselves.
        db.Close();
    }
    // Reads the stored record, not what the table believes it wrote. After a failed read the
    // result is all zero.
    ZairyouShousaiRec Read(std::int64_t key)
    {
        ZairyouShousaiRec m{};
        CZairyouDb db;
        EXPECT_EQ(db.Open(1, 1), 1);
        EXPECT_EQ(db.ReadDetail(m, key), 1);
        return m;
    }
    BugakeHiroiRec RowOf(std::int64_t source, const char* name)
    {
        // Source 0 makes a typed row, another source a picked one. The list price of 777 yen
        // differs from the material's 444, so a test can see which of them was stored.
        BugakeHiroiRec r = UsedRow(50, source ? kHiroiZairyou : kHiroiNyuuryoku, source, 1);
        CopySjisField(r.hinmei, Sjis(name));
        CopySjisField(r.kikaku, Sjis("2.0mm"));
        r.uriTanka = 1230000;
        r.genka = 450000;
        r.teika = 7770000;
        r.bugake[0] = 111;
        return r;
    }
    std::int64_t existing = 0;
    std::int64_t middle = 0;  // the 中分類 selected for registration
    std::int64_t other = 0;   // the existing material's
};

TEST_F(HiroiTourokuTest, SameNameChangesTheMaterialKeepingItsListPrice)
{
    Put(1, RowOf(existing, "既存の材料"));
    // Name and spec match the stored material, so it is changed without a question, although a
    // free row, 30, was offered.
    EXPECT_EQ(table.RegisterMaterial(1, 1, 1, true, middle, 30), HiroiTourokuResult::Written);
    const ZairyouShousaiRec m = Read(existing);
    // The row has one price and one cost, and they go into all four ranks.
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(Val(m.prices[i]), 1230000);
        EXPECT_EQ(Val(m.costs[i]), 450000);
    }
    EXPECT_EQ(Val(m.listPrice), 4440000);
    // The material keeps its old row 5 while its parent changes from other to middle.
    EXPECT_EQ(Val(m.row), 5);
    EXPECT_EQ(Val(m.parentKey), middle);
    EXPECT_EQ(Val(m.labour[0]), 111);
    ASSERT_EQ(messages.Messages().size(), 1u);
    EXPECT_EQ(messages.Messages()[0].text, "材料登録に成功しました。");
    EXPECT_EQ(Val(table.Row(1).sourceKey), existing);
}

TEST_F(HiroiTourokuTest, OtherNameAsksNewOrChange)
{
    // Yes: a new material in the free row; the row takes its key and stays the kind it was.
    Put(1, RowOf(existing, "違う名前"));
    // The answer has to be waiting before the call, because the question comes up inside it.
    messages.QueueAnswer(IDYES);
    EXPECT_EQ(table.RegisterMaterial(1, 1, 1, true, middle, 30), HiroiTourokuResult::Written);
    ASSERT_EQ(messages.Messages().size(), 2u);
    EXPECT_EQ(messages.Messages()[0].text, "品名：違う名前\n規格：2.0mm\n\n上記材料が登録内容と異なっています。\n"
                                           "別の材料として、新規に登録しますか？（はい＝新規､いいえ＝変更)");
    EXPECT_EQ(messages.Messages()[0].buttons, MsgButtons::YesNo);
    // Registration writes the new key into the row, which is how the test finds the new material.
    const std::int64_t created = table.Row(1).sourceKey;
    EXPECT_NE(created, existing);
    EXPECT_EQ(Val(table.Row(1).kind), kHiroiZairyou);
    const ZairyouShousaiRec m = Read(created);
    EXPECT_EQ(Val(m.row), 30);
    // A new material takes the list price from the row, where a changed one keeps its own.
    EXPECT_EQ(Val(m.listPrice), 7770000);
    EXPECT_EQ(Val(Read(existing).prices[0]), 1000000);

    // No: the found material is changed.
    messages.Clear();
    Put(2, RowOf(existing, "また違う名前"));
    messages.QueueAnswer(IDNO);
    // Row 31 is offered but not needed, since the answer leads back to the existing material.
    EXPECT_EQ(table.RegisterMaterial(2, 1, 1, true, middle, 31), HiroiTourokuResult::Written);
    EXPECT_EQ(SjisFieldText(Read(existing).name), Sjis("また違う名前"));
    EXPECT_EQ(Val(table.Row(2).sourceKey), existing);
}

TEST_F(HiroiTourokuTest, TypedRowBecomesANewMaterialAndRefusalsWriteNothing)
{
    Put(1, RowOf(0, "手入力"));
    // Four refusals, each with one thing missing: no selection, no middle category, no free row
    // (0), and 9 instead of the table number 1.
    EXPECT_EQ(table.RegisterMaterial(1, 1, 1, false, middle, 30), HiroiTourokuResult::NotSelected);
    EXPECT_EQ(table.RegisterMaterial(1, 1, 1, true, 0, 30), HiroiTourokuResult::NotSelected);
    EXPECT_EQ(table.RegisterMaterial(1, 1, 1, true, middle, 0), HiroiTourokuResult::MasterFull);
    EXPECT_EQ(table.RegisterMaterial(1, 9, 1, true, middle, 30), HiroiTourokuResult::Failed);
    // A lower bound, as the last failure may bring a message of its own first; its closing message
    // is therefore read from the back.
    ASSERT_GE(messages.Messages().size(), 4u);
    EXPECT_EQ(messages.Messages()[0].text, "材料を登録する大分類と中分類を選択してください。");
    EXPECT_EQ(messages.Messages()[2].text, "歩掛材料マスターの登録先が満杯です。");
    EXPECT_EQ(messages.Messages().back().text, "材料登録に失敗しました。");
    // None of the refusals has touched the row, so the same row can be registered below.
    EXPECT_EQ(Val(table.Row(1).sourceKey), 0);
    EXPECT_FALSE(table.Modified());

    EXPECT_EQ(table.RegisterMaterial(1, 1, 1, true, middle, 30), HiroiTourokuResult::Written);
    // The row now has a source key but stays a typed one, so the kind alone does not tell whether
    // a material stands behind it.
    EXPECT_EQ(Val(table.Row(1).kind), kHiroiNyuuryoku);
    EXPECT_NE(Val(table.Row(1).sourceKey), 0);
    EXPECT_EQ(Val(table.Row(1).sourceTable), 1);
    EXPECT_EQ(Val(table.Row(1).chuubunruiKey), middle);
    EXPECT_TRUE(table.Modified());
}

// ---------------------------------------------------------------------------------------------
// The result sheet's write-backs

TEST_F(BugakeHiroiTableTest, ResultSheetWritesNamePricesAndQuantitiesIntoTheRowOfItsKey)
{
    // The key needs more than 32 bits; a path that shortens it would not find the row.
    Put(4, UsedRow(0x123456789));
    SekisanKekkaRec k{};
    k.kind = kKekkaZairyou;
    PutInt64(k.part + (kKekkaHiroiKey - 162), 0x123456789);
    CopySjisField(k.name, Sjis("新しい名前"));
    CopySjisField(k.kikaku, "S");
    CopySjisField(k.tani, "m");
    k.uriTanka = 70000;
    k.genTanka = 60000;
    // The return value is the row found, with 0 for none.
    EXPECT_EQ(table.SyncNameFromResult(k), 4);
    EXPECT_EQ(table.SyncPricesFromResult(k), 4);
    EXPECT_EQ(SjisFieldText(table.Row(4).hinmei), Sjis("新しい名前"));
    EXPECT_EQ(Val(table.Row(4).uriTanka), 70000);
    EXPECT_EQ(Val(table.Row(4).genka), 60000);
    const std::int64_t q[6] = {1, 2, 3, 4, 5, 6};
    EXPECT_EQ(table.SetQuantitiesByKey(0x123456789, q), 4);
    EXPECT_EQ(Val(table.Row(4).suuryou[5]), 6);
    EXPECT_TRUE(table.Modified());

    // Another kind or an unknown key changes nothing.
    k.kind = kKekkaKeihi;
    // The key still matches row 4; the kind alone makes it refuse.
    EXPECT_EQ(table.SyncPricesFromResult(k), 0);
    EXPECT_EQ(table.SetQuantitiesByKey(77, q), 0);
    // 0 is the key of the empty rows, so without a check of its own it would match the first of
    // them.
    EXPECT_EQ(table.SetQuantitiesByKey(0, q), 0);
}

// ---------------------------------------------------------------------------------------------
// Import

TEST_F(BugakeHiroiTableTest, ImportTakesLiveItemsBoundsTextsAndPricesFromTheResultRows)
{
    constexpr const char* kSource = "SRC0000000001";
    // Writes one item of the source job in one go. A failed ASSERT leaves the lambda only, not the
    // test.
    auto writeRows = [&](int item, const std::vector<BugakeHiroiRec>& rows) {
        CKoujiFile f;
        ASSERT_TRUE(f.Open(KoujiFileKind::BZH, kKoujiUpdate, kSource, kKoujiFolderWork));
        f.SelectItem(item);
        for (const BugakeHiroiRec& r : rows) ASSERT_TRUE(f.WriteBugakeZairyouRec(&r));
        ASSERT_EQ(f.CommitItem(), KoujiCommitResult::Ok);
        ASSERT_TRUE(f.Close());
    };
    BugakeHiroiRec priced = UsedRow(0xAA);
    priced.rowNumber = 2;
    // The field has no terminator at all; the import has to stop at its width and keep 32
    // characters.
    std::memset(priced.hinmei, 'Z', sizeof priced.hinmei);  // no NUL in its width
    BugakeHiroiRec unpriced = UsedRow(0xBB);
    unpriced.rowNumber = 5;
    BugakeHiroiRec stray = UsedRow(0xCC);
    // One past the last row: it must be dropped and not used as an index.
    stray.rowNumber = 1001;
    writeRows(11, {priced, unpriced, stray});
    writeRows(12, {unpriced});
    CKoujiFile::MarkItemsDeleted(std::array<int, 1>{12}.data(), 1, kSource, kKoujiFolderWork);
    {
        CKoujiFile f;
        ASSERT_TRUE(f.Open(KoujiFileKind::BSK, kKoujiUpdate, kSource, kKoujiFolderWork));
        f.SelectItem(11);
        SekisanKekkaRec k{};
        k.rowNumber = 1;
        k.kind = kKekkaZairyou;
        // The result carries the key of the row without a price; the import finds it by this key,
        // and its 31.4 yen become the row's price.
        PutInt64(k.part, 0xBB);
        k.uriTanka = 314000;
        ASSERT_TRUE(f.WriteBugakeSekisanRec(&k));
        ASSERT_EQ(f.CommitItem(), KoujiCommitResult::Ok);
        ASSERT_TRUE(f.Close());
    }

    std::vector<KoujiDirEntry> dir(kKoujiDirEntryCount);
    // Without a directory buffer the import does nothing and returns 0.
    EXPECT_EQ(table.ImportFromFileSet(Folders::Work() / kSource, nullptr), 0);
    // A source with no files is not an error: the call returns 1, and the job's own items are left
    // for the import below.
    EXPECT_EQ(table.ImportFromFileSet(Folders::Work() / "MISSING000001", dir.data()), 1);
    EXPECT_EQ(table.ImportFromFileSet(Folders::Work() / kSource, dir.data()), 1);

    // Read through a new table, so the check is on the job files the import wrote.
    CHiroiTable back{BugakeMethod()};
    back.SetJob(kJob, kKoujiFolderMitsumori, nullptr);
    back.Load(11);
    EXPECT_EQ(Val(back.Row(2).rowKey), 0xAA);
    EXPECT_EQ(SjisFieldText(back.Row(2).hinmei), std::string(32, 'Z'));
    EXPECT_EQ(Val(back.Row(5).uriTanka), 314000);
    // Row 5 is the last, which also shows that the row with number 1001 did not get in.
    EXPECT_EQ(back.LastUsedRow(), 5);
    back.Load(12);  // the deleted item was not taken
    EXPECT_EQ(back.LastUsedRow(), 0);
}

}  // namespace
