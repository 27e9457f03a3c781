// n = 25,000 and 4n = 100,000 materials inserted in one transaction (per row, each side printing
// its ratio), and 100,000 scanned in index order (親中分類キー),
// through the database layer and with raw SQLite statements doing the same work (CP932 texts
// converted both ways, every field bound and read), in the same run; the raw scan with and
// without the memory-mapped reads that the layer turns on. And 10,000 price updates (read the
// material, change its price, write it back) through CZairyouDb in one write group, beside raw
// statements doing the same in one transaction.
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstring>
#include <string>
#include <sqlite3.h>

#include "BenchRatio.h"
#include "BenchScale.h"
#include "common/DaoFieldIo.h"
#include "common/Folders.h"
#include "materials/bugake/ZairyouDb.h"
#include "platform/Cp932.h"
#include "platform/dao/DaoRecordset.h"

namespace {

// Not constexpr, because the size depends on the environment and is settled when the program
// starts.
const int kRows = BenchScale(100000, 5000);
constexpr int kMiddles = 100;
// The columns of a 材料詳細 row. Values, both inserts and both scans rely on the same layout: 0 and 1
// are keys, 2 to 4 are texts, and the rest are integers.
constexpr int kFields = 31;

// Only the folder is shared. The benchmarks put their own material file into it through FreshFile.
struct Env {
    std::filesystem::path dir;
    Env()
    {
        char tmpl[] = "/tmp/daobenchXXXXXX";
        dir = mkdtemp(tmpl);
        Folders::SetHome(dir);
        Folders::CreateWorkFolders();
    }
    ~Env()
    {
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
};

Env& TheEnv()
{
    static Env env;
    return env;
}

// A fresh material file with one major and kMiddles middle categories; returns its path.
std::filesystem::path FreshFile()
{
    // Makes sure the home is set before the path is built from Folders::Master.
    TheEnv();
    // The write-ahead log and its index go together with the database, so that a new file never
    // meets the log of an old one. No connection to the file may be open at this point.
    for (const char* suffix : {"", "-wal", "-shm"}) {
        std::error_code ec;
        std::filesystem::remove(Folders::Master() / (std::string(CZairyouDb::kFileNames[1]) + suffix), ec);
    }
    CZairyouDb db;
    db.Open(1, 0);
    ZairyouDaibunruiRec ma{};
    // Keys are set by hand here: 1 for the major category and 1000 to 1099 for the middle ones,
    // because Material computes its parent keys from that range.
    ma.key = 1;
    std::strcpy(ma.name, "M");
    db.WriteMajor(ma);
    for (int i = 0; i < kMiddles; ++i) {
        ZairyouChuubunruiRec mi{};
        mi.key = 1000 + i;
        mi.parentKey = 1;
        std::strcpy(mi.name, "m");
        db.WriteMiddle(mi);
    }
    return Folders::Master() / CZairyouDb::kFileNames[1];
}

// Builds material i from its number alone, so both sides insert identical rows. The CP932 texts
// are converted once and kept, which leaves that conversion out of the time per row.
ZairyouShousaiRec Material(int i)
{
    static const std::string name = Utf8ToCp932("ＣＶケーブル").value();
    static const std::string spec = Utf8ToCp932("３．５ｓｑ－３Ｃ ").value();
    static const std::string unit = Utf8ToCp932("ｍ").value();
    ZairyouShousaiRec r{};
    r.key = 10000000 + i;
    // 7919 shares no factor with 100, so any 100 materials in a row reach all 100 parents: 0, 1
    // and 2 go to 1000, 1019 and 1038. The product stays below 792 million for 100,000 rows and
    // fits an int.
    r.parentKey = 1000 + (i * 7919) % kMiddles;  // parents interleaved, so the scan follows the index
    CopySjisField(r.name, name);
    CopySjisField(r.spec, spec + std::to_string(i));
    CopySjisField(r.unit, unit);
    r.listPrice = i;
    for (int k = 0; k < 4; ++k) r.prices[k] = r.costs[k] = i * 10 + k;
    for (int k = 0; k < 7; ++k) r.labour[k] = k;
    for (int k = 0; k < 8; ++k) r.rates[k] = k;
    r.kubun = static_cast<std::uint8_t>(i % 8);
    r.row = static_cast<std::int16_t>(i % 1000);
    return r;
}

// The 31 field values of a material in ordinal order (texts as CP932).
void Values(const ZairyouShousaiRec& r, std::int64_t* ints)
{
    // Entries 2 to 4 are left unset, since they are the text columns and the callers take those
    // from the record. The rest follow the table: prices at 5 to 8, costs at 9 to 12, labour at 13
    // to 19, rates at 20 to 27, then three single values.
    ints[0] = r.key;
    ints[1] = r.parentKey;
    for (int k = 0; k < 4; ++k) ints[5 + k] = r.prices[k];
    for (int k = 0; k < 4; ++k) ints[9 + k] = r.costs[k];
    for (int k = 0; k < 7; ++k) ints[13 + k] = r.labour[k];
    for (int k = 0; k < 8; ++k) ints[20 + k] = r.rates[k];
    ints[28] = r.kubun;
    ints[29] = r.row;
    ints[30] = r.listPrice;
}

void LayerInsert(DaoDatabase& db, int rows = kRows)
{
    DaoRecordset rs(db, "材料詳細");
    // Spans every row of the call, so the inserts share one commit, like the raw side's BEGIN and
    // COMMIT.
    DaoTransaction tx(db);
    std::int64_t ints[kFields];
    for (int i = 0; i < rows; ++i) {
        ZairyouShousaiRec r = Material(i);
        Values(r, ints);
        // A row is begun by AddNew, filled field by field and stored by Update.
        rs.AddNew();
        for (int f = 0; f < kFields; ++f) {
            if (f == 2) rs.SetField(f, DaoValue::Text(SjisFieldText(r.name)));
            else if (f == 3) rs.SetField(f, DaoValue::Text(SjisFieldText(r.spec)));
            else if (f == 4) rs.SetField(f, DaoValue::Text(SjisFieldText(r.unit)));
            else rs.SetField(f, ints[f]);
        }
        rs.Update();
    }
    tx.Commit();
}

std::int64_t LayerScan(DaoDatabase& db)
{
    DaoRecordset rs(db, "材料詳細");
    // The index is chosen before the seek, as it decides both what the seek compares and the order
    // of the walk. All parent keys are 1000 or more, so ">= 0" starts at the first row.
    rs.SetCurrentIndex("親中分類キー");
    std::int64_t sum = 0;
    ZairyouShousaiRec r;
    for (bool ok = rs.Seek(">=", 0); ok && !rs.IsEOF(); rs.MoveNext()) {
        r.key = rs.GetField(0).AsInt64();
        r.parentKey = rs.GetField(1).AsInt64();
        CopySjisField(r.name, rs.GetField(2).AsText());
        CopySjisField(r.spec, rs.GetField(3).AsText());
        CopySjisField(r.unit, rs.GetField(4).AsText());
        for (int f = 5; f < kFields; ++f) sum += rs.GetField(f).AsInt64();
        // The sum takes in the key and a byte of the name, and the caller passes it to
        // DoNotOptimize, so the reads can't be dropped as unused. RawScan adds up the same values.
        sum += r.key + r.name[0];
    }
    return sum;
}

sqlite3* RawOpen(const std::filesystem::path& path)
{
    sqlite3* db = nullptr;
    sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr);
    // In WAL mode, FULL syncs the log at each commit. Foreign keys are set per connection and are
    // off by default, so without this the raw inserts would skip that check.
    sqlite3_exec(db, "PRAGMA foreign_keys=ON; PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL", nullptr,
                 nullptr, nullptr);
    return db;
}

void RawInsert(sqlite3* db, int rows)
{
    std::string sql = "INSERT INTO \"材料詳細\" VALUES (";
    for (int f = 0; f < kFields; ++f) sql += f ? ",?" : "?";
    sql += ")";
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr);
    // Takes the write lock at once instead of at the first insert. Without a transaction around
    // the loop, SQLite would commit each row on its own.
    sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    std::int64_t ints[kFields];
    for (int i = 0; i < rows; ++i) {
        ZairyouShousaiRec r = Material(i);
        Values(r, ints);
        for (int f = 0; f < kFields; ++f) {
            if (f >= 2 && f <= 4) {
                const char* field = f == 2 ? r.name : f == 3 ? r.spec : r.unit;
                std::string u = Cp932ToUtf8(field);
                // SQLite copies the text, because `u` is gone before the statement is stepped.
                sqlite3_bind_text(st, f + 1, u.data(), static_cast<int>(u.size()), SQLITE_TRANSIENT);
            } else {
                sqlite3_bind_int64(st, f + 1, ints[f]);
            }
        }
        sqlite3_step(st);
        sqlite3_reset(st);
    }
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_finalize(st);
}

std::int64_t RawScan(sqlite3* db)
{
    sqlite3_stmt* st = nullptr;
    // With rowid selected first, every table column moves up by one, so field f is read from
    // column f + 1. Ordering by parent and then rowid fixes the sequence of rows with the same
    // parent.
    sqlite3_prepare_v2(db,
                       "SELECT rowid, * FROM \"材料詳細\" WHERE \"親中分類ＩＤ\" >= ?1 "
                       "ORDER BY \"親中分類ＩＤ\", rowid",
                       -1, &st, nullptr);
    sqlite3_bind_int64(st, 1, 0);
    std::int64_t sum = 0;
    ZairyouShousaiRec r;
    while (sqlite3_step(st) == SQLITE_ROW) {
        r.key = sqlite3_column_int64(st, 1);
        r.parentKey = sqlite3_column_int64(st, 2);
        for (int f = 2; f <= 4; ++f) {
            std::string_view u(reinterpret_cast<const char*>(sqlite3_column_text(st, f + 1)),
                               static_cast<std::size_t>(sqlite3_column_bytes(st, f + 1)));
            std::string s = Utf8ToCp932(u).value_or("");
            if (f == 2) CopySjisField(r.name, s);
            else if (f == 3) CopySjisField(r.spec, s);
            else CopySjisField(r.unit, s);
        }
        for (int f = 5; f < kFields; ++f) sum += sqlite3_column_int64(st, f + 1);
        sum += r.key + r.name[0];
    }
    sqlite3_finalize(st);
    return sum;
}

// The rows a size argument (1 for n, 4 for 4n) inserts, and their pair's name.
int InsertedRows(const benchmark::State& state) { return static_cast<int>(state.range(0)) * (kRows / 4); }
// The program and raw sides are paired by this name, so both must build it from the same row
// count: "insert/25000" and "insert/100000" at full size, "insert/1250" and "insert/5000" in the
// small run.
std::string InsertPair(int rows) { return "insert/" + std::to_string(rows); }

void PerRow(benchmark::State& state, int rows)
{
    state.SetItemsProcessed(state.iterations() * rows);
    // An inverted rate that counts `rows` for each iteration, so the counter shows the time for
    // one row.
    state.counters["per_row"] =
        benchmark::Counter(rows, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_LayerInsert(benchmark::State& state)
{
    const int rows = InsertedRows(state);
    double seconds = 0;
    for (auto _ : state) {
        // Making the fresh file is kept off the clock. Each iteration needs one because Material
        // yields the same keys again.
        state.PauseTiming();
        auto path = FreshFile();
        DaoDatabase db;
        db.Open(path, DaoOpenMode::Shared, false);
        state.ResumeTiming();
        // The loop keeps its own time beside the library's, because the ratio needs the insert
        // alone and BenchRatioClock's own clock would run on through the pauses.
        const auto t0 = std::chrono::steady_clock::now();
        LayerInsert(db, rows);
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    }
    BenchRatioClock::Record(state, InsertPair(rows), BenchSide::Program, seconds);
    PerRow(state, rows);
}

void BM_RawInsert(benchmark::State& state)
{
    const int rows = InsertedRows(state);
    double seconds = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto path = FreshFile();
        sqlite3* db = RawOpen(path);
        state.ResumeTiming();
        const auto t0 = std::chrono::steady_clock::now();
        RawInsert(db, rows);
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        state.PauseTiming();
        // The connection is closed before the next iteration's FreshFile removes the files.
        sqlite3_close(db);
        state.ResumeTiming();
    }
    // Whichever side of a pair is recorded second shows the ratio. In the order registered below,
    // that is this one.
    BenchRatioClock::Record(state, InsertPair(rows), BenchSide::Raw, seconds);
    PerRow(state, rows);
}

std::filesystem::path FilledFile()
{
    auto path = FreshFile();
    // This connection is local, so it is gone before the caller opens the returned path for its
    // own work.
    DaoDatabase db;
    db.Open(path, DaoOpenMode::Shared, false);
    LayerInsert(db);
    return path;
}

void BM_LayerScan(benchmark::State& state)
{
    auto path = FilledFile();
    DaoDatabase db;
    db.Open(path, DaoOpenMode::Shared, true);
    // The file was filled before the loop, so only the scan is timed.
    for (auto _ : state) benchmark::DoNotOptimize(LayerScan(db));
    state.SetItemsProcessed(state.iterations() * kRows);
}

void BM_RawScan(benchmark::State& state)
{
    auto path = FilledFile();
    sqlite3* db = RawOpen(path);
    // Argument: the memory map's size in MiB (0: plain reads).
    const std::string mmap = "PRAGMA mmap_size=" + std::to_string(state.range(0) * 1024 * 1024);
    // The setting belongs to this connection and has to come before the first scan. An argument of
    // 256 gives 256 * 1024 * 1024 = 268435456 bytes.
    sqlite3_exec(db, mmap.c_str(), nullptr, nullptr, nullptr);
    for (auto _ : state) benchmark::DoNotOptimize(RawScan(db));
    sqlite3_close(db);
    state.SetItemsProcessed(state.iterations() * kRows);
}

// Walking the materials of one middle category and changing each (a batch price update): every
// edit drops the open statement, and the walk resumes from the row's key and row id.
void BM_LayerWalkEdit(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    auto path = FreshFile();
    DaoDatabase db;
    db.Open(path, DaoOpenMode::Shared, false);
    {
        // This block ends the filling recordset and its transaction before the walking recordset
        // is opened on the same database.
        DaoRecordset rs(db, "材料詳細");
        DaoTransaction tx(db);
        for (int i = 0; i < n; ++i) {
            rs.AddNew();
            rs.SetField(0, 50000000 + i);
            // All n rows go under 1000, the first of the middle categories that FreshFile wrote,
            // so the walk visits each of them.
            rs.SetField(1, 1000);
            rs.Update();
        }
        tx.Commit();
    }
    DaoRecordset rs(db, "材料詳細");
    rs.SetCurrentIndex("親中分類キー");
    for (auto _ : state) {
        // One transaction per pass, so all n edits are committed together.
        DaoTransaction tx(db);
        for (bool ok = rs.Seek("=", 1000); ok && !rs.IsEOF(); rs.MoveNext()) {
            // The index keeps rows of one parent together, so the first row with another parent
            // ends the walk.
            if (rs.GetField(1).AsInt64() != 1000) break;
            rs.Edit();
            // Field 5 is the first price. It is not part of the index being walked, so the edit
            // leaves the row in its place; changing field 1 here would move it.
            rs.SetField(5, rs.GetField(5).AsInt64() + 1);
            rs.Update();
        }
        tx.Commit();
    }
    state.SetItemsProcessed(state.iterations() * n);
}

const int kUpdates = BenchScale(10000, 1000);
constexpr std::int64_t kFirstKey = 10000000;  // Material(i).key

// A file of kRows materials, shared by the update benchmarks (each iteration changes prices).
const std::filesystem::path& UpdateFile()
{
    // Filled once, by whichever update benchmark runs first and before its timed loop. FreshFile
    // removes this same path, so a benchmark that calls it must not run between the two that share
    // this file.
    static const std::filesystem::path path = FilledFile();
    return path;
}

void BM_GroupedPriceUpdates(benchmark::State& state)
{
    // Called for its effect: CZairyouDb finds the file through Folders, so it has to exist and be
    // filled before Open.
    UpdateFile();
    CZairyouDb db;
    db.Open(1, 0);
    for (auto _ : state) {
        bool ok = dao_field::WriteGroup(db.Database(), [&] {
            ZairyouShousaiRec r;
            for (int i = 0; i < kUpdates; ++i) {
                // Returning false leaves the group at the first material that can't be read or
                // written, without touching those after it.
                if (!db.ReadDetail(r, kFirstKey + i * 7)) return false;
                r.prices[0] += 1;
                if (!db.WriteDetail(r)) return false;
            }
            return true;
        });
        if (!ok) state.SkipWithError("group failed");
    }
    state.SetItemsProcessed(state.iterations() * kUpdates);
}

void BM_RawPriceUpdates(benchmark::State& state)
{
    sqlite3* db = RawOpen(UpdateFile());
    sqlite3_stmt* get = nullptr;
    sqlite3_prepare_v2(db, "SELECT rowid, * FROM \"材料詳細\" WHERE \"材料ＩＤ\" = ?1", -1, &get, nullptr);
    std::string sql = "UPDATE \"材料詳細\" SET ";
    // The SET list takes its names from the SELECT, where rowid again moves each column up by one:
    // field 5 is named by column 6 and bound to ?6. The loop starts at 1, so the key column isn't
    // rewritten and ?1 is free for the rowid in the WHERE. `get` must therefore be prepared first.
    for (int f = 1; f < kFields; ++f) {
        sql += (f > 1 ? ", \"" : "\"") + std::string(sqlite3_column_name(get, f + 1)) + "\" = ?" + std::to_string(f + 1);
    }
    sql += " WHERE rowid = ?1";
    sqlite3_stmt* put = nullptr;
    sqlite3_prepare_v2(db, sql.c_str(), -1, &put, nullptr);
    for (auto _ : state) {
        sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        char text[40];
        for (int i = 0; i < kUpdates; ++i) {
            sqlite3_bind_int64(get, 1, kFirstKey + i * 7);
            if (sqlite3_step(get) != SQLITE_ROW) state.SkipWithError("missing");
            // Updating by rowid spares the second statement another search for the material's key.
            sqlite3_bind_int64(put, 1, sqlite3_column_int64(get, 0));
            for (int f = 1; f < kFields; ++f) {
                if (f >= 2 && f <= 4) {
                    // The same CP932 round trip as the layer's records.
                    std::string_view u(reinterpret_cast<const char*>(sqlite3_column_text(get, f + 1)),
                                       static_cast<std::size_t>(sqlite3_column_bytes(get, f + 1)));
                    CopySjisField(text, Utf8ToCp932(u).value_or(""));
                    std::string back = Cp932ToUtf8(text);
                    sqlite3_bind_text(put, f + 1, back.data(), static_cast<int>(back.size()), SQLITE_TRANSIENT);
                } else {
                    std::int64_t v = sqlite3_column_int64(get, f + 1);
                    // Only the first price goes up by 1; every other integer is written back as it
                    // was read.
                    sqlite3_bind_int64(put, f + 1, f == 5 ? v + 1 : v);
                }
            }
            // Reset only after all values have been taken over, since the column texts read above
            // are no longer valid afterwards.
            sqlite3_reset(get);
            sqlite3_step(put);
            sqlite3_reset(put);
        }
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    }
    sqlite3_finalize(get);
    sqlite3_finalize(put);
    sqlite3_close(db);
    state.SetItemsProcessed(state.iterations() * kUpdates);
}

// Benchmarks run in the order they are registered. The two that share UpdateFile stand last, after
// all those that replace the file through FreshFile. The iteration counts are fixed, so the
// library doesn't repeat the costly setup to find its own.
BENCHMARK(BM_LayerWalkEdit)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_LayerInsert)->ArgName("n")->Arg(1)->Arg(4)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_RawInsert)->ArgName("n")->Arg(1)->Arg(4)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_LayerScan)->Unit(benchmark::kMillisecond)->Iterations(5);
// Argument 0 turns the memory map off and 256 allows one of 256 MiB, so the two runs show what
// mapped reads save.
BENCHMARK(BM_RawScan)->Arg(0)->Arg(256)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_GroupedPriceUpdates)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_RawPriceUpdates)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
