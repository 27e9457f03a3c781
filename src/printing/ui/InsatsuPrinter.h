// The application's printer: the one chosen with "プリンタの設定" (a printer of the system, or a
// PDF file), else the system default, else a PDF printer. A PDF printer asks for each job's file,
// proposing the job's own name in the user's documents folder, and replaces a file only when the
// user says so. Paper and orientation are set per run from paper codes and read back; the forms read
// its capabilities. Tests put in a printer of their own (none, without A3, refusing a paper,
// with given offsets and resolution), which writes PDF to a file the test names.
#pragma once

#include <QList>
#include <QPageSize>
#include <QPoint>
#include <QString>
#include <memory>
#include <optional>

#include "platform/FormDevice.h"

class QPrinter;
class QWidget;

// A printer put in by a test.
struct TestPrinterSpec {
    bool present = true;
    QString name = QStringLiteral("Test printer");
    QList<QPageSize::PageSizeId> papers;                   // empty: every paper
    std::optional<QPageSize::PageSizeId> refused;           // a paper it will not set
    int resolution = 300;                                   // pixels per inch
    QPoint offset;                                          // unprintable margin, printer pixels
    QString outputFile;                                     // the PDF it writes
    bool askFile = false;                                   // asks for the file as without a printer
    QString documentsFolder;                                // where askFile proposes it
};

class CInsatsuPrinter {
public:
    static CInsatsuPrinter& App();

    // Whether there is a printer to print on (always, but for a test's "none").
    bool IsAvailable();
    // The printer, made on first use; null when none is available.
    QPrinter* Printer();
    QString PrinterName();
    // Where the job goes: the port of a real printer, the file of a PDF printer.
    QString PortName();
    bool IsPdf();
    // After a job has ended: whether its output is whole. A PDF file must be a plain file that
    // ends with the document's end mark (a write that failed part-way leaves it short, and the
    // PDF writer itself reports no failed write); a printer's job is whole when it ended.
    bool OutputWritten();

    // Whether the printer takes the paper of a code (A3 and the rest).
    bool SupportsPaper(int paperCode);
    // Sets the printer's paper and orientation for a paper code (envelopes on their ordinary
    // size, postcard 100 x 148 mm, labels A4); false when the printer refuses the paper.
    bool SetPaper(int paperCode, int orientation);
    QPageSize::PageSizeId PageSizeId();
    int Orientation();  // 0 横, 1 縦

    // The job's name for the printer's queue.
    void SetDocumentName(const QString& name);

    // A PDF printer: asks for the next job's file, proposing <documents>/<title>.pdf (separators
    // replaced); a file that exists is replaced only after a Yes. False when the user cancelled.
    // Any other printer: true at once.
    bool ChooseOutputFile(const QString& title, QWidget* parent);
    QString ProposedPdfPath(const QString& title) const;

    FormDeviceCaps Caps();

    // "プリンタの設定": Qt's print dialog in setup mode; the printer chosen there is kept.
    void RunSetupDialog(QWidget* parent);

    // For tests: a printer of their own; nothing restores the system's.
    void SetTestPrinter(std::optional<TestPrinterSpec> spec);

    static QPageSize PageSizeOfPaper(int paperCode);

private:
    void Make();

    std::unique_ptr<QPrinter> printer_;
    QString chosen_;  // the printer chosen with the setup dialog
    std::optional<TestPrinterSpec> test_;
    bool pdf_ = false;
};
