#include "shell/StartupSequence.h"

#include "cad/CadKankyou.h"
#include "common/OptionSettei.h"
#include "common/TaniHyou.h"
#include "settings/HyoujunShokushu.h"
#include "settings/JishaJouhou.h"
#include "shell/HaikeiSettei.h"

namespace {
void Call(const std::function<void()>& f)
{
    if (f) f();
}
}  // namespace

bool StartupSequence::Run(const StartupSteps& s)
{
    // Both component checks run inside the step (both boxes show); any failure ends start-up.
    if (s.checkRequiredComponents && !s.checkRequiredComponents()) return false;
    if (s.checkDataFolder && !s.checkDataFolder()) return false;
    if (s.acquireInstanceLock && !s.acquireInstanceLock()) return false;
    lockTaken_ = true;
    Call(s.applyLayout);
    Call(s.createWorkFolders);
    Call(s.loadGlobalSettings);
    settingsLoaded_ = true;
    Call(s.registerDocTemplates);
    if (s.createMainFrame && !s.createMainFrame()) return false;
    Call(s.openMainMenu);
    return true;
}

void StartupSequence::Shutdown(const ShutdownSteps& s)
{
    if (settingsLoaded_) {
        Call(s.writeContractorForm);
        Call(s.writeStandardTrade);
    }
    // A second copy (or one refused its data folder) leaves the first's files alone.
    if (lockTaken_) Call(s.writeAtExit);
    Call(s.releaseInstanceLock);
}

GlobalSettingsLoaders DefaultGlobalSettingsLoaders()
{
    GlobalSettingsLoaders l;
    l.background = [] { TheHaikeiSettei().Load(); };
    l.unitTable = [] { GlobalTaniHyou().Load(); };
    l.standardTrade = [] { HyoujunShokushu().Load(); };
    l.ownCompany = [] { TheJishaJouhou().Load(); };
    l.contractorForm = [] { LoadKoumutenKeishiki(); };
    l.cadLink = [] { TheCadKankyou().Load(); };
    return l;
}

void LoadGlobalSettings(const GlobalSettingsLoaders& l)
{
    Call(l.background);
    Call(l.unitTable);
    Call(l.standardTrade);
    Call(l.ownCompany);
    Call(l.contractorForm);
    Call(l.cadLink);
}

void SaveSettingsAtExit(bool startupCompleted, COptionSettei& options)
{
    // The options are read and rewritten on every run, even one that ended early; they write
    // here rather than when destroyed, so a failure can still be told.
    options.SetWriteOnDestroy(false);
    options.WriteFile();
    // The background settings write only when start-up read them.
    if (startupCompleted) TheHaikeiSettei().Save();
}

void ReloadRestoredSettings(int category)
{
    if (category != 4) return;
    TheHaikeiSettei().Load();
    GlobalOptionSettei().Reset();
    GlobalTaniHyou().Load();
    HyoujunShokushu().Load();
    TheJishaJouhou().Load();
    LoadKoumutenKeishiki();
    TheCadKankyou().Load();
}
