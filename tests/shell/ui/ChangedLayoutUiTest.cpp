// A layout changed in the layout editor and not yet saved when the user leaves: closing the
// program through its main window, or the work area through the frame's closing command, asks
// whether to save it while the work area still stands, and the answer is carried out (no crash
// after it).
#include <QAction>
#include <QApplication>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

#include "ShellFixture.h"
#include "common/WorkAreaKinds.h"
#include "common/ui/PaneButton.h"
#include "customers/HagakiInsatsu.h"
#include "customers/ui/TokuisakiKanriView.h"
#include "ids/ShellIds.h"
#include "platform/FileIo.h"
#include "printing/LayoutEditing.h"
#include "printing/ui/InsatsuPrinter.h"
#include "printing/ui/LayoutCanvas.h"
#include "printing/ui/LayoutHenshuuWnd.h"
#include "shell/ui/ChildFrame.h"
#include "shell/ui/MainFrame.h"
#include "support/PackedValue.h"

namespace {

constexpr int kCmdPostcards = 32779, kCmdLayout = 32670;

class ChangedLayoutUiTest : public ShellUiTest {
protected:
    void SetUp() override
    {
        ShellUiTest::SetUp();
        spec.outputFile = QString::fromStdString((dataFolder() / "out.pdf").string());
        CInsatsuPrinter::App().SetTestPrinter(spec);
    }
    void TearDown() override
    {
        ShellUiTest::TearDown();
        CInsatsuPrinter::App().SetTestPrinter(std::nullopt);
    }
    void Menu(int id)
    {
        QApplication::processEvents();  // the menu bar follows a view's change queued
        app->MainFrame()->UpdateCommandStates();
        QAction* a = app->MainFrame()->FindAction(id);
        ASSERT_TRUE(a) << id;
        ASSERT_TRUE(a->isEnabled()) << id;
        a->trigger();
    }
    // The customer master's postcard layout in the editor, one item dragged to another place with
    // the mouse; the item's slot and its new x.
    void MovePostcardItem(int& slot, int& movedX)
    {
        Start();
        app->MainFrame()->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(app->MainFrame()));
        app->OpenWorkArea(kWorkAreaTokuisakiKanri);
        ASSERT_TRUE(app->WorkAreaFrame());
        auto* view = dynamic_cast<CTokuisakiKanriView*>(app->WorkAreaFrame()->View());
        ASSERT_TRUE(view);
        Menu(kCmdPostcards);
        Menu(kCmdLayout);
        ASSERT_TRUE(view->LayoutEditor());
        CPaneButton* hagaki = view->LayoutEditor()->Button(CLayoutHenshuuWnd::kCmdHagaki);
        QSignalSpy issued(hagaki, &CPaneButton::commandIssued);
        QTest::mouseClick(hagaki, Qt::LeftButton, {}, hagaki->rect().center());
        ASSERT_TRUE(issued.count() == 1 || issued.wait(2000));
        QApplication::processEvents();
        CLayoutCanvas* canvas = view->LayoutEditor()->Canvas();
        ASSERT_TRUE(canvas->IsBound());
        canvas->viewport()->repaint();
        const std::vector<LayoutTableEntry> table = canvas->Binding()->ItemTable();
        const LayoutScreenMap map = canvas->ScreenMap();
        QRect at;
        for (slot = 0; slot < static_cast<int>(table.size()); ++slot) {
            const LayoutTableEntry& t = table[static_cast<std::size_t>(slot)];
            if (t.kind == 0 || t.x < 0) continue;
            const LayoutScreenRect r = EntryScreenRect(t, true, map);
            at = QRect(QPoint(r.left, r.top), QPoint(r.right, r.bottom)).translated(map.offsetX, map.offsetY);
            if (at.width() >= 20 && at.height() >= 6) break;
        }
        ASSERT_LT(slot, static_cast<int>(table.size()));
        QWidget* v = canvas->viewport();
        QTest::mousePress(v, Qt::LeftButton, {}, at.center());
        QTest::mouseMove(v, at.center() + QPoint(15, 8));
        QTest::mouseMove(v, at.center() + QPoint(30, 16));
        QTest::mouseRelease(v, Qt::LeftButton, {}, at.center() + QPoint(30, 16));
        ASSERT_TRUE(canvas->IsChanged());
        movedX = Val(dynamic_cast<CHagakiInsatsu&>(canvas->Binding()->Form()).GetItemStates()[slot].x);
    }

    TestPrinterSpec spec;
};

struct WayOut {
    const char* name;
    bool programClosed;  // else the work area, by the frame's closing command
    bool save;           // the answer: 保存実行 or 保存しない
};

class ChangedLayoutWayOutTest : public ChangedLayoutUiTest, public testing::WithParamInterface<WayOut> {};

TEST_P(ChangedLayoutWayOutTest, IsOfferedForSavingWhileTheWorkAreaStands)
{
    const WayOut& way = GetParam();
    int slot = -1, movedX = 0;
    ASSERT_NO_FATAL_FAILURE(MovePostcardItem(slot, movedX));
    const auto before = ReadWholeFile(CHagakiInsatsu::LayoutPath());

    dialogs.Answer([&](QDialog& d) {
        EXPECT_EQ(d.windowTitle(), QStringLiteral("レイアウトの保存の確認"));
        // Asked while the work area and the main window are still there.
        EXPECT_TRUE(app->WorkAreaFrame());
        EXPECT_TRUE(app->MainFrame()->isVisible());
        Press(d, way.save ? 1 : 2);
    });
    if (way.programClosed) {
        // The main window's close button, then the program's end as after its event loop.
        EXPECT_TRUE(app->MainFrame()->close());
        app->ExitInstance();
        app.reset();
    } else {
        // The frame's own closing command (menu 198 of the editor does not list it).
        EXPECT_TRUE(app->MainFrame()->OnCommand(ShellIds::kCmdCloseWorkArea));
        ASSERT_TRUE(WaitUntil([&] { return app->OpenKind() == 0; }));
    }
    EXPECT_EQ(dialogs.Pending(), 0u);

    if (way.save) {
        CHagakiInsatsu saved;
        saved.LoadLayout();
        EXPECT_EQ(Val(saved.GetItemStates()[slot].x), movedX);
    } else {
        EXPECT_EQ(ReadWholeFile(CHagakiInsatsu::LayoutPath()), before);
    }
}

INSTANTIATE_TEST_SUITE_P(Ways, ChangedLayoutWayOutTest,
                         testing::Values(WayOut{"ProgramClosedAndSaved", true, true},
                                         WayOut{"ProgramClosedNotSaved", true, false},
                                         WayOut{"WorkAreaClosedAndSaved", false, true}),
                         [](const testing::TestParamInfo<WayOut>& info) { return std::string(info.param.name); });

}  // namespace
