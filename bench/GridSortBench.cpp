// Sorting grid rows by a text column and by a number column (a click on a list's caption), at
// n = 2,500 and 4n = 10,000 rows, per row, beside the raw work of the same sort: the column's keys made from its texts (CP932
// text, or the number read), a std::stable_sort of row numbers by them, and the rows' cells moved
// into the new order. Each side prints its ratio.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <numeric>
#include <random>
#include <string>
#include <vector>

#include "BenchRatio.h"
#include "common/SheetCells.h"
#include "platform/Cp932.h"

namespace {

constexpr int kRows = 2500;  // n: a run sorts n or 4n rows
constexpr int kCols = 14;
constexpr int kNameCol = 1;    // text: material names
constexpr int kPriceCol = 4;   // number: prices with two decimals

// Texts like a material table's, rows in no particular order; names and prices repeat, so
// that equal keys occur as they do in real lists.
std::vector<std::string> CellTexts(int rows)
{
    std::mt19937 rng(12345);
    const char* kinds[] = {"ケーブル", "電線管", "ボックス", "VVF", "スイッチ", "分電盤", "ｹｰﾌﾞﾙ", "接地棒"};
    std::vector<std::string> texts;
    texts.reserve(static_cast<std::size_t>(rows) * kCols);
    char buf[64];
    for (int r = 1; r <= rows; ++r) {
        const unsigned n = rng() % 3000;
        for (int c = 1; c <= kCols; ++c) {
            switch (c % 4) {
            case 1: texts.push_back(std::string(kinds[n % 8]) + std::to_string(n)); break;
            case 2: texts.push_back("VVF 2.0-" + std::to_string(c) + "C"); break;
            case 3: texts.push_back(std::to_string(rng() % 1000)); break;
            default:
                std::snprintf(buf, sizeof buf, "%u.%02u", static_cast<unsigned>(rng() % 100000),
                              static_cast<unsigned>(rng() % 100));
                texts.push_back(buf);
            }
        }
    }
    return texts;
}

void Fill(SheetCells& s, const std::vector<std::string>& texts, int rows)
{
    std::size_t k = 0;
    for (int r = 1; r <= rows; ++r)
        for (int c = 1; c <= kCols; ++c) s.SetText(c, r, texts[k++]);
}

std::unique_ptr<SheetCells> Sheet(int rows)
{
    auto s = std::make_unique<SheetCells>(rows, kCols);
    for (int c = 4; c <= kCols; c += 4)
        s->ChangeFormat({c, -1, c, -1}, [](SheetCellFormat& f) { f.type = SheetCellType::Number; });
    return s;
}

// The rows of a run and the ratio's pair name of that size.
int RowsOf(const benchmark::State& state) { return static_cast<int>(state.range(0)) * kRows; }
std::string Pair(const char* pair, int rows) { return std::string(pair) + "/" + std::to_string(rows); }

void PerRow(benchmark::State& state, int rows)
{
    state.counters["per_row"] =
        benchmark::Counter(rows, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void SheetSort(benchmark::State& state, int col, const char* pair)
{
    const int rows = RowsOf(state);
    const auto texts = CellTexts(rows);
    auto sheet = Sheet(rows);
    double seconds = 0;
    for (auto _ : state) {
        state.PauseTiming();
        Fill(*sheet, texts, rows);
        state.ResumeTiming();
        const auto t0 = std::chrono::steady_clock::now();
        sheet->Sort({-1, -1, -1, -1}, true, {{col, 1}});
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    }
    BenchRatioClock::Record(state, Pair(pair, rows), BenchSide::Program, seconds);
    PerRow(state, rows);
}

void BM_SheetSortByText(benchmark::State& state) { SheetSort(state, kNameCol, "text"); }
void BM_SheetSortByNumber(benchmark::State& state) { SheetSort(state, kPriceCol, "number"); }

// Keys made, row numbers sorted stably by them, the rows' cells moved into that order.
template <class MakeKey>
void RawSort(benchmark::State& state, int col, const char* pair, MakeKey makeKey)
{
    const int rows = RowsOf(state);
    const auto texts = CellTexts(rows);
    std::vector<std::string> cells, sorted(texts.size());
    using Key = decltype(makeKey(std::string()));
    std::vector<Key> keys(static_cast<std::size_t>(rows));
    std::vector<int> order(static_cast<std::size_t>(rows));
    double seconds = 0;
    for (auto _ : state) {
        state.PauseTiming();
        cells = texts;
        state.ResumeTiming();
        const auto t0 = std::chrono::steady_clock::now();
        for (int r = 0; r < rows; ++r) keys[static_cast<std::size_t>(r)] = makeKey(cells[static_cast<std::size_t>(r * kCols + col - 1)]);
        std::iota(order.begin(), order.end(), 0);
        std::stable_sort(order.begin(), order.end(), [&keys](int a, int b) { return keys[a] < keys[b]; });
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < kCols; ++c)
                sorted[static_cast<std::size_t>(r * kCols + c)] = std::move(cells[static_cast<std::size_t>(order[static_cast<std::size_t>(r)] * kCols + c)]);
        benchmark::DoNotOptimize(sorted.data());
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    }
    BenchRatioClock::Record(state, Pair(pair, rows), BenchSide::Raw, seconds);
    PerRow(state, rows);
}

void BM_RawSortByText(benchmark::State& state)
{
    RawSort(state, kNameCol, "text", [](const std::string& t) { return Utf8ToCp932(t).value_or(std::string()); });
}

void BM_RawSortByNumber(benchmark::State& state)
{
    RawSort(state, kPriceCol, "number", [](const std::string& t) { return std::strtod(t.c_str(), nullptr); });
}

}  // namespace

BENCHMARK(BM_SheetSortByText)->ArgName("n")->Arg(1)->Arg(4)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawSortByText)->ArgName("n")->Arg(1)->Arg(4)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SheetSortByNumber)->ArgName("n")->Arg(1)->Arg(4)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawSortByNumber)->ArgName("n")->Arg(1)->Arg(4)->Unit(benchmark::kMillisecond);
