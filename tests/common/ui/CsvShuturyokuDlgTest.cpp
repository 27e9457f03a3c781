/*
 * Drives the CSV output dialog and the folder browser against drives that are really temporary
 * folders, so the lists they show do not depend on the machine. The fixture registers the drives
 * in the registry and points HOME at a folder of its own, which the dialogs offer as C:. A test
 * queues a handler with ScriptedDialogs before it calls DoModal; the handler works the open dialog
 * and keeps what it saw in locals. Most expectations on those locals, and on what the dialog
 * returns, follow once DoModal has come back.
 */
#include <gtest/gtest.h>

#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QListWidget>
#include <QtTest/QTest>
#include <cstdlib>

#include "common/MessageService.h"
#include "common/ui/DirSanshouDlg.h"
#include "common/ui/MessageBoxService.h"
#include "ids/CommonDialogIds.h"
#include "platform/DriveTable.h"
#include "platform/Registry.h"
#include "support/ScriptedDialogs.h"
#include "support/TestEnv.h"
#include "common/ui/CsvShuturyokuDlg.h"

namespace {

// A drive table of the test's own: C: a home folder, a removable drive E:, a network drive N:
// and a CD-ROM D:, which these dialogs do not offer.
class DriveListTest : public DataFolderTest {
protected:
    // The base class goes first because dataFolder() is used right after it. A failed ASSERT in
    // here skips the test body, yet googletest still runs TearDown, so HOME is put back in that
    // case too.
    void SetUp() override
    {
        DataFolderTest::SetUp();
        // Copied into a string before the setenv below, which may invalidate the pointer getenv
        // returned.
        if (const char* h = std::getenv("HOME")) oldHome_ = h;
        home = dataFolder() / "home";
        usb = dataFolder() / "usb";
        net = dataFolder() / "net";
        // create_directories makes the parents as well, so dir1/dir2 also yields home and dir1.
        // dir1b begins like dir1 but is its sibling, a pair that a plain prefix comparison of
        // paths would mix up.
        for (const auto& f : {home / "dir1" / "dir2", home / "dir1b", usb / "u1", net, dataFolder() / "cd"})
            std::filesystem::create_directories(f);
        setenv("HOME", home.c_str(), 1);
        // The drive letter is the value's name and its data reads "kind:path". C: needs no entry,
        // since it comes from HOME.
        ASSERT_TRUE(Registry::SetValue(DriveTable::kDrivesKey, "E", "removable:" + usb.string()));
        ASSERT_TRUE(Registry::SetValue(DriveTable::kDrivesKey, "N", "network:" + net.string()));
        ASSERT_TRUE(Registry::SetValue(DriveTable::kDrivesKey, "D", "cdrom:" + (dataFolder() / "cd").string()));
    }
    void TearDown() override
    {
        setenv("HOME", oldHome_.c_str(), 1);
        DataFolderTest::TearDown();
    }
    // The lines joined with "|", readable in a failure.
    static std::string Lines(QListWidget* list)
    {
        QStringList lines;
        for (int i = 0; i < list->count(); ++i) lines << list->item(i)->text();
        return lines.join(u'|').toStdString();
    }
    static void DoubleClick(QListWidget* list, int row)
    {
        // The list needs its final layout before a row's rectangle is asked for, so the window has
        // to be on screen first.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(list->window()));
        // A double-click is a click and a second press: QTest's double-click alone lacks the first.
        const QPoint at = list->visualItemRect(list->item(row)).center();
        // visualItemRect answers in viewport coordinates, so both events go to the viewport and
        // not to the list itself.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
    }
    std::filesystem::path home, usb, net;
    std::string oldHome_;
};

TEST_F(DriveListTest, CsvDialogListsTheDrivesAndWalksEachDrivesTree)
{
    ScriptedDialogs dialogs;
    QStringList entries;
    std::string atRoot, inDir1, backAtRoot, onUsb;
    std::string pathInDir1;
    char driveAfterSame = 0;
    dialogs.Answer([&](QDialog& d) {
        auto& dlg = static_cast<CCsvShuturyokuDlg&>(d);
        auto* combo = Child<QComboBox>(&d, CCsvShuturyokuDlg::kDriveCombo);
        auto* list = Child<QListWidget>(&d, CCsvShuturyokuDlg::kFolderList);
        for (int i = 0; i < combo->count(); ++i) entries << combo->itemText(i);
        EXPECT_EQ(combo->currentIndex(), 0);
        atRoot = Lines(list);
        // Row 0 is the drive's root folder, so the first subfolder is row 1.
        DoubleClick(list, 1);  // dir1
        inDir1 = Lines(list);
        pathInDir1 = dlg.ShownPath().toStdString();
        EXPECT_EQ(list->currentRow(), 1);
        d.resize(460, 420);
        QCoreApplication::processEvents();
        d.grab().save(QCoreApplication::applicationDirPath() + "/grab_234_csv_drives.png");
        // Double-clicking the root closes dir1 again: dir2 goes and dir1b returns.
        DoubleClick(list, 0);
        backAtRoot = Lines(list);
        // The same drive again changes nothing; the removable drive shows its own tree.
        QListWidgetItem* first = list->item(0);
        // The item's address is compared and not its text, because a refill with the same folders
        // would give the same lines.
        dlg.OnDriveSelEndOk(0);
        EXPECT_EQ(list->item(0), first);
        driveAfterSame = dlg.CurrentDrive();
        combo->setFocus();
        // One step down from C: at index 0 reaches E:, and the folder list follows the keyboard
        // without the drop-down being opened.
        QTest::keyClick(combo, Qt::Key_Down);
        onUsb = Lines(list);
        Press(d, 1);
    });
    CCsvShuturyokuDlg dlg;
    dlg.SetFileName(QStringLiteral("0123456789ABC"));
    ASSERT_EQ(dlg.DoModal(), QDialog::Accepted);
    EXPECT_EQ(entries, (QStringList{"C:\\ (ハードディスク)", "E:\\ (MO 又は取出可能ディスク)", "N:\\ (ネットワークドライブ)"}));
    const std::string root = home.string();
    EXPECT_EQ(atRoot, root + "|  dir1|  dir1b");
    // Each level is indented by two more spaces. While dir1 is open its sibling dir1b is not
    // listed.
    EXPECT_EQ(inDir1, root + "|  dir1|    dir2");
    EXPECT_EQ(pathInDir1, (home / "dir1").string());
    EXPECT_EQ(backAtRoot, atRoot);
    EXPECT_EQ(driveAfterSame, 'C');
    EXPECT_EQ(onUsb, usb.string() + "|  u1");
    // Nothing below E: was opened, so the folder returned is that drive's root.
    EXPECT_EQ(dlg.Folder().toStdString(), usb.string());
}

// A job's name, and a message quoting it, show the name as typed: "<B>" in it is text, not
// a bold tag.
TEST_F(DriveListTest, AJobsNameShowsAsTyped)
{
    const QString name = QStringLiteral("<B>工場</B>照明");
    ScriptedDialogs dialogs;
    dialogs.Answer([&](QDialog& d) {
        auto* label = Child<QLabel>(&d, CCsvShuturyokuDlg::kJobName);
        // An ASSERT inside the handler leaves only the handler, not the test around it.
        ASSERT_TRUE(label);
        EXPECT_TRUE(label->text().contains(name));
        // A QLabel left at its default format guesses from the text and would take the tags for
        // markup.
        EXPECT_EQ(label->textFormat(), Qt::PlainText);
        Press(d, 2);
    });
    CCsvShuturyokuDlg dlg;
    dlg.SetJobName(name);
    dlg.SetFileName(QStringLiteral("0123456789ABC"));
    dlg.DoModal();

    MessageBoxService boxes;
    ScopedMessageService scope(&boxes);
    dialogs.Answer([&](QDialog& d) {
        // Qt gives a message box's text label this object name.
        auto* label = d.findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
        ASSERT_TRUE(label);
        EXPECT_EQ(label->text(), QStringLiteral("「<B>工場</B>照明」を削除しますか？"));
        EXPECT_EQ(label->textFormat(), Qt::PlainText);
        QTest::keyClick(&d, Qt::Key_Escape);
    });
    ShowMessage("「<B>工場</B>照明」を削除しますか？", kProductCaption, MsgIcon::Question, MsgButtons::YesNo);
}

TEST_F(DriveListTest, WithoutAHardDiskNothingIsSelected)
{
    setenv("HOME", "relative", 1);  // no home folder: no C:
    ScriptedDialogs dialogs;
    dialogs.Answer([](QDialog& d) {
        // E: and N: are still in the table, but the dialog does not fall back to either of them.
        EXPECT_EQ(Child<QComboBox>(&d, CCsvShuturyokuDlg::kDriveCombo)->currentIndex(), -1);
        EXPECT_EQ(Child<QListWidget>(&d, CCsvShuturyokuDlg::kFolderList)->count(), 0);
        Press(d, 1);  // no folder: stays open
        EXPECT_TRUE(d.isVisible());
        Press(d, 2);
    });
    CCsvShuturyokuDlg dlg;
    EXPECT_EQ(dlg.DoModal(), QDialog::Rejected);
}

TEST_F(DriveListTest, FolderBrowserListsTheFixedDrives)
{
    // F: is the only fixed drive in the table. The removable, network and CD-ROM drives stay out
    // of this browser's list, while the CSV dialog above does offer the first two.
    ASSERT_TRUE(Registry::SetValue(DriveTable::kDrivesKey, "F", "fixed:" + net.string()));
    ScriptedDialogs dialogs;
    QStringList entries;
    std::string lines;
    QString selected;
    dialogs.Answer([&](QDialog& d) {
        auto* combo = Child<QComboBox>(&d, CommonDialogIds::kCtlDriveCombo);
        for (int i = 0; i < combo->count(); ++i) entries << combo->itemText(i);
        selected = combo->currentText();
        auto* list = Child<QListWidget>(&d, CommonDialogIds::kCtlFolderList);
        lines = Lines(list);
        // The path set before opening is home/dir1, so dir1 is already open and dir2 stands at row
        // 2.
        DoubleClick(list, 2);  // dir2
        combo->setFocus();
        QTest::keyClick(combo, Qt::Key_Up);  // C:
        Press(d, 1);
    });
    CDirSanshouDlg dlg;
    dlg.SetPath(QString::fromStdString((home / "dir1").string()));
    ASSERT_EQ(dlg.DoModal(), QDialog::Accepted);
    EXPECT_EQ(entries, (QStringList{"C:", "F:"}));
    EXPECT_EQ(selected, QStringLiteral("C:"));
    EXPECT_EQ(lines, home.string() + "|  dir1|    dir2");
    // Up on C: stays on C:, so the folder chosen last stays.
    EXPECT_EQ(dlg.Path().toStdString(), (home / "dir1" / "dir2").string());
}

}  // namespace
