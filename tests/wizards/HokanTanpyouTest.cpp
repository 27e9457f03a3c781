// One-off documents backed up and restored with their ledger rows, by year and one at a time.
#include <cerrno>
#include <cstring>
#include <fstream>
#include <gtest/gtest.h>

#include "common/Folders.h"
#include "common/TanpyouJouhouRec.h"
#include "oneoff/TanpyouHokanListDb.h"
#include "platform/Cp932.h"
#include "platform/FileIo.h"
#include "support/PackedValue.h"
#include "support/TanpyouFixture.h"
#include "support/TestEnv.h"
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
    EXPECT_EQ(messages.Messages().back().text, HokanSagyou::kHokanListOpenError);
}
