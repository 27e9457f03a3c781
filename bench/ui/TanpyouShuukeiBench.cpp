// The one-off totals and the document search over a ledger of 50,000 documents in 20 ledgers
// with 2,000 customers: the totals window's load of one fiscal year holding 5,000 of them (the
// year-index walk, one customer read per row, the grid's 14 columns) beside the same rows read
// with raw SQLite statements into a plain Qt item model; then the search over all 50,000 beside
// the same walk, ledger and customer reads and substring tests done raw. Figures per row.
#include <QApplication>
#include <QScrollBar>
#include <QStandardItemModel>
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <sqlite3.h>
#include <unordered_map>

#include "common/DaoFieldIo.h"
#include "common/Folders.h"
#include "customers/TokuisakiDb.h"
#include "oneoff/TanpyouDaityouDb.h"
#include "oneoff/TanpyouKensaku.h"
#include "oneoff/ui/TanpyouShuukeiWnd.h"
#include "platform/Cp932.h"
#include "platform/ui/UiSetup.h"

namespace {

constexpr int kRows = 50000;
// Row 1 plus i = 11, 21 up to 49991 in the fill statement gives 1 + 4,999 rows in kYear. A change
// to kRows or to the every-tenth rule has to be carried over here, or the row checks fail.
constexpr int kYearRows = 5000;
constexpr int kCustomers = 2000;
constexpr int kLedgers = 20;
constexpr int kYear = 2026;

// The value() call throws when a text has no CP932 form, so a bad literal stops the setup instead
// of storing a damaged name.
std::string Sjis(const char* utf8) { return Utf8ToCp932(utf8).value(); }

// Owns the temporary data folder that all four benchmarks read; the constructor fills it and the
// destructor deletes it.
struct Env {
    std::filesystem::path dir;
    Env()
    {
        // mkdtemp writes the folder's final name over the X's, so the template has to be a
        // writable array.
        char tmpl[] = "/tmp/tanpyoushuukeiXXXXXX";
        dir = mkdtemp(tmpl);
        // Set before any folder or database call below, so that the work folders are made under
        // the temporary directory.
        setenv("HOBARUMITSE_HOME", dir.c_str(), 1);
        Folders::CreateWorkFolders();
        {
            CTokuisakiDb customers;
            TokuisakiBunruiRec b{};
            CopySjisField(b.name, Sjis("工事業者"));
            // The customers below take b.code as it stands after this call, so the class is added
            // before the loop.
            customers.AddBunrui(&b, 1);
            if (customers.Open(1) != 1) std::abort();
            dao_field::WriteGroup(customers.Database(), [&] {
                for (int i = 0; i < kCustomers; ++i) {
                    TokuisakiRec c{};
                    // Names end in 0 to 1999, which lets the text "電設株式会社 1234" pick out exactly
                    // one customer.
                    CopySjisField(c.name, Sjis("青山電設株式会社 ") + std::to_string(i));
                    c.bunrui = b.code;
                    if (customers.Write(&c) != 1) std::abort();
                }
                return true;
            });
        }
        {
            // One row through the ledger class gives the stored form of every field.
            CTanpyouDaityouDb db;
            if (db.Open(1) != 1) std::abort();
            for (int i = 0; i < kLedgers; ++i) {
                // Keys 1 to 20, the same range that 1 + i % kLedgers yields in the fill statement.
                // The raw search drops rows whose ledger key is not found.
                TanpyouFolderRec f;
                f.key = i + 1;
                CopySjisField(f.name, Sjis("台帳") + std::to_string(i));
                db.WriteFolder(&f);
            }
            TanpyouDaityouRec r;
            // The fill statement selects its template by this code and numbers its copies from 2,
            // so the two never collide.
            r.key = 1;
            CopySjisField(r.kenmei, Sjis("第二工場照明設備改修工事"));
            CopySjisField(r.fileName, "1UH419050703R");
            CopySjisField(r.mitsumoriNo, "M-000123");
            r.folderKey = 1;
            r.tokuisakiCode = 1;
            r.nendo = kYear;
            // The LL suffix keeps the product in 64 bits: 12,345,670,000 does not fit in 32.
            r.mitsumoriKingaku = 1234567 * 10000LL;
            r.seikyuuKingaku = 1234567 * 10000LL;
            r.mitsumoriSakusei = {kYear, 5, 1};
            r.mitsumoriInsatsu = {kYear, 5, 2};
            r.seikyuuSakusei = {kYear, 6, 1};
            db.WriteSlip(&r);
        }
        // The rest copied from it in one statement: every 10th row in the listed year (5,000 with the first).
        sqlite3* db = nullptr;
        // The ledger class object went out of scope with the block above, so its life is over
        // before this second connection writes to the file. Without the create flag a missing file
        // is an error, not a new empty database.
        sqlite3_open_v2((Folders::Tanpatu() / CTanpyouDaityouDb::kFileName).c_str(), &db, SQLITE_OPEN_READWRITE, nullptr);
        const std::string n = std::to_string(kRows);
        // The counter i runs from 2 to kRows and is joined with the single template row. The
        // INSERT names no columns, so the SELECT list must follow the table's column order. Row 11
        // gets ledger 12, customer 12 and year 2026; row 12 gets ledger 13, customer 13 and year
        // 2002. The other years stay within 2000 to 2009, so they cannot fall into kYear.
        const std::string sql =
            "WITH RECURSIVE n(i) AS (SELECT 2 UNION ALL SELECT i + 1 FROM n WHERE i < " + n +
            ") INSERT INTO \"単票台帳\" SELECT i, \"件名\", \"ファイル名\", 1 + i % " + std::to_string(kLedgers) +
            ", 1 + i % " + std::to_string(kCustomers) + ", \"見積番号\", \"請求番号\", CASE WHEN i % 10 = 1 THEN " + std::to_string(kYear) +
            " ELSE 2000 + i % 10 END, \"見積金額\", \"請求金額\", \"実行金額\", \"見積作成日\", \"見積印刷日\", "
            "\"請求作成日\", \"請求印刷日\", \"入金\" FROM n, \"単票台帳\" WHERE \"単票コード\" = 1";
        char* error = nullptr;
        // A single statement is a single transaction, so either all 49,999 copies are stored or
        // none. Aborting keeps the benchmarks from timing a nearly empty ledger.
        if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
            fprintf(stderr, "%s\n", error ? error : "insert failed");
            std::abort();
        }
        sqlite3_close(db);
    }
    ~Env()
    {
        // The error_code overload keeps a failed delete from throwing out of the destructor.
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
};

// Built on the first call and destroyed at program exit. Each benchmark calls it before its timed
// loop, so the setup stays out of the figures and the home folder is set before any path is asked
// for.
Env& TheEnv()
{
    static Env env;
    return env;
}

void BM_LoadListWindow(benchmark::State& state)
{
    TheEnv();
    QWidget parent;
    parent.resize(1100, 700);
    CTanpyouShuukeiWnd w(&parent);
    w.setGeometry(parent.rect());
    parent.show();
    w.show();
    // The spin box holds the year negated, so 2026 is set as -2026. It is set ahead of the loop,
    // which then times LoadList alone.
    w.Spin()->setValue(-kYear);
    for (auto _ : state) {
        w.LoadList();
        if (w.GetCount() != kYearRows) state.SkipWithError("rows missing");
    }
    state.SetItemsProcessed(state.iterations() * kYearRows);
}
BENCHMARK(BM_LoadListWindow)->Unit(benchmark::kMillisecond)->UseRealTime();

// Both raw benchmarks append their own WHERE or ORDER BY and read the columns by position: 0 is
// the slip code, 1 the subject, 2 the customer code, 13 the year and 14 the ledger key. A column
// added in the middle shifts all of those indexes.
const char* const kRawWalk = "SELECT \"単票コード\", \"件名\", \"得意先コード\", \"見積番号\", \"請求番号\", \"見積金額\", "
                             "\"請求金額\", \"実行金額\", \"見積作成日\", \"見積印刷日\", \"請求作成日\", \"請求印刷日\", "
                             "\"入金\", \"年度\", \"親フォルダー\" FROM \"単票台帳\"";

// Gives an empty string for NULL. The QString holds its own copy, which matters because SQLite's
// text pointer is valid only until the statement is next stepped or reset.
QString Column(sqlite3_stmt* st, int c)
{
    const unsigned char* t = sqlite3_column_text(st, c);
    return t ? QString::fromUtf8(reinterpret_cast<const char*>(t)) : QString();
}

// The floor: the year's rows on the year index with one customer read each, every text put into
// a plain item model of 5,000 x 14.
void BM_RawSqliteToItemModel(benchmark::State& state)
{
    TheEnv();
    sqlite3 *ledger = nullptr, *master = nullptr;
    sqlite3_open_v2((Folders::Tanpatu() / CTanpyouDaityouDb::kFileName).c_str(), &ledger, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_open_v2((Folders::Master() / CTokuisakiDb::kFileName).c_str(), &master, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt *walk = nullptr, *customer = nullptr;
    sqlite3_prepare_v2(ledger, (std::string(kRawWalk) + " WHERE \"年度\" = ?1 ORDER BY \"年度\" DESC").c_str(), -1, &walk,
                       nullptr);
    sqlite3_prepare_v2(master,
                       "SELECT \"削除サイン\", \"得意先名称\", \"分類\" FROM \"得意先テーブル\" WHERE \"得意先コード\" = ?1",
                       -1, &customer, nullptr);
    QStandardItemModel model(kYearRows, 14);
    for (auto _ : state) {
        int row = 0;
        sqlite3_bind_int(walk, 1, kYear);
        while (sqlite3_step(walk) == SQLITE_ROW) {
            sqlite3_bind_int(customer, 1, sqlite3_column_int(walk, 2));
            QString name;
            // A customer that is missing or carries a deletion mark leaves the name empty; the row
            // is still listed.
            if (sqlite3_step(customer) == SQLITE_ROW && sqlite3_column_int(customer, 0) == 0) name = Column(customer, 1);
            // A statement must be reset before it can be bound again for the next row.
            sqlite3_reset(customer);
            // Entry c goes to model column 0 for c = 0 and to c + 1 otherwise, leaving column 1
            // for the customer name. The -1 keeps column 2 empty, and the last entry puts the slip
            // code into column 13.
            const int cols[] = {1, -1, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 0};
            model.setItem(row, 1, new QStandardItem(name));
            for (int c = 0; c < 13; ++c)
                if (cols[c] >= 0) model.setItem(row, c == 0 ? 0 : c + 1, new QStandardItem(Column(walk, cols[c])));
            ++row;
        }
        sqlite3_reset(walk);
        if (row != kYearRows) state.SkipWithError("rows missing");
    }
    // Statements are finalized first, since sqlite3_close refuses a connection that still has open
    // ones.
    sqlite3_finalize(walk);
    sqlite3_finalize(customer);
    sqlite3_close(ledger);
    sqlite3_close(master);
    state.SetItemsProcessed(state.iterations() * kYearRows);
}
BENCHMARK(BM_RawSqliteToItemModel)->Unit(benchmark::kMillisecond)->UseRealTime();

// Arg 0: no texts (every row a hit, 5,000 listed); arg 1: a name text that only the customers'
// names hold, so every row asks for its customer.
TanpyouKensakuQuery Query(int arg)
{
    TanpyouKensakuQuery q;
    // The subject shared by all rows does not contain this text, so the subject test fails on each
    // row and the customer name has to decide.
    if (arg == 1) q.nameText = Sjis("電設株式会社 1234");
    return q;
}

void BM_SearchTanpyou(benchmark::State& state)
{
    TheEnv();
    const TanpyouKensakuQuery q = Query(static_cast<int>(state.range(0)));
    int hits = 0;
    // The count is the same for every pass over unchanged data, so keeping the last one is enough.
    for (auto _ : state) hits = SearchTanpyou(q).count;
    state.counters["hits"] = hits;
    // Counted per row walked, not per hit, so both arguments are measured on the same scale.
    state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_SearchTanpyou)->ArgName("name")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// The floor: the same walk with the ledgers read once, one customer read per row that needs it,
// the same boundary-safe substring tests, the first 5,000 hits into a plain item model.
void BM_RawSqliteSearch(benchmark::State& state)
{
    TheEnv();
    const TanpyouKensakuQuery q = Query(static_cast<int>(state.range(0)));
    sqlite3 *ledger = nullptr, *master = nullptr;
    sqlite3_open_v2((Folders::Tanpatu() / CTanpyouDaityouDb::kFileName).c_str(), &ledger, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_open_v2((Folders::Master() / CTokuisakiDb::kFileName).c_str(), &master, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt *walk = nullptr, *folders = nullptr, *customer = nullptr;
    // Highest slip code first, so with no text the listed hits start at code 50000.
    sqlite3_prepare_v2(ledger, (std::string(kRawWalk) + " ORDER BY \"単票コード\" DESC").c_str(), -1, &walk, nullptr);
    sqlite3_prepare_v2(ledger, "SELECT \"フォルダーコード\", \"フォルダー名称\" FROM \"単票フォルダー\"", -1, &folders, nullptr);
    sqlite3_prepare_v2(master, "SELECT \"削除サイン\", \"得意先名称\" FROM \"得意先テーブル\" WHERE \"得意先コード\" = ?1",
                       -1, &customer, nullptr);
    QStandardItemModel model(kTanpyouKensakuRows, 7);
    int hits = 0;
    for (auto _ : state) {
        // Rebuilt in each iteration because reading the ledgers is part of the work being
        // measured.
        std::unordered_map<std::int64_t, std::string> names;
        while (sqlite3_step(folders) == SQLITE_ROW)
            names[sqlite3_column_int64(folders, 0)] = Utf8ToCp932(Column(folders, 1).toStdString()).value_or("");
        sqlite3_reset(folders);
        hits = 0;
        while (sqlite3_step(walk) == SQLITE_ROW) {
            const auto ledgerName = names.find(sqlite3_column_int64(walk, 14));
            if (ledgerName == names.end()) continue;
            const std::string kenmei = Utf8ToCp932(Column(walk, 1).toStdString()).value_or("");
            std::string customerName;
            // An empty text passes at once and a match in the subject also settles it; only a row
            // failing both costs a customer read. The comparison is done in CP932, the encoding of
            // the query text.
            bool pass = q.nameText.empty() || SjisFind(kenmei, q.nameText) != std::string_view::npos;
            if (!pass) {
                sqlite3_bind_int(customer, 1, sqlite3_column_int(walk, 2));
                if (sqlite3_step(customer) == SQLITE_ROW && sqlite3_column_int(customer, 0) == 0)
                    customerName = Utf8ToCp932(Column(customer, 1).toStdString()).value_or("");
                sqlite3_reset(customer);
                pass = SjisFind(customerName, q.nameText) != std::string_view::npos;
            }
            if (!pass) continue;
            // Only the list is capped; hits goes on counting, so argument 0 reports 50,000.
            if (hits < kTanpyouKensakuRows) {
                model.setItem(hits, 0, new QStandardItem(QString::fromStdString(Cp932ToUtf8(kenmei))));
                model.setItem(hits, 1, new QStandardItem(Column(walk, 13)));
                model.setItem(hits, 4, new QStandardItem(QString::fromStdString(Cp932ToUtf8(ledgerName->second))));
                model.setItem(hits, 5, new QStandardItem(Column(walk, 0)));
            }
            ++hits;
        }
        sqlite3_reset(walk);
    }
    // Same counter name as in BM_SearchTanpyou, so the two results can be compared for equal hits.
    state.counters["hits"] = hits;
    sqlite3_finalize(walk);
    sqlite3_finalize(folders);
    sqlite3_finalize(customer);
    sqlite3_close(ledger);
    sqlite3_close(master);
    state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_RawSqliteSearch)->ArgName("name")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

#include "../BenchUiMain.h"
