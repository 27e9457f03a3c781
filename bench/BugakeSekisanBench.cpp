// The labour-rated result sheet of one item with 1000 take-off rows and 50 expense rows: the
// rebuild and the totals walk, each reported per result row, beside a raw write and read of the
// same .BZH and .BSK records through the job file store in the same run.
#include <benchmark/benchmark.h>

#include "BenchKeihiRows.h"

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "common/Folders.h"
#include "common/KoujiFile.h"
#include "estimate/sheet/SekisanTable.h"
#include "platform/Cp932.h"

namespace {

constexpr const char* kJob = "0BENCH0000002";
// The key given to the item's row, and the one under which the raw benchmark and the sheet's save
// and load select their records.
constexpr std::int32_t kItem = 4711;

// Each benchmark declares its Folder before its Item, so the home is set before the sheet is
// created and the folder is removed only after the sheet is destroyed.
struct Folder {
    Folder()
    {
        // mkdtemp replaces the six X's in place, so the template has to be a writable string, and
        // it holds the real path afterwards.
        std::string tmpl = (std::filesystem::temp_directory_path() / "hbbenchXXXXXX").string();
        if (!mkdtemp(tmpl.data())) std::abort();
        root = tmpl;
        Folders::SetHome(root);
        Folders::CreateWorkFolders();
    }
    ~Folder()
    {
        // With an error code, a removal that fails doesn't throw out of the destructor.
        std::error_code ec;
        std::filesystem::remove_all(root, ec);
    }
    std::filesystem::path root;
};

// Take-off rows held in memory. The sheet gets a bare pointer without a count, so the vector must
// keep its kBugakeHiroiRows entries and not be resized. The three write-back methods do nothing,
// which leaves the input the same for every iteration.
class Hiroi : public IHiroiSource {
public:
    Hiroi() : rows(kBugakeHiroiRows)
    {
        for (int i = 0; i < kBugakeHiroiRows; ++i) {
            BugakeHiroiRec& h = rows[static_cast<std::size_t>(i)];
            h.kind = kHiroiZairyou;
            h.rowKey = 1000000 + i;
            CopySjisField(h.hinmei, "CV 5.5sq-3C");
            CopySjisField(h.tani, "m");
            // The quantity repeats every 50 rows and the cost below every 700: row 73 gets (10 +
            // 23) * 10000 = 330000 and (100 + 73) * 10000 = 1730000.
            h.suuryou[0] = (10 + i % 50) * 10000;
            h.suuryou[2] = 55000;
            h.genka = (100 + i % 700) * 10000;
            h.riekiRitsu = 150000;
            h.bugake[0] = 1230;
            h.bugake[6] = 456;
            h.ritsu[0] = 500;
            h.ritsu[1] = 500;
            h.ritsu[2] = 300;
            // Integer division puts 20 neighbouring rows under one key: rows 0 to 19 get 0, rows
            // 20 to 39 get 1.
            h.chuubunruiKey = i / 20;  // 50 middle categories
            h.zairyouKubun = static_cast<std::uint8_t>(i % 8);
        }
    }
    const BugakeHiroiRec* GetRows() const override { return rows.data(); }
    void SyncNameFromResult(const SekisanKekkaRec&) override {}
    void SyncPricesFromResult(const SekisanKekkaRec&) override {}
    void SetQuantitiesByKey(std::int64_t, const std::int64_t (&)[6]) override {}
    std::vector<BugakeHiroiRec> rows;
};

using Keihi = BenchKeihiRows;

// The sheet with its inputs. The table is handed the addresses of the sources and of the item row,
// so these are declared before it and outlive it. Header, sources and item row are all set before
// the first Load.
struct Item {
    Item()
    {
        KoujiJouhouRec header{};
        CopySjisField(header.fileName, kJob);
        header.ginou.mitsumoriKouchin = 20000 * 10000LL;
        header.ginou.jikkouKouchin = 15000 * 10000LL;
        header.hasuuSettei = NoRoundingSet();
        // Only entry 0 departs from NoRoundingSet. Its step is looked up from the same mode, so
        // that the two agree.
        header.hasuuSettei[0].mode = 1;
        header.hasuuSettei[0].step = HasuuStepOfMode(1);
        koumoku = NewKouseiRow(kKoujiKouseiKoumoku, kItem, "item");
        table.SetStandardTrade(nullptr);
        table.SetHeader(header);
        table.SetSourceSheets(&hiroi, &keihi);
        table.SetKoujiKoumoku(&koumoku);
        table.Load(0);
    }
    Hiroi hiroi;
    Keihi keihi;
    KoujiKouseiRec koumoku{};
    CSekisanTable table{BugakeMethod()};
};

void BM_Rebuild(benchmark::State& state)
{
    Folder folder;
    Item item;
    for (auto _ : state) {
        item.table.BuildRows();
        benchmark::DoNotOptimize(item.table.Report());
    }
    // Read after the loop, because the number of rows is known only once BuildRows has run.
    const int rows = item.table.LastUsedRow();
    state.counters["rows"] = rows;
    // An inverted rate gives time divided by iterations times rows: 100 iterations over 1,000 rows
    // in 0.5 s show as 5 µs per row.
    state.counters["per_row"] = benchmark::Counter(static_cast<double>(state.iterations()) * rows,
                                                   benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_Rebuild)->Unit(benchmark::kMicrosecond);

void BM_Recalc(benchmark::State& state)
{
    Folder folder;
    Item item;
    // The rows are built once outside the loop, so that only the totals walk is timed.
    item.table.BuildRows();
    for (auto _ : state) {
        item.table.RecomputeTotals();
        benchmark::DoNotOptimize(item.table.Report());
    }
    const int rows = item.table.LastUsedRow();
    state.counters["rows"] = rows;
    state.counters["per_row"] = benchmark::Counter(static_cast<double>(state.iterations()) * rows,
                                                   benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_Recalc)->Unit(benchmark::kMicrosecond);

// The item's 1000 take-off rows (.BZH) and its result rows (.BSK) written and read back raw.
void BM_RawBzhAndBskWriteAndRead(benchmark::State& state)
{
    Folder folder;
    Item item;
    item.table.BuildRows();
    std::vector<SekisanKekkaRec> result;
    // Sheet rows count from 1 and the last used row is included. Each is copied out and numbered,
    // so the timed loop writes from plain records and doesn't touch the sheet.
    for (int i = 1; i <= item.table.LastUsedRow(); ++i) {
        SekisanKekkaRec r = item.table.Row(i);
        r.rowNumber = static_cast<std::int16_t>(i);
        result.push_back(r);
    }
    // Large enough for the longer of the two record sizes used below, 353 and 194 bytes.
    std::vector<unsigned char> buffer(400);
    for (auto _ : state) {
        for (KoujiFileKind kind : {KoujiFileKind::BZH, KoujiFileKind::BSK}) {
            const int size = kind == KoujiFileKind::BZH ? 353 : 194;
            CKoujiFile out;
            // A kind is written in the order open, select the item, write its records, commit,
            // close. A second object then reads the records back until ReadRecord reports no more,
            // so the read begins only after the writer has closed.
            out.Open(kind, kKoujiUpdate, kJob, 0);
            out.SelectItem(kItem);
            if (kind == KoujiFileKind::BZH)
                for (const BugakeHiroiRec& h : item.hiroi.rows) out.WriteRecord(&h, size);
            else
                for (const SekisanKekkaRec& r : result) out.WriteRecord(&r, size);
            out.CommitItem();
            out.Close();
            CKoujiFile in;
            in.Open(kind, kKoujiRead, kJob, 0);
            in.SelectItem(kItem);
            while (in.ReadRecord(buffer.data(), size)) benchmark::ClobberMemory();
            in.Close();
        }
    }
    state.counters["rows"] = static_cast<double>(result.size());
}
BENCHMARK(BM_RawBzhAndBskWriteAndRead)->Unit(benchmark::kMicrosecond);

// The sheet's own save and load of the same result rows, for comparison with the raw bytes.
void BM_SaveAndLoad(benchmark::State& state)
{
    Folder folder;
    Item item;
    item.table.BuildRows();
    item.table.Load(kItem);
    item.table.BuildRows();
    for (auto _ : state) {
        // Marked before every save, so that no iteration depends on the state in which the
        // previous Load left the sheet.
        item.table.SetChanged();
        int last = 0;
        std::string error;
        item.table.Save(last, error);
        // Reads back what the save has just stored, which makes one iteration a full round trip.
        item.table.Load(kItem);
    }
}
BENCHMARK(BM_SaveAndLoad)->Unit(benchmark::kMicrosecond);

}  // namespace
