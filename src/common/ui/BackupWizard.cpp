/*
 * Keeps two replaceable callbacks, one that runs the wizard and one that reloads settings, and
 * joins them in RunBackupWizard. Until a runner is installed, a request ends in a warning and
 * counts as rejected, without a reload.
 */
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

RestoreReloader& Reloader()
{
    static RestoreReloader reloader;
    return reloader;
}

}  // namespace

int RunBackupWizard(QWidget* owner, const BackupWizardRequest& request)
{
    if (!Runner()) {
        ShowMessage("保管と復元の機能が組み込まれていません。", kProductCaption, MsgIcon::Warning);
        return QDialog::Rejected;
    }
    const int result = Runner()(owner, request);
    // Must follow the runner, since the files to reread are in place only once it has returned.
    if (request.restore && Reloader()) Reloader()(request.category);
    return result;
}

RestoreReloader SetRestoreReloader(RestoreReloader reloader)
{
    return std::exchange(Reloader(), std::move(reloader));
}

BackupWizardRunner SetBackupWizardRunner(BackupWizardRunner runner)
{
    return std::exchange(Runner(), std::move(runner));
}
