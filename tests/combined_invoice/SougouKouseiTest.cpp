// The composition of a combined invoice: the .SKO bytes, numbering, the estimate list from a
// fixture ledger, the take-in with its .SEI item, the row commands with the deleted marks, the
// line keys, and a failed save.
#include "support/PackedValue.h"
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "combined_invoice/SeikyuuKoujiLines.h"
#include "combined_invoice/SougouKousei.h"
#include "common/KoujiFile.h"
#include "common/KoujiFileReader.h"
#include "common/KoujiJouhou.h"
#include "common/SoukatuGyou.h"
#include "ledger/SekisanDaityouDb.h"
#include "platform/Clock.h"
#include "platform/Cp932.h"
#include "support/KoujiFixture.h"
#include "support/TestEnv.h"

namespace {

// Amounts are stored as whole numbers of 1/10000 yen, so Y(1) is 10000. In the .SKO bytes below
// that shows as 10 27, low byte first.
constexpr std::int64_t Y(std::int64_t yen) { return yen * 10000; }
constexpr const char* kInvoice = "SOUGOUSEIKYUU";

std::string Number(const SougouKousei& k, int row)
{
    return SjisFieldText(k.Row(row).number);
}

// Sets just the kind, key and first name. The number stays blank until a renumbering fills it, and
// the row number has to come from SetRow or from the test itself.
SougouKouseiRec Job(std::int32_t key, const char* name = "job")
{
    SougouKouseiRec r;
    r.kind = kSougouKouji;
    r.lineKey = key;
    CopySjisField(r.name1, name);
    return r;
}

// Read in binary so that no byte is translated. A file that can't be opened yields an empty
// string, which then fails the comparison instead of throwing.
std::string FileBytes(const std::filesystem::path& p)
{
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

std::filesystem::path SeikyuuPath(const char* name, const char* ext)
{
    return KoujiFolder(kKoujiFolderSeikyuu) / (std::string(name) + ext);
}

// Each test starts from a composition that has its invoice name and method 0 but no rows. Nothing
// is loaded here, so a test that wants stored rows has to write the file and call Load itself.
class SougouKouseiTest : public DataFolderTest {
protected:
    void SetUp() override
    {
        DataFolderTest::SetUp();
        kousei.SetInvoice(kInvoice, 0);
    }
    void TearDown() override
    {
        // Done here and not at the end of the test that freezes the clock, because a failed ASSERT
        // returns early and the frozen time would carry over into later tests.
        Clock::Unfreeze();
        DataFolderTest::TearDown();
    }

    // An estimate: ledger row, header (.KJH) and summary (.SSK) in the quotation folder.
    KoujiJouhouRec Estimate(const char* file, std::int64_t code, int customer, int method, PackedDate made,
                            const std::vector<SoukatuGyouRec>& summary = {}, const char* ledgerName = nullptr)
    {
        KoujiJouhouRec h = fixture::Header(file, method, std::string("工事") + file, "二行目", "M-1", "");
        h.koujiCode = code;
        h.tokuisakiCode = customer;
        h.mitsumoriSakusei = made;
        // The two sale and cost pairs differ, 100/80 against 200/160, so a test can tell from the
        // figures which pair a take-in chose.
        h.mitsumoriGoukei1 = Y(100);
        h.jikkouGoukei1 = Y(80);
        h.mitsumoriGoukei2 = Y(200);
        h.jikkouGoukei2 = Y(160);
        h.zeiMode = 1;
        EXPECT_TRUE(fixture::WriteHeader(h));
        CSekisanDaityouDb db;
        EXPECT_TRUE(db.Open(1));
        SekisanDaityouRec row;
        row.key = code;
        // Only the ledger row gets the other name. The header and summary are still written under
        // `file`, so a test can give the ledger a bad name while the estimate's own files are in
        // order.
        CopySjisField(row.fileName, ledgerName ? ledgerName : file);
        row.tokuisakiCode = customer;
        row.keishiki = method;
        row.mitsumoriSakusei = made;
        CopySjisField(row.kenmei1, "x");
        EXPECT_TRUE(db.WriteDaityou(row));
        db.Close();
        // With no summary rows no .SSK file is made at all, which is how the tests get an estimate
        // without a summary.
        if (!summary.empty()) {
            CKoujiFile ssk;
            EXPECT_TRUE(ssk.Open(KoujiFileKind::SSK, kKoujiRewrite, file, kKoujiFolderMitsumori));
            for (const SoukatuGyouRec& r : summary) EXPECT_TRUE(ssk.WriteRaw165(&r));
            EXPECT_TRUE(ssk.Close());
        }
        return h;
    }

    std::vector<KoujiDirEntry> SeiDirectory()
    {
        CKoujiFileReader reader;
        // LoadDirectory receives a bare pointer and no size, so the vector must have its full
        // length before the call. If the file doesn't open, the entries keep their initial values.
        std::vector<KoujiDirEntry> entries(1000);
        if (reader.Open(KoujiFileKind::SEI, KoujiFolder(kKoujiFolderSeikyuu) / kInvoice))
            reader.LoadDirectory(entries.data());
        return entries;
    }
    bool Marked(std::int32_t key)
    {
        for (const KoujiDirEntry& e : SeiDirectory())
            if (e.key == key) return e.deleted == kKoujiDeletedMark;
        // A missing item is reported as a failure as well as returning false; otherwise
        // EXPECT_FALSE(Marked(key)) would pass for an item that isn't in the file.
        ADD_FAILURE() << "no item " << key;
        return false;
    }

    SougouKousei kousei;
};

TEST_F(SougouKouseiTest, SkoBytesFollowTheLayout)
{
    SougouKouseiRec r;
    r.kind = 1;
    // Four different bytes make the byte order visible: the file must hold 04 03 02 01. The job
    // code below does the same for eight bytes.
    r.lineKey = 0x01020304;
    CopySjisField(r.number, "1");
    CopySjisField(r.name1, "AB");
    CopySjisField(r.name2, "C");
    CopySjisField(r.mitsumoriNo, "N9");
    r.sakusei = PackedDate{2024, 5, 6};
    r.koujiCode = 0x1122334455667788;
    CopySjisField(r.fileName, "F1");
    CopySjisField(r.bikou, "R");
    r.sale = Y(1);
    r.cost = 2;
    r.kousuu = 3;
    r.zeiMode = 2;
    r.lineCount = 7;
    // The record's own rowNumber is left unset; the 4 expected at +200 comes from the row it is
    // placed in. The expected bytes are one record of 202 bytes, so the empty rows around it must
    // not be written.
    kousei.SetRow(4, r);
    kousei.MarkChanged();
    ASSERT_TRUE(kousei.Save());
    EXPECT_FALSE(kousei.Changed());

    std::string hex = "01000000 04030201";
    // Appends the given bytes and then zeros up to the field's width. `used` must equal the number
    // of bytes written out in the text, or all later offsets shift.
    auto field = [&hex](const char* bytes, int width, int used) {
        hex += " ";
        hex += bytes;
        for (int i = used; i < width; ++i) hex += " 00";
    };
    field("31", 9, 1);          // +8 項目番号
    field("41 42", 37, 2);      // +17
    field("43", 37, 1);         // +54
    field("4e 39", 13, 2);      // +91
    hex += " e8 07 05 06";      // +104 2024-05-06
    hex += " 88 77 66 55 44 33 22 11";  // +108
    field("46 31", 17, 2);      // +116
    field("52", 37, 1);         // +133
    hex += " 10 27 00 00 00 00 00 00";  // +170 1 yen
    hex += " 02 00 00 00 00 00 00 00";  // +178
    hex += " 03 00 00 00 00 00 00 00";  // +186
    hex += " 02 00 00 00";      // +194
    hex += " 07 00";            // +198
    hex += " 04 00";            // +200 row 4
    EXPECT_EQ(BytesToHex(FileBytes(SeikyuuPath(kInvoice, ".SKO"))), BytesToHex(HexToBytes(hex)));
}

TEST_F(SougouKouseiTest, LoadingSkipsBadRows)
{
    {
        std::ofstream out(SeikyuuPath(kInvoice, ".SKO"), std::ios::binary);
        auto put = [&out](SougouKouseiRec r) { out.write(reinterpret_cast<const char*>(&r), sizeof r); };
        SougouKouseiRec a = Job(11), b = Job(12), c = Job(0), d = Job(14);
        // Only `a` may load. Row 101 lies past the table, key 0 is no valid line key, and row 0
        // lies before the first row. The five bytes at the end are too few for a record and must
        // be ignored as well.
        a.rowNumber = 3;
        b.rowNumber = 101;
        c.rowNumber = 5;
        d.rowNumber = 0;
        // All 37 bytes are filled, so loading has to put a NUL in the last one, index 36;
        // otherwise reading the name as text would run on into the next field.
        std::memset(a.name1, 'x', sizeof a.name1);  // no NUL
        put(a);
        put(b);
        put(c);
        put(d);
        out.write("short", 5);
    }
    EXPECT_EQ(kousei.Load(), 1);
    int used = 0;
    for (int row = 1; row <= kSougouKouseiRows; ++row) used += !kousei.IsEmpty(row);
    EXPECT_EQ(used, 1);
    EXPECT_EQ(Val(kousei.Row(3).lineKey), 11);
    EXPECT_EQ(Val(kousei.Row(3).name1[36]), '\0');

    SougouKousei missing;
    missing.SetInvoice("NOSUCHINVOICE", 0);
    EXPECT_EQ(missing.Load(), 0);
    EXPECT_TRUE(missing.IsEmpty(1));
}

TEST_F(SougouKouseiTest, Numbering)
{
    // Kind 0 is an empty row and uses up no number. Kind 2 takes a top number, kind 3 the next
    // number below it, and kind 1 counts under whichever stands above. In the last case no kind 2
    // comes first, so the first kind 3 takes 1 itself, and the later one continues below it as
    // 1-2, not as 2.
    struct Case {
        std::vector<int> kinds;
        std::vector<const char*> numbers;
    } cases[] = {
        {{1, 1, 0, 0, 1}, {"1", "2", "", "", "3"}},
        {{2, 1, 1, 3, 1, 1, 2, 3, 1}, {"1", "1-1", "1-2", "1-3", "1-3-1", "1-3-2", "2", "2-1", "2-1-1"}},
        {{3, 1, 3}, {"1", "1-1", "1-2"}},
    };
    for (const Case& c : cases) {
        SougouKousei k;
        for (std::size_t i = 0; i < c.kinds.size(); ++i) {
            SougouKouseiRec r = Job(static_cast<std::int32_t>(i + 1));
            r.kind = c.kinds[i];
            if (r.kind) k.SetRow(static_cast<int>(i + 1), r);
        }
        k.Renumber();
        for (std::size_t i = 0; i < c.numbers.size(); ++i) EXPECT_EQ(Number(k, static_cast<int>(i + 1)), Val(c.numbers[i])) << i;
    }
    SougouKousei full;
    for (int row = 1; row <= kSougouKouseiRows; ++row) full.SetRow(row, Job(row));
    full.Renumber();
    EXPECT_EQ(Number(full, 99), "99");
    // The count is expected to run to 99 and the hundredth job to read 0, not 100.
    EXPECT_EQ(Number(full, 100), "0");
}

TEST_F(SougouKouseiTest, EstimateListOffersTheCustomersEstimatesOfTheMethodOldestFirst)
{
    Estimate("EST0000000001", 101, 7, 0, {2024, 6, 1});
    Estimate("EST0000000002", 102, 7, 0, {2023, 1, 9});
    Estimate("EST0000000003", 103, 7, 1, {2022, 1, 1});  // another method
    Estimate("EST0000000004", 104, 8, 0, {2022, 1, 1});  // another customer
    Estimate("EST0000000005", 105, 7, 0, {0, 0, 0});     // no estimate date
    Estimate("EST0000000006", 106, 7, 0, {2021, 1, 1}, {}, "../../x");  // a name that fails the check
    // Only 101 and 102 pass, and 102 comes first because its date is earlier. The rejected 103,
    // 104 and 106 have still older dates, so any of them slipping through would also upset the
    // order.
    const std::vector<KoujiJouhouRec> list = LoadEstimateList(7, 0);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(Val(list[0].koujiCode), 102);
    EXPECT_EQ(Val(list[1].koujiCode), 101);
    EXPECT_EQ(LoadEstimateList(7, 1).size(), 1u);
}

TEST_F(SougouKouseiTest, TakeInCopiesTheSummaryAndPicksThePairByMethod)
{
    SoukatuGyouRec item;
    item.kind = kSoukatuKoumoku;
    item.kousuu = 20000;
    std::vector<SoukatuGyouRec> summary;
    for (int n : {1, 2, 0, 1041, 7}) {
        SoukatuGyouRec r = item;
        r.rowNumber = static_cast<std::int16_t>(n);
        r.amount[0] = Y(n);
        summary.push_back(r);
    }
    SoukatuGyouRec note;
    note.kind = kSoukatuChuushaku;
    note.rowNumber = 9;
    note.kousuu = 99999;  // not labour of an item
    summary.push_back(note);
    const KoujiJouhouRec est = Estimate("EST0000000001", 101, 7, 0, {2024, 6, 1}, summary);

    EXPECT_EQ(kousei.TakeIn(est, 0), 1);
    const SougouKouseiRec& r = kousei.Row(1);
    EXPECT_EQ(Val(r.kind), kSougouKouji);
    EXPECT_NE(Val(r.lineKey), 0);
    EXPECT_EQ(Val(r.lineCount), 9);
    EXPECT_EQ(Val(r.kousuu), 60000);
    EXPECT_EQ(Val(r.sale), Y(100));
    EXPECT_EQ(Val(r.cost), Y(80));
    EXPECT_EQ(Val(r.koujiCode), 101);
    EXPECT_EQ(Val(r.zeiMode), 1);
    EXPECT_EQ(Cp932ToUtf8(SjisFieldText(r.name1)), "工事EST0000000001");
    EXPECT_EQ(SjisFieldText(r.fileName), "EST0000000001");
    EXPECT_EQ(Number(kousei, 1), "1");
    EXPECT_TRUE(kousei.Changed());

    SeikyuuKoujiLines lines;
    ASSERT_TRUE(lines.Load(kInvoice, r.lineKey));
    EXPECT_EQ(Val(lines.Line(7).amount[0]), Y(7));
    EXPECT_EQ(Val(lines.Line(9).kind), kSoukatuChuushaku);
    EXPECT_EQ(lines.LastLine(), 9);

    // Again: refused with its message, nothing added.
    EXPECT_EQ(kousei.TakeIn(est, 0), 0);
    ASSERT_EQ(messages.Messages().size(), 1u);
    EXPECT_EQ(Val(messages.Messages()[0].text), kKouseiAlreadyIn);
    EXPECT_TRUE(kousei.IsEmpty(2));

    // A combined invoice of another method takes the method pair.
    SougouKousei other;
    other.SetInvoice("OTHERINVOICE1", 2);
    EXPECT_EQ(other.TakeIn(Estimate("EST0000000002", 102, 7, 2, {2024, 6, 1}), 0), 1);
    EXPECT_EQ(Val(other.Row(1).sale), Y(200));
    EXPECT_EQ(Val(other.Row(1).cost), Y(160));
    EXPECT_EQ(Val(other.Row(1).lineCount), 0);  // no summary: an empty item
}

TEST_F(SougouKouseiTest, TargetRowsOfTakeIn)
{
    const KoujiJouhouRec a = Estimate("EST0000000001", 101, 7, 0, {2024, 6, 1});
    const KoujiJouhouRec b = Estimate("EST0000000002", 102, 7, 0, {2024, 6, 1});
    const KoujiJouhouRec c = Estimate("EST0000000003", 103, 7, 0, {2024, 6, 1});
    // A given row is used if it is empty; otherwise the search goes on downward from it. With 0
    // the search starts at the top, so the third estimate lands in row 1 although rows 5 and 6 are
    // filled. A result of 0 means that no row can be used, as when the table is full.
    EXPECT_EQ(kousei.TakeIn(a, 5), 5);
    EXPECT_EQ(kousei.TakeIn(b, 5), 6);  // the target taken: the next empty row from it
    EXPECT_EQ(kousei.TakeIn(c, 0), 1);
    EXPECT_EQ(kousei.TargetRowFor(101), 0);
    EXPECT_EQ(kousei.TargetRowFor(-1), 0);
    for (int row = 1; row <= kSougouKouseiRows; ++row) kousei.SetRow(row, Job(row));
    EXPECT_EQ(kousei.TargetRowFor(0), 0);
}

TEST_F(SougouKouseiTest, TwoTakeInsInOneTenthOfASecondGetTwoKeys)
{
    // With the clock stopped both take-ins derive the same key from the time, so the second one
    // has to be changed to stay unique. The key ties a row to its item in the .SEI file, and two
    // equal keys would make two jobs share their lines.
    Clock::Freeze(Clock::FromUtc(2026, 3, 4, 5, 6, 7, 120));
    const KoujiJouhouRec a = Estimate("EST0000000001", 101, 7, 0, {2024, 6, 1});
    const KoujiJouhouRec b = Estimate("EST0000000002", 102, 7, 0, {2024, 6, 1});
    kousei.TakeIn(a, 0);
    kousei.TakeIn(b, 0);
    EXPECT_NE(Val(kousei.Row(1).lineKey), Val(kousei.Row(2).lineKey));
    EXPECT_NE(Val(kousei.Row(2).lineKey), 0);
    // The format: tenths of a second since 1999 with months of 31 days, low 32 bits.
    ClockTime t;
    t.year = 1999;
    t.month = 1;
    t.day = 1;
    EXPECT_EQ(LineKeyFromClock(t), 0u);
    t.day = 2;
    t.millisecond = 999;
    // One day is 24 × 60 × 60 × 10 = 864000 tenths, and 999 ms adds 9, not 10: milliseconds are
    // cut off, not rounded.
    EXPECT_EQ(LineKeyFromClock(t), 864009u);
    t = ClockTime{2026, 3, 4, 5, 6, 7, 120, 0};
    // Worked out in 64 bits because the sum, 8734359671, no longer fits in 32. Taking off 2 ×
    // 4294967296 leaves the key 144425079. Month and day count from zero, hence 2 and 3 for 4
    // March.
    const std::uint64_t wide = ((((((2026ull - 1999) * 12 + 2) * 31 + 3) * 24 + 5) * 60 + 6) * 60 + 7) * 10 + 1;
    EXPECT_EQ(LineKeyFromClock(t), static_cast<std::uint32_t>(wide));
}

TEST_F(SougouKouseiTest, MoveInsertAndTheRowLimit)
{
    for (int row = 1; row <= 5; ++row) kousei.SetRow(row, Job(row));
    // When the target row is filled, the rows between close up toward the source: 3, 4 and 5 each
    // move up one and job 2 takes row 5.
    EXPECT_TRUE(kousei.MoveRow(2, 5));
    std::vector<int> order;
    for (int row = 1; row <= 5; ++row) order.push_back(Val(kousei.Row(row).lineKey));
    EXPECT_EQ(order, (std::vector<int>{1, 3, 4, 5, 2}));
    EXPECT_TRUE(kousei.MoveRow(5, 1));  // upward: the rows between move down
    order.clear();
    for (int row = 1; row <= 5; ++row) order.push_back(Val(kousei.Row(row).lineKey));
    EXPECT_EQ(order, (std::vector<int>{2, 1, 3, 4, 5}));
    // An empty target simply receives the row; nothing between shifts and row 1 is left blank. The
    // moved job becomes number 5 because the blank rows aren't counted, and MoveRow renumbers
    // without a separate call.
    EXPECT_TRUE(kousei.MoveRow(1, 9));  // into an empty row
    EXPECT_TRUE(kousei.IsEmpty(1));
    EXPECT_EQ(Val(kousei.Row(9).lineKey), 2);
    EXPECT_EQ(Number(kousei, 9), "5");
    EXPECT_FALSE(kousei.MoveRow(1, 3));  // an empty source

    EXPECT_TRUE(kousei.InsertBlank(2));
    EXPECT_TRUE(kousei.IsEmpty(2));
    EXPECT_EQ(Val(kousei.Row(3).lineKey), 1);
    kousei.SetRow(100, Job(100));
    // Inserting pushes rows down, so a filled row 100 would fall off the end. That alone blocks
    // it, even though there are empty rows higher up.
    EXPECT_FALSE(kousei.CanInsert());
    EXPECT_FALSE(kousei.InsertBlank(2));
}

TEST_F(SougouKouseiTest, DeleteEraseAndRestoreWithTheDeletedMarks)
{
    std::vector<SoukatuGyouRec> summary(1);
    summary[0].kind = kSoukatuKoumoku;
    summary[0].rowNumber = 1;
    for (int i = 1; i <= 4; ++i) {
        const std::string file = "EST000000000" + std::to_string(i);
        ASSERT_EQ(kousei.TakeIn(Estimate(file.c_str(), 100 + i, 7, 0, {2024, 6, 1}, summary), 0), i);
    }
    // Copied as plain values, since the rows they come from are about to shift.
    const std::int32_t k2 = kousei.Row(2).lineKey, k3 = kousei.Row(3).lineKey, k4 = kousei.Row(4).lineKey;
    // The range includes both ends and the gap closes, so job 4 moves up to row 2. The marks are
    // read back from the .SEI file without a Save of the composition, so the delete command itself
    // must write them.
    ASSERT_TRUE(kousei.DeleteRows(2, 3));
    EXPECT_EQ(Val(kousei.Row(2).lineKey), k4);
    EXPECT_TRUE(kousei.IsEmpty(3));
    EXPECT_TRUE(Marked(k2));
    EXPECT_TRUE(Marked(k3));
    EXPECT_FALSE(Marked(k4));
    ASSERT_TRUE(kousei.CanRestore());
    // Puts the rows back where they were, pushes job 4 down to row 4 again and clears the marks.
    // It works once per deletion. The items' lines were only marked, not removed, so they can
    // still be loaded afterwards.
    ASSERT_TRUE(kousei.Restore());
    EXPECT_EQ(Val(kousei.Row(2).lineKey), k2);
    EXPECT_EQ(Val(kousei.Row(3).lineKey), k3);
    EXPECT_EQ(Val(kousei.Row(4).lineKey), k4);
    EXPECT_FALSE(Marked(k2));
    EXPECT_FALSE(Marked(k3));
    EXPECT_FALSE(kousei.CanRestore());
    SeikyuuKoujiLines lines;
    ASSERT_TRUE(lines.Load(kInvoice, k2));
    EXPECT_EQ(lines.LastLine(), 1);

    // Erasing leaves the rows in place; restoring refills them there.
    ASSERT_TRUE(kousei.EraseRows(3, 4));
    EXPECT_TRUE(kousei.IsEmpty(3));
    EXPECT_TRUE(kousei.IsEmpty(4));
    EXPECT_TRUE(Marked(k3));
    EXPECT_EQ(Number(kousei, 1), "1");
    ASSERT_TRUE(kousei.Restore());
    EXPECT_EQ(Val(kousei.Row(3).lineKey), k3);
    EXPECT_EQ(Val(kousei.Row(4).lineKey), k4);
    // Had the restore inserted rows as after a deletion, something would have been pushed down to
    // row 5.
    EXPECT_EQ(Val(kousei.Row(5).kind), kSougouEmpty);
    EXPECT_FALSE(Marked(k4));

    // Any other command forgets what could be restored.
    ASSERT_TRUE(kousei.DeleteRows(1, 1));
    kousei.MoveRow(1, 2);
    EXPECT_FALSE(kousei.CanRestore());
}

TEST_F(SougouKouseiTest, OpenJobAndItsTotals)
{
    kousei.SetRow(3, Job(33));
    EXPECT_EQ(kousei.FindJobByKey(99), nullptr);
    // Finding a job also makes it the open one. OpenJobRow, UpdateJobTotals and OpenJobRecord take
    // no key and depend on this call having come first.
    const SougouKouseiRec* open = kousei.FindJobByKey(33);
    ASSERT_NE(open, nullptr);
    EXPECT_EQ(kousei.OpenJobRow(), 3);
    GoukeiKingakuRec t;
    t.amount[0] = 1;
    t.amount[1] = 2;
    t.amount[2] = 3;
    t.amount[3] = 4;
    // Only the first two amounts are checked, as sale and cost; 3 and 4 differ from them so that a
    // mixed-up index would show. The 5 goes to the labour.
    EXPECT_TRUE(kousei.UpdateJobTotals(t, 5));
    EXPECT_EQ(Val(kousei.Row(3).sale), 1);
    EXPECT_EQ(Val(kousei.Row(3).cost), 2);
    EXPECT_EQ(Val(kousei.Row(3).kousuu), 5);
    EXPECT_TRUE(kousei.SetJobTaxMode(33, 2));
    EXPECT_EQ(Val(kousei.Row(3).zeiMode), 2);
    EXPECT_FALSE(kousei.SetJobTaxMode(34, 1));
    EXPECT_TRUE(kousei.SetJobAmounts(33, 3, 7, 8));
    EXPECT_EQ(Val(kousei.OpenJobRecord()->sale), 7);
    // Key and row must agree: job 33 is in row 3, so naming row 4 is refused.
    EXPECT_FALSE(kousei.SetJobAmounts(33, 4, 7, 8));
}

TEST_F(SougouKouseiTest, FailedSaveSaysSoAndKeepsTheChanges)
{
    // A folder where the file should be: the rewritten file cannot replace it.
    std::filesystem::create_directories(SeikyuuPath(kInvoice, ".SKO") / "x");
    kousei.SetRow(1, Job(1));
    kousei.MarkChanged();
    EXPECT_FALSE(kousei.Save());
    // The change flag may be cleared only by a save that succeeded. Here it stays set and the row
    // stays in memory, so the user can save again without losing work.
    EXPECT_TRUE(kousei.Changed());
    ASSERT_EQ(messages.Messages().size(), 1u);
    EXPECT_EQ(Val(messages.Messages()[0].text), kKouseiNotSaved);
    EXPECT_EQ(Val(kousei.Row(1).lineKey), 1);
}

}  // namespace
