// Loading the one-off manager's cards: one ledger of 20,000 documents over ten fiscal years with
// 2,000 customers, the 2,000 cards of one year and side with their customers' names, beside the
// same rows and names fetched with raw SQLite statements in the same run. Reported per card.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <sqlite3.h>
#include <string>
#include <vector>

#include "common/Folders.h"
#include "customers/TokuisakiDb.h"
#include "oneoff/TanpyouDaityouDb.h"
#include "oneoff/TanpyouKanri.h"
#include "platform/Cp932.h"

namespace {

// Fills a customer database and a document ledger, then times collecting one year's cards through
// the program and through plain SQLite. The fixture writes one real record of each sort with the
// program's own classes, and CopyRows multiplies it in SQL so the stored format stays the same.
// Both benchmarks share that fixture, which is built on first use outside the timed loops. Each
// checks the number of cards on every pass, so the generated years and the filter must agree.
constexpr int kDocuments = 20000;
constexpr int kYears = 10;
constexpr int kCustomers = 2000;
constexpr int kCards = kDocuments / kYears;
// The last of the ten generated years, 2015 to 2024; the fixture works out the first as 2024 - 10
// + 1.
constexpr int kYear = 2024;

// Copies row 1 of `table` n - 1 times with `column` set to 2 … n in its stored form.
void CopyRows(const std::filesystem::path& path, const char* table, const char* column, int n,
              const char* alsoColumn = nullptr, int alsoModulo = 0, int alsoBase = 0)
{
    sqlite3* db = nullptr;
    // Without the CREATE flag a wrong path fails here instead of producing an empty database.
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) std::abort();
    // The table must hold exactly one row at this point, since t takes all its rows and every
    // insert below copies all of t. The single transaction spares a commit for each of the
    // thousands of inserts.
    sqlite3_exec(db, (std::string("BEGIN; CREATE TEMP TABLE t AS SELECT * FROM \"") + table + "\";").c_str(), nullptr,
                 nullptr, nullptr);
    sqlite3_stmt* scale = nullptr;
    sqlite3_prepare_v2(db, (std::string("SELECT \"") + column + "\" FROM t").c_str(), -1, &scale, nullptr);
    sqlite3_step(scale);
    // The existing row must have the value 1 in this column, because its stored number serves as
    // the scale. If 1 were stored as 10000, copy 3 would get 30000.
    const std::int64_t unit = sqlite3_column_int64(scale, 0);  // the stored form of 1
    sqlite3_finalize(scale);
    std::string set = std::string("UPDATE t SET \"") + column + "\" = ?1";
    if (alsoColumn) set += std::string(", \"") + alsoColumn + "\" = ?2";
    sqlite3_stmt* upd = nullptr;
    sqlite3_prepare_v2(db, set.c_str(), -1, &upd, nullptr);
    sqlite3_stmt* ins = nullptr;
    sqlite3_prepare_v2(db, (std::string("INSERT INTO \"") + table + "\" SELECT * FROM t").c_str(), -1, &ins, nullptr);
    for (int i = 2; i <= n; ++i) {
        sqlite3_bind_int64(upd, 1, unit * i);
        // This value is bound unscaled. For the years it is 2015 + i % 10, so copy 9 gets 2024 and
        // copy 10 gets 2015. Copies 9, 19 … 19999 fall in 2024, which is exactly the 2000 cards
        // expected. Without a second column the modulo stays 0 and must not be evaluated.
        if (alsoColumn) sqlite3_bind_int64(upd, 2, alsoBase + i % alsoModulo);
        // The order matters: t's row is changed first, then inserted into the real table.
        if (sqlite3_step(upd) != SQLITE_DONE || sqlite3_step(ins) != SQLITE_DONE) std::abort();
        // A statement that has been stepped must be reset before new values can be bound to it.
        sqlite3_reset(upd);
        sqlite3_reset(ins);
    }
    // Statements are finalized before the close, as sqlite3_close refuses a connection that still
    // has any.
    sqlite3_finalize(upd);
    sqlite3_finalize(ins);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(db);
}

struct Fixture {
    Fixture()
    {
        std::string tmpl = (std::filesystem::temp_directory_path() / "hbtanpyouXXXXXX").string();
        if (!mkdtemp(tmpl.data())) std::abort();
        root = tmpl;
        Folders::SetHome(root);
        Folders::CreateWorkFolders();
        {
            CTokuisakiDb db;
            if (!db.Open(1)) std::abort();
            TokuisakiRec r{};
            CopySjisField(r.name, Utf8ToCp932("得意先").value());
            // The customer must come out as code 1, since CopyRows takes this row's stored code as
            // its unit.
            if (db.Write(&r) != 1 || r.code != 1) std::abort();
        }
        CopyRows(Folders::Master() / CTokuisakiDb::kFileName, CTokuisakiDb::kCustomerTable, "得意先コード", kCustomers);
        {
            CTanpyouDaityouDb db;
            if (db.Open(1) != 1) std::abort();
            TanpyouFolderRec f;
            f.key = 7;
            CopySjisField(f.name, "LEDGER");
            if (db.WriteFolder(&f) != 1) std::abort();
            TanpyouDaityouRec r;
            r.key = 1;
            // Matches the folder's key above and the 7 passed to LoadTanpyouSlips.
            r.folderKey = 7;
            r.nendo = kYear - kYears + 1;
            r.tokuisakiCode = 1;
            CopySjisField(r.kenmei, "DOCUMENT");
            CopySjisField(r.fileName, "0A1B2C3D4E5F6");
            // All copies inherit this date. It must be a real one, because the raw loop skips rows
            // whose year reads as 0.
            r.mitsumoriSakusei = PackedDate{2024, 5, 1};
            if (db.WriteSlip(&r) != 1) std::abort();
        }
        path = Folders::Tanpatu() / CTanpyouDaityouDb::kFileName;
        // Keys 1 … 20,000 spread over ten years; customers by key.
        CopyRows(path, "単票台帳", "単票コード", kDocuments, "年度", kYears, kYear - kYears + 1);
        sqlite3* db = nullptr;
        sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr);
        // Gives codes 1 to 2000: rowid 1 gets customer 2 and rowid 2000 gets customer 1. The
        // literal has to match kCustomers, or some documents would name customers that do not
        // exist.
        sqlite3_exec(db, "UPDATE \"単票台帳\" SET \"得意先コード\" = 1 + rowid % 2000", nullptr, nullptr, nullptr);
        sqlite3_stmt* folder = nullptr;
        sqlite3_prepare_v2(db, "SELECT \"親フォルダー\" FROM \"単票台帳\" LIMIT 1", -1, &folder, nullptr);
        sqlite3_step(folder);
        // Keeps the folder key as the ledger stores it, so the raw query can bind it without
        // knowing the format.
        folderValue = sqlite3_column_int64(folder, 0);
        sqlite3_finalize(folder);
        sqlite3_close(db);
    }
    ~Fixture()
    {
        Folders::SetHome({});
        std::error_code ec;
        std::filesystem::remove_all(root, ec);
    }
    std::filesystem::path root;
    std::filesystem::path path;
    std::int64_t folderValue = 0;
};

Fixture& TheFixture()
{
    // Built on the first call and kept until the program ends, so repeated benchmark calls reuse
    // the databases.
    static Fixture f;
    return f;
}

void BM_LoadTanpyouSlips(benchmark::State& state)
{
    // Called for its effect: it sets the home folder in which the loader finds its data.
    TheFixture();
    for (auto _ : state) {
        const std::vector<TanpyouKanriEntry> cards = LoadTanpyouSlips(7, kYear, 0);
        if (static_cast<int>(cards.size()) != kCards) std::abort();
        benchmark::DoNotOptimize(cards.data());
    }
    state.counters["per_card"] =
        benchmark::Counter(kCards, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_LoadTanpyouSlips)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same rows, filter, names and order straight from SQLite.
void BM_LoadTanpyouSlipsRawSqlite(benchmark::State& state)
{
    Fixture& f = TheFixture();
    sqlite3* db = nullptr;
    sqlite3_open_v2(f.path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3* customers = nullptr;
    sqlite3_open_v2((Folders::Master() / CTokuisakiDb::kFileName).c_str(), &customers, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* st = nullptr;
    // The loop reads these columns by position, so their order must not change. The year is
    // filtered in the loop, so each pass steps through all 20,000 rows.
    sqlite3_prepare_v2(db,
                       "SELECT \"単票コード\", \"件名\", \"ファイル名\", \"得意先コード\", \"見積番号\", \"年度\", "
                       "\"見積金額\", \"見積作成日\", \"見積印刷日\" FROM \"単票台帳\" WHERE \"親フォルダー\" = ?1",
                       -1, &st, nullptr);
    sqlite3_stmt* name = nullptr;
    sqlite3_prepare_v2(customers, "SELECT \"得意先名称\" FROM \"得意先テーブル\" WHERE \"得意先コード\" = ?1", -1, &name,
                       nullptr);
    std::vector<TanpyouKanriEntry> cards;
    const auto text = [](sqlite3_stmt* s, int col) {
        const unsigned char* t = sqlite3_column_text(s, col);
        // Both a NULL column and text that cannot be converted become an empty string.
        return Utf8ToCp932(t ? reinterpret_cast<const char*>(t) : "").value_or("");
    };
    for (auto _ : state) {
        // Clearing keeps the vector's capacity, so later passes need not grow it again.
        cards.clear();
        sqlite3_bind_int64(st, 1, f.folderValue);
        while (sqlite3_step(st) == SQLITE_ROW) {
            // Tested before any text is converted, so 18,000 of the 20,000 rows cost little more
            // than the step.
            if (sqlite3_column_int(st, 5) != kYear) continue;
            const PackedDate made = ParsePackedDate(text(st, 7).c_str());
            if (made.year == 0) continue;
            TanpyouKanriEntry e;
            e.row.key = sqlite3_column_int64(st, 0);
            CopySjisField(e.row.kenmei, text(st, 1));
            CopySjisField(e.row.fileName, text(st, 2));
            e.row.tokuisakiCode = sqlite3_column_int(st, 3);
            CopySjisField(e.row.mitsumoriNo, text(st, 4));
            e.row.nendo = kYear;
            e.row.mitsumoriKingaku = sqlite3_column_int64(st, 6);
            e.row.mitsumoriSakusei = made;
            e.row.mitsumoriInsatsu = ParsePackedDate(text(st, 8).c_str());
            sqlite3_bind_int(name, 1, e.row.tokuisakiCode);
            if (sqlite3_step(name) == SQLITE_ROW) CopySjisField(e.customerName, text(name, 0));
            // Needed before the next card's customer code can be bound.
            sqlite3_reset(name);
            cards.push_back(e);
        }
        // Makes the query ready to bind and run again on the next pass.
        sqlite3_reset(st);
        if (static_cast<int>(cards.size()) != kCards) std::abort();
        // Highest key first; keys are unique, so the order has no ties.
        std::sort(cards.begin(), cards.end(),
                  [](const TanpyouKanriEntry& a, const TanpyouKanriEntry& b) { return a.row.key > b.row.key; });
        benchmark::DoNotOptimize(cards.data());
    }
    state.counters["per_card"] =
        benchmark::Counter(kCards, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    sqlite3_finalize(st);
    sqlite3_finalize(name);
    sqlite3_close(db);
    sqlite3_close(customers);
}
BENCHMARK(BM_LoadTanpyouSlipsRawSqlite)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
