// The hand-over export and the import's candidates, on jobs written through the job store with
// every byte of their records set, so that a field cleared too many or too few shows.
#include <chrono>
#include <cstring>
#include <fstream>
#include <gtest/gtest.h>
#include <map>

#include "common/Folders.h"
#include "common/KoujiFile.h"
#include "common/KoujiKouseiRec.h"
#include "platform/Cp932.h"
#include "platform/FileFaults.h"
#include "platform/FileIo.h"
#include "support/KillLoop.h"
#include "support/LinklessMedium.h"
#include "support/KoujiFixture.h"
#include "support/PackedValue.h"
#include "support/TestEnv.h"
#include "wizards/HokanData.h"
#include "wizards/Renketu.h"

namespace fs = std::filesystem;
using Bytes = std::vector<unsigned char>;

namespace {

// The job number is also the stem of the job's file names, such as JOB0000000001.KJH, so the tests
// build paths from it directly. Its 13 characters matter to the tests that list a folder by name.
constexpr const char* kJob = "JOB0000000001";
// Item 101 is written as a composition row of kind 1 and 102 as one of kind 2. Only the sheets of
// the first may lose their costs.
constexpr std::int32_t kItem = 101;
constexpr std::int32_t kHeading = 102;

// The fill byte is not zero, so a field nobody set reads as 0x1111 or 0x11111111 and a cleared one
// stands out against it. A pattern of zeros would hide a field cleared by mistake.
Bytes Pattern(int size)
{
    return Bytes(static_cast<std::size_t>(size), 0x11);
}
// Copies the bytes of v into the record, which works at odd offsets such as 109 or 111, where a
// cast pointer would be misaligned. The type of v decides how many bytes change, so callers name
// it. Nothing checks the range: offset plus the size of v must stay within r.
template <typename T>
void Put(Bytes& r, int offset, T v)
{
    std::memcpy(r.data() + offset, &v, sizeof v);
}
// Clears eight bytes at each offset. For example {77, 93} clears bytes 77 to 84 and 93 to 100 and
// leaves 85 to 92 as they were, so a neighbour cleared by the export shows as a difference.
void Zero(Bytes& r, std::initializer_list<int> offsets)
{
    for (int o : offsets) Put<std::int64_t>(r, o, 0);
}

// One record of a directory kind: its bytes as written and as the zero-cost pass must leave them.
struct Sheet {
    KoujiFileKind kind;
    std::int32_t key;
    // Both lists hold the records in file order. They start as equal copies, and the clear
    // function given to add then changes the second one.
    std::vector<Bytes> written;
    std::vector<Bytes> cleared;
    int method = -1;  // the method whose pass clears it; -1 every method
};

// WriteJob puts a job into the live folder of one side and keeps two versions of what it wrote:
// the bytes as written and the bytes expected after costs are hidden. A test then exports to out_,
// copies the result to WORK with ExportedToWork, and compares what ReadItem and ReadFlat return
// with one of the two versions.
class RenketuTest : public DataFolderTest {
protected:
    void SetUp() override
    {
        // The base class goes first because out_ is built from dataFolder().
        DataFolderTest::SetUp();
        out_ = dataFolder() / "drive" / Renketu::kFolderName;
        fs::create_directories(out_);
    }

    // A job of the method on the side with a header, a summary, a composition (item 101 and a
    // heading 102) and every sheet file of item 101.
    KoujiJouhouRec WriteJob(int method, int side)
    {
        KoujiJouhouRec h = fixture::Header(kJob, method, "第一工事", "二期", "M-1", "S-1", side);
        // The eight amounts all differ, so a value that ends up in the wrong field is noticed. The
        // mitsumori amounts (11, 13, 15, 17) must survive hiding and the jikkou amounts (12, 14,
        // 16, 18) must become 0.
        h.mitsumoriGoukei1 = 11;
        h.jikkouGoukei1 = 12;
        h.mitsumoriGoukei2 = 13;
        h.jikkouGoukei2 = 14;
        h.ginou.mitsumoriKouchin = 15;
        h.ginou.jikkouKouchin = 16;
        h.futsuu.mitsumoriKouchin = 17;
        h.futsuu.jikkouKouchin = 18;
        EXPECT_TRUE(fixture::WriteHeader(h));
        // Kept so that a test can derive the whole expected header from it and compare every byte.
        header_ = h;

        // Summary: an item row, a total row, an empty row (dropped on rewrite).
        ssk_.clear();
        ssk_cleared_.clear();
        // Row number and kind go to offsets 109 (16 bits) and 111 (32 bits). The three kinds take
        // different paths: kind 1 loses four fields, kind 5 only two, and kind 0 is left out of
        // the expected rows.
        for (auto [row, kind] : {std::pair{1, 1}, {2, 5}, {3, 0}}) {
            Bytes r = Pattern(165);
            Put<std::int16_t>(r, 109, static_cast<std::int16_t>(row));
            Put<std::int32_t>(r, 111, kind);
            ssk_.push_back(r);
            // The row is already in ssk_ at this point, so the file gets three rows while
            // ssk_cleared_ ends with two.
            if (kind == 0) continue;
            Zero(r, {77, 93});
            if (kind == 1) Zero(r, {131, 147});
            ssk_cleared_.push_back(r);
        }
        CKoujiFile f;
        EXPECT_TRUE(f.Open(KoujiFileKind::SSK, kKoujiRewrite, kJob, side));
        for (const Bytes& r : ssk_) f.WriteRaw165(r.data());
        EXPECT_TRUE(f.Close());

        kks_.clear();
        kks_cleared_.clear();
        for (auto [key, kind, row] : {std::tuple{kItem, 1, 1}, {kHeading, 2, 2}}) {
            Bytes r = Pattern(166);
            Put<std::int32_t>(r, 0, key);
            Put<std::int32_t>(r, 53, kind);
            Put<std::int16_t>(r, 160, static_cast<std::int16_t>(row));
            kks_.push_back(r);
            // The heading row loses the same two fields as the item row. In the composition the
            // kind makes no difference, unlike in the summary and the sheets.
            Zero(r, {65, 81});
            kks_cleared_.push_back(r);
        }
        std::vector<KoujiKouseiRec> rows(kks_.size());
        // The raw rows are copied over the record type, so the 166 bytes written are exactly those
        // of kks_, including bytes that no named field was given.
        for (std::size_t i = 0; i < rows.size(); ++i) std::memcpy(&rows[i], kks_[i].data(), 166);
        EXPECT_TRUE(fixture::WriteKousei(kJob, side, rows));

        sheets_.clear();
        // Writes one sheet file and remembers what it should look like afterwards. All records go
        // to the store as one block, so rs must not be empty and its records must have equal size,
        // since the first one gives the size for all. The clear function runs on the expected copy
        // only and never touches the bytes written.
        auto add = [&](KoujiFileKind kind, std::int32_t key, int method, std::vector<Bytes> rs,
                       const std::function<void(Bytes&)>& clear) {
            Sheet s{kind, key, rs, rs, method};
            for (Bytes& r : s.cleared) clear(r);
            sheets_.push_back(s);
            std::vector<unsigned char> all;
            for (const Bytes& r : rs) all.insert(all.end(), r.begin(), r.end());
            EXPECT_TRUE(fixture::WriteRecords(kind, kJob, side, key, all.data(), static_cast<int>(rs.size()),
                                              static_cast<int>(rs.front().size())));
        };
        // BSK, TSK and FSK rows share this layout: row number at 156 (16 bits) and kind at 158 (32
        // bits), whatever the record size.
        auto row16 = [](int size, int row, int kind) {
            Bytes r = Pattern(size);
            Put<std::int16_t>(r, 156, static_cast<std::int16_t>(row));
            Put<std::int32_t>(r, 158, kind);
            return r;
        };
        // The three rows cover the three cases of the kind. All lose the four common fields; kind
        // 1 also loses 174 and 182, kind 3 also loses 166, and kind 2 loses nothing more.
        add(KoujiFileKind::BSK, kItem, -1, {row16(194, 1, 1), row16(194, 2, 3), row16(194, 3, 2)}, [](Bytes& r) {
            // Reads only the low byte of the 32-bit kind, which is enough on a little-endian
            // machine because the kinds used here are below 256.
            const int kind = r[158];
            Zero(r, {124, 132, 140, 148});
            if (kind == 1) Zero(r, {174, 182});
            if (kind == 3) Zero(r, {166});
        });
        Bytes bzh = Pattern(353);
        // These are the last four bytes of the record: 349 + 4 = 353.
        Put<std::int32_t>(bzh, 349, 1);
        add(KoujiFileKind::BZH, kItem, -1, {bzh}, [](Bytes& r) { Zero(r, {159, 167, 175}); });
        // The gap is deliberate: bytes 124 to 131 must keep their pattern. The last field cleared
        // ends at byte 155, right before the row number.
        add(KoujiFileKind::TSK, kItem, 1, {row16(212, 1, 1)}, [](Bytes& r) { Zero(r, {116, 132, 140, 148}); });
        Bytes tzh = Pattern(930);
        Put<std::int32_t>(tzh, 887, 1);
        add(KoujiFileKind::TZH, kItem, 1, {tzh}, [](Bytes& r) { Zero(r, {119, 135, 143, 151}); });
        add(KoujiFileKind::FSK, kItem, 2, {row16(194, 1, 4)}, [](Bytes& r) { Zero(r, {124, 132, 140, 148}); });
        Bytes fzh = Pattern(2510);
        Put<std::int32_t>(fzh, 131, 1);
        Put<std::int16_t>(fzh, 139, 1);  // entry 0 of type 1, the other entries of type 0x1111
        add(KoujiFileKind::FZH, kItem, 2, {fzh}, [](Bytes& r) {
            Zero(r, {119});
            // The entries start at 139 and are 158 bytes apart, and each loses the field at its
            // offset 118. For entry 14 that is 139 + 2212 + 118 = 2469, still inside the 2510
            // bytes.
            for (int e = 0; e < 15; ++e) Zero(r, {139 + e * 158 + 118});
            // Only an entry of type 1 loses this second field, so only entry 0 does, at byte 285.
            // The other fourteen must keep theirs.
            Zero(r, {139 + 146});
        });
        add(KoujiFileKind::BEX, kItem, -1, {Pattern(129)}, [](Bytes& r) { Zero(r, {29, 66}); });
        // This kind is not zeroed at all: the pass is expected to change one byte to the letter A
        // and leave the other 63 alone.
        add(KoujiFileKind::KEX, kItem, -1, {Pattern(64)}, [](Bytes& r) { r[2] = 'A'; });
        // A heading's sheet rows are no job item's: untouched.
        add(KoujiFileKind::BSK, kHeading, 3, {row16(194, 1, 1)}, [](Bytes&) {});
        return h;
    }

    // The exported job's files, put back into WORK to be read through the store.
    void ExportedToWork()
    {
        // This copy throws when the target exists, so WORK must hold none of the job's files
        // before the call.
        for (const fs::path& file : HokanSagyou::JobFiles(out_, kJob)) fs::copy_file(file, Folders::Work() / file.filename());
    }
    // Returns the rows of one item, read through the store until it reports no further record. A
    // file that cannot be opened gives an empty list, which still fails the comparison because the
    // expected lists have at least one row.
    static std::vector<Bytes> ReadItem(KoujiFileKind kind, std::int32_t key)
    {
        std::vector<Bytes> rows;
        CKoujiFile f;
        if (!f.Open(kind, kKoujiRead, kJob, kKoujiFolderWork)) return rows;
        f.SelectItem(key);
        Bytes r(static_cast<std::size_t>(KoujiRecordSize(kind)));
        while (f.ReadRecord(r.data(), static_cast<int>(r.size()))) rows.push_back(r);
        return rows;
    }
    // Cuts a file into records without the store, so rows the store might skip are seen too. A
    // remainder shorter than one record is dropped: 400 bytes at size 165 give two rows and 70
    // bytes are ignored.
    static std::vector<Bytes> ReadFlat(const fs::path& path, std::size_t size)
    {
        std::vector<Bytes> rows;
        const auto bytes = ReadWholeFile(path);
        if (!bytes) return rows;
        for (std::size_t at = 0; at + size <= bytes->size(); at += size)
            rows.emplace_back(bytes->begin() + static_cast<std::ptrdiff_t>(at),
                              bytes->begin() + static_cast<std::ptrdiff_t>(at + size));
        return rows;
    }

    fs::path out_;
    KoujiJouhouRec header_{};
    // WriteJob empties these lists before filling them, because some tests call it several times
    // and compare with the latest job only.
    std::vector<Bytes> ssk_, ssk_cleared_, kks_, kks_cleared_;
    std::vector<Sheet> sheets_;
};

// An unconvertible text makes value() throw, so the test stops instead of comparing with wrong
// bytes.
std::string Sjis(const char* utf8) { return Utf8ToCp932(utf8).value(); }

}  // namespace

TEST_F(RenketuTest, WithCostsShownTheFolderGetsByteIdenticalCopies)
{
    for (int side : {0, 1}) {
        SCOPED_TRACE(side);
        fs::remove_all(out_);
        fs::create_directories(out_);
        // An earlier export with a kind of file the job no longer has, and its name file.
        ASSERT_TRUE(WriteFileAtomic(out_ / (std::string(kJob) + ".ZML"), "stale"));
        ASSERT_TRUE(WriteFileAtomic(out_ / (std::string(kJob) + ".RTE"), "old\r\r\n"));
        const KoujiJouhouRec h = WriteJob(0, side);
        Renketu::CRenketuExport exporter(h, out_);
        // Hiding is the default, as the tests that leave this flag alone show, so plain copies
        // have to be asked for.
        exporter.hideCosts = false;
        std::vector<int> progress;
        exporter.onProgress = [&](int p) { progress.push_back(p); };
        ASSERT_TRUE(exporter.ExportFiles());
        const fs::path live = KoujiFolder(side);
        const auto files = HokanSagyou::JobFiles(live, kJob);
        EXPECT_FALSE(fs::exists(out_ / (std::string(kJob) + ".ZML")));
        EXPECT_TRUE(fs::exists(out_ / (std::string(kJob) + ".RTE")));  // rewritten after the copies
        // The live folder has no name file, so the one in the export would make the two counts
        // differ by one.
        fs::remove(out_ / (std::string(kJob) + ".RTE"));
        ASSERT_EQ(files.size(), HokanSagyou::JobFiles(out_, kJob).size());
        for (const fs::path& file : files) EXPECT_EQ(ReadWholeFile(out_ / file.filename()), ReadWholeFile(file)) << file;
        ASSERT_FALSE(progress.empty());
        EXPECT_EQ(progress.back(), 100);
        // WORK serves as a staging place at most, and nothing of the job may stay there after an
        // export.
        EXPECT_TRUE(HokanSagyou::JobFiles(Folders::Work(), kJob).empty());
        // The other side's folder is not the source.
        for (const fs::path& file : HokanSagyou::JobFiles(KoujiFolder(1 - side), kJob)) fs::remove(file);
    }
}

TEST_F(RenketuTest, HiddenCostsClearExactlyTheCostFieldsOfEachKindAndLeaveDataAsItWas)
{
    for (int method : {0, 1, 2}) {
        SCOPED_TRACE(method);
        fs::remove_all(out_);
        fs::create_directories(out_);
        // Files left here by an earlier round would fail the check that WORK is empty and would
        // also make ExportedToWork throw.
        for (const fs::path& file : HokanSagyou::JobFiles(Folders::Work(), kJob)) fs::remove(file);
        const KoujiJouhouRec h = WriteJob(method, 0);
        const auto before = FolderSnapshot(Folders::Mitsumori());
        Renketu::CRenketuExport exporter(h, out_);
        ASSERT_TRUE(exporter.ExportFiles());
        // The costs are removed from the copies only. The snapshot taken before the export shows
        // that the live job was not rewritten on the way.
        EXPECT_EQ(FolderSnapshot(Folders::Mitsumori()), before);
        EXPECT_TRUE(HokanSagyou::JobFiles(Folders::Work(), kJob).empty());
        EXPECT_TRUE(messages.Messages().empty());

        ExportedToWork();
        KoujiJouhouRec got{};
        ASSERT_TRUE(CKoujiFile::ReadHeader(&got, kJob, kKoujiFolderWork));
        EXPECT_EQ(Val(got.mitsumoriGoukei1), 11);
        EXPECT_EQ(Val(got.jikkouGoukei1), 0);
        EXPECT_EQ(Val(got.mitsumoriGoukei2), 13);
        EXPECT_EQ(Val(got.jikkouGoukei2), 0);
        EXPECT_EQ(Val(got.ginou.mitsumoriKouchin), 15);
        EXPECT_EQ(Val(got.ginou.jikkouKouchin), 0);
        EXPECT_EQ(Val(got.futsuu.mitsumoriKouchin), 17);
        EXPECT_EQ(Val(got.futsuu.jikkouKouchin), 0);
        KoujiJouhouRec expected = header_;
        expected.jikkouGoukei1 = expected.jikkouGoukei2 = 0;
        expected.ginou.jikkouKouchin = expected.futsuu.jikkouKouchin = 0;
        // The checks above name the field that is wrong; this one covers every other byte of the
        // header, such as names and dates, which must come through unchanged.
        EXPECT_EQ(std::memcmp(&got, &expected, sizeof got), 0);

        EXPECT_EQ(ReadFlat(Folders::Work() / (std::string(kJob) + ".SSK"), 165), ssk_cleared_);
        EXPECT_EQ(ReadFlat(Folders::Work() / (std::string(kJob) + ".KKS"), 166), kks_cleared_);
        for (const Sheet& s : sheets_) {
            // A sheet is expected cleared when it belongs to every method or to the job's own.
            // With method 1 the TSK and TZH sheets lose their costs, while FSK and FZH are
            // expected exactly as written; with method 0 all four stay.
            const bool clears = s.method == -1 || s.method == method;
            EXPECT_EQ(ReadItem(s.kind, s.key), clears ? s.cleared : s.written)
                << KoujiFileExtension(s.kind, 4) << " item " << s.key;
        }
        for (const fs::path& file : HokanSagyou::JobFiles(Folders::Work(), kJob)) fs::remove(file);
    }
}

TEST_F(RenketuTest, AFailingPassEndsTheExportAndKeepsTheEarlierExport)
{
    const KoujiJouhouRec h = WriteJob(0, 0);
    // An earlier export of the job is in the folder; the header to clear is gone.
    ASSERT_TRUE(WriteFileAtomic(out_ / (std::string(kJob) + ".RTE"), "old\r\r\n"));
    ASSERT_TRUE(WriteFileAtomic(out_ / (std::string(kJob) + ".BSK"), "old"));
    ASSERT_TRUE(WriteFileAtomic(out_ / "OTHER00000001.KJH", "other"));
    // The cost pass needs the header, so without it the export fails before anything may change in
    // the folder. The record h in memory does not replace the file.
    fs::remove(KoujiFolder(0) / (std::string(kJob) + ".KJH"));
    Renketu::CRenketuExport exporter(h, out_);
    EXPECT_FALSE(exporter.ExportFiles());
    // The two are the old .RTE and .BSK. The third file in the folder belongs to another job and
    // is not counted.
    EXPECT_EQ(HokanSagyou::JobFiles(out_, kJob).size(), 2u);
    EXPECT_EQ(ReadWholeFile(out_ / (std::string(kJob) + ".BSK")), "old");
    EXPECT_TRUE(HokanSagyou::JobFiles(Folders::Work(), kJob).empty());
    EXPECT_TRUE(fs::exists(out_ / "OTHER00000001.KJH"));
    ASSERT_FALSE(messages.Messages().empty());
    EXPECT_EQ(messages.Messages().back().text, Renketu::kCostErrorMessage);
}

// The copies go in place as one unit: one that cannot be put in place (a folder stands in its
// place) leaves the earlier export whole, with no file of this one beside it.
TEST_F(RenketuTest, ACopyThatCannotBePutInPlaceLeavesTheEarlierExportWhole)
{
    const KoujiJouhouRec h = WriteJob(0, 0);
    const auto files = HokanSagyou::JobFiles(KoujiFolder(0), kJob);
    // The first and the last file must differ, with at least one between them, so that some copies
    // could go in place before the failing one is reached.
    ASSERT_GE(files.size(), 3u);
    ASSERT_TRUE(WriteFileAtomic(out_ / files.front().filename(), "old"));
    ASSERT_TRUE(WriteFileAtomic(out_ / (std::string(kJob) + ".ZML"), "stale"));
    ASSERT_TRUE(WriteFileAtomic(out_ / (std::string(kJob) + ".RTE"), "old\r\r\n"));
    fs::create_directories(out_ / files.back().filename());
    // With a file inside, the folder is not empty and cannot simply be replaced by the copy.
    ASSERT_TRUE(WriteFileAtomic(out_ / files.back().filename() / "x", "x"));
    const auto before = FolderSnapshot(out_);
    Renketu::CRenketuExport exporter(h, out_);
    exporter.hideCosts = false;
    EXPECT_FALSE(exporter.ExportFiles());
    EXPECT_EQ(FolderSnapshot(out_), before);
    ASSERT_FALSE(messages.Messages().empty());
    // With the cause the file layer met (a folder where the file goes).
    EXPECT_EQ(messages.Messages().back().text.rfind(std::string(HokanSagyou::kCopyErrorMessage) + "\n", 0), 0u);

    // Once the folder is out of the way the export goes through.
    fs::remove_all(out_ / files.back().filename());
    // The same exporter is used a second time, so a failed run must leave no state in it that
    // spoils the next one.
    EXPECT_TRUE(exporter.ExportFiles());
    for (const fs::path& file : files) EXPECT_EQ(ReadWholeFile(out_ / file.filename()), ReadWholeFile(file)) << file;
    EXPECT_FALSE(fs::exists(out_ / (std::string(kJob) + ".ZML")));
}

// A USB stick (exFAT, FAT) has no hard links and no unnamed files: a hand-over goes to the same
// folder of it again and again, each export leaving that export's files.
TEST_F(RenketuTest, ExportsRunAgainOnAMediumWithoutLinks)
{
    // Stays alive until the end of the test, so all three exports run under its conditions.
    const LinklessMedium stick;
    const KoujiJouhouRec h = WriteJob(0, 0);
    const auto files = HokanSagyou::JobFiles(KoujiFolder(0), kJob);
    for (int run = 1; run <= 3; ++run) {
        SCOPED_TRACE(run);
        // The content changes with each run, so a copy left from the run before would be noticed.
        // The list in files was taken before this file existed, which is why it is checked
        // separately.
        ASSERT_TRUE(WriteFileAtomic(KoujiFolder(0) / (std::string(kJob) + ".ZZZ"), "run " + std::to_string(run)));
        Renketu::CRenketuExport exporter(h, out_);
        exporter.hideCosts = false;
        ASSERT_TRUE(exporter.ExportFiles());
        EXPECT_EQ(ReadWholeFile(out_ / (std::string(kJob) + ".ZZZ")), "run " + std::to_string(run));
        for (const fs::path& file : files) EXPECT_EQ(ReadWholeFile(out_ / file.filename()), ReadWholeFile(file)) << file;
        for (const auto& e : fs::directory_iterator(out_))
            EXPECT_NE(e.path().filename().string()[0], '.') << e.path();
        EXPECT_TRUE(messages.Messages().empty());
    }
}

TEST_F(RenketuTest, TheNameFileHoldsTheCompanyThenCrCrLf)
{
    const KoujiJouhouRec h = WriteJob(0, 0);
    Renketu::CRenketuExport exporter(h, out_);
    ASSERT_TRUE(exporter.WriteRte(Sjis("田中電気")));
    // Compared as hex, since the bytes are CP932 and the line end would be invisible in a failure
    // message. Reading the name back drops the whole line end.
    EXPECT_EQ(BytesToHex(ReadWholeFile(out_ / (std::string(kJob) + ".RTE")).value()),
              BytesToHex(Sjis("田中電気") + "\r\r\n"));
    EXPECT_EQ(Renketu::ReadCompanyName(out_, kJob), Sjis("田中電気"));
}

TEST_F(RenketuTest, CandidatesAreTheOtherJobsNewestFirst)
{
    // Writes a header file whose version tag, length and age can be chosen. The length is forced
    // by cutting or padding with zeros, so 379 gives a file one byte short.
    auto write = [this](const std::string& name, int minutesAgo, const char* tag = "J012", std::size_t size = 380) {
        KoujiJouhouRec h = fixture::Header(name, 0, name, "", "", "");
        std::memcpy(h.version, tag, 4);
        std::string bytes(reinterpret_cast<const char*>(&h), sizeof h);
        bytes.resize(size, '\0');
        const fs::path path = out_ / (name + ".KJH");
        std::ofstream(path, std::ios::binary) << bytes;
        // The age is set by hand, because files written within moments of each other would have no
        // dependable order.
        fs::last_write_time(path, fs::file_time_type::clock::now() - std::chrono::minutes(minutesAgo));
    };
    write("AAA0000000001", 30);
    write("BBB0000000001", 10);
    write("CCC0000000001", 20);
    write("job0000000001", 0);  // the open job's own export, another case
    write("DDD0000000001", 0, "J011");
    write("EEE0000000001", 0, "J010");
    write("FFF0000000001", 0, "J012", 379);  // short: passed over silently
    // Long enough for a header, but neither the file's name nor its content makes it a job. It
    // must be left out without a message.
    std::ofstream(out_ / "bad-name.KJH") << std::string(380, 'x');
    std::ofstream(out_ / "ZZZ0000000001.kjh", std::ios::binary);  // empty
    fs::create_directories(out_ / "DIR0000000001.KJH");

    const auto table = Renketu::ListCandidates(out_, kJob);
    // Ten files and one folder are there, and three qualify. They come back by age, at 10, 20 and
    // 30 minutes, and not by name or by the order of writing.
    ASSERT_EQ(table.size(), 3u);
    EXPECT_EQ(table[0].name, "BBB0000000001");
    EXPECT_EQ(table[1].name, "CCC0000000001");
    EXPECT_EQ(table[2].name, "AAA0000000001");
    EXPECT_EQ(table[0].merged, 0);
    ASSERT_EQ(messages.Messages().size(), 2u);  // one box for each header of another version
    EXPECT_EQ(messages.Messages()[0].text, Renketu::kBadVersionMessage);
    EXPECT_EQ(messages.Messages()[0].caption, "連結取込エラー");
    EXPECT_EQ(Renketu::HasOtherJob(out_, kJob), 1);
    // The path has no extension, so the caller adds the one of the file it needs.
    EXPECT_EQ(Renketu::CandidatePath(out_, table[0]), out_ / "BBB0000000001");
}

TEST_F(RenketuTest, PastFiveHundredTheSlotsAreTakenAgain)
{
    for (int i = 0; i < 600; ++i) {
        char name[16];
        // One letter and twelve digits make the 13 characters of a job number, which fit the
        // buffer of 16 with the closing zero.
        std::snprintf(name, sizeof name, "J%012d", i);
        const KoujiJouhouRec h = fixture::Header(name, 0, name, "", "", "");
        std::ofstream(out_ / (std::string(name) + ".KJH"), std::ios::binary)
            .write(reinterpret_cast<const char*>(&h), sizeof h);
    }
    const auto table = Renketu::ListCandidates(out_, kJob);
    // The table has 500 slots and starts again at the first when full. Files 500 to 599 therefore
    // replace 0 to 99, so 99 is the last one lost and 100 the first one kept.
    ASSERT_EQ(table.size(), 500u);
    std::map<std::string, int> names;
    for (const auto& c : table) ++names[c.name];
    EXPECT_EQ(names.count("J000000000099"), 0u);  // overwritten by the 501st to 600th
    EXPECT_EQ(names.count("J000000000100"), 1u);
    EXPECT_EQ(names.count("J000000000599"), 1u);
}

TEST_F(RenketuTest, OnlyOtherJobsOfAFolderCountAndNothingElseIsOpened)
{
    EXPECT_EQ(Renketu::HasOtherJob(out_, kJob), 0);
    std::ofstream(out_ / "JOB0000000001.KJH") << "x";
    // This name has nothing but a dot before its extension, so it does not count as a job.
    std::ofstream(out_ / "..KJH") << "x";
    EXPECT_EQ(Renketu::HasOtherJob(out_, kJob), 0);
    // A link is not counted although its name would qualify and its target exists.
    fs::create_symlink(out_ / "JOB0000000001.KJH", out_ / "LNK0000000001.KJH");
    EXPECT_EQ(Renketu::HasOtherJob(out_, kJob), 0);
    // One character is no valid header, yet the job counts: the answer comes from the names alone.
    // The extension may be in lower case.
    std::ofstream(out_ / "OTH0000000001.kjh") << "x";
    EXPECT_EQ(Renketu::HasOtherJob(out_, kJob), 1);
}

TEST_F(RenketuTest, TheGridTakesItemsNumberedOneToAThousand)
{
    std::vector<KoujiKouseiRec> rows;
    // Each pair is key and row. Rows 0 and 1001 lie outside 1 to 1000 and key 0 is no item, which
    // leaves key 3 on row 5 and key 4 on row 1000, the upper limit itself.
    for (auto [key, row] : {std::pair{1, 0}, {2, 1001}, {3, 5}, {0, 6}, {4, 1000}})
        rows.push_back(fixture::Koumoku(key, std::to_string(key), "項目" + std::to_string(key), row));
    ASSERT_TRUE(fixture::WriteKousei(kJob, 0, rows));
    fs::copy_file(KoujiFolder(0) / (std::string(kJob) + ".KKS"), out_ / (std::string(kJob) + ".KKS"));
    const auto lines = Renketu::ReadKouseiLines(out_, kJob);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].row, 5);
    EXPECT_EQ(lines[0].number, "3");
    EXPECT_EQ(lines[0].name, Sjis("項目3"));
    EXPECT_EQ(lines[1].row, 1000);
    // A job number that would lead out of the folder gives no lines.
    EXPECT_TRUE(Renketu::ReadKouseiLines(out_, "../x").empty());
}

TEST_F(RenketuTest, TheCompanyNameIsItsFirstLineAndAMissingFileSaysSo)
{
    std::ofstream(out_ / "AAA0000000001.RTE", std::ios::binary) << std::string(300, 'a');
    // At most 260 bytes of the name are taken; the other 40 are dropped without a message.
    EXPECT_EQ(Renketu::ReadCompanyName(out_, "AAA0000000001"), std::string(260, 'a'));
    // A carriage return alone ends the line, which is also why the doubled one in an exported name
    // file does no harm.
    std::ofstream(out_ / "BBB0000000001.RTE", std::ios::binary) << "abc\rdef";
    EXPECT_EQ(Renketu::ReadCompanyName(out_, "BBB0000000001"), "abc");
    EXPECT_TRUE(messages.Messages().empty());
    EXPECT_EQ(Renketu::ReadCompanyName(out_, "CCC0000000001"), "");
    EXPECT_EQ(messages.Messages().size(), 1u);
}

TEST_F(RenketuTest, MethodTextAndCompositeNote)
{
    EXPECT_EQ(Renketu::MethodText(0), "歩掛");
    EXPECT_EQ(Renketu::MethodText(1), "単体");
    EXPECT_EQ(Renketu::MethodText(2), "複合");
    EXPECT_EQ(Renketu::CompositeNote(2, 0),
              "連結する工事は複合計算で積算されています。\r\n連結後に、複合計算の内訳を見ることができません。");
    // The note appears only when the joined job is composite and the open one is not. With both
    // composite, or only the open one, the text is empty.
    EXPECT_EQ(Renketu::CompositeNote(2, 2), "");
    EXPECT_EQ(Renketu::CompositeNote(0, 2), "");
}

// An export cut short at every step of its unit, then taken from the folder by another job: a
// cut that left its unit's record offers no job that may be some files of each export, and says
// so; one cut after its commit is offered whole.
TEST_F(RenketuTest, AnExportCutShortIsNotImported)
{
    const KoujiJouhouRec h = WriteJob(0, 0);
    // The result is ignored here, because a run that is cut short never returns one. The uncut run
    // is used to count the steps.
    const auto exportJob = [&] {
        Renketu::CRenketuExport exporter(h, out_);
        exporter.hideCosts = false;
        exporter.ExportFiles();
    };
    const int steps = StepsOf(exportJob);
    ASSERT_GT(steps, 2);
    int refused = 0;
    for (int step = 1; step <= steps; ++step) {
        SCOPED_TRACE("cut at step " + std::to_string(step));
        // Each cut starts with an empty folder, so what is found afterwards comes from this one
        // interrupted export.
        fs::remove_all(out_);
        fs::create_directories(out_);
        ASSERT_TRUE(KillAtStep(step, exportJob));
        messages.Clear();
        const auto table = Renketu::ListCandidates(out_, "OWN0000000001");
        const bool header = fs::exists(out_ / (std::string(kJob) + ".KJH"));
        // A candidate is found by its .KJH file. If the cut came before that file was in place,
        // there is nothing to refuse and no message, even with the unit's record still there.
        if (fs::exists(out_ / ("." + std::string(kJob) + ".unit")) && header) {
            ++refused;
            EXPECT_TRUE(table.empty());
            ASSERT_EQ(messages.Messages().size(), 1u);
            EXPECT_EQ(messages.Messages()[0].text, "「" + std::string(kJob) +
                                                       "」の連結保管は途中で終わっているため、取り込めません。\n連結保管をもう一度行ってください。");
        } else {
            EXPECT_TRUE(messages.Messages().empty());
            // With no record left, a header in the folder means the unit was committed, so the job
            // is offered. Without a header the list is empty.
            EXPECT_EQ(table.size(), header ? 1u : 0u);
        }
    }
    // Guards the test itself: if no cut ever left both record and header, the refusal would have
    // gone unchecked.
    EXPECT_GT(refused, 0);
}
