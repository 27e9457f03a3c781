// Recomputing every job of a combined invoice as the rounding command does: 100 jobs of 1040
// invoice lines, each loaded from .SEI, passed and saved, beside reading and writing the same
// .SEI bytes raw. Reported per job; compare BM_LoadPassSave with BM_RawReadAndWrite.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

#include "combined_invoice/SeikyuuKoujiLines.h"
#include "common/Folders.h"
#include "common/KoujiFile.h"
#include "common/SoukatuGyou.h"
#include "platform/Cp932.h"

namespace {

constexpr const char* kInvoice = "0BENCHINV0002";
constexpr int kJobs = 100;

struct Folder {
    Folder()
    {
        std::string tmpl = (std::filesystem::temp_directory_path() / "hbbenchXXXXXX").string();
        if (!mkdtemp(tmpl.data())) std::abort();
        root = tmpl;
        Folders::SetHome(root);
        Folders::CreateWorkFolders();
        SeikyuuKoujiLines lines;
        for (int n = 1; n <= kSeikyuuLines; ++n) {
            SoukatuGyouRec& r = lines.Line(n);
            r.kind = n % 50 == 0 ? kSoukatuGoukei : n % 7 == 0 ? kSoukatuKeihi : kSoukatuKoumoku;
            if (r.kind == kSoukatuKeihi) {
                SetRowInt32(r, kSoukatuKeihiZokusei, 2);
                SetRowInt64(r, kSoukatuKeihiRate, 50000);
            }
            r.amount[0] = r.amount[2] = n * 10000LL;
            CopySjisField(r.name, "LINE");
        }
        for (int job = 1; job <= kJobs; ++job)
            if (!lines.Save(kInvoice, job)) std::abort();
    }
    ~Folder()
    {
        std::error_code ec;
        std::filesystem::remove_all(root, ec);
    }
    std::filesystem::path root;
};

void PerJob(benchmark::State& state)
{
    state.counters["per_job"] =
        benchmark::Counter(kJobs, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_LoadPassSave(benchmark::State& state)
{
    Folder folder;
    SeikyuuKoujiLines lines;
    lines.SetRoundingUnit(1000000);
    for (auto _ : state) {
        for (int job = 1; job <= kJobs; ++job) {
            if (!lines.Load(kInvoice, job)) std::abort();
            lines.Recalculate();
            if (!lines.Save(kInvoice, job)) std::abort();
        }
    }
    PerJob(state);
}
BENCHMARK(BM_LoadPassSave)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_RawReadAndWrite(benchmark::State& state)
{
    Folder folder;
    const std::string path = MakeKoujiFilePath(KoujiFileKind::SEI, kInvoice, kKoujiFolderSeikyuu).string();
    const std::size_t item = static_cast<std::size_t>(kSeikyuuLines) * (sizeof(SoukatuGyouRec) + 4);
    std::vector<char> bytes(item);
    for (auto _ : state) {
        const int fd = ::open(path.c_str(), O_RDWR);
        if (fd < 0) std::abort();
        for (int job = 0; job < kJobs; ++job) {
            const off_t at = static_cast<off_t>(job) * static_cast<off_t>(item);
            if (::pread(fd, bytes.data(), item, at) < 0) std::abort();
            if (::pwrite(fd, bytes.data(), item, at) != static_cast<ssize_t>(item)) std::abort();
        }
        ::close(fd);
    }
    PerJob(state);
}
BENCHMARK(BM_RawReadAndWrite)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
