#include "shell/ui/SekisanApp.h"

#include "settings/HyoujunShokushu.h"
#include "settings/JishaJouhou.h"

#include <QApplication>
#include <QEvent>
#include <QSessionManager>
#include <QTableView>

#include "common/FailureMessages.h"
#include "common/Folders.h"
#include "common/UpdateUnit.h"
#include "ledger/KoujiUnit.h"
#include "wizards/HokanSagyou.h"
#include "common/LayoutGlobals.h"
#include "common/MessageService.h"
#include "common/StringTable.h"
#include "ids/ShellIds.h"
#include "platform/ui/Help.h"
#include "shell/DataFolderCheck.h"
#include "shell/RequiredComponents.h"
#include "shell/ui/ChildFrame.h"
#include "shell/ui/HaikeiPaint.h"
#include "shell/ui/MainFrame.h"
#include "shell/ui/MainMenuView.h"
#include "shell/ui/VersionDlg.h"
#include "shell/ui/WorkAreaFactory.h"
#include "common/ui/GridInput.h"
#include "common/ui/WaitCursor.h"
#include "common/ui/WorkAreaView.h"
#include "common/ui/BackupWizard.h"
#include "common/ui/ModalDialogs.h"
#include "customers/ui/TokuisakiKanriView.h"
#include "printing/ui/LayoutHenshuuWnd.h"

namespace {

// The grid's base view is there to be made. Asked of its class, not by making one: a table
// view built and thrown away was a sizeable part of the start, and the main menu shows none.
bool GridControlUsable()
{
    return QTableView::staticMetaObject.inherits(&QAbstractItemView::staticMetaObject);
}

}  // namespace

CSekisanApp::CSekisanApp()
    : loaders_(DefaultGlobalSettingsLoaders()),
      gridCheck_(GridControlUsable),
      databaseCheck_(DatabaseEngineUsable),
      lock_(Folders::Home())
{
    SetWorkAreaBackgroundPainter(PaintBackground);
    SetRestoreReloader(ReloadRestoredSettings);
    SetHelpFailureReporter([](const QUrl& page) {
        ShowMessage(HelpFailureText(page).toStdString(), kProductCaption, MsgIcon::Information);
    });
}

CSekisanApp::~CSekisanApp()
{
    mainFrame_.reset();
}

CChildFrame* CSekisanApp::MainMenuFrame() const { return mainMenuFrame_.data(); }
CMainMenuView* CSekisanApp::MainMenuView() const { return mainMenuView_.data(); }
CChildFrame* CSekisanApp::WorkAreaFrame() const { return workAreaFrame_.data(); }

void CSekisanApp::SetComponentChecks(std::function<bool()> grid, std::function<bool()> database)
{
    gridCheck_ = std::move(grid);
    databaseCheck_ = std::move(database);
}

bool CSekisanApp::InitInstance()
{
    StartupSteps s;
    s.checkRequiredComponents = [this] {
        const bool grid = gridCheck_();
        const bool database = databaseCheck_();
        return CheckRequiredComponents(grid, database);
    };
    s.checkDataFolder = CheckDataFolder;
    s.acquireInstanceLock = [this] { return lock_.TryAcquire(); };
    s.applyLayout = [] { ApplyOsLayoutAdjustments(GetWindowsKind()); };
    s.createWorkFolders = [this] {
        Folders::CreateWorkFolders();
        // A save, posting or restore that a killed program left half done is undone first.
        unitsPutBack_ = RecoverKoujiUnits();
        for (auto& line : HokanSagyou::RecoverFileSetRestores()) unitsPutBack_.push_back(std::move(line));
        for (auto& line : UpdateUnit::Recover(true)) unitsPutBack_.push_back(std::move(line));
    };
    s.loadGlobalSettings = [this] { LoadGlobalSettings(loaders_); };
    s.registerDocTemplates = [this] { DocTemplates(&templateCount_); };
    s.createMainFrame = [this] { return CreateMainFrame(); };
    s.openMainMenu = [this] {
        OpenMainMenu();
        if (!unitsPutBack_.empty())
            ShowMessage(KoujiUnitRecoveryMessage(unitsPutBack_), kProductCaption, MsgIcon::Information);
        unitsPutBack_.clear();
    };
    return sequence_.Run(s);
}

int CSekisanApp::ExitInstance(int exitCode)
{
    ShutdownSteps s;
    s.writeContractorForm = [] { SaveKoumutenKeishiki(); };
    s.writeStandardTrade = [] { HyoujunShokushu().Save(); };
    s.writeAtExit = atExit_;
    s.releaseInstanceLock = [this] { lock_.Release(); };
    // Reached without the window's close (nothing else ends the loop today): the work area still
    // saves before its frame goes. Nobody is left to ask: no box and no question (a changed
    // layout, which would ask, stays in its editor), as at a logout that allows none.
    if (!closeSettled_ && commitState_ != CommitState::Saved) SaveWorkAreaQuietly();
    SetCommitState(CommitState::None);
    sequence_.Shutdown(s);
    mainFrame_.reset();
    return exitCode;
}

bool CSekisanApp::CreateMainFrame()
{
    mainFrame_ = std::make_unique<CMainFrame>();
    connect(mainFrame_.get(), &CMainFrame::closeWorkAreaRequested, this, &CSekisanApp::CloseWorkArea);
    connect(mainFrame_.get(), &CMainFrame::aboutRequested, this, &CSekisanApp::OnAppAbout);
    mainFrame_->SetCloseQuery([this] { return CloseForExit(); });
    // A desktop logout asks before it ends the session: the work area saves, and when that fails
    // and the user chooses to stay, the logout is cancelled.
    connect(qApp, &QGuiApplication::commitDataRequest, this, [this](QSessionManager& manager) {
        const bool mayAsk = manager.allowsInteraction();
        if (!CommitData(mayAsk) && mayAsk) manager.cancel();
        if (mayAsk) manager.release();
    });
    mainFrame_->PlaceOnScreen();
    mainFrame_->show();
    mainFrame_->PlaceOnScreen();  // again, now that the window frame's size is known
    return true;
}

void CSekisanApp::OpenMainMenu()
{
    openKind_ = 0;
    auto* view = new CMainMenuView();
    connect(view, &CMainMenuView::workAreaRequested, this, [this](int kind) { OpenWorkArea(kind); });
    auto* frame = new CChildFrame(view);
    mainMenuView_ = view;
    mainMenuFrame_ = frame;
    mainFrame_->ActivateChild(frame);
    view->OnInitialUpdate();
    mainFrame_->SetAppTitle(QString::fromStdString(ResString(ShellIds::kTemplateMainMenu)));
}

void CSekisanApp::OpenWorkArea(int kind, std::optional<std::int64_t> param)
{
    WaitCursor wait;
    if (openKind_ != 0 || workAreaFrame_) {
        // The open work area saves first; a failed save the user chose to stay with keeps it.
        if (!MayCloseWorkArea()) return;
        openKind_ = 0;
        CChildFrame* old = workAreaFrame_;
        workAreaFrame_ = nullptr;
        delete old;  // its view's closing code may open another work area
        if (openKind_ != 0) return;
    }
    if (!mainFrame_) return;
    WorkAreaDoc doc;
    if (!MakeWorkAreaDoc(kind, param, doc)) return;
    doc.handOver = HandOver;
    docs_[kind] = doc;
    WorkAreaView* view = CreateWorkAreaView(doc, nullptr);
    if (!view) return;
    // Queued: the request comes from inside the view that opening another one destroys.
    connect(view, &WorkAreaView::workAreaRequested, this,
            [this](int next, std::optional<std::int64_t> nextParam, WorkAreaHandOver handOver) {
                HandOver = handOver;
                OpenWorkArea(next, nextParam);
            }, Qt::QueuedConnection);
    connect(view, &WorkAreaView::closeRequested, this, &CSekisanApp::CloseWorkArea, Qt::QueuedConnection);
    connect(view, &WorkAreaView::titleChanged, this, [this, kind, view] {
        const QString part = view->TitlePart();
        if (mainFrame_)
            mainFrame_->SetAppTitle(part.isEmpty() ? QString::fromStdString(ResString(WorkAreaTemplateId(kind))) : part);
    });
    auto* frame = new CChildFrame(view);
    workAreaFrame_ = frame;
    mainFrame_->AddChildFrame(frame);
    openKind_ = kind;
    mainFrame_->SetAppTitle(QString::fromStdString(ResString(WorkAreaTemplateId(kind))));
    mainFrame_->ActivateChild(frame);
    view->OnInitialUpdate();
}

void CSekisanApp::CloseWorkArea()
{
    if (workAreaFrame_) {
        if (!MayCloseWorkArea()) return;
        CChildFrame* old = workAreaFrame_;
        workAreaFrame_ = nullptr;
        openKind_ = 0;
        delete old;
    }
    openKind_ = 0;
    if (!mainFrame_) return;
    if (mainMenuFrame_) mainFrame_->ActivateChild(mainMenuFrame_);
    mainFrame_->SetAppTitle(QString::fromStdString(ResString(ShellIds::kTemplateMainMenu)));
}

bool CSekisanApp::MayCloseWorkArea(bool programEnds)
{
    if (!workAreaFrame_) return true;
    if (!LeaveWorkArea()) return false;
    WorkAreaView* view = workAreaFrame_->View();
    return !view || view->PrepareClose(programEnds);
}

bool CSekisanApp::CloseForExit()
{
    // After the session's save request the quit that follows the logout asks nothing: a work area
    // the request saved (or the user let go) is not saved again; one it could not save without
    // asking is tried once more, quietly.
    switch (commitState_) {
    case CommitState::Saved: break;
    case CommitState::Unasked: SaveWorkAreaQuietly(); break;
    case CommitState::None:
        if (!MayCloseWorkArea(true)) return false;
        break;
    }
    SetCommitState(CommitState::None);
    closeSettled_ = true;
    return true;
}

bool CSekisanApp::SaveWorkAreaQuietly()
{
    if (!workAreaFrame_) return true;
    // What was typed is confirmed and saved, a failure only logged (a changed layout, which would
    // ask, stays in its editor).
    CommitGridEdits(workAreaFrame_);
    UnshownMessages unshown;
    ScopedMessageService quiet(&unshown);
    WorkAreaView* view = workAreaFrame_->View();
    return !view || view->SaveForClose();
}

bool CSekisanApp::CommitData(bool mayAsk)
{
    if (!workAreaFrame_) return true;
    // Saved by an earlier request, and nothing typed since.
    if (commitState_ == CommitState::Saved) return true;
    // Without the session's leave no dialog may be shown.
    const bool settled = mayAsk ? MayCloseWorkArea(true) : SaveWorkAreaQuietly();
    SetCommitState(settled ? CommitState::Saved : mayAsk ? CommitState::None : CommitState::Unasked);
    return settled;
}

void CSekisanApp::SetCommitState(CommitState state)
{
    if (state == commitState_) return;
    const bool watching = commitState_ != CommitState::None;
    commitState_ = state;
    if (!watching && state != CommitState::None) qApp->installEventFilter(this);
    if (watching && state == CommitState::None) qApp->removeEventFilter(this);
}

bool CSekisanApp::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::InputMethod:
    case QEvent::Wheel: SetCommitState(CommitState::None); break;
    default: break;
    }
    return QObject::eventFilter(watched, event);
}

bool CSekisanApp::LeaveWorkArea()
{
    if (!workAreaFrame_) return true;
    // A value typed and not yet confirmed is kept.
    CommitGridEdits(workAreaFrame_);
    // A changed layout is offered for saving now: its owner reloads it on a save, which it
    // cannot once its destruction has begun.
    // A layout whose save failed keeps the work area when the user stays with it.
    for (CLayoutHenshuuWnd* editor : workAreaFrame_->findChildren<CLayoutHenshuuWnd*>())
        if (!editor->CloseCanvas()) return false;
    return true;
}

void CSekisanApp::OnAppAbout()
{
    CVersionDlg dlg(mainFrame_.get());
    RunModal(dlg);
}
