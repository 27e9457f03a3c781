/*
 * Prepares the printer for a list print and hands it to the print job, stopping before the job
 * when Setup refuses.
 */
#include "materials/composite/ui/FukugouListPrint.h"

#include "platform/Cp932.h"
#include "printing/ui/PrintJobRunner.h"
#include "settings/JishaJouhou.h"

bool RunFukugouListPrint(CFukugouZaiPrinter& printer, const FukugouListPrintRequest& request, int division,
                         const FukugouDaibunruiRec* major, const FukugouChuubunruiRec* middles,
                         const FukugouShousaiHeadRec* composites, QWidget* mainWindow)
{
    if (!printer.Setup(request, division, major, middles, composites)) return false;
    printer.SetCompanyName(SjisFieldText(TheJishaJouhou().Rec(0).insatsuMeishou));
    RunPrintJob(printer, CutDocumentName(printer.DocumentName()), mainWindow);
    // True says that the job was run; its outcome is not passed on.
    return true;
}
