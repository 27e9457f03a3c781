/*
 * Checks how CKoujiFileReader gets rows out of job files that the tests put into WORK, either
 * through CKoujiFile or as raw bytes. The sheet records carry their own row number, counted from
 * 1, and a loader copies each to that row of a table the caller owns. Tables filled beforehand
 * with 0xEE show which bytes a loader copied, cleared or left alone. The reader must be open on a
 * fitting kind before a loader is called, and one reader can be opened on file after file;
 * ReadHeaderFile takes the path itself and needs no Open. Other tests cover damaged files, refused
 * names and a zeroed journal.
 */
#include "common/KoujiFileReader.h"

#include <cstring>
#include <functional>

#include "common/Folders.h"
#include "common/KoujiJouhou.h"
#include "common/KoujiTestFiles.h"
#include "platform/Cp932.h"
#include "support/PackedValue.h"

namespace {

constexpr const char* kJob = "HANDOVER1";

// A record of `size` bytes filled with `fill`, with a row number at `offset` (16 or 32 bits).
std::string Rec(int size, char fill, int offset, int rowNumber, bool bits16)
{
    // `offset` plus the width of the number must stay within `size`, because memcpy checks
    // nothing: with size 353 and offset 349 a 32-bit number fills bytes 349 to 352, the very end
    // of the record.
    std::string r(static_cast<std::size_t>(size), fill);
    if (bits16) {
        // Narrowed first, so that the two bytes copied are the number's own; -5 is stored as fb ff
        // on a little-endian machine.
        std::int16_t v = static_cast<std::int16_t>(rowNumber);
        std::memcpy(r.data() + offset, &v, 2);
    } else {
        std::memcpy(r.data() + offset, &rowNumber, 4);
    }
    return r;
}

// The row number takes bytes 156 and 157 and `at158` the four bytes right behind it. The FSK and
// TSK loaders leave out a record whose value there is 0; the BSK loader takes it all the same.
std::string ResultRec(char fill, int rowNumber, std::int32_t at158, int size = 194)
{
    std::string r = Rec(size, fill, 156, rowNumber, true);
    std::memcpy(r.data() + 158, &at158, 4);
    return r;
}

// Holds the helpers that put records into WORK and cut single rows out of a loaded table for
// comparison.
class KoujiFileReaderTest : public DataFolderTest {
protected:
    // Has no extension: the reader adds the one that belongs to the kind it is asked to open.
    std::filesystem::path Prefix() const { return Folders::Work() / kJob; }

    // Writes the item's records into the job's file of that kind in WORK.
    void WriteItem(KoujiFileKind kind, int key, const std::vector<std::string>& records)
    {
        // Local on purpose of order: the file has to be finished with when the helper returns,
        // since the tests open a reader on it next. A failed ASSERT in here ends only this helper,
        // and the calling test runs on.
        CKoujiFile f;
        ASSERT_TRUE(f.Open(kind, kKoujiUpdate, kJob, kKoujiFolderWork));
        f.SelectItem(key);
        for (const auto& r : records) ASSERT_TRUE(f.WriteRecord(r.data(), static_cast<int>(r.size())));
        ASSERT_EQ(f.CommitItem(), KoujiCommitResult::Ok);
    }

    static std::string Row(const std::vector<unsigned char>& table, int row, int rowSize)
    {
        // Nothing checks the row, so the caller must keep (row + 1) * rowSize within the table.
        return std::string(reinterpret_cast<const char*>(table.data()) + row * rowSize, rowSize);
    }
};

// Three take-off rows numbered 1, 2 and 5 land in table rows 0, 1 and 4 with zero tails; the
// other rows get only their bytes 4 to 11 cleared.
TEST_F(KoujiFileReaderTest, TakeOffRowsArePlacedByTheirRowNumbers)
{
    WriteItem(KoujiFileKind::BZH, 7, {Rec(353, 'a', 349, 1, false), Rec(353, 'b', 349, 2, false),
                                      Rec(353, 'e', 349, 5, false)});
    CKoujiFileReader reader;
    ASSERT_TRUE(reader.Open(KoujiFileKind::BZH, Prefix()));
    std::vector<unsigned char> table(kBugakeZairyouRows * kBugakeZairyouRowSize, 0xEE);
    reader.LoadBugakeZairyouRows(7, table.data());

    const int size = kBugakeZairyouRowSize;
    // 353 record bytes and 24 zeros make 377. Comparing strings compares their lengths too, so
    // this line also fixes kBugakeZairyouRowSize.
    EXPECT_EQ(Row(table, 0, size), Rec(353, 'a', 349, 1, false) + std::string(24, '\0'));
    EXPECT_EQ(Row(table, 1, size), Rec(353, 'b', 349, 2, false) + std::string(24, '\0'));
    EXPECT_EQ(Row(table, 4, size), Rec(353, 'e', 349, 5, false) + std::string(24, '\0'));
    std::string cleared(size, '\xEE');
    cleared.replace(4, 8, std::string(8, '\0'));
    EXPECT_EQ(Row(table, 2, size), cleared);
    // Far beyond the highest row number loaded, which shows that the clearing does not stop at the
    // last record's row.
    EXPECT_EQ(Row(table, 999, size), cleared);
}

// The same five records go into a BSK and an FSK file, so any difference between the two tables
// comes from the loaders and not from the data.
TEST_F(KoujiFileReaderTest, ResultRowsReadTheWholeChainAndSkipByTheValueAt158)
{
    std::vector<std::string> records;
    for (int i = 1; i <= 5; ++i) records.push_back(ResultRec(static_cast<char>('0' + i), i, i == 3 ? 0 : 9));
    WriteItem(KoujiFileKind::BSK, 4, records);
    WriteItem(KoujiFileKind::FSK, 4, records);
    // Row 300 is 0x012C and needs both bytes of the 16-bit number; read as a single byte it would
    // be 44. Row 2 has the value 0 at 158 and must not be taken.
    WriteItem(KoujiFileKind::TSK, 4, {ResultRec('t', 2, 0, 212), ResultRec('u', 300, 1, 212)});

    CKoujiFileReader reader;
    std::vector<unsigned char> bsk(kBugakeSekisanRows * 194, 0xEE), fsk(kFukugouSekisanRows * 194, 0xEE),
        tsk(kTantaiSekisanRows * 212, 0xEE);
    ASSERT_TRUE(reader.Open(KoujiFileKind::BSK, Prefix()));
    reader.LoadBugakeSekisanRows(4, bsk.data());
    ASSERT_TRUE(reader.Open(KoujiFileKind::FSK, Prefix()));  // 198-byte slots
    reader.LoadFukugouSekisanRows(4, fsk.data());
    ASSERT_TRUE(reader.Open(KoujiFileKind::TSK, Prefix()));
    reader.LoadTantaiSekisanRows(4, tsk.data());

    for (int i = 1; i <= 5; ++i) {
        EXPECT_EQ(Row(bsk, i - 1, 194), records[i - 1]) << i;
        // Record 3 is the one with 0 at 158. It is expected in the BSK table above, but its FSK
        // row is compared with a merely cleared row below.
        if (i != 3) {
            EXPECT_EQ(Row(fsk, i - 1, 194), records[i - 1]) << i;
        }
    }
    std::string cleared(194, '\xEE');
    cleared.replace(158, 4, std::string(4, '\0'));
    EXPECT_EQ(Row(fsk, 2, 194), cleared);  // the value at 158 was 0: not taken
    EXPECT_EQ(Row(bsk, 5, 194), cleared);
    EXPECT_EQ(Row(tsk, 299, 212), ResultRec('u', 300, 1, 212));
    EXPECT_EQ(static_cast<unsigned char>(Row(tsk, 1, 212)[0]), 0xEE);
}

// Row numbers from another company's files are range-checked; nothing outside the table is
// written and the loaders that check the key first leave the table alone for key 0.
TEST_F(KoujiFileReaderTest, RowNumbersOutOfRangeAreSkipped)
{
    // The only usable record comes last, so a loader that gave up at the first bad number would
    // miss it. Row 0 would land just before the table and row 201 just after it, while 0x7fffffff
    // times the row size overflows 32 bits.
    WriteItem(KoujiFileKind::TZH, 2, {Rec(930, 'a', 887, 0, false), Rec(930, 'b', 887, -1, false),
                                      Rec(930, 'c', 887, 201, false), Rec(930, 'd', 887, 0x7fffffff, false),
                                      Rec(930, 'e', 887, 200, false)});
    WriteItem(KoujiFileKind::BKH, 2, {Rec(69, 'k', 67, 51, true), Rec(69, 'l', 67, -5, true),
                                      Rec(69, 'm', 67, 50, true)});
    WriteItem(KoujiFileKind::FukugouTKH, 2, {Rec(69, 'f', 67, 1, true)});
    WriteItem(KoujiFileKind::FZH, 2, {Rec(2510, 'z', 131, 501, false), Rec(2510, 'y', 131, 1, false)});

    CKoujiFileReader reader;
    // The caller's tables sit inside larger buffers whose guard bytes must stay.
    std::vector<unsigned char> tzh((kTantaiZairyouRows + 2) * 930, 0xEE);
    ASSERT_TRUE(reader.Open(KoujiFileKind::TZH, Prefix()));
    // The table starts one row into the buffer, so row number n ends up in buffer row n: number
    // 200 in row 200, with rows 0 and 201 as guards.
    reader.LoadTantaiZairyouRows(0, tzh.data() + 930);
    EXPECT_EQ(tzh[930], 0xEE);  // key 0: untouched
    reader.LoadTantaiZairyouRows(2, tzh.data() + 930);
    EXPECT_EQ(Row(tzh, 200, 930), Rec(930, 'e', 887, 200, false));
    EXPECT_EQ(Row(tzh, 0, 930), std::string(930, '\xEE'));
    EXPECT_EQ(Row(tzh, 201, 930), std::string(930, '\xEE'));
    // Rows without a record are cleared from their first byte in this table, unlike the take-off
    // rows, whose bytes 0 to 3 stay as they were.
    for (int row = 1; row < 200; ++row) ASSERT_EQ(tzh[row * 930], 0) << row;

    std::vector<unsigned char> keihi((kReaderKeihiRows + 1) * 69, 0xEE);
    ASSERT_TRUE(reader.Open(KoujiFileKind::BKH, Prefix()));
    reader.LoadKeihiRows(2, keihi.data());
    EXPECT_EQ(Row(keihi, 49, 69), Rec(69, 'm', 67, 50, true));
    EXPECT_EQ(Row(keihi, 50, 69), std::string(69, '\xEE'));

    // The composite expense rows are read from the shared .TKH under either kind.
    std::vector<unsigned char> tkh(kReaderKeihiRows * 69, 0xEE);
    ASSERT_TRUE(reader.Open(KoujiFileKind::FukugouTKH, Prefix()));
    reader.LoadKeihiRowsTo(2, tkh.data());
    EXPECT_EQ(Row(tkh, 0, 69), Rec(69, 'f', 67, 1, true));
    // In an expense row without a record only bytes 4 to 7 are cleared.
    EXPECT_EQ(BytesToHex(Row(tkh, 1, 69).substr(0, 9)), "ee ee ee ee 00 00 00 00 ee");

    std::vector<unsigned char> fzh(kFukugouZairyouRows * 2510, 0xEE);
    ASSERT_TRUE(reader.Open(KoujiFileKind::FZH, Prefix()));
    reader.LoadFukugouZairyouRows(2, fzh.data());
    EXPECT_EQ(Row(fzh, 0, 2510), Rec(2510, 'y', 131, 1, false));

    // The unit sheet's expense file is read by the same loaders.
    WriteItem(KoujiFileKind::TKH, 3, {Rec(69, 'u', 67, 2, true)});
    ASSERT_TRUE(reader.Open(KoujiFileKind::TKH, Prefix()));
    reader.LoadKeihiRows(3, keihi.data());
    EXPECT_EQ(Row(keihi, 1, 69), Rec(69, 'u', 67, 2, true));

    // A loader on a reader open on a kind of another record size only clears.
    std::vector<unsigned char> bzh(kBugakeZairyouRows * kBugakeZairyouRowSize, 0xEE);
    // The reader is still open on the 69-byte expense records here. Byte 0 keeps its fill and byte
    // 4 becomes 0, so the clearing ran but no row was copied.
    reader.LoadBugakeZairyouRows(2, bzh.data());
    EXPECT_EQ(bzh[0], 0xEE);
    EXPECT_EQ(bzh[4], 0);
}

// A damaged or hostile file: links that loop, a head cut short, a directory entry that points
// past the records.
TEST_F(KoujiFileReaderTest, DamagedFilesAreReadWithoutHangingOrCrashing)
{
    std::filesystem::path bzh = Folders::Work() / (std::string(kJob) + ".BZH");
    // Item 7 starts at record 1 and its links run 1, 2, 3 and back to 1. Item 8 starts at record
    // 0x63, which is 99, although the head gives 4 as the next free record.
    WriteBytes(bzh, ExpectedDir{"04000000 00000000",
                                {{0, "07000000 01000000 00 000000"}, {1, "08000000 63000000 ff 000000"}},
                                {{"02000000", Rec(353, 'a', 349, 1, false)},
                                 {"03000000", Rec(353, 'b', 349, 2, false)},
                                 {"01000000", Rec(353, 'c', 349, 3, false)}}}
                        .Bytes());
    CKoujiFileReader reader;
    ASSERT_TRUE(reader.Open(KoujiFileKind::BZH, Prefix()));
    std::vector<unsigned char> table(kBugakeZairyouRows * kBugakeZairyouRowSize, 0);
    reader.LoadBugakeZairyouRows(7, table.data());
    // The third record arrived, so the walk goes through the whole loop once before it ends.
    EXPECT_EQ(table[2 * kBugakeZairyouRowSize], 'c');
    // Nothing is compared afterwards; the call only has to return.
    reader.LoadBugakeZairyouRows(8, table.data());

    std::vector<KoujiDirEntry> entries(kKoujiDirEntryCount);
    EXPECT_TRUE(reader.LoadDirectory(entries.data()));
    EXPECT_EQ(Val(entries[0].key), 7);
    EXPECT_EQ(Val(entries[1].key), 8);
    EXPECT_EQ(entries[1].deleted, 0xFF);

    // Cut short: no directory, no rows, no change to the file.
    WriteBytes(bzh, ExpectedDir{"04000000 00000000", {{0, "07000000 01000000 00 000000"}}, {}}.Bytes().substr(0, 100));
    ASSERT_TRUE(reader.Open(KoujiFileKind::BZH, Prefix()));
    entries[0].key = 99;
    // The 100 bytes left hold the 8-byte head and seven whole 12-byte entries, item 7's among
    // them. The load still fails as a whole, and it overwrites the 99 with 0 so that no stale key
    // is left for the caller.
    EXPECT_FALSE(reader.LoadDirectory(entries.data()));
    EXPECT_EQ(Val(entries[0].key), 0);
    // Filled again because the earlier loads left rows in the table that would hide what this one
    // does.
    std::memset(table.data(), 0xEE, table.size());
    reader.LoadBugakeZairyouRows(7, table.data());
    EXPECT_EQ(table[0], 0xEE);
    EXPECT_EQ(table[4], 0);
    reader.Close();
    EXPECT_EQ(ReadBytes(bzh).size(), 100u);
}

TEST_F(KoujiFileReaderTest, NamesAreCheckedBeforeAnyPathIsUsed)
{
    WriteItem(KoujiFileKind::BEX, 3, {std::string(129, 'x')});
    // Gives the names that climb out of WORK a readable file to hit. Without it Open would fail
    // merely because the file is missing, and the name check would go untested.
    WriteBytes(Folders::Data() / "ESC.BEX", ReadBytes(Folders::Work() / (std::string(kJob) + ".BEX")));
    CKoujiFileReader reader;
    // On POSIX a backslash is an ordinary character in a file name, so the last name is not split
    // into folders and has to be refused for its characters. The one of 17 letters is refused for
    // its length alone.
    for (const std::filesystem::path& bad :
         {Folders::Work() / ".." / "ESC", Folders::Work() / "../ESC", Folders::Work() / "a.b",
          Folders::Work() / "a b", Folders::Work() / std::string(17, 'A'), Folders::Work() / "",
          Folders::Work() / "x\\..\\ESC"}) {
        EXPECT_FALSE(reader.Open(KoujiFileKind::BEX, bad)) << bad;
        KoujiJouhouRec header;
        EXPECT_FALSE(reader.ReadHeaderFile(bad, &header)) << bad;
    }
    EXPECT_FALSE(reader.Open(KoujiFileKind::HRX, Prefix()));
    EXPECT_FALSE(reader.Open(KoujiFileKind::BKH, Prefix()));  // missing

    ASSERT_TRUE(reader.Open(KoujiFileKind::BEX, Prefix()));
    std::string out(129, '-');
    EXPECT_TRUE(reader.ReadRec129(3, out.data()));
    EXPECT_EQ(out, std::string(129, 'x'));
    // Item 4 was not written, so this is a plain miss in an open file; the read after Close fails
    // even for item 3, which was found before.
    EXPECT_FALSE(reader.ReadRec129(4, out.data()));
    reader.Close();
    EXPECT_FALSE(reader.ReadRec129(3, out.data()));
}

TEST_F(KoujiFileReaderTest, HeaderCoverAndSmallRecords)
{
    std::filesystem::path kjh = Folders::Work() / (std::string(kJob) + ".KJH");
    CKoujiFileReader reader;
    KoujiJouhouRec header;
    WriteBytes(kjh, std::string(300, 'h'));
    // 300 bytes are fewer than the 380 of a whole header, so nothing is accepted.
    EXPECT_FALSE(reader.ReadHeaderFile(Prefix(), &header));

    // Another version is read all the same; texts are bounded inside their fields.
    std::string bytes(380, 'h');
    // The version takes the last four bytes, 376 to 379. All other bytes are 'h' with no
    // terminator, so a text read without a bound would run on into the next field.
    bytes.replace(376, 4, "J009");
    WriteBytes(kjh, bytes);
    ASSERT_TRUE(reader.ReadHeaderFile(Prefix(), &header));
    EXPECT_EQ(SjisFieldText(header.fileName), std::string(16, 'h'));
    EXPECT_EQ(SjisFieldText(header.bikou), std::string(36, 'h'));
    EXPECT_EQ(SjisFieldText(header.futsuu.shokushu), std::string(20, 'h'));
    EXPECT_TRUE(messages.Messages().empty());

    // The cover file is always ".KGM" here, whatever the folder.
    WriteBytes(Folders::Work() / (std::string(kJob) + ".KGM"), "cover");
    // CKoujiFile names this kind ".SKM" in WORK, so the two classes look for different files
    // there.
    EXPECT_TRUE(reader.Open(KoujiFileKind::KGM, Prefix()));

    WriteBytes(Folders::Work() / (std::string(kJob) + ".KKS"), std::string(166, 'k') + "short");
    ASSERT_TRUE(reader.Open(KoujiFileKind::KKS, Prefix()));
    std::string row(166, '-');
    EXPECT_TRUE(reader.ReadKouseiRec(row.data()));
    // Only the 5 bytes of "short" remain; a partial row counts as the end of the file.
    EXPECT_FALSE(reader.ReadKouseiRec(row.data()));

    WriteItem(KoujiFileKind::TEX, 6, {std::string(32, 't')});
    WriteItem(KoujiFileKind::KEX, 6, {std::string(64, 'q'), std::string(64, 'r')});
    std::string r32(32, '-'), r64(64, '-');
    ASSERT_TRUE(reader.Open(KoujiFileKind::TEX, Prefix()));
    reader.ReadRec32(6, r32.data());
    EXPECT_EQ(r32, std::string(32, 't'));
    // Key 0 zeroes the buffer, so the 't' bytes of the read before do not pass for this item's
    // record.
    reader.ReadRec32(0, r32.data());
    EXPECT_EQ(r32, std::string(32, '\0'));
    ASSERT_TRUE(reader.Open(KoujiFileKind::KEX, Prefix()));
    EXPECT_TRUE(reader.ReadRec64(6, r64.data()));
    // The item holds two records, and the read delivers the first.
    EXPECT_EQ(r64, std::string(64, 'q'));
}

}  // namespace

// Whichever reader opens a job file first after a save's journal was left as zeros (what a power
// loss can leave), it gets nothing, the user is told the file could not be read, and no save goes
// over the file until something has read it again.
TEST_F(KoujiFileReaderTest, TheFirstReaderOfAFileWithAZeroedJournalSaysSoAndNoSaveGoesOverIt)
{
    WriteItem(KoujiFileKind::BZH, 6, {std::string(357, 'b')});
    WriteBytes(Folders::Work() / (std::string(kJob) + ".KJH"), std::string(380, 'h'));
    // `kind` selects both the file whose journal is zeroed and the way it is read again
    // afterwards. `read` uses temporary readers, which are gone before the checks begin.
    struct Case {
        const char* reader;
        KoujiFileKind kind;
        std::function<bool()> read;
    } cases[] = {
        {"job file", KoujiFileKind::BZH,
         [] { return CKoujiFile().Open(KoujiFileKind::BZH, kKoujiRead, kJob, kKoujiFolderWork); }},
        {"other job's file", KoujiFileKind::BZH,
         [this] { return CKoujiFileReader().Open(KoujiFileKind::BZH, Prefix()); }},
        {"other job's header", KoujiFileKind::KJH,
         [this] {
             KoujiJouhouRec h;
             return CKoujiFileReader().ReadHeaderFile(Prefix(), &h);
         }},
        {"job header", KoujiFileKind::KJH,
         [] {
             KoujiJouhouRec h;
             return CKoujiFile::ReadHeader(&h, kJob, kKoujiFolderWork);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reader);
        const auto path = MakeKoujiFilePath(c.kind, kJob, kKoujiFolderWork);
        const std::string before = ReadBytes(path);
        // Written anew for each case, because the cases share two files and the second read of the
        // case before has already put its file right.
        WriteBytes(BinaryFile::JournalPath(path), std::string(4096, '\0'));
        messages.Clear();
        EXPECT_FALSE(c.read());
        ASSERT_EQ(messages.Messages().size(), 1u);
        // rfind with position 0 matches only at the start, so this checks how the message begins
        // and leaves the rest of its text open.
        EXPECT_EQ(messages.Messages()[0].text.rfind(path.string() + "\nを読み込めませんでした。", 0), 0u)
            << messages.Messages()[0].text;
        BinaryFile f;
        // Must come before the file is read again: that read is what allows writing, as the same
        // Open shows at the end of the loop.
        EXPECT_FALSE(f.Open(path, BinaryFile::Access::ReadWrite));
        EXPECT_EQ(ReadBytes(path), before);
        // Read again, it is the file's own.
        messages.Clear();
        KoujiJouhouRec h;
        EXPECT_TRUE(c.kind == KoujiFileKind::KJH ? CKoujiFileReader().ReadHeaderFile(Prefix(), &h)
                                                 : CKoujiFileReader().Open(c.kind, Prefix()));
        EXPECT_TRUE(messages.Messages().empty());
        EXPECT_TRUE(f.Open(path, BinaryFile::Access::ReadWrite));
    }
}
