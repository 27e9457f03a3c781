// A one-off document of n = 125 or 4n = 500 rows (the form's full 500: A4 landscape, a separate
// cover sheet and 18 statement pages) printed six times to PDF through the one-off print run and
// the form device (over 100 statement pages at 4n), beside the raw work in the same run: the rows' cell texts made for each copy,
// and every page's texts, fonts, rules and fills as the print run draws them (recorded once,
// untimed) drawn with plain QPainter calls into a PDF of the same resolution. Reported per page
// (s_per_page).
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <map>
#include <memory>
#include <span>
#include <string>

#include "../BenchRatio.h"
#include "../BenchScale.h"
#include "BenchPdf.h"
#include "BenchRecord.h"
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

struct Env;
// The whole print run drawn with `painter`; `newPage` between sheets. Returns the sheets.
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
    TanpyouJouhouRec header;
    int used;  // the rows the document holds
    std::vector<TanpyouMeisaiRec> rows = std::vector<TanpyouMeisaiRec>(kTanpyouRows);
    InsatsuShijiRec request;
    std::vector<BenchPage> drawn;
    explicit Env(int usedRows) : used(usedRows)
    {
        CopySjisField(header.kenmei, Utf8ToCp932("事務所改修工事").value());
        header.goukei = 123456780000LL;
        for (int i = 0; i < used; ++i) {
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
        BenchRecordDevice recorder(*CInsatsuPrinter::App().Printer());
        {
            QPainter painter(&recorder);
            PrintAll(*this, painter, [&] { recorder.NewPage(); });
        }
        drawn = std::move(recorder.Pages());
    }
};

template <class NewPage>
int PrintAll(Env& env, QPainter& painter, NewPage newPage)
{
    CTanpyouPrinter printer;
    CTanpyouInsatsu print;
    TanpyouInsatsuJob job;
    job.header = &env.header;
    job.rows = env.rows.data();
    job.lastRow = env.used - 1;
    print.SetJob(job);
    print.SetPrinter(&printer);
    print.SetRequest(&env.request);
    CPrintInfo info;
    if (!print.OnPreparePrinting(info)) std::abort();
    QtFormDevice device(&painter, CInsatsuPrinter::App().Caps());
    return static_cast<int>(RunPageLoop(print, device, info, [](unsigned) { return true; }, newPage));
}

// The document of a size argument: 1 for n rows, 4 for 4n.
Env& TheEnv(std::int64_t n)
{
    static std::map<std::int64_t, std::unique_ptr<Env>> envs;
    std::unique_ptr<Env>& env = envs[n];
    if (!env) env = std::make_unique<Env>(static_cast<int>(n) * kTanpyouRows / 4);
    return *env;
}

std::string Pair(const Env& env) { return "pdf/" + std::to_string(env.used); }

void BM_TanpyouPrintToPdf(benchmark::State& state)
{
    Env& env = TheEnv(state.range(0));
    int pages = 0;
    BenchRatioClock clock;
    for (auto _ : state) {
        QPrinter* qp = CInsatsuPrinter::App().Printer();
        QPainter painter(qp);
        pages = PrintAll(env, painter, [&] { qp->newPage(); });
        painter.end();
    }
    BenchPerPage(state, pages, clock, BenchSide::Program, Pair(env));
}
BENCHMARK(BM_TanpyouPrintToPdf)->ArgName("n")->Arg(1)->Arg(4)->Unit(benchmark::kMillisecond)->Iterations(2);

// The rows' texts made for each copy, then every sheet drawn as recorded.
void BM_PlainPainterToPdf(benchmark::State& state)
{
    Env& env = TheEnv(state.range(0));
    const auto printer = BenchPlainPdf(env.folder.root);
    printer->setResolution(CInsatsuPrinter::App().Printer()->resolution());
    BenchRatioClock clock;
    for (auto _ : state) {
        std::size_t texts = 0;
        for (int copy = 0; copy < kCopies; ++copy)
            for (const TanpyouMeisaiRec& row : std::span(env.rows).first(static_cast<std::size_t>(env.used)))
                texts += QString::fromStdString(Cp932ToUtf8(MeisaiField(row.name, sizeof row.name))).size() +
                         QString::fromStdString(Cp932ToUtf8(MeisaiField(row.spec, sizeof row.spec))).size() +
                         QString::fromStdString(MeisaiPlainText(row.suuryou)).size() +
                         QString::fromStdString(Cp932ToUtf8(MeisaiField(row.unit, sizeof row.unit))).size() +
                         QString::fromStdString(MeisaiAmountText(row.uriTanka)).size() +
                         QString::fromStdString(MeisaiAmountText(row.uriKingaku)).size() +
                         QString::fromStdString(Cp932ToUtf8(MeisaiField(row.bikou, sizeof row.bikou))).size();
        benchmark::DoNotOptimize(texts);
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
BENCHMARK(BM_PlainPainterToPdf)->ArgName("n")->Arg(1)->Arg(4)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace

#include "../BenchUiMain.h"
