// A job of 1000 items with a chain of records in every directory kind: written through the job
// file store and read back, beside a raw copy of the same bytes (one write and one read per file).
// Reported per job item.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <unistd.h>
#include <string>
#include <vector>

#include "common/Folders.h"
#include "common/KoujiFile.h"
#include "platform/FileIo.h"

namespace {

constexpr int kItems = 1000;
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

void RemoveJob()
{
    for (KoujiFileKind kind : kKinds) std::filesystem::remove(MakeKoujiFilePath(kind, kJob, 0));
}

void WriteJob()
{
    std::vector<char> record(2510, 'r');
    for (KoujiFileKind kind : kKinds) {
        CKoujiFile f;
        if (!f.Open(kind, kKoujiUpdate, kJob, 0)) std::abort();
        for (int key = 1; key <= kItems; ++key) {
            f.SelectItem(key);
            for (int i = 0; i < kChain; ++i) f.WriteRecord(record.data(), KoujiRecordSize(kind));
            if (f.CommitItem() != KoujiCommitResult::Ok) std::abort();
        }
    }
}

int ReadJob()
{
    std::vector<char> record(2510);
    int records = 0;
    for (KoujiFileKind kind : kKinds) {
        CKoujiFile f;
        if (!f.Open(kind, kKoujiRead, kJob, 0)) std::abort();
        for (int key = 1; key <= kItems; ++key) {
            f.SelectItem(key);
            while (f.ReadRecord(record.data(), KoujiRecordSize(kind))) ++records;
        }
    }
    return records;
}

void PerItem(benchmark::State& state)
{
    state.counters["per_item"] =
        benchmark::Counter(kItems, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_StoreWriteAndReadJob(benchmark::State& state)
{
    Folder folder;
    for (auto _ : state) {
        state.PauseTiming();
        RemoveJob();
        state.ResumeTiming();
        WriteJob();
        benchmark::DoNotOptimize(ReadJob());
    }
    PerItem(state);
}
BENCHMARK(BM_StoreWriteAndReadJob)->Unit(benchmark::kMillisecond)->UseRealTime();

// Saving a job again: every item rewritten over its own records.
void BM_StoreRewriteAndReadJob(benchmark::State& state)
{
    Folder folder;
    WriteJob();
    for (auto _ : state) {
        WriteJob();
        benchmark::DoNotOptimize(ReadJob());
    }
    PerItem(state);
}
BENCHMARK(BM_StoreRewriteAndReadJob)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same bytes, one plain write and one plain read per file: what the disk allows.
void BM_RawCopyOfTheSameBytes(benchmark::State& state)
{
    Folder folder;
    WriteJob();
    std::vector<std::string> contents;
    std::vector<std::filesystem::path> paths;
    std::size_t total = 0;
    for (KoujiFileKind kind : kKinds) {
        std::filesystem::path p = MakeKoujiFilePath(kind, kJob, 0);
        contents.push_back(*ReadWholeFile(p));
        paths.push_back(Folders::Seikyuu() / p.filename());
        total += contents.back().size();
    }
    std::string back;
    for (auto _ : state) {
        state.PauseTiming();
        for (const auto& p : paths) std::filesystem::remove(p);
        state.ResumeTiming();
        for (std::size_t i = 0; i < paths.size(); ++i) {
            int fd = ::open(paths[i].c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            if (fd < 0 || ::write(fd, contents[i].data(), contents[i].size()) !=
                              static_cast<ssize_t>(contents[i].size()))
                std::abort();
            ::close(fd);
        }
        for (std::size_t i = 0; i < paths.size(); ++i) {
            back.resize(contents[i].size());
            int fd = ::open(paths[i].c_str(), O_RDONLY);
            if (fd < 0) std::abort();
            benchmark::DoNotOptimize(::read(fd, back.data(), back.size()));
            ::close(fd);
        }
    }
    state.counters["job_bytes"] = static_cast<double>(total);
    PerItem(state);
}
BENCHMARK(BM_RawCopyOfTheSameBytes)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
