#include "common/KoujiFile.h"

#include <cstring>

#include "common/Folders.h"
#include "common/KoujiTestFiles.h"

namespace {

constexpr const char* kJob = "0A1B2C3D4E5F6";
constexpr int kPayload = 32;  // .TEX: 32-byte records in 36-byte slots

class KoujiFileTest : public DataFolderTest {
protected:
    std::filesystem::path TexPath() const { return Folders::Mitsumori() / (std::string(kJob) + ".TEX"); }

    // Selects the item and writes one record per fill character, then commits.
    KoujiCommitResult WriteItem(CKoujiFile& f, int key, const std::string& fills)
    {
        f.SelectItem(key);
        for (char c : fills) EXPECT_TRUE(f.WriteRec32(Payload(c, kPayload).data()));
        return f.CommitItem();
    }

    std::string ReadItem(CKoujiFile& f, int key)
    {
        f.SelectItem(key);
        std::string fills;
        char buf[kPayload];
        while (f.ReadRec32(buf)) fills += buf[0];
        return fills;
    }
};

TEST_F(KoujiFileTest, NewDirectoryFileGetsAnEmptyHeadOnFirstSelection)
{
    CKoujiFile f;
    ASSERT_TRUE(f.Open(KoujiFileKind::TEX, kKoujiUpdate, kJob, kKoujiFolderMitsumori));
    f.SelectItem(123);
    f.Close();
    EXPECT_TRUE(SameBytes(ReadBytes(TexPath()), ExpectedDir{"01000000 00000000", {}, {}}.Bytes()));
}

// The sequence of the store's edge cases, with every file compared whole after each step.
TEST_F(KoujiFileTest, SelectWriteCommitDeleteAndReuseAreByteExact)
{
    const std::string A = Payload('A', kPayload), B = Payload('B', kPayload), C = Payload('C', kPayload),
                      D = Payload('D', kPayload), E = Payload('E', kPayload), F = Payload('F', kPayload),
                      G = Payload('G', kPayload), H = Payload('H', kPayload);
    {
        // Three records for item 7: head (4, 0), entry 0 = {7, 1, 0}, records 1 → 2 → 3 → 0.
        CKoujiFile f;
        ASSERT_TRUE(f.Open(KoujiFileKind::TEX, kKoujiUpdate, kJob, 0));
        EXPECT_EQ(WriteItem(f, 7, "ABC"), KoujiCommitResult::Ok);
    }
    EXPECT_TRUE(SameBytes(ReadBytes(TexPath()),
                          ExpectedDir{"04000000 00000000",
                                      {{0, "07000000 01000000 00 000000"}},
                                      {{"02000000", A}, {"03000000", B}, {"00000000", C}}}
                              .Bytes()));
    {
        // Item 7 rewritten with one record: record 1 reused, 2 and 3 go to the free list.
        CKoujiFile f;
        ASSERT_TRUE(f.Open(KoujiFileKind::TEX, kKoujiUpdate, kJob, 0));
        EXPECT_EQ(WriteItem(f, 7, "D"), KoujiCommitResult::Ok);
    }
    EXPECT_TRUE(SameBytes(ReadBytes(TexPath()),
                          ExpectedDir{"04000000 02000000",
                                      {{0, "07000000 01000000 00 000000"}},
                                      {{"00000000", D}, {"03000000", B}, {"00000000", C}}}
                              .Bytes()));
    {
        // A new item 9 with two records takes 2 and 3 from the free list.
        CKoujiFile f;
        ASSERT_TRUE(f.Open(KoujiFileKind::TEX, kKoujiUpdate, kJob, 0));
        EXPECT_EQ(WriteItem(f, 9, "EF"), KoujiCommitResult::Ok);
    }
    const ExpectedDir afterNine{"04000000 00000000",
                                {{0, "07000000 01000000 00 000000"}, {1, "09000000 02000000 00 000000"}},
                                {{"00000000", D}, {"03000000", E}, {"00000000", F}}};
    EXPECT_TRUE(SameBytes(ReadBytes(TexPath()), afterNine.Bytes()));

    // Marking item 9 deleted and restoring it touches only the mark byte.
    const int nine = 9;
    CKoujiFile::MarkItemsDeleted(&nine, 1, kJob, 0);
    ExpectedDir marked = afterNine;
    marked.entryHex[1] = "09000000 02000000 ff 000000";
    EXPECT_TRUE(SameBytes(ReadBytes(TexPath()), marked.Bytes()));
    CKoujiFile::UnmarkItemsDeleted(&nine, 1, kJob, 0);
    EXPECT_TRUE(SameBytes(ReadBytes(TexPath()), afterNine.Bytes()));

    // Item 7 deleted, then a new item 11: it takes entry 0 and item 7's chain joins the free list.
    const int seven = 7;
    CKoujiFile::MarkItemsDeleted(&seven, 1, kJob, 0);
    {
        CKoujiFile f;
        ASSERT_TRUE(f.Open(KoujiFileKind::TEX, kKoujiUpdate, kJob, 0));
        EXPECT_EQ(ReadItem(f, 7), "D");  // a marked item still reads: restorable
        EXPECT_EQ(WriteItem(f, 11, "G"), KoujiCommitResult::Ok);
    }
    EXPECT_TRUE(SameBytes(ReadBytes(TexPath()),
                          ExpectedDir{"05000000 01000000",
                                      {{0, "0b000000 04000000 00 000000"}, {1, "09000000 02000000 00 000000"}},
                                      {{"00000000", D}, {"03000000", E}, {"00000000", F}, {"00000000", G}}}
                              .Bytes()));
    {
        // The freed record is reused before the file grows.
        CKoujiFile f;
        ASSERT_TRUE(f.Open(KoujiFileKind::TEX, kKoujiUpdate, kJob, 0));
        EXPECT_EQ(WriteItem(f, 12, "H"), KoujiCommitResult::Ok);
        EXPECT_EQ(ReadItem(f, 9), "EF");
        EXPECT_EQ(ReadItem(f, 11), "G");
        EXPECT_EQ(ReadItem(f, 7), "");
    }
    EXPECT_TRUE(SameBytes(ReadBytes(TexPath()),
                          ExpectedDir{"05000000 00000000",
                                      {{0, "0b000000 04000000 00 000000"},
                                       {1, "09000000 02000000 00 000000"},
                                       {2, "0c000000 01000000 00 000000"}},
                                      {{"00000000", H}, {"03000000", E}, {"00000000", F}, {"00000000", G}}}
                              .Bytes()));
}

TEST_F(KoujiFileTest, GrowingAnItemTakesFreeRecordsThenTheEnd)
{
    CKoujiFile f;
    ASSERT_TRUE(f.Open(KoujiFileKind::TEX, kKoujiUpdate, kJob, 0));
    WriteItem(f, 1, "AB");
    WriteItem(f, 2, "C");
    WriteItem(f, 1, "");  // item 1 emptied: records 1 and 2 freed, entry keeps the key
    EXPECT_EQ(WriteItem(f, 2, "DEFG"), KoujiCommitResult::Ok);  // 3 reused, 1 and 2 free, 4 new
    f.Close();
    EXPECT_TRUE(SameBytes(ReadBytes(TexPath()),
                          ExpectedDir{"05000000 00000000",
                                      {{0, "01000000 00000000 00 000000"}, {1, "02000000 03000000 00 000000"}},
                                      {{"02000000", Payload('E', kPayload)},
                                       {"04000000", Payload('F', kPayload)},
                                       {"01000000", Payload('D', kPayload)},
                                       {"00000000", Payload('G', kPayload)}}}
                              .Bytes()));
}

TEST_F(KoujiFileTest, RewritingADeletedItemRestoresItsEntry)
{
    CKoujiFile f;
    ASSERT_TRUE(f.Open(KoujiFileKind::TEX, kKoujiUpdate, kJob, 0));
    WriteItem(f, 5, "A");
    f.Close();
    const int five = 5;
    CKoujiFile::MarkItemsDeleted(&five, 1, kJob, 0);
    ASSERT_TRUE(f.Open(KoujiFileKind::TEX, kKoujiUpdate, kJob, 0));
    EXPECT_EQ(WriteItem(f, 5, "B"), KoujiCommitResult::Ok);
    f.Close();
    EXPECT_TRUE(SameBytes(ReadBytes(TexPath()),
                          ExpectedDir{"02000000 00000000", {{0, "05000000 01000000 00 000000"}},
                                      {{"00000000", Payload('B', kPayload)}}}
                              .Bytes()));
}

// With 1000 live items the commit of another item stores no entry, says so, and gives the
// records it wrote back to the free list; everything stored before stays readable.
TEST_F(KoujiFileTest, FullDirectoryIsReportedAndLosesNothing)
{
    CKoujiFile f;
    ASSERT_TRUE(f.Open(KoujiFileKind::TEX, kKoujiUpdate, kJob, 0));
    for (int key = 1; key <= 1000; ++key) ASSERT_EQ(WriteItem(f, key, "A"), KoujiCommitResult::Ok);
    EXPECT_EQ(WriteItem(f, 5000, "BC"), KoujiCommitResult::Full);
    f.Close();
    std::string bytes = ReadBytes(TexPath());
    // Head: next free 1003, free list 1001 → 1002.
    EXPECT_EQ(BytesToHex(bytes.substr(0, 8)), "eb 03 00 00 e9 03 00 00");
    EXPECT_EQ(BytesToHex(bytes.substr(12008 + 1000 * 36, 4)), "ea 03 00 00");
    EXPECT_EQ(BytesToHex(bytes.substr(12008 + 1001 * 36, 4)), "00 00 00 00");

    ASSERT_TRUE(f.Open(KoujiFileKind::TEX, kKoujiUpdate, kJob, 0));
    EXPECT_EQ(ReadItem(f, 1), "A");
    EXPECT_EQ(ReadItem(f, 1000), "A");
    EXPECT_EQ(ReadItem(f, 5000), "");
    // A deleted item frees its entry, and the freed records are used first.
    f.Close();
    const int gone = 500;
    CKoujiFile::MarkItemsDeleted(&gone, 1, kJob, 0);
    ASSERT_TRUE(f.Open(KoujiFileKind::TEX, kKoujiUpdate, kJob, 0));
    EXPECT_EQ(WriteItem(f, 5000, "D"), KoujiCommitResult::Ok);
    EXPECT_EQ(ReadItem(f, 5000), "D");
    f.Close();
    bytes = ReadBytes(TexPath());
    EXPECT_EQ(BytesToHex(bytes.substr(0, 8)), "eb 03 00 00 f4 01 00 00");  // 500 → 1002
    EXPECT_EQ(BytesToHex(bytes.substr(8 + 499 * 12, 12)), "88 13 00 00 e9 03 00 00 00 00 00 00");
}

// Every directory kind of the job's sheets carries the marks; the combined invoice's .SEI has
// its own pair, which clears only the exact mark.
TEST_F(KoujiFileTest, MarksReachEveryDirectoryKind)
{
    const KoujiFileKind sheetKinds[] = {KoujiFileKind::BZH, KoujiFileKind::HRX, KoujiFileKind::BKH,
                                        KoujiFileKind::BSK, KoujiFileKind::TZH, KoujiFileKind::TKH,
                                        KoujiFileKind::TSK, KoujiFileKind::BEX, KoujiFileKind::TEX,
                                        KoujiFileKind::KEX, KoujiFileKind::FZH, KoujiFileKind::FSK,
                                        KoujiFileKind::FEX};
    std::vector<char> record(2510, 'x');
    for (int folder : {0, 1}) {
        for (KoujiFileKind kind : sheetKinds) {
            CKoujiFile f;
            ASSERT_TRUE(f.Open(kind, kKoujiUpdate, kJob, folder));
            for (int key : {3, 4}) {
                f.SelectItem(key);
                f.WriteRecord(record.data(), KoujiRecordSize(kind));
                ASSERT_EQ(f.CommitItem(), KoujiCommitResult::Ok);
            }
        }
    }
    auto markOf = [](KoujiFileKind kind, int folder, int entry) {
        std::string bytes = ReadBytes(MakeKoujiFilePath(kind, kJob, folder));
        return static_cast<unsigned char>(bytes.at(8 + entry * 12 + 8));
    };
    const int keys[] = {4, 99};
    CKoujiFile::MarkItemsDeleted(keys, 2, kJob, 1);
    for (KoujiFileKind kind : sheetKinds) {
        SCOPED_TRACE(static_cast<int>(kind));
        EXPECT_EQ(markOf(kind, 1, 0), 0);
        EXPECT_EQ(markOf(kind, 1, 1), 0xFF);
        EXPECT_EQ(markOf(kind, 0, 1), 0);  // the other folder's job is left alone
    }
    CKoujiFile::UnmarkItemsDeleted(keys, 2, kJob, 1);
    for (KoujiFileKind kind : sheetKinds) EXPECT_EQ(markOf(kind, 1, 1), 0) << static_cast<int>(kind);

    // .SEI: marked by its own pair only; the invoice unmark leaves a mark other than 0xFF.
    {
        CKoujiFile f;
        ASSERT_TRUE(f.Open(KoujiFileKind::SEI, kKoujiUpdate, kJob, 1));
        for (int key : {3, 4}) {
            f.SelectItem(key);
            f.WriteSeikyuuKoujiRec(record.data());
            f.CommitItem();
        }
    }
    CKoujiFile::MarkItemsDeleted(keys, 2, kJob, 1);
    EXPECT_EQ(markOf(KoujiFileKind::SEI, 1, 1), 0);
    CKoujiFile::MarkInvoiceItemsDeleted(keys, 2, kJob);
    EXPECT_EQ(markOf(KoujiFileKind::SEI, 1, 1), 0xFF);
    CKoujiFile::UnmarkInvoiceItemsDeleted(keys, 2, kJob);
    EXPECT_EQ(markOf(KoujiFileKind::SEI, 1, 1), 0);
    std::filesystem::path sei = MakeKoujiFilePath(KoujiFileKind::SEI, kJob, 1);
    std::string bytes = ReadBytes(sei);
    bytes[8 + 12 + 8] = 0x01;
    WriteBytes(sei, bytes);
    CKoujiFile::UnmarkInvoiceItemsDeleted(keys, 2, kJob);
    EXPECT_EQ(markOf(KoujiFileKind::SEI, 1, 1), 0x01);
}

// A damaged file: records 1 → 2 → 1 form a loop, a link points past the next free record.
TEST_F(KoujiFileTest, DamagedChainsEndWithinTheFile)
{
    const std::string A = Payload('A', kPayload), B = Payload('B', kPayload), C = Payload('C', kPayload);
    WriteBytes(TexPath(), ExpectedDir{"04000000 00000000",
                                      {{0, "07000000 01000000 00 000000"}, {1, "08000000 03000000 00 000000"}},
                                      {{"02000000", A}, {"01000000", B}, {"09000000", C}}}
                              .Bytes());
    CKoujiFile f;
    ASSERT_TRUE(f.Open(KoujiFileKind::TEX, kKoujiUpdate, kJob, 0));
    EXPECT_EQ(ReadItem(f, 7), "AB");
    EXPECT_EQ(ReadItem(f, 8), "C");
    // Rewriting the looping item with three records reuses 1 and 2 once each, then grows.
    EXPECT_EQ(WriteItem(f, 7, "DEF"), KoujiCommitResult::Ok);
    EXPECT_EQ(ReadItem(f, 7), "DEF");
    EXPECT_EQ(ReadItem(f, 8), "C");
    f.Close();
    std::string bytes = ReadBytes(TexPath());
    EXPECT_EQ(bytes.size(), 12008u + 4 * 36);
    EXPECT_EQ(BytesToHex(bytes.substr(0, 8)), "05 00 00 00 00 00 00 00");
}

// Hostile heads: negative or looping free lists, links past the end.
TEST_F(KoujiFileTest, HostileHeadsStayInsideTheFile)
{
    struct Case {
        const char* head;
        const char* entry;
    } cases[] = {
        {"f6ffffff 00000000", "07000000 01000000 00 000000"},  // next free −10
        {"02000000 01000000", "07000000 00000000 00 000000"},  // free list head 1, linked to itself
        {"02000000 ffffffff", "07000000 40000000 00 000000"},  // free head −1, entry past the end
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.head);
        WriteBytes(TexPath(), ExpectedDir{c.head, {{0, c.entry}}, {{"01000000", Payload('A', kPayload)}}}.Bytes());
        CKoujiFile f;
        ASSERT_TRUE(f.Open(KoujiFileKind::TEX, kKoujiUpdate, kJob, 0));
        ReadItem(f, 7);
        EXPECT_EQ(WriteItem(f, 9, "BC"), KoujiCommitResult::Ok);
        EXPECT_EQ(ReadItem(f, 9), "BC");
        f.Close();
        EXPECT_LE(ReadBytes(TexPath()).size(), 12008u + 3 * 36);
    }
    EXPECT_TRUE(messages.Messages().empty());
}

// A directory file shorter than its index lost its end (a new file's content not on the disk
// when the power went): what is left reads, the user is told it is damaged, and no save writes a
// fresh index over the items it lists. An empty file is a new one.
TEST_F(KoujiFileTest, AFileShorterThanItsIndexIsReportedAndNeverSavedOver)
{
    const std::string rows = ExpectedDir{"06000000 00000000",
                                         {{0, "07000000 01000000 00 000000"}},
                                         {{"02000000", Payload('A', kPayload)},
                                          {"03000000", Payload('B', kPayload)},
                                          {"04000000", Payload('C', kPayload)},
                                          {"05000000", Payload('D', kPayload)},
                                          {"00000000", Payload('E', kPayload)}}}
                                 .Bytes();
    struct Case {
        const char* what;
        std::string bytes;
        const char* left;  // what item 7 still reads
    } cases[] = {
        {"slots cut", rows.substr(0, 12008 + 2 * 36 + 10), "AB"},
        {"directory cut", rows.substr(0, 8 + 24), ""},
        {"head cut", std::string(5, '\x01'), ""},
        {"next free far beyond", ExpectedDir{"ffffff7f 00000000", {{0, "07000000 01000000 00 000000"}},
                                             {{"00000000", Payload('A', kPayload)}}}.Bytes(), "A"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WriteBytes(TexPath(), c.bytes);
        ForgetKoujiFileReports();  // the job opened
        messages.Clear();
        CKoujiFile f;
        ASSERT_TRUE(f.Open(KoujiFileKind::TEX, kKoujiRead, kJob, 0));
        EXPECT_EQ(ReadItem(f, 7), c.left);
        f.Close();
        ASSERT_EQ(messages.Messages().size(), 1u);
        EXPECT_NE(messages.Messages()[0].text.find("は壊れています。"), std::string::npos);

        // Every save is refused, and told no more while the job stays open (a job of many items
        // saves the file once for each).
        for (int mode : {kKoujiUpdate, kKoujiRewrite, kKoujiUpdate}) {
            messages.Clear();
            EXPECT_FALSE(f.Open(KoujiFileKind::TEX, mode, kJob, 0));
            EXPECT_TRUE(messages.Messages().empty());
        }
        ForgetKoujiFileReports();  // the job opened again: told once more
        EXPECT_FALSE(f.Open(KoujiFileKind::TEX, kKoujiUpdate, kJob, 0));
        EXPECT_EQ(messages.Messages().size(), 1u);
        {
            // Nor through the files a job operation holds open.
            KoujiJobFiles held(kJob, 0);
            EXPECT_FALSE(f.Open(KoujiFileKind::TEX, kKoujiUpdate, kJob, 0));
            EXPECT_TRUE(held.Store());
        }
        EXPECT_EQ(ReadBytes(TexPath()), c.bytes);
    }

    // An empty file is started afresh.
    WriteBytes(TexPath(), "");
    messages.Clear();
    CKoujiFile f;
    ASSERT_TRUE(f.Open(KoujiFileKind::TEX, kKoujiUpdate, kJob, 0));
    EXPECT_EQ(WriteItem(f, 7, "A"), KoujiCommitResult::Ok);
    EXPECT_TRUE(f.Close());
    EXPECT_TRUE(messages.Messages().empty());
    EXPECT_EQ(ReadBytes(TexPath()).size(), 12008u + 36);
}

TEST_F(KoujiFileTest, PathsFollowKindAndFolder)
{
    struct Case {
        KoujiFileKind kind;
        int folder;
        std::filesystem::path expected;
    } cases[] = {
        {KoujiFileKind::KGM, 0, Folders::Mitsumori() / "J1.KGM"},
        {KoujiFileKind::KGM, 1, Folders::Seikyuu() / "J1.SKM"},
        {KoujiFileKind::KGM, 4, Folders::Work() / "J1.SKM"},
        {KoujiFileKind::FukugouTKH, 2, Folders::Seikyuu() / "J1.TKH"},
        {KoujiFileKind::KJH, 4, Folders::Work() / "J1.KJH"},
        {KoujiFileKind::FEX, 7, Folders::Seikyuu() / "J1.FEX"},
    };
    for (const Case& c : cases) EXPECT_EQ(MakeKoujiFilePath(c.kind, "J1", c.folder), c.expected);
    for (const char* bad : {"", "../J1", "J1/x", "J.1", "ABCDEFGHIJKLMNOPQ"}) {
        EXPECT_TRUE(MakeKoujiFilePath(KoujiFileKind::BZH, bad, 0).empty()) << bad;
        CKoujiFile f;
        EXPECT_FALSE(f.Open(KoujiFileKind::BZH, kKoujiUpdate, bad, 0)) << bad;
    }
}

// Flat files opened with mode 2 are written anew beside the old file and replace it on Close.
TEST_F(KoujiFileTest, FlatRewriteReplacesTheFileOnClose)
{
    std::filesystem::path ssk = Folders::Seikyuu() / (std::string(kJob) + ".SSK");
    WriteBytes(ssk, Payload('o', 165 * 3));
    CKoujiFile f;
    ASSERT_TRUE(f.Open(KoujiFileKind::SSK, kKoujiRewrite, kJob, 1));
    EXPECT_TRUE(f.WriteRaw165(Payload('n', 165).data()));
    char buf[165];
    EXPECT_FALSE(f.ReadRaw165(buf));  // write only
    EXPECT_EQ(ReadBytes(ssk), Payload('o', 165 * 3));  // untouched until Close
    EXPECT_TRUE(f.Close());
    EXPECT_EQ(ReadBytes(ssk), Payload('n', 165));

    // Reading at the position: a short record is the end of the file.
    WriteBytes(ssk, Payload('a', 165) + Payload('b', 100));
    ASSERT_TRUE(f.Open(KoujiFileKind::SSK, kKoujiRead, kJob, 1));
    EXPECT_TRUE(f.ReadRaw165(buf));
    EXPECT_FALSE(f.ReadRaw165(buf));
    f.Close();

    // The composition rows report the bytes read; writes only on their own kind.
    std::filesystem::path kks = Folders::Mitsumori() / (std::string(kJob) + ".KKS");
    ASSERT_TRUE(f.Open(KoujiFileKind::KKS, kKoujiRewrite, kJob, 0));
    EXPECT_TRUE(f.WriteKouseiRec(Payload('k', 166).data()));
    EXPECT_FALSE(f.WriteSougouSeikyuuRec(Payload('k', 202).data()));
    f.Close();
    WriteBytes(kks, Payload('k', 166) + Payload('z', 10));
    ASSERT_TRUE(f.Open(KoujiFileKind::KKS, kKoujiRead, kJob, 0));
    char row[166];
    EXPECT_EQ(f.ReadKouseiRec(row), 166);
    EXPECT_EQ(f.ReadKouseiRec(row), 10);
    EXPECT_EQ(f.ReadKouseiRec(row), 0);
    f.Close();
    EXPECT_EQ(f.ReadKouseiRec(row), 0);
}

TEST_F(KoujiFileTest, SizedBlocksAndCoverRecord)
{
    CKoujiFile f;
    ASSERT_TRUE(f.Open(KoujiFileKind::OPT, kKoujiRewrite, kJob, 0));
    EXPECT_TRUE(f.WriteSizedBlock(Payload('x', 120).data(), 120));
    EXPECT_TRUE(f.WriteSizedBlock(Payload('y', 8).data(), 8));
    EXPECT_TRUE(f.WriteSizedBlock(Payload('z', 3).data(), 3));
    ASSERT_TRUE(f.Close());
    std::string opt = ReadBytes(Folders::Mitsumori() / (std::string(kJob) + ".OPT"));
    EXPECT_EQ(opt, HexToBytes("78000000") + Payload('x', 120) + HexToBytes("08000000") + Payload('y', 8) +
                       HexToBytes("03000000") + Payload('z', 3));

    ASSERT_TRUE(f.Open(KoujiFileKind::OPT, kKoujiRead, kJob, 0));
    std::string buf(100, '-');
    EXPECT_TRUE(f.ReadSizedBlock(buf.data(), 100));  // 120 stored: 100 read, the rest skipped
    EXPECT_EQ(buf, Payload('x', 100));
    std::string small(10, '-');
    EXPECT_TRUE(f.ReadSizedBlock(small.data(), 10));  // 8 stored: the buffer's tail stays
    EXPECT_EQ(small, Payload('y', 8) + "--");
    EXPECT_TRUE(f.ReadSizedBlock(small.data(), 3));
    EXPECT_FALSE(f.ReadSizedBlock(small.data(), 3));
    f.Close();

    // The cover record: 325 bytes and a value, which a 325-byte file leaves alone.
    const int value = 0x01020304;
    ASSERT_TRUE(f.Open(KoujiFileKind::KGM, kKoujiRewrite, kJob, 4));
    EXPECT_TRUE(f.WriteKagamiRec(Payload('c', 325).data(), &value));
    ASSERT_TRUE(f.Close());
    std::filesystem::path skm = Folders::Work() / (std::string(kJob) + ".SKM");
    EXPECT_EQ(ReadBytes(skm), Payload('c', 325) + HexToBytes("04030201"));
    WriteBytes(skm, Payload('d', 325));
    int got = 7;
    char rec[325];
    ASSERT_TRUE(f.Open(KoujiFileKind::KGM, kKoujiRead, kJob, 4));
    EXPECT_TRUE(f.ReadKagamiRec(rec, &got));
    EXPECT_EQ(got, 7);
}

// The store writes back only the bytes it wrote: a mark set meanwhile by another open of the
// same file survives the store's later commits.
TEST_F(KoujiFileTest, CommitsLeaveOtherEntriesAsTheFileHasThem)
{
    CKoujiFile f;
    ASSERT_TRUE(f.Open(KoujiFileKind::TEX, kKoujiUpdate, kJob, 0));
    WriteItem(f, 1, "A");
    WriteItem(f, 2, "B");
    f.Close();
    ASSERT_TRUE(f.Open(KoujiFileKind::TEX, kKoujiUpdate, kJob, 0));
    EXPECT_EQ(ReadItem(f, 1), "A");
    const int one = 1;
    CKoujiFile::MarkItemsDeleted(&one, 1, kJob, 0);
    EXPECT_EQ(WriteItem(f, 3, "C"), KoujiCommitResult::Ok);
    EXPECT_TRUE(f.Close());
    EXPECT_EQ(BytesToHex(ReadBytes(TexPath()).substr(8, 36)),
              "01 00 00 00 01 00 00 00 ff 00 00 00 02 00 00 00 02 00 00 00 00 00 00 00 "
              "03 00 00 00 03 00 00 00 00 00 00 00");
}

// Opened with mode 2, a directory kind is updated like mode 1, so its items are committed.
TEST_F(KoujiFileTest, DirectoryKindOpenedForRewriteCommits)
{
    CKoujiFile f;
    ASSERT_TRUE(f.Open(KoujiFileKind::TEX, kKoujiRewrite, kJob, 0));
    EXPECT_EQ(WriteItem(f, 7, "A"), KoujiCommitResult::Ok);
    f.Close();
    EXPECT_TRUE(SameBytes(ReadBytes(TexPath()),
                          ExpectedDir{"02000000 00000000", {{0, "07000000 01000000 00 000000"}},
                                      {{"00000000", Payload('A', kPayload)}}}
                              .Bytes()));
    // Read mode neither writes nor commits.
    ASSERT_TRUE(f.Open(KoujiFileKind::TEX, kKoujiRead, kJob, 0));
    f.SelectItem(8);
    EXPECT_FALSE(f.WriteRec32(Payload('B', kPayload).data()));
    EXPECT_EQ(f.CommitItem(), KoujiCommitResult::NotOpen);
}

}  // namespace
