// The material search over n = 25,000 and 4n = 100,000 materials (two material tables of the
// master) through CZairyouDb beside a raw SQLite scan doing
// the same work (ID, 品名 and 規格 read, texts converted to CP932, the same byte-wise test; the
// search prints its ratio); and what the CSV import's splitter and converter add to reading the
// lines of a 100,000-line CP932 file (the import against its raw work: ZairyouCsvImportBench).
// Items are rows, so the figures compare per row. A second raw side also opens and closes the
// file around each search, as the search must (it opens the table for each search and closes it
// after). The composite search over 10,000 composites, each with its composition rows, beside the
// same raw scan of its three fields.
#include <benchmark/benchmark.h>
#include <fstream>
#include <sqlite3.h>
#include <string>
#include <vector>

#include "BenchDataFolder.h"
#include "BenchRatio.h"
#include "BenchScale.h"
#include "common/DaoFieldIo.h"
#include "common/Folders.h"
#include "materials/bugake/CsvZairyou.h"
#include "materials/bugake/ZairyouKensaku.h"
#include "platform/Cp932.h"

namespace {

constexpr int kRows = 100000;  // 4n: the materials of table 1; table 2 holds n

// The table a size argument searches (1 for n, 4 for 4n) and its materials.
int TableOf(const benchmark::State& state) { return state.range(0) == 4 ? 1 : 2; }
// The argument is a factor on a quarter of kRows: 1 gives 25,000 rows and 4 gives 100,000,
// matching what Env writes into tables 2 and 1.
int RowsOf(const benchmark::State& state) { return static_cast<int>(state.range(0)) * (kRows / 4); }
// The program side and the raw side must build the same label for one comparison, for example
// "search/25000".
std::string Pair(const char* pair, int rows) { return std::string(pair) + "/" + std::to_string(rows); }
const int kComposites = BenchScale(10000, 500);

struct Env {
    std::filesystem::path dir;
    std::filesystem::path csv;
    std::string needle;
    Env()
    {
        char tmpl[] = "/tmp/kensakubenchXXXXXX";
        dir = mkdtemp(tmpl);
        Folders::SetHome(dir);
        Folders::CreateWorkFolders();
        const std::string name = Utf8ToCp932("ＣＶケーブル").value();
        const std::string spec = Utf8ToCp932("３．５ｓｑ－３Ｃ ").value();
        // Matches the specs whose running number starts with 4, because the digits follow the
        // blank directly. Of the numbers 0 to 99999 that is 11,111, and of 0 to 24999 it is 1,111.
        needle = Utf8ToCp932("ｓｑ－３Ｃ 4").value();
        for (const int table : {1, 2}) {
            const int rows = table == 1 ? kRows : kRows / 4;
            CZairyouDb db;
            db.Open(table, 0);
            // Materials need their categories (the tree is kept by foreign keys).
            ZairyouDaibunruiRec ma{};
            ma.key = 1;
            CopySjisField(ma.name, "M");
            db.WriteMajor(ma);
            for (int m = 0; m < 100; ++m) {
                ZairyouChuubunruiRec mi{};
                // The middle keys run from 1000 to 1099; the parentKey of the materials below
                // relies on exactly this range.
                mi.key = 1000 + m;
                mi.parentKey = 1;
                CopySjisField(mi.name, "m");
                db.WriteMiddle(mi);
            }
            dao_field::WriteGroup(db.Database(), [&] {
                for (int i = 0; i < rows; ++i) {
                    ZairyouShousaiRec r{};
                    r.key = 10000000 + i;
                    // Spreads the materials evenly over the 100 middle categories: i = 250 goes
                    // under 1050.
                    r.parentKey = 1000 + i % 100;
                    CopySjisField(r.name, name);
                    CopySjisField(r.spec, spec + std::to_string(i));
                    // The modulus keeps the row within 1 to 500, so the narrowing to 16 bits loses
                    // nothing even for i = 99999, which gets 500.
                    r.row = static_cast<std::int16_t>(i % 500 + 1);
                    db.WriteDetail(r);
                }
                return true;
            });
        }
        {
            CFukugouDb db;
            db.Open(1);
            FukugouDaibunruiRec ma;
            CopySjisField(ma.name, "M");
            db.WriteMajor(ma);
            // No key is set for the composite categories here. The keys are taken from the records
            // after writing, so the major has to be written before its middles, and the middles
            // before the composites.
            std::vector<std::int64_t> middles;
            for (int m = 0; m < 50; ++m) {
                FukugouChuubunruiRec mi;
                mi.parentKey = ma.key;
                CopySjisField(mi.name, "m");
                db.WriteMiddle(mi);
                middles.push_back(mi.key);
            }
            dao_field::WriteGroup(db.Database(), [&] {
                for (int i = 0; i < kComposites; ++i) {
                    FukugouShousaiRec r;
                    // i % 50 picks the middle category and i / 50 + 1, below, the row in it, so
                    // rows count up without gaps inside each category. i = 123 lands in the 24th
                    // category at row 3.
                    r.parentKey = middles[static_cast<std::size_t>(i % 50)];
                    CopySjisField(r.name, name);
                    CopySjisField(r.spec, spec + std::to_string(i));
                    // Gives every composition row of the composite a text, so the stored
                    // composites have filled rows although the raw scan reads just the composite's
                    // ID, name and spec.
                    for (FukugouKouseiRec& k : r.rows) CopySjisField(k.name, name);
                    r.row = static_cast<std::int16_t>(i / 50 + 1);
                    db.WriteDetail(r);
                }
                return true;
            });
        }
        csv = dir / "materials.csv";
        std::ofstream out(csv, std::ios::binary);
        // The fourth field is a quoted number with a comma in it, such as "1,7" for i = 7, so the
        // splitter has to honour quotes and the converter has to cope with the separator. The
        // stream is flushed when the constructor ends, before a benchmark reads the file.
        for (int i = 0; i < kRows; ++i)
            out << name << ",\"" << spec << i << "\"," << Utf8ToCp932("ｍ").value() << ",\"1," << (i % 1000)
                << "\",12.5,0.035\r\n";
    }
    ~Env()
    {
        // The error_code overload reports a failed removal without throwing, which a destructor
        // must not do.
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
};

void PerRow(benchmark::State& state, int rows)
{
    state.SetItemsProcessed(state.iterations() * rows);
    // The counter multiplies rows by the iterations, divides by the time and inverts the result,
    // giving seconds per row. Ten iterations over 25,000 rows in one second show as 4
    // microseconds, so the two table sizes can be compared directly.
    state.counters["per_row"] =
        benchmark::Counter(rows, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

std::filesystem::path TableFile(int table) { return Folders::Master() / CZairyouDb::kFileNames[table]; }

void BM_SearchThroughZairyouDb(benchmark::State& state)
{
    // Fetched before the clock is created, so that building the tables on first use stays out of
    // the measured seconds.
    Env& env = BenchFixture<Env>();
    const int table = TableOf(state), rows = RowsOf(state);
    BenchRatioClock clock;
    for (auto _ : state) {
        int n = SearchZairyou(table, false, env.needle, [](const ZairyouKensakuHit& h) {
            benchmark::DoNotOptimize(h.key);
            return true;
        });
        benchmark::DoNotOptimize(n);
    }
    // Read once and recorded under two labels: the same program time is set against the raw scan
    // on an open connection and against the one that reopens the file.
    const double seconds = clock.Elapsed();
    BenchRatioClock::Record(state, Pair("search", rows), BenchSide::Program, seconds);
    BenchRatioClock::Record(state, Pair("search, opened each time", rows), BenchSide::Program, seconds);
    PerRow(state, rows);
}

// The raw scan of one table's ID, name and spec: the texts converted to CP932, the same
// byte-wise test, the hit's text made.
int RawScan(sqlite3_stmt* st, const std::string& needle)
{
    int n = 0;
    while (sqlite3_step(st) == SQLITE_ROW) {
        std::int64_t key = sqlite3_column_int64(st, 0);
        // The column text is valid only until the next step, so it is converted into a string of
        // its own here. A text that cannot be converted becomes empty and the row is still tested.
        std::string name = Utf8ToCp932(reinterpret_cast<const char*>(sqlite3_column_text(st, 1))).value_or("");
        std::string spec = Utf8ToCp932(reinterpret_cast<const char*>(sqlite3_column_text(st, 2))).value_or("");
        if (name.find(needle) != std::string::npos || spec.find(needle) != std::string::npos) {
            // Built for hits alone, so the cost of this step follows the number of matches and not
            // the number of rows.
            std::string text = name + "   " + spec;
            benchmark::DoNotOptimize(text);
            benchmark::DoNotOptimize(key);
            ++n;
        }
    }
    // Without the reset the next call on the same statement would not start at the first row.
    sqlite3_reset(st);
    return n;
}

// RawScan reads by position: column 0 is the key, 1 the name and 2 the spec. Any query handed to
// it must keep that order.
constexpr const char* kRawSearch = "SELECT \"材料ＩＤ\", \"材料品名\", \"規格仕様\" FROM \"材料詳細\" ORDER BY \"材料ＩＤ\"";

void BM_SearchRawSqlite(benchmark::State& state)
{
    Env& env = BenchFixture<Env>();
    const int rows = RowsOf(state);
    sqlite3* db = nullptr;
    sqlite3_open_v2(TableFile(TableOf(state)).c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* st = nullptr;
    // Opening and preparing happen before the clock starts, so this side measures the scan alone.
    sqlite3_prepare_v2(db, kRawSearch, -1, &st, nullptr);
    BenchRatioClock clock;
    for (auto _ : state) benchmark::DoNotOptimize(RawScan(st, env.needle));
    clock.Report(state, Pair("search", rows), BenchSide::Raw);
    sqlite3_finalize(st);
    sqlite3_close(db);
    PerRow(state, rows);
}

// The raw scan with the file opened and closed around each search.
void RawSearchOpenEach(benchmark::State& state, const std::filesystem::path& file, const char* sql,
                       const std::string& pair, int rows)
{
    Env& env = BenchFixture<Env>();
    BenchRatioClock clock;
    for (auto _ : state) {
        sqlite3* db = nullptr;
        sqlite3_stmt* st = nullptr;
        // The prepare runs only if the open succeeded. The message is read before the close
        // because it belongs to the connection, and the handle is closed even after a failed open.
        if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK ||
            sqlite3_prepare_v2(db, sql, -1, &st, nullptr) != SQLITE_OK) {
            state.SkipWithError(sqlite3_errmsg(db));
            sqlite3_close(db);
            return;
        }
        benchmark::DoNotOptimize(RawScan(st, env.needle));
        sqlite3_finalize(st);
        sqlite3_close(db);
    }
    clock.Report(state, pair, BenchSide::Raw);
    state.SetItemsProcessed(state.iterations() * rows);
}

void BM_SearchRawSqliteOpenEach(benchmark::State& state)
{
    // The result is not needed, but the call must come first: it sets the home folder from which
    // TableFile makes its path.
    BenchFixture<Env>();
    const int rows = RowsOf(state);
    RawSearchOpenEach(state, TableFile(TableOf(state)), kRawSearch, Pair("search, opened each time", rows), rows);
    // Adds the per-row counter; the item count it sets again is the same as in RawSearchOpenEach.
    PerRow(state, rows);
}

// Keeps the key, name, spec order that RawScan expects.
constexpr const char* kRawCompositeSearch =
    "SELECT \"複合材料ID\", \"単体名称\", \"規格\" FROM \"複合詳細\" ORDER BY \"複合材料ID\"";

void BM_CompositeSearchThroughFukugouDb(benchmark::State& state)
{
    Env& env = BenchFixture<Env>();
    BenchRatioClock clock;
    for (auto _ : state) {
        int n = SearchZairyou(0, true, env.needle, [](const ZairyouKensakuHit& h) {
            benchmark::DoNotOptimize(h.key);
            return true;
        });
        benchmark::DoNotOptimize(n);
    }
    const double seconds = clock.Elapsed();
    BenchRatioClock::Record(state, "composite search", BenchSide::Program, seconds);
    BenchRatioClock::Record(state, "composite search, opened each time", BenchSide::Program, seconds);
    state.SetItemsProcessed(state.iterations() * kComposites);
}

void BM_CompositeSearchRawSqlite(benchmark::State& state)
{
    Env& env = BenchFixture<Env>();
    sqlite3* db = nullptr;
    sqlite3_open_v2((Folders::Master() / CFukugouDb::kFileName).c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* st = nullptr;
    // On failure st stays null, so there is no statement to finalize and closing the connection is
    // enough.
    if (sqlite3_prepare_v2(db, kRawCompositeSearch, -1, &st, nullptr) != SQLITE_OK) {
        state.SkipWithError(sqlite3_errmsg(db));
        sqlite3_close(db);
        return;
    }
    BenchRatioClock clock;
    for (auto _ : state) benchmark::DoNotOptimize(RawScan(st, env.needle));
    clock.Report(state, "composite search", BenchSide::Raw);
    sqlite3_finalize(st);
    sqlite3_close(db);
    state.SetItemsProcessed(state.iterations() * kComposites);
}

void BM_CompositeSearchRawSqliteOpenEach(benchmark::State& state)
{
    BenchFixture<Env>();
    RawSearchOpenEach(state, Folders::Master() / CFukugouDb::kFileName, kRawCompositeSearch,
                      "composite search, opened each time", kComposites);
}

void BM_CsvSplitAndConvert(benchmark::State& state)
{
    Env& env = BenchFixture<Env>();
    CsvColumnAssignment cols;
    // -1 marks a column as unassigned; then the first six columns take the CSV fields 0 to 5 in
    // file order.
    cols.fill(-1);
    for (int j = 0; j < 6; ++j) cols[static_cast<std::size_t>(j)] = j;
    for (auto _ : state) {
        // Opened anew in each iteration so that reading starts at the first line. The open and the
        // reading are part of the time here as in BM_CsvReadLinesRaw, so the difference between
        // the two is the splitting and converting.
        std::ifstream in(env.csv, std::ios::binary);
        std::string line;
        CsvZairyouRec rec;
        int converted = 0;
        while (std::getline(in, line)) {
            // The file is read in binary mode and getline removes just the line feed, so the
            // carriage return would otherwise end up in the last field.
            if (!line.empty() && line.back() == '\r') line.pop_back();
            // Adds the converter's result for every line of the file, without the record cap the
            // import applies.
            converted += ConvertCsvLine(SplitCsvLine(line, kCsvMaxFields), cols, rec);
        }
        benchmark::DoNotOptimize(converted);
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}

void BM_CsvReadLinesRaw(benchmark::State& state)
{
    Env& env = BenchFixture<Env>();
    for (auto _ : state) {
        std::ifstream in(env.csv, std::ios::binary);
        std::string line;
        // Summing the lengths gives the loop a result that depends on every line, so the reads
        // cannot be dropped.
        std::size_t bytes = 0;
        while (std::getline(in, line)) bytes += line.size();
        benchmark::DoNotOptimize(bytes);
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}

// The arguments are the size factors read by TableOf and RowsOf, not row counts.
BENCHMARK(BM_SearchThroughZairyouDb)->ArgName("n")->Arg(1)->Arg(4)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SearchRawSqlite)->ArgName("n")->Arg(1)->Arg(4)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SearchRawSqliteOpenEach)->ArgName("n")->Arg(1)->Arg(4)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CompositeSearchThroughFukugouDb)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CompositeSearchRawSqlite)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CompositeSearchRawSqliteOpenEach)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CsvSplitAndConvert)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CsvReadLinesRaw)->Unit(benchmark::kMillisecond);

}  // namespace
