// The customer picker's list of 10,000 customers: loaded from the customer master (a walk of
// the reading index, then the sort by reading bytes), loaded from an owner answering 10,000
// requests, and a raw SQLite scan of the same rows in reading order doing the same conversions,
// in the same run. Figures are per customer.
#include <benchmark/benchmark.h>
#include <algorithm>
#include <cstring>
#include <sqlite3.h>
#include <vector>

#include "common/Folders.h"
#include "customers/TokuisakiDb.h"
#include "customers/TokuisakiList.h"
#include "platform/Cp932.h"
#include "platform/dao/DaoDatabase.h"

namespace {

constexpr int kCustomers = 10000;

// Half-width katakana readings in a scattered order.
std::string Reading(int i)
{
    std::string r;
    // Multiplying by an odd constant modulo 2^32 gives different v for different i, and unsigned
    // wrap-around is well defined. i = 0 stays 0 and yields six 0xB1 bytes.
    unsigned v = static_cast<unsigned>(i) * 2654435761u;
    // Takes six base-45 digits of v, lowest first, as bytes 0xB1 to 0xDD (0xB1 + 44). 45^6 is
    // above 2^32, so nothing of v is lost and no two customers share a reading. For i = 1, v % 45
    // is 16 and the first byte is 0xC1.
    for (int k = 0; k < 6; ++k, v /= 45) r += static_cast<char>(0xB1 + v % 45);
    return r;
}

TokuisakiRec Customer(int i)
{
    static const std::string name = Utf8ToCp932("株式会社ミトセ電設工業").value();
    TokuisakiRec r{};
    CopySjisField(r.name, name + std::to_string(i));
    CopySjisField(r.reading, Reading(i));
    CopySjisField(r.address1, Utf8ToCp932("東京都千代田区丸の内１－１").value());
    CopySjisField(r.phone, "03-1234-5678");
    r.bunrui = 1 + i % 3;
    return r;
}

struct Env {
    std::filesystem::path dir;
    Env()
    {
        // mkdtemp overwrites the X's in place, so this has to be a writable array and not a string
        // literal.
        char tmpl[] = "/tmp/custbenchXXXXXX";
        dir = mkdtemp(tmpl);
        Folders::SetHome(dir);
        Folders::CreateWorkFolders();
        CTokuisakiDb db;
        db.Open(1);
        // One transaction around the whole loop spares a commit per customer. It is declared after
        // db and therefore destroyed before it.
        DaoTransaction tx(db.Database());
        for (int i = 0; i < kCustomers; ++i) {
            TokuisakiRec r = Customer(i);
            db.Write(&r);
        }
        tx.Commit();
    }
    ~Env()
    {
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
};

Env& TheEnv()
{
    // Built on the first call, which the benchmarks make ahead of their timed loops, and removed
    // at program exit.
    static Env env;
    return env;
}

void BM_PickerLoadFromDatabase(benchmark::State& state)
{
    TheEnv();
    CTokuisakiList list;
    for (auto _ : state) {
        list.LoadFromDb(0);
        benchmark::DoNotOptimize(list.Entries().data());
    }
    // Looks at the last load, outside the timing; a list that dropped rows would have been
    // measured on too little work.
    if (list.Taken() != kCustomers) state.SkipWithError("not every customer was listed");
    state.SetItemsProcessed(state.iterations() * kCustomers);
}
BENCHMARK(BM_PickerLoadFromDatabase)->Unit(benchmark::kMillisecond);

void BM_PickerLoadFromOwner(benchmark::State& state)
{
    std::vector<TokuisakiRec> owned;
    for (int i = 0; i < kCustomers; ++i) owned.push_back(Customer(i));
    auto owner = [&owned](int n, TokuisakiRec* rec) {
        // Requests count from 1: n = 1 gives owned[0], n = 10000 gives owned[9999], and 10001 is
        // answered with 0.
        if (n < 1 || n > static_cast<int>(owned.size())) return 0;
        *rec = owned[static_cast<std::size_t>(n - 1)];
        return 1;
    };
    CTokuisakiList list;
    for (auto _ : state) {
        list.LoadFromOwner(0, owner);
        benchmark::DoNotOptimize(list.Entries().data());
    }
    state.SetItemsProcessed(state.iterations() * kCustomers);
}
BENCHMARK(BM_PickerLoadFromOwner)->Unit(benchmark::kMillisecond);

// The floor: one ordered SELECT over the reading index, the list's texts converted to CP932
// and copied, deleted rows skipped, then the same sort.
void BM_RawSqliteScanInReadingOrder(benchmark::State& state)
{
    TheEnv();
    sqlite3* db = nullptr;
    sqlite3_open_v2((Folders::Master() / CTokuisakiDb::kFileName).c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db,
                       "SELECT \"得意先コード\", \"得意先名称\", \"呼び方\", \"削除サイン\", \"分類\" "
                       "FROM \"得意先テーブル\" WHERE \"呼び方\" >= ?1 ORDER BY \"呼び方\", rowid",
                       -1, &st, nullptr);
    std::vector<TokuisakiListEntry> entries;
    for (auto _ : state) {
        // Starts again from 100 blank entries. The vector keeps its capacity, so the growth below
        // reallocates in the first iteration and not in later ones.
        entries.assign(100, TokuisakiListEntry{});
        int taken = 0;
        sqlite3_bind_text(st, 1, "", 0, SQLITE_STATIC);
        while (sqlite3_step(st) == SQLITE_ROW) {
            if (sqlite3_column_int(st, 3) != 0) continue;
            // Grows before the reference below is taken, since push_back may move the entries.
            if (taken >= static_cast<int>(entries.size())) entries.push_back({});
            TokuisakiListEntry& e = entries[static_cast<std::size_t>(taken++)];
            e.code = sqlite3_column_int(st, 0);
            for (int c : {1, 2}) {
                // The view points into SQLite's own buffer, which the next step invalidates, so it
                // is converted at once.
                std::string_view u(reinterpret_cast<const char*>(sqlite3_column_text(st, c)),
                                   static_cast<std::size_t>(sqlite3_column_bytes(st, c)));
                const std::string s = Utf8ToCp932(u).value_or("");
                if (c == 1) CopySjisField(e.name, s);
                else CopySjisField(e.reading, s);
            }
        }
        // Rewinds the statement so that the next iteration can bind and step it again.
        sqlite3_reset(st);
        // Sorts just the filled part. Being stable, it leaves equal readings in the rowid order of
        // the query.
        std::stable_sort(entries.begin(), entries.begin() + taken,
                         [](const TokuisakiListEntry& a, const TokuisakiListEntry& b) {
                             return std::strncmp(a.reading, b.reading, 36) < 0;
                         });
        if (taken != kCustomers) state.SkipWithError("rows missing");
        benchmark::DoNotOptimize(entries.data());
    }
    sqlite3_finalize(st);
    sqlite3_close(db);
    state.SetItemsProcessed(state.iterations() * kCustomers);
}
BENCHMARK(BM_RawSqliteScanInReadingOrder)->Unit(benchmark::kMillisecond);

}  // namespace
