// An itemised statement of one and of four job items of 724 labour-rated rows (25 and 100 pages,
// A4 landscape) rendered to PDF through the form device, beside the raw work in the same run: the same rows read and
// their cell texts made, and the pages' texts, fonts, rules and fills as the form draws them
// (recorded once, untimed) drawn with plain QPainter calls into a PDF of the same resolution.
// Reported per page (s_per_page).
#include <benchmark/benchmark.h>
#include <cstdlib>

#include "../BenchRatio.h"
#include "BenchPdf.h"
#include "BenchRecord.h"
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

InsatsuShijiRec Request()
{
    InsatsuShijiRec req;
    req.form = 5;
    req.paper = kPaperA4;
    req.orientation = kOrientLandscape;
    return req;
}

struct Env;
// The pages as the form draws them on `device`; `newPage` between pages.
template <class NewPage>
void PrintAll(Env& env, QPainter& painter, NewPage newPage, std::size_t pages);

struct Env {
    BenchPdfFolder folder;
    fixture::SampleJob job;
    ListSource source;
    std::vector<InsatsuPageRec> pages;
    std::vector<BenchPage> drawn;
    Env()
    {
        job = fixture::WriteSampleJob(kJob, kMethodBugake, kItems, kRowsPerItem);
        source.rows = job.kousei;
        for (const KoujiKouseiRec& k : job.kousei) {
            const auto item = PlanItemPages(kPageUchiwake, k.key, k.rowNumber, k.name, kRowsPerItem, 29, false,
                                            static_cast<int>(pages.size()) + 1);
            pages.insert(pages.end(), item.begin(), item.end());
        }
        BenchRecordDevice recorder(*CInsatsuPrinter::App().Printer());
        {
            QPainter painter(&recorder);
            PrintAll(*this, painter, [&] { recorder.NewPage(); }, pages.size());
        }
        drawn = std::move(recorder.Pages());
    }
};

// The first `pages` pages.
template <class NewPage>
void PrintAll(Env& env, QPainter& painter, NewPage newPage, std::size_t pages)
{
    CUchiwakeMeisaiForm form;
    form.Bind(Request(), kMethodBugake, 0, &env.job.header, &env.source, 0);
    QtFormDevice device(&painter, CInsatsuPrinter::App().Caps());
    for (std::size_t i = 0; i < pages; ++i) {
        if (i) newPage();
        device.SetMappingMode(MappingMode::HiMetric);
        form.PrintPage(device, nullptr, env.pages[i], PageOptions{});
    }
}

Env& TheEnv()
{
    static Env env;
    return env;
}

// The pages of the first `items` job items.
std::size_t PagesOf(const Env& env, int items)
{
    std::size_t n = 0;
    while (n < env.pages.size() && env.pages[n].koumokuNo <= items) ++n;
    return n;
}

void BM_FormDeviceToPdf(benchmark::State& state)
{
    Env& env = TheEnv();
    const std::size_t pages = PagesOf(env, static_cast<int>(state.range(0)));
    BenchRatioClock clock;
    for (auto _ : state) {
        QPrinter* printer = CInsatsuPrinter::App().Printer();
        QPainter painter(printer);
        PrintAll(env, painter, [&] { printer->newPage(); }, pages);
        painter.end();
    }
    BenchPerPage(state, static_cast<int>(pages), clock, BenchSide::Program, "pdf/" + std::to_string(state.range(0)));
}
BENCHMARK(BM_FormDeviceToPdf)->ArgName("items")->Arg(1)->Arg(kItems)->Unit(benchmark::kMillisecond)->Iterations(3);

// The same rows read and their cells' texts made (once a run), then each page drawn as recorded.
void BM_PlainPainterToPdf(benchmark::State& state)
{
    Env& env = TheEnv();
    const int items = static_cast<int>(state.range(0));
    const std::size_t pages = PagesOf(env, items);
    std::vector<std::unique_ptr<SekisanKekkaRec[]>> rows;
    const auto printer = BenchPlainPdf(env.folder.root);
    printer->setResolution(CInsatsuPrinter::App().Printer()->resolution());
    BenchRatioClock clock;
    for (auto _ : state) {
        rows.clear();
        std::size_t texts = 0;
        for (const KoujiKouseiRec& k : env.job.kousei) {
            if (static_cast<int>(rows.size()) == items) break;
            rows.push_back(std::make_unique<SekisanKekkaRec[]>(kSekisanKekkaRows));
            LoadBugakeKekkaRows(&env.job.header, 0, k.key, rows.back().get());
            for (int r = 0; r < kSekisanKekkaRows; ++r) {
                const SekisanKekkaRec& row = rows.back()[r];
                if (row.kind == 0) continue;
                texts += QString::fromStdString(Cp932ToUtf8(MeisaiField(row.name, sizeof row.name))).size() +
                         QString::fromStdString(Cp932ToUtf8(MeisaiField(row.kikaku, sizeof row.kikaku))).size() +
                         QString::fromStdString(MeisaiPlainText(row.suuryou)).size() +
                         QString::fromStdString(Cp932ToUtf8(MeisaiField(row.tani, sizeof row.tani))).size() +
                         QString::fromStdString(MeisaiAmountText(row.uriTanka)).size() +
                         QString::fromStdString(MeisaiAmountText(row.uriKingaku)).size();
            }
        }
        benchmark::DoNotOptimize(texts);
        BenchReplayAll(*printer, env.drawn, pages);
    }
    BenchPerPage(state, static_cast<int>(pages), clock, BenchSide::Raw, "pdf/" + std::to_string(items));
    // Untimed: the program's pages of this size printed once more, beside the raw side's.
    QPrinter* program = CInsatsuPrinter::App().Printer();
    QPainter painter(program);
    PrintAll(env, painter, [&] { program->newPage(); }, pages);
    painter.end();
    BenchSamePages(state, env.folder.root / "form.pdf", env.folder.root / "plain.pdf");
}
BENCHMARK(BM_PlainPainterToPdf)->ArgName("items")->Arg(1)->Arg(kItems)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

#include "../BenchUiMain.h"
