#include "platform/FileUnit.h"

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/BinaryFile.h"
#include "platform/FileFaults.h"
#include "platform/FileIo.h"
#include "platform/SystemError.h"
#include "support/LinklessMedium.h"
#include "support/TestEnv.h"

namespace fs = std::filesystem;

namespace {

class FileUnitTest : public ::testing::Test {
protected:
    fs::path P(const char* name) const { return dir.path() / name; }
    std::string Read(const char* name) const { return ReadWholeFile(P(name)).value_or("<missing>"); }
    // Changes of every kind a unit covers: in place over two saves, replaced, created, removed.
    void ChangeEverything()
    {
        for (int pass = 0; pass < 2; ++pass) {
            BinaryFile f;
            ASSERT_TRUE(f.Open(P("JOB.BSK"), BinaryFile::Access::ReadWrite));
            ASSERT_TRUE(f.WriteAt(pass * 3, "NEW", 3));
            ASSERT_TRUE(f.WriteAt(5000 + pass, "grown", 5));
            ASSERT_TRUE(f.Close());
        }
        ASSERT_TRUE(WriteFileAtomic(P("JOB.KKS"), "new composition"));
        {
            BinaryFile f;  // changed in place after it was replaced: no journal needed
            ASSERT_TRUE(f.Open(P("JOB.KKS"), BinaryFile::Access::ReadWrite));
            ASSERT_TRUE(f.WriteAt(0, "N", 1));
            ASSERT_TRUE(f.Close());
        }
        ASSERT_TRUE(WriteFileAtomic(P("JOB.OPT"), "created"));
        ASSERT_TRUE(unit.Remove(P("JOB.SSK")));
        ASSERT_TRUE(WriteFileAtomic(P("OTHER.KKS"), "not covered"));
    }
    // A process that changes everything inside a unit and ends without its commit.
    bool ChangeEverythingAndDie()
    {
        pid_t pid = ::fork();
        if (pid == 0) {
            FileUnit child;
            if (!child.Begin(P(".JOB.unit"), {{dir.path(), "JOB."}}, {})) ::_exit(1);
            ChangeEverything();
            ::_exit(HasFailure() ? 1 : 0);
        }
        int status = 0;
        ::waitpid(pid, &status, 0);
        return WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }
    void PlantJob()
    {
        ASSERT_TRUE(WriteFileAtomic(P("JOB.BSK"), std::string(100, 'o')));
        ASSERT_TRUE(WriteFileAtomic(P("JOB.KKS"), "old composition"));
        ASSERT_TRUE(WriteFileAtomic(P("JOB.SSK"), "old summary"));
        ASSERT_TRUE(WriteFileAtomic(P("OTHER.KKS"), "other"));
    }
    void ExpectOld(const char* other = "not covered")
    {
        EXPECT_EQ(Read("JOB.BSK"), std::string(100, 'o'));
        EXPECT_EQ(Read("JOB.KKS"), "old composition");
        EXPECT_EQ(Read("JOB.SSK"), "old summary");
        EXPECT_FALSE(fs::exists(P("JOB.OPT")));
        EXPECT_EQ(Read("OTHER.KKS"), other);  // outside the unit
        for (const auto& e : fs::directory_iterator(dir.path()))
            EXPECT_NE(e.path().filename().string()[0], '.') << e.path();
    }
    TempDir dir;
    FileUnit unit;
};

TEST_F(FileUnitTest, ACommittedUnitKeepsEveryChangeAndNothingBeside)
{
    PlantJob();
    ASSERT_TRUE(unit.Begin(P(".JOB.unit"), {{dir.path(), "JOB."}}, "payload"));
    EXPECT_FALSE(FileUnit().Begin(P(".X.unit"), {}, {}));  // one unit at a time
    EXPECT_EQ(FileUnit::ReadPayload(P(".JOB.unit")), "payload");
    ChangeEverything();
    ASSERT_TRUE(unit.Commit());
    std::string bsk = "NEWNEW" + std::string(94, 'o') + std::string(4900, '\0') + "ggrown";
    EXPECT_EQ(Read("JOB.BSK"), bsk);
    EXPECT_EQ(Read("JOB.KKS"), "New composition");
    EXPECT_EQ(Read("JOB.OPT"), "created");
    EXPECT_FALSE(fs::exists(P("JOB.SSK")));
    for (const auto& e : fs::directory_iterator(dir.path()))
        EXPECT_NE(e.path().filename().string()[0], '.') << e.path();
}

TEST_F(FileUnitTest, AnUnfinishedUnitIsRolledBackWholeOnceOrTwice)
{
    PlantJob();
    ASSERT_TRUE(unit.Begin(P(".JOB.unit"), {{dir.path(), "JOB."}}, {}));
    ChangeEverything();
    ASSERT_TRUE(unit.RollBack());
    ExpectOld();

    // A process that ends without its commit: the record stays, and its rollback may itself be
    // cut short and run again.
    ASSERT_TRUE(ChangeEverythingAndDie());
    EXPECT_EQ(Read("JOB.OPT"), "created");
    ASSERT_TRUE(fs::exists(P(".JOB.unit")));
    ASSERT_TRUE(FileUnit::RollBackRecord(P(".JOB.unit")));
    ASSERT_TRUE(FileUnit::RollBackRecord(P(".JOB.unit")));  // nothing left: nothing done
    ExpectOld();
}

// A file whose old content was kept but whose replacement then failed (or was never made) is
// still that content: the rollback leaves it, and its kept name goes too.
TEST_F(FileUnitTest, AFileKeptButNotReplacedRollsBackWithoutItsKeptName)
{
    PlantJob();
    ASSERT_TRUE(unit.Begin(P(".JOB.unit"), {{dir.path(), "JOB."}}, {}));
    ASSERT_TRUE(unit.KeepOld(P("JOB.KKS")));
    ASSERT_TRUE(unit.RollBack());
    ExpectOld("other");
}

// A commit killed after it set its leftover mark but before the record went: the next start
// rolls the unit back, and the mark goes with it (nothing of the unit is left to clear).
TEST_F(FileUnitTest, ARollBackAfterACommitCutShortRemovesItsMark)
{
    PlantJob();
    pid_t pid = ::fork();
    if (pid == 0) {
        FileUnit child;
        if (!child.Begin(P(".JOB.unit"), {{dir.path(), "JOB."}}, {})) ::_exit(1);
        ChangeEverything();
        if (!WriteFileAtomic(FileUnit::LeftoverMark(P(".JOB.unit")), "")) ::_exit(1);
        ::_exit(0);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    ASSERT_TRUE(fs::exists(FileUnit::LeftoverMark(P(".JOB.unit"))));
    ASSERT_TRUE(FileUnit::RollBackRecord(P(".JOB.unit")));
    ExpectOld();  // no hidden file left, the mark included
}

// A failed save inside a unit undoes only itself: the unit's earlier save of the file stays.
TEST_F(FileUnitTest, AFailedSaveInsideAUnitUndoesOnlyItself)
{
    PlantJob();
    ASSERT_TRUE(unit.Begin(P(".JOB.unit"), {{dir.path(), "JOB."}}, {}));
    {
        BinaryFile f;
        ASSERT_TRUE(f.Open(P("JOB.BSK"), BinaryFile::Access::ReadWrite));
        ASSERT_TRUE(f.WriteAt(0, "first", 5));
        ASSERT_TRUE(f.Close());
    }
    {
        BinaryFile f;
        ASSERT_TRUE(f.Open(P("JOB.BSK"), BinaryFile::Access::ReadWrite));
        ASSERT_TRUE(f.WriteAt(2, "SECOND", 6));
        ASSERT_TRUE(f.WriteAt(400, "x", 1));
        ASSERT_TRUE(f.Flush());
        ASSERT_FALSE(f.WriteAt(-1, "y", 1));  // the save fails: Close undoes it
        EXPECT_FALSE(f.Close());
    }
    EXPECT_EQ(Read("JOB.BSK"), "first" + std::string(95, 'o'));
    ASSERT_TRUE(unit.RollBack());
    ExpectOld("other");
}

// On a medium without hard links or unnamed files (a USB stick's exFAT or FAT) a unit keeps the
// old content of what it replaces or removes all the same: every unit, not only the first into a
// folder, commits whole or rolls back whole.
TEST_F(FileUnitTest, AMediumWithoutLinksCommitsAndRollsBackWhole)
{
    const LinklessMedium stick;
    for (int run = 0; run < 3; ++run) {  // a second and third run find the files of the first
        SCOPED_TRACE(run);
        PlantJob();
        ASSERT_TRUE(unit.Begin(P(".JOB.unit"), {{dir.path(), "JOB."}}, {}));
        ChangeEverything();
        ASSERT_TRUE(unit.RollBack());
        ExpectOld();
        ASSERT_TRUE(unit.Begin(P(".JOB.unit"), {{dir.path(), "JOB."}}, {}));
        ChangeEverything();
        ASSERT_TRUE(unit.Commit());
        EXPECT_EQ(Read("JOB.KKS"), "New composition");
        EXPECT_EQ(Read("JOB.OPT"), "created");
        EXPECT_FALSE(fs::exists(P("JOB.SSK")));
        for (const auto& e : fs::directory_iterator(dir.path()))
            EXPECT_NE(e.path().filename().string()[0], '.') << e.path();
        fs::remove(P("JOB.OPT"));
    }

    // Killed inside the unit: the next start puts the files back.
    PlantJob();
    ASSERT_TRUE(ChangeEverythingAndDie());
    ASSERT_TRUE(FileUnit::RollBackRecord(P(".JOB.unit")));
    ExpectOld();
}

// A power loss keeps what was synced: the record is on the disk (with its name) before the first
// change; a file changed in place is synced before the record goes, and the record's folder after
// its removal; what the unit kept goes only then. One sync per changed file, one per folder.
TEST_F(FileUnitTest, AUnitSyncsItsRecordBeforeAndItsFilesBeforeTheCommit)
{
    PlantJob();
    {
        BinaryFile f;  // an earlier save of the file, outside the unit
        ASSERT_TRUE(f.Open(P("JOB.BSK"), BinaryFile::Access::ReadWrite));
        ASSERT_TRUE(f.WriteAt(0, "first", 5));
        ASSERT_TRUE(f.Close());
    }
    std::vector<FileEventRecord> log;
    RecordFileEvents(&log);
    const std::string record = P(".JOB.unit").string(), folder = dir.path().string(), bsk = P("JOB.BSK").string();
    ASSERT_TRUE(unit.Begin(P(".JOB.unit"), {{dir.path(), "JOB."}}, {}));
    {
        BinaryFile f;  // the second save, inside the unit
        ASSERT_TRUE(f.Open(P("JOB.BSK"), BinaryFile::Access::ReadWrite));
        ASSERT_TRUE(f.WriteAt(2, "SECOND", 6));
        ASSERT_TRUE(f.Close());
    }
    ASSERT_TRUE(unit.Commit());
    RecordFileEvents(nullptr);
    auto at = [&](FileEvent e, const std::string& path) {
        for (std::size_t i = 0; i < log.size(); ++i)
            if (log[i].event == e && log[i].path == path) return static_cast<int>(i);
        return -1;
    };
    auto count = [&](FileEvent e, const std::string& path) {
        int n = 0;
        for (const FileEventRecord& r : log) n += r.event == e && r.path == path;
        return n;
    };
    const int recordSynced = at(FileEvent::SyncFile, record), recordNamed = at(FileEvent::Rename, record);
    const int bskSynced = at(FileEvent::SyncFile, bsk), recordRemoved = at(FileEvent::Remove, record);
    ASSERT_GE(recordSynced, 0);
    EXPECT_LT(recordSynced, recordNamed);
    EXPECT_LT(recordNamed, at(FileEvent::SyncFolder, folder));  // before the first change
    ASSERT_GE(bskSynced, 0);
    EXPECT_LT(bskSynced, recordRemoved);
    EXPECT_EQ(log.back().event, FileEvent::SyncFolder);  // after the record's removal
    EXPECT_EQ(log.back().path, folder);
    EXPECT_EQ(count(FileEvent::SyncFile, bsk), 1);
    EXPECT_EQ(Read("JOB.BSK").substr(0, 8), "fiSECOND");
    for (const auto& e : fs::directory_iterator(dir.path()))
        EXPECT_NE(e.path().filename().string()[0], '.') << e.path();
}

namespace {

// A medium whose data folder holds a unit's record (DATA/.JOB.unit) and the job's files
// (DATA/見積), mounted first under a/ and then under b/ (another machine, another mount name).
class MovedMediumTest : public ::testing::Test {
protected:
    static fs::path Data(const fs::path& mount) { return mount / "HB" / "DATA"; }
    static fs::path Jobs(const fs::path& mount) { return Data(mount) / "見積"; }
    static fs::path Record(const fs::path& mount) { return Data(mount) / ".JOB.unit"; }
    static std::string Read(const fs::path& path) { return ReadWholeFile(path).value_or("<missing>"); }
    void Plant(const fs::path& mount, const std::string& tag)
    {
        fs::create_directories(Jobs(mount));
        ASSERT_TRUE(WriteFileAtomic(Jobs(mount) / "JOB.KKS", tag + " composition"));
        ASSERT_TRUE(WriteFileAtomic(Jobs(mount) / "JOB.SSK", tag + " summary"));
    }
    // A process killed inside a unit over the job's files after it replaced one, removed one and
    // created one.
    void KilledInsideUnit()
    {
        const pid_t pid = ::fork();
        if (pid == 0) {
            FileUnit child;
            if (!child.Begin(Record(a), {{Jobs(a), "JOB."}}, "payload") ||
                !WriteFileAtomic(Jobs(a) / "JOB.KKS", "new composition") || !child.Remove(Jobs(a) / "JOB.SSK") ||
                !WriteFileAtomic(Jobs(a) / "JOB.OPT", "created"))
                ::_exit(1);
            ::raise(SIGKILL);
        }
        int status = 0;
        ::waitpid(pid, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
        ASSERT_EQ(Read(Jobs(a) / "JOB.KKS"), "new composition");
    }
    // The record as the program wrote it before it named folders relative to the record.
    void RewriteAbsolute()
    {
        std::string bytes = "HBUNIT01";
        const std::uint32_t count = 1;
        bytes.append(reinterpret_cast<const char*>(&count), sizeof count);
        UnitRecordText::Put(bytes, Jobs(a).string());
        UnitRecordText::Put(bytes, "JOB.");
        UnitRecordText::Put(bytes, "payload");
        ASSERT_TRUE(WriteFileAtomic(Record(a), bytes));
    }
    void ExpectOld(const fs::path& mount)
    {
        EXPECT_EQ(Read(Jobs(mount) / "JOB.KKS"), "old composition");
        EXPECT_EQ(Read(Jobs(mount) / "JOB.SSK"), "old summary");
        EXPECT_FALSE(fs::exists(Jobs(mount) / "JOB.OPT"));
        EXPECT_FALSE(fs::exists(Record(mount)));
        for (const auto& e : fs::directory_iterator(Jobs(mount)))
            EXPECT_NE(e.path().filename().string()[0], '.') << e.path();
    }
    TempDir root;
    const fs::path a = root.path() / "a";
    const fs::path b = root.path() / "b";
};

// Cut short with the medium under a/, put back with it under b/: the record of either form finds
// the job's files where they are now. Another medium of the same layout mounted under a/ by then
// is not touched.
TEST_F(MovedMediumTest, AUnitCutShortIsPutBackWhereItsMediumIsNow)
{
    for (const bool absolute : {false, true}) {
        SCOPED_TRACE(absolute ? "absolute record" : "relative record");
        fs::remove_all(a);
        fs::remove_all(b);
        Plant(a, "old");
        KilledInsideUnit();
        if (absolute) RewriteAbsolute();
        EXPECT_EQ(FileUnit::ReadPayload(Record(a)), "payload");
        fs::rename(a, b);
        Plant(a, "stranger's");
        ASSERT_TRUE(WriteFileAtomic(FileUnit::OldContentPath(Jobs(a) / "JOB.KKS"), "stranger's kept"));
        const auto stranger = FolderSnapshot(a);
        ASSERT_TRUE(FileUnit::FindsFiles(Record(b)));
        ASSERT_TRUE(FileUnit::RollBackRecord(Record(b)));
        ExpectOld(b);
        EXPECT_EQ(FolderSnapshot(a), stranger);
    }
}

// A record written the old way whose files are neither where it says nor below the record now:
// nothing is put back, and the record and what the unit kept stay until the files are found.
TEST_F(MovedMediumTest, AUnitWhoseFilesCannotBeFoundKeepsItsRecordAndWhatItKept)
{
    Plant(a, "old");
    KilledInsideUnit();
    RewriteAbsolute();
    fs::rename(a, b);
    fs::rename(Jobs(b), Data(b) / "elsewhere");
    Plant(a, "stranger's");  // a folder at the recorded path: another medium's
    const auto stranger = FolderSnapshot(a);
    EXPECT_FALSE(FileUnit::FindsFiles(Record(b)));
    EXPECT_FALSE(FileUnit::RollBackRecord(Record(b)));
    EXPECT_TRUE(fs::exists(Record(b)));
    EXPECT_EQ(Read(FileUnit::OldContentPath(Data(b) / "elsewhere" / "JOB.KKS")), "old composition");
    EXPECT_EQ(FolderSnapshot(a), stranger);
    fs::rename(Data(b) / "elsewhere", Jobs(b));
    ASSERT_TRUE(FileUnit::RollBackRecord(Record(b)));
    ExpectOld(b);
}

}  // namespace

// A unit that writes its record only before the first change: one that changes nothing touches
// the disk not at all; one that changes a file has its record synced before that change, commits
// and rolls back whole, and a kill after the change leaves the record for the next start.
TEST_F(FileUnitTest, AUnitThatWaitsForItsFirstChangeCostsNothingWhenNothingChanges)
{
    PlantJob();
    std::vector<FileEventRecord> log;
    RecordFileEvents(&log);
    ASSERT_TRUE(unit.Begin(P(".JOB.unit"), {{dir.path(), "JOB."}}, "payload", nullptr, true));
    EXPECT_FALSE(fs::exists(P(".JOB.unit")));
    ASSERT_TRUE(unit.Commit());
    ASSERT_TRUE(unit.Begin(P(".JOB.unit"), {{dir.path(), "JOB."}}, "payload", nullptr, true));
    ASSERT_TRUE(unit.RollBack());
    RecordFileEvents(nullptr);
    EXPECT_TRUE(log.empty());
    ExpectOld("other");

    for (const bool commit : {false, true}) {
        SCOPED_TRACE(commit ? "commit" : "rollback");
        log.clear();
        RecordFileEvents(&log);
        ASSERT_TRUE(unit.Begin(P(".JOB.unit"), {{dir.path(), "JOB."}}, "payload", nullptr, true));
        {
            BinaryFile f;  // a change in place: the record first
            ASSERT_TRUE(f.Open(P("JOB.BSK"), BinaryFile::Access::ReadWrite));
            ASSERT_TRUE(f.WriteAt(0, "NEW", 3));
            ASSERT_TRUE(f.Close());
        }
        EXPECT_EQ(FileUnit::ReadPayload(P(".JOB.unit")), "payload");
        ASSERT_TRUE(WriteFileAtomic(P("JOB.KKS"), "new composition"));
        RecordFileEvents(nullptr);
        ASSERT_FALSE(log.empty());
        EXPECT_EQ(log[0].event, FileEvent::SyncFile);
        EXPECT_EQ(log[0].path, P(".JOB.unit").string());
        if (commit) {
            ASSERT_TRUE(unit.Commit());
            EXPECT_EQ(Read("JOB.BSK").substr(0, 3), "NEW");
            EXPECT_EQ(Read("JOB.KKS"), "new composition");
            EXPECT_FALSE(fs::exists(P(".JOB.unit")));
        } else {
            ASSERT_TRUE(unit.RollBack());
            ExpectOld("other");
        }
    }

    // Killed after its first change: the record is there to put the files back.
    PlantJob();
    const pid_t pid = ::fork();
    if (pid == 0) {
        FileUnit child;
        if (!child.Begin(P(".JOB.unit"), {{dir.path(), "JOB."}}, {}, nullptr, true) ||
            !WriteFileAtomic(P("JOB.KKS"), "new composition"))
            ::_exit(1);
        ::raise(SIGKILL);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status));
    ASSERT_TRUE(FileUnit::RollBackRecord(P(".JOB.unit")));
    EXPECT_EQ(Read("JOB.KKS"), "old composition");
}

// A refused open, a read error or a full disk anywhere in a save in place leaves the file as
// it was (the file layer's seam: the tests run as root, which no permission stops).
TEST(BinaryFileFaultTest, FailuresOfTheDiskLeaveTheFileAsItWas)
{
    TempDir dir;
    const fs::path path = dir.path() / "f.bin";
    const std::string old(200000, 'o');
    const struct {
        FileOp op;
        int nth, err;
    } cases[] = {{FileOp::Open, 1, EACCES}, {FileOp::Read, 1, EIO}, {FileOp::Read, 2, EIO},
                 {FileOp::Write, 1, ENOSPC}, {FileOp::Write, 2, ENOSPC}, {FileOp::Write, 3, ENOSPC}};
    for (const auto& c : cases) {
        ASSERT_TRUE(WriteFileAtomic(path, old));
        BinaryFile::SetCacheBlockLimit(1);
        InjectFileFault(c.op, c.nth, c.err);
        BinaryFile f;
        bool ok = f.Open(path, BinaryFile::Access::ReadWrite);
        for (std::int64_t at = 0; ok && at < 200000; at += 70000) ok = f.WriteAt(at, "new", 3);
        ok = f.Close() && ok;
        ClearFileFaults();
        BinaryFile::SetCacheBlockLimit(0);
        EXPECT_FALSE(ok) << static_cast<int>(c.op) << " " << c.nth;
        EXPECT_EQ(ReadWholeFile(path).value_or(""), old) << static_cast<int>(c.op) << " " << c.nth;
        EXPECT_FALSE(fs::exists(BinaryFile::JournalPath(path)));
    }
    // A whole-file write on a full disk keeps the old file.
    InjectFileFault(FileOp::Write, 1, ENOSPC);
    std::string error;
    EXPECT_FALSE(WriteFileAtomic(path, "new content", &error));
    ClearFileFaults();
    EXPECT_EQ(error, "ディスクの空き容量が足りません。");
    EXPECT_EQ(ReadWholeFile(path).value_or(""), old);
}

// A journal that claims more than its file holds is not played: it would grow the file without
// bound. It is set aside with a text that says so, and the next open goes on.
TEST(BinaryFileJournalTest, AJournalBeyondItsFileIsSetAsideNotPlayed)
{
    TempDir dir;
    const fs::path path = dir.path() / "f.bin";
    ASSERT_TRUE(WriteFileAtomic(path, std::string(64, 'a')));
    const auto journal = [](std::int64_t oldSize, std::int64_t offset, std::int64_t len) {
        std::string j("HBJNL\0\0\1", 8);
        const auto put = [&](std::int64_t v) { j.append(reinterpret_cast<const char*>(&v), 8); };
        put(oldSize);
        const std::int64_t payload = 8 + 16 + len;
        put(payload);
        put(1);
        put(offset);
        put(len);
        j.append(static_cast<std::size_t>(len), 'z');
        put(payload);
        j.append("HBJNLEND", 8);
        return j;
    };
    struct Case {
        std::int64_t oldSize, offset, len;
    } cases[] = {{std::int64_t{1} << 40, 0, 4}, {64, 62, 4}, {64, std::int64_t{1} << 40, 4}, {-1, 0, 4}};
    for (const Case& c : cases) {
        ASSERT_TRUE(WriteFileAtomic(BinaryFile::JournalPath(path), journal(c.oldSize, c.offset, c.len)));
        BinaryFile f;
        EXPECT_FALSE(f.Open(path, BinaryFile::Access::ReadWrite)) << c.oldSize << " " << c.offset;
        EXPECT_NE(f.LastError().find("保存途中の記録を読めませんでした。"), std::string::npos) << f.LastError();
        EXPECT_FALSE(fs::exists(BinaryFile::JournalPath(path)));
        EXPECT_TRUE(fs::exists(BinaryFile::JournalPath(path).string() + ".damaged"));
        EXPECT_EQ(fs::file_size(path), 64u);
        // Not written over before it was read again.
        EXPECT_FALSE(f.Open(path, BinaryFile::Access::ReadWrite));
        EXPECT_TRUE(f.Open(path, BinaryFile::Access::Read));
        EXPECT_TRUE(f.Open(path, BinaryFile::Access::ReadWrite));
        f.Close();
        fs::remove(BinaryFile::JournalPath(path).string() + ".damaged");
    }
    // A sound journal is still played back.
    ASSERT_TRUE(WriteFileAtomic(BinaryFile::JournalPath(path), journal(32, 2, 4)));
    BinaryFile f;
    ASSERT_TRUE(f.Open(path, BinaryFile::Access::Read));
    f.Close();
    EXPECT_EQ(*ReadWholeFile(path), "aazzzz" + std::string(26, 'a'));
}

}  // namespace

// The disk refuses the flush of a file changed in place at the commit (an error the disk reports
// late): the commit fails with the cause it met and logged, and the unit rolls back whole.
TEST_F(FileUnitTest, ACommitWhoseFlushTheDiskRefusesSaysWhyAndRollsBackWhole)
{
    PlantJob();
    ASSERT_TRUE(unit.Begin(P(".JOB.unit"), {{dir.path(), "JOB."}}, {}));
    ChangeEverything();
    ClearLastSystemError();
    InjectFileFault(FileOp::Sync, 1, EIO);
    EXPECT_FALSE(unit.Commit());
    ClearFileFaults();
    EXPECT_EQ(LastSystemError(), EIO);
    EXPECT_EQ(SystemErrorText(LastSystemError()), "ディスクの読み書きでエラーが起きました。");
    EXPECT_TRUE(unit.RollBack());
    ExpectOld();
}

namespace {

std::string Record(const char* magic, const std::vector<std::pair<std::string, std::string>>& members)
{
    std::string bytes = magic;
    const std::uint32_t count = static_cast<std::uint32_t>(members.size());
    bytes.append(reinterpret_cast<const char*>(&count), sizeof count);
    for (const auto& [folder, prefix] : members) {
        UnitRecordText::Put(bytes, folder);
        UnitRecordText::Put(bytes, prefix);
    }
    UnitRecordText::Put(bytes, {});
    return bytes;
}

}  // namespace

// A record found on a medium reaches no folder beyond its own: an absolute folder in the second
// form, a ".." beyond its reach, a NUL that cuts a name short, a folder of the first form outside
// its tree, a link on the way. Nothing outside is touched, and the record and what its unit kept
// stay. A folder within its reach is put back as before.
TEST(FileUnitReachTest, ARecordNamesNoFolderBeyondItsReach)
{
    using Reach = FileUnit::Reach;
    TempDir root;
    const fs::path stick = root.path() / "media" / "stick", outside = root.path() / "outside";
    const fs::path record = stick / ".DOC.unit";
    fs::create_directories(stick / "見積");
    fs::create_directories(outside);
    fs::create_directory_symlink(outside, stick / "link");
    struct Case {
        const char* what;
        std::string record;
        Reach reach;
    };
    const std::vector<Case> cases = {
        {"absolute", Record("HBUNIT02", {{outside.string(), "DOC."}}), Reach::Own},
        {"climbs", Record("HBUNIT02", {{"../../outside", "DOC."}}), Reach::Own},
        {"climbs beyond the parent", Record("HBUNIT02", {{"../../outside", "DOC."}}), Reach::Parent},
        {"one level climbed, own reach", Record("HBUNIT02", {{"../stick/../../outside", "DOC."}}), Reach::Own},
        {"NUL", Record("HBUNIT02", {{std::string("../..\0", 6), "DOC."}}), Reach::Parent},
        {"NUL in the prefix", Record("HBUNIT02", {{"見積", std::string("DOC.\0/x", 7)}}), Reach::Own},
        {"old form outside its tree", Record("HBUNIT01", {{outside.string(), "DOC."}}), Reach::Parent},
        {"through a link", Record("HBUNIT02", {{"link", "DOC."}}), Reach::Medium},
        {"old form through a link", Record("HBUNIT01", {{(stick / "link").string(), "DOC."}}), Reach::Medium},
    };
    ASSERT_TRUE(WriteFileAtomic(outside / "DOC.KKS", "the user's own"));
    ASSERT_TRUE(WriteFileAtomic(FileUnit::OldContentPath(outside / "DOC.KKS"), "planted"));
    const auto before = FolderSnapshot(outside);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(WriteFileAtomic(record, c.record));
        EXPECT_FALSE(FileUnit::FindsFiles(record, c.reach));
        EXPECT_FALSE(FileUnit::RollBackRecord(record, c.reach));
        EXPECT_TRUE(fs::exists(record));
        EXPECT_EQ(FolderSnapshot(outside), before);
    }
    // Within its reach: put back.
    ASSERT_TRUE(WriteFileAtomic(stick / "見積" / "DOC.KKS", "new"));
    ASSERT_TRUE(WriteFileAtomic(FileUnit::OldContentPath(stick / "見積" / "DOC.KKS"), "old"));
    ASSERT_TRUE(WriteFileAtomic(record, Record("HBUNIT02", {{"見積", "DOC."}})));
    EXPECT_TRUE(FileUnit::RollBackRecord(record, Reach::Medium));
    EXPECT_EQ(ReadWholeFile(stick / "見積" / "DOC.KKS"), "old");
    EXPECT_FALSE(fs::exists(record));
}

// A journal far larger than its file can need (a sparse terabyte planted beside a record) is not
// read into memory: the rollback refuses, and the record, the journal and the file stay.
TEST_F(FileUnitTest, AJournalBeyondWhatItsFileCanNeedIsRefused)
{
    PlantJob();
    ASSERT_TRUE(WriteFileAtomic(P(".JOB.unit"), Record("HBUNIT02", {{".", "JOB."}})));
    const fs::path journal = P(".JOB.BSK.gjnl");
    ASSERT_TRUE(WriteFileAtomic(journal, "HBJRNL"));
    fs::resize_file(journal, std::uint64_t{1} << 40);
    EXPECT_FALSE(FileUnit::RollBackRecord(P(".JOB.unit")));
    EXPECT_TRUE(fs::exists(P(".JOB.unit")));
    EXPECT_EQ(fs::file_size(journal), std::uint64_t{1} << 40);
    EXPECT_EQ(Read("JOB.BSK"), std::string(100, 'o'));
}

// A record that cannot be read (damaged, a read error) is no unit put back: the rollback
// refuses, and the record and what its unit kept stay.
TEST_F(FileUnitTest, AnUnreadableRecordIsKeptWithWhatItsUnitKept)
{
    PlantJob();
    ASSERT_TRUE(WriteFileAtomic(FileUnit::OldContentPath(P("JOB.KKS")), "kept"));
    for (const bool eio : {false, true}) {
        SCOPED_TRACE(eio ? "read error" : "damaged");
        ASSERT_TRUE(WriteFileAtomic(P(".JOB.unit"), eio ? Record("HBUNIT02", {{".", "JOB."}}) : "HBUNIT02\xff\xff"));
        if (eio) InjectFileFault(FileOp::Read, 1, EIO);
        EXPECT_FALSE(FileUnit::ReadsRecord(P(".JOB.unit")));
        if (eio) InjectFileFault(FileOp::Read, 1, EIO);
        EXPECT_FALSE(FileUnit::RollBackRecord(P(".JOB.unit")));
        ClearFileFaults();
        EXPECT_TRUE(fs::exists(P(".JOB.unit")));
        EXPECT_FALSE(fs::exists(P(".JOB.unit.damaged")));
        EXPECT_EQ(Read(".JOB.KKS.gold"), "kept");
        EXPECT_EQ(Read("JOB.KKS"), "old composition");
    }
}
