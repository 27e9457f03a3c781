// The ratio a benchmark prints where it times both the program's path and the raw work it wraps:
// each side records its wall time per iteration under the pair's name, and whichever runs second
// prints program / raw as the counter "ratio".
#pragma once

#include <benchmark/benchmark.h>
#include <chrono>
#include <map>
#include <string>
#include <utility>

enum class BenchSide { Program, Raw };

// Set when a check of a benchmark failed; the benchmark's main then exits with an error.
inline bool& BenchFailed()
{
    static bool failed = false;
    return failed;
}

// Started just before a benchmark's loop.
class BenchRatioClock {
public:
    BenchRatioClock() : start_(std::chrono::steady_clock::now()) {}

    // Call after the loop.
    void Report(benchmark::State& state, const std::string& pair, BenchSide side) const
    {
        Record(state, pair, side, std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count());
    }
    // The seconds since the start.
    double Elapsed() const { return std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count(); }
    // For a loop that pauses its timer: the seconds it timed itself, over all iterations.
    static void Record(benchmark::State& state, const std::string& pair, BenchSide side, double total)
    {
        if (state.iterations() == 0) return;
        const double seconds = total / static_cast<double>(state.iterations());
        auto& sides = Times()[pair];
        (side == BenchSide::Program ? sides.first : sides.second) = seconds;
        if (sides.first > 0 && sides.second > 0) state.counters["ratio"] = sides.first / sides.second;
    }

private:
    static std::map<std::string, std::pair<double, double>>& Times()
    {
        static std::map<std::string, std::pair<double, double>> times;
        return times;
    }

    std::chrono::steady_clock::time_point start_;
};
