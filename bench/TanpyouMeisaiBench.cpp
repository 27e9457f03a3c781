// The detail rows of a full one-off document (500 rows, 500 composite copies): saving and reading
// back .TKE and .TFG, beside a raw write and read of the same bytes; and one recomputation of
// the 500 rows, beside a bare loop over the same products. Reported per document and per call.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "common/Folders.h"
#include "common/Money.h"
#include "oneoff/TanpyouMeisai.h"
#include "platform/FileIo.h"

namespace {

// Builds one full document in memory and measures storing and totalling it, each beside a bare
// equivalent. Rows and composite copies sit in two parallel vectors, where slots[i] belongs to
// rows[i]. The storage benchmarks write both files and read them back in every pass; the totalling
// ones work on a private copy of the rows. All four share one document, created on first use.
constexpr const char* kName = "0A1B2C3D4E5F6";

struct Document {
    Document()
    {
        std::string tmpl = (std::filesystem::temp_directory_path() / "hbmeisaiXXXXXX").string();
        if (!mkdtemp(tmpl.data())) std::abort();
        root = tmpl;
        Folders::SetHome(root);
        Folders::CreateWorkFolders();
        rows.resize(kTanpyouRows);
        // Total rows have a slot too, left as constructed, so that one index serves both vectors.
        slots.resize(kTanpyouRows);
        FukugouShousaiRec c{};
        c.key = 1;
        for (int i = 0; i < kTanpyouRows; ++i) {
            // Every tenth row a subtotal; the others composite rows with their copies.
            if (i % 10 == 9) {
                // Hits i = 9, 19 … 499, so 50 totals and 450 composite rows.
                rows[static_cast<std::size_t>(i)].kind = kTanpyouTotal;
                continue;
            }
            // This assignment replaces the whole row, so the quantity and prices have to be set
            // after it.
            rows[static_cast<std::size_t>(i)] = TanpyouCompositeRow(c, i, 1000 + i);
            // Runs from 15000 in the first row to 7,485,000 at i = 498, the last composite row.
            rows[static_cast<std::size_t>(i)].suuryou = (i + 1) * 15000;
            rows[static_cast<std::size_t>(i)].uriTanka = 3333000 + i;
            rows[static_cast<std::size_t>(i)].genTanka = 2222000 + i;
            // The same key as passed to TanpyouCompositeRow above, linking the copy to its row.
            slots[static_cast<std::size_t>(i)].linkKey = 1000 + i;
            slots[static_cast<std::size_t>(i)].fukugou = c;
        }
    }
    ~Document()
    {
        // Clears the home before its folder disappears.
        Folders::SetHome({});
        std::error_code ec;
        std::filesystem::remove_all(root, ec);
    }
    std::filesystem::path root;
    std::vector<TanpyouMeisaiRec> rows;
    std::vector<TanpyouFukugouRec> slots;
};

Document& TheDocument()
{
    // The document stays alive until the program ends, and with it the temporary home the file
    // functions need.
    static Document d;
    return d;
}

void BM_SaveAndReopenDocumentRows(benchmark::State& state)
{
    Document& d = TheDocument();
    // Declared outside the loop so their storage can be reused from pass to pass.
    std::vector<TanpyouMeisaiRec> rows;
    std::vector<TanpyouFukugouRec> slots;
    for (auto _ : state) {
        if (!WriteTanpyouMeisaiFile(kName, 0, d.rows) || !WriteTanpyouFukugouFile(kName, 0, d.rows, d.slots)) std::abort();
        if (ReadTanpyouMeisaiFile(kName, 0, rows) != kTanpyouRows) std::abort();
        // Only composite rows count here: 500 - 500 / 10 = 450.
        if (ReadTanpyouFukugouFile(kName, 0, slots) != kTanpyouRows - kTanpyouRows / 10) std::abort();
        benchmark::DoNotOptimize(rows.data());
    }
    // With a count of 1, the inverted rate is simply the time of one pass.
    state.counters["per_document"] = benchmark::Counter(1, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_SaveAndReopenDocumentRows)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same bytes written whole (temporary file and rename) and read whole.
void BM_SaveAndReopenRawBytes(benchmark::State& state)
{
    Document& d = TheDocument();
    std::string tke, tfg;
    for (std::size_t i = 0; i < d.rows.size(); ++i) {
        // A copy, so that numbering the row leaves the shared document unchanged.
        TanpyouMeisaiRec r = d.rows[i];
        r.rowNo = static_cast<std::int16_t>(i + 1);
        tke.append(reinterpret_cast<const char*>(&r), sizeof r);
        // Total rows add nothing here, so this text holds 450 records against 500 in the other.
        if (r.kind == kTanpyouComposite) tfg.append(reinterpret_cast<const char*>(&d.slots[i]), sizeof d.slots[i]);
    }
    const std::filesystem::path a = Folders::TanpatuMitsumori() / "raw.TKE", b = Folders::TanpatuMitsumori() / "raw.TFG";
    for (auto _ : state) {
        if (!WriteFileAtomic(a, tke) || !WriteFileAtomic(b, tfg)) std::abort();
        const auto x = ReadWholeFile(a, 1 << 22), y = ReadWholeFile(b, 1 << 22);
        // Comparing the size catches a row file that came back cut short.
        if (!x || !y || x->size() != tke.size()) std::abort();
        benchmark::DoNotOptimize(x->data());
    }
    state.counters["per_document"] = benchmark::Counter(1, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_SaveAndReopenRawBytes)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_TotalRows(benchmark::State& state)
{
    // Copied before the loop, so the copying is not timed and the shared document stays as built.
    std::vector<TanpyouMeisaiRec> rows = TheDocument().rows;
    TanpyouJouhouRec header;
    for (auto _ : state) {
        const TanpyouTotals t = TotalTanpyouRows(rows, header);
        // Makes the compiler treat the totals as used; otherwise it could drop the work being
        // measured.
        benchmark::DoNotOptimize(t);
    }
}
// Pure computation, so the default CPU time is kept instead of real time.
BENCHMARK(BM_TotalRows)->Unit(benchmark::kMicrosecond);

// The products and sums alone, without the row kinds, profits or header.
void BM_TotalRowsRawProducts(benchmark::State& state)
{
    const std::vector<TanpyouMeisaiRec> rows = TheDocument().rows;
    for (auto _ : state) {
        std::int64_t sale = 0, cost = 0;
        // Goes through all 500 rows, totals included, since testing the kind is part of what this
        // side leaves out.
        for (const TanpyouMeisaiRec& r : rows) {
            // The first row alone multiplies 15000 by 3333000, which is 49,995,000,000 and beyond
            // 32 bits.
            sale += YenOfProduct(r.suuryou, r.uriTanka);
            cost += YenOfProduct(r.suuryou, r.genTanka);
        }
        benchmark::DoNotOptimize(sale);
        benchmark::DoNotOptimize(cost);
    }
}
BENCHMARK(BM_TotalRowsRawProducts)->Unit(benchmark::kMicrosecond);

}  // namespace
