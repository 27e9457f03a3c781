/*
 * Takes the application object through its start and its end, then checks the main frame's
 * placing, version box and exit command. InitInstance acts on what it finds in the program folder,
 * so a test that needs a special state there prepares it first. The results are read from the
 * frame, the recorded messages and the files on disk. Tests that expect a refused start build app
 * themselves, because Start() asserts that InitInstance succeeds. A hook set with SetAtExit shows
 * whether a run reached the point of writing its settings.
 */
#include <gtest/gtest.h>

#include "common/OptionSettei.h"

#include <fstream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QAction>
#include <QLabel>
#include <QScreen>

#include "common/Folders.h"
#include "common/UpdateUnit.h"
#include "platform/FileIo.h"
#include "platform/FileUnit.h"
#include "ids/ShellIds.h"
#include "platform/InstanceLock.h"
#include "shell/ui/ChildFrame.h"
#include "shell/ui/MainFrame.h"
#include "shell/ui/MainMenuView.h"
#include "common/ui/ShoriButton.h"
#include "ShellFixture.h"
#include "support/AsOrdinaryUser.h"

namespace {

using StartupUiTest = ShellUiTest;

std::vector<std::filesystem::path> NineFolders()
{
    return {Folders::Data(),    Folders::Master(),    Folders::Tanpatu(),
            Folders::Work(),    Folders::Zumen(),     Folders::Mitsumori(),
            Folders::Seikyuu(), Folders::TanpatuMitsumori(), Folders::TanpatuSeikyuu()};
}

// remove_all passes over a name that does not exist, so this works on any state of the program
// folder. Called before a start, it makes the folders' later presence or absence the work of that
// start alone.
void RemoveFolders()
{
    for (const char* name : {"DATA", "MASTER", "TANPATU", "WORK", "図面"})
        std::filesystem::remove_all(Folders::Home() / name);
}

TEST_F(StartupUiTest, FreshInstallationShowsTheMainMenu)
{
    RemoveFolders();
    Start();
    for (const auto& f : NineFolders()) EXPECT_TRUE(std::filesystem::is_directory(f)) << f;
    CMainFrame* frame = app->MainFrame();
    ASSERT_TRUE(frame);
    EXPECT_TRUE(frame->isVisible());
    EXPECT_EQ(frame->windowTitle(), QStringLiteral("ミトセ - メインメニュー"));
    EXPECT_EQ(app->OpenKind(), 0);
    EXPECT_EQ(frame->ActiveChild(), app->MainMenuFrame());
    const char* captions[] = {"積算管理", "単発帳票", "歩掛材料", "単体材料", "複合材料", "得意先管理", "環境設定"};
    // The captions follow the button ids in order: id 903 reads captions[2], 歩掛材料.
    for (int id = 901; id <= 907; ++id) {
        CShoriButton* b = app->MainMenuView()->Button(id);
        ASSERT_TRUE(b);
        EXPECT_TRUE(b->isVisible());
        EXPECT_EQ(b->Caption(), QString::fromUtf8(captions[id - 901]));
    }
    for (int id : {32001, 32002, 32003, 32634, 32900, 57670, 57664, 57665, 32000})
        EXPECT_TRUE(frame->FindAction(id)) << id;
    EXPECT_TRUE(messages.Messages().empty());
    EXPECT_TRUE(app->SettingsLoaded());

    // Shut-down and the settings written after the program's last statement, while the data
    // folder is still this program's.
    COptionSettei options;
    // ExitInstance runs this hook. The second lock must be refused inside it, which shows that the
    // folder is still held while the settings are written. The hook keeps a reference to options,
    // so options must outlive it.
    app->SetAtExit([&] {
        SaveSettingsAtExit(app->SettingsLoaded(), options);
        InstanceLock other(Folders::Home());
        EXPECT_FALSE(other.TryAcquire());
    });
    app->ExitInstance();
    EXPECT_TRUE(std::filesystem::exists(HaikeiSettingsFile()));
    EXPECT_TRUE(std::filesystem::exists(dataFolder() / "オプション.inf"));
    // Destroyed here because TearDown calls ExitInstance on an app that is still set, and the
    // hook's locals would be gone by then.
    app.reset();
}

TEST_F(StartupUiTest, SecondInstanceEndsSilently)
{
    unsetenv("XDG_RUNTIME_DIR");  // the lock never depended on it
    // Both locks live in this one process, so the refusal must also work between two InstanceLock
    // objects, not just between two processes.
    InstanceLock first(Folders::Home());  // the running program
    ASSERT_TRUE(first.TryAcquire());
    RemoveFolders();
    app = std::make_unique<CSekisanApp>();
    bool wrote = false;
    app->SetAtExit([&] { wrote = true; });
    EXPECT_FALSE(app->InitInstance());
    EXPECT_EQ(app->MainFrame(), nullptr);
    EXPECT_TRUE(messages.Messages().empty());
    EXPECT_FALSE(std::filesystem::exists(Folders::Data()));
    app->ExitInstance();
    // Not even the options, which every run that owns the folder rewrites: they are the first's.
    EXPECT_FALSE(wrote);
    EXPECT_FALSE(app->DataFolderHeld());
    app.reset();

    first.Release();  // once the first has ended, the program starts
    Start();
    EXPECT_TRUE(app->MainFrame());
}

// An update killed with its files in place but not committed (its unit's record in the data
// folder): the program's start puts the old files back before anything reads them, and says so.
TEST_F(StartupUiTest, AnUpdateCutShortIsPutBackAtTheStart)
{
    const std::filesystem::path master = Folders::Home() / "MASTER" / "注釈.mas";
    std::filesystem::create_directories(master.parent_path());
    ASSERT_TRUE(WriteFileAtomic(master, "old"));
    // The child does the half-finished update and reports only through its exit code, since a
    // failed gtest assertion there would leave two processes running the tests.
    const pid_t child = ::fork();
    if (child == 0) {
        ::mkdir(UpdateUnit::WorkFolder().c_str(), 0700);
        UpdateUnit::Plan plan{"更新 2", {}, {master}, {}};
        FileUnit unit;
        // The order matters: the plan and the unit's record must exist before the new content goes
        // in, or the start would have nothing to restore from. Any failing step ends the child
        // with 1. _exit runs no destructors, so the unit is left as a kill would leave it.
        if (!UpdateUnit::WritePlan(plan) ||
            !unit.Begin(UpdateUnit::RecordPath(), {{master.parent_path(), master.filename().string()}}, plan.title, nullptr,
                        false, FileUnit::Reach::Anywhere) ||
            !WriteFileAtomic(master, "new"))
            ::_exit(1);
        ::_exit(0);  // killed here
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    // Without this check a child that failed to prepare the update could pass for a restored one,
    // as the file would still hold "old".
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    ASSERT_EQ(ReadWholeFile(master).value_or(""), "new");
    Start();
    EXPECT_EQ(ReadWholeFile(master).value_or(""), "old");
    EXPECT_FALSE(std::filesystem::exists(UpdateUnit::WorkFolder()));
    ASSERT_EQ(messages.Messages().size(), 1u);
    EXPECT_EQ(messages.Messages()[0].text, "「更新 2」の更新は完了していなかったため、更新前の状態に戻しました。\n");
}

TEST_F(StartupUiTest, UnwritableDataFolderIsSaidAndNothingChanges)
{
    HB_RUN_AS_ORDINARY_USER();  // root writes everything
    std::ofstream(dataFolder() / "背景.inf") << "x";
    // Read-only for its owner: the file exists but the start cannot write it. Root ignores these
    // bits, hence the skip above.
    std::filesystem::permissions(dataFolder() / "背景.inf", std::filesystem::perms::owner_read);
    app = std::make_unique<CSekisanApp>();
    bool wrote = false;
    app->SetAtExit([&] { wrote = true; });
    EXPECT_FALSE(app->InitInstance());
    ASSERT_EQ(messages.Messages().size(), 1u);
    EXPECT_NE(messages.Messages()[0].text.find(dataFolder().string()), std::string::npos);
    EXPECT_NE(messages.Messages()[0].text.find("背景.inf"), std::string::npos);
    // The refused start must leave no such file behind in the data folder.
    EXPECT_FALSE(std::filesystem::exists(dataFolder() / "HOBARUMITSE_MUTEX"));
    app->ExitInstance();
    EXPECT_FALSE(wrote);
    app.reset();
}

TEST_F(StartupUiTest, MissingComponentsShowBothBoxesAndEnd)
{
    RemoveFolders();
    app = std::make_unique<CSekisanApp>();
    // Both checks fail, and two messages are expected: the first failure must not hide the second.
    // The checks come before the folders are made and the lock is taken.
    app->SetComponentChecks([] { return false; }, [] { return false; });
    EXPECT_FALSE(app->InitInstance());
    ASSERT_EQ(messages.Messages().size(), 2u);
    EXPECT_EQ(messages.Messages()[0].text, "SS32X25.OCX がレジストリに登録されていません。");
    EXPECT_FALSE(std::filesystem::exists(Folders::Data()));
    // The lock was never taken: another start is possible at once.
    InstanceLock other(Folders::Home());
    EXPECT_TRUE(other.TryAcquire());
}

TEST_F(StartupUiTest, VersionBox)
{
    Start();
    QString title, text;
    // Queued before the command, because the modal box holds OnCommand until it is answered. The
    // texts are copied out while the dialog exists and compared afterwards. A missing label leaves
    // text empty, so the comparison fails without a null access.
    dialogs.Answer([&](QDialog& dlg) {
        title = dlg.windowTitle();
        if (auto* l = Child<QLabel>(&dlg, 111)) text = l->text();
        Press(dlg, 1);
    });
    app->MainFrame()->OnCommand(ShellIds::kCmdAppAbout);
    EXPECT_EQ(title, QStringLiteral("ミトセバージョン"));
    EXPECT_EQ(text, QStringLiteral("ＺＶミトセ Version 1.62"));
}

TEST_F(StartupUiTest, FrameCoversTheScreenAndCannotBeMoved)
{
    Start();
    CMainFrame* frame = app->MainFrame();
    const QRect placed = frame->frameGeometry();
    EXPECT_EQ(placed, frame->screen()->availableGeometry());
    // The frame may undo the move only once events are processed, so the old geometry is waited
    // for, not compared at once.
    frame->move(placed.topLeft() + QPoint(40, 30));
    EXPECT_TRUE(WaitUntil([&] { return frame->frameGeometry() == placed; }));

    // Estimate input's reduced screen and back.
    EXPECT_FALSE(frame->IsShrunk());
    frame->ShrinkHeight(100);
    EXPECT_TRUE(frame->IsShrunk());
    EXPECT_EQ(frame->frameGeometry().height(), placed.height() - 100);
    // Placed again when the available area changes (a panel comes or goes): still shrunk.
    emit frame->screen()->availableGeometryChanged(frame->screen()->availableGeometry());
    // The reduction is taken from the full area once: with 800 available the frame stays at 700,
    // and does not drop to 600 or spring back to 800.
    EXPECT_EQ(frame->frameGeometry().height(), placed.height() - 100);
    EXPECT_EQ(frame->frameGeometry().topLeft(), placed.topLeft());
    frame->RestoreHeight();
    EXPECT_FALSE(frame->IsShrunk());
    EXPECT_EQ(frame->frameGeometry(), placed);
}

TEST_F(StartupUiTest, ExitCommandClosesTheMainFrame)
{
    Start();
    app->MainFrame()->OnCommand(ShellIds::kCmdAppExit);
    // Closing hides the frame but app still owns it, so it can be asked here; TearDown ends the
    // application.
    EXPECT_FALSE(app->MainFrame()->isVisible());
}

}  // namespace
