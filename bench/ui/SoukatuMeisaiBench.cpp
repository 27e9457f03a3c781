// A 100-page summary statement (A4 landscape, 29 rows a page over a full 1040-row summary)
// rendered to PDF through the form device, beside the raw work in the same run: the rows' cell
// texts made, and the pages' texts, fonts, rules and fills as the form draws them (recorded once,
// untimed) drawn with plain QPainter calls into a PDF of the same resolution. Reported per page
// (s_per_page).
#include <QApplication>
#include <QFont>
#include <QPainter>
#include <QPrinter>
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <algorithm>
#include <cstring>
#include <filesystem>

#include "BenchPdf.h"
#include "BenchRecord.h"
#include "common/Folders.h"
#include "common/KoujiJouhou.h"
#include "common/SoukatuGyou.h"
#include "estimate/print/SoukatuMeisaiPrinter.h"
#include "platform/Cp932.h"
#include "platform/ui/QtFormDevice.h"
#include "platform/ui/UiSetup.h"
#include "printing/MeisaiCells.h"
#include "printing/ui/InsatsuPrinter.h"

namespace {

constexpr int kPages = 100;
constexpr int kRowsPerPage = 29;

// Declared ahead because Env's constructor already calls PrintAll, whose body needs the complete
// Env.
struct Env;
// The pages as the form draws them with `painter`; `newPage` between pages.
template <class NewPage>
void PrintAll(Env& env, QPainter& painter, NewPage newPage);

// The rows, the page list and the printer must be ready before the constructor records, since
// PrintAll reads them through the half-built object; drawn is filled last.
struct Env {
    std::filesystem::path dir;
    std::vector<SoukatuGyouRec> rows = std::vector<SoukatuGyouRec>(kSoukatuRows);
    std::vector<InsatsuPageRec> pages;
    KoujiJouhouRec header{};
    std::vector<BenchPage> drawn;
    Env()
    {
        // mkdtemp writes the folder's name over the X's, so this has to be a writable array.
        char tmpl[] = "/tmp/soukatubenchXXXXXX";
        dir = mkdtemp(tmpl);
        setenv("HOBARUMITSE_HOME", dir.c_str(), 1);
        Folders::SetHome(dir);
        Folders::CreateWorkFolders();
        for (int i = 0; i < kSoukatuRows; ++i) {
            SoukatuGyouRec& r = rows[static_cast<std::size_t>(i)];
            const std::string name = Utf8ToCp932(std::to_string(i + 1) + " 電灯コンセント設備工事").value();
            // The copy stops one byte short of the field, so a long name can't overwrite the
            // field's last byte.
            std::memcpy(r.name, name.data(), std::min(name.size(), sizeof r.name - 1));
            const std::string remark = Utf8ToCp932("別途").value();
            std::memcpy(r.bikou, remark.data(), remark.size());
            r.kind = i % 10 == 9 ? kSoukatuGoukei : kSoukatuKoumoku;
            SetRowInt16(r, kSoukatuCount, static_cast<std::int16_t>(i % 7 + 1));
            // Amounts grow with the row, up to 1040 * 12345670000 = 12,839,496,800,000 on the last
            // one, which needs 64 bits.
            r.amount[0] = static_cast<std::int64_t>(i + 1) * 12345670000;
        }
        // 100 pages cycling through the summary.
        for (int p = 0; p < kPages; ++p) {
            InsatsuPageRec e;
            e.pageType = p == 0 ? kPageSoukatuMeisai : kPageSoukatuZoku;
            // The modulus 1040 - 29 = 1011 keeps a page's last row inside the summary. Page index
            // 34 starts at row 986; index 35 gives 1015 and wraps to row 4.
            e.firstRow = (p * kRowsPerPage) % (kSoukatuRows - kRowsPerPage);
            e.rowsOnPage = kRowsPerPage;
            e.tableTop = 1750;
            e.pageNo = p + 1;
            pages.push_back(e);
        }
        TestPrinterSpec spec;
        spec.outputFile = QString::fromStdString((dir / "form.pdf").string());
        CInsatsuPrinter::App().SetTestPrinter(spec);
        CInsatsuPrinter::App().SetPaper(kPaperA4, kOrientLandscape);
        // The recorder is built from the program's printer, so the test printer and the paper are
        // set first.
        BenchRecordDevice recorder(*CInsatsuPrinter::App().Printer());
        {
            // The inner block ends the painter before the recorded pages are moved out of its
            // device.
            QPainter painter(&recorder);
            PrintAll(*this, painter, [&] { recorder.NewPage(); });
        }
        drawn = std::move(recorder.Pages());
    }
    ~Env()
    {
        // With an error code remove_all reports a failed removal instead of throwing out of the
        // destructor.
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
};

Env& TheEnv()
{
    // Built on the first call and shared by both benchmarks, which call this ahead of their timed
    // loops, so set-up and recording stay out of the figures.
    static Env env;
    return env;
}

void PerPage(benchmark::State& state)
{
    state.counters["pages"] = kPages;
    // The rate counts 100 pages per iteration and is then inverted to seconds per page: 3
    // iterations in 6 s give 6 / 300 = 0.02.
    state.counters["s_per_page"] = benchmark::Counter(
        kPages, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

template <class NewPage>
void PrintAll(Env& env, QPainter& painter, NewPage newPage)
{
    CInsatsuPrinter& app = CInsatsuPrinter::App();
    InsatsuShijiRec req;
    req.paper = kPaperA4;
    req.orientation = kOrientLandscape;
    CSoukatuMeisaiPrinter printer;
    printer.BeginLayout(req, 0, &env.header, 0);
    QtFormDevice device(&painter, app.Caps());
    for (std::size_t i = 0; i < env.pages.size(); ++i) {
        // A break comes before each page but the first, so 100 pages take 99 breaks and no blank
        // sheet trails.
        if (i) newPage();
        device.SetMappingMode(MappingMode::HiMetric);
        printer.PrintPage(device, nullptr, env.rows.data(), env.pages[i], PageOptions{});
    }
}

void BM_FormDeviceToPdf(benchmark::State& state)
{
    Env& env = TheEnv();
    for (auto _ : state) {
        QPrinter* qp = CInsatsuPrinter::App().Printer();
        QPainter painter(qp);
        PrintAll(env, painter, [&] { qp->newPage(); });
        // Ending the painter finishes the PDF, so that cost is inside the timing.
        painter.end();
    }
    PerPage(state);
}
BENCHMARK(BM_FormDeviceToPdf)->Unit(benchmark::kMillisecond)->Iterations(3);

// The pages' row texts made, then each page drawn as recorded.
void BM_PlainPainterToPdf(benchmark::State& state)
{
    Env& env = TheEnv();
    const auto printer = BenchPlainPdf(env.dir);
    // The recorded pages are replayed at the program printer's resolution, which has to be set
    // before painting starts.
    printer->setResolution(CInsatsuPrinter::App().Printer()->resolution());
    for (auto _ : state) {
        std::size_t texts = 0;
        for (const InsatsuPageRec& page : env.pages)
            for (int line = 0; line < kRowsPerPage; ++line) {
                const SoukatuGyouRec& row = env.rows[static_cast<std::size_t>(page.firstRow + line)];
                // The lengths are summed only so that the texts must really be made: four for each
                // of 2,900 rows an iteration.
                texts += QString::fromStdString(Cp932ToUtf8(MeisaiField(row.name, sizeof row.name))).size() +
                         QString::number(RowInt16(row, kSoukatuCount)).size() +
                         QString::fromStdString(MeisaiAmountText(row.amount[0])).size() +
                         QString::fromStdString(Cp932ToUtf8(MeisaiField(row.bikou, sizeof row.bikou))).size();
            }
        benchmark::DoNotOptimize(texts);
        BenchReplayAll(*printer, env.drawn);
    }
    PerPage(state);
    // Untimed: the program's pages once more, beside the raw side's.
    QPrinter* program = CInsatsuPrinter::App().Printer();
    QPainter painter(program);
    PrintAll(env, painter, [&] { program->newPage(); });
    // The PDF is complete only once its painter has ended, so this comes before the comparison.
    // Printing here also means form.pdf exists when this benchmark is run alone.
    painter.end();
    BenchSamePages(state, env.dir / "form.pdf", env.dir / "plain.pdf");
}
BENCHMARK(BM_PlainPainterToPdf)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

#include "../BenchUiMain.h"
