// Loading and saving a full job composition (1000 rows) through the composition pane's grid,
// beside the raw work of each: a plain read of the same 166,000 bytes, and the same bytes
// replaced crash-safe as the save stores them (written aside, synced, renamed over the file).
// Each side prints its ratio.
#include <QApplication>
#include <benchmark/benchmark.h>
#include <cstddef>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <unistd.h>

#include "../BenchDataFolder.h"
#include "../BenchRatio.h"
#include "../BenchRawIo.h"
#include "common/Folders.h"
#include "common/KoujiFile.h"
#include "estimate/KoujiKousei.h"
#include "estimate/SekisanJob.h"
#include "estimate/ui/KoujiKouseiPane.h"
#include "platform/Cp932.h"
#include "platform/FileIo.h"
#include "platform/ui/UiSetup.h"

namespace {

constexpr const char* kJob = "0BENCH0000001";

struct Folder : BenchDataFolder {
    Folder()
    {
        // A full composition: headings every 20 rows, job items between.
        KoujiKousei k;
        k.SetJob(kJob, 0);
        for (int r = 1; r <= kKoujiKouseiRows; ++r) {
            const int kind = r % 20 == 1 ? kKoujiKouseiDai : r % 5 == 1 ? kKoujiKouseiShou : kKoujiKouseiKoumoku;
            k.SetRow(r, NewKouseiRow(kind, 1000 + r, Utf8ToCp932("幹線設備工事 " + std::to_string(r)).value()));
        }
        k.Renumber();
        k.MarkChanged();
        if (k.Save() != 1) std::abort();
        job.Header() = KoujiJouhouRec{};
        CopySjisField(job.Header().fileName, kJob);
        shared.job = &job;
    }
    SekisanJob job;
    SekisanShared shared;
};

void PerRow(benchmark::State& state)
{
    state.counters["per_row"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * kKoujiKouseiRows,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_LoadThroughGrid(benchmark::State& state)
{
    Folder folder;
    CKoujiKouseiPane pane(nullptr, folder.shared, nullptr);
    BenchRatioClock clock;
    for (auto _ : state)
        if (pane.Reload() != 1) std::abort();
    clock.Report(state, "load", BenchSide::Program);
    PerRow(state);
}
BENCHMARK(BM_LoadThroughGrid)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_RawReadOfTheSameBytes(benchmark::State& state)
{
    Folder folder;
    const std::filesystem::path path = MakeKoujiFilePath(KoujiFileKind::KKS, kJob, 0);
    std::string back;
    BenchRatioClock clock;
    for (auto _ : state)
        if (RawReadFile(path, back) != 166000) std::abort();
    clock.Report(state, "load", BenchSide::Raw);
    PerRow(state);
}
BENCHMARK(BM_RawReadOfTheSameBytes)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_SaveFromGrid(benchmark::State& state)
{
    Folder folder;
    CKoujiKouseiPane pane(nullptr, folder.shared, nullptr);
    pane.Reload();
    // Each save has a change to write: a file that already holds the bytes is not written again.
    // The change is in the last row, so the save's compare with the file reads it all first.
    KoujiKouseiRec last = pane.Model().Row(kKoujiKouseiRows);
    BenchRatioClock clock;
    for (auto _ : state) {
        last.bugakeJikkou ^= 1;
        pane.Model().SetRow(kKoujiKouseiRows, last);
        pane.Model().MarkChanged();
        pane.Save();
    }
    clock.Report(state, "save", BenchSide::Program);
    PerRow(state);
}
BENCHMARK(BM_SaveFromGrid)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_RawReplaceWithTheSameBytes(benchmark::State& state)
{
    Folder folder;
    const std::filesystem::path path = MakeKoujiFilePath(KoujiFileKind::KKS, kJob, 0);
    std::string bytes = *ReadWholeFile(path, std::size_t{1} << 20);
    if (bytes.size() != 166000) std::abort();
    // The same change as the program's save writes each time.
    const std::size_t changed = bytes.size() - sizeof(KoujiKouseiRec) + offsetof(KoujiKouseiRec, bugakeJikkou);
    BenchRatioClock clock;
    for (auto _ : state) {
        bytes[changed] ^= 1;
        RawReplaceFile(path, bytes);
    }
    clock.Report(state, "save", BenchSide::Raw);
    PerRow(state);
}
BENCHMARK(BM_RawReplaceWithTheSameBytes)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

#include "../BenchUiMain.h"
