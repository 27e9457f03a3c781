// Loading a job item of 1000 take-off rows into the take-off sheet's 29-column grid and saving it
// back, beside a plain write and read of the same .BZH bytes in the same run.
#include <QApplication>
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <unistd.h>

#include "common/Folders.h"
#include "common/KoujiFile.h"
#include "common/KoujiJouhou.h"
#include "estimate/sheet/HiroiTable.h"
#include "estimate/sheet/ui/HiroidashiSheet.h"
#include "platform/Cp932.h"
#include "platform/FileIo.h"
#include "platform/ui/UiSetup.h"

namespace {

// The fixture saves its item under this job and item number. The benchmarks load that same item,
// and the raw side builds the file's path from the same job.
constexpr const char* kJob = "0BENCH0000001";
constexpr std::int32_t kItem = 17;

// A temporary home folder holding one saved job item. Each benchmark declares it before its sheet,
// so the home is set before the sheet reads it and the files are removed only after the sheet is
// gone.
struct Folder {
    Folder()
    {
        // mkdtemp replaces the six X's in place, so it needs the string's own writable buffer.
        std::string tmpl = (std::filesystem::temp_directory_path() / "hbbenchXXXXXX").string();
        if (!mkdtemp(tmpl.data())) std::abort();
        root = tmpl;
        Folders::SetHome(root);
        Folders::CreateWorkFolders();
        // A full item: every row a material with texts, quantities, prices, factors and rates.
        CHiroiTable t{BugakeMethod()};
        t.SetJob(kJob, 0, nullptr);
        t.Load(kItem);
        // Rows count from 1 up to and including kBugakeHiroiRows.
        for (int r = 1; r <= kBugakeHiroiRows; ++r) {
            BugakeHiroiRec& row = t.MutableRow(r);
            row.kind = kHiroiZairyou;
            row.rowKey = CHiroiTable::NewRowKey();
            row.sourceKey = 5000 + r;
            CopySjisField(row.hinmei, Utf8ToCp932("ケーブル " + std::to_string(r)).value());
            CopySjisField(row.kikaku, "CVT 22sq-3C");
            CopySjisField(row.tani, "m");
            // The quantities differ by row and column: row 3 with q = 2 gets (21 + 2) * 10000 =
            // 230000.
            for (int q = 0; q < 6; ++q) row.suuryou[q] = (r * 7 + q) * 10000;
            row.uriTanka = r * 12345;
            row.genka = r * 9876;
            row.teika = r * 20000;
            for (int b = 0; b < 7; ++b) row.bugake[b] = 100 + b;
            for (int k = 0; k < 8; ++k) row.ritsu[k] = 500 + k;
        }
        t.MarkModified();
        if (!t.Save()) std::abort();
    }
    ~Folder()
    {
        // The error_code overload keeps a failed removal from throwing out of the destructor.
        std::error_code ec;
        std::filesystem::remove_all(root, ec);
    }
    std::filesystem::path root;
};

void PerRow(benchmark::State& state)
{
    // The inverted rate gives seconds per row: 10 iterations of 1000 rows in 0.5 s are 20000 rows
    // per second, shown as 0.00005 s.
    state.counters["per_row"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * kBugakeHiroiRows,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_LoadIntoGrid(benchmark::State& state)
{
    Folder folder;
    CHiroidashiSheet sheet{BugakeMethod()};
    sheet.CreateSheet(QRect(0, 0, 1000, 640), kJob, 0, nullptr);
    for (auto _ : state) sheet.Load(kItem, 1);
    // Checked once after the loop, so a load that left the grid short aborts instead of reporting
    // a fast time.
    if (sheet.Table().LastUsedRow() != kBugakeHiroiRows) std::abort();
    PerRow(state);
}
BENCHMARK(BM_LoadIntoGrid)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_SaveFromSheet(benchmark::State& state)
{
    Folder folder;
    CHiroidashiSheet sheet{BugakeMethod()};
    sheet.CreateSheet(QRect(0, 0, 1000, 640), kJob, 0, nullptr);
    sheet.Load(kItem, 1);
    for (auto _ : state) {
        // No cell changes between iterations, so the table is marked modified again before each
        // Save, as the fixture does before its own.
        sheet.Table().MarkModified();
        sheet.Save();
    }
    PerRow(state);
}
BENCHMARK(BM_SaveFromSheet)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_RawWriteAndReadOfTheSameBytes(benchmark::State& state)
{
    Folder folder;
    const std::filesystem::path path = MakeKoujiFilePath(KoujiFileKind::BZH, kJob, 0);
    const std::string bytes = *ReadWholeFile(path, std::size_t{4} << 20);
    const std::filesystem::path copy = folder.root / "raw.BZH";
    // Sized before the loop, so the read reuses one buffer and no allocation is timed.
    std::string back(bytes.size(), '\0');
    for (auto _ : state) {
        // O_TRUNC makes each iteration write the file from empty. Nothing forces the data to disk,
        // so the figure is for the system calls and the file cache.
        int fd = ::open(copy.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (fd < 0 || ::write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size())) std::abort();
        ::close(fd);
        fd = ::open(copy.c_str(), O_RDONLY);
        if (fd < 0) std::abort();
        benchmark::DoNotOptimize(::read(fd, back.data(), back.size()));
        ::close(fd);
    }
    PerRow(state);
}
BENCHMARK(BM_RawWriteAndReadOfTheSameBytes)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

#include "../BenchUiMain.h"
