// The material CSV import into a material pane: 500 records (the import's cap) read from a
// 10,000-line CP932 file, split, converted and merged into an empty middle category, beside the
// raw work it wraps: the same lines read, split and converted, and 500 rows inserted with raw
// SQLite in one transaction (texts as UTF-8), on a connection set up as the program's (foreign
// keys checked, WAL synced as the program syncs it). The rows are removed between runs, untimed. Each
// side prints its ratio.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sqlite3.h>
#include <string>
#include <vector>

#include "BenchDataFolder.h"
#include "BenchRatio.h"
#include "BenchScale.h"
#include "materials/bugake/CsvZairyou.h"
#include "materials/bugake/ShousaiRows.h"
#include "materials/bugake/ZairyouDb.h"
#include "platform/Cp932.h"

namespace {

const int kLines = BenchScale(10000, 1000);

struct Env {
    BenchDataFolder folder;
    std::filesystem::path csv;
    std::filesystem::path db;
    ZairyouChuubunruiRec middle{};
    CsvColumnAssignment columns{};
    Env()
    {
        {
            CZairyouDb zdb;
            if (zdb.Open(1, 0) != 1) std::abort();
            ZairyouDaibunruiRec major{};
            CopySjisField(major.name, "M");
            major.row = 1;
            if (zdb.WriteMajor(major) != 1) std::abort();
            middle.parentKey = major.key;
            CopySjisField(middle.name, "m");
            middle.row = 1;
            if (zdb.WriteMiddle(middle) != 1) std::abort();
        }
        db = Folders::Master() / CZairyouDb::kFileNames[1];
        csv = folder.root / "materials.csv";
        std::ofstream out(csv, std::ios::binary);
        const std::string name = Utf8ToCp932("ＣＶケーブル").value();
        const std::string spec = Utf8ToCp932("３．５ｓｑ－３Ｃ ").value();
        for (int i = 0; i < kLines; ++i)
            out << name << ",\"" << spec << i << "\"," << Utf8ToCp932("ｍ").value() << ",\"1," << (i % 1000)
                << "\",12.5,0.035\r\n";
        columns.fill(-1);
        for (int j = 0; j < 6; ++j) columns[static_cast<std::size_t>(j)] = j;
    }
    // Untimed: the imported rows go again.
    void RemoveRows() const
    {
        sqlite3* h = nullptr;
        if (sqlite3_open_v2(db.c_str(), &h, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK ||
            sqlite3_exec(h, "DELETE FROM \"材料詳細\"", nullptr, nullptr, nullptr) != SQLITE_OK)
            std::abort();
        sqlite3_close(h);
    }
};

void BM_ImportIntoThePane(benchmark::State& state)
{
    Env& env = BenchFixture<Env>();
    CShousaiRows rows;
    rows.SetTable(1, 0);
    rows.SetMiddle(env.middle);
    double seconds = 0;
    for (auto _ : state) {
        state.PauseTiming();
        env.RemoveRows();
        rows.Load();
        state.ResumeTiming();
        const auto t0 = std::chrono::steady_clock::now();
        const auto records = ImportCsvZairyou(env.csv, env.columns);
        if (!records || rows.MergeCsv(records->data(), static_cast<int>(records->size())) != kCsvMaxRecords) std::abort();
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    }
    BenchRatioClock::Record(state, "import", BenchSide::Program, seconds);
}
BENCHMARK(BM_ImportIntoThePane)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_RawReadConvertInsert(benchmark::State& state)
{
    Env& env = BenchFixture<Env>();
    std::string sql = "INSERT INTO \"材料詳細\" VALUES (?1";
    for (int i = 2; i <= 31; ++i) sql += ", ?" + std::to_string(i);
    sql += ")";
    double seconds = 0;
    std::int64_t key = 1;
    for (auto _ : state) {
        state.PauseTiming();
        env.RemoveRows();
        state.ResumeTiming();
        const auto t0 = std::chrono::steady_clock::now();
        sqlite3* h = nullptr;
        sqlite3_stmt* ins = nullptr;
        // Opened as the program's database layer opens a file for writing: the relation to the
        // middle category checked on every insert, and the same syncing.
        if (sqlite3_open_v2(env.db.c_str(), &h, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK ||
            sqlite3_exec(h, "PRAGMA foreign_keys=ON; PRAGMA synchronous=FULL", nullptr, nullptr, nullptr) != SQLITE_OK ||
            sqlite3_prepare_v2(h, sql.c_str(), -1, &ins, nullptr) != SQLITE_OK)
            std::abort();
        std::ifstream in(env.csv, std::ios::binary);
        std::string line;
        std::vector<CsvZairyouRec> records;
        CsvZairyouRec rec;
        while (records.size() < static_cast<std::size_t>(kCsvMaxRecords) && std::getline(in, line)) {
            if (!line.empty() && line.back() == '\r') line.pop_back();
            if (ConvertCsvLine(SplitCsvLine(line, kCsvMaxFields), env.columns, rec)) records.push_back(rec);
        }
        sqlite3_exec(h, "BEGIN", nullptr, nullptr, nullptr);
        int row = 1;
        for (const CsvZairyouRec& r : records) {
            sqlite3_bind_int64(ins, 1, key++);
            sqlite3_bind_int64(ins, 2, env.middle.key);
            const std::string texts[3] = {Cp932ToUtf8(SjisFieldText(r.name)), Cp932ToUtf8(SjisFieldText(r.spec)),
                                          Cp932ToUtf8(SjisFieldText(r.unit))};
            for (int t = 0; t < 3; ++t)
                sqlite3_bind_text(ins, 3 + t, texts[t].data(), static_cast<int>(texts[t].size()), SQLITE_TRANSIENT);
            // The values: 定価 last, then the prices, costs and labour in the table's order;
            // the rates and 区分 are 0.
            for (int v = 1; v < 16; ++v) sqlite3_bind_int64(ins, 5 + v, r.values[v]);
            for (int c = 21; c <= 29; ++c) sqlite3_bind_int64(ins, c, 0);
            sqlite3_bind_int(ins, 30, row++);
            sqlite3_bind_int64(ins, 31, r.values[0]);
            if (sqlite3_step(ins) != SQLITE_DONE) std::abort();
            sqlite3_reset(ins);
        }
        sqlite3_exec(h, "COMMIT", nullptr, nullptr, nullptr);
        sqlite3_finalize(ins);
        sqlite3_close(h);
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        if (records.size() != static_cast<std::size_t>(kCsvMaxRecords)) std::abort();
    }
    BenchRatioClock::Record(state, "import", BenchSide::Raw, seconds);
}
BENCHMARK(BM_RawReadConvertInsert)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
