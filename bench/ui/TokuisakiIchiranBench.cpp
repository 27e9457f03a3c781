// The customer list pane loading 10,000 customers (walk of the reading index, filling the grid,
// the sort by reading), beside a raw SQLite scan of the same rows and a plain Qt item model
// given the same texts, in the same run. Figures are per customer.
#include <QApplication>
#include <QStandardItemModel>
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <sqlite3.h>

#include "common/Folders.h"
#include "common/ui/SjisText.h"
#include "common/ui/SpreadSheet.h"
#include "customers/TokuisakiDb.h"
#include "customers/ui/TokuisakiIchiranPane.h"
#include "platform/Cp932.h"
#include "platform/dao/DaoDatabase.h"
#include "platform/ui/UiSetup.h"

namespace {

constexpr int kCustomers = 10000;

// Makes a six-character reading for customer i, scattered so that the order of writing is not the
// reading order.
std::string Reading(int i)
{
    std::string r;
    // The product wraps modulo 2^32, and as the multiplier is odd, different i give different v.
    unsigned v = static_cast<unsigned>(i) * 2654435761u;
    // Each step takes one base-45 digit, lowest first, as a byte from 0xB1 to 0xDD, the
    // single-byte katakana of CP932. For i = 1 the first digit is 16, giving 0xC1. 45^6 exceeds
    // 2^32, so six digits hold all of v and no two readings are equal.
    for (int k = 0; k < 6; ++k, v /= 45) r += static_cast<char>(0xB1 + v % 45);
    return r;
}

struct Env {
    std::filesystem::path dir;
    Env()
    {
        char tmpl[] = "/tmp/panebenchXXXXXX";
        dir = mkdtemp(tmpl);
        setenv("HOBARUMITSE_HOME", dir.c_str(), 1);
        Folders::SetHome(dir);
        Folders::CreateWorkFolders();
        const std::string name = Utf8ToCp932("株式会社ミトセ電設工業").value();
        CTokuisakiDb db;
        db.Open(1);
        // One transaction spans all the writes. Declared after db, it is also destroyed before it.
        DaoTransaction tx(db.Database());
        for (int i = 0; i < kCustomers; ++i) {
            TokuisakiRec r{};
            CopySjisField(r.name, name + std::to_string(i));
            CopySjisField(r.reading, Reading(i));
            CopySjisField(r.address1, Utf8ToCp932("東京都千代田区丸の内１－１").value());
            CopySjisField(r.phone, "03-1234-5678");
            r.closingDay = 20;
            r.bunrui = 1 + i % 3;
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

// The first call builds the folder and its customers, so it comes before the pane or any path is
// used.
Env& TheEnv()
{
    static Env env;
    return env;
}

void BM_PaneLoadList(benchmark::State& state)
{
    TheEnv();
    QWidget parent;
    parent.resize(1000, 700);
    CTokuisakiIchiranPane pane;
    pane.Create(CTokuisakiIchiranPane::kId, parent.rect(), &parent);
    parent.show();
    for (auto _ : state) pane.LoadList();
    // Checked once after the loop, which keeps the check out of the timing.
    if (pane.GetShownCount() != kCustomers) state.SkipWithError("not every customer was shown");
    state.SetItemsProcessed(state.iterations() * kCustomers);
}
BENCHMARK(BM_PaneLoadList)->Unit(benchmark::kMillisecond);

// The floor: one ordered SELECT of the same fields, texts to CP932 and back to QString as the
// grid would show them, into a plain item model, then its sort by the reading column.
void BM_RawSqliteIntoStandardModel(benchmark::State& state)
{
    TheEnv();
    sqlite3* db = nullptr;
    sqlite3_open_v2((Folders::Master() / CTokuisakiDb::kFileName).c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* st = nullptr;
    // The loop reads these columns by position: 1 to 8 are texts, 9 to 12 numbers, 0 the code and
    // 13 the deletion mark. The rowid settles the order of equal readings.
    sqlite3_prepare_v2(db,
                       "SELECT \"得意先コード\", \"得意先名称\", \"部署\", \"呼び方\", \"住所１\", \"住所２\", \"郵便番号\", "
                       "\"電話\", \"FAX\", \"締め日\", \"支払日\", \"分類\", \"単価ランク\", \"削除サイン\" "
                       "FROM \"得意先テーブル\" WHERE \"呼び方\" >= ?1 ORDER BY \"呼び方\", rowid",
                       -1, &st, nullptr);
    if (!st) {
        state.SkipWithError(sqlite3_errmsg(db));
        sqlite3_close(db);
        return;
    }
    QStandardItemModel model(kCustomers, 15);
    for (auto _ : state) {
        // clear() also drops the row and column counts, so both are set again before filling.
        model.clear();
        model.setRowCount(kCustomers);
        model.setColumnCount(15);
        int row = 0;
        // An empty string lets every non-NULL reading through; an unbound parameter would be NULL
        // and match no row.
        sqlite3_bind_text(st, 1, "", 0, SQLITE_STATIC);
        while (sqlite3_step(st) == SQLITE_ROW) {
            if (sqlite3_column_int(st, 13) != 0) continue;
            for (int c = 1; c <= 8; ++c) {
                // A NULL column comes as a null pointer with length 0, which makes a valid empty
                // view.
                std::string_view u(reinterpret_cast<const char*>(sqlite3_column_text(st, c)),
                                   static_cast<std::size_t>(sqlite3_column_bytes(st, c)));
                model.setItem(row, c - 1, new QStandardItem(SjisToQString(Utf8ToCp932(u).value_or(""))));
            }
            for (int c = 9; c <= 12; ++c)
                model.setItem(row, c - 1, new QStandardItem(QString::number(sqlite3_column_int(st, c))));
            model.setItem(row, 12, new QStandardItem(QString::number(sqlite3_column_int(st, 0))));
            ++row;
        }
        sqlite3_reset(st);
        // Model column 2 holds statement column 3, the reading. The rows already arrive in that
        // order, but the pane's load includes a sort, so one is timed here too.
        model.sort(2);
        if (row != kCustomers) state.SkipWithError("rows missing");
    }
    sqlite3_finalize(st);
    sqlite3_close(db);
    state.SetItemsProcessed(state.iterations() * kCustomers);
}
BENCHMARK(BM_RawSqliteIntoStandardModel)->Unit(benchmark::kMillisecond);

}  // namespace

#include "../BenchUiMain.h"
