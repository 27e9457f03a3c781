#include <gtest/gtest.h>
#include <functional>
#include <sys/stat.h>

#include <cstring>

#include "common/Folders.h"
#include "common/KoujiChain.h"
#include "common/KoujiFile.h"
#include "estimate/EstimateFixture.h"
#include "estimate/KoujiKousei.h"
#include "platform/Clock.h"
#include "platform/FileFaults.h"
#include "platform/FileIo.h"
#include "support/PackedValue.h"

namespace {

constexpr const char* kJob = "JOB0000000001";

std::filesystem::path JobPath(const char* ext)
{
    return Folders::Mitsumori() / (std::string(kJob) + ext);
}

std::string Bytes(const std::filesystem::path& p)
{
    return ReadWholeFile(p, 1 << 24).value_or("");
}

// Hex without the blanks between bytes.
std::string Hex(std::string_view bytes)
{
    std::string h = BytesToHex(bytes);
    std::erase(h, ' ');
    return h;
}

class KoujiKouseiTest : public EstimateTest {
protected:
    void SetUp() override
    {
        EstimateTest::SetUp();
        KoujiKousei::ResetLastKeyForTest();
        kousei.SetJob(kJob, kKoujiFolderMitsumori);
    }
    // Rows of the kinds given ('D' 大区分, 'S' 小区分, 'K' 工事項目, '.' empty) from row 1, each
    // keyed 100 + row, then numbered.
    void Fill(const char* kinds)
    {
        for (int r = 1; kinds[r - 1]; ++r) {
            const char c = kinds[r - 1];
            if (c == '.') continue;
            const int kind = c == 'D' ? kKoujiKouseiDai : c == 'S' ? kKoujiKouseiShou : kKoujiKouseiKoumoku;
            kousei.SetRow(r, NewKouseiRow(kind, 100 + r, "n" + std::to_string(r)));
        }
        kousei.Renumber();
    }
    std::string Numbers(int rows) const
    {
        std::string out;
        for (int r = 1; r <= rows; ++r) {
            if (r > 1) out += ' ';
            out += kousei.IsEmpty(r) ? "." : SjisFieldText(kousei.Row(r).number);
        }
        return out;
    }
    std::string Keys(int rows) const
    {
        std::string out;
        for (int r = 1; r <= rows; ++r) {
            if (r > 1) out += ' ';
            out += kousei.IsEmpty(r) ? "." : std::to_string(Val(kousei.Row(r).key));
        }
        return out;
    }
    // The deleted mark of the key's entry in a directory file, -1 when it has none.
    static int DeletedMark(const char* ext, int key)
    {
        const std::string bytes = Bytes(JobPath(ext));
        for (int i = 0; i < kKoujiDirEntryCount && 8 + (i + 1) * 12 <= static_cast<int>(bytes.size()); ++i) {
            KoujiDirEntry e;
            std::memcpy(&e, bytes.data() + 8 + i * 12, sizeof e);
            if (e.key == key) return e.deleted;
        }
        return -1;
    }
    static void WriteItem(KoujiFileKind kind, int key, const std::string& payload, int count)
    {
        CKoujiFile f;
        ASSERT_TRUE(f.Open(kind, kKoujiUpdate, kJob, kKoujiFolderMitsumori));
        f.SelectItem(key);
        const int size = KoujiRecordSize(kind);
        for (int i = 0; i < count; ++i) {
            std::string rec(static_cast<std::size_t>(size), '\0');
            std::memcpy(rec.data(), payload.data(), std::min<std::size_t>(payload.size(), rec.size()));
            rec[static_cast<std::size_t>(size - 1)] = static_cast<char>(i);
            ASSERT_TRUE(f.WriteRecord(rec.data(), size));
        }
        ASSERT_EQ(f.CommitItem(), KoujiCommitResult::Ok);
        ASSERT_TRUE(f.Close());
    }
    static std::string ReadItem(KoujiFileKind kind, int key)
    {
        CKoujiFile f;
        if (!f.Open(kind, kKoujiRead, kJob, kKoujiFolderMitsumori)) return "";
        f.SelectItem(key);
        const int size = KoujiRecordSize(kind);
        std::string all, rec(static_cast<std::size_t>(size), '\0');
        while (f.ReadRecord(rec.data(), size)) all += rec;
        return all;
    }

    KoujiKousei kousei;
};

TEST_F(KoujiKouseiTest, RecordBytesFollowTheLayout)
{
    KoujiKouseiRec rec = NewKouseiRow(kKoujiKouseiKoumoku, 0x01020304, Sjis("幹線"));
    CopySjisField(rec.number, "1-2");
    rec.bugakeMitsumori = 0x1122334455667788;
    rec.kousuuChousei = -10000;
    rec.bugakeLastRow = 7;
    rec.resultLastRow = 0x0102;
    kousei.SetRow(5, rec);
    kousei.MarkChanged();
    ASSERT_EQ(kousei.Save(), 1);
    const std::string b = Bytes(JobPath(".KKS"));
    ASSERT_EQ(b.size(), 166u);
    EXPECT_EQ(Hex(b.substr(0, 8)), "04030201312d3200");
    EXPECT_EQ(Hex(b.substr(13, 5)), "8ab290fc00");                       // 幹線
    EXPECT_EQ(Hex(b.substr(50, 7)), "89c20001000000");                   // 可, kind 1
    EXPECT_EQ(Hex(b.substr(57, 8)), "8877665544332211");
    EXPECT_EQ(Hex(b.substr(97, 8)), "f0d8ffffffffffff");
    EXPECT_EQ(Hex(b.substr(105, 9)), "01010101010101" "8fe3");           // switches, name
    EXPECT_EQ(Hex(b.substr(145, 4)), "00000000");                        // count
    EXPECT_EQ(Hex(b.substr(158, 8)), "0100" "0500" "0700" "0201");      // qty, row, last rows
}

TEST_F(KoujiKouseiTest, LoadPutsRecordsIntoTheirRowsAndSkipsBadOnes)
{
    std::string file;
    auto add = [&](int key, int row, const char* number) {
        KoujiKouseiRec rec = NewKouseiRow(kKoujiKouseiKoumoku, key, "x");
        CopySjisField(rec.number, number);
        rec.rowNumber = static_cast<std::int16_t>(row);
        file.append(reinterpret_cast<const char*>(&rec), sizeof rec);
    };
    add(11, 7, "9-9");
    add(0, 4, "1");      // no key
    add(12, 1001, "1");  // no such row
    add(13, 3, "5");
    file += std::string(100, 'z');  // a short last record is the end of the file
    ASSERT_TRUE(WriteFileAtomic(JobPath(".KKS"), file.data(), file.size()));

    ASSERT_EQ(kousei.Load(), 1);
    EXPECT_EQ(Numbers(8), ". . 5 . . . 9-9 .");
    EXPECT_EQ(Keys(8), ". . 13 . . . 11 .");
    EXPECT_FALSE(kousei.Changed());

    // Unchanged: not rewritten (the file stays as it is, short tail included).
    ASSERT_EQ(kousei.Save(), 1);
    EXPECT_EQ(Bytes(JobPath(".KKS")), file);

    // Changed: only the rows with a record, each with its current row number.
    kousei.InsertBlank(1);
    ASSERT_EQ(kousei.Save(), 1);
    const std::string b = Bytes(JobPath(".KKS"));
    ASSERT_EQ(b.size(), 332u);
    EXPECT_EQ(Hex(b.substr(0, 4)), "0d000000");
    EXPECT_EQ(Hex(b.substr(160, 2)), "0400");
    EXPECT_EQ(Hex(b.substr(166 + 160, 2)), "0800");
    EXPECT_TRUE(kousei.Changed());  // saving does not clear it
}

TEST_F(KoujiKouseiTest, MissingFileLoadsEmpty)
{
    kousei.SetRow(1, NewKouseiRow(kKoujiKouseiDai, 1, "a"));
    EXPECT_EQ(kousei.Load(), 0);
    EXPECT_TRUE(kousei.IsEmpty(1));
}

// A composition that is there but cannot be read opened empty and the next save replaced it:
// now it is said, and a save leaves the file in place.
TEST_F(KoujiKouseiTest, AnUnreadableCompositionIsSaidAndNeverSavedOver)
{
    const auto path = JobPath(".KKS");
    const struct {
        const char* what;
        std::function<void()> plant;
    } cases[] = {
        {"fifo", [&] { ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0); }},
        {"dangling link", [&] { std::filesystem::create_symlink(path.string() + ".gone", path); }},
        {"folder", [&] { std::filesystem::create_directory(path); }},
    };
    for (const auto& c : cases) {
        c.plant();
        messages.Clear();
        EXPECT_EQ(kousei.Load(), 0) << c.what;
        EXPECT_TRUE(kousei.Unreadable()) << c.what;
        ASSERT_EQ(messages.Messages().size(), 1u) << c.what;
        EXPECT_EQ(messages.Messages()[0].text, kKouseiUnreadable);
        kousei.SetRow(1, NewKouseiRow(kKoujiKouseiDai, 1, "a"));
        kousei.MarkChanged();
        EXPECT_EQ(kousei.Save(), 0) << c.what;
        const auto type = std::filesystem::symlink_status(path).type();
        EXPECT_NE(type, std::filesystem::file_type::regular) << c.what;
        std::filesystem::remove(path);
    }
    // Refused permission and a read error (the file layer's seam: the tests run as root).
    const std::string stored(166, 'z');
    for (FileOp op : {FileOp::Open, FileOp::Read}) {
        ASSERT_TRUE(WriteFileAtomic(path, stored));
        InjectFileFault(op, 1, op == FileOp::Open ? EACCES : EIO);
        messages.Clear();
        EXPECT_EQ(kousei.Load(), 0);
        ClearFileFaults();
        EXPECT_TRUE(kousei.Unreadable());
        EXPECT_EQ(messages.Messages().size(), 1u);
        kousei.SetRow(1, NewKouseiRow(kKoujiKouseiDai, 1, "a"));
        kousei.MarkChanged();
        EXPECT_EQ(kousei.Save(), 0);
        EXPECT_EQ(Bytes(path), stored);
        std::filesystem::remove(path);
    }
    // A missing file is a new job's: no message, and the save writes it.
    messages.Clear();
    EXPECT_EQ(kousei.Load(), 0);
    EXPECT_FALSE(kousei.Unreadable());
    EXPECT_TRUE(messages.Messages().empty());
    kousei.SetRow(1, NewKouseiRow(kKoujiKouseiDai, 1, "a"));
    kousei.MarkChanged();
    EXPECT_EQ(kousei.Save(), 1);
}

TEST_F(KoujiKouseiTest, RenumberingTable)
{
    const struct {
        const char* kinds;
        const char* numbers;
    } cases[] = {
        {"DSKKSK", "1 1-1 1-1-1 1-1-2 1-2 1-2-1"},
        {"DKKSK", "1 1-1 1-2 2 2-1"},
        {"K.KK", "1 . 2 3"},
        {"SKKS", "1 1-1 1-2 2"},
        {"DSKDK", "1 1-1 1-1-1 2 2-1"},
        {"DSSK", "1 1-1 1-2 1-2-1"},
    };
    for (const auto& c : cases) {
        kousei = KoujiKousei();
        kousei.SetJob(kJob, kKoujiFolderMitsumori);
        Fill(c.kinds);
        EXPECT_EQ(Numbers(static_cast<int>(std::strlen(c.kinds))), c.numbers) << c.kinds;
    }
    // Each part is taken modulo 100: the 100th, 101st and 110th top-level rows.
    kousei = KoujiKousei();
    for (int r = 1; r <= 110; ++r) kousei.SetRow(r, NewKouseiRow(kKoujiKouseiDai, r, "d"));
    kousei.Renumber();
    EXPECT_EQ(SjisFieldText(kousei.Row(99).number), "99");
    EXPECT_EQ(SjisFieldText(kousei.Row(100).number), "0");
    EXPECT_EQ(SjisFieldText(kousei.Row(101).number), "1");
    EXPECT_EQ(SjisFieldText(kousei.Row(110).number), "10");
}

TEST_F(KoujiKouseiTest, BlockEndTable)
{
    // rows: 1 D, 2 S, 3 K, 4 empty, 5 K, 6 empty, 7 S, 8 K, 9 empty, 10 D
    Fill("DSK.K.SK.D");
    const struct {
        int row, end;
    } cases[] = {{1, 10}, {2, 7}, {3, 5}, {5, 7}, {7, 10}, {8, 10}, {10, 11}, {0, 0}, {1000, 0}};
    for (const auto& c : cases) EXPECT_EQ(kousei.FindBlockEnd(c.row), c.end) << c.row;
    // Nothing at the row's level follows: one past the last deeper row, trailing blanks left out.
    kousei = KoujiKousei();
    Fill("DK.K..");
    EXPECT_EQ(kousei.FindBlockEnd(1), 5);
    EXPECT_EQ(kousei.FindBlockEnd(4), 5);
}

TEST_F(KoujiKouseiTest, KeysFollowTheClockAndSkipTakenOnes)
{
    KouseiClock t{2026, 12, 14, 12, 34, 56, 789};
    const std::uint32_t k = KouseiKeyFromClock(t);
    // ((((((2026·12+12)·31+14)·24+12)·60+34)·60+56)·100 + 78 + 48674816) mod 2^32
    std::uint64_t wide = ((((((2026ull * 12 + 12) * 31 + 14) * 24 + 12) * 60 + 34) * 60 + 56) * 100) + 78 + 48674816;
    EXPECT_EQ(k, static_cast<std::uint32_t>(wide));

    EXPECT_EQ(static_cast<std::uint32_t>(kousei.NewKoumokuKey(t)), k);
    EXPECT_EQ(static_cast<std::uint32_t>(kousei.NewKoumokuKey(t)), k + 1);  // frozen clock
    kousei.SetRow(1, NewKouseiRow(kKoujiKouseiKoumoku, static_cast<std::int32_t>(k + 2), "a"));
    kousei.SetRow(2, NewKouseiRow(kKoujiKouseiKoumoku, static_cast<std::int32_t>(k + 3), "b"));
    EXPECT_EQ(static_cast<std::uint32_t>(kousei.NewKoumokuKey(t)), k + 4);  // held keys skipped
    KouseiClock earlier = t;
    earlier.year = 2020;
    EXPECT_EQ(static_cast<std::uint32_t>(kousei.NewKoumokuKey(earlier)), k + 5);  // never back
}

TEST_F(KoujiKouseiTest, NewKeysComeFromTheProgramClock)
{
    Clock::Freeze(Clock::FromUtc(2024, 4, 1, 9, 30, 15, 0));
    const std::uint64_t wide = ((((((2024ull * 12 + 4) * 31 + 1) * 24 + 9) * 60 + 30) * 60 + 15) * 100) + 0 + 48674816;
    const auto key = static_cast<std::uint32_t>(kousei.NewKoumokuKey());
    Clock::Unfreeze();
    EXPECT_EQ(key, static_cast<std::uint32_t>(wide));
}

TEST_F(KoujiKouseiTest, DeleteAndRestoreMarkTheItemsInTheJobFiles)
{
    Fill("DKKK");
    WriteItem(KoujiFileKind::BZH, 103, "a", 2);
    WriteItem(KoujiFileKind::FZH, 103, "b", 1);
    WriteItem(KoujiFileKind::KEX, 103, "c", 1);
    ASSERT_TRUE(kousei.DeleteRows(2, 3));
    EXPECT_EQ(Keys(4), "101 104 . .");
    EXPECT_EQ(Numbers(2), "1 1-1");
    EXPECT_EQ(DeletedMark(".BZH", 103), 0xFF);
    EXPECT_EQ(DeletedMark(".FZH", 103), 0xFF);
    EXPECT_EQ(DeletedMark(".KEX", 103), 0xFF);
    EXPECT_EQ(kousei.UndoMode(), 1);

    ASSERT_TRUE(kousei.Restore());
    EXPECT_EQ(Keys(4), "101 102 103 104");
    EXPECT_EQ(Numbers(4), "1 1-1 1-2 1-3");
    EXPECT_EQ(DeletedMark(".BZH", 103), 0);
    EXPECT_EQ(DeletedMark(".FZH", 103), 0);
    EXPECT_FALSE(kousei.HasUndo());

    // Erasure clears in place; restoring writes the rows back over the cleared ones.
    ASSERT_TRUE(kousei.EraseRows(2, 3));
    EXPECT_EQ(Keys(4), "101 . . 104");
    EXPECT_EQ(DeletedMark(".BZH", 103), 0xFF);
    ASSERT_TRUE(kousei.Restore());
    EXPECT_EQ(Keys(4), "101 102 103 104");
    EXPECT_EQ(DeletedMark(".BZH", 103), 0);
}

TEST_F(KoujiKouseiTest, MovesTable)
{
    const struct {
        const char* kinds;
        int s, d;
        bool moved;
        const char* keys;
    } cases[] = {
        {"KKK.", 1, 4, true, ". 102 103 101"},          // onto an empty row
        {"KKKK", 1, 3, true, "102 103 101 104"},        // down: rows between move up
        {"KKKK", 4, 2, true, "101 104 102 103"},        // up: rows between move down
        {"DKKDK", 1, 6, true, "104 105 101 102 103"},   // a block below the next heading
        {"DKKDK", 4, 1, true, "104 105 101 102 103"},   // a block upward
        {"DKKDK", 1, 3, false, "101 102 103 104 105"},  // inside its own block
        {"DKKDK", 1, 4, false, "101 102 103 104 105"},  // right after it
        {"DKK", 1, 1, false, "101 102 103"},
    };
    for (const auto& c : cases) {
        kousei = KoujiKousei();
        kousei.SetJob(kJob, kKoujiFolderMitsumori);
        Fill(c.kinds);
        EXPECT_EQ(kousei.Move(c.s, c.d), c.moved) << c.kinds << ' ' << c.s << "->" << c.d;
        EXPECT_EQ(Keys(static_cast<int>(std::strlen(c.kinds))), c.keys) << c.kinds << ' ' << c.s << "->" << c.d;
    }
}

TEST_F(KoujiKouseiTest, CopyingAHeadingCopiesItsBlockAndTheItemData)
{
    Fill("DSKKD");
    kousei.SetRow(3, [&] {
        KoujiKouseiRec r = kousei.Row(3);
        r.soukatuSuuryou = 5;
        return r;
    }());
    for (const KoumokuCopyKind& k : kKoumokuCopyKinds)
        WriteItem(static_cast<KoujiFileKind>(k.kind), 103, "item3-" + std::to_string(k.kind), k.capacity > 1 ? 3 : 1);
    WriteItem(KoujiFileKind::KEX, 103, "opt", 1);
    WriteItem(KoujiFileKind::BEX, 103, "bex", 1);

    ASSERT_TRUE(kousei.Copy(1));
    EXPECT_EQ(Numbers(9), "1 1-1 1-1-1 1-1-2 2 2-1 2-1-1 2-1-2 3");
    const int copiedItem = kousei.Row(7).key;
    EXPECT_NE(copiedItem, 103);
    EXPECT_EQ(Val(kousei.Row(7).soukatuSuuryou), 1);
    EXPECT_EQ(SjisFieldText(kousei.Row(7).name), "n3");
    for (int r = 5; r <= 8; ++r)
        for (int o = 1; o <= 4; ++o) EXPECT_NE(Val(kousei.Row(r).key), 100 + o) << r;
    for (const KoumokuCopyKind& k : kKoumokuCopyKinds) {
        const auto kind = static_cast<KoujiFileKind>(k.kind);
        const std::string original = ReadItem(kind, 103);
        ASSERT_FALSE(original.empty()) << k.kind;
        EXPECT_EQ(ReadItem(kind, copiedItem), original) << k.kind;
    }
    EXPECT_EQ(ReadItem(KoujiFileKind::KEX, copiedItem), "");
    EXPECT_EQ(ReadItem(KoujiFileKind::BEX, copiedItem), "");
}

TEST_F(KoujiKouseiTest, AFullGridStopsCopyAndRefusesInsertAndRegisteredNames)
{
    for (int r = 1; r <= kKoujiKouseiRows; ++r) kousei.SetRow(r, NewKouseiRow(kKoujiKouseiKoumoku, r, "k"));
    kousei.SetRow(1, NewKouseiRow(kKoujiKouseiDai, 1, "d"));
    kousei.Renumber();
    EXPECT_FALSE(kousei.InsertBlank(5));
    EXPECT_EQ(kousei.AddRegistered("x", 1), 0);
    EXPECT_FALSE(kousei.Copy(2));  // the row after the item is filled: no room
    EXPECT_EQ(Val(kousei.Row(3).key), 3);

    // One free row: the copy of 大区分 1 takes it and stops at its first item, which finds none.
    kousei.SetRow(4, NewKouseiRow(kKoujiKouseiDai, 4, "d"));
    kousei.ClearRow(1000);
    kousei.Renumber();
    ASSERT_TRUE(kousei.Copy(1));
    EXPECT_EQ(Val(kousei.Row(4).kind), kKoujiKouseiDai);
    EXPECT_NE(Val(kousei.Row(4).key), 1);
    EXPECT_EQ(Val(kousei.Row(5).key), 4);
    EXPECT_EQ(Val(kousei.Row(6).key), 5);
    EXPECT_EQ(Val(kousei.Row(1000).key), 999);
}

TEST_F(KoujiKouseiTest, RegisteredNamesAndTypedNamesMakeRows)
{
    Fill("D.K");
    EXPECT_EQ(kousei.AddRegistered(Sjis("小区分名"), 2), 2);
    EXPECT_EQ(Val(kousei.Row(2).kind), kKoujiKouseiShou);
    EXPECT_EQ(SjisFieldText(kousei.Row(2).mark), "");
    EXPECT_EQ(Val(kousei.Row(2).fuzoku[0]), 0);
    EXPECT_EQ(Numbers(3), "1 1-1 1-1-1");

    ASSERT_TRUE(kousei.TypeNewKoumoku(4, std::string(40, 'a')));
    const KoujiKouseiRec& r = kousei.Row(4);
    EXPECT_EQ(Val(r.kind), kKoujiKouseiKoumoku);
    EXPECT_EQ(SjisFieldText(r.number), "");  // numbered by the next renumbering
    EXPECT_EQ(SjisFieldText(r.name), std::string(36, 'a'));
    EXPECT_EQ(SjisFieldText(r.mark), Sjis("可"));
    EXPECT_EQ(SjisFieldText(r.kurikaeshi.name), Sjis("上記合計の繰返し"));
    EXPECT_EQ(Val(r.soukatuSuuryou), 1);
    EXPECT_EQ(Val(r.fuzoku[6]), 1);
    EXPECT_FALSE(kousei.TypeNewKoumoku(4, "b"));
}

TEST_F(KoujiKouseiTest, SummaryNamesDropTheRowNumber)
{
    Fill("DKK");  // row 3 is 1-2
    const std::string long36 = Sjis("あいうえおかきくけこさしすせそたちつ");  // 36 bytes
    const struct {
        std::string text, name;
        bool changed;
    } cases[] = {
        {"1-2 " + Sjis("幹線"), Sjis("幹線"), true},
        {"1-3 " + Sjis("幹線"), "1-3 " + Sjis("幹線"), true},
        {"1-2 ", "n3", false},
        {"x" + long36, "x" + long36.substr(0, 34), true},  // never half a character
    };
    for (const auto& c : cases) {
        kousei.SetRow(3, NewKouseiRow(kKoujiKouseiKoumoku, 103, "n3"));
        kousei.Renumber();
        EXPECT_EQ(kousei.SetKoumokuName(103, c.text), c.changed) << c.text;
        EXPECT_EQ(SjisFieldText(kousei.Row(3).name), c.name) << c.text;
    }
}

TEST_F(KoujiKouseiTest, TotalsReachOnlyTheOpenItem)
{
    Fill("DKK");
    ASSERT_NE(kousei.OpenRow(3), nullptr);
    EXPECT_EQ(kousei.OpenRow(1), nullptr);  // headings do not open
    EXPECT_FALSE(kousei.OnBugakeTotals(102, 1, 2, 3));
    EXPECT_FALSE(kousei.Changed());
    EXPECT_TRUE(kousei.OnBugakeTotals(103, 10, 20, 30));
    EXPECT_TRUE(kousei.OnResultTotals(103, 40, 50));
    EXPECT_EQ(Val(kousei.Row(3).bugakeJikkou), 20);
    EXPECT_EQ(Val(kousei.Row(3).kousuu), 30);
    EXPECT_EQ(Val(kousei.Row(3).resultMitsumori), 40);
    EXPECT_EQ(Val(kousei.OpenItem()->resultJikkou), 50);

    // Stored totals check the row's key; the open record follows both pairs, so that its next
    // write-back (here a result total of the open item) keeps the stored ones in the row.
    EXPECT_FALSE(kousei.StoreBugakeTotals(103, 7, 7, 7, 2));
    EXPECT_TRUE(kousei.StoreBugakeTotals(103, 7, 8, 9, 3));
    EXPECT_EQ(Val(kousei.OpenItem()->bugakeMitsumori), 7);
    EXPECT_TRUE(kousei.StoreFukugouTotals(103, 70, 80, 3));
    EXPECT_EQ(Val(kousei.OpenItem()->resultMitsumori), 70);
    EXPECT_TRUE(kousei.OnResultTotals(103, 71, 81));
    EXPECT_EQ(Val(kousei.Row(3).bugakeMitsumori), 7);
    EXPECT_EQ(Val(kousei.Row(3).bugakeJikkou), 8);
    EXPECT_EQ(Val(kousei.Row(3).kousuu), 9);

    EXPECT_FALSE(kousei.SetSoukatuSuuryou(103, 1, 4));
    EXPECT_FALSE(kousei.SetSoukatuSuuryou(103, 0, 0));
    EXPECT_TRUE(kousei.SetSoukatuSuuryou(103, 0, 4));
    EXPECT_EQ(Val(kousei.Row(3).soukatuSuuryou), 4);
}

TEST_F(KoujiKouseiTest, ItemOptionsReadZeroWhenMissing)
{
    KoujiKoumokuOptionRec none = ReadKoumokuOption(kJob, kKoujiFolderMitsumori, 55);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&none), 64), std::string(64, '\0'));
    KoujiKoumokuOptionRec rec;
    rec.tankaRounding = 1;
    rec.displayMode = 'A';
    ASSERT_TRUE(WriteKoumokuOption(kJob, kKoujiFolderMitsumori, 55, rec));
    const std::string stored = ReadItem(KoujiFileKind::KEX, 55);
    EXPECT_EQ(Hex(stored), "000141" + std::string(122, '0'));
    EXPECT_EQ(Val(ReadKoumokuOption(kJob, kKoujiFolderMitsumori, 55).displayMode), 'A');
}

}  // namespace

namespace {

// A scripted source composition for the link import: the records in file order, then the end
// (or a failed read after them).
struct ScriptedSource {
    std::vector<KoujiKouseiRec> records;
    bool failsAtEnd = false;
    std::size_t next = 0;
    int operator()(KoujiKouseiRec& rec)
    {
        if (next < records.size()) {
            rec = records[next++];
            return 1;
        }
        return failsAtEnd ? -1 : 0;
    }
};

KoujiKouseiRec SourceRow(std::int32_t key, int row, const char* number = "9")
{
    KoujiKouseiRec rec = NewKouseiRow(kKoujiKouseiKoumoku, key, "s" + std::to_string(key));
    CopySjisField(rec.number, number);
    rec.rowNumber = static_cast<std::int16_t>(row);
    return rec;
}

}  // namespace

TEST_F(KoujiKouseiTest, MergeTable)
{
    const struct {
        const char* kinds;                  // the open composition (Fill)
        std::vector<KoujiKouseiRec> source;  // in file order
        int shownRows;
        const char* keys;  // rows 1 … shownRows after the merge
        int written;
    } cases[] = {
        // Into an empty composition: rows 1, 2, 3 in source row order, whatever their numbers.
        {"", {SourceRow(9, 40), SourceRow(7, 5), SourceRow(8, 900)}, 4, "7 9 8 .", 3},
        // A key already in rows 1 … L is written over its first row; others go after L, which
        // counts empty rows in between.
        {"DK.K", {SourceRow(102, 1), SourceRow(55, 2)}, 6, "101 102 . 104 55 .", 2},
        // Key 0 and row numbers outside 1 … 1000 are passed over; a later record of a row wins.
        {"K", {SourceRow(0, 1), SourceRow(60, 0), SourceRow(61, 1001), SourceRow(62, 2), SourceRow(63, 2)}, 3,
         "101 63 .", 1},
    };
    for (const auto& c : cases) {
        kousei = KoujiKousei();
        Fill(c.kinds);
        ScriptedSource source{c.source};
        std::vector<KoujiKouseiRec> byRow;
        ASSERT_TRUE(ReadKouseiSlots(std::ref(source), byRow));
        EXPECT_EQ(kousei.MergeRows(byRow), c.written) << c.kinds;
        EXPECT_EQ(Keys(c.shownRows), c.keys) << c.kinds;
        EXPECT_EQ(kousei.Changed(), c.written > 0) << c.kinds;
    }
    // The source keeps its number texts: no renumbering.
    kousei = KoujiKousei();
    Fill("D");
    ScriptedSource one{{SourceRow(7, 1, "5-3")}};
    std::vector<KoujiKouseiRec> byRow;
    ASSERT_TRUE(ReadKouseiSlots(std::ref(one), byRow));
    kousei.MergeRows(byRow);
    EXPECT_EQ(Numbers(2), "1 5-3");
}

TEST_F(KoujiKouseiTest, MergeStopsAtTheLastRowAndAFailedReadMergesNothing)
{
    // Last used row 995: the first five new keys fill 996 … 1000, and the merge stops there,
    // even for a later record whose key is already held.
    for (int r = 1; r <= 995; ++r) kousei.SetRow(r, NewKouseiRow(kKoujiKouseiKoumoku, 1000 + r, "x"));
    std::vector<KoujiKouseiRec> source;
    for (int i = 1; i <= 6; ++i) source.push_back(SourceRow(50 + i, i));
    source.push_back(SourceRow(1001, 7));  // held by row 1, but not looked at
    ScriptedSource full{source};
    std::vector<KoujiKouseiRec> byRow;
    ASSERT_TRUE(ReadKouseiSlots(std::ref(full), byRow));
    EXPECT_EQ(kousei.MergeRows(byRow), 5);
    EXPECT_EQ(Val(kousei.Row(996).key), 51);
    EXPECT_EQ(Val(kousei.Row(1000).key), 55);
    EXPECT_EQ(SjisFieldText(kousei.Row(1).name), "x");

    // A read that fails after two good records: no slot is kept, so nothing is merged.
    KoujiKousei empty;
    ScriptedSource damaged{{SourceRow(1, 1), SourceRow(2, 2)}, true};
    ASSERT_FALSE(ReadKouseiSlots(std::ref(damaged), byRow));
    EXPECT_EQ(empty.MergeRows(byRow), 0);
    EXPECT_FALSE(empty.Changed());
}
