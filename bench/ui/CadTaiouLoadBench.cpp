// The CAD-material mapping window loading a subgroup of 200 rows out of a mapping table of 20,000
// (100 subgroups), with the names of their labour-rated and composite materials, beside the same
// reads done with raw SQLite statements in the same run. Figures are per mapping row.
#include <QApplication>
#include <benchmark/benchmark.h>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <sqlite3.h>

#include "../BenchDataFolder.h"
#include "../BenchScale.h"
#include "cad/CadZairyouTaiouDb.h"
#include "cad/ui/CadZairyouTaiouWnd.h"
#include "common/DaoFieldIo.h"
#include "common/ui/SpreadSheet.h"
#include "materials/bugake/ZairyouDb.h"
#include "materials/composite/FukugouDb.h"
#include "platform/Cp932.h"
#include "platform/ui/UiSetup.h"

namespace {

// Both the fixture's row count and the divisor of the per-row figures, so the two stay in step
// when it changes.
constexpr int kRowsPerSubGroup = 200;
// The table's size in the run with the tests is 5 subgroups (BenchScale.h).
const int kSubGroups = BenchScale(100, 5);

// Builds the materials, the composites and the mapping table that joins them. The two key vectors
// run in parallel: index i names the material and the composite that mapping row i of each
// subgroup points to. The folder is the first member, so it exists before the constructor body
// opens a database and is destroyed last.
struct Env {
    BenchDataFolder folder;
    std::vector<std::int64_t> materials;
    std::vector<std::int64_t> composites;
    Env()
    {
        {
            // The block's end destroys this database object before the composites are written, and
            // only the keys are carried on.
            CZairyouDb db;
            db.Open(0, 1);
            ZairyouDaibunruiRec major{};
            CopySjisField(major.name, "M");
            db.WriteMajor(major);
            ZairyouChuubunruiRec middle{};
            CopySjisField(middle.name, "m");
            // Parents are written before their children, because each child record copies the key
            // out of its parent's record after the write.
            middle.parentKey = major.key;
            db.WriteMiddle(middle);
            dao_field::WriteGroup(db.Database(), [&] {
                for (int i = 1; i <= kRowsPerSubGroup; ++i) {
                    ZairyouShousaiRec r{};
                    r.parentKey = middle.key;
                    CopySjisField(r.name, Utf8ToCp932("ＶＶＦケーブル").value());
                    CopySjisField(r.spec, "2.0-3C " + std::to_string(i));
                    r.row = static_cast<std::int16_t>(i);
                    db.WriteDetail(r);
                    // Taken after WriteDetail, from a record that started zeroed and whose key
                    // this code never sets itself.
                    materials.push_back(r.key);
                }
                return true;
            });
        }
        {
            CFukugouDb db;
            db.Open(1);
            FukugouDaibunruiRec major;
            CopySjisField(major.name, "M");
            major.division = 1;
            db.WriteMajor(major);
            FukugouChuubunruiRec middle;
            CopySjisField(middle.name, "m");
            middle.parentKey = major.key;
            db.WriteMiddle(middle);
            dao_field::WriteGroup(db.Database(), [&] {
                for (int i = 1; i <= kRowsPerSubGroup; ++i) {
                    FukugouShousaiRec c;
                    c.parentKey = middle.key;
                    CopySjisField(c.name, Utf8ToCp932("器具取付").value());
                    CopySjisField(c.spec, std::to_string(i));
                    c.row = static_cast<std::int16_t>(i);
                    db.WriteDetail(c);
                    composites.push_back(c.key);
                }
                return true;
            });
        }
        CCadZairyouTaiouDb db;
        db.Open();
        CadGroupRec g;
        g.code = 1;
        CopySjisField(g.name, "g");
        db.WriteGroup(g, 1);
        // Runs on across the subgroups, so each mapping row has its own key: 100 subgroups of 200
        // rows use 1 to 20000.
        std::int64_t id = 1;
        for (int s = 1; s <= kSubGroups; ++s) {
            CadSubGroupRec sub;
            // The codes start at 10001, the value the raw side binds to read the first subgroup.
            sub.code = 10000 + s;
            sub.parentCode = 1;
            CopySjisField(sub.name, "s" + std::to_string(s));
            db.WriteSubGroup(sub, s);
        }
        // The whole table in one transaction per subgroup.
        for (int s = 1; s <= kSubGroups; ++s) {
            for (int i = 0; i < kRowsPerSubGroup; ++i) {
                CadZairyouTaiouRec r;
                // Multiplying by 7919 scatters the codes so that the sort has work to do: rows 0,
                // 1 and 13 get 100000, 107919 and 102947. 7919 shares no factor with 100000, so
                // the 200 codes of a subgroup are distinct, and all have six digits.
                CopySjisField(r.code, std::to_string(100000 + (i * 7919) % 100000));
                CopySjisField(r.name, "symbol " + std::to_string(i));
                r.subGroupCode = 10000 + s;
                r.cadKey = id++;
                // Every subgroup maps the same 200 materials and composites, as i starts again at
                // 0. Both vectors hold kRowsPerSubGroup keys, so the index stays in range.
                r.bugakeKey = materials[static_cast<std::size_t>(i)];
                r.fukugouKey = composites[static_cast<std::size_t>(i)];
                db.WriteTaiou(r);
            }
        }
    }
};

// Built on the first call and shared by both benchmarks. Each calls it before its timing loop, so
// filling the tables is not timed.
Env& TheEnv()
{
    static Env env;
    return env;
}

// Reload: the groups, the first subgroup's 200 rows sorted by code and their materials' names.
void BM_WindowLoadSubGroup(benchmark::State& state)
{
    TheEnv();
    QWidget host;
    host.resize(1100, 800);
    auto* w = new CCadZairyouTaiouWnd();
    w->Open(&host, 928);
    for (auto _ : state) w->Reload();
    // Looks at the last of the 200 rows, so a reload that stopped early or found no names fails
    // the run instead of passing as a fast one.
    if (w->Grid()->GetCellValue(8, kRowsPerSubGroup).isEmpty()) state.SkipWithError("names missing");
    state.SetItemsProcessed(state.iterations() * kRowsPerSubGroup);
}
BENCHMARK(BM_WindowLoadSubGroup)->Unit(benchmark::kMicrosecond);

// The floor: the same rows by their subgroup, then each mapped material's and composite's name
// and spec by key, texts to CP932.
void BM_RawSqliteSameReads(benchmark::State& state)
{
    TheEnv();
    sqlite3* taiou = nullptr;
    sqlite3* materials = nullptr;
    sqlite3* composites = nullptr;
    // Opened read-only, which does not create a missing file, so TheEnv() has to have run first.
    // The results are not looked at here: a failed open shows as a null statement below.
    sqlite3_open_v2((Folders::Master() / CCadZairyouTaiouDb::kFileName).c_str(), &taiou, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_open_v2((Folders::Master() / CZairyouDb::kFileNames[0]).c_str(), &materials, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_open_v2((Folders::Master() / CFukugouDb::kFileName).c_str(), &composites, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* rows = nullptr;
    sqlite3_stmt* material = nullptr;
    sqlite3_stmt* composite = nullptr;
    // Prepared once, outside the loop, so the timed part only binds, steps and resets.
    sqlite3_prepare_v2(taiou,
                       "SELECT \"CAD材料コード\", \"ＣＡＤ材料名称\", \"ＣＡＤ材料規格\", \"CAD材料ＩＤ\", "
                       "\"歩掛材料ＩＤ\", \"複合材料ＩＤ\" FROM \"CAD材料対応テーブル\" WHERE \"CAD材料グループ\" = ?1",
                       -1, &rows, nullptr);
    sqlite3_prepare_v2(materials, "SELECT \"材料品名\", \"規格仕様\" FROM \"材料詳細\" WHERE \"材料ＩＤ\" = ?1", -1,
                       &material, nullptr);
    sqlite3_prepare_v2(composites, "SELECT \"単体名称\", \"規格\" FROM \"複合詳細\" WHERE \"複合材料ID\" = ?1", -1,
                       &composite, nullptr);
    if (!rows || !material || !composite) {
        state.SkipWithError("statements not prepared");
        return;
    }
    // The pointer SQLite returns lasts only until the statement is stepped or reset, so the text
    // is converted into a string of its own at once. A NULL column and a text that CP932 cannot
    // hold both become empty.
    auto text = [](sqlite3_stmt* st, int c) {
        const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(st, c));
        return Utf8ToCp932(t ? t : "").value_or("");
    };
    std::vector<CadZairyouTaiouRec> loaded(kRowsPerSubGroup);
    for (auto _ : state) {
        sqlite3_bind_int(rows, 1, 10001);
        int n = 0;
        // The count keeps the writes inside `loaded`, which has room for exactly kRowsPerSubGroup
        // records.
        while (sqlite3_step(rows) == SQLITE_ROW && n < kRowsPerSubGroup) {
            CadZairyouTaiouRec& r = loaded[static_cast<std::size_t>(n++)];
            CopySjisField(r.code, text(rows, 0));
            CopySjisField(r.name, text(rows, 1));
            CopySjisField(r.spec, text(rows, 2));
            r.cadKey = sqlite3_column_int64(rows, 3);
            r.bugakeKey = sqlite3_column_int64(rows, 4);
            r.fukugouKey = sqlite3_column_int64(rows, 5);
        }
        // A statement has to be reset before it can be bound again, so without this the next
        // iteration's bind would fail.
        sqlite3_reset(rows);
        // Only the n rows read are sorted, and equal codes keep the order of the query. With six
        // digits in each code, byte order is also number order: 102947 comes before 107919.
        std::stable_sort(loaded.begin(), loaded.begin() + n, [](const CadZairyouTaiouRec& a, const CadZairyouTaiouRec& b) {
            return std::memcmp(a.code, b.code, 12) < 0;
        });
        std::string names;
        for (int i = 0; i < n; ++i) {
            // Looked up one key at a time in sorted order. One step is enough for a key, and the
            // reset readies the statement for the next bind.
            sqlite3_bind_int64(material, 1, loaded[static_cast<std::size_t>(i)].bugakeKey);
            if (sqlite3_step(material) == SQLITE_ROW) names = text(material, 0) + text(material, 1);
            sqlite3_reset(material);
            sqlite3_bind_int64(composite, 1, loaded[static_cast<std::size_t>(i)].fukugouKey);
            if (sqlite3_step(composite) == SQLITE_ROW) names = text(composite, 0) + text(composite, 1);
            sqlite3_reset(composite);
        }
        // The row count is checked exactly, while `names` holds only the last texts found, so it
        // shows that lookups returned something, not that each one did.
        if (n != kRowsPerSubGroup || names.empty()) state.SkipWithError("rows missing");
    }
    // Statements go before their connections: sqlite3_close refuses to close one that still has
    // unfinalized statements.
    sqlite3_finalize(rows);
    sqlite3_finalize(material);
    sqlite3_finalize(composite);
    sqlite3_close(taiou);
    sqlite3_close(materials);
    sqlite3_close(composites);
    state.SetItemsProcessed(state.iterations() * kRowsPerSubGroup);
}
BENCHMARK(BM_RawSqliteSameReads)->Unit(benchmark::kMicrosecond);

}  // namespace

#include "../BenchUiMain.h"
