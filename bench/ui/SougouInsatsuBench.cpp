// A combined invoice of 100 constituent jobs (20 invoice lines each, A4 landscape: 102 pages with
// the cover sheet and the summary page) printed to PDF through its print run and the form device,
// beside the same statement pages' frame, rules and texts drawn with plain QPainter calls into a
// PDF in the same run. Reported per page (s_per_page).
#include <benchmark/benchmark.h>
#include <cstdlib>

#include "../BenchRatio.h"
#include "BenchPdf.h"
#include "combined_invoice/SeikyuuKoujiLines.h"
#include "combined_invoice/SougouInsatsu.h"
#include "combined_invoice/SougouKousei.h"
#include "combined_invoice/SougouSoukatsu.h"
#include "common/KoujiJouhou.h"
#include "common/SoukatuGyou.h"
#include "platform/Cp932.h"
#include "platform/ui/QtFormDevice.h"
#include "printing/MeisaiCells.h"

namespace {

constexpr const char* kInvoice = "0BENCHSOUGOU1";
constexpr int kJobs = 100;
constexpr int kLines = 20;

struct Env {
    BenchPdfFolder folder;
    KoujiJouhouRec header;
    SougouKousei kousei;
    std::vector<SougouSoukatsuRec> summary = std::vector<SougouSoukatsuRec>(kSoukatsuRows);
    SeikyuuKoujiLines lines;
    InsatsuShijiRec request;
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
    }
};

Env& TheEnv()
{
    static Env env;
    return env;
}

void BM_SougouPrintToPdf(benchmark::State& state)
{
    Env& env = TheEnv();
    CInsatsuPrinter& app = CInsatsuPrinter::App();
    CSougouInsatsu print;
    SougouInsatsuJob job;
    job.header = &env.header;
    job.kousei = &env.kousei;
    job.summary = env.summary.data();
    print.SetJob(job);
    print.SetRequest(&env.request);
    int pages = 0;
    BenchRatioClock clock;
    for (auto _ : state) {
        CPrintInfo info;
        if (!print.OnPreparePrinting(info)) std::abort();
        QPrinter* printer = app.Printer();
        QPainter painter(printer);
        QtFormDevice device(&painter, app.Caps());
        pages = static_cast<int>(RunPageLoop(
            print, device, info, [](unsigned) { return true; }, [&] { printer->newPage(); }));
        painter.end();
    }
    BenchPerPage(state, pages, clock, BenchSide::Program);
}
BENCHMARK(BM_SougouPrintToPdf)->Unit(benchmark::kMillisecond)->Iterations(3);

// The same lines read once per page, then each statement page's grid and texts drawn straight.
void BM_PlainPainterToPdf(benchmark::State& state)
{
    Env& env = TheEnv();
    const auto printer = BenchPlainPdf(env.folder.root);
    const double px = BenchPxPerHiMetric(*printer);
    const int widths[6] = {12700, 2300, 1300, 3000, 3600, 3900};
    const int pages = kJobs;
    BenchRatioClock clock;
    for (auto _ : state) {
        QPainter p(printer.get());
        BenchPlainFont(p, px);
        SeikyuuKoujiLines lines;
        for (int job = 1; job <= kJobs; ++job) {
            if (job > 1) printer->newPage();
            lines.Load(kInvoice, job);
            const double left = 1450 * px, top = 2100 * px, W = 26800 * px, rh = 580 * px;
            BenchPlainGrid(p, left, top, W, rh, 29, widths, px);
            p.drawText(QPointF(left + W / 2, 1500 * px), QStringLiteral("[内  訳  書]"));
            for (int n = 1; n <= kLines; ++n) {
                const SoukatuGyouRec& row = lines.Line(n);
                const double y = top + (n + 1.7) * rh;
                p.drawText(QPointF(left + 100 * px, y),
                           QString::fromStdString(Cp932ToUtf8(MeisaiField(row.name, sizeof row.name))));
                p.drawText(QPointF(left + 13500 * px, y), QStringLiteral("2"));
                p.drawText(QPointF(left + 15500 * px, y), QStringLiteral("式"));
                p.drawText(QPointF(left + 20000 * px, y), QString::fromStdString(MeisaiAmountText(row.amount[0])));
                p.drawText(QPointF(left + 23000 * px, y),
                           QString::fromStdString(Cp932ToUtf8(MeisaiField(row.bikou, sizeof row.bikou))));
            }
            p.drawText(QPointF(left + W / 2, top + 31 * rh), QStringLiteral("工No.%1").arg(job));
        }
        p.end();
    }
    BenchPerPage(state, pages, clock, BenchSide::Raw);
}
BENCHMARK(BM_PlainPainterToPdf)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

#include "../BenchUiMain.h"
