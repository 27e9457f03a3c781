// Recomputing every job of a combined invoice as the rounding command does: n = 25 and 4n = 100
// jobs of 1040 invoice lines, each loaded from .SEI, passed and saved, the rounding unit changed
// before every run so that every run writes; beside the raw work in the same run: each job's
// bytes read, then written over in place under a journal of their old bytes, synced as the job
// store syncs a save. Reported per job, with the ratio.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

#include "BenchRatio.h"
#include "BenchRawIo.h"
#include "BenchScale.h"
#include "combined_invoice/SeikyuuKoujiLines.h"
#include "platform/BinaryFile.h"
#include "common/Folders.h"
#include "common/KoujiChain.h"
#include "common/KoujiFile.h"
#include "common/SoukatuGyou.h"
#include "platform/Cp932.h"

namespace {

constexpr const char* kInvoice = "0BENCHINV0002";
// n jobs; 3 in the run with the tests (BenchScale.h).
const int kJobs = BenchScale(25, 3);

struct Folder {
    explicit Folder(int jobs)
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
        for (int job = 1; job <= jobs; ++job)
            if (!lines.Save(kInvoice, job)) std::abort();
        // On the disk before a timed loop, as the raw side leaves its writes.
        const int fd = ::open(MakeKoujiFilePath(KoujiFileKind::SEI, kInvoice, kKoujiFolderSeikyuu).c_str(), O_RDONLY);
        if (fd < 0 || ::fsync(fd) != 0) std::abort();
        ::close(fd);
    }
    ~Folder()
    {
        std::error_code ec;
        std::filesystem::remove_all(root, ec);
    }
    std::filesystem::path root;
};

void PerJob(benchmark::State& state, int jobs)
{
    state.counters["per_job"] =
        benchmark::Counter(jobs, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

std::string Pair(int jobs) { return "jobs/" + std::to_string(jobs); }

void BM_LoadPassSave(benchmark::State& state)
{
    const int jobs = static_cast<int>(state.range(0)) * kJobs;
    Folder folder(jobs);
    SeikyuuKoujiLines lines;
    bool coarse = false;
    BenchRatioClock clock;
    for (auto _ : state) {
        coarse = !coarse;  // every run changes the expense lines
        lines.SetRoundingUnit(coarse ? 1000000 : 10000);
        for (int job = 1; job <= jobs; ++job) {
            if (!lines.Load(kInvoice, job)) std::abort();
            lines.Recalculate();
            if (!lines.Save(kInvoice, job)) std::abort();
        }
    }
    clock.Report(state, Pair(jobs), BenchSide::Program);
    PerJob(state, jobs);
}
BENCHMARK(BM_LoadPassSave)->ArgName("n")->Arg(1)->Arg(4)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_RawReadAndWrite(benchmark::State& state)
{
    const int jobs = static_cast<int>(state.range(0)) * kJobs;
    Folder folder(jobs);
    const std::filesystem::path path = MakeKoujiFilePath(KoujiFileKind::SEI, kInvoice, kKoujiFolderSeikyuu);
    const std::string journal = BinaryFile::JournalPath(path).string();
    const std::size_t item = static_cast<std::size_t>(kSeikyuuLines) * (sizeof(SoukatuGyouRec) + 4);
    std::vector<char> bytes(item);
    const int dir = ::open(path.parent_path().c_str(), O_RDONLY | O_DIRECTORY);
    if (dir < 0) std::abort();
    BenchRatioClock clock;
    for (auto _ : state) {
        for (int job = 0; job < jobs; ++job) {
            const off_t at = kKoujiDirHeadSize + static_cast<off_t>(job) * static_cast<off_t>(item);
            int fd = ::open(path.c_str(), O_RDONLY);
            if (fd < 0 || ::pread(fd, bytes.data(), item, at) < 0) std::abort();
            ::close(fd);
            bytes[item / 2] ^= 1;  // a real change every run
            fd = ::open(path.c_str(), O_RDWR);
            if (fd < 0) std::abort();
            RawJournaledWrite(fd, dir, journal, bytes.data(), item, at);
            ::close(fd);
        }
    }
    clock.Report(state, Pair(jobs), BenchSide::Raw);
    ::close(dir);
    PerJob(state, jobs);
}
BENCHMARK(BM_RawReadAndWrite)->ArgName("n")->Arg(1)->Arg(4)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
