// The job search over a ledger of 100,000 rows and 1,000 customers, reported per ledger row,
// beside the same walk and reads written as raw SQLite statements in the same run: the ledger
// in year order, one customer read per row, and one drawer and one cabinet read per listed hit.
// Arg 0: both texts empty (every row a hit, 5,000 listed); arg 1: a customer text that one
// customer's name holds (about 100 hits).
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "common/DaoFieldIo.h"
#include "common/Folders.h"
#include "customers/TokuisakiDb.h"
#include "ledger/KoujiKensaku.h"
#include "ledger/SekisanDaityouDb.h"
#include "platform/Cp932.h"

namespace {

// Times SearchJobs and a hand-written SQLite walk over one generated data set. The data folder is
// built on first use, becomes the global Folders home and stays until the process ends, so both
// benchmarks read the same files. Customers, a cabinet and its drawers go in through the database
// classes, and the ledger rows then follow on a raw connection and refer to those keys, so this
// order must hold. Query turns the benchmark argument into the same search for both sides, and
// each reports its hits so that the two can be compared.
constexpr int kRows = 100000;
constexpr int kCustomers = 1000;

struct Ledger {
    Ledger()
    {
        // mkdtemp writes the unique name over the six X's in place, so they must end the template
        // and the buffer must be writable. The home is set before the first database is opened,
        // because the paths come from Folders.
        std::string tmpl = (std::filesystem::temp_directory_path() / "hbkensakuXXXXXX").string();
        if (!mkdtemp(tmpl.data())) std::abort();
        root = tmpl;
        Folders::SetHome(root);
        Folders::CreateWorkFolders();
        CTokuisakiDb customers;
        if (customers.Open(1) != 1) std::abort();
        // The ledger rows below name customers by the codes 1 to 1000, so they count on the new
        // records getting those codes.
        dao_field::WriteGroup(customers.Database(), [&] {
            for (int i = 0; i < kCustomers; ++i) {
                TokuisakiRec c{};
                CopySjisField(c.name, "CUSTOMER " + std::to_string(i));
                if (customers.Write(&c) != 1) std::abort();
            }
            return true;
        });
        customers.Close();
        CSekisanDaityouDb db;
        if (db.Open(1) != 1) std::abort();
        CabinetRec cab;
        CopySjisField(cab.name, "CABINET");
        db.WriteCabinet(cab);
        std::int64_t drawers[30];
        for (int p = 0; p < 30; ++p) {
            HikidashiRec d;
            // The cabinet's key is read only after its write has filled it in; the drawers' keys
            // are collected the same way for the ledger rows.
            d.cabinetKey = cab.key;
            d.position = p;
            CopySjisField(d.name, "DRAWER " + std::to_string(p));
            db.WriteHikidashi(d);
            drawers[p] = d.key;
        }
        // Closed before the raw connection starts writing to the same file, so that the two do not
        // compete for its locks.
        db.Close();
        // The rows go in through one transaction of raw statements: building is not measured.
        sqlite3* h = nullptr;
        if (sqlite3_open((Folders::Data() / CSekisanDaityouDb::kFileName).string().c_str(), &h) != SQLITE_OK) std::abort();
        sqlite3_exec(h, "BEGIN", nullptr, nullptr, nullptr);
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(h,
                           "INSERT INTO \"積算台帳\" (\"工事コード\", \"工事件名１\", \"工事件名２\", \"ファイル名\", "
                           "\"親引出コード\", \"得意先コード\", \"工事年度\", \"提出金額\", \"請求金額\", \"実行金額\", "
                           "\"積算形式\", \"見積作成日\", \"見積番号\", \"請求番号\", \"見積印刷日\", \"請求作成日\", "
                           "\"請求印刷日\", \"総合請求作成日\", \"総合請求印刷日\", \"入金\", \"Reserved\") "
                           "VALUES (?, ?, '', '1UH419050703R', ?, ?, ?, 0, 0, 0, 1, '2024/05/01', '', '', '', '', '', "
                           "'', '', 0, zeroblob(16))",
                           -1, &st, nullptr);
        // The remainders spread the rows evenly: row 123 gets drawer 3, customer code 124 and year
        // 2023. Each customer code recurs every 1,000 rows and so owns 100 of them, which is where
        // the hit count of a one-customer search comes from.
        for (int i = 0; i < kRows; ++i) {
            const std::string name = "JOB " + std::to_string(i);
            sqlite3_bind_int64(st, 1, 1000000 + i);
            // SQLITE_TRANSIENT makes SQLite copy the text, since a binding outlives the reset
            // while name ends with each pass.
            sqlite3_bind_text(st, 2, name.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_int64(st, 3, drawers[i % 30]);
            sqlite3_bind_int(st, 4, 1 + i % kCustomers);
            sqlite3_bind_int(st, 5, 2000 + i % 25);
            if (sqlite3_step(st) != SQLITE_DONE) std::abort();
            // A stepped statement must be reset before its parameters can be bound again.
            sqlite3_reset(st);
        }
        sqlite3_finalize(st);
        sqlite3_exec(h, "COMMIT", nullptr, nullptr, nullptr);
        sqlite3_close(h);
    }
    ~Ledger()
    {
        // The error-code overload keeps a failed removal from throwing out of the destructor.
        std::error_code ec;
        std::filesystem::remove_all(root, ec);
    }
    std::filesystem::path root;
};

Ledger& TheLedger()
{
    static Ledger ledger;
    return ledger;
}

KoujiKensakuQuery Query(int arg)
{
    KoujiKensakuQuery q;
    if (arg == 1) q.customerText = "CUSTOMER 123";  // also "CUSTOMER 1230"…: only 123 exists below 1000
    return q;
}

void BM_SearchJobs(benchmark::State& state)
{
    // Called ahead of the loop so that building the data stays out of the timing.
    TheLedger();
    const KoujiKensakuQuery q = Query(static_cast<int>(state.range(0)));
    int hits = 0;
    for (auto _ : state) hits = SearchJobs(q).count;
    state.counters["hits"] = hits;
    // The flags multiply the rows by the iterations, divide by the time and invert the result,
    // giving seconds per ledger row: a search of 200 ms shows as 2 microseconds.
    state.counters["per_row"] =
        benchmark::Counter(kRows, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_SearchJobs)->ArgName("customer")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same walk and reads with raw statements, the substring tests done the same way.
void BM_RawSqlite(benchmark::State& state)
{
    TheLedger();
    const KoujiKensakuQuery q = Query(static_cast<int>(state.range(0)));
    sqlite3* ledger = nullptr;
    sqlite3* master = nullptr;
    // The opens and the four prepares come before the loop, so this side times only steps, reads
    // and conversions.
    if (sqlite3_open_v2((Folders::Data() / CSekisanDaityouDb::kFileName).string().c_str(), &ledger,
                        SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK)
        std::abort();
    if (sqlite3_open_v2((Folders::Master() / CTokuisakiDb::kFileName).string().c_str(), &master,
                        SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK)
        std::abort();
    sqlite3_stmt *walk = nullptr, *customer = nullptr, *drawer = nullptr, *cabinet = nullptr;
    sqlite3_prepare_v2(ledger,
                       "SELECT \"工事コード\", \"工事件名１\", \"工事件名２\", \"親引出コード\", \"得意先コード\", "
                       "\"工事年度\", \"見積作成日\", \"請求作成日\", \"総合請求作成日\" FROM \"積算台帳\" "
                       "ORDER BY \"工事年度\" DESC",
                       -1, &walk, nullptr);
    sqlite3_prepare_v2(master, "SELECT \"削除サイン\", \"得意先名称\" FROM \"得意先テーブル\" WHERE \"得意先コード\" = ?",
                       -1, &customer, nullptr);
    sqlite3_prepare_v2(ledger, "SELECT \"親キャビネット\", \"引出名称\" FROM \"積算引出\" WHERE \"引出コード\" = ?", -1,
                       &drawer, nullptr);
    sqlite3_prepare_v2(ledger, "SELECT \"キャビネット名称\" FROM \"積算キャビネット\" WHERE \"キャビネットコード\" = ?",
                       -1, &cabinet, nullptr);
    // A NULL column becomes an empty string. The text is copied because SQLite's pointer dies with
    // the next step or reset of the statement.
    const auto text = [](sqlite3_stmt* s, int col) {
        const unsigned char* t = sqlite3_column_text(s, col);
        return t ? std::string(reinterpret_cast<const char*>(t)) : std::string();
    };
    int hits = 0;
    for (auto _ : state) {
        hits = 0;
        int listed = 0;
        while (sqlite3_step(walk) == SQLITE_ROW) {
            sqlite3_bind_int(customer, 1, sqlite3_column_int(walk, 4));
            bool pass = true;
            // A customer that is missing or carries a nonzero delete sign counts as having no
            // name, so its rows pass only when no customer text is asked for.
            if (sqlite3_step(customer) == SQLITE_ROW && sqlite3_column_int(customer, 0) == 0) {
                const std::string name = *Utf8ToCp932(text(customer, 1));
                pass = q.customerText.empty() || SjisFind(name, q.customerText) != std::string::npos;
            } else {
                pass = q.customerText.empty();
            }
            sqlite3_reset(customer);
            // Both job names are converted even for a row that has already failed, so this cost
            // falls on every row. Query leaves nameText empty, so the two searches after it are
            // skipped.
            const std::string k1 = *Utf8ToCp932(text(walk, 1));
            const std::string k2 = *Utf8ToCp932(text(walk, 2));
            pass = pass && (q.nameText.empty() || SjisFind(k1, q.nameText) != std::string::npos ||
                            SjisFind(k2, q.nameText) != std::string::npos);
            if (!pass) continue;
            ++hits;
            // Rows past the list limit are still walked and counted, only without their drawer and
            // cabinet reads. With empty texts, hits reaches 100,000 while listed stops at the
            // limit.
            if (listed >= kKoujiKensakuRows) continue;
            ++listed;
            sqlite3_bind_int64(drawer, 1, sqlite3_column_int64(walk, 3));
            // The drawer statement stays on its row while the cabinet is read, because its name is
            // fetched afterwards; only then may it be reset.
            if (sqlite3_step(drawer) == SQLITE_ROW) {
                sqlite3_bind_int64(cabinet, 1, sqlite3_column_int64(drawer, 0));
                if (sqlite3_step(cabinet) == SQLITE_ROW) benchmark::DoNotOptimize(text(cabinet, 0));
                sqlite3_reset(cabinet);
                benchmark::DoNotOptimize(text(drawer, 1));
            }
            sqlite3_reset(drawer);
        }
        // Puts the walk back before its first row for the next iteration.
        sqlite3_reset(walk);
    }
    // Statements are finalized first, since sqlite3_close refuses to close a connection that still
    // has some.
    for (sqlite3_stmt* s : {walk, customer, drawer, cabinet}) sqlite3_finalize(s);
    sqlite3_close(ledger);
    sqlite3_close(master);
    state.counters["hits"] = hits;
    state.counters["per_row"] =
        benchmark::Counter(kRows, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_RawSqlite)->ArgName("customer")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
