// A 100-page summary statement (A4 landscape, 29 rows a page over a full 1040-row summary)
// rendered to PDF through the form device, beside the same frame, rules and row texts drawn with
// plain QPainter calls on the same PDF printer in the same run. Reported per page (s_per_page).
#include <QApplication>
#include <QFont>
#include <QPainter>
#include <QPrinter>
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <algorithm>
#include <cstring>
#include <filesystem>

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

struct Env {
    std::filesystem::path dir;
    std::vector<SoukatuGyouRec> rows = std::vector<SoukatuGyouRec>(kSoukatuRows);
    std::vector<InsatsuPageRec> pages;
    KoujiJouhouRec header{};
    Env()
    {
        char tmpl[] = "/tmp/soukatubenchXXXXXX";
        dir = mkdtemp(tmpl);
        setenv("HOBARUMITSE_HOME", dir.c_str(), 1);
        Folders::SetHome(dir);
        Folders::CreateWorkFolders();
        for (int i = 0; i < kSoukatuRows; ++i) {
            SoukatuGyouRec& r = rows[static_cast<std::size_t>(i)];
            const std::string name = Utf8ToCp932(std::to_string(i + 1) + " 電灯コンセント設備工事").value();
            std::memcpy(r.name, name.data(), std::min(name.size(), sizeof r.name - 1));
            const std::string remark = Utf8ToCp932("別途").value();
            std::memcpy(r.bikou, remark.data(), remark.size());
            r.kind = i % 10 == 9 ? kSoukatuGoukei : kSoukatuKoumoku;
            SetRowInt16(r, kSoukatuCount, static_cast<std::int16_t>(i % 7 + 1));
            r.amount[0] = static_cast<std::int64_t>(i + 1) * 12345670000;
        }
        // 100 pages cycling through the summary.
        for (int p = 0; p < kPages; ++p) {
            InsatsuPageRec e;
            e.pageType = p == 0 ? kPageSoukatuMeisai : kPageSoukatuZoku;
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
    }
    ~Env()
    {
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
};

Env& TheEnv()
{
    static Env env;
    return env;
}

void PerPage(benchmark::State& state)
{
    state.counters["pages"] = kPages;
    state.counters["s_per_page"] = benchmark::Counter(
        kPages, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_FormDeviceToPdf(benchmark::State& state)
{
    Env& env = TheEnv();
    CInsatsuPrinter& app = CInsatsuPrinter::App();
    InsatsuShijiRec req;
    req.paper = kPaperA4;
    req.orientation = kOrientLandscape;
    for (auto _ : state) {
        CSoukatuMeisaiPrinter printer;
        printer.BeginLayout(req, 0, &env.header, 0);
        QPrinter* qp = app.Printer();
        QPainter painter(qp);
        QtFormDevice device(&painter, app.Caps());
        for (std::size_t i = 0; i < env.pages.size(); ++i) {
            if (i) qp->newPage();
            device.SetMappingMode(MappingMode::HiMetric);
            printer.PrintPage(device, nullptr, env.rows.data(), env.pages[i], PageOptions{});
        }
        painter.end();
    }
    PerPage(state);
}
BENCHMARK(BM_FormDeviceToPdf)->Unit(benchmark::kMillisecond)->Iterations(3);

// The same pages' frame, rules and row texts straight with QPainter on the same printer.
void BM_PlainPainterToPdf(benchmark::State& state)
{
    Env& env = TheEnv();
    QPrinter* printer = CInsatsuPrinter::App().Printer();
    const double px = printer->resolution() / 2540.0;  // per 0.01 mm
    const int widths[6] = {12700, 2000, 1300, 3000, 3900, 3900};
    for (auto _ : state) {
        QPainter p(printer);
        QFont font(QStringLiteral("IPAMincho"));
        font.setPixelSize(static_cast<int>(370 * px));
        p.setFont(font);
        for (std::size_t i = 0; i < env.pages.size(); ++i) {
            if (i) printer->newPage();
            const InsatsuPageRec& page = env.pages[i];
            const double left = 1450 * px, top = 2250 * px, W = 26800 * px, rh = 580 * px;
            p.drawRect(QRectF(left, top, W, (kRowsPerPage + 1) * rh));
            for (int l = 1; l <= kRowsPerPage; ++l)
                p.drawLine(QPointF(left, top + l * rh), QPointF(left + W, top + l * rh));
            double x = left;
            for (int c = 0; c < 6; ++c) {
                p.drawLine(QPointF(x, top), QPointF(x, top + (kRowsPerPage + 1) * rh));
                x += widths[c] * px;
            }
            if (page.pageType == kPageSoukatuMeisai) p.drawText(QPointF(left + W / 2, 1350 * px), QStringLiteral("[総括明細書]"));
            for (int line = 0; line < kRowsPerPage; ++line) {
                const SoukatuGyouRec& row = env.rows[static_cast<std::size_t>(page.firstRow + line)];
                const double y = top + (line + 1.7) * rh;
                p.drawText(QPointF(left + 100 * px, y),
                           QString::fromStdString(Cp932ToUtf8(MeisaiField(row.name, sizeof row.name))));
                if (row.kind == kSoukatuKoumoku) {
                    p.drawText(QPointF(left + 13500 * px, y), QString::number(RowInt16(row, kSoukatuCount)));
                    p.drawText(QPointF(left + 15300 * px, y), QStringLiteral("式"));
                }
                p.drawText(QPointF(left + 20000 * px, y), QString::fromStdString(MeisaiAmountText(row.amount[0])));
                p.drawText(QPointF(left + 23100 * px, y),
                           QString::fromStdString(Cp932ToUtf8(MeisaiField(row.bikou, sizeof row.bikou))));
            }
            if (page.pageType == kPageSoukatuMeisai)
                p.drawText(QPointF(left + W - 2000 * px, top + 31 * rh), QStringLiteral("工No.%1").arg(page.pageNo));
        }
        p.end();
    }
    PerPage(state);
}
BENCHMARK(BM_PlainPainterToPdf)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

#include "../BenchUiMain.h"
