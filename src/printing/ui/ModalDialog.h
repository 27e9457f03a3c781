// How the print windows run their modal dialogs: one function, which tests replace to answer a
// dialog by script (fill its fields, then accept or reject it).
#pragma once

#include <functional>

class QDialog;

// Runs the dialog modally and returns its result (QDialog::Accepted or Rejected).
int RunPrintingDialog(QDialog& dialog);
// For tests: the function that answers dialogs in place of the user; nullptr restores exec().
void SetPrintingDialogRunner(std::function<int(QDialog&)> runner);
