// The unit pick-up rows of a 1000-item job, 200 rows each: every item saved through the sheet's
// table (CTantaiHiroiTable::Save, the job file store) and loaded back, beside one plain write
// and one plain read of the same .TZH bytes. Reported per job item.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <unistd.h>

#include "BenchScale.h"
#include "BenchDataFolder.h"
#include "common/Folders.h"
#include "common/KoujiFile.h"
#include "estimate/tantai/TantaiHiroiTable.h"
#include "platform/FileIo.h"

namespace {

const int kItems = BenchScale(1000, 50);
constexpr const char* kJob = "0BENCH0000002";

// Uses the same job name and number as the SetJob calls below, so it names the file that the table
// writes.
std::filesystem::path TzhPath() { return MakeKoujiFilePath(KoujiFileKind::TZH, kJob, 0); }

// Replaces all rows of the loaded item, so nothing read from the file survives. Row keys are
// unique across items because the row number stays below 1000: item 3, row 200 gets 3200.
void Fill(CTantaiHiroiTable& t, int item)
{
    for (int r = 1; r <= kTantaiHiroiRows; ++r) {
        TantaiHiroiRec& row = t.MutableRow(r);
        row = TantaiHiroiRec{};
        row.rowKey = item * 1000 + r;
        row.suuryou = r * 10000;
        row.umekomi[0].materialKey = r;
    }
    t.MarkModified();
}

// Writes all items first and reads them back in a second walk, so each load fetches an item other
// than the one just saved, unless there is only one. Load comes before Fill because it selects the
// item that Save then writes. Adding the last row's key to the checksum makes the result of each
// load count.
void SaveAndLoadAll(CTantaiHiroiTable& t, std::int64_t& checksum)
{
    for (int item = 1; item <= kItems; ++item) {
        t.Load(item);
        Fill(t, item);
        if (!t.Save()) std::abort();
    }
    for (int item = 1; item <= kItems; ++item) {
        t.Load(item);
        checksum += t.Row(kTantaiHiroiRows).rowKey;
    }
}

void PerItem(benchmark::State& state)
{
    // The rate is items times iterations divided by time, and kInvert turns it into seconds per
    // item. With 1000 items, 10 passes in 2 seconds give 5000 items per second, shown as 0.0002 s.
    state.counters["per_item"] =
        benchmark::Counter(static_cast<double>(kItems), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_TantaiHiroiSaveAndLoadEveryItem(benchmark::State& state)
{
    BenchDataFolder folder;
    CTantaiHiroiTable t;
    t.SetJob(kJob, 0);
    std::int64_t checksum = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // Each pass starts without a job file, so it never measures saving over the records of the
        // pass before.
        std::filesystem::remove(TzhPath());
        state.ResumeTiming();
        SaveAndLoadAll(t, checksum);
    }
    benchmark::DoNotOptimize(checksum);
    PerItem(state);
}
// Wall-clock time is used so that waiting for the disk counts, which CPU time would leave out.
BENCHMARK(BM_TantaiHiroiSaveAndLoadEveryItem)->Unit(benchmark::kMillisecond)->UseRealTime();

// The file the sheet wrote, one plain write and one plain read.
void BM_RawWriteAndReadOfTheSameTzhBytes(benchmark::State& state)
{
    BenchDataFolder folder;
    CTantaiHiroiTable t;
    t.SetJob(kJob, 0);
    std::int64_t checksum = 0;
    // Run once outside the timing, only to get a real file whose bytes the loop can write and
    // read.
    SaveAndLoadAll(t, checksum);
    const std::string bytes = *ReadWholeFile(TzhPath(), std::size_t{1} << 30);
    const std::filesystem::path copy = Folders::Seikyuu() / "raw.TZH";
    // Sized before the loop, so the timed read does not pay for an allocation.
    std::string back(bytes.size(), '\0');
    for (auto _ : state) {
        state.PauseTiming();
        std::filesystem::remove(copy);
        state.ResumeTiming();
        int fd = ::open(copy.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        // A short write also aborts, since the read that follows would then move fewer bytes than
        // reported.
        if (fd < 0 || ::write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size())) std::abort();
        ::close(fd);
        fd = ::open(copy.c_str(), O_RDONLY);
        if (fd < 0) std::abort();
        benchmark::DoNotOptimize(::read(fd, back.data(), back.size()));
        ::close(fd);
    }
    state.counters["tzh_bytes"] = static_cast<double>(bytes.size());
    PerItem(state);
}
BENCHMARK(BM_RawWriteAndReadOfTheSameTzhBytes)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
