// Loading the estimate list of one drawer holding n = 1,250 or 4n = 5,000 jobs of the year (and,
// in the same proportion and as close together, jobs of the year before), in a ledger of 100,000 rows (the rest in other
// drawers) whose jobs belong to 2,000 customers, beside
// the same walk with raw SQLite statements in the same run: both files opened for the load as the
// program opens them (for writing, the write-ahead journal on, so that its files are made by the
// first read and folded back and removed by the close), the drawer's rows, each listed row's
// customer name read by its code, the texts in CP932, both files closed. A second raw side keeps
// both connections open across loads, for the share of the opens. Reported per listed job; each
// side prints its ratio.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <sqlite3.h>
#include <string>
#include <vector>

#include "BenchCustomers.h"
#include "BenchDataFolder.h"
#include "BenchRatio.h"
#include "BenchRawSqlite.h"
#include "common/DaoFieldIo.h"
#include "common/Folders.h"
#include "customers/TokuisakiDb.h"
#include "ledger/SekisanDaityouDb.h"
#include "ledger/SekisanIchiran.h"
#include "platform/Cp932.h"

namespace {

constexpr int kRows = 100000;
constexpr int kListed = 1250;  // n: the smaller drawer's jobs of the year; the larger holds 4n
constexpr std::int64_t kDrawer = 5000000;        // 4n
constexpr std::int64_t kSmallDrawer = 4999999;  // n

// The drawer listed at n (1) or 4n (4), and its jobs of the year.
std::int64_t DrawerOf(std::int64_t n) { return n == 1 ? kSmallDrawer : kDrawer; }
int ListedOf(std::int64_t n) { return static_cast<int>(n) * kListed; }
constexpr int kCustomers = 2000;

struct Ledger {
    Ledger() : codes(WriteBenchCustomers(kCustomers))
    {
        {
            CSekisanDaityouDb db;
            if (db.Open(1) != 1) std::abort();
            SekisanDaityouRec r;
            CopySjisField(r.kenmei1, "JOB");
            CopySjisField(r.fileName, "1UH419050703R");
            r.key = 1;
            r.hikidashiKey = kDrawer;
            r.nendo = 2026;
            r.mitsumoriSakusei = PackedDate{2026, 5, 1};
            if (db.WriteDaityou(r) != 1) std::abort();
            db.Close();
        }
        // The other rows are copies of the first with their key, drawer and year changed.
        path = Folders::Data() / CSekisanDaityouDb::kFileName;
        sqlite3* db = nullptr;
        if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) std::abort();
        sqlite3_exec(db, "BEGIN; CREATE TEMP TABLE t AS SELECT * FROM \"積算台帳\";", nullptr, nullptr, nullptr);
        sqlite3_stmt* kd = nullptr;
        sqlite3_prepare_v2(db, "SELECT \"工事コード\", \"親引出コード\" FROM t", -1, &kd, nullptr);
        sqlite3_step(kd);
        keyScale = sqlite3_column_int64(kd, 0);  // the stored form of key 1
        drawerValue = sqlite3_column_int64(kd, 1);
        sqlite3_finalize(kd);
        sqlite3_stmt* upd = nullptr;
        sqlite3_prepare_v2(db, "UPDATE t SET \"工事コード\" = ?1, \"親引出コード\" = ?2, \"工事年度\" = ?3, \"得意先コード\" = ?4",
                           -1, &upd, nullptr);
        sqlite3_stmt* ins = nullptr;
        sqlite3_prepare_v2(db, "INSERT INTO \"積算台帳\" SELECT * FROM t", -1, &ins, nullptr);
        // Rows 1 to 4n: the larger drawer's jobs of the year, the next n the smaller's. Of the
        // rest, the even ones are jobs of the year before and the odd ones lie in drawers of their
        // own; the first four fifths of the rest go with the larger drawer, the last fifth with
        // the smaller, so that each drawer's rows lie as close together in the file at either
        // size (rows spread over the whole file would make both walks read all of it).
        const int rest = kRows - 5 * kListed;
        for (int i = 2; i <= kRows; ++i) {
            const bool listed = i <= 5 * kListed;
            const bool otherYear = !listed && i % 2 == 0;
            const bool small = listed ? i > 4 * kListed : i - 5 * kListed > rest / 5 * 4;
            const std::int64_t drawer = listed || otherYear ? (small ? kSmallDrawer : kDrawer) : kDrawer + i;
            sqlite3_bind_int64(upd, 1, keyScale * i);
            sqlite3_bind_int64(upd, 2, drawerValue / kDrawer * drawer);
            sqlite3_bind_int64(upd, 3, otherYear ? 2025 : 2026);
            sqlite3_bind_int64(upd, 4, codes[static_cast<std::size_t>(i) % codes.size()]);
            if (sqlite3_step(upd) != SQLITE_DONE || sqlite3_step(ins) != SQLITE_DONE) std::abort();
            sqlite3_reset(upd);
            sqlite3_reset(ins);
        }
        sqlite3_finalize(upd);
        sqlite3_finalize(ins);
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
        sqlite3_close(db);
    }
    BenchDataFolder folder;  // first: the folder is made before, and removed after, the rest
    std::filesystem::path path;
    std::int64_t keyScale = 1;
    std::int64_t drawerValue = 0;
    std::vector<std::int32_t> codes;
};

void PerJob(benchmark::State& state, int listed)
{
    state.counters["per_job"] =
        benchmark::Counter(listed, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_LoadIchiran(benchmark::State& state)
{
    BenchFixture<Ledger>();
    const std::int64_t drawer = DrawerOf(state.range(0));
    const int listed = ListedOf(state.range(0));
    std::vector<IchiranEntry> entries;
    BenchRatioClock clock;
    for (auto _ : state) {
        if (LoadIchiran(drawer, 2026, 0, entries) != listed) std::abort();
        benchmark::DoNotOptimize(entries.data());
    }
    clock.Report(state, "ichiran/" + std::to_string(listed), BenchSide::Program);
    clock.Report(state, "ichiran-kept-open/" + std::to_string(listed), BenchSide::Program);
    PerJob(state, listed);
}
BENCHMARK(BM_LoadIchiran)->ArgName("n")->Arg(1)->Arg(4)->Unit(benchmark::kMillisecond)->UseRealTime();

// The raw connections of a load: both files opened as the program opens them for a read that
// leaves no journal files behind, the two statements prepared.
struct RawLoad {
    sqlite3* db = nullptr;
    sqlite3* master = nullptr;
    sqlite3_stmt* st = nullptr;
    sqlite3_stmt* customer = nullptr;
    RawLoad(const Ledger& ledger)
    {
        db = BenchOpenAsProgram(ledger.path.string());
        master = BenchOpenAsProgram((Folders::Master() / CTokuisakiDb::kFileName).string());
        sqlite3_prepare_v2(db,
                           "SELECT \"工事コード\", \"親引出コード\", \"工事年度\", \"見積番号\", \"工事件名１\", \"積算形式\", "
                           "\"提出金額\", \"見積作成日\", \"見積印刷日\", \"得意先コード\" FROM \"積算台帳\" "
                           "WHERE \"親引出コード\" = ?1 ORDER BY \"親引出コード\"",
                           -1, &st, nullptr);
        sqlite3_prepare_v2(master, "SELECT \"得意先名称\" FROM \"得意先テーブル\" WHERE \"得意先コード\" = ?1", -1,
                           &customer, nullptr);
    }
    ~RawLoad()
    {
        sqlite3_finalize(customer);
        sqlite3_finalize(st);
        sqlite3_close(master);
        sqlite3_close(db);
    }
    RawLoad(const RawLoad&) = delete;
    RawLoad& operator=(const RawLoad&) = delete;
    const char* Error() const { return st && customer ? nullptr : sqlite3_errmsg(st ? master : db); }
};

// One load on open connections: the drawer's rows of the year with their customers' names, sorted.
int RawLoadEntries(RawLoad& raw, const Ledger& ledger, std::int64_t drawerValue, std::vector<IchiranEntry>& entries)
{
    sqlite3_stmt* st = raw.st;
    sqlite3_stmt* customer = raw.customer;
    entries.assign(kIchiranMinEntries, IchiranEntry{});
    sqlite3_bind_int64(st, 1, drawerValue);
    int taken = 0;
    auto text = [&](int col) {
        const unsigned char* t = sqlite3_column_text(st, col);
        return Utf8ToCp932(t ? reinterpret_cast<const char*>(t) : "").value_or("");
    };
    while (sqlite3_step(st) == SQLITE_ROW) {
        if (sqlite3_column_int64(st, 2) != 2026) continue;
        const std::string made = text(7);
        const PackedDate sakusei = ParsePackedDate(made.c_str());
        if (sakusei.year <= 1990 || sakusei.month < 1 || sakusei.month > 12) continue;
        IchiranEntry e;
        e.key = sqlite3_column_int64(st, 0) / ledger.keyScale;
        CopySjisField(e.number, text(3));
        CopySjisField(e.kenmei, text(4));
        sqlite3_bind_int64(customer, 1, sqlite3_column_int64(st, 9));
        if (sqlite3_step(customer) == SQLITE_ROW) {
            const unsigned char* name = sqlite3_column_text(customer, 0);
            CopySjisField(e.tokuisaki, 61, Utf8ToCp932(name ? reinterpret_cast<const char*>(name) : "").value_or(""));
        }
        sqlite3_reset(customer);
        e.keishiki = sqlite3_column_int(st, 5);
        e.amount = sqlite3_column_int64(st, 6);
        e.sakusei = sakusei;
        e.insatsu = ParsePackedDate(text(8).c_str());
        if (taken < kIchiranMinEntries) entries[static_cast<std::size_t>(taken)] = e;
        else entries.push_back(e);
        ++taken;
    }
    sqlite3_reset(st);
    std::sort(entries.begin(), entries.begin() + taken,
              [](const IchiranEntry& a, const IchiranEntry& b) { return a.key > b.key; });
    return taken;
}

// The same filter and entries straight from SQLite, both files opened and closed for each load.
void BM_LoadIchiranRawSqlite(benchmark::State& state)
{
    Ledger& ledger = BenchFixture<Ledger>();
    const std::int64_t drawerValue = ledger.drawerValue / kDrawer * DrawerOf(state.range(0));
    const int listed = ListedOf(state.range(0));
    if (const char* error = RawLoad(ledger).Error()) {
        state.SkipWithError(error);
        return;
    }
    std::vector<IchiranEntry> entries;
    BenchRatioClock clock;
    for (auto _ : state) {
        RawLoad raw(ledger);
        if (RawLoadEntries(raw, ledger, drawerValue, entries) != listed) std::abort();
        benchmark::DoNotOptimize(entries.data());
    }
    clock.Report(state, "ichiran/" + std::to_string(listed), BenchSide::Raw);
    PerJob(state, listed);
}
BENCHMARK(BM_LoadIchiranRawSqlite)->ArgName("n")->Arg(1)->Arg(4)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same with both connections kept open across loads: the engine's page cache stays warm and
// no journal files are made or removed.
void BM_LoadIchiranRawSqliteKeptOpen(benchmark::State& state)
{
    Ledger& ledger = BenchFixture<Ledger>();
    const std::int64_t drawerValue = ledger.drawerValue / kDrawer * DrawerOf(state.range(0));
    const int listed = ListedOf(state.range(0));
    RawLoad raw(ledger);
    if (const char* error = raw.Error()) {
        state.SkipWithError(error);
        return;
    }
    std::vector<IchiranEntry> entries;
    BenchRatioClock clock;
    for (auto _ : state) {
        if (RawLoadEntries(raw, ledger, drawerValue, entries) != listed) std::abort();
        benchmark::DoNotOptimize(entries.data());
    }
    clock.Report(state, "ichiran-kept-open/" + std::to_string(listed), BenchSide::Raw);
    PerJob(state, listed);
}
BENCHMARK(BM_LoadIchiranRawSqliteKeptOpen)->ArgName("n")->Arg(1)->Arg(4)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
