// Sorting 10,000 grid rows by a text column and by a number column (a click on a list's
// caption), beside std::stable_sort of keys prepared beforehand: the least a stable sort of the
// same rows can cost.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <numeric>
#include <random>
#include <string>
#include <vector>

#include "common/SheetCells.h"
#include "platform/Cp932.h"

namespace {

constexpr int kRows = 10000;
constexpr int kCols = 14;
constexpr int kNameCol = 1;    // text: material names
constexpr int kPriceCol = 4;   // number: prices with two decimals

// Texts like a material table's, rows in no particular order; names and prices repeat, so
// that equal keys occur as they do in real lists.
std::vector<std::string> CellTexts()
{
    std::mt19937 rng(12345);
    const char* kinds[] = {"ケーブル", "電線管", "ボックス", "VVF", "スイッチ", "分電盤", "ｹｰﾌﾞﾙ", "接地棒"};
    std::vector<std::string> texts;
    texts.reserve(static_cast<std::size_t>(kRows) * kCols);
    char buf[64];
    for (int r = 1; r <= kRows; ++r) {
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

void Fill(SheetCells& s, const std::vector<std::string>& texts)
{
    std::size_t k = 0;
    for (int r = 1; r <= kRows; ++r)
        for (int c = 1; c <= kCols; ++c) s.SetText(c, r, texts[k++]);
}

std::unique_ptr<SheetCells> Sheet()
{
    auto s = std::make_unique<SheetCells>(kRows, kCols);
    for (int c = 4; c <= kCols; c += 4)
        s->ChangeFormat({c, -1, c, -1}, [](SheetCellFormat& f) { f.type = SheetCellType::Number; });
    return s;
}

void SheetSort(benchmark::State& state, int col)
{
    const auto texts = CellTexts();
    auto sheet = Sheet();
    for (auto _ : state) {
        state.PauseTiming();
        Fill(*sheet, texts);
        state.ResumeTiming();
        sheet->Sort({-1, -1, -1, -1}, true, {{col, 1}});
    }
    state.counters["rows/s"] = benchmark::Counter(kRows, benchmark::Counter::kIsIterationInvariantRate);
}

void BM_SheetSortByText(benchmark::State& state) { SheetSort(state, kNameCol); }
void BM_SheetSortByNumber(benchmark::State& state) { SheetSort(state, kPriceCol); }

// The keys of the same column prepared outside the timing; only the stable sort of row numbers
// by them is timed.
template <class Key>
void PreparedSort(benchmark::State& state, const std::vector<Key>& keys)
{
    std::vector<int> order(keys.size());
    for (auto _ : state) {
        std::iota(order.begin(), order.end(), 0);
        std::stable_sort(order.begin(), order.end(), [&keys](int a, int b) { return keys[a] < keys[b]; });
        benchmark::DoNotOptimize(order.data());
    }
    state.counters["rows/s"] = benchmark::Counter(kRows, benchmark::Counter::kIsIterationInvariantRate);
}

void BM_StableSortPreparedText(benchmark::State& state)
{
    const auto texts = CellTexts();
    std::vector<std::string> keys;
    for (int r = 0; r < kRows; ++r) keys.push_back(*Utf8ToCp932(texts[static_cast<std::size_t>(r * kCols + kNameCol - 1)]));
    PreparedSort(state, keys);
}

void BM_StableSortPreparedNumber(benchmark::State& state)
{
    const auto texts = CellTexts();
    std::vector<double> keys;
    for (int r = 0; r < kRows; ++r)
        keys.push_back(std::strtod(texts[static_cast<std::size_t>(r * kCols + kPriceCol - 1)].c_str(), nullptr));
    PreparedSort(state, keys);
}

}  // namespace

BENCHMARK(BM_SheetSortByText)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StableSortPreparedText)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SheetSortByNumber)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StableSortPreparedNumber)->Unit(benchmark::kMillisecond);
