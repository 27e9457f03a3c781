/*
 * Drives the pane for the CAD folder, alone and inside the initial settings window, through real
 * clicks and a scripted folder chooser. Each test starts with first stored as the CAD folder.
 * Choose answers the chooser, and the tests then compare three places that need not agree: the
 * folder the pane shows, the one TheCadKankyou uses and the text of the settings file. A choice
 * stays in the pane until Save or the window's ＯＫ carries it further.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QListWidget>
#include <QSignalSpy>
#include <QtTest/QTest>
#include <cerrno>
#include <fstream>

#include "cad/CadKankyou.h"
#include "cad/ui/CadKankyouPane.h"
#include "cad/ui/CadSetteiPanes.h"
#include "common/ui/PaneButton.h"
#include "platform/Cp932.h"
#include "platform/FileFaults.h"
#include "platform/FileIo.h"
#include "settings/ui/ShokiSetteiWnd.h"
#include "support/ScriptedDialogs.h"
#include "support/TestEnv.h"

namespace {

class CadKankyouPaneTest : public DataFolderTest {
protected:
    void SetUp() override
    {
        DataFolderTest::SetUp();
        // TheCadKankyou outlives the single test, so it is reset here and in TearDown; a folder
        // left by another test would otherwise count as the stored one.
        TheCadKankyou().Reset();
        first = MakeCad("cad1");
        second = MakeCad("cad2");
        empty = dataFolder() / "empty";
        std::filesystem::create_directories(empty);
        ASSERT_TRUE(TheCadKankyou().SetCadDir(first.string()));
    }
    void TearDown() override
    {
        TheCadKankyou().Reset();
        DataFolderTest::TearDown();
    }
    std::filesystem::path MakeCad(const char* name)
    {
        const auto folder = dataFolder() / name;
        std::filesystem::create_directories(folder);
        // The file main is what makes a folder count as holding the CAD. The temporary stream
        // closes, and so writes it, at the end of this statement.
        std::ofstream(folder / "main") << "x";
        return folder;
    }
    // Clicks "参照" and answers the folder chooser with `folder`.
    void Choose(CCadKankyouPane& pane, const std::filesystem::path& folder)
    {
        ScriptedDialogs dialogs;
        // Runs while the chooser is open, so it has to be queued before the click. What it
        // captures by reference lives until Choose returns.
        dialogs.Answer([&](QDialog& d) {
            // The chooser opens on the pane's folder.
            EXPECT_EQ(Child<QLineEdit>(&d, 1320)->text(), pane.Folder());
            EXPECT_GT(Child<QListWidget>(&d, 1338)->count(), 0);
            SetText(d, 1320, QString::fromStdString(folder.string()));
            Press(d, 1);
        });
        // The button issues its command from a timer after the release.
        QSignalSpy issued(pane.BrowseButton(), &CPaneButton::commandIssued);
        QTest::mouseClick(pane.BrowseButton(), Qt::LeftButton, {}, pane.BrowseButton()->rect().center());
        // The signal may have come already; only if not is it waited for, up to 2 seconds.
        EXPECT_TRUE(issued.count() == 1 || issued.wait(2000));
    }
    // A settings file that does not exist reads as an empty text.
    std::string Inf() { return ReadWholeFile(CadSettingsFile()).value_or(""); }

    std::filesystem::path first, second, empty;
    QWidget parent;
};

TEST_F(CadKankyouPaneTest, ChoosesAFolderWithTheCadAndSavesOnlyAChange)
{
    CCadKankyouPane pane;
    // The rectangle does not set the pane's size: it becomes 434 x 34, while GetPaneSize gives the
    // 493 x 74 passed here.
    ASSERT_TRUE(pane.Create(QRect(0, 0, 493, 74), &parent, 1413));
    pane.Show(1);
    parent.resize(500, 80);
    parent.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&parent));
    EXPECT_EQ(pane.size(), QSize(434, 34));
    EXPECT_EQ(CCadKankyouPane::GetPaneSize(), QSize(493, 74));
    EXPECT_EQ(pane.Folder(), QString::fromStdString(first.string()));

    // A folder without the CAD is refused.
    Choose(pane, empty);
    ASSERT_EQ(messages.Messages().size(), 1u);
    EXPECT_EQ(messages.Messages()[0].text, empty.string() + "\nこのディレクトリにＣＡＤはありません。");
    EXPECT_EQ(messages.Messages()[0].caption, "CAD参照エラー");
    EXPECT_EQ(pane.Folder(), QString::fromStdString(first.string()));

    // The folder already set: nothing to save.
    Choose(pane, first);
    EXPECT_FALSE(pane.IsModified());
    const std::string before = Inf();
    EXPECT_EQ(pane.Save(), 0);
    EXPECT_EQ(Inf(), before);

    // Another folder, then the first again: still saved.
    Choose(pane, second);
    // Back at the stored folder, yet still modified: the flag set by the second folder is not
    // taken back.
    Choose(pane, first);
    EXPECT_TRUE(pane.IsModified());
    // The file would already hold this same path from SetUp, so without the removal a Save that
    // wrote nothing would go unnoticed.
    std::filesystem::remove(CadSettingsFile());
    EXPECT_EQ(pane.Save(), 1);
    EXPECT_EQ(Inf(), first.string());
    EXPECT_FALSE(pane.IsModified());

    Choose(pane, second);
    pane.grab().save(QCoreApplication::applicationDirPath() + "/grab_cad_kankyou_pane.png");
}

TEST_F(CadKankyouPaneTest, InitialSettingsOkStoresTheFolderAndCancelForgetsIt)
{
    QWidget view;
    view.resize(900, 600);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    // Cancel comes first because it has to find and leave first as the stored folder; after an ＯＫ
    // that would be second.
    for (bool ok : {false, true}) {
        auto* wnd = new CShokiSetteiWnd(MakeCadSetteiPanes());
        ASSERT_TRUE(wnd->Open(&view));
        QSignalSpy saved(wnd, &CShokiSetteiWnd::cadFolderSaved);
        wnd->SelectTab(2);
        ASSERT_TRUE(wnd->CadPane()->isVisible());
        auto* pane = qobject_cast<CCadKankyouPane*>(wnd->CadPane());
        ASSERT_NE(pane, nullptr);
        Choose(*pane, second);
        if (ok) {
            QCoreApplication::processEvents();
            view.grab().save(QCoreApplication::applicationDirPath() + "/grab_923_shoki_settei_cad.png");
        }
        EXPECT_TRUE(wnd->OnCommand(ok ? 2000 : 2001));
        EXPECT_EQ(saved.count(), ok ? 1 : 0);
        EXPECT_EQ(TheCadKankyou().CadFolder(), (ok ? second : first).string());
        EXPECT_EQ(Inf(), (ok ? second : first).string());
        // Deferred deletes are not carried out without a running event loop, so they are sent by
        // hand before the next round opens its own window.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// ＯＫ while the CAD settings file cannot be written (a full disk): told with the file and the
// cause, the window stays open on the CAD tab with the folder chosen, the CAD folder in use stays
// the stored one; the next ＯＫ stores it.
TEST_F(CadKankyouPaneTest, AFolderThatCannotBeStoredKeepsTheWindowAndTheFolderInUse)
{
    QWidget view;
    view.resize(900, 600);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    auto* wnd = new CShokiSetteiWnd(MakeCadSetteiPanes());
    ASSERT_TRUE(wnd->Open(&view));
    QSignalSpy saved(wnd, &CShokiSetteiWnd::cadFolderSaved);
    QSignalSpy closed(wnd, &CShokiSetteiWnd::closed);
    wnd->SelectTab(2);
    auto* pane = qobject_cast<CCadKankyouPane*>(wnd->CadPane());
    ASSERT_NE(pane, nullptr);
    Choose(*pane, second);
    // Away from the CAD tab, so that tab 2 being selected afterwards shows that the failure
    // brought it back.
    wnd->SelectTab(0);
    messages.Clear();
    // Makes the first write fail as on a full disk; the error number is what the second line of
    // the message is made from.
    InjectFileFault(FileOp::Write, 1, ENOSPC);
    // True although nothing was stored: the return tells that the command was handled, and only
    // the message and the open window tell of the failure.
    EXPECT_TRUE(wnd->OnCommand(2000));
    ClearFileFaults();
    ASSERT_EQ(messages.Messages().size(), 1u);
    EXPECT_EQ(messages.Messages()[0].text,
              "「CAD環境.inf」に書き込めませんでした。CAD環境は保存されていません。\nディスクの空き容量が足りません。");
    EXPECT_EQ(closed.count(), 0);
    EXPECT_EQ(wnd->SelectedTab(), 2);
    EXPECT_EQ(pane->Folder(), QString::fromStdString(second.string()));
    EXPECT_TRUE(pane->IsModified());
    EXPECT_EQ(TheCadKankyou().CadFolder(), first.string());
    EXPECT_EQ(Inf(), first.string());

    EXPECT_TRUE(wnd->OnCommand(2000));
    EXPECT_EQ(closed.count(), 1);
    EXPECT_EQ(saved.count(), 1);
    EXPECT_EQ(TheCadKankyou().CadFolder(), second.string());
    EXPECT_EQ(Inf(), second.string());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

}  // namespace
