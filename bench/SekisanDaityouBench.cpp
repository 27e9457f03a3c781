// 3,000 ledger rows added one by one through the ledger database, each with a fresh key made by
// the class (key 0 in), beside the same rows with keys given by the caller. Reported per row.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "common/Folders.h"
#include "ledger/SekisanDaityouDb.h"
#include "platform/Cp932.h"

namespace {

constexpr int kRows = 3000;

struct Folder {
    Folder()
    {
        std::string tmpl = (std::filesystem::temp_directory_path() / "hbledgerXXXXXX").string();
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
    void RemoveLedger() const
    {
        for (const char* suffix : {"", "-wal", "-shm"}) {
            std::error_code ec;
            std::filesystem::remove(Folders::Data() / (std::string(CSekisanDaityouDb::kFileName) + suffix), ec);
        }
    }
    std::filesystem::path root;
};

SekisanDaityouRec Row(int i)
{
    SekisanDaityouRec r;
    CopySjisField(r.kenmei1, "JOB " + std::to_string(i));
    CopySjisField(r.fileName, "1UH419050703R");
    r.nendo = 2026;
    r.mitsumoriSakusei = PackedDate{2026, 5, 1};
    return r;
}

// given = 0: every row with key 0, so the class makes a fresh key; 1: keys given.
void BM_AddLedgerRows(benchmark::State& state)
{
    Folder folder;
    const bool given = state.range(0) != 0;
    for (auto _ : state) {
        state.PauseTiming();
        folder.RemoveLedger();
        CSekisanDaityouDb db;
        if (db.Open(1) != 1) std::abort();
        state.ResumeTiming();
        for (int i = 0; i < kRows; ++i) {
            SekisanDaityouRec r = Row(i);
            if (given) r.key = 1000000 + i;
            if (db.WriteDaityou(r) != 1) std::abort();
        }
        state.PauseTiming();
        db.Close();
        state.ResumeTiming();
    }
    state.counters["per_row"] =
        benchmark::Counter(kRows, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_AddLedgerRows)->ArgName("given")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
