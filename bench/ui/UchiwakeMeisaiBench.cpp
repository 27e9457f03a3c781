// A 100-page itemised statement (four job items of 724 labour-rated rows, A4 landscape) rendered
// to PDF through the form device, beside the same pages' frame, rules and cell texts drawn with
// plain QPainter calls into a PDF in the same run. Reported per page (s_per_page).
#include <benchmark/benchmark.h>
#include <cstdlib>

#include "../BenchRatio.h"
#include "BenchPdf.h"
#include "platform/Cp932.h"
#include "platform/ui/QtFormDevice.h"
#include "printing/MeisaiCells.h"
#include "estimate/print/UchiwakeMeisaiForm.h"
#include "../../tests/support/KoujiFixture.cpp"

namespace {

constexpr const char* kJob = "0BENCH0000031";
constexpr int kItems = 4;
constexpr int kRowsPerItem = 724;  // 725 lines at 29 a page: 25 pages an item

class ListSource : public IKoumokuSource {
public:
    std::vector<KoujiKouseiRec> rows;
    int GetKoumoku(int n, KoujiKouseiRec* rec) const override
    {
        if (n < 1 || n > static_cast<int>(rows.size())) return 0;
        *rec = rows[static_cast<std::size_t>(n - 1)];
        return 1;
    }
};

struct Env {
    BenchPdfFolder folder;
    fixture::SampleJob job;
    ListSource source;
    std::vector<InsatsuPageRec> pages;
    Env()
    {
        job = fixture::WriteSampleJob(kJob, kMethodBugake, kItems, kRowsPerItem);
        source.rows = job.kousei;
        for (const KoujiKouseiRec& k : job.kousei) {
            const auto item = PlanItemPages(kPageUchiwake, k.key, k.rowNumber, k.name, kRowsPerItem, 29, false,
                                            static_cast<int>(pages.size()) + 1);
            pages.insert(pages.end(), item.begin(), item.end());
        }
    }
};

Env& TheEnv()
{
    static Env env;
    return env;
}

void BM_FormDeviceToPdf(benchmark::State& state)
{
    Env& env = TheEnv();
    CInsatsuPrinter& app = CInsatsuPrinter::App();
    InsatsuShijiRec req;
    req.form = 5;
    req.paper = kPaperA4;
    req.orientation = kOrientLandscape;
    BenchRatioClock clock;
    for (auto _ : state) {
        CUchiwakeMeisaiForm form;
        form.Bind(req, kMethodBugake, 0, &env.job.header, &env.source, 0);
        QPrinter* printer = app.Printer();
        QPainter painter(printer);
        QtFormDevice device(&painter, app.Caps());
        for (std::size_t i = 0; i < env.pages.size(); ++i) {
            if (i) printer->newPage();
            device.SetMappingMode(MappingMode::HiMetric);
            form.PrintPage(device, nullptr, env.pages[i], PageOptions{});
        }
        painter.end();
    }
    BenchPerPage(state, static_cast<int>(env.pages.size()), clock, BenchSide::Program);
}
BENCHMARK(BM_FormDeviceToPdf)->Unit(benchmark::kMillisecond)->Iterations(3);

// The same rows read (once a run), then each page's grid and texts drawn straight with QPainter.
void BM_PlainPainterToPdf(benchmark::State& state)
{
    Env& env = TheEnv();
    std::vector<std::unique_ptr<SekisanKekkaRec[]>> rows;
    const auto printer = BenchPlainPdf(env.folder.root);
    const double px = BenchPxPerHiMetric(*printer);
    const int widths[6] = {12700, 2300, 1300, 3000, 3600, 3900};
    BenchRatioClock clock;
    for (auto _ : state) {
        rows.clear();
        for (const KoujiKouseiRec& k : env.job.kousei) {
            rows.push_back(std::make_unique<SekisanKekkaRec[]>(kSekisanKekkaRows));
            LoadBugakeKekkaRows(&env.job.header, 0, k.key, rows.back().get());
        }
        QPainter p(printer.get());
        BenchPlainFont(p, px);
        for (std::size_t i = 0; i < env.pages.size(); ++i) {
            if (i) printer->newPage();
            const InsatsuPageRec& page = env.pages[i];
            const SekisanKekkaRec* item = rows[static_cast<std::size_t>(page.koumokuNo - 1)].get();
            const double left = 1450 * px, top = 2250 * px, W = 26800 * px, rh = 580 * px;
            BenchPlainGrid(p, left, top, W, rh, 29, widths, px);
            p.drawText(QPointF(left + W / 2, 1350 * px), QStringLiteral("[内訳明細書]"));
            int line = page.firstRow == 0 ? 1 : 0;
            for (int r = page.firstRow; line < 29 && r < kSekisanKekkaRows; ++line, ++r) {
                const SekisanKekkaRec& row = item[r];
                if (row.kind == 0) continue;
                const double y = top + (line + 1.7) * rh;
                p.drawText(QPointF(left + 400 * px, y),
                           QString::fromStdString(Cp932ToUtf8(MeisaiField(row.name, sizeof row.name))));
                p.drawText(QPointF(left + 7000 * px, y),
                           QString::fromStdString(Cp932ToUtf8(MeisaiField(row.kikaku, sizeof row.kikaku))));
                p.drawText(QPointF(left + 13500 * px, y), QString::fromStdString(MeisaiPlainText(row.suuryou)));
                p.drawText(QPointF(left + 15500 * px, y),
                           QString::fromStdString(Cp932ToUtf8(MeisaiField(row.tani, sizeof row.tani))));
                p.drawText(QPointF(left + 17000 * px, y), QString::fromStdString(MeisaiAmountText(row.uriTanka)));
                p.drawText(QPointF(left + 20000 * px, y), QString::fromStdString(MeisaiAmountText(row.uriKingaku)));
            }
            p.drawText(QPointF(left + W / 2, top + 31 * rh), QStringLiteral("工No.%1").arg(page.pageNo));
        }
        p.end();
    }
    BenchPerPage(state, static_cast<int>(env.pages.size()), clock, BenchSide::Raw);
}
BENCHMARK(BM_PlainPainterToPdf)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

#include "../BenchUiMain.h"
