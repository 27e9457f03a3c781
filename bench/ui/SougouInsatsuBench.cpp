// A combined invoice of 100 constituent jobs (20 invoice lines each, A4 landscape: 102 pages with
// the cover sheet and the summary page) printed to PDF through its print run and the form device,
// beside the raw work in the same run: each job's lines read, and every page's texts, fonts,
// rules and fills as the print run hands them to Qt (recorded once, untimed) drawn with plain
// QPainter calls into a PDF of the same resolution. Reported per page (s_per_page).
#include <benchmark/benchmark.h>
#include <cstdlib>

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

constexpr const char* kInvoice = "0BENCHSOUGOU1";
constexpr int kJobs = 100;
constexpr int kLines = 20;

struct Env;
template <class NewPage>
int PrintAll(Env& env, QPainter& painter, NewPage newPage);

struct Env {
    BenchPdfFolder folder;
    KoujiJouhouRec header;
    SougouKousei kousei;
    std::vector<SougouSoukatsuRec> summary = std::vector<SougouSoukatsuRec>(kSoukatsuRows);
    SeikyuuKoujiLines lines;
    InsatsuShijiRec request;
    std::vector<BenchPage> drawn;
    Env()
    {
        CopySjisField(header.fileName, kInvoice);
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
        kousei.SetInvoice(kInvoice, 0);
        for (int job = 1; job <= kJobs; ++job) {
            SougouKouseiRec rec;
            rec.kind = kSougouKouji;
            rec.lineKey = job;
            CopySjisField(rec.name1, Utf8ToCp932("第" + std::to_string(job) + "工区").value());
            kousei.SetRow(job, rec);
            if (!lines.Save(kInvoice, job)) std::abort();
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

Env& TheEnv()
{
    static Env env;
    return env;
}

void BM_SougouPrintToPdf(benchmark::State& state)
{
    Env& env = TheEnv();
    int pages = 0;
    BenchRatioClock clock;
    for (auto _ : state) {
        QPrinter* printer = CInsatsuPrinter::App().Printer();
        QPainter painter(printer);
        pages = PrintAll(env, painter, [&] { printer->newPage(); });
        painter.end();
    }
    BenchPerPage(state, pages, clock, BenchSide::Program);
}
BENCHMARK(BM_SougouPrintToPdf)->Unit(benchmark::kMillisecond)->Iterations(3);

// Each job's lines read, as the print run reads them, then every sheet drawn as recorded.
void BM_PlainPainterToPdf(benchmark::State& state)
{
    Env& env = TheEnv();
    const auto printer = BenchPlainPdf(env.folder.root);
    printer->setResolution(CInsatsuPrinter::App().Printer()->resolution());
    BenchRatioClock clock;
    for (auto _ : state) {
        SeikyuuKoujiLines lines;
        for (int job = 1; job <= kJobs; ++job)
            if (!lines.Load(kInvoice, job)) std::abort();
        QPainter p(printer.get());
        for (std::size_t i = 0; i < env.drawn.size(); ++i) {
            if (i) printer->newPage();
            BenchReplay(p, env.drawn[i]);
        }
        p.end();
    }
    BenchPerPage(state, static_cast<int>(env.drawn.size()), clock, BenchSide::Raw);
}
BENCHMARK(BM_PlainPainterToPdf)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

#include "../BenchUiMain.h"
