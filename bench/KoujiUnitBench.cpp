// A job's save as the estimate input makes it (the item files .BSK, .BZH, .HRX, .KEX in place,
// the composition and summary rewritten, the options, the header and the ledger row), every
// record changed: as one unit (/1) beside the same save without one (/0). Reported per job item.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "common/Folders.h"
#include "common/KoujiFile.h"
#include "common/KoujiJouhou.h"
#include "ledger/KoujiUnit.h"
#include "ledger/SekisanDaityouDb.h"
#include "platform/Cp932.h"

namespace {

// Times a complete job save with and without a CKoujiUnit around it, and then the unit with
// nothing inside. Each benchmark makes its own temporary home and a job in it through MakeJob,
// whose ledger key ties the later calls together. Save writes every file of the job from a
// generation number, which the caller raises before each call so that no save repeats the bytes of
// the one before.
constexpr int kItems = 200;
constexpr int kRows = 10;  // records per item and kind
constexpr const char* kJob = "0BENCH0000001";
// These kinds are stored item by item, with a select and a commit around each item's records; Save
// writes the other files as a whole.
constexpr KoujiFileKind kItemKinds[] = {KoujiFileKind::BSK, KoujiFileKind::BZH, KoujiFileKind::HRX,
                                        KoujiFileKind::KEX};

struct Folder {
    Folder()
    {
        std::string tmpl = (std::filesystem::temp_directory_path() / "hbbenchXXXXXX").string();
        if (!mkdtemp(tmpl.data())) std::abort();
        root = tmpl;
        Folders::SetHome(root);
        Folders::CreateWorkFolders();
    }
    ~Folder()
    {
        std::error_code ec;
        std::filesystem::remove_all(root, ec);
    }
    std::filesystem::path root;
};

// The ledger row is written first because that write supplies the key, which the header must carry
// and the caller needs for Save and BeginSave.
std::int64_t MakeJob()
{
    SekisanDaityouRec row{};
    CopySjisField(row.fileName, kJob);
    CopySjisField(row.kenmei1, "BENCH");
    CSekisanDaityouDb db;
    if (db.Open(1) != 1 || db.WriteDaityou(row) != 1) std::abort();
    KoujiJouhouRec header{};
    header.koujiCode = row.key;
    CopySjisField(header.fileName, kJob);
    if (!CKoujiFile::WriteNewHeader(&header)) std::abort();
    return row.key;
}

// Returns false if any step failed. After a failure the remaining writes are skipped through ok,
// but each Close still runs because it stands on the left of its &&. The fill byte is gen cut to a
// char, so it repeats after 256 saves but differs between neighbours.
bool Save(std::int64_t key, int gen)
{
    bool ok = true;
    for (KoujiFileKind kind : kItemKinds) {
        const int size = KoujiRecordSize(kind);
        std::vector<char> rec(static_cast<std::size_t>(size), static_cast<char>(gen));
        CKoujiFile f;
        ok = ok && f.Open(kind, kKoujiUpdate, kJob, 0);
        // Item numbers start at 1. Over the four kinds this makes 8,000 record writes and 800 item
        // commits per save.
        for (int item = 1; ok && item <= kItems; ++item) {
            f.SelectItem(item);
            for (int r = 0; r < kRows; ++r) ok = ok && f.WriteRecord(rec.data(), size);
            ok = ok && f.CommitItem() == KoujiCommitResult::Ok;
        }
        ok = f.Close() && ok;
    }
    // One record per item goes into each of these two files, 200 in all, under a single open.
    for (KoujiFileKind kind : {KoujiFileKind::KKS, KoujiFileKind::SSK}) {
        std::vector<char> rec(static_cast<std::size_t>(KoujiRecordSize(kind)), static_cast<char>(gen));
        CKoujiFile f;
        ok = ok && f.Open(kind, kKoujiRewrite, kJob, 0);
        for (int r = 0; ok && r < kItems; ++r) ok = kind == KoujiFileKind::KKS ? f.WriteKouseiRec(rec.data()) : f.WriteRaw165(rec.data());
        ok = f.Close() && ok;
    }
    {
        std::vector<char> block(4096, static_cast<char>(gen));
        CKoujiFile f;
        ok = ok && f.Open(KoujiFileKind::OPT, kKoujiRewrite, kJob, 0) && f.WriteSizedBlock(block.data(), 4096);
        ok = f.Close() && ok;
    }
    KoujiJouhouRec header{};
    // Header and ledger row are read back before one amount is changed, so their other fields
    // survive the save.
    ok = ok && CKoujiFile::ReadHeader(&header, kJob, 0);
    header.mitsumoriGoukei1 = gen;
    ok = ok && CKoujiFile::SaveHeader(&header, kJob, 0);
    CSekisanDaityouDb db;
    SekisanDaityouRec row{};
    ok = ok && db.Open(1) == 1 && db.ReadDaityou(row, key) == 1;
    row.teishutsuKingaku = gen;
    return ok && db.WriteDaityou(row) == 1;
}

void BM_JobSave(benchmark::State& state)
{
    Folder folder;
    const std::int64_t key = MakeJob();
    const bool asUnit = state.range(0) != 0;
    int gen = 0;
    // The untimed first save creates the files, so every timed one replaces existing data.
    if (!Save(key, ++gen)) state.SkipWithError("save failed");
    for (auto _ : state) {
        // Constructed in both variants, so its construction and destruction weigh on both; only
        // BeginSave and Commit set /1 apart.
        CKoujiUnit unit;
        if (asUnit && !unit.BeginSave(kJob, key, 0)) state.SkipWithError("unit failed");
        if (!Save(key, ++gen)) state.SkipWithError("save failed");
        if (asUnit && !unit.Commit()) state.SkipWithError("commit failed");
    }
    // Counts 200 items per save, so a save of 100 ms shows as 2,000 items per second.
    state.SetItemsProcessed(state.iterations() * kItems);
}
BENCHMARK(BM_JobSave)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The unit's own cost, without a save inside: its record, the ledger row it keeps, its end.
void BM_UnitAlone(benchmark::State& state)
{
    // Only the header and the ledger row exist here, as no Save has run.
    Folder folder;
    const std::int64_t key = MakeJob();
    for (auto _ : state) {
        CKoujiUnit unit;
        if (!unit.BeginSave(kJob, key, 0) || !unit.Commit()) state.SkipWithError("unit failed");
    }
}
BENCHMARK(BM_UnitAlone)->Unit(benchmark::kMillisecond);

}  // namespace
