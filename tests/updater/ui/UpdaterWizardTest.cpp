/*
 * Drives the updater's wizard with synthetic clicks and keys, then checks the messages, the files
 * on disk and which windows remain. In the wizard walks, the dialog answers are queued first, in
 * the order the steps will appear; Start then writes the script and shows the frame, and Pump
 * turns the event loop so that the answers meet their dialogs. Drive F points at the temporary
 * root, so F:\inst in a dialog and the install folder on disk are the same place. The folder
 * dialog and the parsing of the uninstall text are also tested on their own, without a frame.
 */
#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "common/Folders.h"
#include "common/UpdateUnit.h"
#include "ids/UpdaterIds.h"
#include "platform/DriveTable.h"
#include "platform/FileIo.h"
#include "platform/FileUnit.h"
#include "platform/Registry.h"
#include "support/ScriptedDialogs.h"
#include "support/TestEnv.h"
#include "updater/InstallFolderModel.h"
#include "updater/LzhWriter.h"
#include "updater/ScriptFixture.h"
#include "updater/ui/MainFrame.h"
#include "updater/ui/UpDateApp.h"
#include "updater/ui/UpDateView.h"
#include "updater/ui/WizardDialogs.h"

namespace fs = std::filesystem;
using namespace UpdaterIds;
using Updater::CMainFrame;

namespace {

// A failed ASSERT returns from this helper only, so the calling answer goes on with its next
// statement after a missing button.
void Click(QWidget& dialog, int id)
{
    auto* b = Child<QPushButton>(&dialog, id);
    ASSERT_NE(b, nullptr) << id;
    QTest::mouseClick(b, Qt::LeftButton);
}

// The click goes to the viewport because visualItemRect gives viewport coordinates and the
// viewport is what receives the mouse events of a list. The text must match exactly one item,
// brackets included.
void ClickItem(QListWidget* list, const QString& text)
{
    const auto items = list->findItems(text, Qt::MatchExactly);
    ASSERT_EQ(items.size(), 1) << text.toStdString();
    const QPoint at = list->visualItemRect(items[0]).center();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
}

QString PathBox(QWidget& d) { return Child<QLineEdit>(&d, kCtlPathBox)->text(); }

// Grabs for looking at the windows, written only when a folder is named.
void Grab(QWidget& w, const char* name)
{
    if (const char* dir = std::getenv("HB_UPDATER_GRABS")) w.grab().save(QString::fromUtf8(dir) + "/" + name + ".png");
}

}  // namespace

// A medium with its script and pictures, an installed copy on drive F, and its uninstall entry.
class UpdaterWizardTest : public DataFolderTest {
protected:
    void SetUp() override
    {
        DataFolderTest::SetUp();
        medium = root.path() / "medium";
        install = root.path() / "inst";
        fs::create_directories(medium);
        fs::create_directories(install / "BIN");
        fs::create_directories(root.path() / "alpha");
        // Maps F to the temporary root. The dialogs can then show DOS paths such as F:\inst while
        // the checks read the real folder.
        ASSERT_TRUE(Registry::SetValue(DriveTable::kDrivesKey, "F", "fixed:" + root.path().string()));
        WriteFileAtomic(install / "vesoro1.ini", Utf8ToCp932("[SYSTEM]\r\nTITLE=ミトセ キーワード2\r\n").value());
        // The archive below carries the same name with the content "new", so a finished update
        // shows as "old" turning into "new". The alpha folder has neither this file nor the ini,
        // which makes it the wrong folder of a later test.
        WriteFileAtomic(install / "Hobarumitse", "old");
        script.Line(1) = "HOBARUMITSE";
        script.Line(21) = "back.bmp";
        script.Line(22) = "start.bmp";
        script.Line(23) = "folder.bmp";
        script.Line(24) = "confirm.bmp";
        script.Line(25) = "更新の前に\t ミトセを終了して下さい。";
        script.Line(26) = "ミトセのフォルダを選んで下さい。";
        script.records = {"1,1,START,"};
        WriteLzh(medium / "START2.lzh", {{"Hobarumitse", "new"}});
        const Qt::GlobalColor colours[] = {Qt::darkBlue, Qt::darkGreen, Qt::darkCyan, Qt::darkRed};
        int i = 0;
        for (const char* n : {"back.bmp", "start.bmp", "folder.bmp", "confirm.bmp"}) {
            QImage img(64, 96, QImage::Format_RGB888);
            img.fill(colours[i++]);
            img.save(QString::fromStdString((medium / n).string()), "BMP");
        }
        // The folder step takes its first suggestion from the text after " -f", cut behind the
        // last backslash: F:\inst\SETUP.LOG gives F:\inst\, shown in the box as F:\inst.
        Registry::SetValue(std::string(kUninstallRoot) + "HOBARUMITSE", "UninstallString",
                           "unins.exe -fF:\\inst\\SETUP.LOG -y");
    }
    // The script is written here and not in SetUp, so a test can still change its lines up to this
    // call; later changes would not reach the medium.
    std::unique_ptr<CMainFrame> Start()
    {
        script.Write(medium / "info.txt");
        auto frame = std::make_unique<CMainFrame>(medium);
        frame->resize(800, 600);
        frame->show();
        return frame;
    }
    // Runs queued steps until the scripted answers are used up and the frame is gone or idle.
    void Pump(CMainFrame& frame)
    {
        // The limit of 200 rounds turns a dialog that never comes into a failed check instead of a
        // hang. Once no answer is pending, one more round runs and the loop stops, even if the
        // frame is still visible; tests that expect it to close therefore process events once more
        // themselves.
        for (int i = 0; i < 200 && (dialogs.Pending() > 0 || frame.isVisible()); ++i) {
            QApplication::processEvents();
            if (dialogs.Pending() == 0) {
                QApplication::processEvents();
                break;
            }
        }
    }

    TempDir root;
    fs::path medium;
    fs::path install;
    ScriptLines script;
    ScriptedDialogs dialogs;
};

// The seven answers walk 101, 102, back to 101, 102, 103, back to 102, then 103 and the update.
// Both ways back are covered before any file changes, and one answer too few or too many would
// break the sequence.
TEST_F(UpdaterWizardTest, WalksTheStepsBackAndForthAndUpdates)
{
    dialogs.Answer([](QDialog& d) {  // 101
        EXPECT_EQ(d.objectName(), "132");
        EXPECT_EQ(d.windowTitle(), "アップデート");
        // The script line holds a tab and a blank between the two sentences; the dialog shows a
        // single line break in their place.
        EXPECT_EQ(Child<QPlainTextEdit>(&d, kCtlNotes)->toPlainText(), "更新の前に\nミトセを終了して下さい。");
        Grab(d, "dialog132");
        Click(d, kCtlOk);
    });
    dialogs.Answer([](QDialog& d) {  // 102: pre-filled from the uninstall entry; back
        EXPECT_EQ(d.objectName(), "130");
        EXPECT_EQ(PathBox(d), "F:\\inst");
        Grab(d, "dialog130");
        Click(d, kCtlBack);
    });
    dialogs.Answer([](QDialog& d) { Click(d, kCtlOk); });  // 101 again
    dialogs.Answer([](QDialog& d) { Click(d, kCtlOk); });  // 102: next
    dialogs.Answer([](QDialog& d) {                        // 103: back
        EXPECT_EQ(d.objectName(), "133");
        EXPECT_EQ(Child<QLabel>(&d, kCtlNotes)->text(), "F:\\inst");
        Grab(d, "dialog133");
        // In this dialog the cancel button steps back to the folder step, whereas in the first
        // dialog it ends the program.
        Click(d, kCtlCancel);
    });
    dialogs.Answer([](QDialog& d) { Click(d, kCtlOk); });  // 102
    dialogs.Answer([](QDialog& d) { Click(d, kCtlOk); });  // 103: update
    auto frame = Start();
    Pump(*frame);
    QApplication::processEvents();
    EXPECT_EQ(frame->windowTitle(), "HOBARUMITSE");
    EXPECT_TRUE(frame->windowFlags() & Qt::FramelessWindowHint);
    EXPECT_EQ(frame->menuWidget(), nullptr);
    EXPECT_EQ(dialogs.Pending(), 0u);
    EXPECT_FALSE(frame->isVisible());  // the program ends after the update
    // ASSERT rather than EXPECT, because the next line indexes the first message.
    ASSERT_EQ(messages.Messages().size(), 1u);
    EXPECT_EQ(messages.Messages()[0].text, "システムは正常に更新されました。");
    EXPECT_EQ(ReadWholeFile(install / "Hobarumitse").value_or(""), "new");
    // The frame is hidden by now but still owned by the pointer from Start, so its view can be
    // asked.
    EXPECT_EQ(frame->View()->SystemNumber(), 2);
}

TEST_F(UpdaterWizardTest, WrongFolderReturnsToTheFolderStepAndEscLeavesTheBackground)
{
    dialogs.Answer([](QDialog& d) {
        EXPECT_EQ(d.windowTitle(), "マスタ調整機能付");  // flag 2: the caption stays, nothing converts
        Click(d, kCtlOk);
    });
    dialogs.Answer([](QDialog& d) {
        // The box is emptied first because typed keys would otherwise add to whatever path is
        // already in it.
        Child<QLineEdit>(&d, kCtlPathBox)->clear();
        QTest::keyClicks(Child<QLineEdit>(&d, kCtlPathBox), "F:\\alpha");
        Click(d, kCtlOk);
    });
    // The confirm step accepts F:\alpha as typed; the complaint comes only after it, and the
    // wizard then returns to the folder step.
    dialogs.Answer([](QDialog& d) { Click(d, kCtlOk); });
    dialogs.Answer([](QDialog& d) {  // back at 102: Esc
        QTest::keyClick(&d, Qt::Key_Escape);
    });
    // Set after the answers are queued but before Start, which is what counts: the answers run
    // only once the frame is up.
    script.Line(18) = "2";
    // Removes the entry made in SetUp, so the folder step has no F:\inst to suggest.
    Registry::DeleteKey(std::string(kUninstallRoot) + "HOBARUMITSE");
    auto frame = Start();
    Pump(*frame);
    // Pump stops soon after the last answer. The extra rounds give a wrongly queued close time to
    // act, so that the visibility check below means something.
    for (int i = 0; i < 5; ++i) QApplication::processEvents();
    ASSERT_EQ(messages.Messages().size(), 1u);
    EXPECT_EQ(messages.Messages()[0].text, "ｲﾝｽﾄｰﾙ先ﾌｫﾙﾀﾞが正しくないと思われます。");
    EXPECT_EQ(frame->View()->InstallFolder(), "F:\\alpha");
    EXPECT_TRUE(frame->isVisible());  // only the background stays
    EXPECT_EQ(dialogs.Pending(), 0u);
    Grab(*frame, "background");
}

TEST_F(UpdaterWizardTest, StartCancelEnds)
{
    dialogs.Answer([](QDialog& d) { Click(d, kCtlCancel); });
    auto frame = Start();
    Pump(*frame);
    QApplication::processEvents();
    EXPECT_TRUE(messages.Messages().empty());
    EXPECT_FALSE(frame->isVisible());
}

// A folder without a script, or with one refused, holds nothing to install: the updater says so
// and ends before its first dialog (none is answered here, so any would fail the test).
TEST_F(UpdaterWizardTest, AFolderWithoutAnUpdateSaysSoAndEnds)
{
    // Built directly, since Start would use the medium and write a script there. The folder does
    // not exist, and with no script the window title stays empty.
    auto frame = std::make_unique<CMainFrame>(root.path() / "none");
    frame->show();
    Pump(*frame);
    QApplication::processEvents();
    EXPECT_EQ(frame->windowTitle(), "");
    EXPECT_FALSE(frame->isVisible());
    ASSERT_EQ(messages.Messages().size(), 1u);
    EXPECT_EQ(messages.Messages()[0].text,
              "「" + (root.path() / "none").string() + "」には更新のデータ（info.txt）がありません。");
    EXPECT_EQ(messages.Messages()[0].caption, "エラー");

    // Without this the message of the first half would be counted again below.
    messages.Clear();
    script.records = {"1,0,..\\..\\ETC,"};
    frame = Start();
    Pump(*frame);
    QApplication::processEvents();
    ASSERT_EQ(messages.Messages().size(), 1u);
    EXPECT_NE(messages.Messages()[0].text.find("42 行目"), std::string::npos);
    EXPECT_TRUE(frame->View()->Info().records.empty());
    EXPECT_FALSE(frame->isVisible());
}

// An update killed with its files in place but not committed: the updater's next start puts the
// old files back before its first step, and says so.
TEST_F(UpdaterWizardTest, TheStartPutsBackAnUpdateCutShortAndSaysSo)
{
    const fs::path program = install / "Hobarumitse";
    // The child stands in for an updater that dies. It inherits the folders set up so far, and
    // _exit ends it without running destructors, so neither the open unit nor the temporary
    // folders are tidied up.
    const pid_t child = ::fork();
    if (child == 0) {
        ::mkdir(UpdateUnit::WorkFolder().c_str(), 0700);
        UpdateUnit::Plan plan{"HOBARUMITSE", {}, {program}, {}};
        FileUnit unit;
        // The order matters: the plan and the record of the old file must be on disk before the
        // program is overwritten, or the next start would have nothing to restore from. The first
        // failing step ends the chain, and exit code 1 reports it, as an assertion in the child
        // would not reach the parent's test result.
        if (!UpdateUnit::WritePlan(plan) ||
            !unit.Begin(UpdateUnit::RecordPath(), {{install, "Hobarumitse"}}, plan.title, nullptr, false,
                        FileUnit::Reach::Anywhere) ||
            !WriteFileAtomic(program, "new"))
            ::_exit(1);
        ::_exit(0);  // killed here
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    script.Write(medium / "info.txt");
    Folders::SetProgramFolder(medium);
    {
        // The inner block destroys the application before the program folder is reset. No dialog
        // answer is queued and no events are processed, so the message and the restored file must
        // come from InitInstance itself.
        CUpDateApp app;
        ASSERT_TRUE(app.InitInstance());
        ASSERT_EQ(messages.Messages().size(), 1u);
        EXPECT_EQ(messages.Messages()[0].text, "「HOBARUMITSE」の更新は完了していなかったため、更新前の状態に戻しました。");
        EXPECT_EQ(messages.Messages()[0].caption, "確認");
        EXPECT_EQ(ReadWholeFile(program).value_or(""), "old");
        EXPECT_FALSE(fs::exists(UpdateUnit::WorkFolder()));
    }
    // The program folder is shared state outside the fixture, so it is set back to empty for the
    // tests that follow.
    Folders::SetProgramFolder({});
}

TEST_F(UpdaterWizardTest, FolderDialogWalksDrivesAndFolders)
{
    std::array<std::string, kUninstallKeyCount> keys;
    keys.fill("NULL");
    keys[0] = "ZZ";
    // SetUp gave this key a valid entry for F:\inst. The box showing C:\DEFAULT instead proves
    // that the search ended at the "NULL" before it.
    keys[2] = "HOBARUMITSE";  // after NULL: never tried
    Registry::SetValue(std::string(kUninstallRoot) + "ZZ", "UninstallString", "unins.exe /silent");
    CInstallFolderDlg dlg(keys, "C:\\DEFAULT", "", {});
    // Shown without a nested event loop, so the test keeps control and can click and read the
    // lists between steps.
    dlg.show();
    EXPECT_EQ(PathBox(dlg), "C:\\DEFAULT");  // no " -f": nothing pre-filled
    auto* drives = Child<QListWidget>(&dlg, kCtlDriveList);
    auto* folders = Child<QListWidget>(&dlg, kCtlFolderList);
    EXPECT_EQ(folders->count(), 0);  // empty until a drive is chosen
    ClickItem(drives, "[-f-]");
    EXPECT_EQ(PathBox(dlg), "F:\\");
    // The entry for the parent plus alpha, inst and medium make four.
    ASSERT_GE(folders->count(), 4);
    EXPECT_EQ(folders->item(0)->text(), "[..]");
    EXPECT_EQ(folders->item(1)->text(), "[alpha]");
    ClickItem(folders, "[..]");  // at the root it stays there
    EXPECT_EQ(PathBox(dlg), "F:\\");
    ClickItem(folders, "[inst]");
    EXPECT_EQ(PathBox(dlg), "F:\\inst");
    EXPECT_EQ(folders->item(1)->text(), "[BIN]");
    ClickItem(folders, "[..]");
    EXPECT_EQ(PathBox(dlg), "F:\\");
    // A typed path is taken as it stands.
    auto* box = Child<QLineEdit>(&dlg, kCtlPathBox);
    box->clear();
    // No drive G is set up here, so accepting this path shows that a typed folder is not looked up
    // first.
    QTest::keyClicks(box, "G:\\NEVER\\SHOWN");
    QTest::keyClick(box, Qt::Key_Return);
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(dlg.Folder(), "G:\\NEVER\\SHOWN");
}

TEST(ParseUninstallFolder, Cases)
{
    // The text after " -f" is kept up to and including its last backslash: C:\APP\SUB\A.LOG
    // becomes C:\APP\SUB\. With no backslash, as in A.LOG, the result is empty yet still counts as
    // found.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"x.exe -fC:\\APP\\SETUP.LOG -x", "C:\\APP\\"},
        {"x.exe -f C:\\APP\\SETUP.LOG -x", " C:\\APP\\"},  // the text right after " -f", blank and all
        {"x.exe -fC:\\APP\\SUB\\A.LOG", "C:\\APP\\SUB\\"},
        {"x.exe -f \"C:\\APP\\A.LOG\" -x", " \"C:\\APP\\"},  // quotes stay as the splitting leaves them
        {"x.exe -f A.LOG", ""},
    };
    for (const auto& [in, out] : cases) {
        // The function rewrites its argument in place, so each case works on a copy.
        std::string t = in;
        EXPECT_TRUE(ParseUninstallFolder(t)) << in;
        EXPECT_EQ(t, out) << in;
    }
    std::string none = "x.exe /u";
    EXPECT_FALSE(ParseUninstallFolder(none));
}
