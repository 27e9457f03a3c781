// The order of the application's start-up and shut-down. The steps themselves belong to the
// application object and to the owners of each setting; this class only runs them in order,
// stops where a step fails, and remembers how far start-up got so that shut-down writes
// settings only when they were read.
#pragma once

#include <functional>
#include <vector>

struct StartupSteps {
    std::function<bool()> checkRequiredComponents;  // 1: false ends the program
    // Before 2: the data folder is made when missing and must be writable throughout; false
    // (said in a message) ends the program before anything in it is touched.
    std::function<bool()> checkDataFolder;
    std::function<bool()> acquireInstanceLock;      // 2: false (second instance) ends silently
    std::function<void()> applyLayout;              // 4: layout globals (3 has no stand-in)
    std::function<void()> createWorkFolders;        // 5
    std::function<void()> loadGlobalSettings;       // 6: GlobalSettings in their order
    std::function<void()> registerDocTemplates;     // 7
    std::function<bool()> createMainFrame;          // 8: false ends the program
    std::function<void()> openMainMenu;             // 9
};

struct ShutdownSteps {
    std::function<void()> writeContractorForm;  // 1 (only when the settings were read)
    std::function<void()> writeStandardTrade;   // 2 (only when the settings were read)
    // The settings written after the program's last statement (SaveSettingsAtExit), run while
    // the data folder is still this program's: only by a program that took the lock.
    std::function<void()> writeAtExit;
    std::function<void()> releaseInstanceLock;  // 3
};

class StartupSequence {
public:
    // Runs start-up in its order; true when the main menu is open.
    bool Run(const StartupSteps& steps);
    // Runs shut-down in its order, skipping the setting writes when start-up ended before the
    // settings were loaded.
    void Shutdown(const ShutdownSteps& steps);

    bool SettingsLoaded() const { return settingsLoaded_; }
    // The lock was taken: this program may write into the data folder.
    bool DataFolderHeld() const { return lockTaken_; }

private:
    bool settingsLoaded_ = false;
    bool lockTaken_ = false;
};

// Step 6 of start-up: the global settings, each loaded through its owner's class, in this
// order: background, unit table, standard trade, own company, contractor-form flag, CAD link.
// A loader that has not been written yet is left empty; none of them can fail start-up.
struct GlobalSettingsLoaders {
    std::function<void()> background;
    std::function<void()> unitTable;
    std::function<void()> standardTrade;
    std::function<void()> ownCompany;
    std::function<void()> contractorForm;
    std::function<void()> cadLink;
};

// The loaders of the settings built so far (the others stay empty until their owners land).
GlobalSettingsLoaders DefaultGlobalSettingsLoaders();
void LoadGlobalSettings(const GlobalSettingsLoaders& loaders);

// After the program's last statement: the options write "オプション.inf" (on every run) and the
// background settings "背景.inf" (only when start-up read them).
class COptionSettei;
void SaveSettingsAtExit(bool startupCompleted, COptionSettei& options);

// After a restore of the environment settings (category 4): the settings read at start-up, some
// of which the end of the run writes back, are read again from the restored files.
void ReloadRestoredSettings(int category);
