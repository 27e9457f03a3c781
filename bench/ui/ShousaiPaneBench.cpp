// The material detail pane's bulk paths over a middle category of 500 materials (the pane's
// most): loading and saving through its row table, and refilling all 500 grid rows, beside raw
// SQLite reads and writes of the same rows (all 31 fields, texts to CP932 and back) in the same
// run. The loads (the pane's and the browser list's) run at two sizes, over a category of n =
// 125 materials and over the one of 4n = 500. Figures are per material.
#include <QApplication>
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <sqlite3.h>

#include <algorithm>
#include <cstring>
#include <unordered_map>

#include "../BenchRatio.h"
#include "../BenchRawSqlite.h"
#include "common/DaoFieldIo.h"
#include "common/Folders.h"
#include "common/ui/SpreadSheet.h"
#include "materials/bugake/ShousaiRows.h"
#include "materials/bugake/ZairyouBrowseEntries.h"
#include "materials/bugake/ui/BugakeZaiShousaiPane.h"
#include "platform/Cp932.h"
#include "platform/ui/UiSetup.h"

namespace {

// Row numbers run from 1 to this value, and the small category takes a quarter of it, 125. The raw
// reads size their vectors by it and drop rows outside the range.
constexpr int kMaterials = 500;

// One middle category's record and its materials' keys, by row.
struct Category {
    ZairyouChuubunruiRec middle{};
    // keys[i] belongs to the material of row i + 1.
    std::vector<std::int64_t> keys;
};

// Builds the data of these benchmarks once in a temporary home: a major category, its two middle
// ones, 500 + 125 materials, then the symbols. The order matters, because each level stores the
// key of the record written before it.
struct Env {
    std::filesystem::path dir;
    Category large;  // 4n = 500 materials
    Category small;  // n = 125, written after the large one
    // The fields the benchmarks at the pane's full size use.
    ZairyouChuubunruiRec& middle = large.middle;
    // Bound to `large`, so a change made through either reference changes the shared category
    // itself.
    std::vector<std::int64_t>& keys = large.keys;
    // 1 picks the small category and any other argument the large one. CountOf makes the same
    // choice and has to stay in step, or the row checks fail.
    const Category& Of(std::int64_t n) const { return n == 1 ? small : large; }
    Env()
    {
        // A writable array, because mkdtemp puts the real name over the X's in place.
        char tmpl[] = "/tmp/shousaibenchXXXXXX";
        dir = mkdtemp(tmpl);
        setenv("HOBARUMITSE_HOME", dir.c_str(), 1);
        // The home is set before the first database is opened, so all the files land in the
        // temporary folder.
        Folders::SetHome(dir);
        Folders::CreateWorkFolders();
        CZairyouDb db;
        db.Open(1, 1);
        ZairyouDaibunruiRec major{};
        major.kubun = 1;
        CopySjisField(major.name, Utf8ToCp932("電線").value());
        db.WriteMajor(major);
        for (Category* c : {&large, &small}) {
            c->middle.parentKey = major.key;
            CopySjisField(c->middle.name, Utf8ToCp932(c == &large ? "ＣＶケーブル" : "ＩＶ電線").value());
            db.WriteMiddle(c->middle);
        }
        const std::string name = Utf8ToCp932("ＣＶケーブル　６００Ｖ").value();
        // All 625 materials go through one group call.
        dao_field::WriteGroup(db.Database(), [&] {
            for (Category* c : {&large, &small})
            for (int i = 1; i <= (c == &large ? kMaterials : kMaterials / 4); ++i) {
                // Zeroed for each material, so that no key or field of the material before is
                // carried into the next write.
                ZairyouShousaiRec r{};
                r.parentKey = c->middle.key;
                CopySjisField(r.name, name);
                CopySjisField(r.spec, Utf8ToCp932("３．５ｓｑ－３Ｃ ").value() + std::to_string(i));
                CopySjisField(r.unit, Utf8ToCp932("ｍ").value());
                r.listPrice = 20000000 + i;
                for (int k = 0; k < 4; ++k) {
                    // Steps of 100 per row leave room for the four columns, so no two cells share
                    // a price: row 1 holds 10000100 to 10000103, row 500 holds 10050000 to
                    // 10050003. The costs follow the same pattern from 7000100 and stay below the
                    // prices.
                    r.prices[k] = 10000000 + i * 100 + k;
                    r.costs[k] = 7000000 + i * 100 + k;
                }
                for (auto& l : r.labour) l = 1250;
                for (auto& x : r.rates) x = 50000;
                // Cycles through 0 to 7: row 7 gets 7, row 8 gets 0 and row 500 gets 4.
                r.kubun = static_cast<std::uint8_t>(i % 8);
                r.row = static_cast<std::int16_t>(i);
                db.WriteDetail(r);
                // Taken after WriteDetail, which is relied on to have put the new key into the
                // record; the symbols below are written under these keys.
                c->keys.push_back(r.key);
            }
            return true;
        });
        // Every material of the category has its line symbol, among the symbols of others.
        CZairyouSymbolDb symbols;
        symbols.Open();
        dao_field::WriteGroup(symbols.Database(), [&] {
            // These come before the materials' own symbols: where a material's key lies within 1
            // to 2000, the later write with the figures is the one meant to stand.
            for (std::int64_t other = 1; other <= 2000; ++other) {
                ZairyouSymbolRec s{};
                s.key = other;
                symbols.Write(s);
            }
            for (const Category* c : {&large, &small})
            for (std::int64_t key : c->keys) {
                ZairyouSymbolRec s{};
                s.key = key;
                s.displayFigure[0] = 0x18;
                s.printFigure[0] = 0x3C;
                symbols.Write(s);
            }
            return true;
        });
    }
    // Runs at program exit, as the object is a function's static. The error_code form of
    // remove_all reports a failure without throwing, which a destructor must not do.
    ~Env()
    {
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
};

Env& TheEnv()
{
    // Built on the first call and shared by the later benchmarks. The calls stand before the
    // timing loops, so writing the data is not measured.
    static Env env;
    return env;
}

// Asks Folders for the path on each call, so TheEnv() must have run first; the raw benchmarks call
// it at their start.
std::string MasterPath() { return (Folders::Master() / CZairyouDb::kFileNames[1]).string(); }
std::string SymbolPath() { return (Folders::Master() / CZairyouSymbolDb::kFileName).string(); }

// The materials of a size argument's category, and the counters per material.
int CountOf(std::int64_t n) { return n == 1 ? kMaterials / 4 : kMaterials; }
// The inverted rate gives seconds per material: time / (count × iterations). 1,000 passes over 500
// materials in 0.5 s give 1 µs. The benchmarks here do not ask for real time, so the rate rests on
// CPU time. Call it after the loop, when state.iterations() is final.
void PerMaterial(benchmark::State& state, int count)
{
    state.SetItemsProcessed(state.iterations() * count);
    state.counters["per_material"] =
        benchmark::Counter(count, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_RowsLoad(benchmark::State& state)
{
    const Category& category = TheEnv().Of(state.range(0));
    const int count = CountOf(state.range(0));
    CShousaiRows rows;
    rows.SetTable(1, 1);
    rows.SetMiddle(category.middle);
    BenchRatioClock clock;
    for (auto _ : state) rows.Load();
    clock.Report(state, "load/" + std::to_string(count), BenchSide::Program);
    // Looks at both ends of the last load: the last expected row and its symbol must be there, and
    // the next row must not. For the small category that means row 125 filled and row 126 empty.
    if (!rows.Holds(count) || rows.Symbol(count) == nullptr || rows.Holds(count + 1))
        state.SkipWithError("materials missing");
    PerMaterial(state, count);
}
BENCHMARK(BM_RowsLoad)->ArgName("n")->Arg(1)->Arg(4)->Unit(benchmark::kMicrosecond);

// The same with another connection to both files held open, as the running program has: the
// load's own open and close then no longer checkpoint the journal of the last connection.
void BM_RowsLoadBesideAnOpenConnection(benchmark::State& state)
{
    const Category& category = TheEnv().Of(state.range(0));
    const int count = CountOf(state.range(0));
    // Both connections live until the function returns, so they span all the loads. Closing them
    // before the loop would turn this into BM_RowsLoad again.
    CZairyouDb held;
    held.Open(1, 1);
    CZairyouSymbolDb heldSymbols;
    heldSymbols.Open();
    CShousaiRows rows;
    rows.SetTable(1, 1);
    rows.SetMiddle(category.middle);
    for (auto _ : state) rows.Load();
    if (!rows.Holds(count)) state.SkipWithError("materials missing");
    PerMaterial(state, count);
}
BENCHMARK(BM_RowsLoadBesideAnOpenConnection)->ArgName("n")->Arg(1)->Arg(4)->Unit(benchmark::kMicrosecond);

void BM_RowsSave(benchmark::State& state)
{
    Env& env = TheEnv();
    CShousaiRows rows;
    rows.SetTable(1, 1);
    rows.SetMiddle(env.middle);
    rows.Load();
    for (auto _ : state) {
        // Marked again in each pass, since the pass must end in a real save: an answer other than
        // Saved is reported as an error.
        rows.SetChanged();
        if (rows.Save() != SaveResult::Saved) state.SkipWithError("save failed");
    }
    state.SetItemsProcessed(state.iterations() * kMaterials);
}
BENCHMARK(BM_RowsSave)->Unit(benchmark::kMicrosecond);

void BM_RowsSaveBesideAnOpenConnection(benchmark::State& state)
{
    Env& env = TheEnv();
    // Holds the material file alone; the symbol file has no held connection here, unlike in the
    // load benchmark above.
    CZairyouDb held;
    held.Open(1, 1);
    CShousaiRows rows;
    rows.SetTable(1, 1);
    rows.SetMiddle(env.middle);
    rows.Load();
    for (auto _ : state) {
        rows.SetChanged();
        if (rows.Save() != SaveResult::Saved) state.SkipWithError("save failed");
    }
    state.SetItemsProcessed(state.iterations() * kMaterials);
}
BENCHMARK(BM_RowsSaveBesideAnOpenConnection)->Unit(benchmark::kMicrosecond);

// The order is the contract with BM_RawSqliteRead, which reads by index: 0 to 4 keys and texts, 5
// to 8 prices, 9 to 12 costs, 13 to 19 labour, 20 to 27 rates, then 28, 29 and 30. A column moved
// here would land in another field without an error.
constexpr const char* kColumns =
    "\"材料ＩＤ\", \"親中分類ＩＤ\", \"材料品名\", \"規格仕様\", \"単位\", \"標準単価\", \"単価(A)\", \"単価(B)\", "
    "\"単価(C)\", \"標準原価\", \"原価(A)\", \"原価(B)\", \"原価(C)\", \"標準歩掛\", \"隠蔽歩掛\", \"露出歩掛\", "
    "\"ﾋﾟｯﾄ歩掛\", \"ﾀﾞｸﾄ歩掛\", \"埋設歩掛\", \"補助歩掛\", \"補給率\", \"付属品率\", \"支持材率\", \"ｺﾈｸｼｮﾝ率\", "
    "\"加工材率\", \"継手率\", \"接合材率\", \"雑材率\", \"区分\", \"行番号\", \"定価\"";

// The symbols' floor, shared by both loads: the symbol file opened, one SELECT over the
// category's key range, each row matched by key to its material's place. Returns the matches.
template <typename KeyAt>
int RawReadSymbols(int count, KeyAt keyAt, std::int64_t lo, std::int64_t hi, std::vector<ZairyouSymbolRec>& symbols)
{
    // Built anew in each call, so the cost of matching is part of the raw time. The keys come
    // through `keyAt` because the two callers keep them in different record types.
    std::unordered_map<std::int64_t, int> rowOf;
    rowOf.reserve(static_cast<std::size_t>(count));
    // emplace keeps the first of equal keys. Places left without a key share the key 0, so the
    // matches then fall short of `count` and the caller reports it.
    for (int i = 0; i < count; ++i) rowOf.emplace(keyAt(i), i);
    sqlite3* sdb = BenchOpenAsProgram(SymbolPath());
    sqlite3_stmt* ss = nullptr;
    sqlite3_prepare_v2(sdb,
                       "SELECT \"シンボルＩＤ\", \"行表示図形\", \"行印刷図形\" FROM \"材料シンボル\" "
                       "WHERE \"シンボルＩＤ\" BETWEEN ?1 AND ?2 ORDER BY \"シンボルＩＤ\"",
                       -1, &ss, nullptr);
    int found = 0;
    // A failed prepare leaves the statement null: the result is then 0, which the callers report
    // as missing symbols, and finalizing null does nothing.
    if (ss) {
        sqlite3_bind_int64(ss, 1, lo);
        sqlite3_bind_int64(ss, 2, hi);
        while (sqlite3_step(ss) == SQLITE_ROW) {
            auto it = rowOf.find(sqlite3_column_int64(ss, 0));
            // The range can also take in symbols of keys outside the category; they are read but
            // not counted.
            if (it == rowOf.end()) continue;
            ZairyouSymbolRec& s = symbols[static_cast<std::size_t>(it->second)];
            s.key = it->first;
            // Copied at once, because SQLite's buffer holds only until the next step. A blob
            // longer than the field is cut to it; a shorter one leaves the rest of the field as it
            // was.
            std::memcpy(s.displayFigure, sqlite3_column_blob(ss, 1),
                        std::min<std::size_t>(sizeof s.displayFigure, static_cast<std::size_t>(sqlite3_column_bytes(ss, 1))));
            std::memcpy(s.printFigure, sqlite3_column_blob(ss, 2),
                        std::min<std::size_t>(sizeof s.printFigure, static_cast<std::size_t>(sqlite3_column_bytes(ss, 2))));
            ++found;
        }
    }
    // The statement goes before the connection: sqlite3_close refuses to close while one is still
    // open.
    sqlite3_finalize(ss);
    sqlite3_close(sdb);
    return found;
}

// The floor of a load: both files opened as the program opens them, one SELECT of the category's rows into records, texts
// to CP932, then one SELECT of their symbols over the category's key range, matched by key.
void BM_RawSqliteRead(benchmark::State& state)
{
    const Category& category = TheEnv().Of(state.range(0));
    const int count = CountOf(state.range(0));
    // Sized for the larger category at both sizes and allocated outside the timing.
    std::vector<ZairyouShousaiRec> rows(kMaterials);
    std::vector<ZairyouSymbolRec> symbols(kMaterials);
    // The ORDER BY column is the same in all selected rows, so it gives them no order among
    // themselves; each is placed by its row number instead.
    const std::string sql = std::string("SELECT ") + kColumns +
                            " FROM \"材料詳細\" WHERE \"親中分類ＩＤ\" = ?1 ORDER BY \"親中分類ＩＤ\"";
    // The keys are searched for their ends instead of being taken as ascending. This is done once,
    // outside the timing.
    const auto [lo, hi] = std::minmax_element(category.keys.begin(), category.keys.end());
    BenchRatioClock clock;
    for (auto _ : state) {
        sqlite3* db = BenchOpenAsProgram(MasterPath());
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr);
        sqlite3_bind_int64(st, 1, category.middle.key);
        int n = 0;
        while (sqlite3_step(st) == SQLITE_ROW) {
            ZairyouShousaiRec r{};
            r.key = sqlite3_column_int64(st, 0);
            r.parentKey = sqlite3_column_int64(st, 1);
            // Converts before the next step makes SQLite's pointer invalid. A text that CP932
            // cannot hold becomes empty.
            auto text = [st](int c) {
                return Utf8ToCp932(reinterpret_cast<const char*>(sqlite3_column_text(st, c))).value_or("");
            };
            CopySjisField(r.name, text(2));
            CopySjisField(r.spec, text(3));
            CopySjisField(r.unit, text(4));
            // Each group starts where the one before it ends: 5 + 4 = 9, 9 + 4 = 13, 13 + 7 = 20
            // and 20 + 8 = 28. A change of one array's length moves all the later indexes.
            for (int k = 0; k < 4; ++k) r.prices[k] = sqlite3_column_int64(st, 5 + k);
            for (int k = 0; k < 4; ++k) r.costs[k] = sqlite3_column_int64(st, 9 + k);
            for (int k = 0; k < 7; ++k) r.labour[k] = sqlite3_column_int64(st, 13 + k);
            for (int k = 0; k < 8; ++k) r.rates[k] = sqlite3_column_int64(st, 20 + k);
            r.kubun = static_cast<std::uint8_t>(sqlite3_column_int(st, 28));
            r.row = static_cast<std::int16_t>(sqlite3_column_int(st, 29));
            r.listPrice = sqlite3_column_int64(st, 30);
            // Row 1 goes to index 0. A row number outside 1 to 500 is not stored, but it still
            // counts in `n`, which tells how many rows the SELECT gave.
            if (r.row >= 1 && r.row <= kMaterials) rows[static_cast<std::size_t>(r.row - 1)] = r;
            ++n;
        }
        sqlite3_finalize(st);
        sqlite3_close(db);
        if (n != count) state.SkipWithError("rows missing");
        const auto keyAt = [&](int i) { return rows[static_cast<std::size_t>(i)].key; };
        if (RawReadSymbols(count, keyAt, *lo, *hi, symbols) != count)
            state.SkipWithError("symbols missing");
    }
    // The same label as in BM_RowsLoad, "load/125" or "load/500", so that the two sides of a size
    // belong together.
    clock.Report(state, "load/" + std::to_string(count), BenchSide::Raw);
    PerMaterial(state, count);
}
BENCHMARK(BM_RawSqliteRead)->ArgName("n")->Arg(1)->Arg(4)->Unit(benchmark::kMicrosecond);

// The material browser list of the same category: its 500 rows (品名 and 規格 placed by 行番号)
// with their line symbols, as a picker loads them.
void BM_BrowseListLoad(benchmark::State& state)
{
    const Category& category = TheEnv().Of(state.range(0));
    const int count = CountOf(state.range(0));
    ZairyouBrowseEntries list;
    list.Init(ZairyouBrowseEntries::kMaterial);
    BenchRatioClock clock;
    for (auto _ : state) list.Load(category.middle.key, 1, 1);
    clock.Report(state, "browse/" + std::to_string(count), BenchSide::Program);
    const auto last = static_cast<std::size_t>(count - 1);
    // Row `count` stands at index count - 1, so 499 for the large category. Only the last place is
    // looked at, as the rows are placed by number.
    if (list.Entries()[last].key == 0 || list.Symbols()[last].key == 0) state.SkipWithError("materials missing");
    PerMaterial(state, count);
}
BENCHMARK(BM_BrowseListLoad)->ArgName("n")->Arg(1)->Arg(4)->Unit(benchmark::kMicrosecond);

// Its floor: both files opened as the program opens them, one SELECT of the category's keys, rows, 品名 and 規格 into the
// list's texts (CP932, cut to the list's widths), then the symbols as the pane's floor reads them.
void BM_RawBrowseListRead(benchmark::State& state)
{
    const Category& category = TheEnv().Of(state.range(0));
    const int count = CountOf(state.range(0));
    std::vector<ZairyouBrowseEntry> entries(kMaterials);
    std::vector<ZairyouSymbolRec> symbols(kMaterials);
    const auto [lo, hi] = std::minmax_element(category.keys.begin(), category.keys.end());
    const auto cut = [](const std::string& text, std::size_t width) {
        return text.substr(0, SjisFitLength(text, width));
    };
    BenchRatioClock clock;
    for (auto _ : state) {
        // Emptied in each pass, within the timing, so that a row missing from this read cannot be
        // hidden by the one left from the pass before.
        for (auto& e : entries) e = {};
        for (auto& s : symbols) s = ZairyouSymbolRec{};
        sqlite3* db = BenchOpenAsProgram(MasterPath());
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db,
                           "SELECT \"材料ＩＤ\", \"材料品名\", \"規格仕様\", \"行番号\" FROM \"材料詳細\" "
                           "WHERE \"親中分類ＩＤ\" = ?1 ORDER BY \"親中分類ＩＤ\"",
                           -1, &st, nullptr);
        sqlite3_bind_int64(st, 1, category.middle.key);
        int n = 0;
        while (sqlite3_step(st) == SQLITE_ROW) {
            const int row = sqlite3_column_int(st, 3);
            // Unlike in the pane's raw read, such a row is not counted either, so it shows up as a
            // missing row below.
            if (row < 1 || row > kMaterials) continue;
            auto text = [st](int c) {
                return Utf8ToCp932(reinterpret_cast<const char*>(sqlite3_column_text(st, c))).value_or("");
            };
            ZairyouBrowseEntry& e = entries[static_cast<std::size_t>(row - 1)];
            e.key = sqlite3_column_int64(st, 0);
            // One space joins the two parts and nothing is padded, so a short name moves the
            // second part to the left.
            e.text = cut(text(1), 32) + " " + cut(text(2), 36);
            ++n;
        }
        sqlite3_finalize(st);
        sqlite3_close(db);
        if (n != count) state.SkipWithError("rows missing");
        const auto keyAt = [&](int i) { return entries[static_cast<std::size_t>(i)].key; };
        if (RawReadSymbols(count, keyAt, *lo, *hi, symbols) != count)
            state.SkipWithError("symbols missing");
    }
    clock.Report(state, "browse/" + std::to_string(count), BenchSide::Raw);
    PerMaterial(state, count);
}
BENCHMARK(BM_RawBrowseListRead)->ArgName("n")->Arg(1)->Arg(4)->Unit(benchmark::kMicrosecond);

// The floor of a save: one transaction updating every field of the same rows by key.
void BM_RawSqliteWrite(benchmark::State& state)
{
    Env& env = TheEnv();
    CShousaiRows rows;
    rows.SetTable(1, 1);
    rows.SetMiddle(env.middle);
    // Read once through the program's own table and outside the timing, so the raw side writes the
    // same values as BM_RowsSave.
    rows.Load();
    sqlite3* db = nullptr;
    // Without the create flag a missing file is an error instead of a new empty database. The
    // connection stays open over all the passes.
    sqlite3_open_v2(MasterPath().c_str(), &db, SQLITE_OPEN_READWRITE, nullptr);
    sqlite3_exec(db, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr);
    sqlite3_stmt* st = nullptr;
    // Prepared once for all rows. ?1 is the key in the WHERE clause and ?2 to ?31 are the fields,
    // each one higher than its index in kColumns because parameters count from 1: the prices start
    // at 6 here and at 5 there.
    sqlite3_prepare_v2(db,
                       "UPDATE \"材料詳細\" SET \"親中分類ＩＤ\"=?2, \"材料品名\"=?3, \"規格仕様\"=?4, \"単位\"=?5, "
                       "\"標準単価\"=?6, \"単価(A)\"=?7, \"単価(B)\"=?8, \"単価(C)\"=?9, \"標準原価\"=?10, "
                       "\"原価(A)\"=?11, \"原価(B)\"=?12, \"原価(C)\"=?13, \"標準歩掛\"=?14, \"隠蔽歩掛\"=?15, "
                       "\"露出歩掛\"=?16, \"ﾋﾟｯﾄ歩掛\"=?17, \"ﾀﾞｸﾄ歩掛\"=?18, \"埋設歩掛\"=?19, \"補助歩掛\"=?20, "
                       "\"補給率\"=?21, \"付属品率\"=?22, \"支持材率\"=?23, \"ｺﾈｸｼｮﾝ率\"=?24, \"加工材率\"=?25, "
                       "\"継手率\"=?26, \"接合材率\"=?27, \"雑材率\"=?28, \"区分\"=?29, \"行番号\"=?30, \"定価\"=?31 "
                       "WHERE \"材料ＩＤ\"=?1",
                       -1, &st, nullptr);
    if (!st) {
        // Passed on before the close, as the message belongs to the connection.
        state.SkipWithError(sqlite3_errmsg(db));
        sqlite3_close(db);
        return;
    }
    for (auto _ : state) {
        // One transaction for each pass. Without it SQLite would commit after every single UPDATE,
        // and the figure would be that of up to 500 commits.
        sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
        for (const ZairyouShousaiRec& r : rows.Rows()) {
            // An empty place in the table has the key 0 and no record to update.
            if (r.key == 0) continue;
            sqlite3_bind_int64(st, 1, r.key);
            sqlite3_bind_int64(st, 2, r.parentKey);
            const std::string texts[3] = {Cp932ToUtf8(SjisFieldText(r.name)), Cp932ToUtf8(SjisFieldText(r.spec)),
                                          Cp932ToUtf8(SjisFieldText(r.unit))};
            // SQLITE_TRANSIENT makes SQLite take its own copy; the length -1 means up to the
            // closing zero.
            for (int k = 0; k < 3; ++k) sqlite3_bind_text(st, 3 + k, texts[k].c_str(), -1, SQLITE_TRANSIENT);
            for (int k = 0; k < 4; ++k) sqlite3_bind_int64(st, 6 + k, r.prices[k]);
            for (int k = 0; k < 4; ++k) sqlite3_bind_int64(st, 10 + k, r.costs[k]);
            for (int k = 0; k < 7; ++k) sqlite3_bind_int64(st, 14 + k, r.labour[k]);
            for (int k = 0; k < 8; ++k) sqlite3_bind_int64(st, 21 + k, r.rates[k]);
            sqlite3_bind_int(st, 29, r.kubun);
            sqlite3_bind_int(st, 30, r.row);
            sqlite3_bind_int64(st, 31, r.listPrice);
            if (sqlite3_step(st) != SQLITE_DONE) state.SkipWithError(sqlite3_errmsg(db));
            // A statement that has been stepped takes new values only after a reset; without it
            // the binds for the next material would fail.
            sqlite3_reset(st);
        }
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    }
    sqlite3_finalize(st);
    sqlite3_close(db);
    state.SetItemsProcessed(state.iterations() * kMaterials);
}
BENCHMARK(BM_RawSqliteWrite)->Unit(benchmark::kMicrosecond);

// Timer 10021's work: all 500 rows written into the grid again (29 columns).
void BM_PaneRefreshAllRows(benchmark::State& state)
{
    Env& env = TheEnv();
    // Declared before the pane and so destroyed after it. A Qt parent that goes first deletes its
    // children, which must not happen to an object on the stack.
    QWidget parent;
    parent.resize(1100, 720);
    CBugakeZaiShousaiPane pane;
    pane.Create(parent.rect(), &parent);
    pane.SetMaterialTable(1, 1);
    pane.ShowPane(1, &env.middle);
    parent.show();
    // Handles the events of the first showing before the loop, so that they are not part of the
    // first pass.
    QApplication::processEvents();
    for (auto _ : state) {
        pane.RefreshAllRows();
        // Inside the timing, so that the events a refresh leaves waiting, such as repaints, count
        // towards its own pass and do not pile up.
        QApplication::processEvents();
    }
    // A look at the last row after the loop: an empty cell there means the grid was not filled to
    // its end and the figure does not stand for 500 rows.
    if (pane.Grid()->GetCellValue(1, kMaterials).isEmpty()) state.SkipWithError("rows missing");
    state.SetItemsProcessed(state.iterations() * kMaterials);
}
BENCHMARK(BM_PaneRefreshAllRows)->Unit(benchmark::kMicrosecond);

}  // namespace

#include "../BenchUiMain.h"
