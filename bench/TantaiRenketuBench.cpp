// The link import of another company's unit estimate: a source set of 1,000 unit job items (five
// pick-up rows and six result rows each, one adjustment record), taken over by the unit pick-up
// and result sheets' imports into the open job under the same keys, per item; beside a raw copy
// of the same three files in the same run (the floor: the bytes moved without reading a record).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <vector>

#include "BenchDataFolder.h"
#include "BenchScale.h"
#include "common/HasuuChouseiRec.h"
#include "common/KoujiFile.h"
#include "common/KoujiJouhou.h"
#include "common/KoujiFileReader.h"
#include "common/TantaiHiroiRec.h"
#include "common/TantaiKekkaRec.h"
#include "estimate/tantai/TantaiHiroiTable.h"
#include "estimate/tantai/TantaiSekisanTable.h"
#include "platform/Cp932.h"

namespace {

const int kItems = BenchScale(1000, 20);
constexpr int kPickRows = 5;
constexpr int kResultRows = 6;
constexpr const char* kSource = "SRC0000000001";
constexpr const char* kJob = "JOB0000000001";
// The source set is stored under this work number and the open job under 0, so their paths differ
// in both name and number.
constexpr int kWork = 4;

// Writes the source set once, as three job files holding the same item keys, and keeps the path by
// which the imports find it. The header names the job that receives the items; the source files
// are only read after this, so every pass imports the same data.
struct Env {
    BenchDataFolder folder;
    std::filesystem::path source;
    KoujiJouhouRec header{};  // the open job
    Env()
    {
        CopySjisField(header.fileName, kJob);
        CKoujiFile tzh, tsk, tex;
        if (!tzh.Open(KoujiFileKind::TZH, kKoujiUpdate, kSource, kWork) ||
            !tsk.Open(KoujiFileKind::TSK, kKoujiUpdate, kSource, kWork) ||
            !tex.Open(KoujiFileKind::TEX, kKoujiUpdate, kSource, kWork))
            std::abort();
        const std::string name = Utf8ToCp932("埋込コンセント").value();
        for (int i = 0; i < kItems; ++i) {
            const std::int32_t key = 1 + i;
            // In each file an item is selected, its records are written and then it is committed,
            // and only then does the next item start.
            tzh.SelectItem(key);
            for (int r = 1; r <= kPickRows; ++r) {
                TantaiHiroiRec row;
                // Unique across the set, since an item has fewer than 100 rows: item 12, row 5
                // gets 1205.
                row.rowKey = key * 100 + r;
                row.rowNumber = r;
                row.tantaiKey = 500 + r;
                CopySjisField(row.name, name);
                row.suuryou = 10000 * r;
                tzh.WriteTantaiZairyouRec(&row);
            }
            tzh.CommitItem();
            tsk.SelectItem(key);
            for (int r = 1; r <= kResultRows; ++r) {
                TantaiKekkaRec row;
                row.rowNumber = static_cast<std::int16_t>(r);
                row.kind = 1;
                CopySjisField(row.name, name);
                tsk.WriteTantaiSekisanRec(&row);
            }
            tsk.CommitItem();
            tex.SelectItem(key);
            HasuuChouseiRec adjust;
            // The adjustment record carries the item's key, so it belongs to the same item as the
            // rows in the other two files.
            adjust.keihiKey = key;
            tex.WriteRec32(&adjust);
            tex.CommitItem();
        }
        // The files are closed before anything else opens them for the import or the copy.
        tzh.Close();
        tsk.Close();
        tex.Close();
        // Called without an argument, replace_extension strips the extension. What is left is the
        // common stem of the three files, which is the form both imports are given.
        source = MakeKoujiFilePath(KoujiFileKind::TZH, kSource, kWork).replace_extension();
    }
    // Removes the open job's files and leaves the source set alone. A file that does not exist is
    // no error, so the first pass needs no special case.
    void Clear() const
    {
        for (KoujiFileKind k : {KoujiFileKind::TZH, KoujiFileKind::TSK, KoujiFileKind::TEX})
            std::filesystem::remove(MakeKoujiFilePath(k, kJob, 0));
    }
};

Env& TheEnv()
{
    static Env env;
    return env;
}

// Takes over the whole set into an empty job. The tables are created anew in each pass, so their
// construction and setup are part of the measured time; the directory buffer is allocated once
// outside the loop.
void BM_TantaiLinkImport(benchmark::State& state)
{
    Env& env = TheEnv();
    std::vector<KoujiDirEntry> directory(kKoujiDirEntryCount);
    for (auto _ : state) {
        state.PauseTiming();
        env.Clear();
        state.ResumeTiming();
        CTantaiHiroiTable pick;
        // The pick-up table is told the job by name, while the result table gets it from the
        // header. Both must name the same job, as Clear removes only that job's files.
        pick.SetJob(kJob, 0);
        CTantaiSekisanTable result;
        result.SetHeader(&env.header);
        // Both imports must return 1. The result import is not tried if the pick-up import has
        // failed.
        if (pick.ImportFromFileSet(env.source, directory.data()) != 1 || result.ImportItems(env.source) != 1)
            state.SkipWithError("import failed");
    }
    state.SetItemsProcessed(state.iterations() * kItems);
}
BENCHMARK(BM_TantaiLinkImport)->Unit(benchmark::kMillisecond);

void BM_RawCopyOfTheSourceFiles(benchmark::State& state)
{
    Env& env = TheEnv();
    for (auto _ : state) {
        state.PauseTiming();
        env.Clear();
        state.ResumeTiming();
        // Copies to the same target paths that the import writes, so Clear serves both benchmarks.
        // copy_file without an error_code throws if a copy fails.
        for (KoujiFileKind k : {KoujiFileKind::TZH, KoujiFileKind::TSK, KoujiFileKind::TEX})
            std::filesystem::copy_file(MakeKoujiFilePath(k, kSource, kWork), MakeKoujiFilePath(k, kJob, 0),
                                       std::filesystem::copy_options::overwrite_existing);
    }
    state.SetItemsProcessed(state.iterations() * kItems);
}
BENCHMARK(BM_RawCopyOfTheSourceFiles)->Unit(benchmark::kMillisecond);

}  // namespace
