#include <csignal>
#include <cstring>
#include <sys/wait.h>
#include <fstream>
#include <functional>
#include <optional>
#include <set>
#include <sys/stat.h>
#include <gtest/gtest.h>

#include "common/Folders.h"
#include "common/KoujiJouhou.h"
#include "common/MessageService.h"
#include "ledger/HokanListDb.h"
#include "ledger/KoujiUnit.h"
#include "ledger/SekisanDaityouDb.h"
#include "platform/Cp932.h"
#include "platform/FileFaults.h"
#include "platform/FileIo.h"
#include "platform/FileUnit.h"
#include "platform/SystemError.h"
#include "support/LinklessMedium.h"
#include "support/KillLoop.h"
#include "support/KoujiFixture.h"
#include "support/AsOrdinaryUser.h"
#include "support/PackedValue.h"
#include "support/TestEnv.h"
#include "wizards/HokanData.h"
#include "wizards/HokanSagyou.h"

namespace fs = std::filesystem;

namespace {

void Write(const fs::path& path, const std::string& bytes)
{
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

std::string Read(const fs::path& path) { return ReadWholeFile(path, 1 << 24).value_or("<missing>"); }

// The files of the data folder but for the work folder (where a restore stages) and the
// ledger's passing journal; folders' times change as journals come and go.
std::map<std::string, std::string> DataSnapshot(const fs::path& home)
{
    auto snapshot = FolderSnapshot(home);
    std::erase_if(snapshot, [](const auto& entry) {
        return entry.first.rfind("WORK", 0) == 0 || entry.second.find(':') == std::string::npos ||
               entry.first.ends_with("-wal") || entry.first.ends_with("-shm");
    });
    return snapshot;
}

class HokanDataTest : public DataFolderTest {
protected:
    void SetUp() override
    {
        DataFolderTest::SetUp();
        kept_ = std::make_unique<TempDir>();
        CSekisanDaityouDb db;
        ASSERT_TRUE(db.Open(1));
        CabinetRec cab;
        CopySjisField(cab.name, *Utf8ToCp932("本社"));
        ASSERT_TRUE(db.WriteCabinet(cab));
        HikidashiRec d;
        d.cabinetKey = cab.key;
        CopySjisField(d.name, *Utf8ToCp932("山田様"));
        ASSERT_TRUE(db.WriteHikidashi(d));
        drawer = d.key;
        HikidashiRec other;
        other.cabinetKey = cab.key;
        CopySjisField(other.name, *Utf8ToCp932("予備"));
        ASSERT_TRUE(db.WriteHikidashi(other));
        spareDrawer = other.key;
    }
    fs::path kept() const { return kept_->path(); }

    // A ledger row with files on both sides.
    SekisanDaityouRec Job(const char* file, const char* name, int year, PackedDate created)
    {
        CSekisanDaityouDb db;
        EXPECT_TRUE(db.Open(1));
        SekisanDaityouRec row{};
        CopySjisField(row.fileName, file);
        CopySjisField(row.kenmei1, *Utf8ToCp932(name));
        row.hikidashiKey = drawer;
        row.nendo = year;
        row.mitsumoriSakusei = created;
        EXPECT_TRUE(db.WriteDaityou(row));
        Write(Folders::Mitsumori() / (std::string(file) + ".KKS"), std::string("items of ") + file);
        Write(Folders::Seikyuu() / (std::string(file) + ".SKM"), std::string(5000, 'i'));
        return row;
    }
    static SekisanDaityouRec Row(std::int64_t key)
    {
        CSekisanDaityouDb db;
        SekisanDaityouRec row{};
        EXPECT_TRUE(db.Open(0));
        if (!db.ReadDaityou(row, key)) row.key = 0;
        return row;
    }

    std::int64_t drawer = 0;
    std::int64_t spareDrawer = 0;
    std::unique_ptr<TempDir> kept_;
};

const PackedDate kCreated{2024, 5, 1};

}  // namespace

TEST_F(HokanDataTest, OneJobBackedUpAndRestoredOverChangedData)
{
    const SekisanDaityouRec job = Job("0000000000A01", "工場照明", 2024, kCreated);
    Job("0000000000A011", "似た名前", 2024, kCreated);  // shares the prefix without the dot

    HokanSagyou::CSekisanDataCopy hokan(kept(), 0);
    ASSERT_TRUE(hokan.LoadJob(Val(job.key)));
    ASSERT_TRUE(hokan.BackupJob());
    // The .HDR holds the ledger row as it is, 210 bytes.
    const std::string hdr = Read(kept() / "0000000000A01.HDR");
    ASSERT_EQ(hdr.size(), 210u);
    EXPECT_EQ(std::memcmp(hdr.data(), &job, 8), 0);
    EXPECT_EQ(Read(kept() / "見積" / "0000000000A01.KKS"), "items of 0000000000A01");
    EXPECT_EQ(Read(kept() / "請求" / "0000000000A01.SKM"), std::string(5000, 'i'));
    EXPECT_FALSE(fs::exists(kept() / "見積" / "0000000000A011.KKS"));

    // Changed since: the files, a new file, the row's name.
    Write(Folders::Mitsumori() / "0000000000A01.KKS", "changed");
    Write(Folders::Mitsumori() / "0000000000A01.NEW", "not in the backup");
    SekisanDaityouRec changed = job;
    CopySjisField(changed.kenmei1, *Utf8ToCp932("別の名前"));
    {
        CSekisanDaityouDb db;
        ASSERT_TRUE(db.Open(1));
        ASSERT_TRUE(db.WriteDaityou(changed));
    }

    HokanSagyou::CSekisanDataCopy fukugen(kept(), 0);
    ASSERT_EQ(fukugen.CountBackups(), 1);
    const auto rows = fukugen.ReadBackups(1);
    ASSERT_EQ(rows.size(), 1u);
    fukugen.SetRow(rows[0]);
    ASSERT_TRUE(fukugen.RestoreJob());
    EXPECT_EQ(Read(Folders::Mitsumori() / "0000000000A01.KKS"), "items of 0000000000A01");
    EXPECT_FALSE(fs::exists(Folders::Mitsumori() / "0000000000A01.NEW"));
    EXPECT_EQ(Read(Folders::Mitsumori() / "0000000000A011.KKS"), "items of 0000000000A011");
    const SekisanDaityouRec back = Row(Val(job.key));
    EXPECT_EQ(Cp932ToUtf8(back.kenmei1), "工場照明");
    EXPECT_EQ(Val(back.hikidashiKey), drawer);
}

TEST_F(HokanDataTest, YearOfJobsAcrossADeletedDrawer)
{
    const SekisanDaityouRec a = Job("0000000000B01", "一件目", 2010, kCreated);
    const SekisanDaityouRec b = Job("0000000000B02", "二件目", 2010, PackedDate{2010, 0, 3});  // no valid date
    const SekisanDaityouRec c = Job("0000000000B03", "三件目", 2010, PackedDate{1, 12, 31});
    Job("0000000000B04", "翌年", 2011, kCreated);
    // The first job's header holds another key than its row: the restore files it under the
    // header's key.
    KoujiJouhouRec header = fixture::Header("0000000000B01", 0, "一件目", "", "", "");
    header.koujiCode = 777;
    ASSERT_TRUE(fixture::WriteHeader(header));

    HokanSagyou::CSekisanDataCopy empty(kept(), 2009);
    EXPECT_FALSE(empty.BackupJobsByYear());  // no job of the year
    HokanSagyou::CSekisanDataCopy hokan(kept(), 2010);
    ASSERT_TRUE(hokan.BackupJobsByYear());
    EXPECT_TRUE(fs::exists(kept() / "見積" / "0000000000B01.KJH"));
    EXPECT_FALSE(fs::exists(kept() / "見積" / "0000000000B02.KKS"));  // without a creation date
    EXPECT_TRUE(fs::exists(kept() / "見積" / "0000000000B03.KKS"));
    EXPECT_FALSE(fs::exists(kept() / "見積" / "0000000000B04.KKS"));

    // The drawer goes, with the rows; the restore asks once for a drawer for both jobs.
    {
        CSekisanDaityouDb db;
        ASSERT_TRUE(db.Open(1));
        ASSERT_TRUE(db.DeleteHikidashi(drawer));
        ASSERT_TRUE(db.DeleteDaityou(Val(a.key)));
        ASSERT_TRUE(db.DeleteDaityou(Val(c.key)));
    }
    int asked = 0;
    HokanSagyou::CSekisanDataCopy fukugen(kept(), 2010);
    fukugen.chooseDrawer = [&](const SekisanDaityouRec&, CSekisanDaityouDb&, std::int64_t& chosen) {
        ++asked;
        chosen = spareDrawer;
        return true;
    };
    ASSERT_TRUE(fukugen.RestoreJobsByYear());
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(Val(Row(777).hikidashiKey), spareDrawer);
    EXPECT_EQ(Val(Row(Val(a.key)).key), 0);
    EXPECT_EQ(Val(Row(Val(c.key)).hikidashiKey), spareDrawer);
    EXPECT_EQ(Val(Row(Val(b.key)).hikidashiKey), drawer);  // never archived, untouched
}

// A run over a year lists each folder once: each job still gets exactly its own set, also where
// an older backup or the live side holds files the other lacks.
TEST_F(HokanDataTest, AYearOverAnOlderBackupKeepsEachJobsSetExact)
{
    const SekisanDaityouRec a = Job("0000000000C01", "一件目", 2012, kCreated);
    Job("0000000000C02", "二件目", 2012, kCreated);
    Job("0000000000C021", "似た名前", 2011, kCreated);  // another year, shares the prefix
    HokanSagyou::CSekisanDataCopy first(kept(), 2012);
    ASSERT_TRUE(first.BackupJobsByYear());
    ASSERT_TRUE(fs::exists(kept() / "請求" / "0000000000C02.SKM"));

    Write(Folders::Mitsumori() / "0000000000C01.NEW", "new since");
    fs::remove(Folders::Seikyuu() / "0000000000C02.SKM");
    HokanSagyou::CSekisanDataCopy second(kept(), 2012);
    ASSERT_TRUE(second.BackupJobsByYear());
    EXPECT_EQ(Read(kept() / "見積" / "0000000000C01.NEW"), "new since");
    EXPECT_FALSE(fs::exists(kept() / "請求" / "0000000000C02.SKM"));  // not mixed from the older backup
    EXPECT_TRUE(fs::exists(kept() / "請求" / "0000000000C01.SKM"));
    EXPECT_FALSE(fs::exists(kept() / "見積" / "0000000000C021.KKS"));

    // Live files the backup lacks go with the restore; the job that shares the prefix stays.
    Write(Folders::Mitsumori() / "0000000000C02.EXTRA", "not in the backup");
    Write(Folders::Mitsumori() / "0000000000C01.KKS", "changed");
    HokanSagyou::CSekisanDataCopy restore(kept(), 2012);
    ASSERT_TRUE(restore.RestoreJobsByYear());
    EXPECT_FALSE(fs::exists(Folders::Mitsumori() / "0000000000C02.EXTRA"));
    EXPECT_EQ(Read(Folders::Mitsumori() / "0000000000C01.KKS"), "items of 0000000000C01");
    EXPECT_EQ(Read(Folders::Mitsumori() / "0000000000C01.NEW"), "new since");
    EXPECT_EQ(Read(Folders::Mitsumori() / "0000000000C021.KKS"), "items of 0000000000C021");
    EXPECT_EQ(Val(Row(Val(a.key)).hikidashiKey), drawer);
}

// A USB stick (exFAT, FAT) has no hard links and no unnamed files: a year's and a single job's
// backup go to the same folder of it again and again, each run leaving that run's files, and the
// data comes back from it byte for byte (the data folder on such a medium too).
TEST_F(HokanDataTest, BackupsRunAgainOnAMediumWithoutLinks)
{
    const LinklessMedium stick;
    const SekisanDaityouRec job = Job("0000000000E01", "工場照明", 2024, kCreated);
    const TempDir single;
    for (int run = 1; run <= 3; ++run) {
        SCOPED_TRACE(run);
        const std::string content = "run " + std::to_string(run);
        Write(Folders::Mitsumori() / "0000000000E01.KKS", content);
        HokanSagyou::CSekisanDataCopy year(kept(), 2024);
        ASSERT_TRUE(year.BackupJobsByYear());
        EXPECT_EQ(Read(kept() / "見積" / "0000000000E01.KKS"), content);
        HokanSagyou::CSekisanDataCopy one(single.path(), 0);
        ASSERT_TRUE(one.LoadJob(Val(job.key)));
        ASSERT_TRUE(one.BackupJob());
        EXPECT_EQ(Read(single.path() / "見積" / "0000000000E01.KKS"), content);
        for (const fs::path& folder : {kept() / "見積", single.path() / "見積"})
            for (const auto& e : fs::directory_iterator(folder))
                EXPECT_NE(e.path().filename().string()[0], '.') << e.path();
    }
    const auto jobFiles = [] {
        return std::vector<std::string>{Read(Folders::Mitsumori() / "0000000000E01.KKS"),
                                        Read(Folders::Seikyuu() / "0000000000E01.SKM")};
    };
    const auto before = jobFiles();
    Write(Folders::Mitsumori() / "0000000000E01.KKS", "changed");
    HokanSagyou::CSekisanDataCopy restore(kept(), 2024);
    ASSERT_TRUE(restore.RestoreJobsByYear());
    EXPECT_EQ(jobFiles(), before);
    Write(Folders::Mitsumori() / "0000000000E01.KKS", "changed again");
    HokanSagyou::CSekisanDataCopy fukugen(single.path(), 0);
    const auto rows = fukugen.ReadBackups(1);
    ASSERT_EQ(rows.size(), 1u);
    fukugen.SetRow(rows[0]);
    ASSERT_TRUE(fukugen.RestoreJob());
    EXPECT_EQ(jobFiles(), before);
    EXPECT_EQ(before[0], "run 3");
}

TEST_F(HokanDataTest, RestoresThatStopChangeNothing)
{
    const SekisanDaityouRec job = Job("0000000000C01", "工事", 2024, kCreated);
    HokanSagyou::CSekisanDataCopy hokan(kept(), 0);
    ASSERT_TRUE(hokan.LoadJob(Val(job.key)));
    ASSERT_TRUE(hokan.BackupJob());
    Write(Folders::Mitsumori() / "0000000000C01.KKS", "live");
    {
        CSekisanDaityouDb db;
        ASSERT_TRUE(db.Open(1));
        ASSERT_TRUE(db.DeleteHikidashi(drawer));
    }
    const auto before = DataSnapshot(dataFolder());

    // The drawer choice is stopped: no file changes, no row is written.
    HokanSagyou::CSekisanDataCopy stopped(kept(), 0);
    stopped.SetRow(stopped.ReadBackups(1).at(0));
    stopped.chooseDrawer = [](const SekisanDaityouRec&, CSekisanDaityouDb&, std::int64_t&) { return false; };
    EXPECT_FALSE(stopped.RestoreJob());
    EXPECT_EQ(DataSnapshot(dataFolder()), before);

    // A link among the kept files: refused before anything is written.
    TempDir outside;
    Write(outside.path() / "secret", "outside");
    fs::create_symlink(outside.path() / "secret", kept() / "請求" / "0000000000C01.EVL");
    HokanSagyou::CSekisanDataCopy linked(kept(), 0);
    linked.SetRow(linked.ReadBackups(1).at(0));
    linked.chooseDrawer = [this](const SekisanDaityouRec&, CSekisanDaityouDb&, std::int64_t& d) {
        d = spareDrawer;
        return true;
    };
    EXPECT_FALSE(linked.RestoreJob());
    EXPECT_EQ(DataSnapshot(dataFolder()), before);
}

TEST_F(HokanDataTest, HostileBackupRowsAreRefused)
{
    SekisanDaityouRec row{};
    row.key = 5;
    for (const char* name : {"../../etc/x", "", "A/B", "ABC.DEF", "ＡＢＣ"}) {
        std::memset(row.fileName, 0, sizeof row.fileName);
        std::memcpy(row.fileName, name, std::min(std::strlen(name), sizeof row.fileName - 1));
        Write(kept() / (std::to_string(Val(row.key)) + ".HDR"), std::string(reinterpret_cast<const char*>(&row), sizeof row));
        row.key = Val(row.key) + 1;
    }
    // A short file and a full-length name without its terminator.
    Write(kept() / "short.HDR", "12345");
    std::memset(row.fileName, 'A', sizeof row.fileName);
    Write(kept() / "long.HDR", std::string(reinterpret_cast<const char*>(&row), sizeof row));
    HokanSagyou::CSekisanDataCopy fukugen(kept(), 0);
    EXPECT_EQ(fukugen.CountBackups(), 7);
    const auto rows = fukugen.ReadBackups(7);
    ASSERT_EQ(rows.size(), 1u);  // the 16-character name, bounded, is a valid one
    EXPECT_EQ(Cp932ToUtf8(rows[0].fileName), std::string(16, 'A'));
}

namespace {

// The backup a live job came from, by the tags its files and row carry: "A", "B", or "mixed".
std::string LiveBackup(std::int64_t key, const std::string& name)
{
    std::set<std::string> tags;
    const std::string kks = Read(Folders::Mitsumori() / (name + ".KKS"));
    tags.insert(kks.substr(0, 1));
    const std::string skm = Read(Folders::Seikyuu() / (name + ".SKM"));
    tags.insert(skm.substr(0, 1));
    // Only backup B has an options file.
    tags.insert(fs::exists(Folders::Mitsumori() / (name + ".OPT")) ? "B" : "A");
    CSekisanDaityouDb db;
    SekisanDaityouRec row{};
    if (db.Open(0) && db.ReadDaityou(row, key)) tags.insert(std::string(row.kenmei1));
    return tags.size() == 1 ? *tags.begin() : "mixed";
}

}  // namespace

// A restore killed at any moment leaves the job as one backup or the other, files and row, and
// the next start says that it put one back.
TEST_F(HokanDataTest, ARestoreKilledAnywhereLeavesOneBackupsJob)
{
    const std::string name = "0000000000K01";
    SekisanDaityouRec job = Job(name.c_str(), "A", 2024, kCreated);
    const std::int64_t key = Val(job.key);
    const auto setLive = [&](char tag) {
        Write(Folders::Mitsumori() / (name + ".KKS"), std::string(1, tag).append(80000, 'k'));
        Write(Folders::Seikyuu() / (name + ".SKM"), std::string(1, tag).append(5000, 's'));
        if (tag == 'B') Write(Folders::Mitsumori() / (name + ".OPT"), "B options");
        CSekisanDaityouDb db;
        ASSERT_TRUE(db.Open(1));
        CopySjisField(job.kenmei1, std::string(1, tag));
        ASSERT_TRUE(db.WriteDaityou(job));
    };
    TempDir otherKept;
    setLive('A');
    {
        HokanSagyou::CSekisanDataCopy a(kept(), 0);
        ASSERT_TRUE(a.LoadJob(key));
        ASSERT_TRUE(a.BackupJob());
    }
    setLive('B');
    {
        HokanSagyou::CSekisanDataCopy b(otherKept.path(), 0);
        ASSERT_TRUE(b.LoadJob(key));
        ASSERT_TRUE(b.BackupJob());
    }
    const auto restore = [&](int gen) {
        HokanSagyou::CSekisanDataCopy r(gen % 2 ? kept() : otherKept.path(), 0);
        r.SetRow(r.ReadBackups(1).at(0));
        return r.RestoreJob();
    };
    ASSERT_TRUE(restore(1));
    ASSERT_EQ(LiveBackup(key, name), "A");
    const int took = MicrosOf([&] { restore(2); });
    ASSERT_EQ(LiveBackup(key, name), "B");
    int mixed = 0, putBack = 0;
    std::set<std::string> seen;
    KillAtRandom(KillCount(), 5 * took + 5000, [&](int gen) { restore(gen); },
                 [&](int) {
                     putBack += !RecoverKoujiUnits().empty();
                     const std::string from = LiveBackup(key, name);
                     if (from == "mixed") ++mixed;
                     seen.insert(from);
                 });
    EXPECT_EQ(mixed, 0);
    // Where the kills fell depends on the machine's load: recorded, not asserted.
    RecordProperty("backups_seen", static_cast<int>(seen.size()));
    RecordProperty("restores_put_back", putBack);
}

namespace {

// Ends the process where the first message would show: a run killed at the moment something
// went wrong, before it could put anything back.
class KillAtFirstMessage : public IMessageService {
public:
    int Show(const MessageRequest&) override
    {
        ::raise(SIGKILL);
        return 0;
    }
};

}  // namespace

// A yearly backup onto a stick cut short after it replaced one of a job's kept files, and the
// stick then restored from another mount path (another machine): the restore puts the backup cut
// short back first and restores the backup before it, whole. A unit whose kept files are not
// found keeps its record and what it kept, restores nothing and names the job.
TEST_F(HokanDataTest, ABackupCutShortIsPutBackWhereTheStickIsNow)
{
    const std::string name = "0000000000M01";
    Job(name.c_str(), "移設工事", 2024, kCreated);
    const fs::path a = kept() / "a" / "BK", b = kept() / "b" / "BK";
    const auto setLive = [&](const std::string& tag) {
        Write(Folders::Mitsumori() / (name + ".KKS"), tag + " items");
        Write(Folders::Seikyuu() / (name + ".SKM"), tag + " invoice");
    };
    const auto live = [&] {
        return Read(Folders::Mitsumori() / (name + ".KKS")) + " / " + Read(Folders::Seikyuu() / (name + ".SKM"));
    };
    const auto killedBackup = [&](const fs::path& to) {
        setLive("new");
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            KillAtFirstMessage killer;
            ScopedMessageService scope(&killer);
            const LinklessMedium stick;             // copies under a name of their own until done
            InjectFileFault(FileOp::Read, 3, EIO);  // the second file's copy, after the first is in
            HokanSagyou::CSekisanDataCopy(to, 2024).BackupJobsByYear();
            ::_exit(1);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
        ASSERT_EQ(Read(to / "見積" / (name + ".KKS")), "new items");
        ASSERT_EQ(Read(to / "請求" / (name + ".SKM")), "old invoice");
    };
    // The record at `at` as the program wrote it before: the folders under a/, absolute.
    const auto writeAbsolute = [&](const fs::path& at) {
        std::string bytes = "HBUNIT01";
        const std::uint32_t count = 3;
        bytes.append(reinterpret_cast<const char*>(&count), sizeof count);
        for (const fs::path& folder : {a / "見積", a / "請求", a}) {
            UnitRecordText::Put(bytes, folder.string());
            UnitRecordText::Put(bytes, name + ".");
        }
        UnitRecordText::Put(bytes, {});
        Write(at / ("." + name + ".unit"), bytes);
    };
    for (const bool absolute : {false, true}) {
        SCOPED_TRACE(absolute ? "absolute record" : "relative record");
        fs::remove_all(kept() / "a");
        fs::remove_all(kept() / "b");
        fs::create_directories(a);
        setLive("old");
        ASSERT_TRUE(HokanSagyou::CSekisanDataCopy(a, 2024).BackupJobsByYear());
        killedBackup(a);
        if (absolute) writeAbsolute(a);
        fs::rename(kept() / "a", kept() / "b");
        setLive("changed");
        messages.Clear();
        ASSERT_TRUE(HokanSagyou::CSekisanDataCopy(b, 2024).RestoreJobsByYear());
        EXPECT_EQ(live(), "old items / old invoice");
        EXPECT_TRUE(messages.Messages().empty());
        // Nothing of the backup cut short stays on the stick: its record, its kept contents, the
        // copy it had under way.
        for (const fs::path& folder : {b, b / "見積", b / "請求"})
            for (const auto& e : fs::directory_iterator(folder))
                EXPECT_NE(e.path().filename().string()[0], '.') << e.path();
    }

    // Cut short again, and the stick's 見積 folder is not where the record leads.
    killedBackup(b);
    writeAbsolute(b);
    fs::rename(b / "見積", b / "見積.moved");
    setLive("changed");
    messages.Clear();
    EXPECT_FALSE(HokanSagyou::CSekisanDataCopy(b, 2024).RestoreJobsByYear());
    EXPECT_EQ(live(), "changed items / changed invoice");
    ASSERT_EQ(messages.Messages().size(), 1u);
    EXPECT_EQ(messages.Messages()[0].text,
              "「移設工事」の保管は途中で終わっていて、保管前の状態に戻せないため、復元できません。\n保管前のファイルが見つかりません。");
    EXPECT_TRUE(fs::exists(b / ("." + name + ".unit")));
    EXPECT_EQ(Read(b / "見積.moved" / ("." + name + ".KKS.gold")), "old items");
}

// A yearly backup and restore leave nothing of the engine beside the list on the stick. A list
// that cannot be opened (here not a database; on a full stick, for want of room for the engine's
// index) stops the backup and the restore with a box that says so and why, and leaves nothing
// more behind.
TEST_F(HokanDataTest, AYearsListLeavesNothingBesideItAndSaysWhyItCannotOpen)
{
    Job("0000000000L01", "工事", 2024, kCreated);
    const auto entries = [&] {
        std::set<std::string> names;
        for (const auto& e : fs::directory_iterator(kept())) names.insert(e.path().filename().string());
        return names;
    };
    ASSERT_TRUE(HokanSagyou::CSekisanDataCopy(kept(), 2024).BackupJobsByYear());
    ASSERT_TRUE(HokanSagyou::CSekisanDataCopy(kept(), 2024).RestoreJobsByYear());
    EXPECT_EQ(entries(), (std::set<std::string>{"保管リスト.mdb", "見積", "請求"}));
    EXPECT_TRUE(messages.Messages().empty());

    Write(kept() / "保管リスト.mdb", std::string(4096, 'x'));
    for (const bool restore : {false, true}) {
        SCOPED_TRACE(restore ? "restore" : "backup");
        messages.Clear();
        HokanSagyou::CSekisanDataCopy copy(kept(), 2024);
        EXPECT_FALSE(restore ? copy.RestoreJobsByYear() : copy.BackupJobsByYear());
        ASSERT_EQ(messages.Messages().size(), 1u);
        const std::string& text = messages.Messages()[0].text;
        EXPECT_EQ(text.rfind("保管リストをオープンできません。\n", 0), 0u) << text;
        EXPECT_GT(text.size(), std::string("保管リストをオープンできません。\n").size()) << text;
        EXPECT_EQ(entries(), (std::set<std::string>{"保管リスト.mdb", "見積", "請求"}));
    }
}

// A write-protected stick: its year is restored from the list read as it is; a backup to it is
// refused once, with its cause, and leaves the stick as it was.
TEST_F(HokanDataTest, AYearRestoresFromAStickThatCannotBeWritten)
{
    HB_RUN_AS_ORDINARY_USER();  // root writes everything
    Job("0000000000P01", "読むだけ", 2024, kCreated);
    const fs::path stick = kept() / "E %41#?";  // a folder name the engine's URI must escape
    fs::create_directories(stick);
    ASSERT_TRUE(HokanSagyou::CSekisanDataCopy(stick, 2024).BackupJobsByYear());
    for (const auto& e : fs::recursive_directory_iterator(stick))
        fs::permissions(e.path(), fs::perms::owner_write, fs::perm_options::remove);
    fs::permissions(stick, fs::perms::owner_write, fs::perm_options::remove);
    const auto before = FolderSnapshot(stick);
    Write(Folders::Mitsumori() / "0000000000P01.KKS", "changed since");
    messages.Clear();

    EXPECT_TRUE(HokanSagyou::CSekisanDataCopy(stick, 2024).RestoreJobsByYear());
    EXPECT_TRUE(messages.Messages().empty()) << messages.Messages()[0].text;
    EXPECT_EQ(Read(Folders::Mitsumori() / "0000000000P01.KKS"), "items of 0000000000P01");

    EXPECT_FALSE(HokanSagyou::CSekisanDataCopy(stick, 2024).BackupJobsByYear());
    ASSERT_EQ(messages.Messages().size(), 1u);
    EXPECT_EQ(messages.Messages()[0].text.find("既に存在します"), std::string::npos) << messages.Messages()[0].text;
    EXPECT_EQ(FolderSnapshot(stick), before);
    fs::permissions(stick, fs::perms::owner_all, fs::perm_options::add);
    for (const auto& e : fs::recursive_directory_iterator(stick))
        fs::permissions(e.path(), fs::perms::owner_write, fs::perm_options::add);
}

// A copy that fails names its cause: a full stick on a backup, a read error on a restore.
TEST_F(HokanDataTest, ACopyErrorSaysWhy)
{
    const SekisanDaityouRec job = Job("0000000000F01", "工事", 2024, kCreated);
    HokanSagyou::CSekisanDataCopy first(kept(), 0);
    ASSERT_TRUE(first.LoadJob(Val(job.key)));
    ASSERT_TRUE(first.BackupJob());
    struct Case {
        bool restore;
        FileOp op;
        int err;
    };
    for (const Case& c : {Case{false, FileOp::Write, ENOSPC}, Case{true, FileOp::Read, EIO}}) {
        SCOPED_TRACE(c.restore ? "restore" : "backup");
        messages.Clear();
        HokanSagyou::CSekisanDataCopy copy(kept(), 0);
        if (c.restore) copy.SetRow(copy.ReadBackups(1).at(0));
        else ASSERT_TRUE(copy.LoadJob(Val(job.key)));
        InjectFileFault(c.op, 1, c.err);
        EXPECT_FALSE(c.restore ? copy.RestoreJob() : copy.BackupJob());
        ClearFileFaults();
        ASSERT_EQ(messages.Messages().size(), 1u);
        EXPECT_EQ(messages.Messages()[0].text,
                  std::string(HokanSagyou::kCopyErrorMessage) + "\n" + SystemErrorText(c.err));
    }
}

// Backups that are not what they seem are refused with a message, and the live job stays as it
// was: entries named like job files that are not plain files, a row the ledger cannot take, a
// file larger than its kind can be, a name with control bytes, and a row whose key is another
// job's (unless the user says to overwrite).
TEST_F(HokanDataTest, HostileBackupsAreRefusedAndChangeNothing)
{
    const std::string name = "0000000000H01";
    const SekisanDaityouRec job = Job(name.c_str(), "工事", 2024, kCreated);
    {
        HokanSagyou::CSekisanDataCopy hokan(kept(), 0);
        ASSERT_TRUE(hokan.LoadJob(Val(job.key)));
        ASSERT_TRUE(hokan.BackupJob());
    }
    Write(Folders::Mitsumori() / (name + ".KKS"), "live");
    Write(Folders::Mitsumori() / (name + ".BZH"), "live only");
    const auto before = DataSnapshot(dataFolder());
    const auto restore = [&](const std::function<void(SekisanDaityouRec&)>& edit = {}) {
        HokanSagyou::CSekisanDataCopy r(kept(), 0);
        SekisanDaityouRec row = r.ReadBackups(1).at(0);
        messages.Clear();
        if (edit) edit(row);
        r.SetRow(row);
        return r.RestoreJob();
    };
    struct Case {
        const char* what;
        std::function<void()> plant, remove;
        std::function<void(SekisanDaityouRec&)> edit;
        const char* message;
    };
    const fs::path keptM = kept() / "見積";
    const std::string tooLarge = "ファイルのコピー中、エラーがありました\n「" + name +
                                 ".KKS」は大きすぎるため、コピーしませんでした（2,147,483,648 バイト。170,000 バイトまで）。";
    const std::vector<Case> cases = {
        {"fifo", [&] { ::mkfifo((keptM / (name + ".BZH")).c_str(), 0600); }, [&] { fs::remove(keptM / (name + ".BZH")); },
         {}, "は通常のファイルではないため、この工事は復元できません。"},
        {"folder", [&] { fs::create_directory(keptM / (name + ".BZH")); }, [&] { fs::remove(keptM / (name + ".BZH")); },
         {}, "は通常のファイルではないため、この工事は復元できません。"},
        {"too large", [&] { fs::resize_file(keptM / (name + ".KKS"), std::uint64_t{1} << 31); },
         [&] { fs::resize_file(keptM / (name + ".KKS"), 22); }, {}, tooLarge.c_str()},
        {"control bytes", [&] { Write(keptM / (name + ".K\nS"), "x"); }, [&] { fs::remove(keptM / (name + ".K\nS")); },
         {}, "ファイル名に使えない文字"},
        {"row refused", [] {}, [] {}, [](SekisanDaityouRec& r) { std::memset(r.kenmei1, 0, sizeof r.kenmei1); }, ""},
        {"read error", [] {}, [] { ClearFileFaults(); }, [](SekisanDaityouRec&) { InjectFileFault(FileOp::Read, 1, EIO); },
         "ファイルのコピー中、エラーがありました"},
        {"disk full", [] {}, [] { ClearFileFaults(); }, [](SekisanDaityouRec&) { InjectFileFault(FileOp::Write, 1, ENOSPC); },
         "ファイルのコピー中、エラーがありました"},
    };
    for (const Case& c : cases) {
        c.plant();
        EXPECT_FALSE(restore(c.edit)) << c.what;
        c.remove();
        EXPECT_EQ(DataSnapshot(dataFolder()), before) << c.what;
        ASSERT_FALSE(messages.Messages().empty()) << c.what;
        EXPECT_NE(messages.Messages().back().text.find(c.message), std::string::npos) << c.what << ": "
                                                                                    << messages.Messages().back().text;
    }

    // Another job's key: asked, and declined changes nothing.
    const SekisanDaityouRec other = Job("0000000000H02", "別工事", 2024, kCreated);
    const auto withOther = DataSnapshot(dataFolder());
    EXPECT_FALSE(restore([&](SekisanDaityouRec& r) {
        r.key = other.key;
        messages.QueueAnswer(IDNO);
    }));
    ASSERT_EQ(messages.Messages().size(), 1u);
    EXPECT_EQ(messages.Messages()[0].buttons, MsgButtons::YesNo);
    EXPECT_EQ(DataSnapshot(dataFolder()), withOther);
    // The same key naming the same file is overwritten without a question, as before.
    EXPECT_TRUE(restore());
    EXPECT_TRUE(messages.Messages().empty());
    EXPECT_EQ(Read(Folders::Mitsumori() / (name + ".KKS")), "items of " + name);
    EXPECT_FALSE(fs::exists(Folders::Mitsumori() / (name + ".BZH")));
}

// The backup side: a job file that is a link or a FIFO is named in a message and nothing of the
// job is kept, not even its row.
TEST_F(HokanDataTest, ABackupOfAJobWithALinkOrFifoKeepsNothing)
{
    const std::string name = "0000000000L01";
    const SekisanDaityouRec job = Job(name.c_str(), "工事", 2024, kCreated);
    for (int fifo = 0; fifo < 2; ++fifo) {
        const fs::path odd = Folders::Seikyuu() / (name + ".ODD");
        if (fifo) ::mkfifo(odd.c_str(), 0600);
        else fs::create_symlink("/etc/passwd", odd);
        TempDir dest;
        HokanSagyou::CSekisanDataCopy hokan(dest.path(), 0);
        ASSERT_TRUE(hokan.LoadJob(Val(job.key)));
        messages.Clear();
        EXPECT_FALSE(hokan.BackupJob());
        ASSERT_EQ(messages.Messages().size(), 1u);
        EXPECT_NE(messages.Messages()[0].text.find(name + ".ODD"), std::string::npos);
        EXPECT_FALSE(fs::exists(dest.path() / (name + ".HDR")));
        EXPECT_FALSE(fs::exists(dest.path() / "見積" / (name + ".KKS")));
        fs::remove(odd);
    }
}

namespace {

// A job whose live files and row carry one tag ('A', 'B', ...), for telling which backup the
// live job came back from (LiveBackup). Only 'B' has an options file.
void SetLiveJob(SekisanDaityouRec& job, const std::string& name, char tag)
{
    Write(Folders::Mitsumori() / (name + ".KKS"), std::string(1, tag).append(3000, 'k'));
    Write(Folders::Seikyuu() / (name + ".SKM"), std::string(1, tag).append(2000, 's'));
    if (tag == 'B') Write(Folders::Mitsumori() / (name + ".OPT"), "B options");
    else fs::remove(Folders::Mitsumori() / (name + ".OPT"));
    CSekisanDaityouDb db;
    ASSERT_TRUE(db.Open(1));
    CopySjisField(job.kenmei1, std::string(1, tag));
    ASSERT_TRUE(db.WriteDaityou(job));
}

void CopyTree(const fs::path& from, const fs::path& to)
{
    fs::remove_all(to);
    fs::copy(from, to, fs::copy_options::recursive);
}

// What a backup killed while it cleared up after its commit leaves at a destination: its mark
// and old contents that are no backup's ('S').
void PlantEarlierLeftovers(const fs::path& stick, const std::string& name)
{
    Write(stick / ("." + name + ".unit.left"), "");
    Write(stick / "請求" / ("." + name + ".SKM.gold"), "S stale");
    Write(stick / "見積" / ("." + name + ".KKS.gold"), "S stale");
}

}  // namespace

// A backup of a changed job killed at every step of its unit and its list row (the yearly one)
// or its row file (one job), with or without what an earlier cut left there, then restored from
// the stick at another path as the wizard does (a one job's row read from the stick's list of
// backups first): the job comes back whole from one backup, its files and its row, and the
// restore says nothing.
TEST_F(HokanDataTest, ABackupCutAtEveryStepRestoresOneBackupsFilesAndRow)
{
    const std::string name = "0000000000P01";
    SekisanDaityouRec job = Job(name.c_str(), "A", 2024, kCreated);
    const std::int64_t key = Val(job.key);
    const fs::path first = kept() / "first", stick = kept() / "stick", moved = kept() / "moved";
    struct Variant {
        bool yearly, leftovers, linkless;
    };
    // A stick without links (exFAT) moves a replaced file aside until its unit ends: the one job's
    // row file is then gone from its name until the cut backup is put back.
    for (const Variant v : {Variant{true, false, false}, Variant{true, true, false}, Variant{false, false, false},
                            Variant{false, true, false}, Variant{false, false, true}}) {
        const bool yearly = v.yearly, leftovers = v.leftovers;
        {
            SCOPED_TRACE(std::string(yearly ? "yearly" : "one job") + (leftovers ? ", earlier leftovers" : "") +
                         (v.linkless ? ", no links" : ""));
            std::optional<LinklessMedium> linkless;
            if (v.linkless) linkless.emplace();
            fs::remove_all(first);
            for (const char* side : {"見積", "請求"}) fs::create_directories(first / side);
            SetLiveJob(job, name, 'A');
            const auto backup = [&](const fs::path& to) {
                HokanSagyou::CSekisanDataCopy copy(to, yearly ? 2024 : 0);
                if (yearly) return copy.BackupJobsByYear();
                return copy.LoadJob(key) && copy.BackupJob();
            };
            ASSERT_TRUE(backup(first));
            if (leftovers) PlantEarlierLeftovers(first, name);
            SetLiveJob(job, name, 'B');
            CopyTree(first, stick);
            const int steps = StepsOf([&] { backup(stick); });
            ASSERT_GT(steps, 4);
            std::set<std::string> seen;
            for (int step = 1; step <= steps; ++step) {
                SCOPED_TRACE("cut at step " + std::to_string(step) + " of " + std::to_string(steps));
                CopyTree(first, stick);
                SetLiveJob(job, name, 'B');
                ASSERT_TRUE(KillAtStep(step, [&] { backup(stick); }));
                fs::remove_all(moved);
                fs::rename(stick, moved);
                SetLiveJob(job, name, 'C');
                messages.Clear();
                HokanSagyou::CSekisanDataCopy restore(moved, yearly ? 2024 : 0);
                if (!yearly) restore.SetRow(restore.ReadBackups(1).at(0));  // as the wizard's page reads it
                EXPECT_TRUE(yearly ? restore.RestoreJobsByYear() : restore.RestoreJob());
                EXPECT_TRUE(messages.Messages().empty()) << messages.Messages().front().text;
                const std::string from = LiveBackup(key, name);
                EXPECT_TRUE(from == "A" || from == "B") << from;
                seen.insert(from);
            }
            EXPECT_EQ(seen, (std::set<std::string>{"A", "B"}));
        }
    }
}

// A record at a destination that cannot be read (damaged, cut, over any record's size, not a
// file, a link, a read error): a backup and a restore of the job refuse it with a message and
// delete nothing of what it kept.
TEST_F(HokanDataTest, AnUnreadableRecordAtADestinationIsKeptAndTold)
{
    const std::string name = "0000000000R01";
    SekisanDaityouRec job = Job(name.c_str(), "A", 2024, kCreated);
    const fs::path stick = kept() / "stick";
    for (const char* side : {"見積", "請求"}) fs::create_directories(stick / side);
    SetLiveJob(job, name, 'A');
    ASSERT_TRUE(HokanSagyou::CSekisanDataCopy(stick, 2024).BackupJobsByYear());
    const fs::path record = stick / ("." + name + ".unit");
    // A genuine record of a backup cut short, and what it kept.
    std::string genuine = "HBUNIT02";
    const std::uint32_t three = 3;
    genuine.append(reinterpret_cast<const char*>(&three), sizeof three);
    for (const char* folder : {"見積", "請求", "."}) {
        UnitRecordText::Put(genuine, folder);
        UnitRecordText::Put(genuine, name + ".");
    }
    UnitRecordText::Put(genuine, {});
    struct Case {
        const char* what;
        std::function<void()> plant;
        bool eio = false;
    };
    const std::vector<Case> cases = {
        {"garbage", [&] { Write(record, "not a record at all"); }},
        {"cut", [&] { Write(record, genuine.substr(0, genuine.size() - 3)); }},
        {"unknown version", [&] { Write(record, "HBUNIT09" + genuine.substr(8)); }},
        {"over the cap", [&] { Write(record, genuine); fs::resize_file(record, std::uint64_t{32} << 20); }},
        {"fifo", [&] { ::mkfifo(record.c_str(), 0600); }},
        {"folder", [&] { fs::create_directory(record); }},
        {"link", [&] { Write(kept() / "elsewhere", genuine); fs::create_symlink(kept() / "elsewhere", record); }},
        {"read error", [&] { Write(record, genuine); }, true},
    };
    const fs::path gold = stick / "請求" / ("." + name + ".SKM.gold");
    for (const Case& c : cases) {
        for (const bool restoring : {false, true}) {
            SCOPED_TRACE(std::string(c.what) + (restoring ? ", restore" : ", backup"));
            fs::remove_all(record);
            c.plant();
            Write(gold, "A kept");
            SetLiveJob(job, name, 'C');
            messages.Clear();
            const auto before = FolderSnapshot(stick);
            const auto live = DataSnapshot(dataFolder());
            if (c.eio) InjectFileFault(FileOp::Read, 1, EIO);
            HokanSagyou::CSekisanDataCopy copy(stick, 2024);
            EXPECT_FALSE(restoring ? copy.RestoreJobsByYear() : copy.BackupJobsByYear());
            ClearFileFaults();
            EXPECT_EQ(FolderSnapshot(stick), before);
            EXPECT_EQ(Read(gold), "A kept");
            EXPECT_EQ(DataSnapshot(dataFolder()), live);
            ASSERT_EQ(messages.Messages().size(), 1u);
            // Named by its 件名 in the list.
            EXPECT_EQ(messages.Messages()[0].text, std::string("「A」の保管は途中で終わっていて、保管前の状態に戻せないため、") +
                                                       (restoring ? "復元できません。" : "保管できません。") +
                                                       "\n保管の記録を読めません。");
        }
    }
}

// A destination or a source whose side is a link (a stick formatted with links) is refused
// with a message: the live files it would lead to stay.
TEST_F(HokanDataTest, ADestinationWithALinkedFolderIsRefused)
{
    const std::string name = "0000000000Q01";
    SekisanDaityouRec job = Job(name.c_str(), "A", 2024, kCreated);
    SetLiveJob(job, name, 'A');
    const fs::path stick = kept() / "stick";
    fs::create_directories(stick / "請求");
    fs::create_directory_symlink(Folders::Seikyuu(), stick / "見積");
    const auto before = DataSnapshot(dataFolder());
    for (const bool yearly : {true, false}) {
        for (const bool restoring : {false, true}) {
            SCOPED_TRACE(std::string(yearly ? "yearly" : "one job") + (restoring ? ", restore" : ", backup"));
            messages.Clear();
            HokanSagyou::CSekisanDataCopy copy(stick, yearly ? 2024 : 0);
            bool ok;
            if (yearly) ok = restoring ? copy.RestoreJobsByYear() : copy.BackupJobsByYear();
            else if (restoring) {
                copy.SetRow(job);
                ok = copy.RestoreJob();
            } else {
                ok = copy.LoadJob(Val(job.key)) && copy.BackupJob();
            }
            EXPECT_FALSE(ok);
            ASSERT_EQ(messages.Messages().size(), 1u);
            EXPECT_EQ(messages.Messages()[0].text, "「" + (stick / "見積").string() + "」は別の場所へのリンクのため、" +
                                                       (restoring ? "ここからは復元できません。" : "ここには保管できません。"));
            EXPECT_EQ(DataSnapshot(dataFolder()), before);
        }
    }
    EXPECT_EQ(Read(Folders::Seikyuu() / (name + ".SKM")), std::string(1, 'A').append(2000, 's'));
}

// A record at a destination that names a folder outside its own (planted there): nothing
// outside is touched, the backup and the restore refuse the job.
TEST_F(HokanDataTest, ARecordNamingAFolderOutsideItsOwnIsRefused)
{
    const std::string name = "0000000000O01";
    SekisanDaityouRec job = Job(name.c_str(), "A", 2024, kCreated);
    const fs::path stick = kept() / "media" / "stick", outside = kept() / "outside";
    for (const char* side : {"見積", "請求"}) fs::create_directories(stick / side);
    SetLiveJob(job, name, 'A');
    ASSERT_TRUE(HokanSagyou::CSekisanDataCopy(stick, 2024).BackupJobsByYear());
    Write(outside / (name + ".DOC"), "the user's own");
    Write(outside / ("." + name + ".DOC.gold"), "planted");
    for (const std::string& folder : {outside.string(), std::string("../../outside"), std::string("見積/../../../outside")}) {
        for (const char* magic : {"HBUNIT01", "HBUNIT02"}) {
            SCOPED_TRACE(folder + " " + magic);
            std::string bytes = magic;
            const std::uint32_t one = 1;
            bytes.append(reinterpret_cast<const char*>(&one), sizeof one);
            UnitRecordText::Put(bytes, folder);
            UnitRecordText::Put(bytes, name + ".");
            UnitRecordText::Put(bytes, {});
            Write(stick / ("." + name + ".unit"), bytes);
            for (const bool restoring : {false, true}) {
                messages.Clear();
                HokanSagyou::CSekisanDataCopy copy(stick, 2024);
                EXPECT_FALSE(restoring ? copy.RestoreJobsByYear() : copy.BackupJobsByYear());
                EXPECT_EQ(messages.Messages().size(), 1u);
                EXPECT_EQ(Read(outside / (name + ".DOC")), "the user's own");
                EXPECT_EQ(Read(outside / ("." + name + ".DOC.gold")), "planted");
            }
        }
    }
}

// Two runs at one destination at once: the second says that another is running there and
// changes nothing; once the first ends it goes through.
TEST_F(HokanDataTest, OneDestinationServesOneBackupAtATime)
{
    const std::string name = "0000000000T01";
    SekisanDaityouRec job = Job(name.c_str(), "A", 2024, kCreated);
    SetLiveJob(job, name, 'A');
    const fs::path stick = kept() / "stick";
    for (const char* side : {"見積", "請求"}) fs::create_directories(stick / side);
    {
        // Another program's run there (a lock of another open of the folder, as another
        // process's would be).
        HokanSagyou::DestinationLock other;
        ASSERT_TRUE(other.Take(stick));
        for (const bool restoring : {false, true}) {
            messages.Clear();
            HokanSagyou::CSekisanDataCopy copy(stick, 2024);
            EXPECT_FALSE(restoring ? copy.RestoreJobsByYear() : copy.BackupJobsByYear());
            ASSERT_EQ(messages.Messages().size(), 1u);
            EXPECT_EQ(messages.Messages()[0].text,
                      "この保管先では、ほかのプログラムが保管または復元をしています。\n終わってからもう一度実行してください。");
            EXPECT_FALSE(fs::exists(stick / "見積" / (name + ".KKS")));
            EXPECT_FALSE(fs::exists(stick / CHokanListDb::kFileName));
        }
    }
    EXPECT_TRUE(HokanSagyou::CSekisanDataCopy(stick, 2024).BackupJobsByYear());
}

// At the start: a job's record that cannot be read (damaged, a read error) is not taken as put
// back: it stays with what its unit kept, and the line says why. An old file-set restore record
// (absolute folders) of a data folder at a medium's root, read at another mount path: its tree
// cannot be found, so nothing is put back and nothing it kept goes.
TEST_F(HokanDataTest, RecordsTheStartCannotReadOrPlaceAreKeptAndTold)
{
    const std::string name = "0000000000S01";
    Write(Folders::Mitsumori() / (name + ".KKS"), "half saved");
    const fs::path gold = FileUnit::OldContentPath(Folders::Mitsumori() / (name + ".KKS"));
    Write(gold, "the only old copy");
    const fs::path record = KoujiUnitRecord(name);
    std::string genuine = "HBUNIT02";
    const std::uint32_t two = 2;
    genuine.append(reinterpret_cast<const char*>(&two), sizeof two);
    for (const char* folder : {"見積", "請求"}) {
        UnitRecordText::Put(genuine, folder);
        UnitRecordText::Put(genuine, name + ".");
    }
    UnitRecordText::Put(genuine, {});
    for (const bool eio : {false, true}) {
        SCOPED_TRACE(eio ? "read error" : "damaged");
        Write(record, eio ? genuine : genuine.substr(0, 9) + "\x7f" + genuine.substr(10));
        if (eio) RefuseFileOp(FileOp::Read, EIO);
        const auto lines = RecoverKoujiUnits();
        ClearFileFaults();
        EXPECT_EQ(lines, std::vector<std::string>{"「" + name + "」の保存は完了していませんが、保存前の状態に戻せませんでした。保存の記録を読めません。"});
        EXPECT_TRUE(fs::exists(record));
        EXPECT_EQ(Read(gold), "the only old copy");
        EXPECT_EQ(Read(Folders::Mitsumori() / (name + ".KKS")), "half saved");
    }
    fs::remove(record);

    std::string old = "HBUNIT01";
    const std::uint32_t one = 1;
    old.append(reinterpret_cast<const char*>(&one), sizeof one);
    UnitRecordText::Put(old, "/media/hb-stick-was-here/MASTER");
    UnitRecordText::Put(old, "得意先.mdb");
    UnitRecordText::Put(old, "3");
    Write(HokanSagyou::FileSetRestoreRecord(3), old);
    const fs::path masterGold = FileUnit::OldContentPath(Folders::Master() / "得意先.mdb");
    Write(masterGold, "old customers");
    const auto lines = HokanSagyou::RecoverFileSetRestores();
    EXPECT_EQ(lines, std::vector<std::string>{"「得意先」の復元は完了していませんが、復元前の状態に戻せませんでした。復元前のファイルが見つかりません。"});
    EXPECT_EQ(Read(masterGold), "old customers");
    EXPECT_TRUE(fs::exists(HokanSagyou::FileSetRestoreRecord(3)));
}
