// The application object: start-up and shut-down in their order, the ten document templates,
// the main menu and the one open work area with the values handed over to it.
#pragma once

#include <QObject>
#include <QPointer>
#include <array>
#include <functional>
#include <string>
#include <vector>
#include <memory>
#include <optional>

#include "platform/InstanceLock.h"
#include "shell/StartupSequence.h"
#include "common/WorkAreaKinds.h"

class CMainFrame;
class CChildFrame;
class CMainMenuView;

class CSekisanApp : public QObject {
    Q_OBJECT
public:
    CSekisanApp();
    ~CSekisanApp() override;

    // Start-up; false ends the program (a missing component, a second instance, no frame).
    bool InitInstance();
    // Shut-down; returns the exit code given.
    int ExitInstance(int exitCode = 0);

    // Closes the open work area and opens the one of `kind`. Kind 1 takes a 32-bit value (0
    // when none); kinds 2 and 3 take the job's ledger key and open nothing without it; the
    // other kinds ignore `param`.
    void OpenWorkArea(int kind, std::optional<std::int64_t> param = std::nullopt);
    // Closes the open work area and returns to the main menu (command 900).
    void CloseWorkArea();
    // The version box (command 57664).
    void OnAppAbout();
    // The main window is to close: the open work area saves (and asks after a failed save);
    // false keeps the program running with the work area as it was.
    bool CloseForExit();
    // The desktop's session is ending: the open work area saves; `mayAsk` lets it show a failure
    // and ask (without it nothing is shown). False: the save failed and, asked, the user chose to
    // stay (the logout is cancelled). The window's close that follows the request (the quit after
    // a logout) asks nothing and saves nothing twice, unless the user touched the program in
    // between.
    bool CommitData(bool mayAsk);

    CMainFrame* MainFrame() const { return mainFrame_.get(); }

protected:
    // While a session's save request has settled the work area: the user's first key or click
    // unsettles it (what the next close would save may change).
    bool eventFilter(QObject* watched, QEvent* event) override;

public:
    CChildFrame* MainMenuFrame() const;
    CMainMenuView* MainMenuView() const;
    int OpenKind() const { return openKind_; }
    CChildFrame* WorkAreaFrame() const;
    // The document most recently created for a kind (1..9).
    const WorkAreaDoc& Document(int kind) const { return docs_.at(kind); }
    bool SettingsLoaded() const { return sequence_.SettingsLoaded(); }
    // The data folder was this program's (its lock taken).
    bool DataFolderHeld() const { return sequence_.DataFolderHeld(); }
    // What shut-down writes last, before it lets the data folder go (SaveSettingsAtExit).
    void SetAtExit(std::function<void()> atExit) { atExit_ = std::move(atExit); }

    // Written by the caller before it opens kind 2 or 3; the new view finds them in its document.
    WorkAreaHandOver HandOver;

    // For tests: replace the component checks and the settings loaders.
    void SetComponentChecks(std::function<bool()> grid, std::function<bool()> database);
    void SetGlobalSettingsLoaders(const GlobalSettingsLoaders& loaders) { loaders_ = loaders; }

private:
    // What the session's last save request left, until the user's next key or click: the work
    // area saved (or let go), or not saved where nobody could be asked.
    enum class CommitState { None, Saved, Unasked };

    void OpenMainMenu();
    void SetCommitState(CommitState state);
    // The open work area's close save with no box and no question; false when it failed.
    bool SaveWorkAreaQuietly();
    // Before the open work area goes: what it still asks is settled while its windows stand.
    // False: a changed layout whose save failed keeps the work area (the user stays).
    bool LeaveWorkArea();
    // The open work area's close save (and question); false: it stays open.
    // `programEnds`: the question after a failed save asks about ending the program.
    bool MayCloseWorkArea(bool programEnds = false);
    bool CreateMainFrame();

    StartupSequence sequence_;
    GlobalSettingsLoaders loaders_;
    std::function<bool()> gridCheck_;
    std::function<bool()> databaseCheck_;
    InstanceLock lock_;  // on the data folder, named when the object is made
    std::function<void()> atExit_;
    std::vector<std::string> unitsPutBack_;  // jobs whose unfinished save, posting or restore the start undid
    std::unique_ptr<CMainFrame> mainFrame_;
    QPointer<CChildFrame> mainMenuFrame_;
    QPointer<CMainMenuView> mainMenuView_;
    QPointer<CChildFrame> workAreaFrame_;
    int openKind_ = 0;
    bool closeSettled_ = false;  // the window's close saved the work area (or the user let it go)
    CommitState commitState_ = CommitState::None;
    std::array<WorkAreaDoc, 10> docs_{};
    int templateCount_ = 0;
};
