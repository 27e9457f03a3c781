#include <cstring>
#include <fstream>
#include <gtest/gtest.h>

#include "common/Folders.h"
#include "common/KoujiJouhou.h"
#include "ledger/HokanListDb.h"
#include "ledger/SekisanDaityouDb.h"
#include "platform/Cp932.h"
#include "platform/FileIo.h"
#include "support/KoujiFixture.h"
#include "support/PackedValue.h"
#include "support/TestEnv.h"
#include "wizards/HokanData.h"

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

    HokanSagyou::CSekisanDataCopy hokan(9, kept(), 0);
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

    HokanSagyou::CSekisanDataCopy fukugen(9, kept(), 0);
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

    HokanSagyou::CSekisanDataCopy empty(6, kept(), 2009);
    EXPECT_FALSE(empty.BackupJobsByYear());  // no job of the year
    HokanSagyou::CSekisanDataCopy hokan(6, kept(), 2010);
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
    HokanSagyou::CSekisanDataCopy fukugen(6, kept(), 2010);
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

TEST_F(HokanDataTest, RestoresThatStopChangeNothing)
{
    const SekisanDaityouRec job = Job("0000000000C01", "工事", 2024, kCreated);
    HokanSagyou::CSekisanDataCopy hokan(9, kept(), 0);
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
    HokanSagyou::CSekisanDataCopy stopped(9, kept(), 0);
    stopped.SetRow(stopped.ReadBackups(1).at(0));
    stopped.chooseDrawer = [](const SekisanDaityouRec&, CSekisanDaityouDb&, std::int64_t&) { return false; };
    EXPECT_FALSE(stopped.RestoreJob());
    EXPECT_EQ(DataSnapshot(dataFolder()), before);

    // A link among the kept files: refused before anything is written.
    TempDir outside;
    Write(outside.path() / "secret", "outside");
    fs::create_symlink(outside.path() / "secret", kept() / "請求" / "0000000000C01.EVL");
    HokanSagyou::CSekisanDataCopy linked(9, kept(), 0);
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
    HokanSagyou::CSekisanDataCopy fukugen(9, kept(), 0);
    EXPECT_EQ(fukugen.CountBackups(), 7);
    const auto rows = fukugen.ReadBackups(7);
    ASSERT_EQ(rows.size(), 1u);  // the 16-character name, bounded, is a valid one
    EXPECT_EQ(Cp932ToUtf8(rows[0].fileName), std::string(16, 'A'));
}
