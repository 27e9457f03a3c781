// The code page conversion over 1 MB of mixed text: what loading and saving text-heavy files and
// tables costs per byte.
#include <benchmark/benchmark.h>

#include <string>

#include "platform/Cp932.h"

namespace {

// About 1 MB of UTF-8 in the mix the system handles: kanji and kana names, half-width katakana,
// ASCII figures and punctuation.
const std::string& MixedUtf8()
{
    static const std::string text = [] {
        const char* pieces[] = {"電気設備工事 ", "VVF2.0-3C ", "ｹｰﾌﾞﾙ ", "１２３，４５６円 ", "配管・配線（露出）",
                                "PF管16 ", "見積書 No.12-3 ", "ｽｲｯﾁﾎﾞｯｸｽ ", "〒100-0001 東京都千代田区 ", "①②③\n"};
        std::string s;
        std::size_t i = 0;
        while (s.size() < (1u << 20)) s += pieces[i++ % (sizeof pieces / sizeof *pieces)];
        return s;
    }();
    return text;
}

const std::string& MixedCp932()
{
    static const std::string text = *Utf8ToCp932(MixedUtf8());
    return text;
}

void BM_Cp932Decode(benchmark::State& state)
{
    const std::string& in = MixedCp932();
    for (auto _ : state) {
        std::string out = Cp932ToUtf8(in);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * in.size()));
    state.counters["ns/byte"] = benchmark::Counter(static_cast<double>(in.size()),
                                                   benchmark::Counter::kIsIterationInvariantRate |
                                                       benchmark::Counter::kInvert);
}
BENCHMARK(BM_Cp932Decode)->Unit(benchmark::kMillisecond);

void BM_Cp932Encode(benchmark::State& state)
{
    const std::string& in = MixedUtf8();
    for (auto _ : state) {
        auto out = Utf8ToCp932(in);
        benchmark::DoNotOptimize(out->data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * in.size()));
    state.counters["ns/byte"] = benchmark::Counter(static_cast<double>(in.size()),
                                                   benchmark::Counter::kIsIterationInvariantRate |
                                                       benchmark::Counter::kInvert);
}
BENCHMARK(BM_Cp932Encode)->Unit(benchmark::kMillisecond);

// Short record fields, as a table load converts them one at a time.
void BM_Cp932DecodeFields(benchmark::State& state)
{
    const std::string field = *Utf8ToCp932("配管・配線（露出） ｹｰﾌﾞﾙ");
    for (auto _ : state) {
        std::string out = Cp932ToUtf8(field);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * field.size()));
}
BENCHMARK(BM_Cp932DecodeFields);

}  // namespace
