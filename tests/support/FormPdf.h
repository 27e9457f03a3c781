// Print-form tests: pages drawn through the Qt form device into a PDF of the test printer and
// read back with pdftotext, and one page drawn into an image for the eye.
#pragma once

#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QPainter>
#include <QPrinter>
#include <QProcess>
#include <QStringList>
#include <functional>

#include "platform/ui/QtFormDevice.h"
#include "printing/InsatsuShoshiki.h"
#include "printing/ui/InsatsuPrinter.h"

namespace formpdf {

// pdftotext's text with blanks removed (spread titles and captions come out with blanks between
// their characters); pages end with a form feed.
inline QString PdfText(const QString& file)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), file, QStringLiteral("-")});
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput()).remove(QChar(' '));
}

inline QStringList PdfPages(const QString& file)
{
    QStringList pages = PdfText(file).split(QChar('\f'));
    if (!pages.isEmpty() && pages.last().trimmed().isEmpty()) pages.removeLast();
    return pages;
}

// `count` pages into `pdf` on the paper, each drawn by `draw` with the device in the paper's units.
// False when the printer could not be set up or started.
inline bool PrintPages(const QString& pdf, int paper, int orientation, std::size_t count,
                       const std::function<void(IFormDevice&, std::size_t)>& draw)
{
    TestPrinterSpec spec;
    spec.outputFile = pdf;
    CInsatsuPrinter& app = CInsatsuPrinter::App();
    app.SetTestPrinter(spec);
    if (!app.SetPaper(paper, orientation)) return false;
    QPrinter* printer = app.Printer();
    QPainter painter;
    if (!painter.begin(printer)) return false;
    QtFormDevice device(&painter, app.Caps());
    for (std::size_t i = 0; i < count; ++i) {
        if (i) printer->newPage();
        device.SetMappingMode(MappingModeOf(paper));
        draw(device, i);
    }
    painter.end();
    return true;
}

// One page drawn into an image at 100 dpi, saved as build/screenshots/<name>.png; `scratchPdf`
// is where the test printer would write (nothing is printed).
inline void GrabPage(const QString& name, const QString& scratchPdf, int paper, int orientation,
                     const std::function<void(IFormDevice&)>& draw)
{
    CInsatsuPrinter& app = CInsatsuPrinter::App();
    TestPrinterSpec spec;
    spec.outputFile = scratchPdf;
    app.SetTestPrinter(spec);
    app.SetPaper(paper, orientation);
    const FormDeviceCaps caps = app.Caps();
    const double scale = 100.0 / caps.pixelsPerInchX;
    QImage img(static_cast<int>(caps.physicalWidth * scale), static_cast<int>(caps.physicalHeight * scale),
               QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    QtFormDevice device(&p, caps, scale, scale);
    device.SetMappingMode(MappingModeOf(paper));
    draw(device);
    p.end();
    const QString folder = QCoreApplication::applicationDirPath() + QStringLiteral("/screenshots");
    QDir().mkpath(folder);
    img.save(folder + "/" + name + ".png");
}

}  // namespace formpdf
