// Copying a work field of 100 groups with 200 symbols each, every symbol with its detail (the
// copy command of the work field pane: everything under new keys, one transaction), per symbol,
// beside the same rows read and inserted with raw SQLite statements in one transaction, in the
// same run.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include "BenchScale.h"
#include "common/Folders.h"
#include "materials/unit/TantaiRows.h"
#include "platform/Cp932.h"
#include "platform/dao/DaoDatabase.h"

namespace {

const int kGroups = BenchScale(100, 10);
constexpr int kPerGroup = 200;
// Both benchmarks report this count per pass, so their rates are per symbol. With 100 groups it is
// 100 * 200 = 20,000 symbols.
const int kSymbols = kGroups * kPerGroup;

// Builds the source work field once in a temporary folder and deletes the folder at the end. The
// constructor points Folders at the new directory before the database is opened, so the benchmarks
// that later go through Folders work on this data. Only the key of the source work field is kept,
// because it is what tells the source from its copies.
struct Env {
    std::filesystem::path dir;
    std::int64_t bunya = 0;
    Env()
    {
        // mkdtemp replaces the X characters in place, so the template has to be a writable array
        // and not a string literal.
        char tmpl[] = "/tmp/tantaicopyXXXXXX";
        dir = mkdtemp(tmpl);
        Folders::SetHome(dir);
        Folders::CreateWorkFolders();
        const std::string name = Utf8ToCp932("埋込コンセント").value();
        CTantaiDb db;
        db.Open(1);
        // The whole seeding runs in one transaction, so thousands of rows do not each pay for a
        // commit of their own.
        DaoTransaction tx(db.Database());
        KoujiBunyaRec b;
        CopySjisField(b.name, Utf8ToCp932("電灯").value());
        b.row = 1;
        db.WriteKoujiBunya(b);
        // The key is taken from the record after the write, and the groups below use it as their
        // parent. Each parent therefore has to be written before its children.
        bunya = b.key;
        for (int g = 0; g < kGroups; ++g) {
            TantaiGroupRec gr;
            gr.bunyaKey = b.key;
            CopySjisField(gr.name, name);
            gr.slot = static_cast<std::int16_t>(g);
            // The cast wraps at 256, so the pattern depends on both the byte position and the
            // group. In group 3, byte 40 is 280 + 3 = 283, stored as 27.
            for (std::size_t i = 0; i < sizeof gr.figure; ++i) gr.figure[i] = static_cast<unsigned char>(i * 7 + g);
            db.WriteGroup(gr);
            TantaiKouseiRec k;
            // A composition block has no key of its own: it takes the key of its group. The raw
            // copy relies on this when it looks the block up by the old group key.
            k.key = gr.key;
            CopySjisField(k.categoryNames[0], Utf8ToCp932("電線").value());
            db.WriteKousei(k);
            for (int i = 0; i < kPerGroup; ++i) {
                TantaiSymbolRec s;
                s.groupKey = gr.key;
                CopySjisField(s.name, name + std::to_string(i));
                s.frame = static_cast<std::int16_t>(i);
                // Marks one byte per symbol, so the symbols of a group have different figures.
                // With 200 symbols the index stays below 360 and never wraps.
                s.figure[i % 360] = 0xFF;
                db.WriteSymbol(s);
                TantaiShousaiRec d;
                // The detail shares the key of its symbol and also carries the group key. A copy
                // must change both together, or the detail would still point at the source.
                d.key = s.key;
                d.groupKey = gr.key;
                CopySjisField(d.name, name);
                CopySjisField(d.spec, "15A 2P");
                d.cost = i * 10000;
                d.umekomi[0].materialKey = 42;
                d.umekomi[0].quantity = 10000;
                db.WriteDetail(d);
            }
        }
        tx.Commit();
    }
    ~Env()
    {
        // The error_code overload is used so that a failed removal does not throw out of the
        // destructor.
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
};

Env& TheEnv()
{
    // Built on the first call and destroyed at program exit, so both benchmarks share one seeded
    // database. Each calls this before its loop, which keeps the seeding out of the timing.
    static Env env;
    return env;
}

// Removes every work field but the source (the database removes what lies under them).
void DropCopies()
{
    CTantaiDb db;
    db.Open(1);
    // The keys are gathered first and deleted after the walk, so the cursor never moves over a
    // table that is losing rows.
    std::vector<std::int64_t> keys;
    if (db.Seek(CTantaiDb::kKoujiBunya, 0, 0, 3)) {
        while (!db.IsEOF(CTantaiDb::kKoujiBunya)) {
            KoujiBunyaRec r;
            // A failed read ends the walk; the keys gathered so far are still deleted.
            if (!db.ReadKoujiBunya(r, 0)) break;
            if (r.key != TheEnv().bunya) keys.push_back(r.key);
            db.MoveNext(CTantaiDb::kKoujiBunya);
        }
    }
    for (std::int64_t k : keys) db.DeleteKoujiBunya(k);
}

// Times loading the work field rows plus the copy command itself. Deleting the copy happens with
// the timer paused, and it brings the table back to the source alone, so each pass copies the same
// amount from the same starting state.
void BM_CopyWorkField(benchmark::State& state)
{
    // Called for its effect: the folders must point at the seeded data before the rows are loaded.
    TheEnv();
    for (auto _ : state) {
        KoujiBunyaRows rows;
        rows.SetTable(0, 0);
        rows.Load();
        if (!rows.CopyRow(1)) state.SkipWithError("the copy was not written");
        state.PauseTiming();
        DropCopies();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kSymbols);
}
BENCHMARK(BM_CopyWorkField)->Unit(benchmark::kMillisecond);

// The floor: the same groups, composition blocks, symbols and details read with one SELECT each
// and inserted under new keys with prepared INSERTs, in one transaction.
void BM_RawSqliteCopy(benchmark::State& state)
{
    Env& env = TheEnv();
    sqlite3* db = nullptr;
    sqlite3_open_v2((Folders::Master() / CTantaiDb::kFileName).c_str(), &db, SQLITE_OPEN_READWRITE, nullptr);
    // SQLite sets foreign key enforcement per connection. Without it the DELETE at the end of each
    // pass would remove only the work field row and leave its groups and symbols behind.
    // synchronous=FULL makes each commit wait for the disk.
    sqlite3_exec(db, "PRAGMA foreign_keys=ON; PRAGMA synchronous=FULL", nullptr, nullptr, nullptr);
    sqlite3_stmt *selGroups = nullptr, *selKousei = nullptr, *selSymbols = nullptr, *selDetail = nullptr,
                 *insBunya = nullptr, *insGroup = nullptr, *insKousei = nullptr, *insSymbol = nullptr,
                 *insDetail = nullptr;
    sqlite3_prepare_v2(db, "SELECT * FROM \"単体グループ\" WHERE \"親分野ＩＤ\" = ?1 ORDER BY \"グループＩＤ\"", -1,
                       &selGroups, nullptr);
    sqlite3_prepare_v2(db, "SELECT * FROM \"単体構成\" WHERE \"単体構成ＩＤ\" = ?1", -1, &selKousei, nullptr);
    sqlite3_prepare_v2(db, "SELECT * FROM \"単体シンボル\" WHERE \"親グループＩＤ\" = ?1 ORDER BY \"シンボルＩＤ\"", -1,
                       &selSymbols, nullptr);
    sqlite3_prepare_v2(db, "SELECT * FROM \"単体詳細\" WHERE \"単体詳細ＩＤ\" = ?1", -1, &selDetail, nullptr);
    // The INSERT statements name no columns, so the number of placeholders must equal the column
    // count of the table or the prepare fails. The same counts (5, 2, 7 and 14) are passed to
    // copyRow below.
    sqlite3_prepare_v2(db, "INSERT INTO \"工事分野\" VALUES (?,?,?)", -1, &insBunya, nullptr);
    sqlite3_prepare_v2(db, "INSERT INTO \"単体グループ\" VALUES (?,?,?,?,?)", -1, &insGroup, nullptr);
    sqlite3_prepare_v2(db, "INSERT INTO \"単体構成\" VALUES (?,?)", -1, &insKousei, nullptr);
    sqlite3_prepare_v2(db, "INSERT INTO \"単体シンボル\" VALUES (?,?,?,?,?,?,?)", -1, &insSymbol, nullptr);
    sqlite3_prepare_v2(db, "INSERT INTO \"単体詳細\" VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?)", -1, &insDetail, nullptr);
    // A failed prepare leaves its statement null, so one test here covers all nine before the
    // timed loop starts.
    if (!selGroups || !selKousei || !selSymbols || !selDetail || !insBunya || !insGroup || !insKousei || !insSymbol ||
        !insDetail) {
        state.SkipWithError(sqlite3_errmsg(db));
        sqlite3_close(db);
        return;
    }
    // Copies the current row of `from` into `to` with a new key and parent in the first two columns.
    auto copyRow = [](sqlite3_stmt* from, sqlite3_stmt* to, std::int64_t key, std::int64_t parent, int columns,
                      bool parentColumn) {
        sqlite3_bind_int64(to, 1, key);
        int first = 1;
        // Groups, symbols and details have a parent in column two. The composition block has not,
        // so there its second column is copied like any other data.
        if (parentColumn) {
            sqlite3_bind_int64(to, 2, parent);
            first = 2;
        }
        // Result columns count from 0 and parameters from 1, hence f + 1. For a group, first is 2
        // and columns is 5, so columns 2 to 4 go to parameters 3 to 5.
        for (int f = first; f < columns; ++f) sqlite3_bind_value(to, f + 1, sqlite3_column_value(from, f));
        sqlite3_step(to);
        sqlite3_reset(to);
    };
    // The work field, groups and symbols all draw their new keys from this one counter, so no two
    // rows of a pass share a number. It may start at the same value when the benchmark is run
    // again, because each pass deletes its copy.
    std::int64_t next = 900000000000;
    for (auto _ : state) {
        // IMMEDIATE takes the write lock at once instead of at the first INSERT.
        sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        const std::int64_t newBunya = ++next;
        sqlite3_bind_int64(insBunya, 1, newBunya);
        sqlite3_bind_text(insBunya, 2, "copy", 4, SQLITE_STATIC);
        sqlite3_bind_int(insBunya, 3, 2);
        sqlite3_step(insBunya);
        sqlite3_reset(insBunya);
        sqlite3_bind_int64(selGroups, 1, env.bunya);
        // This SELECT stays open while rows are inserted into the same table. The new groups carry
        // newBunya as parent, so they do not match the condition and the walk ends after the
        // source groups.
        while (sqlite3_step(selGroups) == SQLITE_ROW) {
            const std::int64_t oldGroup = sqlite3_column_int64(selGroups, 0);
            const std::int64_t newGroup = ++next;
            copyRow(selGroups, insGroup, newGroup, newBunya, 5, true);
            sqlite3_bind_int64(selKousei, 1, oldGroup);
            // There is at most one block per group, so a single step is enough; a group without
            // one is copied without one.
            if (sqlite3_step(selKousei) == SQLITE_ROW) copyRow(selKousei, insKousei, newGroup, 0, 2, false);
            sqlite3_reset(selKousei);
            sqlite3_bind_int64(selSymbols, 1, oldGroup);
            while (sqlite3_step(selSymbols) == SQLITE_ROW) {
                const std::int64_t oldSymbol = sqlite3_column_int64(selSymbols, 0);
                const std::int64_t newSymbol = ++next;
                copyRow(selSymbols, insSymbol, newSymbol, newGroup, 7, true);
                sqlite3_bind_int64(selDetail, 1, oldSymbol);
                if (sqlite3_step(selDetail) == SQLITE_ROW) copyRow(selDetail, insDetail, newSymbol, newGroup, 14, true);
                sqlite3_reset(selDetail);
            }
            // A statement that has been stepped must be reset before it can be bound again,
            // otherwise the next group's key would be refused.
            sqlite3_reset(selSymbols);
        }
        sqlite3_reset(selGroups);
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
        state.PauseTiming();
        // Deleting the work field row takes its groups, symbols and details with it through the
        // foreign keys. The timer is paused, so only the copy is measured.
        const std::string del = "DELETE FROM \"工事分野\" WHERE \"工事分野ＩＤ\" = " + std::to_string(newBunya);
        sqlite3_exec(db, del.c_str(), nullptr, nullptr, nullptr);
        state.ResumeTiming();
    }
    // Statements are finalized before the connection is closed, since sqlite3_close refuses to
    // close while any are left.
    for (sqlite3_stmt* st : {selGroups, selKousei, selSymbols, selDetail, insBunya, insGroup, insKousei, insSymbol,
                             insDetail})
        sqlite3_finalize(st);
    sqlite3_close(db);
    state.SetItemsProcessed(state.iterations() * kSymbols);
}
BENCHMARK(BM_RawSqliteCopy)->Unit(benchmark::kMillisecond);

}  // namespace
