// Shared set-up of the shell's widget tests: a fresh program folder, its own lock and cache
// folders, the application object started, and scripted answers for its modal dialogs.
#pragma once

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <functional>
#include <memory>
#include <sodium.h>

#include "cad/CadKankyou.h"
#include "shell/HaikeiSettei.h"
#include "shell/UserPassword.h"
#include "shell/ui/SekisanApp.h"
#include "support/ScriptedDialogs.h"
#include "support/TestEnv.h"

// Spins the event loop until `done` holds (a safety limit, not a timing check).
inline bool WaitUntil(const std::function<bool()>& done, int limitMs = 10000)
{
    for (int waited = 0; waited < limitMs; waited += 5) {
        if (done()) return true;
        QTest::qWait(5);
    }
    return done();
}

// Types `text` into the edit `id` of a dialog and presses its button `button` (1 OK, 2 ｷｬﾝｾﾙ).
inline void TypeAndPress(QDialog& dlg, int id, const QString& text, int button)
{
    SetText(dlg, id, text);
    Press(dlg, button);
}

class ShellUiTest : public ProgramFolderTest {
protected:
    void SetUp() override
    {
        ProgramFolderTest::SetUp();
        runtime_ = std::make_unique<TempDir>();
        cache_ = std::make_unique<TempDir>();
        setenv("XDG_RUNTIME_DIR", runtime_->path().c_str(), 1);
        setenv("XDG_CACHE_HOME", cache_->path().c_str(), 1);
        UserPassword::SetHashLimits(crypto_pwhash_OPSLIMIT_MIN, crypto_pwhash_MEMLIMIT_MIN);
        TheHaikeiSettei().Reset();
        TheCadKankyou().Reset();
    }
    void TearDown() override
    {
        if (app) app->ExitInstance();
        app.reset();
        TheHaikeiSettei().Reset();
        TheCadKankyou().Reset();
        UserPassword::SetHashLimits(crypto_pwhash_OPSLIMIT_INTERACTIVE, crypto_pwhash_MEMLIMIT_INTERACTIVE);
        runtime_.reset();
        cache_.reset();
        ProgramFolderTest::TearDown();
    }

    // Starts the application and lets the main menu's start-up check run (no password set).
    void Start()
    {
        app = std::make_unique<CSekisanApp>();
        ASSERT_TRUE(app->InitInstance());
        QTest::qWait(20);
    }

    // Every dialog the application opens takes the next answer queued here.
    ScriptedDialogs dialogs;
    std::unique_ptr<CSekisanApp> app;

private:
    std::unique_ptr<TempDir> runtime_;
    std::unique_ptr<TempDir> cache_;
};
