#include "printing/ui/PrintJobRunner.h"

#include <QApplication>
#include <QPainter>
#include <QPrinter>
#include <QString>
#include <atomic>

#include "common/MessageService.h"
#include "common/ui/InsatsuChuuDlg.h"
#include "platform/Cp932.h"
#include "platform/ui/QtFormDevice.h"
#include "printing/ui/InsatsuPrinter.h"

namespace {

constexpr const char* kCannotStart = "印刷ｼﾞｮﾌﾞを開始できませんでした。";
constexpr const char* kCannotEnd = "印刷ｼﾞｮﾌﾞを終了できませんでした。";

// A queue of the print service that refuses jobs prints nothing: the user hears it and the job
// counts as no print.
void TellRefused(const QString& printer)
{
    ShowMessage(QStringLiteral("プリンタ「%1」が印刷を受け付けませんでした。\n"
                               "プリンタの状態を確かめるか、プリンタの設定で別のプリンタを選んでください。")
                    .arg(printer)
                    .toStdString(),
                kProductCaption, MsgIcon::Error);
}

// A printer chosen earlier that has since left the print service: named as gone, as プリンタの設定
// names it, and the job counts as no print.
void TellGone(const QString& printer)
{
    ShowMessage(QStringLiteral("プリンタ「%1」は印刷サービスにありません。\n"
                               "プリンタの設定で別のプリンタを選んでください。")
                    .arg(printer)
                    .toStdString(),
                kProductCaption, MsgIcon::Error);
}

// Keeps the main window disabled for the life of the job, whatever way it ends.
class DisabledWindow {
public:
    explicit DisabledWindow(QWidget* w) : w_(w)
    {
        if (w_) w_->setEnabled(false);
    }
    ~DisabledWindow()
    {
        if (w_) w_->setEnabled(true);
    }

private:
    QWidget* w_;
};

}  // namespace

PrintJobResult RunPrintJob(IPrintOwner& owner, std::string_view documentName, QWidget* mainWindow,
                           unsigned* pagesPrinted, const QString& fileTitle)
{
    if (pagesPrinted) *pagesPrinted = 0;
    CPrintInfo info;
    info.directPrinting = true;
    if (!owner.OnPreparePrinting(info)) return PrintJobResult::NotPrepared;

    CInsatsuPrinter& app = CInsatsuPrinter::App();
    QPrinter* printer = app.Printer();
    if (!printer || (info.paperCode != 0 && !app.SetPaper(info.paperCode, info.orientation))) {
        ShowMessage(kCannotStart, kProductCaption, MsgIcon::Error);
        return PrintJobResult::CannotStart;
    }
    if (app.PrinterGone()) {
        TellGone(app.PrinterName());
        return PrintJobResult::Refused;
    }
    if (!app.QueueState().accepting) {
        TellRefused(app.PrinterName());
        return PrintJobResult::Refused;
    }
    const QString name = QString::fromUtf8(Cp932ToUtf8(CutDocumentName(documentName)).c_str());
    app.SetDocumentName(name);
    if (!app.ChooseOutputFile(fileTitle.isEmpty() ? name : fileTitle, mainWindow)) return PrintJobResult::Cancelled;

    QPainter painter;
    if (!painter.begin(printer)) {
        ShowMessage(kCannotStart, kProductCaption, MsgIcon::Error);
        return PrintJobResult::CannotStart;
    }

    std::atomic<bool> abort{false};
    DisabledWindow disabled(mainWindow);
    CInsatsuChuuDlg dialog(&abort, mainWindow);
    dialog.SetDocumentName(name);
    dialog.SetPrinterName(app.PrinterName());
    dialog.SetPort(app.PortName());
    dialog.show();
    dialog.setEnabled(true);

    QtFormDevice device(&painter, app.Caps());
    const unsigned pages = RunPageLoop(
        owner, device, info,
        [&](unsigned page) {
            dialog.SetPage(page);
            QApplication::processEvents();
            return !abort.load();
        },
        [&] { printer->newPage(); });
    if (abort.load()) {
        printer->abort();
        painter.end();
        dialog.hide();
        return PrintJobResult::Cancelled;
    }
    const bool ended = painter.end();
    dialog.hide();
    if (pagesPrinted) *pagesPrinted = pages;
    // A job that did not reach its output whole is not a print: nothing is recorded for it.
    if (!ended || !app.OutputWritten()) {
        const std::string text =
            app.IsPdf() ? QStringLiteral("印刷結果を「%1」に保存できませんでした。").arg(app.PortName()).toStdString()
                        : std::string(kCannotEnd);
        ShowMessage(text, kProductCaption, MsgIcon::Error);
        return PrintJobResult::NotWritten;
    }
    // Handed over, the job may still be refused by the service (a queue that stopped taking jobs
    // since the check above). A job taken and held counts as printed.
    if (!app.JobTaken()) {
        if (app.PrinterGone()) TellGone(app.PrinterName());
        else TellRefused(app.PrinterName());
        return PrintJobResult::Refused;
    }
    owner.OnPrintJobDone();
    if (app.IsPdf())
        ShowMessage(QStringLiteral("印刷結果を「%1」に保存しました。").arg(app.PortName()).toStdString(),
                    kProductCaption, MsgIcon::Information);
    return PrintJobResult::Printed;
}
