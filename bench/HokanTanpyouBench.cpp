// A yearly backup of the one-off documents of a year (the ledger walk, each document's files
// copied whole through a temporary file as one unit, its row in the archive list), per document,
// at two sizes (n and 4n documents, each in a data folder of its own, so the folders grow with the
// year), beside the raw work in the same run: per document a unit's record written, synced and
// put in place with its folder synced, each file read, written beside its copy, synced and renamed
// over it, each folder synced once, the record removed and its folder synced; and the document's
// row updated or added in an archive list of the same table by raw SQLite, as the program's list
// is opened (WAL, synchronous=FULL, one commit a row).
#include <benchmark/benchmark.h>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <map>
#include <memory>
#include <sqlite3.h>
#include <unistd.h>

#include "BenchDataFolder.h"
#include "BenchRatio.h"
#include "BenchRawIo.h"
#include "BenchScale.h"
#include "common/Folders.h"
#include "oneoff/TanpyouDaityouDb.h"
#include "oneoff/TanpyouHokanListDb.h"
#include "platform/Cp932.h"
#include "wizards/HokanTanpyou.h"

namespace fs = std::filesystem;

namespace {

// n = 250 documents; 12 in the run with the tests (BenchScale.h).
const int kDocuments = BenchScale(250, 12);
constexpr int kYear = 2010;

struct Env {
    BenchDataFolder data;
    fs::path kept;
    fs::path rawKept;
    std::vector<TanpyouDaityouRec> rows;
    explicit Env(int documents)
    {
        kept = data.root / "drive" / "ミトセ保管" / "単票データ" / "2010年度";
        rawKept = data.root / "drive" / "raw";
        for (const char* side : {"見積", "請求"}) {
            fs::create_directories(kept / side);
            fs::create_directories(rawKept / side);
        }
        // The raw side's archive list: the same table, made empty by the program.
        if (!CTanpyouHokanListDb().Open(rawKept)) std::abort();
        CTanpyouDaityouDb db;
        db.Open(1);
        TanpyouFolderRec folder;
        CopySjisField(folder.name, Utf8ToCp932("本社").value());
        db.WriteFolder(&folder);
        const std::string bytes(222 * 40, 'r');
        for (int i = 0; i < documents; ++i) {
            TanpyouDaityouRec row;
            char name[16];
            std::snprintf(name, sizeof name, "T%012d", i);
            CopySjisField(row.fileName, name);
            CopySjisField(row.kenmei, Utf8ToCp932("照明器具交換工事").value());
            row.folderKey = folder.key;
            row.nendo = kYear;
            db.WriteSlip(&row);
            rows.push_back(row);
            for (const char* ext : {".TJH", ".TKE", ".KGM"})
                std::ofstream(Folders::TanpatuMitsumori() / (std::string(name) + ext), std::ios::binary) << bytes;
        }
    }
};

// The fixture of each size, and the program's home set to it.
Env& Data(int documents)
{
    static std::map<int, std::unique_ptr<Env>> envs;
    auto& env = envs[documents];
    if (!env) env = std::make_unique<Env>(documents);
    Folders::SetHome(env->data.root);
    return *env;
}

std::string Pair(int documents) { return "yearly/" + std::to_string(documents); }

void BM_YearlyOneOffBackup(benchmark::State& state)
{
    const int documents = static_cast<int>(state.range(0)) * kDocuments;
    Env& env = Data(documents);
    const auto run = [&] {
        HokanSagyou::CTanpyouDataCopy copy(8, env.kept, kYear);
        if (!copy.BackupOneOffsByYear()) state.SkipWithError("the backup failed");
    };
    // One run untimed first, as on the raw side: the file system's state after the files made
    // and removed just before (the fixture, the other side's runs) weighs on the run that comes
    // next, so each side's timed runs follow a run of its own.
    run();
    BenchRatioClock clock;
    for (auto _ : state) run();
    clock.Report(state, Pair(documents), BenchSide::Program);
    state.SetItemsProcessed(state.iterations() * documents);
}
BENCHMARK(BM_YearlyOneOffBackup)->ArgName("n")->Arg(1)->Arg(4)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

// One file read whole, written beside its copy, synced and renamed over the copy (its folder
// synced once for the document).
void RawCopy(const fs::path& from, const fs::path& to, std::string& buffer)
{
    RawReadFile(from, buffer);
    RawReplaceFile(to, buffer, false);
}

void Check(int rc)
{
    if (rc != SQLITE_OK && rc != SQLITE_ROW && rc != SQLITE_DONE) std::abort();
}

void BM_RawBackupOfTheDocuments(benchmark::State& state)
{
    const int documents = static_cast<int>(state.range(0)) * kDocuments;
    Env& env = Data(documents);
    const std::string table = "\"単票保管\"";
    const auto run = [&] {
        // The ledger's rows are the fixture's; the live folders listed once.
        std::map<std::string, std::vector<fs::path>> files[2];
        const fs::path live[2] = {Folders::TanpatuMitsumori(), Folders::TanpatuSeikyuu()};
        for (int side = 0; side < 2; ++side) {
            std::error_code ec;
            for (fs::directory_iterator it(live[side], ec), end; !ec && it != end; it.increment(ec)) {
                const std::string name = it->path().filename().string();
                files[side][name.substr(0, name.find('.'))].push_back(it->path());
            }
        }
        sqlite3* db = nullptr;
        Check(sqlite3_open_v2((env.rawKept / CTanpyouHokanListDb::kFileName).c_str(), &db, SQLITE_OPEN_READWRITE, nullptr));
        Check(sqlite3_exec(db, "PRAGMA foreign_keys=ON; PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL", nullptr,
                           nullptr, nullptr));
        sqlite3_stmt *find = nullptr, *update = nullptr, *insert = nullptr;
        Check(sqlite3_prepare_v2(db, ("SELECT rowid FROM " + table + " WHERE \"単票コード\" = ?1").c_str(), -1, &find, nullptr));
        Check(sqlite3_prepare_v2(db, ("UPDATE " + table + " SET \"予約\"=0, \"件名\"=?2, \"ファイル名\"=?3, \"親フォルダー\"=?4, \"工事年度\"=?5 WHERE rowid = ?1").c_str(), -1, &update, nullptr));
        Check(sqlite3_prepare_v2(db, ("INSERT INTO " + table + " (\"予約\", \"単票コード\", \"件名\", \"ファイル名\", \"親フォルダー\", \"得意先コード\", \"工事年度\") VALUES (0, ?1, ?2, ?3, ?4, 0, ?5)").c_str(), -1, &insert, nullptr));
        std::string buffer;
        for (const TanpyouDaityouRec& row : env.rows) {
            const std::string name(row.fileName);
            const fs::path record = env.rawKept / ("." + name + ".unit");
            RawUnitBegin(record, std::string(96, 'r'));
            for (int side = 0; side < 2; ++side) {
                const fs::path kept = env.rawKept / (side ? "請求" : "見積");
                for (const fs::path& file : files[side][name]) RawCopy(file, kept / file.filename(), buffer);
                if (!files[side][name].empty()) RawSyncFolder(kept);
            }
            RawUnitCommit(record);
            sqlite3_bind_int64(find, 1, row.key);
            const bool there = sqlite3_step(find) == SQLITE_ROW;
            const sqlite3_int64 rowid = there ? sqlite3_column_int64(find, 0) : 0;
            sqlite3_reset(find);
            sqlite3_stmt* write = there ? update : insert;
            sqlite3_bind_int64(write, 1, there ? rowid : static_cast<sqlite3_int64>(row.key));
            sqlite3_bind_blob(write, 2, row.kenmei, static_cast<int>(strnlen(row.kenmei, sizeof row.kenmei)), SQLITE_STATIC);
            sqlite3_bind_text(write, 3, row.fileName, -1, SQLITE_STATIC);
            sqlite3_bind_int64(write, 4, row.folderKey);
            sqlite3_bind_int(write, 5, row.nendo);
            Check(sqlite3_step(write));
            sqlite3_reset(write);
        }
        sqlite3_finalize(find);
        sqlite3_finalize(update);
        sqlite3_finalize(insert);
        sqlite3_close(db);
    };
    run();  // untimed, as on the program side
    BenchRatioClock clock;
    for (auto _ : state) run();
    clock.Report(state, Pair(documents), BenchSide::Raw);
    state.SetItemsProcessed(state.iterations() * documents);
}
BENCHMARK(BM_RawBackupOfTheDocuments)->ArgName("n")->Arg(1)->Arg(4)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

}  // namespace
