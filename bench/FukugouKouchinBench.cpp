// After the composite labour-rate dialog every item of a composite job is recomputed: its pick-up
// rows take the master's rates and are priced again, its result rows take the new prices and are
// recomputed, and both are written back. A job of n = 250 and 4n = 1000 items of 5 composites
// each, per item, beside the raw work it wraps in the same run: each item's bytes of the .FZH and
// the .FSK read with plain system calls, then written over in place under a journal of their old
// bytes, synced as the job store syncs a save.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <map>
#include <memory>
#include <unistd.h>
#include <vector>

#include "BenchDataFolder.h"
#include "BenchRatio.h"
#include "BenchRawIo.h"
#include "BenchScale.h"
#include "common/KoujiChain.h"
#include "common/KoujiFile.h"
#include "platform/BinaryFile.h"
#include "estimate/fukugou/FukugouHiroiTable.h"
#include "estimate/fukugou/FukugouSekisanTable.h"
#include "settings/KouchinDb.h"

namespace {

// n items; 10 in the run with the tests (BenchScale.h).
const int kItems = BenchScale(250, 10);
constexpr int kPicks = 5;
constexpr const char* kJob = "JOB0000000001";
constexpr const char* kRawJob = "JOB0000000002";
constexpr std::int64_t kTrade = 77;

FukugouShousaiRec Composite(int n)
{
    FukugouShousaiRec c{};
    c.key = 1000 + n;
    c.price = 2100 * 10000;
    c.cost = 1575 * 10000;
    FukugouKouseiRec& m = c.rows[0];
    m.type = kKouseiShuyouZairyou;
    m.quantity = 5000;
    m.SetMaterialPrice(200 * 10000);
    m.SetMaterialCost(150 * 10000);
    FukugouKouseiRec& l = c.rows[1];
    l.type = kKouseiRoumu;
    l.quantity = 1000 + n;
    l.SetKouchinKey(kTrade);
    l.SetQuoteLabourRate(20000 * 10000);
    l.SetActualLabourRate(15000 * 10000);
    return c;
}

struct Fixture {
    explicit Fixture(int items)
    {
        for (int key = 1; key <= items; ++key) {
            CFukugouHiroiTable pick;
            pick.SetJob(kJob, 0);
            pick.Load(key);
            for (int n = 0; n < kPicks; ++n) pick.StorePick(Composite(n), n + 1);
            if (!pick.Save()) std::abort();
            CFukugouSekisanTable result;
            result.SetJob(kJob, 0);
            result.SetSourceRows([&pick] { return pick.Rows(); }, nullptr);
            result.Load(key);
            result.BuildRows();
            int last = 0;
            std::string error;
            if (!result.Save(last, error)) std::abort();
        }
        // On the disk before a timed loop, as the raw side leaves its writes.
        for (KoujiFileKind kind : {KoujiFileKind::FZH, KoujiFileKind::FSK}) {
            const int fd = ::open(MakeKoujiFilePath(kind, kJob, 0).c_str(), O_RDONLY);
            if (fd < 0 || ::fsync(fd) != 0) std::abort();
            ::close(fd);
        }
    }
    BenchDataFolder folder;  // first: the job files are made in it
};

// The fixture of each size, and the program's home set to it.
void Shared(int items)
{
    static std::map<int, std::unique_ptr<Fixture>> fixtures;
    auto& f = fixtures[items];
    if (!f) f = std::make_unique<Fixture>(items);
    Folders::SetHome(f->folder.root);
}

void PerItem(benchmark::State& state, int items)
{
    state.counters["per_item"] =
        benchmark::Counter(items, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

std::string Pair(int items) { return "items/" + std::to_string(items); }

void BM_FukugouRecomputeJob(benchmark::State& state)
{
    const int items = static_cast<int>(state.range(0)) * kItems;
    Shared(items);
    KouchinRec rates[2] = {};
    rates[0].key = kTrade;
    rates[0].actual = 15000 * 10000;
    // Kept from call to call: each repetition changes the rates again (a repetition starting from
    // the rate the last one left would write nothing).
    static std::int64_t rate = 20000 * 10000;
    CFukugouHiroiTable pick;
    pick.SetJob(kJob, 0);
    CFukugouSekisanTable result;
    result.SetJob(kJob, 0);
    result.SetSourceRows([&pick] { return pick.Rows(); }, nullptr);
    BenchRatioClock clock;
    for (auto _ : state) {
        rate += 10000;  // every run a real change
        rates[0].standard = rate;
        for (int key = 1; key <= items; ++key) {
            pick.Load(key);
            result.Load(key);
            pick.ApplyKouchin(rates, 2);
            result.RefreshPrices();
            int last = 0;
            std::string error;
            result.Save(last, error);
            pick.Save();
        }
    }
    clock.Report(state, Pair(items), BenchSide::Program);
    if (result.Totals().running.uri == 0) state.SkipWithError("nothing priced");
    PerItem(state, items);
}
BENCHMARK(BM_FukugouRecomputeJob)->ArgName("n")->Arg(1)->Arg(4)->Unit(benchmark::kMillisecond)->UseRealTime();

// Each item's bytes of both files read, changed, and written back under a journal. The items of
// the fixture's files lie one after another behind the directory, each file's items of one size.
void BM_RawFzhFskReadWrite(benchmark::State& state)
{
    const int items = static_cast<int>(state.range(0)) * kItems;
    Shared(items);
    struct File {
        std::filesystem::path path;
        std::string journal;
        std::size_t item = 0;
    } files[2];
    const KoujiFileKind kinds[2] = {KoujiFileKind::FZH, KoujiFileKind::FSK};
    // A copy of its own, synced: the raw writes leave the program's job alone.
    for (int f = 0; f < 2; ++f) {
        files[f].path = MakeKoujiFilePath(kinds[f], kRawJob, 0);
        std::filesystem::copy_file(MakeKoujiFilePath(kinds[f], kJob, 0), files[f].path,
                                   std::filesystem::copy_options::overwrite_existing);
        const int fd = ::open(files[f].path.c_str(), O_RDONLY);
        if (fd < 0 || ::fsync(fd) != 0) std::abort();
        ::close(fd);
        files[f].journal = BinaryFile::JournalPath(files[f].path).string();
        files[f].item = (std::filesystem::file_size(files[f].path) - kKoujiDirHeadSize) / static_cast<std::size_t>(items);
    }
    const int dir = ::open(files[0].path.parent_path().c_str(), O_RDONLY | O_DIRECTORY);
    if (dir < 0) std::abort();
    std::vector<char> buffers[2] = {std::vector<char>(files[0].item), std::vector<char>(files[1].item)};
    BenchRatioClock clock;
    for (auto _ : state) {
        for (int key = 1; key <= items; ++key) {
            // Both read, as the pick-up and the result rows are loaded, then both written.
            const off_t at[2] = {kKoujiDirHeadSize + static_cast<off_t>(static_cast<std::size_t>(key - 1) * files[0].item),
                                 kKoujiDirHeadSize + static_cast<off_t>(static_cast<std::size_t>(key - 1) * files[1].item)};
            for (int f = 0; f < 2; ++f) {
                const int fd = ::open(files[f].path.c_str(), O_RDONLY);
                if (fd < 0 || ::pread(fd, buffers[f].data(), files[f].item, at[f]) < 0) std::abort();
                ::close(fd);
            }
            for (int f = 0; f < 2; ++f) {
                const int fd = ::open(files[f].path.c_str(), O_RDWR);
                if (fd < 0) std::abort();
                buffers[f][files[f].item / 2] ^= 1;  // a real change every run
                RawJournaledWrite(fd, dir, files[f].journal, buffers[f].data(), files[f].item, at[f]);
                ::close(fd);
            }
        }
    }
    clock.Report(state, Pair(items), BenchSide::Raw);
    ::close(dir);
    PerItem(state, items);
}
BENCHMARK(BM_RawFzhFskReadWrite)->ArgName("n")->Arg(1)->Arg(4)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
