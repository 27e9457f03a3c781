// Matching 1,000 CAD items against a mapping table of 20,000 rows (10,000 codes, two rows each,
// the item's row the second) through the mapping database, per item, beside the same seeks and
// reads with raw SQLite statements in the same run.
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstring>
#include <sqlite3.h>

#include "BenchDataFolder.h"
#include "cad/CadShuukei.h"
#include "cad/CadZairyouTaiouDb.h"
#include "platform/Cp932.h"

namespace {

// Each code takes two rows, so the table holds 20,000 / 2 = 10,000 different codes.
constexpr int kRows = 20000;
constexpr int kItems = 1000;

std::string Code(int i)
{
    // Room for 12 characters and the terminator. The codes made here are shorter: 7 gives
    // "C00007".
    char code[13];
    std::snprintf(code, sizeof code, "C%05d", i);
    return code;
}

// The folder is the first member, so it is set as the home before the constructor body opens the
// database and is removed last.
struct Env {
    BenchDataFolder folder;
    std::vector<CadShuukeiRec> items;
    std::string name = *Utf8ToCp932("ケーブル");
    Env()
    {
        // The file made by the database class; its 20,000 rows put in with one transaction.
        CCadZairyouTaiouDb db;
        // Opening creates the file with its table. It is closed again before the raw connection
        // starts to fill it.
        db.Open();
        db.Close();
        sqlite3* raw = nullptr;
        sqlite3_open_v2((Folders::Master() / CCadZairyouTaiouDb::kFileName).c_str(), &raw, SQLITE_OPEN_READWRITE, nullptr);
        sqlite3_exec(raw, "BEGIN", nullptr, nullptr, nullptr);
        sqlite3_stmt* ins = nullptr;
        // The fourth of the 15 columns is a fixed 0, so parameters 4 and 5 land in columns 5 and
        // 6.
        sqlite3_prepare_v2(raw, "INSERT INTO \"CAD材料対応テーブル\" VALUES (?,?,?,0,?,?,0,0,0,0,0,0,0,0,0)", -1, &ins,
                           nullptr);
        const std::string utf8Name = Cp932ToUtf8(name);
        for (int i = 0; i < kRows; ++i) {
            // Rows 14 and 15 both get C00007, the first with "2C" and the second with "3C". The
            // code is padded with blanks to 13 characters, and the raw lookup has to pad the same
            // way, since SQLite's equality would otherwise find nothing.
            std::string code = Code(i / 2);
            code.resize(13, ' ');
            sqlite3_bind_text(ins, 1, code.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(ins, 2, utf8Name.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(ins, 3, i % 2 ? "3C" : "2C", -1, SQLITE_STATIC);  // the second row is the item's
            sqlite3_bind_int64(ins, 4, i + 1);
            sqlite3_bind_int64(ins, 5, 100000 + i);
            sqlite3_step(ins);
            sqlite3_reset(ins);
        }
        sqlite3_finalize(ins);
        sqlite3_exec(raw, "COMMIT", nullptr, nullptr, nullptr);
        sqlite3_close(raw);
        for (int i = 0; i < kItems; ++i) {
            CadShuukeiRec item;
            // Clears the whole record, so materialKey starts at 0, which both benchmarks take to
            // mean that no match was found.
            std::memset(&item, 0, sizeof item);
            // Takes every seventh code, so the lookups are spread over the table: item 3 gets
            // C00021 and the last, 999, gets C06993. All 1,000 codes are different.
            CopySjisField(item.code, Code(i * 7 % (kRows / 2)));
            CopySjisField(item.name, name);
            CopySjisField(item.spec, "3C");
            items.push_back(item);
        }
    }
};

Env& TheEnv()
{
    static Env env;
    return env;
}

void BM_MatchCadItems(benchmark::State& state)
{
    Env& env = TheEnv();
    for (auto _ : state) {
        // A new copy in each iteration, so that no item still carries the key found in the one
        // before. The raw side copies as well, inside its timed loop too.
        std::vector<CadShuukeiRec> items = env.items;
        MatchCadItems(items, CadShuukeiKind::Bugake);
        // A spot check on the last item only, enough to notice when matching finds nothing at all.
        if (items.back().materialKey == 0) state.SkipWithError("no match");
        benchmark::DoNotOptimize(items.data());
    }
    state.SetItemsProcessed(state.iterations() * kItems);
}
BENCHMARK(BM_MatchCadItems)->Unit(benchmark::kMillisecond);

// The floor: one prepared SELECT on the code's index per item, rows read until name and
// 規格 match (texts converted as the database layer converts them).
void BM_RawSqliteMatch(benchmark::State& state)
{
    Env& env = TheEnv();
    sqlite3* db = nullptr;
    sqlite3_open_v2((Folders::Master() / CCadZairyouTaiouDb::kFileName).c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* sel = nullptr;
    sqlite3_prepare_v2(db,
                       "SELECT \"CAD材料コード\", \"ＣＡＤ材料名称\", \"ＣＡＤ材料規格\", \"歩掛材料ＩＤ\" FROM "
                       "\"CAD材料対応テーブル\" WHERE \"CAD材料コード\" = ?1",
                       -1, &sel, nullptr);
    if (!sel) {
        state.SkipWithError(sqlite3_errmsg(db));
        sqlite3_close(db);
        return;
    }
    for (auto _ : state) {
        std::vector<CadShuukeiRec> items = env.items;
        for (CadShuukeiRec& item : items) {
            std::string code = Cp932ToUtf8(SjisFieldText(item.code));
            code.resize(13, ' ');
            // The length is passed explicitly and covers the padding blanks, which belong to the
            // stored code.
            sqlite3_bind_text(sel, 1, code.c_str(), static_cast<int>(code.size()), SQLITE_TRANSIENT);
            while (sqlite3_step(sel) == SQLITE_ROW) {
                // A NULL column yields a null pointer, which is compared below as empty text.
                const auto* n = reinterpret_cast<const char*>(sqlite3_column_text(sel, 1));
                const auto* s = reinterpret_cast<const char*>(sqlite3_column_text(sel, 2));
                // Both texts are compared as CP932 bytes, the form the items hold. The "2C" row
                // fails on the second test and the "3C" row passes, so an item normally costs two
                // rows.
                if (Utf8ToCp932(n ? n : "").value_or("") == SjisFieldText(item.name) &&
                    Utf8ToCp932(s ? s : "").value_or("") == SjisFieldText(item.spec)) {
                    item.materialKey = sqlite3_column_int64(sel, 3);
                    break;
                }
            }
            // The search usually leaves the statement in the middle of its results, and it must be
            // reset before the next item's code can be bound.
            sqlite3_reset(sel);
        }
        if (items.back().materialKey == 0) state.SkipWithError("no match");
        benchmark::DoNotOptimize(items.data());
    }
    // The statement is finalized first, because SQLite won't close a connection that still has
    // one.
    sqlite3_finalize(sel);
    sqlite3_close(db);
    state.SetItemsProcessed(state.iterations() * kItems);
}
BENCHMARK(BM_RawSqliteMatch)->Unit(benchmark::kMillisecond);

}  // namespace
