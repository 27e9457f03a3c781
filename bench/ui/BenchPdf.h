// What the print benchmarks share: a data folder of their own with the program's printer writing a
// PDF on A4 landscape, the raw side's own PDF printer and font, the statement grid it draws, and
// the per-page counters, and the check that both sides drew the same pages.
#pragma once

#include <QFont>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QStringList>
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "../BenchDataFolder.h"
#include "../BenchRatio.h"
#include "platform/ui/QtFormDevice.h"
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

// A PDF writer at 600 dpi on A4 landscape without margins, as the list prints are set up.
inline void BenchOpenWriter(QPdfWriter& writer)
{
    writer.setResolution(600);
    writer.setPageSize(QPageSize(QPageSize::A4));
    writer.setPageOrientation(QPageLayout::Landscape);
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
}

// The form device's capabilities of a PDF writer or printer: its whole page is printable.
template <class Device>
FormDeviceCaps BenchCapsOf(const Device& d)
{
    FormDeviceCaps c;
    c.pixelsPerInchX = c.pixelsPerInchY = d.resolution();
    const QRect page = d.pageLayout().fullRectPixels(d.resolution());
    c.physicalWidth = c.printableWidth = page.width();
    c.physicalHeight = c.printableHeight = page.height();
    return c;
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

// A PDF's text page by page, as pdftotext lays it out, without blanks.
inline QStringList BenchPdfPages(const std::filesystem::path& pdf)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"),
            {QStringLiteral("-layout"), QString::fromStdString(pdf.string()), QStringLiteral("-")});
    if (!p.waitForFinished(120000) || p.exitCode() != 0) return {};
    QStringList pages = QString::fromUtf8(p.readAllStandardOutput()).split(QChar('\f'));
    if (!pages.isEmpty() && pages.last().trimmed().isEmpty()) pages.removeLast();
    // The texts and their order, not the blanks pdftotext puts between them: those follow each
    // glyph's advance, which the replay's whole strings space a little otherwise.
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    for (QString& page : pages) page.remove(blanks);
    return pages;
}

// Untimed, after a raw side's loop: the raw side's PDF must hold the program's text page for page.
// A raw side that drew blank or other pages would time less than the path's work; the run fails.
inline bool BenchSamePages(benchmark::State& state, const std::filesystem::path& programPdf,
                           const std::filesystem::path& rawPdf)
{
    const QStringList program = BenchPdfPages(programPdf);
    const QStringList raw = BenchPdfPages(rawPdf);
    std::string why;
    if (program.isEmpty()) {
        why = "the program's PDF could not be read";
    } else if (program.size() != raw.size()) {
        why = "the program drew " + std::to_string(program.size()) + " pages, the raw side " +
              std::to_string(raw.size());
    } else {
        int differ = 0, first = 0;
        for (qsizetype i = 0; i < program.size(); ++i)
            if (program[i] != raw[i] && differ++ == 0) first = static_cast<int>(i) + 1;
        if (differ)
            why = std::to_string(differ) + " of " + std::to_string(program.size()) +
                  " pages differ in their text, the first page " + std::to_string(first);
    }
    if (why.empty()) return true;
    BenchFailed() = true;
    state.SkipWithError(("the raw side's pages are not the program's: " + why).c_str());
    return false;
}
