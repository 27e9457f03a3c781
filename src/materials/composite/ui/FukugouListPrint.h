// The composite master's list print (32704, after the list-print dialog's 印刷実行): the printer
// set up with the request and the panes' tables, the company's print name, and the print job
// with the division's name as its document, dialog 30722 and its ｷｬﾝｾﾙ.
#pragma once

#include "materials/composite/FukugouZaiPrinter.h"

class QWidget;

// Runs the list print of `request` on `printer` (the view keeps it): `middles` is the middle
// pane's 200 rows for kind 1, or the middle category the composite pane shows for kind 2;
// `composites` the composite pane's 300 rows. False when nothing was to print (nothing shown).
bool RunFukugouListPrint(CFukugouZaiPrinter& printer, const FukugouListPrintRequest& request, int division,
                         const FukugouDaibunruiRec* major, const FukugouChuubunruiRec* middles,
                         const FukugouShousaiHeadRec* composites, QWidget* mainWindow);
