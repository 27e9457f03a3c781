// The bulk paths of the hand-over and price-book wizards, each beside the raw work it wraps, in
// the same run:
// - importing a 100,000-line material file of the price book (parsing, categories, the row
//   slots, a read and a write per material, one transaction), per line, beside inserting the same
//   rows with raw SQLite statements in one transaction;
// - the zero-cost export of a 1,000-item job (copies to WORK, the pass over every item's sheet
//   files, the copy to the hand-over folder), per item, beside a raw copy of the job's files.
#include <benchmark/benchmark.h>
#include <cstring>
#include <fstream>
#include <sqlite3.h>

#include "BenchDataFolder.h"
#include "common/Folders.h"
#include "common/KoujiFile.h"
#include "common/KoujiJouhou.h"
#include "common/KoujiKouseiRec.h"
#include "platform/Cp932.h"
#include "wizards/BukkaTorikomi.h"
#include "wizards/HokanData.h"
#include "wizards/Renketu.h"

namespace fs = std::filesystem;

namespace {

// Pairs two wizard operations with the plain work beneath them: a price-book import with raw
// inserts, and a job export with raw file copies. Each pair shares one environment, built on first
// use and kept until the process ends, so both sides work from the same data. The book environment
// writes the text file to import, while the raw inserts recompute the same codes and prices from
// the line index. The job environment fills the job's files through CKoujiFile and closes them
// before either side reads them. Iteration counts are fixed, as one pass is already long.
constexpr int kLines = 100000;
constexpr int kItems = 1000;
constexpr int kRowsPerItem = 20;
constexpr const char* kJob = "JOB0000000001";

struct BookEnv {
    BenchDataFolder data;
    fs::path root;
    BookEnv()
    {
        root = data.root / "cdrom";
        fs::create_directories(root);
        // Converted to CP932 once, since the file's text is written as raw bytes in that encoding.
        const std::string name = Utf8ToCp932("ＶＶＦケーブル").value();
        std::ofstream out(root / "BUKKA", std::ios::binary);
        char line[200];
        for (int i = 0; i < kLines; ++i) {
            const long long code = (4000LL + i / 1000) * 10000000LL + ((i / 100) % 10) * 10000LL + i % 100;
            // Holds the code and the opening quote of the name; the name and the other fields
            // follow in the next statement. The stream closes at the end of the constructor, so
            // the file is complete before an import opens it.
            std::snprintf(line, sizeof line, "\"%011lld\",\"", code);
            out << line << name << "\",\"2.0mm 3C\",a,b,c,\"05\",d,e," << (10000 + i) << "\r\n";
        }
    }
};

BookEnv& Book()
{
    static BookEnv env;
    return env;
}

void BM_ImportBookFile(benchmark::State& state)
{
    BookEnv& env = Book();
    for (auto _ : state) {
        state.PauseTiming();
        std::error_code ec;
        // Starting without the previous run's book makes every run add its materials instead of
        // meeting them again. On a first run the file may be absent, which remove does not treat
        // as an error.
        fs::remove(Folders::Master() / "建設物価2.mdb", ec);
        CBukkaTaiouDb names;
        state.ResumeTiming();
        BukkaTorikomi::CTorikomiBukka import;
        benchmark::DoNotOptimize(import.ImportFile(env.root / "BUKKA", names));
        // A run that dropped lines would look fast, so a short count marks the benchmark as
        // failed.
        if (import.MaterialsWritten() != kLines) state.SkipWithError("not every line was imported");
    }
    state.SetItemsProcessed(state.iterations() * kLines);
}
BENCHMARK(BM_ImportBookFile)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_RawSqliteInsert(benchmark::State& state)
{
    BookEnv& env = Book();
    const fs::path path = env.data.root / "raw.db";
    const std::string name = Utf8ToCp932("ＶＶＦケーブル").value();
    for (auto _ : state) {
        state.PauseTiming();
        std::error_code ec;
        fs::remove(path, ec);
        sqlite3* db = nullptr;
        sqlite3_open(path.c_str(), &db);
        // Table and index are made while the clock is stopped, but keeping the index up to date
        // during the inserts is timed.
        sqlite3_exec(db,
                     "CREATE TABLE d (id INTEGER PRIMARY KEY, parent INTEGER, name TEXT, spec TEXT, unit TEXT, "
                     "p0 INTEGER, p1 INTEGER, p2 INTEGER, p3 INTEGER, c0 INTEGER, row INTEGER);"
                     "CREATE INDEX dp ON d(parent);",
                     nullptr, nullptr, nullptr);
        state.ResumeTiming();
        sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
        sqlite3_stmt* stmt = nullptr;
        sqlite3_prepare_v2(db, "INSERT INTO d VALUES (?,?,?,?,?,?,?,?,?,0,?)", -1, &stmt, nullptr);
        for (int i = 0; i < kLines; ++i) {
            const long long code = (4000LL + i / 1000) * 10000000LL + ((i / 100) % 10) * 10000LL + i % 100;
            const long long price = (10000LL + i) * 100;
            sqlite3_bind_int64(stmt, 1, code);
            sqlite3_bind_int64(stmt, 2, code / 10000);
            // SQLITE_STATIC avoids a copy, which is allowed because name outlives the statement.
            // The length is passed in bytes.
            sqlite3_bind_text(stmt, 3, name.data(), static_cast<int>(name.size()), SQLITE_STATIC);
            sqlite3_bind_text(stmt, 4, "2.0mm 3C", -1, SQLITE_STATIC);
            sqlite3_bind_text(stmt, 5, "m", -1, SQLITE_STATIC);
            // Parameters 6 to 9 are the four price columns. The literal 0 for c0 takes no
            // parameter number, so row is parameter 10 although it is the eleventh column.
            for (int p = 6; p <= 9; ++p) sqlite3_bind_int64(stmt, p, price);
            sqlite3_bind_int(stmt, 10, i % 100 + 1);
            sqlite3_step(stmt);
            sqlite3_reset(stmt);
        }
        sqlite3_finalize(stmt);
        // The commit is inside the timing because it is what writes the transaction out to the
        // file; only the close is left out.
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
        state.PauseTiming();
        sqlite3_close(db);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kLines);
}
BENCHMARK(BM_RawSqliteInsert)->Unit(benchmark::kMillisecond)->Iterations(2);

// --- the export -----------------------------------------------------------------------------------

struct JobEnv {
    // Declared first, so the folder exists before the other members and the constructor body use
    // it.
    BenchDataFolder data;
    fs::path out;
    KoujiJouhouRec header{};
    JobEnv()
    {
        out = data.root / "drive" / Renketu::kFolderName;
        fs::create_directories(out);
        CopySjisField(header.fileName, kJob);
        header.jikkouGoukei1 = 1;
        CKoujiFile::WriteNewHeader(&header);
        CKoujiFile kks;
        kks.Open(KoujiFileKind::KKS, kKoujiRewrite, kJob, 0);
        std::vector<unsigned char> row(194, 0x11);
        for (int i = 1; i <= kItems; ++i) {
            KoujiKouseiRec r{};
            // The composition row carries the same number that SelectItem uses below, which links
            // each row to its sheet records.
            r.key = i;
            r.kind = kKoujiKouseiKoumoku;
            r.rowNumber = static_cast<std::int16_t>(i);
            r.bugakeJikkou = 5;
            kks.WriteKouseiRec(&r);
        }
        kks.Close();
        CKoujiFile bsk, bex, kex;
        bsk.Open(KoujiFileKind::BSK, kKoujiUpdate, kJob, 0);
        bex.Open(KoujiFileKind::BEX, kKoujiUpdate, kJob, 0);
        kex.Open(KoujiFileKind::KEX, kKoujiUpdate, kJob, 0);
        std::vector<unsigned char> b129(129, 0x22), b64(64, 0);
        // Each item gets 20 BSK records and one each in BEX and KEX, so the job holds 20,000 BSK
        // records. Every item is selected, written and committed before the next one is selected.
        for (int i = 1; i <= kItems; ++i) {
            bsk.SelectItem(i);
            for (int r = 1; r <= kRowsPerItem; ++r) {
                const std::int16_t number = static_cast<std::int16_t>(r);
                const std::int32_t kind = 1;
                // Row number and kind are patched into the filler bytes at offsets 156 and 158.
                // memcpy is used because 158 is not a multiple of four, so the 32-bit value is
                // unaligned.
                std::memcpy(row.data() + 156, &number, 2);
                std::memcpy(row.data() + 158, &kind, 4);
                bsk.WriteRecord(row.data(), 194);
            }
            bsk.CommitItem();
            bex.SelectItem(i);
            bex.WriteRec129(b129.data());
            bex.CommitItem();
            kex.SelectItem(i);
            kex.WriteRec64(b64.data());
            kex.CommitItem();
        }
        bsk.Close();
        bex.Close();
        kex.Close();
    }
};

JobEnv& Job()
{
    static JobEnv env;
    return env;
}

void BM_ExportWithoutCosts(benchmark::State& state)
{
    JobEnv& env = Job();
    for (auto _ : state) {
        // A new exporter is made for each run, so its construction is timed too.
        Renketu::CRenketuExport exporter(env.header, env.out);
        if (!exporter.ExportFiles()) state.SkipWithError("the export failed");
    }
    state.SetItemsProcessed(state.iterations() * kItems);
}
BENCHMARK(BM_ExportWithoutCosts)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_RawCopyOfTheJob(benchmark::State& state)
{
    JobEnv& env = Job();
    // The file list is gathered once before the loop, leaving only the copying to be timed.
    const auto files = HokanSagyou::JobFiles(Folders::Mitsumori(), kJob);
    // The target folder keeps the files of earlier runs, so without overwrite_existing copy_file
    // would throw on the second pass.
    for (auto _ : state)
        for (const fs::path& file : files)
            fs::copy_file(file, env.out / file.filename(), fs::copy_options::overwrite_existing);
    // Counts the job's 1,000 items and not its files, so the rate compares directly with the
    // export's.
    state.SetItemsProcessed(state.iterations() * kItems);
}
BENCHMARK(BM_RawCopyOfTheJob)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
