// Runs one print job of a work area: the owner prepares it (pages, paper, orientation), the
// printer takes the document name, the main window is disabled while dialog 30722 shows the
// document, printer, port and page, and ｷｬﾝｾﾙ ends the job before the next page.
#pragma once

#include <QString>
#include <string_view>

#include "printing/PrintJob.h"

class QWidget;

enum class PrintJobResult { Printed, Cancelled, NotPrepared, CannotStart, NotWritten, Refused };

// `documentName` is CP932 (cut at 31 bytes, at a character boundary). "印刷ｼﾞｮﾌﾞを開始できませんでした。"
// is shown when there is no printer, it refuses the paper, or the job does not start. A PDF
// printer asks for the file first, proposing `fileTitle` (UTF-8 text: the job's number, name and
// document; empty: the document name) as its name; a cancel there is Cancelled. A job whose output
// did not end whole is NotWritten and says so. A queue of the print service that refuses jobs,
// before the job or when it is handed over, is Refused and says so, naming the printer. Only a
// job that Printed tells its owner so (IPrintOwner::OnPrintJobDone), which records what a
// finished print records.
PrintJobResult RunPrintJob(IPrintOwner& owner, std::string_view documentName, QWidget* mainWindow,
                           unsigned* pagesPrinted = nullptr, const QString& fileTitle = {});
