// The group-wide price commands of the unit symbol pane over a group of 200 symbols with
// details: a price percent change and its undo, per symbol, beside the same reads and writes of
// the four prices with raw SQLite statements in one transaction, in the same run.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include "common/Folders.h"
#include "common/Money.h"
#include "materials/unit/TantaiPriceCommands.h"
#include "materials/unit/TantaiRows.h"
#include "platform/Cp932.h"
#include "platform/dao/DaoDatabase.h"

namespace {

constexpr int kSymbols = 200;

// Seeds one group of 200 symbols with a detail each in a temporary folder, and keeps the symbol
// keys in writing order. Those keys are also the detail keys, so both benchmarks can use them
// directly to address the prices.
struct Env {
    std::filesystem::path dir;
    std::vector<std::int64_t> keys;
    Env()
    {
        char tmpl[] = "/tmp/tantaipriceXXXXXX";
        dir = mkdtemp(tmpl);
        // Has to come before the database is opened, because the database path is taken from
        // Folders.
        Folders::SetHome(dir);
        Folders::CreateWorkFolders();
        CTantaiDb db;
        db.Open(1);
        DaoTransaction tx(db.Database());
        KoujiBunyaRec b;
        CopySjisField(b.name, "B");
        b.row = 1;
        db.WriteKoujiBunya(b);
        TantaiGroupRec g;
        g.bunyaKey = b.key;
        CopySjisField(g.name, "G");
        db.WriteGroup(g);
        const std::string name = Utf8ToCp932("埋込コンセント").value();
        for (int i = 0; i < kSymbols; ++i) {
            TantaiSymbolRec s;
            s.groupKey = g.key;
            CopySjisField(s.name, name);
            s.frame = static_cast<std::int16_t>(i);
            db.WriteSymbol(s);
            TantaiShousaiRec d;
            d.key = s.key;
            d.groupKey = g.key;
            CopySjisField(d.name, name);
            d.cost = (i + 1) * 1000000;
            // All four prices start out equal and above the cost. The first symbol has cost
            // 1,000,000 and prices 1,500,000; the last has 200,000,000 and 300,000,000.
            d.standardPrice = d.priceA = d.priceB = d.priceC = (i + 1) * 1500000;
            db.WriteDetail(d);
            keys.push_back(s.key);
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
    // Shared by both benchmarks. Each puts the prices back at the end of a pass, so the one that
    // runs second finds them as they were seeded.
    static Env env;
    return env;
}

void BM_AdjustPricePercentAndUndo(benchmark::State& state)
{
    Env& env = TheEnv();
    TantaiPriceCommands commands;
    for (auto _ : state) {
        // The undo runs only if the change succeeded. It belongs in each pass: without it the
        // percentage would be applied on top of the last result and the prices would grow from
        // pass to pass.
        if (!commands.AdjustPricePercent(env.keys, 105000) || !commands.UndoPrice())
            state.SkipWithError("the prices were not written");
    }
    state.SetItemsProcessed(state.iterations() * kSymbols);
}
BENCHMARK(BM_AdjustPricePercentAndUndo)->Unit(benchmark::kMillisecond);

// The floor: each detail's four prices read by key and written back changed, then put back, with
// prepared statements in one transaction per pass.
void BM_RawSqlitePrices(benchmark::State& state)
{
    Env& env = TheEnv();
    sqlite3* db = nullptr;
    sqlite3_open_v2((Folders::Master() / CTantaiDb::kFileName).c_str(), &db, SQLITE_OPEN_READWRITE, nullptr);
    // Set for this connection: foreign keys are checked and each commit waits for the disk, so the
    // raw figure includes the sync.
    sqlite3_exec(db, "PRAGMA foreign_keys=ON; PRAGMA synchronous=FULL", nullptr, nullptr, nullptr);
    sqlite3_stmt *sel = nullptr, *upd = nullptr;
    sqlite3_prepare_v2(db,
                       "SELECT \"標準売価\", \"売価（A）\", \"売価（B）\", \"売価（C）\" FROM \"単体詳細\" "
                       "WHERE \"単体詳細ＩＤ\" = ?1",
                       -1, &sel, nullptr);
    sqlite3_prepare_v2(db,
                       "UPDATE \"単体詳細\" SET \"標準売価\" = ?2, \"売価（A）\" = ?3, \"売価（B）\" = ?4, "
                       "\"売価（C）\" = ?5 WHERE \"単体詳細ＩＤ\" = ?1",
                       -1, &upd, nullptr);
    // Checked before the loop, as a failed prepare leaves the statement null.
    if (!sel || !upd) {
        state.SkipWithError(sqlite3_errmsg(db));
        sqlite3_close(db);
        return;
    }
    // One slot per key, allocated once so that the timed passes only overwrite it.
    std::vector<std::array<std::int64_t, 4>> undo(env.keys.size());
    // Runs one transaction over all keys. With change set, it reads the prices, stores them in
    // undo and writes the raised values; otherwise it writes the stored values back without
    // reading. A changing pass must therefore come first, or zeros would be written.
    auto pass = [&](bool change) {
        sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        for (std::size_t i = 0; i < env.keys.size(); ++i) {
            std::array<std::int64_t, 4> p{};
            if (change) {
                sqlite3_bind_int64(sel, 1, env.keys[i]);
                if (sqlite3_step(sel) == SQLITE_ROW)
                    for (int k = 0; k < 4; ++k) p[static_cast<std::size_t>(k)] = sqlite3_column_int64(sel, k);
                sqlite3_reset(sel);
                // Stored before the percentage is added, so the second pass restores the exact old
                // values and no rounding is left behind.
                undo[i] = p;
                for (std::int64_t& v : p) v += SignedPercentOf(v, 105000);
            } else {
                p = undo[i];
            }
            sqlite3_bind_int64(upd, 1, env.keys[i]);
            // Parameter 1 is the key, so price k goes to parameter k + 2, from 2 to 5. This works
            // only while the SELECT and the UPDATE list the four prices in the same order.
            for (int k = 0; k < 4; ++k) sqlite3_bind_int64(upd, k + 2, p[static_cast<std::size_t>(k)]);
            sqlite3_step(upd);
            sqlite3_reset(upd);
        }
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    };
    for (auto _ : state) {
        // One pass is two transactions: 200 reads and 200 updates, then 200 more updates.
        pass(true);
        pass(false);
    }
    sqlite3_finalize(sel);
    sqlite3_finalize(upd);
    sqlite3_close(db);
    state.SetItemsProcessed(state.iterations() * kSymbols);
}
BENCHMARK(BM_RawSqlitePrices)->Unit(benchmark::kMillisecond);

}  // namespace
