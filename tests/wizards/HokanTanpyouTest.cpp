// One-off documents backed up and restored with their ledger rows, by year and one at a time.
#include <cerrno>
#include <cstring>
#include <fstream>
#include <set>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include "common/Folders.h"
#include "common/TanpyouJouhouRec.h"
#include "oneoff/TanpyouHokanListDb.h"
#include "platform/Cp932.h"
#include "platform/FileFaults.h"
#include "platform/FileIo.h"
#include "platform/FileUnit.h"
#include "support/LinklessMedium.h"
#include "support/KillLoop.h"
#include "support/PackedValue.h"
#include "support/TanpyouFixture.h"
#include "support/TestEnv.h"
#include "wizards/HokanSagyou.h"
#include "wizards/HokanTanpyou.h"

namespace fs = std::filesystem;
using HokanSagyou::CTanpyouDataCopy;

namespace {

constexpr int kYear = 2010;

class HokanTanpyouTest : public DataFolderTest {
protected:
    void SetUp() override
    {
        DataFolderTest::SetUp();
        yearly_ = dataFolder() / "d" / "ミトセ保管" / "単票データ" / "2010年度";
        single_ = dataFolder() / "d" / "ミトセ保管" / "単票案件";
        for (const fs::path& f : {yearly_, single_})
            for (const char* side : {"見積", "請求"}) fs::create_directories(f / side);
        ledger_ = AddTanpyouLedger("台帳一");
    }
    static fs::path Live(int side) { return side == 0 ? Folders::TanpatuMitsumori() : Folders::TanpatuSeikyuu(); }

    // A document row of the ledger with its header (.TJH naming its key) and a detail file.
    TanpyouDaityouRec AddDoc(const std::string& name, const char* kenmei, int year, int side, std::uint8_t nyuukin = 0)
    {
        TanpyouDaityouRec row;
        CopySjisField(row.kenmei, Utf8ToCp932(kenmei).value());
        CopySjisField(row.fileName, name);
        row.folderKey = ledger_;
        row.nendo = year;
        row.nyuukin = nyuukin;
        CTanpyouDaityouDb db;
        EXPECT_EQ(db.Open(1), 1);
        EXPECT_EQ(db.WriteSlip(&row), 1);
        WriteHeader(Live(side), name, row.key);
        EXPECT_TRUE(WriteFileAtomic(Live(side) / (name + ".TKE"), "rows of " + name));
        return row;
    }
    static void WriteHeader(const fs::path& folder, const std::string& name, std::int64_t key)
    {
        TanpyouJouhouRec h;
        h.tanpyouCode = key;
        CopySjisField(h.fileName, name);
        EXPECT_TRUE(WriteFileAtomic(folder / (name + ".TJH"), &h, sizeof h));
    }
    static std::string Read(const fs::path& p) { return ReadWholeFile(p).value_or("<none>"); }
    // What restores keep beside the documents (old contents, created marks, journals, copies).
    static std::vector<std::string> UnitLeftovers()
    {
        std::vector<std::string> found;
        for (int side = 0; side < 2; ++side)
            for (const auto& entry : fs::directory_iterator(Live(side))) {
                const std::string ext = entry.path().extension().string();
                if (ext == ".gold" || ext == ".gnew" || ext == ".gjnl" || ext == ".gpart")
                    found.push_back(entry.path().filename().string());
            }
        return found;
    }

    fs::path yearly_, single_;
    std::int64_t ledger_ = 0;
};

}  // namespace

TEST_F(HokanTanpyouTest, AYearRoundTripsAndEachRowKeepsItsOwnPayment)
{
    const TanpyouDaityouRec a = AddDoc("A000000000001", "見積の単票", kYear, 0, 1);
    const TanpyouDaityouRec b = AddDoc("B000000000001", "請求の単票", kYear, 1, 1);
    AddDoc("C000000000001", "翌年の単票", kYear + 1, 0);
    CTanpyouDataCopy backup(8, yearly_, kYear);
    ASSERT_TRUE(backup.BackupOneOffsByYear());
    EXPECT_EQ(Read(yearly_ / "見積" / "A000000000001.TKE"), "rows of A000000000001");
    EXPECT_EQ(Read(yearly_ / "請求" / "B000000000001.TKE"), "rows of B000000000001");
    EXPECT_FALSE(fs::exists(yearly_ / "見積" / "C000000000001.TKE"));
    EXPECT_TRUE(fs::exists(yearly_ / CTanpyouHokanListDb::kFileName));

    // The live data moves on: a file edited, a file added, one row gone, the other paid.
    ASSERT_TRUE(WriteFileAtomic(Live(0) / "A000000000001.TKE", "edited"));
    ASSERT_TRUE(WriteFileAtomic(Live(0) / "A000000000001.TOP", "extra"));
    {
        CTanpyouDaityouDb db;
        ASSERT_EQ(db.Open(1), 1);
        ASSERT_EQ(db.DeleteSlip(b.key), 1);
    }
    CTanpyouDataCopy restore(8, yearly_, kYear);
    restore.chooseFolder = [](const TanpyouDaityouRec&, CTanpyouDaityouDb&, std::int64_t&) {
        ADD_FAILURE() << "the ledger is there";
        return false;
    };
    ASSERT_TRUE(restore.RestoreOneOffsByYear());
    EXPECT_EQ(Read(Live(0) / "A000000000001.TKE"), "rows of A000000000001");
    EXPECT_EQ(Read(Live(0) / "A000000000001.TOP"), "extra");  // a yearly restore keeps what the backup lacks
    TanpyouDaityouRec got;
    ASSERT_TRUE(TanpyouRowExists(a.key, &got));
    EXPECT_EQ(Val(got.nyuukin), 1);  // the live row's own
    ASSERT_TRUE(TanpyouRowExists(b.key, &got));
    EXPECT_EQ(Val(got.nyuukin), 0);  // a new row has none, whatever came before it
    EXPECT_EQ(Val(got.folderKey), ledger_);
    EXPECT_TRUE(messages.Messages().empty());
}

TEST_F(HokanTanpyouTest, AMissingLedgerIsAskedOnceAndHeaderKeysAreAdopted)
{
    AddDoc("A000000000001", "一", kYear, 0);
    const TanpyouDaityouRec b = AddDoc("B000000000001", "二", kYear, 0);
    ASSERT_TRUE(CTanpyouDataCopy(8, yearly_, kYear).BackupOneOffsByYear());
    // The kept header of B names another key: B is filed under it.
    WriteHeader(yearly_ / "見積", "B000000000001", 777);
    {
        CTanpyouDaityouDb db;
        ASSERT_EQ(db.Open(1), 1);
        ASSERT_EQ(db.DeleteFolder(&ledger_), 1);
    }
    const std::int64_t other = AddTanpyouLedger("台帳二");
    int asked = 0;
    CTanpyouDataCopy restore(8, yearly_, kYear);
    restore.chooseFolder = [&](const TanpyouDaityouRec&, CTanpyouDaityouDb&, std::int64_t& folder) {
        ++asked;
        folder = other;
        return true;
    };
    ASSERT_TRUE(restore.RestoreOneOffsByYear());
    EXPECT_EQ(asked, 1);
    TanpyouDaityouRec got;
    ASSERT_TRUE(TanpyouRowExists(777, &got));
    EXPECT_EQ(Val(got.folderKey), other);
    EXPECT_NE(b.key, 777);

    // A cancelled choice restores nothing of the document.
    {
        CTanpyouDaityouDb db;
        ASSERT_EQ(db.Open(1), 1);
        ASSERT_EQ(db.DeleteFolder(&other), 1);
    }
    ASSERT_TRUE(WriteFileAtomic(Live(0) / "A000000000001.TKE", "edited"));
    CTanpyouDataCopy cancelled(8, yearly_, kYear);
    cancelled.chooseFolder = [](const TanpyouDaityouRec&, CTanpyouDaityouDb&, std::int64_t&) { return false; };
    EXPECT_FALSE(cancelled.RestoreOneOffsByYear());
    EXPECT_EQ(Read(Live(0) / "A000000000001.TKE"), "edited");
}

// A USB stick (exFAT, FAT) has no hard links and no unnamed files: the year's and one document's
// backups go to the same folder of it three times, each run leaving that run's files, and a
// restore from it gives the document back byte for byte.
TEST_F(HokanTanpyouTest, BackupsRunAgainOnAMediumWithoutLinks)
{
    const LinklessMedium stick;
    const TanpyouDaityouRec a = AddDoc("A000000000001", "単票", kYear, 0);
    for (int run = 1; run <= 3; ++run) {
        SCOPED_TRACE(run);
        const std::string content = "run " + std::to_string(run);
        ASSERT_TRUE(WriteFileAtomic(Live(0) / "A000000000001.TKE", content));
        CTanpyouDataCopy year(8, yearly_, kYear);
        ASSERT_TRUE(year.BackupOneOffsByYear());
        EXPECT_EQ(Read(yearly_ / "見積" / "A000000000001.TKE"), content);
        CTanpyouDataCopy one(10, single_, 0);
        ASSERT_TRUE(one.LoadSlip(a.key));
        ASSERT_TRUE(one.BackupOneOff());
        EXPECT_EQ(Read(single_ / "見積" / "A000000000001.TKE"), content);
    }
    const std::string header = Read(Live(0) / "A000000000001.TJH");
    ASSERT_TRUE(WriteFileAtomic(Live(0) / "A000000000001.TKE", "edited"));
    CTanpyouDataCopy restoreYear(8, yearly_, kYear);
    ASSERT_TRUE(restoreYear.RestoreOneOffsByYear());
    EXPECT_EQ(Read(Live(0) / "A000000000001.TKE"), "run 3");
    ASSERT_TRUE(WriteFileAtomic(Live(0) / "A000000000001.TKE", "edited again"));
    CTanpyouDataCopy restore(10, single_, 0);
    restore.SetRow(restore.ReadBackups(1).front());
    ASSERT_TRUE(restore.RestoreOneOff());
    EXPECT_EQ(Read(Live(0) / "A000000000001.TKE"), "run 3");
    EXPECT_EQ(Read(Live(0) / "A000000000001.TJH"), header);
    EXPECT_TRUE(UnitLeftovers().empty());
    EXPECT_TRUE(messages.Messages().empty());
}

TEST_F(HokanTanpyouTest, OneDocumentRoundTripsThroughItsRowFile)
{
    TanpyouDaityouRec a = AddDoc("A000000000001", "単票", kYear, 0, 1);
    a.tokuisakiCode = 0x01020304;
    a.mitsumoriKingaku = 5;
    {
        CTanpyouDaityouDb db;
        ASSERT_EQ(db.Open(1), 1);
        ASSERT_EQ(db.WriteSlip(&a), 1);
    }
    CTanpyouDataCopy backup(10, single_, 0);
    ASSERT_TRUE(backup.LoadSlip(a.key));
    ASSERT_TRUE(backup.BackupOneOff());
    // The row file: 145 bytes at the ledger row's offsets.
    std::string expected(145, '\0');
    const std::int64_t key = a.key;
    std::memcpy(&expected[0], &key, 8);
    const std::string kenmei = Utf8ToCp932("単票").value();
    std::memcpy(&expected[8], kenmei.data(), kenmei.size());
    std::memcpy(&expected[45], "A000000000001", 13);
    std::memcpy(&expected[62], &ledger_, 8);
    std::memcpy(&expected[70], "\x04\x03\x02\x01", 4);
    std::memcpy(&expected[100], "\xda\x07\0\0", 4);
    expected[104] = 5;
    expected[144] = 1;
    EXPECT_EQ(BytesToHex(Read(single_ / "A000000000001.HTR")), BytesToHex(expected));

    // Restored over a live document with an extra file and another row: the backup's whole.
    ASSERT_TRUE(WriteFileAtomic(Live(0) / "A000000000001.TKE", "edited"));
    ASSERT_TRUE(WriteFileAtomic(Live(1) / "A000000000001.TKE", "an invoice side"));
    a.mitsumoriKingaku = 9;
    {
        CTanpyouDaityouDb db;
        ASSERT_EQ(db.Open(1), 1);
        ASSERT_EQ(db.WriteSlip(&a), 1);
    }
    CTanpyouDataCopy restore(10, single_, 0);
    ASSERT_EQ(restore.CountBackups(), 1);
    restore.SetRow(restore.ReadBackups(1).front());
    ASSERT_TRUE(restore.RestoreOneOff());
    EXPECT_EQ(Read(Live(0) / "A000000000001.TKE"), "rows of A000000000001");
    EXPECT_FALSE(fs::exists(Live(1) / "A000000000001.TKE"));
    TanpyouDaityouRec got;
    ASSERT_TRUE(TanpyouRowExists(a.key, &got));
    EXPECT_EQ(Val(got.mitsumoriKingaku), 5);
}

TEST_F(HokanTanpyouTest, ACopyFailingInTheMiddleLeavesTheLiveDocumentAsItWas)
{
    const TanpyouDaityouRec a = AddDoc("A000000000001", "単票", kYear, 0);
    ASSERT_TRUE(WriteFileAtomic(Live(0) / "A000000000001.TOP", "live top"));
    CTanpyouDataCopy backup(10, single_, 0);
    ASSERT_TRUE(backup.LoadSlip(a.key));
    ASSERT_TRUE(backup.BackupOneOff());
    // The live document changes; then one of its names is taken by a folder, so that putting the
    // kept files in place fails after others were put there.
    ASSERT_TRUE(WriteFileAtomic(Live(0) / "A000000000001.TJH", "live header"));
    ASSERT_TRUE(WriteFileAtomic(Live(0) / "A000000000001.TKE", "live rows"));
    fs::remove(Live(0) / "A000000000001.TOP");
    fs::create_directories(Live(0) / "A000000000001.TOP" / "inside");
    {
        CTanpyouDaityouDb db;
        ASSERT_EQ(db.Open(1), 1);
        ASSERT_EQ(db.DeleteSlip(a.key), 1);
    }
    CTanpyouDataCopy restore(10, single_, 0);
    restore.SetRow(restore.ReadBackups(1).front());
    EXPECT_FALSE(restore.RestoreOneOff());
    EXPECT_EQ(Read(Live(0) / "A000000000001.TJH"), "live header");
    EXPECT_EQ(Read(Live(0) / "A000000000001.TKE"), "live rows");
    EXPECT_FALSE(TanpyouRowExists(a.key));
    EXPECT_FALSE(fs::exists(HokanSagyou::TanpyouRestoreRecord("A000000000001")));
}

TEST_F(HokanTanpyouTest, NamesThatClimbOutOrAreNoRowAreRefused)
{
    // Row files with a name that climbs or is absolute, or of another size, are not offered.
    int n = 0;
    for (const char* name : {"../x", "/tmp/x", "A000000000001"}) {
        TanpyouDaityouRec row;
        CopySjisField(row.fileName, name);
        std::string bytes(reinterpret_cast<const char*>(&row), sizeof row);
        if (std::string(name) == "A000000000001") bytes += "x";  // 146 bytes
        ASSERT_TRUE(WriteFileAtomic(single_ / ("R" + std::to_string(++n) + ".HTR"), bytes));
    }
    EXPECT_EQ(CTanpyouDataCopy(10, single_, 0).CountBackups(), 0);

    // An archive-list row naming "../x": skipped, the run fails, nothing outside changes.
    const fs::path outside = Folders::Tanpatu() / "x.TKE";
    ASSERT_TRUE(WriteFileAtomic(outside, "outside"));
    ASSERT_TRUE(WriteFileAtomic(yearly_ / "x.TKE", "kept"));
    AddDoc("A000000000001", "良い", kYear, 0);
    ASSERT_TRUE(CTanpyouDataCopy(8, yearly_, kYear).BackupOneOffsByYear());
    {
        CTanpyouHokanListDb list;
        ASSERT_TRUE(list.Open(yearly_));
        TanpyouDaityouRec bad;
        bad.key = 99;
        bad.nendo = kYear;
        CopySjisField(bad.fileName, "../x");
        CopySjisField(bad.kenmei, "x");
        ASSERT_TRUE(list.WriteSlip(bad));
    }
    CTanpyouDataCopy restore(8, yearly_, kYear);
    EXPECT_FALSE(restore.RestoreOneOffsByYear());
    EXPECT_EQ(Read(outside), "outside");
    EXPECT_FALSE(TanpyouRowExists(99));
}

TEST_F(HokanTanpyouTest, AListThatCannotBeOpenedIsReported)
{
    const fs::path blocked = dataFolder() / "blocked";
    std::ofstream(blocked) << "a file where the folder should be";
    EXPECT_FALSE(CTanpyouDataCopy(8, blocked, kYear).BackupOneOffsByYear());
    ASSERT_FALSE(messages.Messages().empty());
    // The box says why, on its own line.
    const std::string opening = std::string(HokanSagyou::kHokanListOpenError) + "\n";
    EXPECT_EQ(messages.Messages().back().text.rfind(opening, 0), 0u);
    EXPECT_GT(messages.Messages().back().text.size(), opening.size());
}

// A restore killed in its end, after its record went and before it cleared what it kept: the
// next start clears it, so that a later restore cut short puts back only what that one changed,
// never the document as it was before the first (the user's save in between lost).
TEST_F(HokanTanpyouTest, ARestoreKilledAfterItsEndStaysWholeAndALaterRollBackKeepsWhatWasSaved)
{
    const std::string name = "A000000000001";
    AddDoc(name, "単票", kYear, 0);
    const fs::path record = HokanSagyou::TanpyouRestoreRecord(name);
    const fs::path mark = FileUnit::LeftoverMark(record);
    const fs::path rows = Live(0) / (name + ".TKE");
    const fs::path top = Live(1) / (name + ".TOP");
    const auto killedRestore = [&](bool afterEnd) {
        const pid_t pid = ::fork();
        if (pid == 0) {
            FileUnit unit;
            if (!unit.Begin(record, {{Live(0), name + "."}, {Live(1), name + "."}}, {})) ::_exit(1);
            if (afterEnd) {
                if (!WriteFileAtomic(rows, "restored rows") || !WriteFileAtomic(top, "restored top")) ::_exit(1);
                // The commit's first steps: the mark set, the record gone.
                if (!WriteFileAtomic(mark, "") || !fs::remove(record)) ::_exit(1);
            }
            ::_exit(0);
        }
        int status = 0;
        ::waitpid(pid, &status, 0);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    };

    killedRestore(true);
    ASSERT_TRUE(fs::exists(mark));
    ASSERT_FALSE(UnitLeftovers().empty());
    EXPECT_TRUE(HokanSagyou::RecoverFileSetRestores().empty());  // whole: nothing to report
    EXPECT_FALSE(fs::exists(mark));
    EXPECT_EQ(UnitLeftovers(), std::vector<std::string>{});
    EXPECT_EQ(Read(rows), "restored rows");
    EXPECT_EQ(Read(top), "restored top");

    ASSERT_TRUE(WriteFileAtomic(rows, "saved since"));
    killedRestore(false);
    ASSERT_TRUE(fs::exists(record));
    EXPECT_EQ(HokanSagyou::RecoverFileSetRestores(),
              std::vector<std::string>{"単票「A000000000001」の復元は完了していなかったため、復元前の状態に戻しました。"});
    EXPECT_EQ(Read(rows), "saved since");
    EXPECT_EQ(Read(top), "restored top");
    EXPECT_FALSE(fs::exists(record));

    // Killed while its record was being written: the restore never began, and the record's
    // temporary goes at the next start.
    const fs::path recordTemp = record.parent_path() / ("." + record.filename().string() + ".tmpAbC123");
    ASSERT_TRUE(WriteFileAtomic(recordTemp, "half a record"));
    EXPECT_TRUE(HokanSagyou::RecoverFileSetRestores().empty());
    EXPECT_FALSE(fs::exists(recordTemp));
    EXPECT_EQ(Read(rows), "saved since");
}

// A document's restore killed at any moment leaves, once the next start has put back what it
// left, the document's files and its ledger row as one backup or the other, and nothing of the
// restore behind.
TEST_F(HokanTanpyouTest, ARestoreKilledAnywhereLeavesOneBackupsFilesAndRow)
{
    const std::string name = "A000000000001";
    TanpyouDaityouRec row = AddDoc(name, "単票", kYear, 0);
    const fs::path rows = Live(0) / (name + ".TKE");
    const fs::path top = Live(1) / (name + ".TOP");
    // Backup A has no invoice side; backup B has one. The row's 見積金額 names the backup too.
    const auto tagged = [](char tag, std::size_t size) {
        std::string text(size, 'x');
        text[0] = tag;
        return text;
    };
    const auto setLive = [&](char tag) {
        ASSERT_TRUE(WriteFileAtomic(rows, tagged(tag, 60000)));
        if (tag == 'B') ASSERT_TRUE(WriteFileAtomic(top, tagged(tag, 20000)));
        else fs::remove(top);
        row.mitsumoriKingaku = tag;
        CTanpyouDaityouDb db;
        ASSERT_EQ(db.Open(1), 1);
        ASSERT_EQ(db.WriteSlip(&row), 1);
    };
    std::string lastSeen;
    const auto liveDocument = [&] {
        TanpyouDaityouRec got;
        lastSeen = std::string(1, TanpyouRowExists(row.key, &got) ? static_cast<char>(Val(got.mitsumoriKingaku)) : '-');
        lastSeen += Read(rows).substr(0, 1);
        lastSeen += fs::exists(top) ? Read(top).substr(0, 1) : "A";  // A's document has no such file
        return lastSeen == "AAA" || lastSeen == "BBB" ? lastSeen.substr(0, 1) : std::string("mixed");
    };
    TempDir other;
    for (char tag : {'A', 'B'}) {
        setLive(tag);
        CTanpyouDataCopy backup(10, tag == 'A' ? single_ : other.path(), 0);
        ASSERT_TRUE(backup.LoadSlip(row.key));
        ASSERT_TRUE(backup.BackupOneOff());
    }
    const auto restore = [&](int gen) {
        CTanpyouDataCopy copy(10, gen % 2 ? single_ : other.path(), 0);
        copy.SetRow(copy.ReadBackups(1).front());
        copy.RestoreOneOff();
    };
    restore(1);
    ASSERT_EQ(liveDocument(), "A");
    const int took = MicrosOf([&] { restore(2); });
    ASSERT_EQ(liveDocument(), "B");
    int putBack = 0;
    KillAtRandom(KillCount(), 5 * took + 5000, restore, [&](int) {
        putBack += !HokanSagyou::RecoverFileSetRestores().empty();
        EXPECT_NE(liveDocument(), "mixed") << "row, estimate side, invoice side: " << lastSeen;
        EXPECT_EQ(UnitLeftovers(), std::vector<std::string>{});
        for (const auto& entry : fs::directory_iterator(Folders::Tanpatu()))
            EXPECT_EQ(entry.path().filename().string().find(".restore"), std::string::npos) << entry.path();
    });
    // Where the kills fell depends on the machine's load: recorded, not asserted.
    RecordProperty("restores_put_back", putBack);
}

// A yearly backup of a changed document killed at every step of its unit and its list row, with
// or without what an earlier cut left there, then restored from the stick at another path: the
// document comes back whole from one backup, its files and its row.
TEST_F(HokanTanpyouTest, AYearlyBackupCutAtEveryStepRestoresOneBackupsFilesAndRow)
{
    const std::string name = "P000000000001";
    TanpyouDaityouRec row = AddDoc(name, "A", kYear, 0);
    const auto setLive = [&](char tag) {
        ASSERT_TRUE(WriteFileAtomic(Live(0) / (name + ".TKE"), std::string(1, tag) + " rows"));
        if (tag == 'B') ASSERT_TRUE(WriteFileAtomic(Live(0) / (name + ".TOP"), "B extra"));
        else fs::remove(Live(0) / (name + ".TOP"));
        CopySjisField(row.kenmei, std::string(1, tag));
        CTanpyouDaityouDb db;
        ASSERT_EQ(db.Open(1), 1);
        ASSERT_EQ(db.WriteSlip(&row), 1);
    };
    const auto liveFrom = [&] {
        std::set<std::string> tags;
        tags.insert(Read(Live(0) / (name + ".TKE")).substr(0, 1));
        tags.insert(fs::exists(Live(0) / (name + ".TOP")) ? "B" : "A");
        CTanpyouDaityouDb db;
        TanpyouDaityouRec now{};
        EXPECT_EQ(db.Open(0), 1);
        if (db.ReadSlip(&now, row.key)) tags.insert(std::string(now.kenmei));
        return tags.size() == 1 ? *tags.begin() : std::string("mixed");
    };
    const fs::path first = dataFolder() / "first", stick = dataFolder() / "stick", moved = dataFolder() / "moved";
    const auto copyTree = [](const fs::path& from, const fs::path& to) {
        fs::remove_all(to);
        fs::copy(from, to, fs::copy_options::recursive);
    };
    for (const bool leftovers : {false, true}) {
        SCOPED_TRACE(leftovers ? "earlier leftovers" : "clean");
        fs::remove_all(first);
        for (const char* side : {"見積", "請求"}) fs::create_directories(first / side);
        setLive('A');
        ASSERT_TRUE(CTanpyouDataCopy(8, first, kYear).BackupOneOffsByYear());
        if (leftovers) {
            ASSERT_TRUE(WriteFileAtomic(first / ("." + name + ".unit.left"), ""));
            ASSERT_TRUE(WriteFileAtomic(first / "見積" / ("." + name + ".TKE.gold"), "S stale"));
            ASSERT_TRUE(WriteFileAtomic(first / "見積" / ("." + name + ".TJH.gold"), "S stale"));
        }
        setLive('B');
        const auto backup = [&] { CTanpyouDataCopy(8, stick, kYear).BackupOneOffsByYear(); };
        copyTree(first, stick);
        const int steps = StepsOf(backup);
        ASSERT_GT(steps, 3);
        std::set<std::string> seen;
        for (int step = 1; step <= steps; ++step) {
            SCOPED_TRACE("cut at step " + std::to_string(step) + " of " + std::to_string(steps));
            copyTree(first, stick);
            setLive('B');
            ASSERT_TRUE(KillAtStep(step, backup));
            fs::remove_all(moved);
            fs::rename(stick, moved);
            setLive('C');
            messages.Clear();
            EXPECT_TRUE(CTanpyouDataCopy(8, moved, kYear).RestoreOneOffsByYear());
            EXPECT_TRUE(messages.Messages().empty()) << messages.Messages().front().text;
            const std::string from = liveFrom();
            EXPECT_TRUE(from == "A" || from == "B") << from;
            seen.insert(from);
        }
        EXPECT_EQ(seen, (std::set<std::string>{"A", "B"}));
    }
}
