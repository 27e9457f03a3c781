// Copying a composite major category holding 200 middle categories of 300 composites each (the
// copy command of the major-category pane: every middle category and every composite with its
// composition rows under new keys, one transaction), per composite, beside the same rows read
// and inserted with raw SQLite statements in one transaction, in the same run.
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <cstring>
#include <sqlite3.h>

#include "BenchScale.h"
#include "common/DaoFieldIo.h"
#include "common/Folders.h"
#include "materials/composite/FukugouCategoryRows.h"
#include "platform/Cp932.h"
#include "platform/dao/DaoDatabase.h"

namespace {

// The second figure is the smaller size for the run with the tests, so a full run copies 200 * 300
// = 60000 composites and the short one 20 * 300 = 6000.
const int kMiddles = BenchScale(200, 20);
constexpr int kPerMiddle = 300;
const int kComposites = kMiddles * kPerMiddle;
// Column count of the composite table, matching the nine placeholders of the raw INSERT: key,
// parent key, three texts (2 to 4) and the four columns 5 to 8, which are carried over as they
// are.
constexpr int kDetailFields = 9;

struct Env {
    std::filesystem::path dir;
    std::int64_t major = 0;
    Env()
    {
        char tmpl[] = "/tmp/fukugoucopyXXXXXX";
        dir = mkdtemp(tmpl);
        Folders::SetHome(dir);
        Folders::CreateWorkFolders();
        const std::string name = Utf8ToCp932("照明器具取付").value();
        const std::string spec = Utf8ToCp932("ＬＥＤ　４０Ｗ").value();
        CFukugouDb db;
        db.Open(0);
        // Every insert of the fixture goes into this one transaction. It is declared after db, so
        // it is also destroyed before it.
        DaoTransaction tx(db.Database());
        FukugouDaibunruiRec ma{};
        ma.division = 1;
        std::strcpy(ma.name, "M");
        ma.row = 1;
        db.WriteMajor(ma);
        // The write fills in the key of the new record, so it can be read only after WriteMajor;
        // the middle categories use theirs the same way for the composites below.
        major = ma.key;
        for (int m = 0; m < kMiddles; ++m) {
            FukugouChuubunruiRec mi{};
            mi.parentKey = ma.key;
            std::strcpy(mi.name, "m");
            mi.row = static_cast<std::int16_t>(m + 1);
            db.WriteMiddle(mi);
            for (int i = 0; i < kPerMiddle; ++i) {
                FukugouShousaiRec d{};
                d.parentKey = mi.key;
                CopySjisField(d.name, name);
                CopySjisField(d.spec, spec + std::to_string(i));
                d.price = 10000 * i;
                d.cost = 8000 * i;
                // The five rows get types 1 to 5 and quantities 10000 to 50000; whatever rows
                // follow stay zero from the initialisation of d.
                for (int k = 0; k < 5; ++k) {
                    d.rows[k].type = static_cast<std::int16_t>(k + 1);
                    CopySjisField(d.rows[k].name, name);
                    d.rows[k].quantity = 10000 * (k + 1);
                }
                d.row = static_cast<std::int16_t>(i + 1);
                db.WriteDetail(d);
            }
        }
        tx.Commit();
    }
    ~Env()
    {
        // With an error code remove_all reports a failure there instead of throwing, which would
        // end the program from inside a destructor.
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
};

Env& TheEnv()
{
    // Built on the first call and shared by both benchmarks, which call it ahead of their timed
    // loops so that filling the master is not measured. The folder goes when the program exits.
    static Env env;
    return env;
}

// Removes every major category but the source (the database removes what lies under them).
void DropCopies()
{
    CFukugouDb db;
    db.Open(0);
    // The keys are gathered first and deleted after the walk, so the cursor never moves over a
    // table that is losing rows.
    std::vector<std::int64_t> keys;
    if (db.Seek(CFukugouDb::kDaibunrui, 2, 1, 2)) {
        while (!db.IsEOF(CFukugouDb::kDaibunrui)) {
            FukugouDaibunruiRec r{};
            // The walk stops at the first record of another division, or at one that cannot be
            // read.
            if (!db.ReadMajor(r, 0) || r.division != 1) break;
            if (r.key != TheEnv().major) keys.push_back(std::int64_t{r.key});
            db.MoveNext(CFukugouDb::kDaibunrui);
        }
    }
    for (std::int64_t k : keys) db.DeleteMajor(k);
}

void BM_CopyFukugouMajorCategory(benchmark::State& state)
{
    TheEnv();
    for (auto _ : state) {
        // Made anew in each pass, so the time includes loading the table as well as the copy.
        FukugouMajorRows rows;
        rows.SetTable(0, 1);
        rows.Load();
        if (!rows.CopyRow(1)) state.SkipWithError("the copy was not written");
        // Deleting the copy is not timed. It leaves the source as the only major category of its
        // division, so the next pass again finds it in row 1.
        state.PauseTiming();
        DropCopies();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kComposites);
}
BENCHMARK(BM_CopyFukugouMajorCategory)->Unit(benchmark::kMillisecond)->Iterations(1);

// The floor: the same middle categories and composites read with one SELECT each and inserted
// under new keys with one prepared INSERT, in one transaction (texts CP932 both ways).
void BM_RawSqliteFukugouCopy(benchmark::State& state)
{
    Env& env = TheEnv();
    sqlite3* db = nullptr;
    sqlite3_open_v2((Folders::Master() / CFukugouDb::kFileName).c_str(), &db, SQLITE_OPEN_READWRITE, nullptr);
    // SQLite enforces foreign keys only on connections that ask for it, and the DELETE after each
    // pass names just the major category. FULL makes COMMIT wait until the data is synced.
    sqlite3_exec(db, "PRAGMA foreign_keys=ON; PRAGMA synchronous=FULL", nullptr, nullptr, nullptr);
    sqlite3_stmt *selMiddles = nullptr, *selDetails = nullptr, *insMajor = nullptr, *insMiddle = nullptr,
                 *insDetail = nullptr;
    sqlite3_prepare_v2(db, "SELECT * FROM \"複合中分類\" WHERE \"親大分類ID\" = ?1 ORDER BY rowid", -1, &selMiddles, nullptr);
    sqlite3_prepare_v2(db, "SELECT * FROM \"複合詳細\" WHERE \"親中分類ID\" = ?1 ORDER BY rowid", -1, &selDetails, nullptr);
    sqlite3_prepare_v2(db, "INSERT INTO \"複合大分類\" VALUES (?,?,?,?)", -1, &insMajor, nullptr);
    sqlite3_prepare_v2(db, "INSERT INTO \"複合中分類\" VALUES (?,?,?,?)", -1, &insMiddle, nullptr);
    sqlite3_prepare_v2(db, "INSERT INTO \"複合詳細\" VALUES (?,?,?,?,?,?,?,?,?)", -1, &insDetail, nullptr);
    // A statement that fails to prepare is left null, so this one test covers all five.
    if (!selMiddles || !selDetails || !insMajor || !insMiddle || !insDetail) {
        state.SkipWithError(sqlite3_errmsg(db));
        sqlite3_close(db);
        return;
    }
    // One counter gives the keys of all three tables, the first being 900000000001. It runs on
    // between passes, so no pass uses a key of an earlier one.
    std::int64_t next = 900000000000;
    for (auto _ : state) {
        sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        const std::int64_t newMajor = ++next;
        sqlite3_bind_int64(insMajor, 1, newMajor);
        sqlite3_bind_int(insMajor, 2, 1);
        sqlite3_bind_text(insMajor, 3, "M", 1, SQLITE_STATIC);
        sqlite3_bind_int(insMajor, 4, 2);
        sqlite3_step(insMajor);
        sqlite3_reset(insMajor);
        sqlite3_bind_int64(selMiddles, 1, env.major);
        // This SELECT stays open while rows are added to the table it reads. The new rows have
        // newMajor as parent and so never match its condition; the inner SELECT is kept apart from
        // its inserts by newMiddle in the same way.
        while (sqlite3_step(selMiddles) == SQLITE_ROW) {
            const std::int64_t oldMiddle = sqlite3_column_int64(selMiddles, 0);
            const std::int64_t newMiddle = ++next;
            sqlite3_bind_int64(insMiddle, 1, newMiddle);
            sqlite3_bind_int64(insMiddle, 2, newMajor);
            // Columns count from 0 and parameters from 1, hence f + 1: columns 2 and 3 go to
            // parameters 3 and 4 with their stored types.
            for (int f = 2; f < 4; ++f) sqlite3_bind_value(insMiddle, f + 1, sqlite3_column_value(selMiddles, f));
            sqlite3_step(insMiddle);
            sqlite3_reset(insMiddle);
            sqlite3_bind_int64(selDetails, 1, oldMiddle);
            while (sqlite3_step(selDetails) == SQLITE_ROW) {
                sqlite3_bind_int64(insDetail, 1, ++next);
                sqlite3_bind_int64(insDetail, 2, newMiddle);
                for (int f = 2; f <= 4; ++f) {
                    std::string_view u(reinterpret_cast<const char*>(sqlite3_column_text(selDetails, f)),
                                       static_cast<std::size_t>(sqlite3_column_bytes(selDetails, f)));
                    // Each text makes the round trip through CP932 that the program's records
                    // require; one that cannot be converted becomes empty.
                    const std::string back = Cp932ToUtf8(Utf8ToCp932(u).value_or(""));
                    // SQLite has to take its own copy, because back is gone before the INSERT is
                    // stepped.
                    sqlite3_bind_text(insDetail, f + 1, back.data(), static_cast<int>(back.size()), SQLITE_TRANSIENT);
                }
                for (int f = 5; f < kDetailFields; ++f) sqlite3_bind_value(insDetail, f + 1, sqlite3_column_value(selDetails, f));
                sqlite3_step(insDetail);
                sqlite3_reset(insDetail);
            }
            // Without the reset the next middle category's key could not be bound, as SQLite
            // refuses to bind to a statement that is still stepped.
            sqlite3_reset(selDetails);
        }
        sqlite3_reset(selMiddles);
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
        state.PauseTiming();
        const std::string del = "DELETE FROM \"複合大分類\" WHERE \"複合大分類ID\" = " + std::to_string(newMajor);
        sqlite3_exec(db, del.c_str(), nullptr, nullptr, nullptr);
        state.ResumeTiming();
    }
    // Statements go before the connection, since sqlite3_close refuses to close while some are
    // left.
    for (sqlite3_stmt* st : {selMiddles, selDetails, insMajor, insMiddle, insDetail}) sqlite3_finalize(st);
    sqlite3_close(db);
    state.SetItemsProcessed(state.iterations() * kComposites);
}
BENCHMARK(BM_RawSqliteFukugouCopy)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
