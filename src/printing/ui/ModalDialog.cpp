/*
 * Keeps one process-wide function that dialogs are handed to when it is set; otherwise the
 * dialog's own exec() runs.
 */
#include "printing/ui/ModalDialog.h"

#include <QDialog>

namespace {
std::function<int(QDialog&)>& Runner()
{
    static std::function<int(QDialog&)> runner;
    return runner;
}
}  // namespace

int RunPrintingDialog(QDialog& dialog) { return Runner() ? Runner()(dialog) : dialog.exec(); }

void SetPrintingDialogRunner(std::function<int(QDialog&)> runner) { Runner() = std::move(runner); }
