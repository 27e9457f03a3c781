// The unit merge of 200 picked rows with full compositions (10 entries each, 2,000 entries over
// 1,000 distinct labour-rated materials, each used twice) into the labour-rated take-off,
// beside the same material look-ups (detail, middle and major category of each material) as
// raw SQLite statements. Reported per composition entry.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <sqlite3.h>
#include <string>
#include <vector>

#include "BenchDataFolder.h"
#include "common/Folders.h"
#include "estimate/sheet/HiroiTable.h"
#include "materials/bugake/ZairyouDb.h"
#include "materials/unit/TantaiDb.h"
#include "platform/Cp932.h"

namespace {

constexpr int kMaterials = 1000;
constexpr int kEntries = kTantaiHiroiRows * kTantaiHiroiKousei;

// Writes one major category, one middle category under it and 1,000 materials under that, then
// builds the picked rows that refer to them. The keys are kept so that the raw look-ups ask for
// the same records as the merge. Any failed write aborts, because a partly filled master would
// make both timings meaningless.
struct Fixture {
    Fixture()
    {
        CTantaiDb unit;
        if (!unit.Open(1)) std::abort();
        unit.Close();
        CZairyouDb db;
        if (!db.Open(0, 1)) std::abort();
        ZairyouDaibunruiRec major{};
        CopySjisField(major.name, "M");
        major.row = 1;
        if (!db.WriteMajor(major)) std::abort();
        ZairyouChuubunruiRec middle{};
        // Each level takes the key its parent received on writing, so the order major, middle,
        // detail cannot be changed.
        middle.parentKey = major.key;
        CopySjisField(middle.name, "N");
        middle.row = 1;
        if (!db.WriteMiddle(middle)) std::abort();
        majorKey = major.key;
        middleKey = middle.key;
        for (int i = 0; i < kMaterials; ++i) {
            ZairyouShousaiRec m{};
            m.parentKey = middle.key;
            CopySjisField(m.name, "X");
            // The materials share one name and one category; the price is what tells them apart
            // besides key and row. The row number repeats after 500, so materials 0 and 500 both
            // get row 0.
            m.prices[0] = i;
            m.row = static_cast<std::int16_t>(i % 500);
            if (!db.WriteDetail(m)) std::abort();
            keys.push_back(m.key);
        }
        db.Close();
        rows.resize(kTantaiHiroiRows);
        for (int r = 0; r < kTantaiHiroiRows; ++r) {
            rows[static_cast<std::size_t>(r)].rowKey = r + 1;
            for (int e = 0; e < kTantaiHiroiKousei; ++e) {
                TantaiHiroiKouseiRec& k = rows[static_cast<std::size_t>(r)].umekomi[e];
                // Entries walk through the materials in order and start over after 1,000. With 10
                // entries per row, rows 0 to 99 use each material once and rows 100 to 199 use
                // them all again: row 100, entry 0 gives 1000 % 1000 = 0.
                k.materialKey = keys[static_cast<std::size_t>((r * kTantaiHiroiKousei + e) % kMaterials)];
                k.santei = 10000;
            }
        }
    }
    BenchDataFolder folder;  // first: the master files are made in it
    std::vector<std::int64_t> keys;
    std::int64_t majorKey = 0, middleKey = 0;
    std::vector<TantaiHiroiRec> rows;
};

// Made once for both benchmarks (the runner calls each more than once).
Fixture& Shared()
{
    static Fixture f;
    return f;
}

void PerEntry(benchmark::State& state)
{
    // Inverted rate, so the counter shows seconds per composition entry.
    state.counters["per_entry"] =
        benchmark::Counter(kEntries, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// Merges the same rows into one table again and again, without clearing it in between. The rows go
// in as a bare pointer with no count, which is why the fixture sizes the vector to exactly
// kTantaiHiroiRows.
void BM_TantaiMerge(benchmark::State& state)
{
    Fixture& f = Shared();
    CHiroiTable table(BugakeMethod());
    for (auto _ : state) {
        table.MergeTantaiRows(f.rows.data());
        benchmark::DoNotOptimize(table.Row(1));
    }
    // The 2,000 entries must come down to one row per material. As the table is kept between
    // passes, this also requires that a repeated merge adds no further rows.
    if (table.LastUsedRow() != kMaterials) state.SkipWithError("rows missing");
    PerEntry(state);
}
BENCHMARK(BM_TantaiMerge)->Unit(benchmark::kMillisecond)->UseRealTime();

// The look-ups the merge makes, as prepared statements on one connection.
void BM_RawMaterialLookups(benchmark::State& state)
{
    // Besides the keys, this makes sure the master file exists, since the read-only open below
    // does not create one.
    Fixture& f = Shared();
    sqlite3* db = nullptr;
    sqlite3_open_v2((Folders::Master() / CZairyouDb::kFileNames[0]).c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* detail = nullptr;
    sqlite3_stmt* middle = nullptr;
    sqlite3_stmt* major = nullptr;
    sqlite3_prepare_v2(db, "SELECT * FROM \"材料詳細\" WHERE \"材料ＩＤ\" = ?1", -1, &detail, nullptr);
    sqlite3_prepare_v2(db, "SELECT * FROM \"中分類\" WHERE \"中分類ＩＤ\" = ?1", -1, &middle, nullptr);
    sqlite3_prepare_v2(db, "SELECT * FROM \"大分類\" WHERE \"大分類ＩＤ\" = ?1", -1, &major, nullptr);
    std::int64_t sum = 0;
    for (auto _ : state) {
        for (std::int64_t key : f.keys) {
            // Each material costs three look-ups, 3,000 per pass. The category keys are the same
            // each time and are still looked up again, just as if every material had a category of
            // its own.
            for (auto [st, k] : {std::pair{detail, key}, std::pair{middle, f.middleKey}, std::pair{major, f.majorKey}}) {
                sqlite3_bind_int64(st, 1, k);
                if (sqlite3_step(st) == SQLITE_ROW) sum += sqlite3_column_int64(st, 0);
                // Ends the finished query so that the statement can be bound to the next key.
                sqlite3_reset(st);
            }
        }
    }
    benchmark::DoNotOptimize(sum);
    // A failed prepare leaves a null statement, and stepping that returns an error and no row. If
    // all three failed, the sum would stay zero and be reported here.
    if (sum == 0) state.SkipWithError("nothing found");
    sqlite3_finalize(detail);
    sqlite3_finalize(middle);
    sqlite3_finalize(major);
    sqlite3_close(db);
    PerEntry(state);
}
BENCHMARK(BM_RawMaterialLookups)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
