#include "common/ui/BackupWizard.h"

#include <QDialog>
#include <utility>

#include "common/MessageService.h"

namespace {

BackupWizardRunner& Runner()
{
    static BackupWizardRunner runner;
    return runner;
}

}  // namespace

int RunBackupWizard(QWidget* owner, const BackupWizardRequest& request)
{
    if (!Runner()) {
        ShowMessage("保管と復元の機能が組み込まれていません。", kProductCaption, MsgIcon::Warning);
        return QDialog::Rejected;
    }
    return Runner()(owner, request);
}

void SetBackupWizardRunner(BackupWizardRunner runner) { Runner() = std::move(runner); }
