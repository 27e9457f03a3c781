// The unit result sheet of one item with 200 pick-up rows and 50 expense rows: the rebuild and
// the pricing walk, each reported per result row, and the sheet's save and load of its .TSK and
// .TEX records beside a raw write and read of the same records through the job file store.
#include <benchmark/benchmark.h>

#include "BenchKeihiRows.h"

#include <cstring>
#include <string>
#include <vector>

#include "BenchDataFolder.h"
#include "common/KoujiFile.h"
#include "estimate/KoujiKousei.h"
#include "estimate/tantai/TantaiSekisanTable.h"
#include "platform/Cp932.h"
#include "settings/KeihiFile.h"

namespace {

constexpr const char* kJob = "0BENCH0000003";
constexpr std::int32_t kItem = 4712;

// Serves a fixed set of pick-up rows from memory. The two write-back methods do nothing, so the
// sheet cannot alter its own input and each rebuild starts from the same rows.
class Hiroi : public ITantaiHiroiSource {
public:
    Hiroi() : rows(kTantaiHiroiRows)
    {
        for (int i = 0; i < kTantaiHiroiRows; ++i) {
            TantaiHiroiRec& h = rows[static_cast<std::size_t>(i)];
            h.rowKey = 2000000 + i;
            CopySjisField(h.name, "downlight");
            CopySjisField(h.tani, "set");
            h.tantaiKey = 300 + i;
            // Quantities repeat every 30 rows: row 0 has 12,500, row 29 has 302,500 and row 30 has
            // 12,500 again. The added 2,500 keeps them off whole multiples of 10,000, which gives
            // the rounding something to do.
            h.suuryou = (1 + i % 30) * 10000 + 2500;
            h.uriTanka = (1000 + i * 7) * 10000 + 3000;
            h.genka = (700 + i * 5) * 10000;
            h.kubun = static_cast<std::uint8_t>(i % 8);
            // The test for 17 comes first, so row 0, which divides by both, gets 1. Row 23 gets 2,
            // and rows that divide by neither get 0.
            h.kyoukyuu = static_cast<std::uint8_t>(i % 17 == 0 ? 1 : i % 23 == 0 ? 2 : 0);
            h.figure[i % 32] = 0x5A;
        }
    }
    const TantaiHiroiRec* GetRows() const override { return rows.data(); }
    void SetQuantityFromResult(std::int64_t, std::int64_t) override {}
    void UpdateNamesFromResult(const TantaiKekkaRec&) override {}
    std::vector<TantaiHiroiRec> rows;
};

using Keihi = BenchKeihiRows;

// Ties the sheet to its header, sources and job item, then loads the item. The table is given the
// addresses of the other members, so it is declared last: it is built after them and destroyed
// before them.
struct Item {
    Item()
    {
        CopySjisField(header.fileName, kJob);
        // Starts with no rounding at all, then switches it on for entries 0 and 2. Mode and step
        // are set as a pair, with the step derived from the mode.
        header.hasuuSettei = NoRoundingSet();
        header.hasuuSettei[0].mode = 2;
        header.hasuuSettei[0].step = HasuuStepOfMode(2);
        header.hasuuSettei[2].mode = 1;
        header.hasuuSettei[2].step = HasuuStepOfMode(1);
        koumoku = NewKouseiRow(kKoujiKouseiKoumoku, kItem, "item");
        koumoku.kurikaeshi.count = 2;
        GoukeiSetteiRec g{};
        InitGoukeiSettei(g);
        table.SetHeader(&header);
        table.SetViewSettings(&g);
        table.SetSources(&hiroi, &keihi);
        table.SetKoujiKoumoku(&koumoku);
        // Loading comes last, when the header, settings, sources and job item are all in place.
        table.Load(kItem);
    }
    KoujiJouhouRec header{};
    Hiroi hiroi;
    Keihi keihi;
    KoujiKouseiRec koumoku{};
    CTantaiSekisanTable table;
};

void PerRow(benchmark::State& state, int rows)
{
    state.counters["rows"] = rows;
    // The count is multiplied by the iterations here, so this must be called after the loop. With
    // 250 rows, 10 passes in 1 ms are 2.5 million rows per second, shown inverted as 0.4
    // microseconds per row.
    state.counters["per_row"] = benchmark::Counter(static_cast<double>(state.iterations()) * rows,
                                                   benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_TantaiRebuild(benchmark::State& state)
{
    // Created before the item, because the item's constructor already loads from the job files.
    BenchDataFolder folder;
    Item item;
    for (auto _ : state) {
        item.table.BuildRows();
        benchmark::DoNotOptimize(item.table.GrandUri());
    }
    PerRow(state, item.table.LastUsedRow());
}
BENCHMARK(BM_TantaiRebuild)->Unit(benchmark::kMicrosecond);

void BM_TantaiRecalc(benchmark::State& state)
{
    BenchDataFolder folder;
    Item item;
    // The rows are built once outside the loop, so only the pricing walk over existing rows is
    // timed.
    item.table.BuildRows();
    for (auto _ : state) {
        item.table.Recalc();
        benchmark::DoNotOptimize(item.table.GrandUri());
    }
    PerRow(state, item.table.LastUsedRow());
}
BENCHMARK(BM_TantaiRecalc)->Unit(benchmark::kMicrosecond);

// The sheet's save and load of the item's rows and adjustment record.
void BM_TantaiSaveAndLoad(benchmark::State& state)
{
    BenchDataFolder folder;
    Item item;
    item.table.BuildRows();
    for (auto _ : state) {
        // Marks the sheet before each save, because it has just been saved or loaded and nothing
        // in the loop edits it.
        item.table.SetChanged();
        int last = 0;
        std::string error;
        item.table.Save(last, error);
        item.table.Load(kItem);
    }
    PerRow(state, item.table.LastUsedRow());
}
BENCHMARK(BM_TantaiSaveAndLoad)->Unit(benchmark::kMicrosecond);

// The same records written and read back raw.
void BM_RawTskAndTexWriteAndRead(benchmark::State& state)
{
    BenchDataFolder folder;
    Item item;
    item.table.BuildRows();
    std::vector<TantaiKekkaRec> rows;
    for (int i = 1; i <= kTantaiKekkaRows; ++i) {
        // Rows of kind 0 are left out, so the vector holds only the rows in use.
        if (item.table.Row(i).kind == 0) continue;
        TantaiKekkaRec r = item.table.Row(i);
        // With empty rows skipped, the index in the vector no longer gives the place on the sheet,
        // so the sheet row is stored in the record.
        r.rowNumber = static_cast<std::int16_t>(i);
        rows.push_back(r);
    }
    TantaiKekkaRec in;
    // Starts as 32 zero bytes. Each pass writes this buffer and reads the record back into it.
    unsigned char tex[32] = {};
    for (auto _ : state) {
        // Each file is opened, written, committed and closed, then opened again for reading, so
        // the opens and closes are part of the measured cost.
        CKoujiFile out;
        out.Open(KoujiFileKind::TSK, kKoujiUpdate, kJob, 0);
        out.SelectItem(kItem);
        for (const TantaiKekkaRec& r : rows) out.WriteTantaiSekisanRec(&r);
        out.CommitItem();
        out.Close();
        CKoujiFile t;
        t.Open(KoujiFileKind::TEX, kKoujiUpdate, kJob, 0);
        t.SelectItem(kItem);
        t.WriteRec32(tex);
        t.CommitItem();
        t.Close();
        CKoujiFile back;
        back.Open(KoujiFileKind::TSK, kKoujiRead, kJob, 0);
        back.SelectItem(kItem);
        while (back.ReadTantaiSekisanRec(&in)) benchmark::ClobberMemory();
        back.Close();
        CKoujiFile tb;
        tb.Open(KoujiFileKind::TEX, kKoujiRead, kJob, 0);
        tb.SelectItem(kItem);
        tb.ReadRec32(tex);
        tb.Close();
    }
    // Divides by the number of records written per pass, not by the last used row.
    PerRow(state, static_cast<int>(rows.size()));
}
BENCHMARK(BM_RawTskAndTexWriteAndRead)->Unit(benchmark::kMicrosecond);

}  // namespace
