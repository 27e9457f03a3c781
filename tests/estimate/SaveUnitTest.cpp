#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <fstream>
#include <set>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "common/Folders.h"
#include "estimate/EstimateFixture.h"
#include "estimate/SekisanJob.h"
#include "ledger/KoujiUnit.h"
#include "platform/BinaryFile.h"
#include "platform/FileUnit.h"
#include "support/KillLoop.h"

namespace {

constexpr const char* kName = "JOB0000000001";
constexpr KoujiFileKind kItemKinds[] = {KoujiFileKind::BSK, KoujiFileKind::BZH, KoujiFileKind::HRX,
                                        KoujiFileKind::KEX};
constexpr int kItems = 3;
constexpr int kRows = 40;  // enough for each save to move blocks out in its middle

// One save of the estimate input, every file and the ledger row carrying `gen`.
bool SaveGeneration(std::int64_t key, int gen)
{
    SekisanJob job;
    job.SetKey(key);
    job.SetSide(0);
    if (!job.ReadJobHeader()) return false;
    CKoujiUnit unit;
    if (!unit.BeginSave(kName, job.Header().koujiCode, 0)) return false;
    bool ok = true;
    for (KoujiFileKind kind : kItemKinds) {
        const int size = KoujiRecordSize(kind);
        std::vector<char> rec(static_cast<std::size_t>(size), static_cast<char>(gen));
        std::memcpy(rec.data(), &gen, sizeof gen);
        CKoujiFile f;
        ok = ok && f.Open(kind, kKoujiUpdate, kName, 0);
        for (int item = 1; ok && item <= kItems; ++item) {
            f.SelectItem(item);
            for (int r = 0; r < kRows; ++r) ok = ok && f.WriteRecord(rec.data(), size);
            ok = ok && f.CommitItem() == KoujiCommitResult::Ok;
        }
        ok = f.Close() && ok;
    }
    for (KoujiFileKind kind : {KoujiFileKind::KKS, KoujiFileKind::SSK}) {
        const int size = KoujiRecordSize(kind);
        std::vector<char> rec(static_cast<std::size_t>(size), 0);
        std::memcpy(rec.data(), &gen, sizeof gen);
        CKoujiFile f;
        ok = ok && f.Open(kind, kKoujiRewrite, kName, 0);
        for (int r = 0; ok && r < kRows; ++r) ok = kind == KoujiFileKind::KKS ? f.WriteKouseiRec(rec.data()) : f.WriteRaw165(rec.data());
        ok = f.Close() && ok;
    }
    {
        CKoujiFile f;
        ok = ok && f.Open(KoujiFileKind::OPT, kKoujiRewrite, kName, 0) && f.WriteSizedBlock(&gen, sizeof gen);
        ok = f.Close() && ok;
    }
    const std::int64_t totals[4] = {gen, gen, gen, gen};
    job.SetJobTotals(totals);
    job.RecordPrintedQuotation(gen, gen, PackedDate{});
    ok = job.SaveJobHeader() && ok;
    return unit.Commit() && ok;
}

// The generation each part of the job carries; -1 for a part missing.
std::set<std::int64_t> Generations(std::int64_t key)
{
    std::set<std::int64_t> gens;
    for (KoujiFileKind kind : kItemKinds) {
        CKoujiFile f;
        std::vector<char> rec(static_cast<std::size_t>(KoujiRecordSize(kind)));
        for (int item = 1; item <= kItems; ++item) {
            if (!f.Open(kind, kKoujiRead, kName, 0)) {
                gens.insert(-1);
                continue;
            }
            f.SelectItem(item);
            for (int r = 0; r < kRows; ++r) {
                int gen = -1;
                if (f.ReadRecord(rec.data(), static_cast<int>(rec.size()))) std::memcpy(&gen, rec.data(), sizeof gen);
                gens.insert(gen);
            }
        }
    }
    for (KoujiFileKind kind : {KoujiFileKind::KKS, KoujiFileKind::SSK}) {
        CKoujiFile f;
        std::vector<char> rec(static_cast<std::size_t>(KoujiRecordSize(kind)));
        int count = 0;
        if (f.Open(kind, kKoujiRead, kName, 0))
            while (kind == KoujiFileKind::KKS ? f.ReadKouseiRec(rec.data()) == 166 : f.ReadRaw165(rec.data())) {
                int gen;
                std::memcpy(&gen, rec.data(), sizeof gen);
                gens.insert(gen);
                ++count;
            }
        if (count != kRows) gens.insert(-1);
    }
    {
        CKoujiFile f;
        int gen = -1;
        if (!f.Open(KoujiFileKind::OPT, kKoujiRead, kName, 0) || !f.ReadSizedBlock(&gen, sizeof gen)) gen = -1;
        gens.insert(gen);
    }
    KoujiJouhouRec header{};
    gens.insert(CKoujiFile::ReadHeader(&header, kName, 0) ? static_cast<std::int64_t>(header.jikkouGoukei2) : -1);
    SekisanDaityouRec row{};
    CSekisanDaityouDb db;
    gens.insert(db.Open(0) == 1 && db.ReadDaityou(row, key) == 1 ? static_cast<std::int64_t>(row.teishutsuKingaku) : -1);
    return gens;
}

class SaveUnitTest : public EstimateTest {};

TEST_F(SaveUnitTest, ASaveKilledAnywhereLeavesTheJobAsBeforeOrAsAfter)
{
    const std::int64_t key = MakeJob();
    BinaryFile::SetCacheBlockLimit(1);
    ASSERT_TRUE(SaveGeneration(key, 0));
    ASSERT_EQ(Generations(key), std::set<std::int64_t>{0});
    int torn = 0;
    std::set<std::int64_t> seen;
    const int took = MicrosOf([&] { SaveGeneration(key, 0); });
    KillAtRandom(KillCount(), 5 * took + 5000, [&](int gen) { SaveGeneration(key, gen); },
                 [&](int) {
                     RecoverKoujiUnits();
                     const auto gens = Generations(key);
                     if (gens.size() != 1) ++torn;
                     else seen.insert(*gens.begin());
                 });
    BinaryFile::SetCacheBlockLimit(0);
    EXPECT_EQ(torn, 0);
    RecordProperty("saves_seen", static_cast<int>(seen.size()));  // depends on the load: not asserted
    // Nothing of the units stays behind.
    for (const auto& e : std::filesystem::directory_iterator(Folders::Mitsumori()))
        EXPECT_EQ(e.path().filename().string().find(".g"), std::string::npos) << e.path();
}

TEST_F(SaveUnitTest, AFailedSaveInsideTheUnitIsRolledBackWholeWithTheLedgerRow)
{
    const std::int64_t key = MakeJob();
    ASSERT_TRUE(SaveGeneration(key, 7));
    {
        SekisanJob job;
        job.SetKey(key);
        ASSERT_TRUE(job.ReadJobHeader());
        CKoujiUnit unit;
        ASSERT_TRUE(unit.BeginSave(kName, job.Header().koujiCode, 0));
        int gen = 8;
        CKoujiFile f;
        ASSERT_TRUE(f.Open(KoujiFileKind::OPT, kKoujiRewrite, kName, 0));
        ASSERT_TRUE(f.WriteSizedBlock(&gen, sizeof gen));
        ASSERT_TRUE(f.Close());
        const std::int64_t totals[4] = {8, 8, 8, 8};
        job.SetJobTotals(totals);
        job.RecordPrintedQuotation(8, 8, PackedDate{});
        ASSERT_TRUE(job.SaveJobHeader());
        EXPECT_EQ(Generations(key).count(8), 1u);
        // The unit ends without its commit.
    }
    EXPECT_EQ(Generations(key), std::set<std::int64_t>{7});
    EXPECT_FALSE(std::filesystem::exists(KoujiUnitRecord(kName)));
}

// A save that does not write the ledger row keeps no copy of it. Killed before its commit, it is
// put back at the next start: the job's files as before, the row as the ledger holds it now
// (neither removed nor put back to an older state), and the message names the job.
TEST_F(SaveUnitTest, ASaveThatKeepsNoRowIsPutBackWithoutTouchingTheRow)
{
    const std::int64_t key = MakeJob();
    ASSERT_TRUE(SaveGeneration(key, 7));
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        CKoujiUnit unit;
        int gen = 8;
        CKoujiFile f;
        const bool ok = unit.BeginSaveFiles(kName, key, 0, Sjis("本社ビル電気設備工事")) &&
                        f.Open(KoujiFileKind::OPT, kKoujiRewrite, kName, 0) && f.WriteSizedBlock(&gen, sizeof gen) &&
                        f.Close();
        ::_exit(ok ? 0 : 1);  // gone before the commit, as a kill leaves it
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    ASSERT_TRUE(std::filesystem::exists(KoujiUnitRecord(kName)));
    // The ledger renames the job meanwhile.
    SekisanDaityouRec row = LedgerRow(key);
    CopySjisField(row.kenmei1, Sjis("新件名"));
    {
        CSekisanDaityouDb db;
        ASSERT_EQ(db.Open(1), 1);
        ASSERT_EQ(db.WriteDaityou(row), 1);
    }
    const std::vector<std::string> lines = RecoverKoujiUnits();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], "「本社ビル電気設備工事」の保存は完了していなかったため、保存前の状態に戻しました。");
    EXPECT_EQ(Generations(key), std::set<std::int64_t>{7});
    const SekisanDaityouRec after = LedgerRow(key);
    EXPECT_EQ(std::memcmp(&after, &row, sizeof row), 0);
}

// A data folder on a stick: a save killed after it replaced the composition, the stick then
// mounted at another path (another machine) and the program started there. The record of either
// form (written now, or by the program before it named folders relative to the record) puts the
// job back where it is now; one whose files are not found keeps its record and what it kept, and
// the start says which job it could not put back.
class MovedSaveTest : public SaveUnitTest {
protected:
    void TearDown() override
    {
        // The test's data folder goes back where the fixture removes it.
        if (!moved_.empty()) {
            std::filesystem::remove_all(dataFolder());
            std::filesystem::rename(moved_, dataFolder());
        }
        SaveUnitTest::TearDown();
    }
    void KilledAfterTheCompositionWasReplaced()
    {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            SekisanJob job;
            job.SetKey(key_);
            if (!job.ReadJobHeader()) ::_exit(1);
            CKoujiUnit unit;
            std::vector<char> rec(static_cast<std::size_t>(KoujiRecordSize(KoujiFileKind::KKS)), 0);
            const int gen = 8;
            std::memcpy(rec.data(), &gen, sizeof gen);
            CKoujiFile f;
            bool ok = unit.BeginSave(kName, job.Header().koujiCode, 0) && f.Open(KoujiFileKind::KKS, kKoujiRewrite, kName, 0);
            for (int r = 0; ok && r < kRows; ++r) ok = f.WriteKouseiRec(rec.data());
            if (!f.Close() || !ok) ::_exit(1);
            ::raise(SIGKILL);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
        ASSERT_EQ(Generations(key_), (std::set<std::int64_t>{7, 8}));
    }
    // The record as the program wrote it before: every folder by its absolute path.
    void RewriteAbsolute()
    {
        const auto payload = FileUnit::ReadPayload(KoujiUnitRecord(kName));
        ASSERT_TRUE(payload);
        std::string bytes = "HBUNIT01";
        const std::uint32_t count = 1;
        bytes.append(reinterpret_cast<const char*>(&count), sizeof count);
        UnitRecordText::Put(bytes, Folders::Mitsumori().string());
        UnitRecordText::Put(bytes, std::string(kName) + ".");
        UnitRecordText::Put(bytes, *payload);
        std::ofstream(KoujiUnitRecord(kName), std::ios::binary | std::ios::trunc) << bytes;
    }
    // The whole data folder to another path; the program now starts there.
    void MoveDataFolder()
    {
        moved_ = movedTo_.path() / "HB";
        std::filesystem::rename(dataFolder(), moved_);
        setenv("HOBARUMITSE_HOME", moved_.c_str(), 1);
    }
    std::int64_t key_ = 0;
    TempDir movedTo_;
    std::filesystem::path moved_;
};

TEST_F(MovedSaveTest, ASaveCutShortIsPutBackWhereTheDataFolderIsNow)
{
    for (const bool absolute : {false, true}) {
        SCOPED_TRACE(absolute ? "absolute record" : "relative record");
        if (!moved_.empty()) {  // the second round starts where the first began
            std::filesystem::rename(moved_, dataFolder());
            moved_.clear();
            setenv("HOBARUMITSE_HOME", dataFolder().c_str(), 1);
        } else {
            key_ = MakeJob();
        }
        ASSERT_TRUE(SaveGeneration(key_, 7));
        KilledAfterTheCompositionWasReplaced();
        if (absolute) RewriteAbsolute();
        MoveDataFolder();
        const std::vector<std::string> lines = RecoverKoujiUnits();
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0], "「旧件名」の保存は完了していなかったため、保存前の状態に戻しました。");
        EXPECT_EQ(Generations(key_), std::set<std::int64_t>{7});
        EXPECT_FALSE(std::filesystem::exists(KoujiUnitRecord(kName)));
        for (const auto& e : std::filesystem::directory_iterator(Folders::Mitsumori()))
            EXPECT_NE(e.path().filename().string()[0], '.') << e.path();
    }
}

TEST_F(MovedSaveTest, ASaveWhoseFilesCannotBeFoundIsNotSaidToBePutBack)
{
    key_ = MakeJob();
    ASSERT_TRUE(SaveGeneration(key_, 7));
    KilledAfterTheCompositionWasReplaced();
    RewriteAbsolute();
    MoveDataFolder();
    // The job folder is not where the record leads.
    std::filesystem::rename(Folders::Mitsumori(), Folders::Data() / "見積.old");
    std::vector<std::string> lines = RecoverKoujiUnits();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], "「旧件名」の保存は完了していませんが、保存前の状態に戻せませんでした。保存前のファイルが見つかりません。");
    EXPECT_TRUE(std::filesystem::exists(KoujiUnitRecord(kName)));
    EXPECT_TRUE(std::filesystem::exists(FileUnit::OldContentPath(Folders::Data() / "見積.old" / (std::string(kName) + ".KKS"))));
    // Found again, at the next start.
    std::filesystem::rename(Folders::Data() / "見積.old", Folders::Mitsumori());
    lines = RecoverKoujiUnits();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], "「旧件名」の保存は完了していなかったため、保存前の状態に戻しました。");
    EXPECT_EQ(Generations(key_), std::set<std::int64_t>{7});
}

}  // namespace

namespace {

TEST_F(SaveUnitTest, LeftoversAreClearedAtStartOnlyWhenACommitWasCutShort)
{
    MakeJob();
    const auto stray = Folders::Mitsumori() / ("." + std::string(kName) + ".KKS.gold");
    std::ofstream(stray) << "old";
    // No unit was cut short: the job folders (thousands of files) are not gone through.
    EXPECT_TRUE(RecoverKoujiUnits().empty());
    EXPECT_TRUE(std::filesystem::exists(stray));
    // A commit killed after its record went and before what it kept was removed leaves its mark.
    const auto mark = FileUnit::LeftoverMark(KoujiUnitRecord(kName));
    std::ofstream(mark).flush();
    EXPECT_TRUE(RecoverKoujiUnits().empty());
    EXPECT_FALSE(std::filesystem::exists(stray));
    EXPECT_FALSE(std::filesystem::exists(mark));
}

}  // namespace
