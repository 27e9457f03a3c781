// The job summary of a large job: 1000 items and 50 summary expenses rebuilt, totalled and saved
// as .SSK (1040 rows), beside a raw crash-safe replace with the same 1040 × 165 bytes (written
// aside, synced, renamed). Reported per summary row; the save prints its ratio to the raw side.
#include <benchmark/benchmark.h>

#include <cstddef>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

#include "BenchDataFolder.h"
#include "BenchRatio.h"
#include "BenchRawIo.h"
#include "common/Folders.h"
#include "common/KoujiFile.h"
#include "common/KoujiJouhou.h"
#include "estimate/soukatu/SoukatuSekisan.h"
#include "platform/Cp932.h"

namespace {

constexpr const char* kJob = "0BENCH0000002";
constexpr std::int64_t Y = 10000;

using Folder = BenchDataFolder;

struct Items : ISoukatuKouseiSource {
    bool GetKoumoku(int index, KoujiKouseiRec& out) const override
    {
        out = KoujiKouseiRec{};
        out.key = 1000 + index;
        out.kind = index % 20 == 1 ? kKoujiKouseiDai : kKoujiKouseiKoumoku;
        const std::string number = "1-" + std::to_string(index);
        CopySjisField(out.number, number);
        CopySjisField(out.name, "ITEM");
        out.bugakeMitsumori = (index * 1234 + 5678) * Y;
        out.bugakeJikkou = index * 1000 * Y;
        out.resultMitsumori = index * 1100 * Y;
        out.resultJikkou = index * 900 * Y;
        out.kousuu = index * 100;
        out.soukatuSuuryou = static_cast<std::int16_t>(index % 7 + 1);
        return true;
    }
    void SetKoumokuName(std::int32_t, const std::string&) override {}
    void SetSoukatuSuuryou(std::int32_t, int) override {}
};

struct Expenses : ISoukatuKeihiSource {
    bool GetRow(int n, KeihiHiroiRec& out) const override
    {
        out = KeihiHiroiRec{};
        out.rowKey = static_cast<std::uint32_t>(n);
        const int attributes[] = {1, 2, 6, 7, 8, 9};
        out.master.attribute = attributes[n % 6];
        out.master.amount = n * 100 * Y;
        out.master.rate = 10000 + n * 100;
        out.master.base = n % 2 == 0 ? 4 : 3;
        CopySjisField(out.master.name, "EXPENSE");
        return true;
    }
};

struct Summary {
    Summary()
    {
        CopySjisField(header.fileName, kJob);
        header.zeiMode = kZeiYou;
        header.hasuuSettei[2].step = 100 * Y;
        InitKurikaeshi(kurikaeshi);
        kurikaeshi.on = 1;
        kurikaeshi.count = 2;
        InitMaeukekin(maeuke);
        s.SetJobHeader(&header);
        s.SetKurikaeshi(&kurikaeshi);
        s.SetMaeukekin(&maeuke);
        s.SetKouseiSource(&items);
        s.SetKeihiSource(&expenses);
    }
    KoujiJouhouRec header{};
    KurikaeshiRec kurikaeshi{};
    MaeukekinRec maeuke{};
    Items items;
    Expenses expenses;
    SoukatuSekisan s;
};

void PerRow(benchmark::State& state)
{
    state.counters["per_row"] =
        benchmark::Counter(kSoukatuRows, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_BuildRows(benchmark::State& state)
{
    Folder folder;
    Summary sum;
    for (auto _ : state) sum.s.BuildRows();
    PerRow(state);
}
BENCHMARK(BM_BuildRows)->Unit(benchmark::kMicrosecond);

void BM_TotalRows(benchmark::State& state)
{
    Folder folder;
    Summary sum;
    sum.s.BuildRows();
    for (auto _ : state) sum.s.TotalRows();
    PerRow(state);
}
BENCHMARK(BM_TotalRows)->Unit(benchmark::kMicrosecond);

void BM_Save(benchmark::State& state)
{
    Folder folder;
    Summary sum;
    sum.s.BuildRows();
    for (int r = 1; r <= kSoukatuRows; ++r)
        if (sum.s.Row(r).kind == kSoukatuEmpty) sum.s.MutableRow(r).kind = kSoukatuChuushaku;
    // Each save has a change to write: a file that already holds the bytes is not written again.
    // The change is in the last row, so the save's compare with the file reads it all first.
    char& note = sum.s.MutableRow(kSoukatuRows).bikou[0];
    BenchRatioClock clock;
    for (auto _ : state) {
        note = note == 'x' ? 'y' : 'x';
        sum.s.SetDirty();
        if (!sum.s.Save()) std::abort();
    }
    clock.Report(state, "save", BenchSide::Program);
    PerRow(state);
}
BENCHMARK(BM_Save)->Unit(benchmark::kMicrosecond)->UseRealTime();

// The save stores the file whole and synced, old or new: the same bytes written aside, synced
// and renamed over the file.
void BM_RawReplaceWithTheSameBytes(benchmark::State& state)
{
    Folder folder;
    std::string bytes(static_cast<std::size_t>(kSoukatuRows) * sizeof(SoukatuGyouRec), 'r');
    const std::filesystem::path path = MakeKoujiFilePath(KoujiFileKind::SSK, kJob, 0);
    // A change in the last row each time, as the program's save writes.
    char& note = bytes[bytes.size() - sizeof(SoukatuGyouRec) + offsetof(SoukatuGyouRec, bikou)];
    BenchRatioClock clock;
    for (auto _ : state) {
        note = note == 'x' ? 'y' : 'x';
        RawReplaceFile(path, bytes);
    }
    clock.Report(state, "save", BenchSide::Raw);
    PerRow(state);
}
BENCHMARK(BM_RawReplaceWithTheSameBytes)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace
