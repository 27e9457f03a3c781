// The estimate input's reduced screen through the real main window: the item pane's 画面縮小
// makes the window lower by the take-off sheet's list area, 全画面 and ending the estimate input
// give it back its full size; the CAD拾出 button of a CAD found at start-up opens the drawing chooser.
#include <gtest/gtest.h>

#include <QApplication>
#include <filesystem>
#include <fstream>

#include "common/KoujiFile.h"
#include "common/KoujiJouhou.h"
#include "common/ui/PaneButton.h"
#include "common/ui/SpreadSheet.h"
#include "estimate/KoumokuPaneState.h"
#include "estimate/sheet/ui/HiroidashiSheet.h"
#include "estimate/face/EstimateIds.h"
#include "estimate/ui/KoujiKoumokuPane.h"
#include "estimate/ui/SekisanNyuuryokuView.h"
#include "ids/ShellIds.h"
#include "ledger/SekisanDaityouDb.h"
#include "platform/Cp932.h"
#include "platform/FileIo.h"
#include "shell/ui/ChildFrame.h"
#include "shell/ui/MainFrame.h"
#include "support/KoujiFixture.h"
#include "ShellFixture.h"
#include "SmallJob.h"

using namespace EstimateIds;
using namespace KoumokuCmd;

namespace {

class ReducedScreenUiTest : public ShellUiTest {
protected:
    // The CAD program in a folder named by CAD環境.inf: found at start-up.
    void PlaceCad()
    {
        const auto cad = dataFolder() / "cad";
        std::filesystem::create_directories(cad);
        std::ofstream(cad / "main") << "x";
        ASSERT_TRUE(WriteFileAtomic(dataFolder() / "CAD環境.inf", *Utf8ToCp932(cad.string())));
    }
    // Opens the estimate input on the job and item 101 on its take-off sheet.
    CKoujiKoumokuPane* OpenItem(std::int64_t key)
    {
        app->HandOver = WorkAreaHandOver{0, 0, 1};
        app->OpenWorkArea(2, key);
        if (!app->WorkAreaFrame()) return nullptr;
        auto* view = dynamic_cast<CSekisanNyuuryokuView*>(app->WorkAreaFrame()->View());
        if (!view || !WaitUntil([&] { return view->Mode() == 1; })) return nullptr;
        SekisanNotify n = MakeNotify(kKouseiPane, kNotifyOpenItem);
        n.key = 101;
        view->OnNotify(n);
        auto* pane = dynamic_cast<CKoujiKoumokuPane*>(view->Koumoku());
        if (pane) pane->HandleCommand(kZairyou);
        return pane && pane->State() == KoumokuState::kBugakeHiroi ? pane : nullptr;
    }
};

TEST_F(ReducedScreenUiTest, TheMainWindowIsLowerWhileReducedAndFullAgainAfter)
{
    PlaceCad();
    const std::int64_t key = MakeSmallJob();
    Start();
    CMainFrame* frame = app->MainFrame();
    ASSERT_TRUE(WaitUntil([&] { return frame->frameGeometry() == frame->screen()->availableGeometry(); }));
    const QRect full = frame->frameGeometry();
    CKoujiKoumokuPane* pane = OpenItem(key);
    ASSERT_NE(pane, nullptr);
    const int paneHeight = pane->height();
    const int h = pane->BugakeHiroi()->GetGridBottom();
    ASSERT_GT(h, 0);
    const QRect grid = pane->BugakeHiroi()->Grid()->geometry();

    // 画面縮小: the window and the pane h lower, the bottom row moved up with the pane.
    pane->HandleCommand(kShukushou);
    EXPECT_TRUE(frame->IsShrunk());
    ASSERT_TRUE(WaitUntil([&] { return frame->frameGeometry().height() == full.height() - h; }));
    EXPECT_EQ(frame->frameGeometry().topLeft(), full.topLeft());
    EXPECT_EQ(frame->frameGeometry().width(), full.width());
    QApplication::processEvents();
    EXPECT_EQ(pane->height(), paneHeight - h);
    // The take-off sheet keeps its grid whole; what lay below it is cut off.
    EXPECT_EQ(pane->BugakeHiroi()->Grid()->geometry(), grid);
    EXPECT_EQ(pane->BugakeHiroi()->GetGridBottom(), 0);
    EXPECT_EQ(pane->Button(kShukushou)->geometry().bottom(), pane->height() - 4);
    const QString path = QCoreApplication::applicationDirPath() + "/grab_KoumokuPane_shukushou.png";
    EXPECT_TRUE(pane->grab().save(path));

    // The CAD found at start-up: its button is there and opens the drawing chooser of the shown
    // sheet (cancelled here).
    ASSERT_NE(pane->Button(kCad), nullptr);
    EXPECT_TRUE(pane->Button(kCad)->isEnabled());
    const qsizetype shown = dialogs.Titles().size();
    dialogs.Answer([](QDialog& d) { d.reject(); });
    pane->HandleCommand(kCad);
    EXPECT_TRUE(WaitUntil([&] { return dialogs.Titles().size() == shown + 1; }));
    EXPECT_EQ(dialogs.Titles().value(shown), QStringLiteral("CAD図面"));

    // 全画面 gives the window its full size back, and the pane its height.
    pane->HandleCommand(31141);
    EXPECT_FALSE(frame->IsShrunk());
    ASSERT_TRUE(WaitUntil([&] { return frame->frameGeometry() == full; }));
    QApplication::processEvents();
    EXPECT_EQ(pane->height(), paneHeight);
    EXPECT_EQ(pane->BugakeHiroi()->GetGridBottom(), h);

    // Ending the estimate input while reduced: full size again.
    pane->HandleCommand(kShukushou);
    ASSERT_TRUE(frame->IsShrunk());
    app->WorkAreaFrame()->View()->OnCommand(kCmdEndWork);
    ASSERT_TRUE(WaitUntil([&] { return app->OpenKind() == 1; }));
    EXPECT_FALSE(frame->IsShrunk());
    EXPECT_TRUE(WaitUntil([&] { return frame->frameGeometry() == full; }));

    // So does closing the work area with the frame's own command.
    pane = OpenItem(key);
    ASSERT_NE(pane, nullptr);
    pane->HandleCommand(kShukushou);
    ASSERT_TRUE(frame->IsShrunk());
    frame->OnCommand(ShellIds::kCmdCloseWorkArea);
    EXPECT_EQ(app->OpenKind(), 0);
    EXPECT_FALSE(frame->IsShrunk());
    EXPECT_TRUE(WaitUntil([&] { return frame->frameGeometry() == full; }));
}

}  // namespace
