// The size conversion of the updater over a 100,000-line material file (read, convert, write
// "temp.mst", sync, rename), per line, beside a raw line-by-line copy of the same file to a
// temporary one renamed over it, in the same run.
#include <benchmark/benchmark.h>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include "updater/MasterConvert.h"

namespace fs = std::filesystem;

namespace {

constexpr int kLines = 100000;

struct Env {
    fs::path dir;
    fs::path file;
    std::string original;
    Env()
    {
        char tmpl[] = "/tmp/updaterconvXXXXXX";
        dir = mkdtemp(tmpl);
        file = dir / "zai001-3.mst";
        // Every fourth record is an old-size record of the converted kinds.
        for (int i = 0; i < kLines; ++i) {
            std::string r = (i % 4 == 0) ? "400400000107" : "123456000200";
            r += " A" + std::to_string(i);
            r.resize(i % 4 == 0 ? 186 : 185, ' ');
            original += r + "\r\n";
        }
    }
    ~Env() { fs::remove_all(dir); }
    void Reset() const { std::ofstream(file, std::ios::binary) << original; }
};

Env& TheEnv()
{
    static Env env;
    return env;
}

void BM_ConvertSizeFiles(benchmark::State& state)
{
    Env& env = TheEnv();
    for (auto _ : state) {
        state.PauseTiming();
        env.Reset();
        state.ResumeTiming();
        if (!ConvertSizeFiles(env.dir)) state.SkipWithError("conversion failed");
    }
    state.SetItemsProcessed(state.iterations() * kLines);
}
BENCHMARK(BM_ConvertSizeFiles)->Unit(benchmark::kMillisecond);

void BM_RawLineCopy(benchmark::State& state)
{
    Env& env = TheEnv();
    for (auto _ : state) {
        state.PauseTiming();
        env.Reset();
        state.ResumeTiming();
        const fs::path temp = env.dir / "temp.mst";
        {
            std::ifstream in(env.file, std::ios::binary);
            std::ofstream out(temp, std::ios::binary);
            std::string line;
            while (std::getline(in, line)) {
                if (!line.empty() && line.back() == '\r') line.pop_back();
                out << line << "\r\n";
            }
        }
        std::FILE* f = std::fopen(temp.c_str(), "r");
        ::fsync(fileno(f));
        std::fclose(f);
        fs::rename(temp, env.file);
    }
    state.SetItemsProcessed(state.iterations() * kLines);
}
BENCHMARK(BM_RawLineCopy)->Unit(benchmark::kMillisecond);

}  // namespace
