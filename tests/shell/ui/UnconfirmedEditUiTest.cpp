// A value typed into a cell and not yet confirmed with Enter is kept when the user leaves: by the
// work area's own ending command, or by closing the work area.
#include <QAction>
#include <QApplication>
#include <QTest>
#include <gtest/gtest.h>

#include "KeyProbe.h"
#include "ShellFixture.h"
#include "SmallJob.h"
#include "common/WorkAreaKinds.h"
#include "estimate/face/EstimateIds.h"
#include "estimate/ui/KoujiKouseiPane.h"
#include "estimate/ui/SekisanNyuuryokuView.h"
#include "ids/ShellIds.h"
#include "materials/bugake/ui/BugakeZaiDaibunruiPane.h"
#include "materials/bugake/ui/BugakeZaiHoshuView.h"
#include "platform/Cp932.h"
#include "shell/ui/ChildFrame.h"
#include "shell/ui/MainFrame.h"

namespace {

// Drives the work areas by real key events and menu actions, so that an open cell editor meets the
// same focus changes and commands as under a user's hands.
class UnconfirmedEditUiTest : public ShellUiTest {
protected:
    void StartShown()
    {
        Start();
        app->MainFrame()->show();
        app->MainFrame()->activateWindow();
        // Keys are sent to the focus widget, which is null while no window of the application is
        // active.
        ASSERT_TRUE(QTest::qWaitForWindowActive(app->MainFrame()));
    }
    // Sets HandOver before opening, because the document takes its values during OpenWorkArea.
    // Returns null if another view came up or mode 1 was not reached in time, so callers must
    // check the result.
    CSekisanNyuuryokuView* OpenJob(std::int64_t key)
    {
        app->HandOver = WorkAreaHandOver{0, 0, 1};
        app->OpenWorkArea(kWorkAreaSekisanNyuuryoku, key);
        auto* view = app->WorkAreaFrame() ? dynamic_cast<CSekisanNyuuryokuView*>(app->WorkAreaFrame()->View()) : nullptr;
        if (!view || !WaitUntil([&] { return view->Mode() == 1; })) return nullptr;
        return view;
    }
    // Selects the cell and types `text` into it as keys, leaving the edit open.
    static void TypeWithoutEnter(CSpreadSheet& g, int col, int row, const char* text)
    {
        // The text goes out one char at a time as a key, so it must be plain ASCII.
        keyprobe::SelectCell(g, col, row);
        // Each key to the focus: the first opens the cell's editor, which takes the rest.
        for (const char* c = text; *c; ++c) QTest::keyClick(QApplication::focusWidget(), *c);
        // Confirms that the edit is still open; otherwise the test would prove nothing about
        // unconfirmed values.
        ASSERT_TRUE(g.GetEditMode());
    }
    void Menu(int id)
    {
        QAction* a = app->MainFrame()->FindAction(id);
        // A disabled action ignores trigger(), which would show up only as a timeout in the
        // caller's wait.
        ASSERT_TRUE(a) << id;
        a->trigger();
    }
};

TEST_F(UnconfirmedEditUiTest, AnItemNameTypedBeforeEndingTheEstimateInputIsSaved)
{
    const std::int64_t key = MakeSmallJob();
    StartShown();
    CSekisanNyuuryokuView* view = OpenJob(key);
    ASSERT_TRUE(view);
    auto* kousei = dynamic_cast<CKoujiKouseiPane*>(view->Kousei());
    ASSERT_TRUE(kousei);
    // Row 1 is the job's single item, named 幹線設備; the typed name must replace it, not add to it.
    TypeWithoutEnter(*kousei->Grid(), 2, 1, "Kansen");
    Menu(EstimateIds::kCmdEndWork);
    ASSERT_TRUE(WaitUntil([&] { return app->OpenKind() == kWorkAreaSekisanKanri; }));

    // The first view went with its work area, so both pointers are fetched again. The reopened one
    // shows what was saved, in the model and in the grid.
    view = OpenJob(key);
    ASSERT_TRUE(view);
    kousei = dynamic_cast<CKoujiKouseiPane*>(view->Kousei());
    EXPECT_EQ(std::string(kousei->Model().Row(1).name), "Kansen");
    EXPECT_EQ(kousei->Grid()->GetCellValue(2, 1), QStringLiteral("Kansen"));
}

TEST_F(UnconfirmedEditUiTest, AMajorCategoryTypedBeforeClosingTheWorkAreaIsSaved)
{
    StartShown();
    app->OpenWorkArea(kWorkAreaBugakeZaiHoshu);
    auto* view = dynamic_cast<CBugakeZaiHoshuView*>(app->WorkAreaFrame()->View());
    ASSERT_TRUE(view);
    ASSERT_TRUE(WaitUntil([&] { return view->Level() == 1; }));
    CSpreadSheet& grid = *view->MajorPane()->Grid();
    // Finds the first free row: with rows 1 and 2 filled, empty becomes 3. The search stops at the
    // last row.
    int empty = 1;
    while (empty < grid.GetMaxRows() && !grid.GetCellValue(1, empty).isEmpty()) ++empty;
    TypeWithoutEnter(grid, 1, empty, "Haikan");
    Menu(ShellIds::kCmdCloseWorkArea);
    ASSERT_TRUE(WaitUntil([&] { return app->OpenKind() == 0; }));

    app->OpenWorkArea(kWorkAreaBugakeZaiHoshu);
    view = dynamic_cast<CBugakeZaiHoshuView*>(app->WorkAreaFrame()->View());
    ASSERT_TRUE(view);
    ASSERT_TRUE(WaitUntil([&] { return view->Level() == 1; }));
    // The same row number is read after reopening, so the new category must come back directly
    // behind the existing ones.
    EXPECT_EQ(view->MajorPane()->Grid()->GetCellValue(1, empty), QStringLiteral("Haikan"));
}

}  // namespace
