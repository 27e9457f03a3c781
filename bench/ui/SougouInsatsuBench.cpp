// A combined invoice of n = 25 or 4n = 100 constituent jobs (20 invoice lines each, A4 landscape:
// 102 pages at 4n with the cover sheet and the summary page) printed to PDF through its print run and the form device,
// beside the raw work in the same run: each job's lines read, and every page's texts, fonts,
// rules and fills as the print run hands them to Qt (recorded once, untimed) drawn with plain
// QPainter calls into a PDF of the same resolution. Reported per page (s_per_page).
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <string>

#include "../BenchRatio.h"
#include "BenchPdf.h"
#include "BenchRecord.h"
#include "combined_invoice/SeikyuuKoujiLines.h"
#include "combined_invoice/SougouInsatsu.h"
#include "combined_invoice/SougouKousei.h"
#include "combined_invoice/SougouSoukatsu.h"
#include "common/KoujiJouhou.h"
#include "common/SoukatuGyou.h"
#include "platform/Cp932.h"
#include "platform/ui/QtFormDevice.h"

namespace {

// The invoices of the two sizes: 4n jobs and n.
constexpr const char* kInvoices[2] = {"0BENCHSOUGOU1", "0BENCHSOUGOU2"};
constexpr int kJobs = 100;  // 4n
constexpr int kLines = 20;

struct Env;
template <class NewPage>
int PrintAll(Env& env, QPainter& painter, NewPage newPage);

// One data folder and printer for both sizes.
BenchPdfFolder& Folder()
{
    static BenchPdfFolder folder;
    return folder;
}

struct Env {
    BenchPdfFolder& folder = Folder();
    const char* invoice;
    int jobs;
    KoujiJouhouRec header;
    SougouKousei kousei;
    std::vector<SougouSoukatsuRec> summary = std::vector<SougouSoukatsuRec>(kSoukatsuRows);
    SeikyuuKoujiLines lines;
    InsatsuShijiRec request;
    std::vector<BenchPage> drawn;
    Env(const char* invoiceName, int jobCount) : invoice(invoiceName), jobs(jobCount)
    {
        CopySjisField(header.fileName, invoice);
        CopySjisField(header.koujiMei1, Utf8ToCp932("総合請求ベンチ").value());
        header.side = kKoujiSideSougouSeikyuu;
        for (int n = 1; n <= kLines; ++n) {
            SoukatuGyouRec& r = lines.Line(n);
            r.kind = n == kLines ? kSoukatuGoukei : kSoukatuKoumoku;
            SetRowInt16(r, kSoukatuCount, 2);
            r.amount[0] = n * 123450000LL;
            CopySjisField(r.name, Utf8ToCp932(n == kLines ? "合　計" : "幹線設備工事").value());
            CopySjisField(r.bikou, Utf8ToCp932("別途").value());
        }
        kousei.SetInvoice(invoice, 0);
        for (int job = 1; job <= jobs; ++job) {
            SougouKouseiRec rec;
            rec.kind = kSougouKouji;
            rec.lineKey = job;
            CopySjisField(rec.name1, Utf8ToCp932("第" + std::to_string(job) + "工区").value());
            kousei.SetRow(job, rec);
            if (!lines.Save(invoice, job)) std::abort();
        }
        request.form = 13;
        request.paper = kPaperA4;
        request.orientation = kOrientLandscape;
        request.copies = 1;
        BenchRecordDevice recorder(*CInsatsuPrinter::App().Printer());
        {
            QPainter painter(&recorder);
            PrintAll(*this, painter, [&] { recorder.NewPage(); });
        }
        drawn = std::move(recorder.Pages());
    }
};

// The whole print run drawn with `painter`, `newPage` between sheets; the sheets.
template <class NewPage>
int PrintAll(Env& env, QPainter& painter, NewPage newPage)
{
    CInsatsuPrinter& app = CInsatsuPrinter::App();
    CSougouInsatsu print;
    SougouInsatsuJob job;
    job.header = &env.header;
    job.kousei = &env.kousei;
    job.summary = env.summary.data();
    print.SetJob(job);
    print.SetRequest(&env.request);
    CPrintInfo info;
    if (!print.OnPreparePrinting(info)) std::abort();
    QtFormDevice device(&painter, app.Caps());
    return static_cast<int>(RunPageLoop(print, device, info, [](unsigned) { return true; }, newPage));
}

// The invoice of a size argument: 1 for n jobs, 4 for 4n.
Env& TheEnv(std::int64_t n)
{
    static Env large(kInvoices[0], kJobs), small(kInvoices[1], kJobs / 4);
    return n == 4 ? large : small;
}

std::string Pair(const Env& env) { return "pdf/" + std::to_string(env.jobs); }

void BM_SougouPrintToPdf(benchmark::State& state)
{
    Env& env = TheEnv(state.range(0));
    int pages = 0;
    BenchRatioClock clock;
    for (auto _ : state) {
        QPrinter* printer = CInsatsuPrinter::App().Printer();
        QPainter painter(printer);
        pages = PrintAll(env, painter, [&] { printer->newPage(); });
        painter.end();
    }
    BenchPerPage(state, pages, clock, BenchSide::Program, Pair(env));
}
BENCHMARK(BM_SougouPrintToPdf)->ArgName("n")->Arg(1)->Arg(4)->Unit(benchmark::kMillisecond)->Iterations(3);

// Each job's lines read, as the print run reads them, then every sheet drawn as recorded.
void BM_PlainPainterToPdf(benchmark::State& state)
{
    Env& env = TheEnv(state.range(0));
    const auto printer = BenchPlainPdf(env.folder.root);
    printer->setResolution(CInsatsuPrinter::App().Printer()->resolution());
    BenchRatioClock clock;
    for (auto _ : state) {
        SeikyuuKoujiLines lines;
        for (int job = 1; job <= env.jobs; ++job)
            if (!lines.Load(env.invoice, job)) std::abort();
        BenchReplayAll(*printer, env.drawn);
    }
    BenchPerPage(state, static_cast<int>(env.drawn.size()), clock, BenchSide::Raw, Pair(env));
    // Untimed: the program's print run of this size once more, beside the raw side's pages.
    QPrinter* program = CInsatsuPrinter::App().Printer();
    QPainter painter(program);
    PrintAll(env, painter, [&] { program->newPage(); });
    painter.end();
    BenchSamePages(state, env.folder.root / "form.pdf", env.folder.root / "plain.pdf");
}
BENCHMARK(BM_PlainPainterToPdf)->ArgName("n")->Arg(1)->Arg(4)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

#include "../BenchUiMain.h"
