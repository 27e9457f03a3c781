// Recalculating every composite of a 10,000-composite master (each with three main materials
// from the standard table, a trade, an accessory and a total), per composite, beside the same
// reads and writes done with raw SQLite statements in the same run.
#include <benchmark/benchmark.h>
#include <cstring>
#include <sqlite3.h>

#include "common/Folders.h"
#include "materials/composite/FukugouSaikeisan.h"
#include "platform/Cp932.h"
#include "platform/dao/DaoDatabase.h"

namespace {

constexpr int kComposites = 10000;
constexpr int kMaterials = 1000;

// A master of three databases in a temporary folder. Materials and the trade are written first
// because the composition rows of the composites refer to them by key.
struct Env {
    std::filesystem::path dir;
    // Material keys in the order of writing, so that a composite can pick its materials by index.
    std::vector<std::int64_t> materials;
    std::int64_t trade = 0;
    Env()
    {
        char tmpl[] = "/tmp/fukugousaikeisanXXXXXX";
        dir = mkdtemp(tmpl);
        Folders::SetHome(dir);
        Folders::CreateWorkFolders();
        {
            // This block and the next one close their database at the end, before the composites
            // are written.
            CZairyouDb db;
            db.Open(0, 0);
            DaoTransaction tx(db.Database());
            ZairyouDaibunruiRec ma{};
            std::strcpy(ma.name, "M");
            ma.row = 1;
            db.WriteMajor(ma);
            ZairyouChuubunruiRec mi{};
            std::strcpy(mi.name, "m");
            mi.parentKey = ma.key;
            // These two rates matter for the materials without a price: the missing value is
            // derived from the rates of the middle category.
            mi.profitRate = 250000;
            mi.purchaseRate = 700000;
            mi.row = 1;
            db.WriteMiddle(mi);
            for (int i = 0; i < kMaterials; ++i) {
                ZairyouShousaiRec d{};
                std::strcpy(d.name, "pipe");
                d.parentKey = mi.key;
                // Every seventh material, from i = 0 on, has no price, which makes 143 of the 1000
                // take the path that derives one. The others are priced from their index: i = 1
                // gives a price of 1010000 and a cost of 710000.
                d.prices[0] = i % 7 == 0 ? 0 : (100 + i) * 10000;
                d.costs[0] = (70 + i) * 10000;
                // Row numbers run from 1 to 300 and start again, so they repeat within the
                // category; i = 300 gets row 1 once more.
                d.row = static_cast<std::int16_t>(i % 300 + 1);
                db.WriteDetail(d);
                materials.push_back(d.key);
            }
            tx.Commit();
        }
        {
            CKouchinDb k;
            k.Open();
            KouchinRec t{};
            std::strcpy(t.name, "trade");
            t.standard = 20000 * 10000;
            t.actual = 15000 * 10000;
            t.row = 1;
            k.Write(t);
            trade = t.key;
        }
        CFukugouDb db;
        db.Open(1);
        DaoTransaction tx(db.Database());
        FukugouDaibunruiRec ma;
        std::strcpy(ma.name, "M");
        ma.division = 1;
        db.WriteMajor(ma);
        FukugouChuubunruiRec mi;
        std::strcpy(mi.name, "m");
        mi.parentKey = ma.key;
        db.WriteMiddle(mi);
        const std::string name = Utf8ToCp932("配管工事").value();
        for (int c = 0; c < kComposites; ++c) {
            FukugouShousaiRec r;
            r.parentKey = mi.key;
            CopySjisField(r.name, name);
            r.row = static_cast<std::int16_t>(c % 300 + 1);
            for (int i = 0; i < 3; ++i) {
                FukugouKouseiRec& m = r.rows[i];
                m.type = kKouseiShuyouZairyou;
                // Composites take consecutive materials and wrap round at the end of the list: c =
                // 0 uses 0, 1 and 2, while c = 333 uses 999, 0 and 1. The load is spread over all
                // materials instead of hitting the same three.
                m.SetMaterialKey(materials[static_cast<std::size_t>((c * 3 + i) % kMaterials)]);
                m.quantity = 10000 * (i + 1);
            }
            // After the three materials in rows 0 to 2 come the trade, the accessory and the
            // total, each in a fixed row.
            r.rows[3].type = kKouseiRoumu;
            r.rows[3].SetKouchinKey(trade);
            r.rows[3].quantity = 500;
            r.rows[4].type = kKouseiFuzokuZatsuzai;
            r.rows[4].SetMethodCode(1002);
            r.rows[4].SetRate(1000);
            r.rows[5].type = kKouseiGoukei;
            r.rows[5].SetMethodCode(1009);
            r.rows[5].SetRoundingCode(3002);
            db.WriteDetail(r);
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
    // Both benchmarks work on the same master and write to it. The prices and rates they read do
    // not change, so one does not alter the other's input.
    static Env env;
    return env;
}

void BM_RecalculateAll(benchmark::State& state)
{
    TheEnv();
    for (auto _ : state) {
        CFukugouSaikeisan run;
        const auto r = run.RecalculateAll();
        // Each pass must write all 10000 composites, also the later ones, which find the results
        // of an earlier pass already stored.
        if (r.updated != kComposites) state.SkipWithError("not every composite was written");
    }
    state.SetItemsProcessed(state.iterations() * kComposites);
}
BENCHMARK(BM_RecalculateAll)->Unit(benchmark::kMillisecond);

// The floor: the same walk by key, the same material, middle and trade reads by key, the same
// calculation and one UPDATE per composite, each in its own transaction as the walk writes them.
void BM_RawSqliteRecalculate(benchmark::State& state)
{
    // Called for its effect alone: the database files exist and the home folder points to them
    // before the paths below are built.
    TheEnv();
    sqlite3 *fdb = nullptr, *zdb = nullptr, *kdb = nullptr;
    // Only the composites are written back, so the material and trade databases are opened for
    // reading.
    sqlite3_open_v2((Folders::Master() / CFukugouDb::kFileName).c_str(), &fdb, SQLITE_OPEN_READWRITE, nullptr);
    sqlite3_open_v2((Folders::Master() / CZairyouDb::kFileNames[0]).c_str(), &zdb, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_open_v2((Folders::Master() / CKouchinDb::kFileName).c_str(), &kdb, SQLITE_OPEN_READONLY, nullptr);
    // No BEGIN follows, so each UPDATE commits by itself, and with FULL each of those commits
    // waits for its sync.
    sqlite3_exec(fdb, "PRAGMA foreign_keys=ON; PRAGMA synchronous=FULL", nullptr, nullptr, nullptr);
    sqlite3_stmt *next = nullptr, *update = nullptr, *material = nullptr, *middle = nullptr, *trade = nullptr;
    // Fetches the one composite with the next higher key. The statement can thus be reset before
    // the UPDATE, and no read stays open across the write.
    sqlite3_prepare_v2(fdb,
                       "SELECT \"複合材料ID\", \"構成要素\" FROM \"複合詳細\" WHERE \"複合材料ID\" > ?1 "
                       "ORDER BY \"複合材料ID\" LIMIT 1",
                       -1, &next, nullptr);
    sqlite3_prepare_v2(fdb, "UPDATE \"複合詳細\" SET \"単価\" = ?1, \"原価\" = ?2, \"構成要素\" = ?3 WHERE \"複合材料ID\" = ?4",
                       -1, &update, nullptr);
    sqlite3_prepare_v2(zdb, "SELECT \"親中分類ＩＤ\", \"標準単価\", \"標準原価\" FROM \"材料詳細\" WHERE \"材料ＩＤ\" = ?1", -1,
                       &material, nullptr);
    sqlite3_prepare_v2(zdb, "SELECT \"利益率(%)\", \"仕入率(%)\" FROM \"中分類\" WHERE \"中分類ＩＤ\" = ?1", -1, &middle, nullptr);
    sqlite3_prepare_v2(kdb, "SELECT \"標準工賃\", \"実行工賃\" FROM \"工賃表\" WHERE \"工賃ＩＤ\" = ?1", -1, &trade, nullptr);
    if (!next || !update || !material || !middle || !trade) {
        state.SkipWithError("a statement did not prepare");
        for (sqlite3* d : {fdb, zdb, kdb}) sqlite3_close(d);
        return;
    }
    CFukugouTankaCalculator calc;
    for (auto _ : state) {
        // Starts below the first key, as keys are positive; afterwards it holds the key of the
        // composite in hand, which serves both the UPDATE and the next search.
        std::int64_t key = 0;
        int written = 0;
        for (;;) {
            sqlite3_bind_int64(next, 1, key);
            if (sqlite3_step(next) != SQLITE_ROW) {
                sqlite3_reset(next);
                break;
            }
            key = sqlite3_column_int64(next, 0);
            FukugouKouseiRec rows[kFukugouKouseiRows];
            // The blob belongs to the statement and is valid only until its reset, so the rows are
            // copied out first.
            std::memcpy(static_cast<void*>(rows), sqlite3_column_blob(next, 1), sizeof rows);
            sqlite3_reset(next);
            for (FukugouKouseiRec& r : rows) {
                if (r.type == kKouseiShuyouZairyou) {
                    sqlite3_bind_int64(material, 1, r.MaterialKey());
                    // If the material is not found, the row keeps the price and cost it was stored
                    // with. A missing trade is treated alike below.
                    if (sqlite3_step(material) == SQLITE_ROW) {
                        ZairyouShousaiRec m{};
                        // Both rates stay zero when the middle category is not found.
                        ZairyouChuubunruiRec mid{};
                        m.prices[0] = sqlite3_column_int64(material, 1);
                        m.costs[0] = sqlite3_column_int64(material, 2);
                        sqlite3_bind_int64(middle, 1, sqlite3_column_int64(material, 0));
                        if (sqlite3_step(middle) == SQLITE_ROW) {
                            mid.profitRate = sqlite3_column_int64(middle, 0);
                            mid.purchaseRate = sqlite3_column_int64(middle, 1);
                        }
                        sqlite3_reset(middle);
                        // Has to come before the values are put into the row. Material 0, for
                        // example, arrives with price 0 and cost 700000, and its price is filled
                        // in here from the middle category's rates.
                        CFukugouSaikeisan::DeriveMissingPriceCost(m, mid);
                        r.SetMaterialPrice(m.prices[0]);
                        r.SetMaterialCost(m.costs[0]);
                    }
                    sqlite3_reset(material);
                } else if (r.type == kKouseiRoumu) {
                    sqlite3_bind_int64(trade, 1, r.KouchinKey());
                    if (sqlite3_step(trade) == SQLITE_ROW) {
                        r.SetQuoteLabourRate(sqlite3_column_int64(trade, 0));
                        r.SetActualLabourRate(sqlite3_column_int64(trade, 1));
                    }
                    sqlite3_reset(trade);
                }
            }
            std::int64_t price = 0, cost = 0;
            // Runs once all rows have their current prices and rates, and gives the composite's
            // own price and cost.
            calc.Compute(rows, &price, &cost);
            sqlite3_bind_int64(update, 1, price);
            sqlite3_bind_int64(update, 2, cost);
            // No copy is needed, because rows outlives the step just below and the next pass binds
            // its own array.
            sqlite3_bind_blob(update, 3, rows, sizeof rows, SQLITE_STATIC);
            sqlite3_bind_int64(update, 4, key);
            // Counts only updates that ran to completion, so a failed one shows up in the check
            // after the walk.
            if (sqlite3_step(update) == SQLITE_DONE) ++written;
            sqlite3_reset(update);
        }
        if (written != kComposites) state.SkipWithError("not every composite was written");
    }
    for (sqlite3_stmt* st : {next, update, material, middle, trade}) sqlite3_finalize(st);
    for (sqlite3* d : {fdb, zdb, kdb}) sqlite3_close(d);
    state.SetItemsProcessed(state.iterations() * kComposites);
}
BENCHMARK(BM_RawSqliteRecalculate)->Unit(benchmark::kMillisecond);

}  // namespace
