// The one way into the backup and restore wizard. The wizard lives in src/wizards, above the
// subsystems whose data it copies (it reads the ledger's tables), so the ledger, the masters and
// the settings start it through here and never include it; the wizard installs itself at start.
#pragma once

#include <QDialog>
#include <QString>
#include <cstdint>
#include <functional>

class QWidget;

struct BackupWizardRequest {
    QString caption;
    bool restore = false;
    int category = 0;         // the wizard's data category
    std::int64_t jobKey = 0;  // the job of a single-job backup
};

// Runs the wizard modally; returns its QDialog result (Accepted when the user finished it after a
// successful copy).
int RunBackupWizard(QWidget* owner, const BackupWizardRequest& request);

using BackupWizardRunner = std::function<int(QWidget* owner, const BackupWizardRequest& request)>;
// Returns the runner it replaces, so a test that scripts the wizard can put the real one back.
BackupWizardRunner SetBackupWizardRunner(BackupWizardRunner runner);

// Called after every restore the wizard ran (with its category), whatever its result: settings
// the program holds in memory and writes back when it ends (the background, the options, the
// standard trade …) are read again from the files the restore put in place, so that the end of
// the run does not write the old ones over them. The shell sets it; one at a time.
using RestoreReloader = std::function<void(int category)>;
RestoreReloader SetRestoreReloader(RestoreReloader reloader);
