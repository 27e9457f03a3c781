// The combined invoice's CSV output: 100 jobs of 1040 invoice lines read from .SEI and written as
// one CSV file, beside writing the same bytes raw. Reported per line; compare BM_SougouCsv with
// BM_RawWrite.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstdio>
#include <filesystem>
#include <string>

#include "combined_invoice/SeikyuuKoujiLines.h"
#include "combined_invoice/SougouCsv.h"
#include "combined_invoice/SougouKousei.h"
#include "combined_invoice/SougouSoukatsu.h"
#include "common/Folders.h"
#include "common/KoujiJouhou.h"
#include "common/SoukatuGyou.h"
#include "platform/Cp932.h"

namespace {

// Builds an invoice in a temporary home folder, then times two ways of putting its CSV text on
// disk. The fixture saves each job's lines to file and keeps the header, summary and job list in
// memory; Job() bundles these for the CSV code. Each benchmark builds its own fixture before its
// timed loop, and the raw one also prepares the finished text there.
constexpr const char* kInvoice = "0BENCHCSV0001";
constexpr int kJobs = 100;

struct Invoice {
    Invoice()
    {
        std::string tmpl = (std::filesystem::temp_directory_path() / "hbbenchXXXXXX").string();
        if (!mkdtemp(tmpl.data())) std::abort();
        root = tmpl;
        // The home must be set before the folders are made and the lines saved, because Save gets
        // an invoice name and a job number but no path.
        Folders::SetHome(root);
        Folders::CreateWorkFolders();
        CopySjisField(header.fileName, kInvoice);
        CopySjisField(header.koujiMei1, "BENCH");
        SeikyuuKoujiLines lines;
        for (int n = 1; n <= kSeikyuuLines; ++n) {
            SoukatuGyouRec& r = lines.Line(n);
            r.kind = n % 50 == 0 ? kSoukatuGoukei : kSoukatuKoumoku;
            SetRowInt16(r, kSoukatuCount, 2);
            r.amount[0] = r.amount[2] = n * 10000LL;
            CopySjisField(r.name, "LINE \"A\"");
            CopySjisField(r.bikou, "NOTE");
        }
        kousei.SetInvoice(kInvoice, 0);
        for (int job = 1; job <= kJobs; ++job) {
            SougouKouseiRec rec;
            rec.kind = kSougouKouji;
            // The same number goes to Save below, which ties this row to its stored lines.
            rec.lineKey = job;
            kousei.SetRow(job, rec);
            if (!lines.Save(kInvoice, job)) std::abort();
        }
    }
    ~Invoice()
    {
        std::error_code ec;
        // The error_code overload does not throw, as an exception leaving a destructor would end
        // the program.
        std::filesystem::remove_all(root, ec);
    }
    // The result points into this fixture, so it must not outlive it.
    SougouCsvJob Job() const
    {
        SougouCsvJob job;
        job.header = &header;
        job.summary = summary;
        job.kousei = &kousei;
        return job;
    }
    std::filesystem::path root;
    KoujiJouhouRec header;
    SougouKousei kousei;
    SougouSoukatsuRec summary[kSoukatsuRows];
};

void PerLine(benchmark::State& state)
{
    // The inverted rate is seconds per line: 104 ms for 104,000 lines shows as 1 µs.
    state.counters["per_line"] = benchmark::Counter(kJobs * kSeikyuuLines,
                                                    benchmark::Counter::kIsIterationInvariantRate |
                                                        benchmark::Counter::kInvert);
}

void BM_SougouCsv(benchmark::State& state)
{
    Invoice invoice;
    for (auto _ : state)
        if (!WriteSougouCsv(invoice.root, invoice.Job())) std::abort();
    PerLine(state);
}
BENCHMARK(BM_SougouCsv)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_RawWrite(benchmark::State& state)
{
    Invoice invoice;
    const std::string bytes = BuildSougouCsv(invoice.Job());
    const std::string path = (invoice.root / "RAW.CSV").string();
    for (auto _ : state) {
        std::FILE* f = std::fopen(path.c_str(), "wb");
        if (!f || std::fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size()) std::abort();
        // Closing flushes what stdio still buffers, so it belongs inside the timed loop.
        std::fclose(f);
    }
    PerLine(state);
}
BENCHMARK(BM_RawWrite)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
