#include "platform/BinaryFile.h"

#include <cstring>
#include <random>
#include <sys/stat.h>
#include <sys/wait.h>
#include <tuple>
#include <unistd.h>
#include <vector>

#include "platform/FileFaults.h"
#include "platform/FileIo.h"
#include "support/TestEnv.h"

namespace {

// Scattered reads and writes through the block cache agree with a plain model of the bytes, also
// across block borders, beyond the end, and when the cache fills and starts afresh.
TEST(BinaryFileTest, CachedReadsAndWritesMatchAModel)
{
    TempDir dir;
    std::filesystem::path path = dir.path() / "f.bin";
    std::string model(100000, 'o');
    ASSERT_TRUE(WriteFileAtomic(path, model));

    std::mt19937 rng(7);
    BinaryFile f;
    ASSERT_TRUE(f.Open(path, BinaryFile::Access::ReadWrite));
    EXPECT_EQ(f.Length(), 100000);
    for (int i = 0; i < 400; ++i) {
        std::int64_t at = std::uniform_int_distribution<std::int64_t>(0, 300000)(rng);
        std::size_t len = std::uniform_int_distribution<std::size_t>(1, 70000)(rng);
        if (i % 3 == 0) {
            std::string got(len, '\0');
            std::size_t n = f.ReadAt(at, got.data(), len);
            std::size_t want = at >= static_cast<std::int64_t>(model.size())
                                   ? 0
                                   : std::min(len, model.size() - static_cast<std::size_t>(at));
            ASSERT_EQ(n, want) << i;
            ASSERT_EQ(got.substr(0, n), model.substr(static_cast<std::size_t>(std::min<std::int64_t>(at, model.size())), n)) << i;
        } else {
            std::string data(len, static_cast<char>('a' + i % 26));
            data.front() = 'F';
            if (i % 2) {
                ASSERT_TRUE(f.WriteAt(at, data.data(), len));
            } else {
                // As two pieces, split anywhere (a record's link and its payload).
                std::size_t head = std::uniform_int_distribution<std::size_t>(0, len)(rng);
                data[head == len ? len - 1 : head] = 'S';
                ASSERT_TRUE(f.WriteAt(at, data.data(), head, data.data() + head, len - head));
            }
            if (model.size() < at + len) model.resize(at + len, '\0');
            model.replace(static_cast<std::size_t>(at), len, data);
        }
    }
    // Fill far more blocks than the cache keeps.
    std::string big(40u << 20, 'B');
    ASSERT_TRUE(f.WriteAt(1000, big.data(), big.size()));
    model.resize(std::max(model.size(), big.size() + 1000), '\0');
    model.replace(1000, big.size(), big);
    std::string tail(10, '\0');
    EXPECT_EQ(f.ReadAt(static_cast<std::int64_t>(model.size()) - 5, tail.data(), 10), 5u);
    EXPECT_EQ(f.Length(), static_cast<std::int64_t>(model.size()));
    EXPECT_TRUE(f.Close());
    EXPECT_TRUE(*ReadWholeFile(path, std::size_t{1} << 30) == model);
}

// A file gone through in order is read several blocks per call: what it reads agrees with the
// file and with what this open wrote ahead of the read (blocks already cached are kept, not read
// over), up to a last block cut short, also when the cache fills in the middle of a run.
TEST(BinaryFileTest, AFileGoneThroughInOrderReadsAsItWasWritten)
{
    TempDir dir;
    const std::filesystem::path path = dir.path() / "s.bin";
    std::string old(20 * 65536 + 1234, '\0');
    for (std::size_t i = 0; i < old.size(); ++i) old[i] = static_cast<char>('a' + (i * 7 + i / 65536) % 26);
    for (std::size_t cacheBlocks : {0, 3}) {
        ASSERT_TRUE(WriteFileAtomic(path, old));
        BinaryFile::SetCacheBlockLimit(cacheBlocks);
        std::string model = old;
        BinaryFile f;
        ASSERT_TRUE(f.Open(path, BinaryFile::Access::ReadWrite));
        // Written ahead of the reads: blocks 5 and 6 (across their border) and the last one.
        for (std::int64_t at : {5 * 65536 + 65000, 20 * 65536 + 1000}) {
            const std::string w(1000, 'W');
            ASSERT_TRUE(f.WriteAt(at, w.data(), w.size()));
            model.replace(static_cast<std::size_t>(at), std::min(w.size(), model.size() - static_cast<std::size_t>(at)), w);
            model.resize(std::max(model.size(), static_cast<std::size_t>(at) + w.size()), '\0');
        }
        // Records of an odd size read from start to end, each one rewritten as it is read.
        std::string got;
        for (std::int64_t at = 0; at < f.Length(); at += 2514) {
            std::string rec(2514, '\0');
            rec.resize(f.ReadAt(at, rec.data(), rec.size()));
            got += rec;
            rec[0] = 'R';
            ASSERT_TRUE(f.WriteAt(at, rec.data(), 1));
        }
        EXPECT_TRUE(got == model) << cacheBlocks;
        for (std::size_t at = 0; at < model.size(); at += 2514) model[at] = 'R';
        EXPECT_TRUE(f.Close());
        BinaryFile::SetCacheBlockLimit(0);
        EXPECT_TRUE(*ReadWholeFile(path, std::size_t{1} << 30) == model) << cacheBlocks;
    }
}

// Bytes written as the file already holds them go nowhere: no journal, no write. Zeros written past
// the end still make the file longer.
TEST(BinaryFileTest, UnchangedBytesAreNotWrittenButTheFileStillGrows)
{
    TempDir dir;
    std::filesystem::path path = dir.path() / "u.bin";
    ASSERT_TRUE(WriteFileAtomic(path, std::string(1000, 'x')));
    BinaryFile f;
    ASSERT_TRUE(f.Open(path, BinaryFile::Access::ReadWrite));
    const std::string same(600, 'x');
    ASSERT_TRUE(f.WriteAt(200, same.data(), same.size()));
    ASSERT_TRUE(f.Flush());
    EXPECT_FALSE(std::filesystem::exists(BinaryFile::JournalPath(path)));
    const std::string zeros(24, '\0');
    ASSERT_TRUE(f.WriteAt(1000, zeros.data(), zeros.size()));
    ASSERT_TRUE(f.Flush());
    EXPECT_TRUE(std::filesystem::exists(BinaryFile::JournalPath(path)));
    EXPECT_TRUE(f.Close());
    EXPECT_EQ(*ReadWholeFile(path, 4096), std::string(1000, 'x') + zeros);
}

TEST(BinaryFileTest, RewritesReplaceTheFileOnlyOnClose)
{
    TempDir dir;
    std::filesystem::path path = dir.path() / "r.bin";
    ASSERT_TRUE(WriteFileAtomic(path, "old content"));
    BinaryFile f;
    ASSERT_TRUE(f.Open(path, BinaryFile::Access::RewriteKeep));
    ASSERT_TRUE(f.WriteAt(0, "N", 1, "EW", 2));
    EXPECT_EQ(*ReadWholeFile(path), "old content");
    EXPECT_TRUE(f.Close());
    EXPECT_EQ(*ReadWholeFile(path), "NEW content");

    ASSERT_TRUE(f.Open(path, BinaryFile::Access::Rewrite));
    char c;
    EXPECT_EQ(f.Read(&c, 1), 0u);
    EXPECT_TRUE(f.Failed());
    ASSERT_TRUE(f.Write("x", 1));
    EXPECT_TRUE(f.Close());
    EXPECT_EQ(*ReadWholeFile(path), "x");

    EXPECT_FALSE(f.Open(dir.path() / "missing" / "r.bin", BinaryFile::Access::Rewrite));
    EXPECT_FALSE(f.Open(dir.path(), BinaryFile::Access::Read));  // not a regular file
    EXPECT_FALSE(f.Open(dir.path() / "none", BinaryFile::Access::ReadWrite));
}

// A file rewritten whole with the bytes it already holds is left as it is (the same file, its
// time untouched); a different content or length, a link in the file's place or a missing file
// is written as always.
TEST(BinaryFileTest, ARewriteOfTheBytesTheFileHoldsLeavesTheFileAlone)
{
    TempDir dir;
    const auto path = dir.path() / "s.bin";
    const auto target = dir.path() / "target.bin";
    struct Case {
        const char* what;
        const char* before;  // null: no file; "->": a link to a file holding "held"
        const char* after;
        BinaryFile::Access access;
        bool replaced;
    } cases[] = {
        {"same bytes", "held", "held", BinaryFile::Access::Rewrite, false},
        {"same bytes, kept content", "held", "held", BinaryFile::Access::RewriteKeep, false},
        {"one byte differs", "held", "hold", BinaryFile::Access::Rewrite, true},
        {"shorter", "held", "hel", BinaryFile::Access::Rewrite, true},
        {"a link to the same bytes", "->", "held", BinaryFile::Access::Rewrite, true},
        {"missing, empty", nullptr, "", BinaryFile::Access::Rewrite, true},
    };
    auto stamp = [](const std::filesystem::path& p) {
        struct stat st{};
        if (::lstat(p.c_str(), &st) != 0) return std::tuple<ino_t, std::int64_t, std::int64_t>{0, 0, 0};
        return std::tuple<ino_t, std::int64_t, std::int64_t>{st.st_ino, st.st_mtim.tv_sec, st.st_mtim.tv_nsec};
    };
    for (const Case& c : cases) {
        std::filesystem::remove(path);
        if (c.before && std::string_view(c.before) == "->") {
            ASSERT_TRUE(WriteFileAtomic(target, std::string_view("held")));
            std::filesystem::create_symlink(target, path);
        } else if (c.before) {
            ASSERT_TRUE(WriteFileAtomic(path, std::string_view(c.before)));
        }
        const auto before = stamp(path);
        BinaryFile f;
        ASSERT_TRUE(f.Open(path, c.access)) << c.what;
        if (c.access == BinaryFile::Access::Rewrite) {
            ASSERT_TRUE(f.Write(c.after, std::strlen(c.after))) << c.what;
        }
        ASSERT_TRUE(f.Close()) << c.what;
        EXPECT_EQ(stamp(path) != before, c.replaced) << c.what;
        EXPECT_FALSE(std::filesystem::is_symlink(path)) << c.what;
        EXPECT_EQ(ReadWholeFile(path), c.after) << c.what;
    }
    EXPECT_EQ(ReadWholeFile(target), "held");
}

}  // namespace

// A read session keeps a file's blocks between its opens, yet every open sees the file as it is:
// written in place through another open, replaced whole, grown, or written while a kept open was
// still reading it.
TEST(BinaryFileTest, AReadSessionNeverServesBytesTheFileNoLongerHolds)
{
    TempDir dir;
    const std::filesystem::path path = dir.path() / "s.bin";
    ASSERT_TRUE(WriteFileAtomic(path, std::string(200000, 'a')));
    auto readAt = [&](std::int64_t at) {
        BinaryFile f;
        char c = 0;
        EXPECT_TRUE(f.Open(path, BinaryFile::Access::Read));
        EXPECT_EQ(f.ReadAt(at, &c, 1), 1u);
        EXPECT_TRUE(f.Close());
        return c;
    };
    auto writeAt = [&](std::int64_t at, char c) {
        BinaryFile f;
        ASSERT_TRUE(f.Open(path, BinaryFile::Access::ReadWrite));
        ASSERT_TRUE(f.WriteAt(at, &c, 1));
        ASSERT_TRUE(f.Close());
    };
    BinaryReadSession session;
    EXPECT_EQ(readAt(150000), 'a');
    writeAt(150000, 'b');
    EXPECT_EQ(readAt(150000), 'b');
    {
        BinaryReadSession inner;  // part of the outer one
        EXPECT_EQ(readAt(150000), 'b');
    }
    EXPECT_EQ(readAt(150000), 'b');
    ASSERT_TRUE(WriteFileAtomic(path, std::string(200000, 'c')));
    EXPECT_EQ(readAt(150000), 'c');
    {
        BinaryFile reading;
        ASSERT_TRUE(reading.Open(path, BinaryFile::Access::Read));
        char c = 0;
        ASSERT_EQ(reading.ReadAt(150000, &c, 1), 1u);
        EXPECT_EQ(readAt(150000), 'c');  // a second open of the same file at once
        writeAt(150000, 'd');
        EXPECT_TRUE(reading.Close());
    }
    EXPECT_EQ(readAt(150000), 'd');
    {
        BinaryFile grow;
        ASSERT_TRUE(grow.Open(path, BinaryFile::Access::ReadWrite));
        ASSERT_TRUE(grow.WriteAt(250000, "e", 1));
        ASSERT_TRUE(grow.Close());
    }
    EXPECT_EQ(readAt(250000), 'e');
}

// Within a session a save keeps its descriptor and blocks for the next open, read or save: each
// save is still stored and committed on its own Close, and one that fails keeps nothing, so the
// next open sees the file as the failed save left it (as before it).
TEST(BinaryFileTest, SavesWithinASessionAreEachStoredAndAFailedOneKeepsNothing)
{
    TempDir dir;
    const std::filesystem::path path = dir.path() / "w.bin";
    ASSERT_TRUE(WriteFileAtomic(path, std::string(200000, 'a')));
    BinaryReadSession session;
    const auto save = [&](std::int64_t at, char c) {
        BinaryFile f;
        if (!f.Open(path, BinaryFile::Access::ReadWrite)) return false;
        char old = 0;
        f.ReadAt(at, &old, 1);
        return f.WriteAt(at, &c, 1) && f.Close();
    };
    const auto read = [&](std::int64_t at) {
        BinaryFile f;
        char c = 0;
        EXPECT_TRUE(f.Open(path, BinaryFile::Access::Read));
        EXPECT_EQ(f.ReadAt(at, &c, 1), 1u);
        return c;
    };
    ASSERT_TRUE(save(150000, 'b'));
    EXPECT_EQ(ReadWholeFile(path).value_or("")[150000], 'b');  // on disk at its Close
    EXPECT_FALSE(std::filesystem::exists(BinaryFile::JournalPath(path)));
    EXPECT_EQ(read(150000), 'b');
    ASSERT_TRUE(save(150001, 'c'));
    EXPECT_EQ(read(150001), 'c');
    InjectFileFault(FileOp::Write, 1, ENOSPC);
    EXPECT_FALSE(save(150000, 'x'));
    ClearFileFaults();
    EXPECT_EQ(read(150000), 'b');
    EXPECT_EQ(ReadWholeFile(path).value_or("")[150000], 'b');
    ASSERT_TRUE(save(150000, 'd'));
    EXPECT_EQ(read(150000), 'd');
}

// A file still open when its session ends is read and closed by its own open.
TEST(BinaryFileTest, AnOpenOutlivingItsReadSessionClosesItsOwnFile)
{
    TempDir dir;
    const std::filesystem::path path = dir.path() / "o.bin";
    ASSERT_TRUE(WriteFileAtomic(path, std::string(1000, 'a')));
    BinaryFile f;
    {
        BinaryReadSession session;
        BinaryFile first;
        ASSERT_TRUE(first.Open(path, BinaryFile::Access::Read));
        ASSERT_TRUE(first.Close());
        ASSERT_TRUE(f.Open(path, BinaryFile::Access::Read));  // borrows what the session kept
    }
    char c = 0;
    EXPECT_EQ(f.ReadAt(999, &c, 1), 1u);
    EXPECT_EQ(c, 'a');
    EXPECT_TRUE(f.Close());
    BinaryFile again;  // no session: an ordinary open
    ASSERT_TRUE(again.Open(path, BinaryFile::Access::Read));
    EXPECT_EQ(again.ReadAt(0, &c, 1), 1u);
}

namespace {

struct Change {
    std::int64_t at;
    std::string bytes;
};

// Writes the changes through a file opened in place and leaves as a killed save would: with the
// nth write of the file layer failing (the journal or the file written only so far), or none.
// Returns what the file held on the disk then.
std::string SaveCutShort(const std::filesystem::path& path, const std::vector<Change>& changes, int failingWrite)
{
    pid_t pid = ::fork();
    if (pid == 0) {
        if (failingWrite > 0) InjectFileFault(FileOp::Write, failingWrite, ENOSPC);
        BinaryFile f;
        if (!f.Open(path, BinaryFile::Access::ReadWrite)) ::_exit(2);
        for (const Change& c : changes)
            if (!f.WriteAt(c.at, c.bytes.data(), c.bytes.size())) ::_exit(2);
        ::_exit(f.Flush() ? 0 : 1);  // no Close: the journal stays, as after a kill
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) != 2);
    return ReadWholeFile(path, std::size_t{1} << 30).value_or("<missing>");
}

}  // namespace

// Changed ranges near each other go to the journal and the file together, with the file's own
// bytes between them. Cut short anywhere after the save began, the file plays back to its old
// bytes: touching, overlapping and separate ranges, across a block border and past the end.
TEST(BinaryFileJournalTest, ASaveCutShortPlaysBackToTheOldBytesWhateverItsRanges)
{
    TempDir dir;
    const std::filesystem::path path = dir.path() / "r.bin";
    std::string old(3 * 65536 + 500, '\0');
    for (std::size_t i = 0; i < old.size(); ++i) old[i] = static_cast<char>('a' + i % 23);
    // Rows of 198 bytes, nine in ten changed, across the first block border.
    std::vector<Change> rows;
    for (std::int64_t row = 320; row < 340; ++row)
        if (row % 10 != 9) rows.push_back({row * 198, std::string(198, static_cast<char>('A' + row % 26))});
    const struct {
        const char* name;
        std::vector<Change> changes;
    } cases[] = {
        {"touching", {{1000, "1111"}, {1004, "2222"}, {65532, "33334444"}}},
        {"overlapping", {{2000, "xxxxxxxx"}, {2004, "yyyyyyyy"}, {1998, "zz"}}},
        {"separate, near", {{100, "near"}, {1500, "by"}, {5000, "each"}}},
        {"separate, far", {{100, "far"}, {60000, "apart"}, {150000, "each"}}},
        {"rows", rows},
        {"past the end", {{static_cast<std::int64_t>(old.size()) - 300, "inside"}, {static_cast<std::int64_t>(old.size()) - 3, "beyond the end"}}},
    };
    for (const auto& c : cases) {
        std::string fresh = old;
        for (const Change& ch : c.changes) {
            fresh.resize(std::max(fresh.size(), static_cast<std::size_t>(ch.at) + ch.bytes.size()), '\0');
            fresh.replace(static_cast<std::size_t>(ch.at), ch.bytes.size(), ch.bytes);
        }
        for (int failing : {0, 1, 2, 3, 4}) {
            ASSERT_TRUE(WriteFileAtomic(path, old));
            const std::string onDisk = SaveCutShort(path, c.changes, failing);
            if (failing == 0) {
                EXPECT_TRUE(onDisk == fresh) << c.name;  // the file was written whole
            }
            EXPECT_TRUE(std::filesystem::exists(BinaryFile::JournalPath(path))) << c.name << " " << failing;
            BinaryFile f;  // plays the journal back
            ASSERT_TRUE(f.Open(path, BinaryFile::Access::Read)) << c.name;
            f.Close();
            EXPECT_TRUE(ReadWholeFile(path, std::size_t{1} << 30).value_or("") == old) << c.name << " " << failing;
            EXPECT_FALSE(std::filesystem::exists(BinaryFile::JournalPath(path))) << c.name;
        }
    }
}

// The bytes between two changed ranges written together are the file's own as it is when they
// go, not as this open read them: a change made meanwhile through another handle stays.
TEST(BinaryFileJournalTest, BytesBetweenChangedRangesKeepAChangeMadeMeanwhile)
{
    TempDir dir;
    const std::filesystem::path path = dir.path() / "m.bin";
    ASSERT_TRUE(WriteFileAtomic(path, std::string(10000, 'o')));
    BinaryFile saver;
    ASSERT_TRUE(saver.Open(path, BinaryFile::Access::ReadWrite));
    ASSERT_TRUE(saver.WriteAt(100, "first", 5));
    ASSERT_TRUE(saver.WriteAt(900, "second", 6));
    {
        BinaryFile marker;
        ASSERT_TRUE(marker.Open(path, BinaryFile::Access::ReadWrite));
        ASSERT_TRUE(marker.WriteAt(500, "M", 1));
        ASSERT_TRUE(marker.Close());
    }
    ASSERT_TRUE(saver.Close());
    std::string want(10000, 'o');
    want.replace(100, 5, "first");
    want.replace(500, 1, "M");
    want.replace(900, 6, "second");
    EXPECT_TRUE(ReadWholeFile(path).value_or("") == want);
}

// A journal of zeros (what a power loss may leave of one) cannot be played back: the open that
// finds it fails and sets it aside, and the file is written by no one until it was read again, so
// that a reader that got nothing cannot save its nothing over the file.
TEST(BinaryFileJournalTest, AZeroedJournalIsSetAsideAndTheFileIsNotWrittenUntilReadAgain)
{
    TempDir dir;
    const std::filesystem::path path = dir.path() / "z.bin";
    ASSERT_TRUE(WriteFileAtomic(path, std::string(1000, 'x')));
    ASSERT_TRUE(WriteFileAtomic(BinaryFile::JournalPath(path), std::string(4096, '\0')));
    BinaryFile f;
    EXPECT_FALSE(f.Open(path, BinaryFile::Access::Read));
    EXPECT_EQ(f.ErrorCode(), EBADMSG);
    EXPECT_FALSE(std::filesystem::exists(BinaryFile::JournalPath(path)));
    EXPECT_TRUE(std::filesystem::exists(BinaryFile::JournalPath(path).string() + ".damaged"));
    for (auto access : {BinaryFile::Access::ReadWrite, BinaryFile::Access::ReadWriteCreate, BinaryFile::Access::Rewrite,
                        BinaryFile::Access::RewriteKeep}) {
        EXPECT_FALSE(f.Open(path, access)) << static_cast<int>(access);
        EXPECT_EQ(f.ErrorCode(), ESTALE);
    }
    ASSERT_TRUE(f.Open(path, BinaryFile::Access::Read));
    char c = 0;
    EXPECT_EQ(f.ReadAt(999, &c, 1), 1u);
    EXPECT_EQ(c, 'x');
    f.Close();
    ASSERT_TRUE(f.Open(path, BinaryFile::Access::ReadWrite));
    ASSERT_TRUE(f.WriteAt(0, "y", 1));
    EXPECT_TRUE(f.Close());
    EXPECT_EQ(ReadWholeFile(path).value_or("").substr(0, 2), "yx");
}

// Two opens of one file: what one saves is what the other then reads, and a write of the other's
// that matches what it read before is not taken as "already there" (it would be lost); bytes the
// other changed itself stay its own.
TEST(BinaryFileTest, AnotherOpensSaveIsSeenAndAWriteOfTheOldBytesIsNotLost)
{
    TempDir dir;
    const std::filesystem::path path = dir.path() / "two.bin";
    ASSERT_TRUE(WriteFileAtomic(path, std::string(10000, 'o')));
    BinaryFile a;
    ASSERT_TRUE(a.Open(path, BinaryFile::Access::ReadWrite));
    char seen[6] = {};
    ASSERT_EQ(a.ReadAt(100, seen, 5), 5u);
    ASSERT_TRUE(a.WriteAt(200, "A", 1));
    {
        BinaryFile b;
        ASSERT_TRUE(b.Open(path, BinaryFile::Access::ReadWrite));
        ASSERT_TRUE(b.WriteAt(100, "BBBBB", 5));
        ASSERT_TRUE(b.WriteAt(198, "bbbbb", 5));
        ASSERT_TRUE(b.Close());
    }
    ASSERT_EQ(a.ReadAt(100, seen, 5), 5u);
    EXPECT_STREQ(seen, "BBBBB");
    // The bytes a read before the other's save: written again, they must reach the file.
    ASSERT_TRUE(a.WriteAt(100, "ooooo", 5));
    EXPECT_TRUE(a.Close());
    std::string want(10000, 'o');
    want.replace(198, 5, "bbAbb");
    EXPECT_TRUE(ReadWholeFile(path).value_or("") == want);
}

// An open that does not read (a rewrite, held in memory) never reads back what it wrote: no read
// of it goes through the block cache, whose quick path serves only opens that read.
TEST(BinaryFileTest, ARewriteReadsNothingBackOfWhatItWrote)
{
    TempDir dir;
    const std::filesystem::path path = dir.path() / "w.bin";
    ASSERT_TRUE(WriteFileAtomic(path, std::string(70000, 'o')));
    BinaryFile f;
    ASSERT_TRUE(f.Open(path, BinaryFile::Access::Rewrite));
    ASSERT_TRUE(f.WriteAt(0, std::string(70000, 'n').data(), 70000));
    char c = 0;
    EXPECT_EQ(f.ReadAt(10, &c, 1), 0u);
    EXPECT_EQ(f.ReadAt(66000, &c, 1), 0u);
    EXPECT_TRUE(f.Failed());
    EXPECT_TRUE(f.Close());
    EXPECT_EQ(ReadWholeFile(path).value_or("").substr(0, 3), "nnn");
}

// A power loss keeps what was synced. A file created by a save is synced before it gets its name
// and its folder after, so the name never stands for an empty file; a save in place removes its
// journal only after the file is synced, and syncs the folder after that, so that no journal comes
// back to undo a save already reported done. The same for a file replaced whole.
TEST(BinaryFileTest, SavesSyncEachFileBeforeItsNameAndTheFolderAfter)
{
    TempDir dir;
    const std::filesystem::path path = dir.path() / "n.bin";
    const std::string folder = dir.path().string();
    std::vector<FileEventRecord> log;
    const auto events = [&] {
        std::vector<std::pair<FileEvent, std::string>> out;
        for (const FileEventRecord& e : log) out.emplace_back(e.event, e.path);
        log.clear();
        return out;
    };
    using V = std::vector<std::pair<FileEvent, std::string>>;
    RecordFileEvents(&log);

    BinaryFile f;
    ASSERT_TRUE(f.Open(path, BinaryFile::Access::ReadWriteCreate));
    ASSERT_TRUE(f.WriteAt(0, "12345", 5));
    ASSERT_TRUE(f.Close());
    EXPECT_EQ(events(), (V{{FileEvent::SyncFile, path.string()}, {FileEvent::Rename, path.string()},
                           {FileEvent::SyncFolder, folder}}));

    const std::string journal = BinaryFile::JournalPath(path).string();
    ASSERT_TRUE(f.Open(path, BinaryFile::Access::ReadWrite));
    ASSERT_TRUE(f.WriteAt(2, "x", 1));
    ASSERT_TRUE(f.Close());
    EXPECT_EQ(events(), (V{{FileEvent::SyncFile, journal}, {FileEvent::SyncFolder, folder},  // before the file changes
                           {FileEvent::SyncFile, path.string()}, {FileEvent::Remove, journal},
                           {FileEvent::SyncFolder, folder}}));

    ASSERT_TRUE(WriteFileAtomic(path, "whole"));
    EXPECT_EQ(events(), (V{{FileEvent::SyncFile, path.string()}, {FileEvent::Rename, path.string()},
                           {FileEvent::SyncFolder, folder}}));
    RecordFileEvents(nullptr);
    EXPECT_EQ(ReadWholeFile(path).value_or(""), "whole");
}
