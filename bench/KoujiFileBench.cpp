// A job of n = 250 or 4n = 1000 items with a chain of records in every directory kind: saved
// through the job file store and read back, beside a raw copy of the same bytes (one write and one
// read per file). Saved anew, saved again over itself in the stored order and in a shuffled order
// (each at both sizes), and one item of the larger job saved again alone. Reported per job item. A new job prints its ratio to
// BM_RawWriteAndReadOfTheSameBytes/0 (fresh files, their removal not timed), a job saved again
// to .../1 (one pwrite per file over its old bytes, then a read) as "ratio" and to .../2 (the
// same, under the rollback journal the store keeps: the old bytes of the records overwritten
// copied to a journal beside the file first and synced, the file synced and the journal removed
// after) as "ratio_journaled".
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <map>
#include <numeric>
#include <random>
#include <string>
#include <unistd.h>
#include <vector>

#include "BenchRatio.h"
#include "common/Folders.h"
#include "common/KoujiChain.h"
#include "common/KoujiFile.h"
#include "platform/BinaryFile.h"
#include "platform/FileIo.h"

namespace {

constexpr int kItems = 1000;  // 4n; a run at n saves a quarter of them
constexpr int kChain = 3;  // records per item and kind
constexpr const char* kJob = "0BENCH0000001";

// Every directory kind once (kind 24 shares kind 8's file).
constexpr KoujiFileKind kKinds[] = {
    KoujiFileKind::BZH, KoujiFileKind::HRX, KoujiFileKind::BKH, KoujiFileKind::BSK,
    KoujiFileKind::TZH, KoujiFileKind::TKH, KoujiFileKind::TSK, KoujiFileKind::SEI,
    KoujiFileKind::BEX, KoujiFileKind::TEX, KoujiFileKind::KEX, KoujiFileKind::FZH,
    KoujiFileKind::FSK, KoujiFileKind::FEX,
};

struct Folder {
    Folder()
    {
        std::string tmpl = (std::filesystem::temp_directory_path() / "hbbenchXXXXXX").string();
        if (!mkdtemp(tmpl.data())) std::abort();
        root = tmpl;
        Folders::SetHome(root);
        Folders::CreateWorkFolders();
    }
    ~Folder()
    {
        std::error_code ec;
        std::filesystem::remove_all(root, ec);
    }
    std::filesystem::path root;
};

// The job's files on the disk before a timed loop, as the raw side's files are (written through
// a synced replacement): otherwise the loop shares the machine with their first writeback, on
// one side only.
void SyncJob()
{
    for (KoujiFileKind kind : kKinds) {
        const int fd = ::open(MakeKoujiFilePath(kind, kJob, 0).c_str(), O_RDONLY);
        if (fd < 0 || ::fsync(fd) != 0) std::abort();
        ::close(fd);
    }
}

void RemoveJob()
{
    for (KoujiFileKind kind : kKinds) std::filesystem::remove(MakeKoujiFilePath(kind, kJob, 0));
}

std::vector<int> StoredOrder(int items = kItems)
{
    std::vector<int> keys(static_cast<std::size_t>(items));
    std::iota(keys.begin(), keys.end(), 1);
    return keys;
}

std::vector<int> ShuffledOrder(int items)
{
    std::vector<int> keys = StoredOrder(items);
    std::shuffle(keys.begin(), keys.end(), std::mt19937(12345));
    return keys;
}

void WriteJob(const std::vector<int>& keys, char fill = 'r')
{
    std::vector<char> record(2510, fill);
    for (KoujiFileKind kind : kKinds) {
        CKoujiFile f;
        if (!f.Open(kind, kKoujiUpdate, kJob, 0)) std::abort();
        for (int key : keys) {
            f.SelectItem(key);
            for (int i = 0; i < kChain; ++i) f.WriteRecord(record.data(), KoujiRecordSize(kind));
            if (f.CommitItem() != KoujiCommitResult::Ok) std::abort();
        }
        if (!f.Close()) std::abort();
    }
}

int ReadJob(const std::vector<int>& keys)
{
    std::vector<char> record(2510);
    int records = 0;
    for (KoujiFileKind kind : kKinds) {
        CKoujiFile f;
        if (!f.Open(kind, kKoujiRead, kJob, 0)) std::abort();
        for (int key : keys) {
            f.SelectItem(key);
            while (f.ReadRecord(record.data(), KoujiRecordSize(kind))) ++records;
        }
    }
    if (records != static_cast<int>(keys.size()) * kChain * static_cast<int>(std::size(kKinds))) std::abort();
    return records;
}

void PerItem(benchmark::State& state, int items = kItems)
{
    state.counters["per_item"] =
        benchmark::Counter(items, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// The sizes a benchmark with the job's size as its last argument runs at: n and 4n items.
void Sizes(benchmark::internal::Benchmark* b, const char* first, int last)
{
    for (int a = 0; a <= last; ++a)
        for (int items : {kItems / 4, kItems}) b->Args({a, items});
    b->ArgNames({first, "items"});
}
void ModesAtSizes(benchmark::internal::Benchmark* b) { Sizes(b, "mode", 2); }
void OrdersAtSizes(benchmark::internal::Benchmark* b) { Sizes(b, "shuffled", 1); }

// A pair's name at a size.
std::string Pair(const char* pair, int items) { return std::string(pair) + "/" + std::to_string(items); }

// The raw side runs first, so that each program side prints its ratio to it.
void BM_RawWriteAndReadOfTheSameBytes(benchmark::State& state);
BENCHMARK(BM_RawWriteAndReadOfTheSameBytes)->Apply(ModesAtSizes)->Unit(benchmark::kMillisecond)->UseRealTime();

// The journaled raw side's time per iteration, for the second ratio of a job saved again: the
// mean over its repetitions, so that each repetition of the program side is not set against
// whichever one happened to run last. One for each size.
struct JournaledRaw {
    double seconds = 0;
    std::int64_t iterations = 0;
    double PerIteration() const { return iterations > 0 ? seconds / static_cast<double>(iterations) : 0; }
};
JournaledRaw& JournaledRawTime(int items)
{
    static std::map<int, JournaledRaw> raw;
    return raw[items];
}

// A new job: every file created by the save.
void BM_SaveNewJobAndReadBack(benchmark::State& state)
{
    Folder folder;
    const int items = static_cast<int>(state.range(1));
    const auto keys = state.range(0) ? ShuffledOrder(items) : StoredOrder(items);
    double seconds = 0;
    for (auto _ : state) {
        state.PauseTiming();
        RemoveJob();
        state.ResumeTiming();
        const auto t0 = std::chrono::steady_clock::now();
        WriteJob(keys);
        benchmark::DoNotOptimize(ReadJob(keys));
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    }
    BenchRatioClock::Record(state, Pair(state.range(0) ? "new shuffled" : "new", items), BenchSide::Program, seconds);
    PerItem(state, items);
}
BENCHMARK(BM_SaveNewJobAndReadBack)->Apply(OrdersAtSizes)->Unit(benchmark::kMillisecond)->UseRealTime();

// Saving a job again: every item rewritten over its own records, in the order the items are
// stored (0) or shuffled (1), then read back in the same order.
void BM_SaveJobAgainAndReadBack(benchmark::State& state)
{
    Folder folder;
    const int items = static_cast<int>(state.range(1));
    WriteJob(StoredOrder(items));
    SyncJob();
    const auto keys = state.range(0) ? ShuffledOrder(items) : StoredOrder(items);
    char fill = 'a';
    BenchRatioClock clock;
    for (auto _ : state) {
        WriteJob(keys, fill);
        fill = fill == 'z' ? 'a' : static_cast<char>(fill + 1);
        benchmark::DoNotOptimize(ReadJob(keys));
    }
    const double seconds = clock.Elapsed();
    clock.Report(state, Pair(state.range(0) ? "again shuffled" : "again", items), BenchSide::Program);
    const JournaledRaw& raw = JournaledRawTime(items);
    if (raw.PerIteration() > 0 && state.iterations() > 0)
        state.counters["ratio_journaled"] = seconds / static_cast<double>(state.iterations()) / raw.PerIteration();
    PerItem(state, items);
}
BENCHMARK(BM_SaveJobAgainAndReadBack)->Apply(OrdersAtSizes)->Unit(benchmark::kMillisecond)->UseRealTime();

// A job saved whole again after an edit of ten items: the other records are written unchanged.
void BM_SaveJobAgainAfterASmallEdit(benchmark::State& state)
{
    Folder folder;
    WriteJob(StoredOrder());
    SyncJob();
    const auto keys = StoredOrder();
    char fill = 'a';
    std::vector<char> record(2510, 'r');
    for (auto _ : state) {
        for (KoujiFileKind kind : kKinds) {
            CKoujiFile f;
            if (!f.Open(kind, kKoujiUpdate, kJob, 0)) std::abort();
            for (int key : keys) {
                f.SelectItem(key);
                record[0] = key % 100 == 0 ? fill : 'r';
                for (int i = 0; i < kChain; ++i) f.WriteRecord(record.data(), KoujiRecordSize(kind));
                if (f.CommitItem() != KoujiCommitResult::Ok) std::abort();
            }
            if (!f.Close()) std::abort();
        }
        fill = fill == 'z' ? 'a' : static_cast<char>(fill + 1);
        benchmark::DoNotOptimize(ReadJob(keys));
    }
    PerItem(state);
}
BENCHMARK(BM_SaveJobAgainAfterASmallEdit)->Unit(benchmark::kMillisecond)->UseRealTime();

// One edited item saved in every file of a stored job (the rest of each file stays as it is).
void BM_SaveOneItemOfAStoredJob(benchmark::State& state)
{
    Folder folder;
    WriteJob(StoredOrder());
    SyncJob();
    const std::vector<int> one{kItems / 2};
    for (auto _ : state) WriteJob(one);
}
BENCHMARK(BM_SaveOneItemOfAStoredJob)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same bytes, one plain write and one plain read per file: what the disk allows. Into fresh
// files (0, the old ones removed with the timer paused), over the old files' bytes (1: one pwrite
// per file, no crash safety) or over them under a rollback journal as the store keeps one (2:
// the old bytes of every record slot, which a save with every record changed overwrites, copied
// to a new journal beside the file and synced with its folder, then the pwrite of those slots,
// the file synced, the journal removed and its folder synced: synced as the store syncs,
// old-or-new also against a power loss).
void BM_RawWriteAndReadOfTheSameBytes(benchmark::State& state)
{
    Folder folder;
    const int items = static_cast<int>(state.range(1));
    WriteJob(StoredOrder(items));
    SyncJob();
    std::vector<std::string> contents;
    std::vector<std::filesystem::path> paths;
    std::size_t total = 0;
    for (KoujiFileKind kind : kKinds) {
        std::filesystem::path p = MakeKoujiFilePath(kind, kJob, 0);
        contents.push_back(*ReadWholeFile(p, std::size_t{1} << 30));
        paths.push_back(Folders::Seikyuu() / p.filename());
        total += contents.back().size();
    }
    // One buffer as large as the largest file, filled once: a buffer grown file by file would
    // clear megabytes per loop that the store's side never pays for.
    std::size_t largest = 0;
    for (const std::string& c : contents) largest = std::max(largest, c.size());
    std::string back(largest, '\0');
    const int mode = static_cast<int>(state.range(0));
    if (mode != 0)
        for (std::size_t i = 0; i < paths.size(); ++i)
            if (!WriteFileAtomic(paths[i], contents[i])) std::abort();
    const int dir = ::open(Folders::Seikyuu().c_str(), O_RDONLY | O_DIRECTORY);
    if (dir < 0) std::abort();
    const auto journaled = [&](std::size_t i) {
        const int fd = ::open(paths[i].c_str(), O_RDWR);
        const std::string jp = BinaryFile::JournalPath(paths[i]).string();
        const int j = ::open(jp.c_str(), O_RDWR | O_CREAT | O_EXCL, 0600);
        if (fd < 0 || j < 0) std::abort();
        // Where the old bytes go back to and how many: the least a play-back needs.
        const std::int64_t head[3] = {static_cast<std::int64_t>(contents[i].size()), kKoujiDirHeadSize,
                                      static_cast<std::int64_t>(contents[i].size()) - kKoujiDirHeadSize};
        if (::pwrite(j, head, sizeof head, 0) != static_cast<ssize_t>(sizeof head)) std::abort();
        loff_t in = kKoujiDirHeadSize, out = sizeof head;
        for (std::size_t left = static_cast<std::size_t>(head[2]); left > 0;) {
            const ssize_t n = ::copy_file_range(fd, &in, j, &out, left, 0);
            if (n <= 0) std::abort();
            left -= static_cast<std::size_t>(n);
        }
        if (::fdatasync(j) != 0 || ::fsync(dir) != 0) std::abort();
        const std::size_t size = static_cast<std::size_t>(head[2]);
        if (::pwrite(fd, contents[i].data() + kKoujiDirHeadSize, size, kKoujiDirHeadSize) != static_cast<ssize_t>(size))
            std::abort();
        // The journal's removal made lasting with its folder's sync, as the store makes it.
        if (::fdatasync(fd) != 0 || ::unlink(jp.c_str()) != 0 || ::fsync(dir) != 0) std::abort();
        ::close(j);
        ::close(fd);
    };
    double seconds = 0;
    for (auto _ : state) {
        if (mode == 0) {
            state.PauseTiming();
            for (const auto& p : paths) std::filesystem::remove(p);
            state.ResumeTiming();
        }
        const auto t0 = std::chrono::steady_clock::now();
        for (std::size_t i = 0; i < paths.size(); ++i) {
            if (mode == 2) {
                journaled(i);
                continue;
            }
            int fd = ::open(paths[i].c_str(), mode != 0 ? O_WRONLY : O_WRONLY | O_CREAT | O_TRUNC, 0644);
            if (fd < 0 || ::pwrite(fd, contents[i].data(), contents[i].size(), 0) !=
                              static_cast<ssize_t>(contents[i].size()))
                std::abort();
            ::close(fd);
        }
        for (std::size_t i = 0; i < paths.size(); ++i) {
            int fd = ::open(paths[i].c_str(), O_RDONLY);
            if (fd < 0) std::abort();
            benchmark::DoNotOptimize(::read(fd, back.data(), contents[i].size()));
            ::close(fd);
        }
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    }
    ::close(dir);
    if (mode == 2) {
        JournaledRawTime(items).seconds += seconds;
        JournaledRawTime(items).iterations += static_cast<std::int64_t>(state.iterations());
    } else {
        static const char* const kPairs[2][2] = {{"new", "new shuffled"}, {"again", "again shuffled"}};
        for (const char* pair : kPairs[mode]) BenchRatioClock::Record(state, Pair(pair, items), BenchSide::Raw, seconds);
    }
    state.counters["job_bytes"] = static_cast<double>(total);
    PerItem(state, items);
}
}  // namespace
