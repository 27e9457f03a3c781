// Copying a major category of 20 middle categories with 500 materials each (the row command of
// the major-category pane: everything under new keys, one transaction), per material, beside
// the same rows read and inserted with raw SQLite statements in one transaction, in the same run.
#include <benchmark/benchmark.h>
#include <cstring>
#include <sqlite3.h>

#include "common/Folders.h"
#include "materials/bugake/CategoryRows.h"
#include "materials/bugake/ZairyouDb.h"
#include "platform/Cp932.h"

namespace {

// Both benchmarks report kMaterials, 20 * 500 = 10,000, as the items of one iteration, and the
// fixture is filled by loops over the same two constants, so a changed size carries through to the
// per-material rate.
constexpr int kMiddles = 20;
constexpr int kPerMiddle = 500;
constexpr int kMaterials = kMiddles * kPerMiddle;
// The column count of a 材料詳細 row as the raw copy treats it: 0 and 1 are the row's key and its
// parent's, 2 to 4 are texts, and 5 to 30 are copied as integers. The raw INSERT gets one
// placeholder per column, so SQLite refuses to prepare it if the table has a different number.
constexpr int kFields = 31;

// The source data, built once in a temporary folder. The home must be set and the work folders
// made before the database is opened, because the raw side too finds its file through Folders.
// `major` keeps the key of the source category, which DropCopies spares and the raw copy reads
// from.
struct Env {
    std::filesystem::path dir;
    std::int64_t major = 0;
    Env()
    {
        char tmpl[] = "/tmp/bugakecopyXXXXXX";
        dir = mkdtemp(tmpl);
        Folders::SetHome(dir);
        Folders::CreateWorkFolders();
        const std::string name = Utf8ToCp932("ＣＶケーブル").value();
        const std::string spec = Utf8ToCp932("３．５ｓｑ－３Ｃ ").value();
        CZairyouDb db;
        db.Open(1, 1);
        // One transaction spans all 1 + 20 + 10,000 = 10,021 writes of the fixture.
        DaoTransaction tx(db.Database());
        ZairyouDaibunruiRec ma{};
        ma.kubun = 1;
        std::strcpy(ma.name, "M");
        ma.row = 1;
        db.WriteMajor(ma);
        // The record's key started at 0, so from here on the fixture relies on WriteMajor having
        // put the new key into it; the middle categories are tied to their parent the same way,
        // and the materials to theirs.
        major = ma.key;
        for (int m = 0; m < kMiddles; ++m) {
            ZairyouChuubunruiRec mi{};
            mi.parentKey = ma.key;
            std::strcpy(mi.name, "m");
            mi.row = static_cast<std::int16_t>(m + 1);
            db.WriteMiddle(mi);
            for (int i = 0; i < kPerMiddle; ++i) {
                ZairyouShousaiRec d{};
                d.parentKey = mi.key;
                CopySjisField(d.name, name);
                CopySjisField(d.spec, spec + std::to_string(i));
                // Four prices and four costs that differ from row to row: material 12 gets 120,
                // 121, 122 and 123 in both.
                for (int k = 0; k < 4; ++k) d.prices[k] = d.costs[k] = i * 10 + k;
                d.row = static_cast<std::int16_t>(i + 1);
                db.WriteDetail(d);
            }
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
    // Built by the first caller and removed at exit. A benchmark must call this before it uses
    // Folders, since the constructor sets the home.
    static Env env;
    return env;
}

// Removes every major category but the source (the database removes what lies under them).
void DropCopies()
{
    CZairyouDb db;
    db.Open(1, 1);
    // The keys are gathered first and deleted after the walk, so that no row disappears under the
    // cursor while it is moving.
    std::vector<std::int64_t> keys;
    if (db.Seek(0, 2, 1, 2)) {
        while (!db.IsEOF(0)) {
            ZairyouDaibunruiRec r{};
            if (!db.ReadMajor(r, 0)) break;
            if (r.key != TheEnv().major) keys.push_back(r.key);
            // A true result from MoveNext ends the walk, just as a failed read does above.
            if (db.MoveNext(0)) break;
        }
    }
    for (std::int64_t k : keys) db.DeleteMajor(k);
}

void BM_CopyMajorCategory(benchmark::State& state)
{
    // Called for its effect alone: the home has to point at the fixture before MajorRows loads
    // anything.
    TheEnv();
    for (auto _ : state) {
        // A new row set is loaded in each iteration, so the time covers the load as well as the
        // copy.
        MajorRows rows;
        rows.SetTable(1, 1);
        rows.Load();
        if (!rows.CopyRow(1)) state.SkipWithError("the copy was not written");
        // The copy is removed off the clock. Left in place, each iteration would add another
        // 10,000 materials and the next would work on a larger file.
        state.PauseTiming();
        DropCopies();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kMaterials);
}
BENCHMARK(BM_CopyMajorCategory)->Unit(benchmark::kMillisecond);

// The floor: the same middle categories and materials read with one SELECT each and inserted
// under new keys with one prepared INSERT, in one transaction (texts CP932 both ways).
void BM_RawSqliteCopy(benchmark::State& state)
{
    Env& env = TheEnv();
    sqlite3* db = nullptr;
    sqlite3_open_v2((Folders::Master() / CZairyouDb::kFileNames[1]).c_str(), &db, SQLITE_OPEN_READWRITE, nullptr);
    // Foreign keys are off by default in SQLite and are set per connection; the delete after each
    // iteration needs them to reach the rows below the category. With FULL, each commit waits for
    // the disk.
    sqlite3_exec(db, "PRAGMA foreign_keys=ON; PRAGMA synchronous=FULL", nullptr, nullptr, nullptr);
    sqlite3_stmt *selMiddles = nullptr, *selDetails = nullptr, *insMajor = nullptr, *insMiddle = nullptr,
                 *insDetail = nullptr;
    sqlite3_prepare_v2(db, "SELECT * FROM \"中分類\" WHERE \"親大分類ＩＤ\" = ?1 ORDER BY rowid", -1, &selMiddles, nullptr);
    sqlite3_prepare_v2(db, "SELECT * FROM \"材料詳細\" WHERE \"親中分類ＩＤ\" = ?1 ORDER BY rowid", -1, &selDetails, nullptr);
    sqlite3_prepare_v2(db, "INSERT INTO \"大分類\" VALUES (?,?,?,?)", -1, &insMajor, nullptr);
    sqlite3_prepare_v2(db, "INSERT INTO \"中分類\" VALUES (?,?,?,?,?,?)", -1, &insMiddle, nullptr);
    std::string sql = "INSERT INTO \"材料詳細\" VALUES (";
    for (int f = 0; f < kFields; ++f) sql += f ? ",?" : "?";
    sql += ")";
    sqlite3_prepare_v2(db, sql.c_str(), -1, &insDetail, nullptr);
    if (!selMiddles || !selDetails || !insMajor || !insMiddle || !insDetail) {
        state.SkipWithError(sqlite3_errmsg(db));
        sqlite3_close(db);
        return;
    }
    // One counter supplies the keys of all three tables. An iteration uses 10,021 of them, the
    // first being 900000000001, and the count runs on across iterations so that no key is used
    // twice.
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
        while (sqlite3_step(selMiddles) == SQLITE_ROW) {
            const std::int64_t oldMiddle = sqlite3_column_int64(selMiddles, 0);
            const std::int64_t newMiddle = ++next;
            sqlite3_bind_int64(insMiddle, 1, newMiddle);
            sqlite3_bind_int64(insMiddle, 2, newMajor);
            // Columns count from 0 and parameters from 1, hence f + 1. The four values pass from
            // one statement to the other without conversion.
            for (int f = 2; f < 6; ++f) sqlite3_bind_value(insMiddle, f + 1, sqlite3_column_value(selMiddles, f));
            sqlite3_step(insMiddle);
            sqlite3_reset(insMiddle);
            sqlite3_bind_int64(selDetails, 1, oldMiddle);
            while (sqlite3_step(selDetails) == SQLITE_ROW) {
                sqlite3_bind_int64(insDetail, 1, ++next);
                sqlite3_bind_int64(insDetail, 2, newMiddle);
                for (int f = 2; f <= 4; ++f) {
                    std::string_view u(reinterpret_cast<const char*>(sqlite3_column_text(selDetails, f)),
                                       static_cast<std::size_t>(sqlite3_column_bytes(selDetails, f)));
                    // The detour through CP932 and back gives the raw side the conversions a
                    // record with CP932 fields needs. Text that can't be converted becomes empty.
                    const std::string back = Cp932ToUtf8(Utf8ToCp932(u).value_or(""));
                    // SQLite has to take its own copy here, because `back` is gone before the
                    // insert is stepped.
                    sqlite3_bind_text(insDetail, f + 1, back.data(), static_cast<int>(back.size()), SQLITE_TRANSIENT);
                }
                for (int f = 5; f < kFields; ++f) sqlite3_bind_int64(insDetail, f + 1, sqlite3_column_int64(selDetails, f));
                sqlite3_step(insDetail);
                sqlite3_reset(insDetail);
            }
            // The statement must be reset before the next middle category's key can be bound;
            // SQLite refuses a bind on a statement still in use.
            sqlite3_reset(selDetails);
        }
        sqlite3_reset(selMiddles);
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
        state.PauseTiming();
        sqlite3_exec(db, "PRAGMA foreign_keys=ON", nullptr, nullptr, nullptr);
        const std::string del = "DELETE FROM \"大分類\" WHERE \"大分類ＩＤ\" = " + std::to_string(newMajor);
        sqlite3_exec(db, del.c_str(), nullptr, nullptr, nullptr);
        state.ResumeTiming();
    }
    // Statements go before the connection: sqlite3_close refuses to close while any are left.
    for (sqlite3_stmt* st : {selMiddles, selDetails, insMajor, insMiddle, insDetail}) sqlite3_finalize(st);
    sqlite3_close(db);
    state.SetItemsProcessed(state.iterations() * kMaterials);
}
BENCHMARK(BM_RawSqliteCopy)->Unit(benchmark::kMillisecond);

}  // namespace
