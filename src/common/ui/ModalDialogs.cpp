/*
 * Routes modal dialogs to a replaceable runner; a null pointer stands for the exec runner, so
 * CurrentModalRunner never returns null and RunModal needs no check.
 */
#include "common/ui/ModalDialogs.h"

#include <QDialog>

namespace {

class ExecRunner : public IModalRunner {
public:
    int Run(QDialog& dialog) override { return dialog.exec(); }
};

ExecRunner g_exec;
IModalRunner* g_runner = nullptr;

}  // namespace

int RunModal(QDialog& dialog) { return CurrentModalRunner()->Run(dialog); }

void SetModalRunner(IModalRunner* runner) { g_runner = runner; }

IModalRunner* CurrentModalRunner() { return g_runner ? g_runner : &g_exec; }
