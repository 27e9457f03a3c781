// A yearly backup of 1,000 one-off documents (the ledger walk, each document's files copied
// whole through a temporary file as one unit, its row in the archive list), per document, beside
// a raw copy of the same files, in the same run.
#include <benchmark/benchmark.h>
#include <fstream>

#include "BenchDataFolder.h"
#include "BenchScale.h"
#include "common/Folders.h"
#include "oneoff/TanpyouDaityouDb.h"
#include "platform/Cp932.h"
#include "wizards/HokanTanpyou.h"

namespace fs = std::filesystem;

namespace {

// 50 documents in the run with the tests (BenchScale.h).
const int kDocuments = BenchScale(1000, 50);
constexpr int kYear = 2010;

struct Env {
    BenchDataFolder data;
    fs::path kept;
    Env()
    {
        kept = data.root / "drive" / "ミトセ保管" / "単票データ" / "2010年度";
        for (const char* side : {"見積", "請求"}) fs::create_directories(kept / side);
        CTanpyouDaityouDb db;
        db.Open(1);
        TanpyouFolderRec folder;
        CopySjisField(folder.name, Utf8ToCp932("本社").value());
        db.WriteFolder(&folder);
        const std::string rows(222 * 40, 'r');
        for (int i = 0; i < kDocuments; ++i) {
            TanpyouDaityouRec row;
            char name[16];
            std::snprintf(name, sizeof name, "T%012d", i);
            CopySjisField(row.fileName, name);
            CopySjisField(row.kenmei, Utf8ToCp932("照明器具交換工事").value());
            row.folderKey = folder.key;
            row.nendo = kYear;
            db.WriteSlip(&row);
            for (const char* ext : {".TJH", ".TKE", ".KGM"})
                std::ofstream(Folders::TanpatuMitsumori() / (std::string(name) + ext), std::ios::binary) << rows;
        }
    }
};

Env& Data()
{
    static Env env;
    return env;
}

void BM_YearlyOneOffBackup(benchmark::State& state)
{
    Env& env = Data();
    for (auto _ : state) {
        HokanSagyou::CTanpyouDataCopy copy(8, env.kept, kYear);
        if (!copy.BackupOneOffsByYear()) state.SkipWithError("the backup failed");
    }
    state.SetItemsProcessed(state.iterations() * kDocuments);
}
BENCHMARK(BM_YearlyOneOffBackup)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_RawCopyOfTheDocuments(benchmark::State& state)
{
    Env& env = Data();
    std::vector<fs::path> files;
    for (const auto& e : fs::directory_iterator(Folders::TanpatuMitsumori()))
        if (e.is_regular_file()) files.push_back(e.path());
    for (auto _ : state)
        for (const fs::path& file : files)
            fs::copy_file(file, env.kept / "見積" / file.filename(), fs::copy_options::overwrite_existing);
    state.SetItemsProcessed(state.iterations() * kDocuments);
}
BENCHMARK(BM_RawCopyOfTheDocuments)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
