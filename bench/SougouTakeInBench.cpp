// Taking an estimate into a combined invoice: its summary of 1040 lines read from .SSK and
// written as the job's .SEI item, beside reading and writing the same bytes raw. Reported per
// line; compare BM_TakeEstimate with BM_RawReadAndWriteOfTheSameBytes.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

#include "combined_invoice/SougouKousei.h"
#include "common/Folders.h"
#include "common/KoujiFile.h"
#include "common/KoujiJouhou.h"
#include "common/SoukatuGyouRec.h"
#include "platform/Cp932.h"

namespace {

// Prepares one estimate summary file in a temporary home folder, then times turning it into an
// invoice item. The fixture writes the rows and a header naming the estimate; TakeEstimate works
// from that header, while the raw benchmark copies the file's bytes through one buffer. Both
// remove the target with the clock stopped, so every pass creates it anew.
constexpr const char* kEstimate = "0BENCHEST0001";
constexpr const char* kInvoice = "0BENCHINV0001";

struct Folder {
    Folder()
    {
        std::string tmpl = (std::filesystem::temp_directory_path() / "hbbenchXXXXXX").string();
        // mkdtemp replaces the X characters in place, so it needs the string's writable buffer.
        if (!mkdtemp(tmpl.data())) std::abort();
        root = tmpl;
        Folders::SetHome(root);
        Folders::CreateWorkFolders();
        CKoujiFile ssk;
        if (!ssk.Open(KoujiFileKind::SSK, kKoujiRewrite, kEstimate, kKoujiFolderMitsumori)) std::abort();
        for (int n = 1; n <= kSoukatuRows; ++n) {
            SoukatuGyouRec r;
            r.kind = n % 10 == 0 ? kSoukatuGoukei : kSoukatuKoumoku;
            // Row numbers start at 1 and follow the order of writing; the cast narrows to the
            // record's 16-bit field.
            r.rowNumber = static_cast<std::int16_t>(n);
            r.amount[0] = n * 10000LL;
            r.kousuu = 100;
            CopySjisField(r.name, "LINE");
            if (!ssk.WriteRaw165(&r)) std::abort();
        }
        // The file must be closed before a benchmark reads it, and a failed close would leave the
        // input in doubt.
        if (!ssk.Close()) std::abort();
        CopySjisField(header.fileName, kEstimate);
        header.koujiCode = 1;
    }
    ~Folder()
    {
        std::error_code ec;
        std::filesystem::remove_all(root, ec);
    }
    std::filesystem::path root;
    KoujiJouhouRec header{};
};

void PerLine(benchmark::State& state)
{
    // Time is divided by the rows of one pass: 1.04 ms over 1040 rows shows as 1 µs.
    state.counters["per_line"] =
        benchmark::Counter(kSoukatuRows, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_TakeEstimate(benchmark::State& state)
{
    Folder folder;
    // The path call takes no root folder, so it has to come after the fixture has set the home.
    const std::filesystem::path sei = MakeKoujiFilePath(KoujiFileKind::SEI, kInvoice, kKoujiFolderSeikyuu);
    for (auto _ : state) {
        state.PauseTiming();
        // On the first pass there is nothing to remove; remove then returns false without an
        // error.
        std::filesystem::remove(sei);
        // A new object each pass keeps row 1 from carrying over the previous result.
        SougouKousei k;
        k.SetInvoice(kInvoice, 0);
        state.ResumeTiming();
        k.TakeEstimate(folder.header, 1);
        // A partly taken estimate would look fast, so a wrong line count stops the run.
        if (k.Row(1).lineCount != kSoukatuRows) std::abort();
    }
    PerLine(state);
}
BENCHMARK(BM_TakeEstimate)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_RawReadAndWriteOfTheSameBytes(benchmark::State& state)
{
    Folder folder;
    const std::string from = MakeKoujiFilePath(KoujiFileKind::SSK, kEstimate, kKoujiFolderMitsumori).string();
    const std::string to = MakeKoujiFilePath(KoujiFileKind::SEI, kInvoice, kKoujiFolderSeikyuu).string();
    std::vector<char> bytes(static_cast<std::size_t>(kSoukatuRows) * sizeof(SoukatuGyouRec));
    for (auto _ : state) {
        state.PauseTiming();
        std::filesystem::remove(to);
        state.ResumeTiming();
        int in = ::open(from.c_str(), O_RDONLY);
        // One call must deliver the whole buffer; a short read counts as failure, as does a short
        // write below.
        if (in < 0 || ::read(in, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size())) std::abort();
        ::close(in);
        int out = ::open(to.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (out < 0 || ::write(out, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size())) std::abort();
        ::close(out);
    }
    PerLine(state);
}
BENCHMARK(BM_RawReadAndWriteOfTheSameBytes)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace
