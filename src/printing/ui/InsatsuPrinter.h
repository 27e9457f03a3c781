// The application's printer: the one chosen with "プリンタの設定" (a printer of the system, or a
// PDF file), else the system default, else a PDF printer (asking first when the system has
// printers but none is the default). A PDF printer asks for each job's file,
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
#include "printing/ui/PrintQueue.h"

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
    // Stands for a queue of the print service rather than a PDF file (the PDF it writes is what
    // the queue received): what the service says of the queue, and whether it takes the job
    // handed over at the job's end.
    std::optional<PrintQueueState> queue;
    bool takesJob = true;
    // A PDF printer for want of a default printer while the service has queues.
    bool queuesWithoutDefault = false;
};

// What a print goes to now, for the user: the printer's name with its queue's state when it is
// paused or refuses jobs, or "PDFファイル".
QString PrintDestinationText();
// A queue's state for the user: empty for one that prints.
QString PrintQueueStateText(const PrintQueueState& state);

// Where プリンタの設定 opens among its entries (the printers, the file entry last) for what a
// print uses now (`current`: a printer's name, or empty for a file), and what it says of it: a
// printer the print service no longer has is named as gone, and no other is put in its place.
struct SetupDialogStart {
    int index = -1;  // -1: the dialog's own choice
    QString note;    // above the entries; empty: the shown entry's queue state
};
SetupDialogStart SetupDialogStartOf(const QStringList& entries, const QString& current);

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

    // A printer of the print service: what the service says of its queue now (a PDF file: a
    // queue that takes everything). After a job has ended: whether the service took it.
    PrintQueueState QueueState();
    bool JobTaken();
    // A printer chosen earlier that the print service no longer has.
    bool PrinterGone();
    // The print goes to a PDF file because no printer is the default, though the service has
    // queues (one can be chosen with "プリンタの設定").
    bool QueuesWithoutDefault();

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
    // A PDF printer for want of a default printer first asks whether to print to a file.
    // Any other printer: true at once.
    bool ChooseOutputFile(const QString& title, QWidget* parent);
    QString ProposedPdfPath(const QString& title) const;

    FormDeviceCaps Caps();

    // "プリンタの設定": Qt's print dialog in setup mode; the printer chosen there is kept.
    void RunSetupDialog(QWidget* parent);

    // For tests: a printer of their own; nothing restores the system's.
    void SetTestPrinter(std::optional<TestPrinterSpec> spec);
    // For tests: what the print service now says of the test printer's queue (not known: it left
    // the service), the printer kept.
    void SetTestQueue(const PrintQueueState& state)
    {
        if (test_) test_->queue = state;
    }

    static QPageSize PageSizeOfPaper(int paperCode);

private:
    void Make();

    std::unique_ptr<QPrinter> printer_;
    QString chosen_;  // the printer chosen with the setup dialog
    std::optional<TestPrinterSpec> test_;
    bool pdf_ = false;
    bool queuesWithoutDefault_ = false;
};
