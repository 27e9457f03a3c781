// A full one-off document of 500 rows (A4 landscape, a separate cover sheet and 18 statement
// pages) printed six times to PDF through the one-off print run and the form device (over 100
// statement pages), beside the same statement pages' frame, rules and texts drawn with plain
// QPainter calls into a PDF in the same run. Reported per page (s_per_page).
#include <benchmark/benchmark.h>
#include <cstdlib>

#include "../BenchRatio.h"
#include "../BenchScale.h"
#include "BenchPdf.h"
#include "common/TanpyouJouhouRec.h"
#include "oneoff/TanpyouInsatsu.h"
#include "oneoff/TanpyouMeisai.h"
#include "oneoff/TanpyouPrinter.h"
#include "platform/Cp932.h"
#include "platform/ui/QtFormDevice.h"
#include "printing/MeisaiCells.h"

namespace {

// Six copies timed by hand; one in the smoke run with the tests.
const int kCopies = BenchScale(6, 1);

struct Env {
    BenchPdfFolder folder;
    TanpyouJouhouRec header;
    std::vector<TanpyouMeisaiRec> rows = std::vector<TanpyouMeisaiRec>(kTanpyouRows);
    InsatsuShijiRec request;
    Env()
    {
        CopySjisField(header.kenmei, Utf8ToCp932("事務所改修工事").value());
        header.goukei = 123456780000LL;
        for (int i = 0; i < kTanpyouRows; ++i) {
            TanpyouMeisaiRec& r = rows[static_cast<std::size_t>(i)];
            r.kind = kTanpyouMaterial;
            CopySjisField(r.name, Utf8ToCp932("ＶＶＦケーブル").value());
            CopySjisField(r.spec, Utf8ToCp932("2.0-3C").value());
            CopySjisField(r.unit, "m");
            CopySjisField(r.bikou, Utf8ToCp932("支給品").value());
            r.suuryou = (i % 7 + 1) * 10000LL;
            r.uriTanka = 1230000;
            r.uriKingaku = r.suuryou * 123;
        }
        request.form = 1;
        request.paper = kPaperA4;
        request.orientation = kOrientLandscape;
        request.copies = kCopies;
    }
};

Env& TheEnv()
{
    static Env env;
    return env;
}

void BM_TanpyouPrintToPdf(benchmark::State& state)
{
    Env& env = TheEnv();
    CInsatsuPrinter& app = CInsatsuPrinter::App();
    CTanpyouPrinter printer;
    CTanpyouInsatsu print;
    TanpyouInsatsuJob job;
    job.header = &env.header;
    job.rows = env.rows.data();
    job.lastRow = kTanpyouRows - 1;
    print.SetJob(job);
    print.SetPrinter(&printer);
    print.SetRequest(&env.request);
    int pages = 0;
    BenchRatioClock clock;
    for (auto _ : state) {
        CPrintInfo info;
        if (!print.OnPreparePrinting(info)) std::abort();
        QPrinter* qp = app.Printer();
        QPainter painter(qp);
        QtFormDevice device(&painter, app.Caps());
        pages = static_cast<int>(RunPageLoop(
            print, device, info, [](unsigned) { return true; }, [&] { qp->newPage(); }));
        painter.end();
    }
    BenchPerPage(state, pages, clock, BenchSide::Program);
}
BENCHMARK(BM_TanpyouPrintToPdf)->Unit(benchmark::kMillisecond)->Iterations(2);

// The statement pages' grid and cell texts drawn straight, the same number of pages.
void BM_PlainPainterToPdf(benchmark::State& state)
{
    Env& env = TheEnv();
    const auto printer = BenchPlainPdf(env.folder.root);
    const double px = BenchPxPerHiMetric(*printer);
    const int widths[7] = {2400, 12200, 2100, 1200, 2700, 3300, 3100};
    constexpr int kLines = 29;
    const int perCopy = (kTanpyouRows + kLines - 2) / (kLines - 1);
    const int pages = perCopy * kCopies;
    BenchRatioClock clock;
    for (auto _ : state) {
        QPainter p(printer.get());
        BenchPlainFont(p, px);
        for (int page = 0; page < pages; ++page) {
            if (page) printer->newPage();
            const double left = 1350 * px, top = 2100 * px, W = 27000 * px, rh = 580 * px;
            BenchPlainGrid(p, left, top, W, rh, kLines, widths, px);
            p.drawText(QPointF(left + W / 2, 1500 * px), QStringLiteral("[明 細 書]"));
            const int first = (page % perCopy) * (kLines - 1);
            for (int l = 1; l < kLines && first + l - 1 < kTanpyouRows; ++l) {
                const TanpyouMeisaiRec& row = env.rows[static_cast<std::size_t>(first + l - 1)];
                const double y = top + (l + 0.7) * rh;
                p.drawText(QPointF(left + 2500 * px, y),
                           QString::fromStdString(Cp932ToUtf8(MeisaiField(row.name, sizeof row.name))));
                p.drawText(QPointF(left + 9000 * px, y),
                           QString::fromStdString(Cp932ToUtf8(MeisaiField(row.spec, sizeof row.spec))));
                p.drawText(QPointF(left + 16000 * px, y), QString::fromStdString(MeisaiPlainText(row.suuryou)));
                p.drawText(QPointF(left + 17500 * px, y), QStringLiteral("m"));
                p.drawText(QPointF(left + 19500 * px, y), QString::fromStdString(MeisaiAmountText(row.uriTanka)));
                p.drawText(QPointF(left + 22500 * px, y), QString::fromStdString(MeisaiAmountText(row.uriKingaku)));
                p.drawText(QPointF(left + 24500 * px, y),
                           QString::fromStdString(Cp932ToUtf8(MeisaiField(row.bikou, sizeof row.bikou))));
            }
            p.drawText(QPointF(left + W / 2, top + (kLines + 1.7) * rh), QStringLiteral("P-%1").arg(page + 1));
        }
        p.end();
    }
    BenchPerPage(state, pages, clock, BenchSide::Raw);
}
BENCHMARK(BM_PlainPainterToPdf)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace

#include "../BenchUiMain.h"
