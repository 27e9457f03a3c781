// After the composite labour-rate dialog every item of a composite job is recomputed: its pick-up
// rows take the master's rates and are priced again, its result rows take the new prices and are
// recomputed, and both are written back. A job of 1000 items of 5 composites each, per item,
// beside the raw work it wraps: reading and writing the same .FZH and .FSK records of each item
// through the job file store.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <vector>

#include "BenchDataFolder.h"
#include "common/KoujiFile.h"
#include "estimate/fukugou/FukugouHiroiTable.h"
#include "estimate/fukugou/FukugouSekisanTable.h"
#include "settings/KouchinDb.h"

namespace {

constexpr int kItems = 1000;
constexpr int kPicks = 5;
constexpr const char* kJob = "JOB0000000001";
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
    Fixture()
    {
        for (int key = 1; key <= kItems; ++key) {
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
    }
    BenchDataFolder folder;  // first: the job files are made in it
};

Fixture& Shared()
{
    static Fixture f;
    return f;
}

void PerItem(benchmark::State& state)
{
    state.counters["per_item"] =
        benchmark::Counter(kItems, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_FukugouRecomputeJob(benchmark::State& state)
{
    Shared();
    KouchinRec rates[2] = {};
    rates[0].key = kTrade;
    rates[0].actual = 15000 * 10000;
    std::int64_t rate = 20000 * 10000;
    CFukugouHiroiTable pick;
    pick.SetJob(kJob, 0);
    CFukugouSekisanTable result;
    result.SetJob(kJob, 0);
    result.SetSourceRows([&pick] { return pick.Rows(); }, nullptr);
    for (auto _ : state) {
        rate += 10000;  // every run a real change
        rates[0].standard = rate;
        for (int key = 1; key <= kItems; ++key) {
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
    if (result.Totals().running.uri == 0) state.SkipWithError("nothing priced");
    PerItem(state);
}
BENCHMARK(BM_FukugouRecomputeJob)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same records read and written back unchanged, item by item.
void BM_RawFzhFskReadWrite(benchmark::State& state)
{
    Shared();
    std::vector<unsigned char> buffer(static_cast<std::size_t>(kPicks) * 2510 + 64 * 194);
    const struct {
        KoujiFileKind kind;
        int size;
    } files[2] = {{KoujiFileKind::FZH, 2510}, {KoujiFileKind::FSK, 194}};
    std::size_t bytes = 0;
    for (auto _ : state) {
        for (int key = 1; key <= kItems; ++key)
            for (const auto& f : files) {
                int n = 0;
                {
                    CKoujiFile in;
                    if (!in.Open(f.kind, kKoujiRead, kJob, 0)) continue;
                    in.SelectItem(key);
                    while (n < 64 && (f.size == 2510 ? in.ReadFukugouZairyouRec(&buffer[static_cast<std::size_t>(n) * 2510])
                                                     : in.ReadBugakeSekisanRec(&buffer[static_cast<std::size_t>(n) * 194])))
                        ++n;
                }
                CKoujiFile out;
                if (!out.Open(f.kind, kKoujiUpdate, kJob, 0)) continue;
                out.SelectItem(key);
                for (int i = 0; i < n; ++i) {
                    void* rec = &buffer[static_cast<std::size_t>(i) * static_cast<std::size_t>(f.size)];
                    if (f.size == 2510) out.WriteFukugouZairyouRec(rec);
                    else out.WriteBugakeSekisanRec(rec);
                }
                out.CommitItem();
                bytes += static_cast<std::size_t>(n * f.size);
            }
    }
    if (bytes == 0) state.SkipWithError("nothing read");
    PerItem(state);
}
BENCHMARK(BM_RawFzhFskReadWrite)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
