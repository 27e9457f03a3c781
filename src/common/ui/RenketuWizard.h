// The one way into the link wizards (連結出力, 連結取込). They live in src/wizards, above the
// estimate whose job files they copy, so the estimate input view starts them through here and
// never includes them; the wizards install themselves at start.
#pragma once

#include <QDialog>
#include <functional>
#include <string>

class QWidget;
struct KoujiJouhouRec;

struct RenketuWizardRequest {
    bool torikomi = false;             // 連結取込; otherwise 連結出力
    KoujiJouhouRec* header = nullptr;  // the open job's header, owned by the view
    // 連結取込: merges the candidate whose files are at `path` (without extension); 1 when the
    // job's items were merged.
    std::function<int(const std::string& path)> merge;
};

// Runs the wizard modally; returns its QDialog result.
int RunRenketuWizard(QWidget* owner, const RenketuWizardRequest& request);

using RenketuWizardRunner = std::function<int(QWidget* owner, const RenketuWizardRequest& request)>;
// Returns the runner it replaces, so a test that scripts the wizard can put the real one back.
RenketuWizardRunner SetRenketuWizardRunner(RenketuWizardRunner runner);
