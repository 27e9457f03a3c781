/*
 * Keeps one process-wide runner; while it is empty, a request to run the wizard shows a warning
 * and returns Rejected.
 */
#include "common/ui/RenketuWizard.h"

#include <utility>

#include "common/MessageService.h"

namespace {

// Built on first use, so it can be set even during static initialisation.
RenketuWizardRunner& Runner()
{
    static RenketuWizardRunner runner;
    return runner;
}

}  // namespace

int RunRenketuWizard(QWidget* owner, const RenketuWizardRequest& request)
{
    if (!Runner()) {
        ShowMessage("連結の機能が組み込まれていません。", kProductCaption, MsgIcon::Warning);
        return QDialog::Rejected;
    }
    return Runner()(owner, request);
}

RenketuWizardRunner SetRenketuWizardRunner(RenketuWizardRunner runner)
{
    return std::exchange(Runner(), std::move(runner));
}
