#include "printing/ui/InsatsuPrinter.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QStandardPaths>
#include <QTimer>
#include <algorithm>
#include <cmath>

#include "common/MessageService.h"
#include "common/ui/FileDialogSetup.h"
#include "common/ui/ModalDialogs.h"
#include "platform/FileIo.h"
#include "printing/InsatsuShoshiki.h"

QString PrintQueueStateText(const PrintQueueState& state)
{
    if (!state.accepting) return QStringLiteral("印刷を受け付けていません");
    if (state.paused) return QStringLiteral("一時停止中: 印刷は保留されます");
    return {};
}

QString PrintDestinationText()
{
    CInsatsuPrinter& app = CInsatsuPrinter::App();
    if (!app.IsAvailable()) return QStringLiteral("なし");
    if (app.IsPdf()) return QStringLiteral("PDFファイル");
    const PrintQueueState queue = app.QueueState();
    const QString state = queue.known ? PrintQueueStateText(queue) : QStringLiteral("印刷サービスにありません");
    return state.isEmpty() ? app.PrinterName() : QStringLiteral("%1（%2）").arg(app.PrinterName(), state);
}

SetupDialogStart SetupDialogStartOf(const QStringList& entries, const QString& current)
{
    SetupDialogStart start;
    if (current.isEmpty()) {
        start.index = static_cast<int>(entries.size()) - 1;
        return start;
    }
    start.index = static_cast<int>(entries.indexOf(current));
    if (start.index < 0)
        start.note = QStringLiteral("プリンタ「%1」は印刷サービスにありません。別のプリンタを選んでください。").arg(current);
    return start;
}

CInsatsuPrinter& CInsatsuPrinter::App()
{
    static CInsatsuPrinter printer;
    return printer;
}

void CInsatsuPrinter::SetTestPrinter(std::optional<TestPrinterSpec> spec)
{
    test_ = std::move(spec);
    printer_.reset();
}

void CInsatsuPrinter::Make()
{
    if (printer_) return;
    if (test_) {
        if (!test_->present) return;
        printer_ = std::make_unique<QPrinter>(QPrinter::HighResolution);
        printer_->setOutputFormat(QPrinter::PdfFormat);
        printer_->setResolution(test_->resolution);
        printer_->setOutputFileName(test_->outputFile);
        printer_->setPageMargins(QMarginsF(), QPageLayout::Millimeter);
        pdf_ = !test_->queue;
        queuesWithoutDefault_ = pdf_ && test_->queuesWithoutDefault;
        return;
    }
    QPrinterInfo info;
    if (!chosen_.isEmpty()) info = QPrinterInfo::printerInfo(chosen_);
    if (info.isNull()) info = QPrinterInfo::defaultPrinter();
    if (!info.isNull()) {
        printer_ = std::make_unique<QPrinter>(info, QPrinter::HighResolution);
        pdf_ = false;
        queuesWithoutDefault_ = false;
        return;
    }
    queuesWithoutDefault_ = chosen_.isEmpty() && !QPrinterInfo::availablePrinterNames().isEmpty();
    printer_ = std::make_unique<QPrinter>(QPrinter::HighResolution);
    printer_->setOutputFormat(QPrinter::PdfFormat);
    printer_->setPageMargins(QMarginsF(), QPageLayout::Millimeter);
    pdf_ = true;
    printer_->setOutputFileName(ProposedPdfPath(QStringLiteral("ミトセ")));
}

bool CInsatsuPrinter::IsAvailable() { return Printer() != nullptr; }

QPrinter* CInsatsuPrinter::Printer()
{
    Make();
    return printer_.get();
}

bool CInsatsuPrinter::IsPdf()
{
    Make();
    return printer_ && pdf_;
}

QString CInsatsuPrinter::PrinterName()
{
    if (!Printer()) return {};
    if (test_) return test_->name;
    return pdf_ ? QStringLiteral("PDF") : printer_->printerName();
}

bool CInsatsuPrinter::OutputWritten()
{
    if (!IsPdf()) return Printer() != nullptr;
    QFile file(printer_->outputFileName());
    const QFileInfo info(file);
    if (!info.isFile() || info.size() == 0 || !file.open(QIODevice::ReadOnly)) return false;
    // The end mark and at most a line end or two after it.
    constexpr qint64 kTail = 16;
    file.seek(std::max<qint64>(0, file.size() - kTail));
    return file.read(kTail).trimmed().endsWith("%%EOF");
}

QString CInsatsuPrinter::PortName()
{
    if (!Printer()) return {};
    if (test_ && !pdf_) return test_->name;
    return pdf_ ? printer_->outputFileName() : printer_->printerName();
}

PrintQueueState CInsatsuPrinter::QueueState()
{
    if (!Printer() || pdf_) return {};
    if (test_) return test_->queue.value_or(PrintQueueState{});
    return QueryPrintQueue(printer_->printerName());
}

bool CInsatsuPrinter::JobTaken()
{
    if (!Printer() || pdf_) return true;
    if (test_) return test_->takesJob;
    return PrintServiceTookLastJob();
}

bool CInsatsuPrinter::QueuesWithoutDefault()
{
    Make();
    return printer_ && pdf_ && queuesWithoutDefault_;
}

QPageSize CInsatsuPrinter::PageSizeOfPaper(int paperCode)
{
    switch (PrinterPaperOf(paperCode)) {
    case PrinterPaper::A3: return QPageSize(QPageSize::A3);
    case PrinterPaper::A4: return QPageSize(QPageSize::A4);
    case PrinterPaper::B4: return QPageSize(QPageSize::JisB4);
    case PrinterPaper::B5: return QPageSize(QPageSize::JisB5);
    case PrinterPaper::None: break;
    }
    if (paperCode == kPaperHagaki) return QPageSize(QSizeF(100, 148), QPageSize::Millimeter, QStringLiteral("はがき"));
    if (paperCode == kPaperTackSeal) return QPageSize(QPageSize::A4);
    return QPageSize();
}

bool CInsatsuPrinter::SupportsPaper(int paperCode)
{
    if (!Printer()) return false;
    const QPageSize size = PageSizeOfPaper(paperCode);
    if (!size.isValid()) return false;
    if (test_) return test_->papers.isEmpty() || test_->papers.contains(size.id());
    if (pdf_) return true;
    const QList<QPageSize> sizes = QPrinterInfo(*printer_).supportedPageSizes();
    if (sizes.isEmpty()) return true;  // the driver does not say
    for (const QPageSize& s : sizes)
        if (s.isEquivalentTo(size) || (size.id() != QPageSize::Custom && s.id() == size.id())) return true;
    return false;
}

bool CInsatsuPrinter::SetPaper(int paperCode, int orientation)
{
    if (!Printer()) return false;
    const QPageSize size = PageSizeOfPaper(paperCode);
    if (!size.isValid()) return false;
    if (test_ && ((test_->refused && *test_->refused == size.id()) ||
                  (!test_->papers.isEmpty() && !test_->papers.contains(size.id()))))
        return false;
    QPageLayout layout = printer_->pageLayout();
    layout.setPageSize(size);
    layout.setOrientation(orientation ? QPageLayout::Portrait : QPageLayout::Landscape);
    if (test_) {
        // The unprintable margin of the test printer, at its resolution.
        const double mmPerPx = 25.4 / test_->resolution;
        layout.setUnits(QPageLayout::Millimeter);
        layout.setMinimumMargins(QMarginsF());
        layout.setMargins(QMarginsF(test_->offset.x() * mmPerPx, test_->offset.y() * mmPerPx, 0, 0));
    }
    return printer_->setPageLayout(layout);
}

QPageSize::PageSizeId CInsatsuPrinter::PageSizeId()
{
    return Printer() ? printer_->pageLayout().pageSize().id() : QPageSize::Custom;
}

int CInsatsuPrinter::Orientation()
{
    return Printer() && printer_->pageLayout().orientation() == QPageLayout::Portrait ? 1 : 0;
}

void CInsatsuPrinter::SetDocumentName(const QString& name)
{
    if (Printer()) printer_->setDocName(name);
}

QString CInsatsuPrinter::ProposedPdfPath(const QString& title) const
{
    // The name comes from the job: never a path of its own, and one that a USB stick or a
    // Windows share takes.
    QString file = QString::fromStdString(PortableFileName(title.simplified().toStdString()));
    if (file.isEmpty() || file.startsWith(QLatin1Char('.'))) file = QStringLiteral("ミトセ");
    QString folder = test_ && !test_->documentsFolder.isEmpty()
                         ? test_->documentsFolder
                         : QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (folder.isEmpty()) folder = QDir::homePath();
    return QDir(folder).filePath(file + QStringLiteral(".pdf"));
}

bool CInsatsuPrinter::ChooseOutputFile(const QString& title, QWidget* parent)
{
    if (!IsPdf()) return true;
    // Printers are there but none is the default: a file only when the user says so.
    if (QueuesWithoutDefault() &&
        ShowMessage("既定のプリンタが決まっていないため、PDFファイルに印刷します。\n"
                    "プリンタに印刷するときは「いいえ」を押し、プリンタの設定でプリンタを選んでください。\n\n"
                    "PDFファイルに印刷しますか？",
                    kProductCaption, MsgIcon::Question, MsgButtons::YesNo, IDYES) != IDYES)
        return false;
    if (test_ && !test_->askFile) return true;
    QString proposed = ProposedPdfPath(title);
    QDir().mkpath(QFileInfo(proposed).absolutePath());
    for (;;) {
        QFileDialog dialog(parent, QStringLiteral("PDFファイルに印刷"), proposed, QStringLiteral("PDF (*.pdf)"));
        dialog.setObjectName(QStringLiteral("PdfFileDialog"));
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setDefaultSuffix(QStringLiteral("pdf"));
        // Our own question below, the same on every desktop; the dialog runs as the others do.
        dialog.setOptions(QFileDialog::DontConfirmOverwrite | QFileDialog::DontUseNativeDialog);
        PrepareFileDialog(dialog);
        dialog.selectFile(QFileInfo(proposed).fileName());
        if (RunModal(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return false;
        const QString file = dialog.selectedFiles().constFirst();
        if (QFileInfo::exists(file)) {
            const std::string question = "「" + QDir::toNativeSeparators(file).toStdString() +
                                         "」は既にあります。\n置き換えますか？";
            if (ShowMessage(question, kProductCaption, MsgIcon::Warning, MsgButtons::YesNo, IDNO) != IDYES) {
                proposed = file;  // another name, in the same place
                continue;
            }
        }
        printer_->setOutputFileName(file);
        return true;
    }
}

FormDeviceCaps CInsatsuPrinter::Caps()
{
    FormDeviceCaps c;
    if (!Printer()) return c;
    const int dpi = printer_->resolution();
    // From millimetres: the pixel rectangles of the layout go through whole points.
    const QPageLayout layout = printer_->pageLayout();
    const QRectF full = layout.fullRect(QPageLayout::Millimeter);
    const QRectF paint = layout.paintRect(QPageLayout::Millimeter);
    const auto px = [dpi](double mm) { return static_cast<int>(std::lround(mm * dpi / 25.4)); };
    c.pixelsPerInchX = c.pixelsPerInchY = dpi;
    c.physicalWidth = px(full.width());
    c.physicalHeight = px(full.height());
    c.physicalOffsetX = px(paint.left() - full.left());
    c.physicalOffsetY = px(paint.top() - full.top());
    c.printableWidth = px(paint.width());
    c.printableHeight = px(paint.height());
    return c;
}

bool CInsatsuPrinter::PrinterGone()
{
    return Printer() && !pdf_ && !QueueState().known;
}

void CInsatsuPrinter::RunSetupDialog(QWidget* parent)
{
    // A test's printer takes part only as a queue that has left the print service.
    if (test_ && !PrinterGone()) return;
    QPrinter* printer = Printer();
    if (!printer) return;
    // Taken before the dialog: made over a printer the print service no longer has, it puts
    // another in its place.
    const QString current = pdf_ ? QString() : test_ ? test_->name : printer->printerName();
    const QString name = printer->printerName();
    const QString file = printer->outputFileName();
    // A printer that has left the print service cannot be named on a printer again (the name
    // would fall to another queue): the dialog works on a printer of its own, which replaces
    // the gone one only when the user confirms a choice; a cancel leaves the gone printer the
    // choice, and a print to it says it is gone.
    std::unique_ptr<QPrinter> chosen;
    if (PrinterGone()) {
        chosen = std::make_unique<QPrinter>(QPrinter::HighResolution);
        printer = chosen.get();
    }
    // The system's printers and a PDF file ("print to file"): each job then asks for its file.
    QPrintDialog dialog(printer, parent);
    dialog.setWindowTitle(QStringLiteral("プリンタの設定"));
    // What a print uses now is shown first (the dialog would open on the first printer while the
    // print goes to a file), with the state of the queue shown.
    auto* state = new QLabel(&dialog);
    state->setObjectName(QStringLiteral("PrinterState"));
    if (auto* box = qobject_cast<QBoxLayout*>(dialog.layout())) box->insertWidget(1, state);
    const QStringList queues = QPrinterInfo::availablePrinterNames();
    QTimer::singleShot(0, &dialog, [&dialog, state, queues, current] {
        auto* printers = dialog.findChild<QComboBox*>(QStringLiteral("printers"));
        if (!printers) return;
        const auto showState = [printers, state, queues] {
            const QString name = printers->currentText();
            const QString text = queues.contains(name) ? PrintQueueStateText(QueryPrintQueue(name)) : QString();
            state->setText(text.isEmpty() ? QString() : QStringLiteral("状態: ") + text);
        };
        QObject::connect(printers, &QComboBox::currentIndexChanged, state, showState);
        QStringList entries;
        for (int i = 0; i < printers->count(); ++i) entries << printers->itemText(i);
        const SetupDialogStart start = SetupDialogStartOf(entries, current);
        if (start.index >= 0 && start.index != printers->currentIndex()) printers->setCurrentIndex(start.index);
        // A printer removed since it was chosen: the first entry shown is not what a print uses.
        if (start.note.isEmpty()) showState();
        else state->setText(start.note);
    });
    // The dialog sets each printer picked on the printer at once; a cancel keeps the one before.
    if (RunModal(dialog) != QDialog::Accepted) {
        if (chosen) return;
        if (pdf_) {
            printer->setOutputFormat(QPrinter::PdfFormat);
            printer->setOutputFileName(file);
        } else {
            printer->setOutputFormat(QPrinter::NativeFormat);
            printer->setPrinterName(name);
        }
        return;
    }
    if (chosen) {
        test_.reset();
        printer_ = std::move(chosen);
        printer = printer_.get();
        if (printer->outputFormat() != QPrinter::NativeFormat) {
            printer->setPageMargins(QMarginsF(), QPageLayout::Millimeter);
            printer->setOutputFileName(ProposedPdfPath(QStringLiteral("ミトセ")));
        }
    }
    pdf_ = printer->outputFormat() != QPrinter::NativeFormat;
    chosen_ = pdf_ ? QString() : printer->printerName();
    queuesWithoutDefault_ = false;  // a file chosen here is the user's choice
}
