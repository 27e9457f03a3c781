// What the print benchmarks share: a data folder of their own with the program's printer writing a
// PDF on A4 landscape, the raw side's own PDF printer and font, the statement grid it draws, and
// the per-page counters.
#pragma once

#include <QFont>
#include <QPainter>
#include <QPrinter>
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "../BenchDataFolder.h"
#include "../BenchRatio.h"
#include "printing/InsatsuShoshiki.h"
#include "printing/ui/InsatsuPrinter.h"

struct BenchPdfFolder : BenchDataFolder {
    BenchPdfFolder()
    {
        setenv("HOBARUMITSE_HOME", root.c_str(), 1);
        TestPrinterSpec spec;
        spec.outputFile = QString::fromStdString((root / "form.pdf").string());
        CInsatsuPrinter::App().SetTestPrinter(spec);
        CInsatsuPrinter::App().SetPaper(kPaperA4, kOrientLandscape);
    }
};

// The raw side's printer: a high-resolution A4 landscape PDF in the folder.
inline std::unique_ptr<QPrinter> BenchPlainPdf(const std::filesystem::path& folder)
{
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    printer->setOutputFormat(QPrinter::PdfFormat);
    printer->setOutputFileName(QString::fromStdString((folder / "plain.pdf").string()));
    printer->setPageSize(QPageSize(QPageSize::A4));
    printer->setPageOrientation(QPageLayout::Landscape);
    return printer;
}

// Device pixels per 0.01 mm on the raw side's printer.
inline double BenchPxPerHiMetric(const QPrinter& printer) { return printer.resolution() / 2540.0; }

// The forms' cell font, 3.7 mm high.
inline void BenchPlainFont(QPainter& p, double px)
{
    QFont font(QStringLiteral("IPAMincho"));
    font.setPixelSize(static_cast<int>(370 * px));
    p.setFont(font);
}

// A statement page's frame: the outline, a rule under each of `lines` lines, and a rule left of
// each of the columns, in device pixels.
template <int N>
void BenchPlainGrid(QPainter& p, double left, double top, double width, double rowHeight, int lines,
                    const int (&widths)[N], double px)
{
    p.drawRect(QRectF(left, top, width, (lines + 1) * rowHeight));
    for (int l = 1; l <= lines; ++l)
        p.drawLine(QPointF(left, top + l * rowHeight), QPointF(left + width, top + l * rowHeight));
    double x = left;
    for (int c = 0; c < N; ++c) {
        p.drawLine(QPointF(x, top), QPointF(x, top + (lines + 1) * rowHeight));
        x += widths[c] * px;
    }
}

// The counters per page, and the ratio to the other side per page (the sides may print a different
// number of pages: a cover sheet, a summary page).
inline void BenchPerPage(benchmark::State& state, int pages, const BenchRatioClock& clock, BenchSide side,
                         const std::string& pair = "pdf")
{
    if (pages > 0) BenchRatioClock::Record(state, pair, side, clock.Elapsed() / pages);
    state.counters["pages"] = pages;
    state.counters["s_per_page"] = benchmark::Counter(
        pages, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
