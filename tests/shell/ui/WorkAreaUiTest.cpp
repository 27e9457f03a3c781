#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QMenuBar>
#include <QPointer>
#include <fstream>

#include "ids/ShellIds.h"
#include "platform/Cp932.h"
#include "platform/FileIo.h"
#include "shell/ui/ChildFrame.h"
#include "shell/ui/MainFrame.h"
#include "shell/ui/MainMenuView.h"
#include "common/ui/ShoriButton.h"
#include "common/ui/WorkAreaView.h"
#include "settings/ui/KankyouSetteiView.h"
#include "settings/ui/ShokiSetteiWnd.h"
#include "ShellFixture.h"

namespace {

using WorkAreaUiTest = ShellUiTest;

TEST_F(WorkAreaUiTest, EachTaskButtonOpensItsWorkAreaAnd900ComesBack)
{
    Start();
    const struct {
        int button, kind, templ;
        const char* name;
    } cases[] = {{901, 1, 122, "積算管理"},     {902, 4, 125, "単発帳票管理"}, {903, 6, 126, "歩掛材料保守"},
                 {904, 7, 127, "単体材料保守"}, {905, 5, 260, "複合材料保守"}, {906, 8, 128, "得意先管理"},
                 {907, 9, 129, "環境設定"}};
    CMainFrame* frame = app->MainFrame();
    for (const auto& c : cases) {
        app->MainMenuView()->OnCommand(c.button);
        EXPECT_EQ(app->OpenKind(), c.kind);
        EXPECT_EQ(frame->windowTitle(), QStringLiteral("ミトセ - ") + QString::fromUtf8(c.name));
        ASSERT_TRUE(frame->ActiveChild());
        EXPECT_EQ(frame->ActiveChild()->View()->TemplateId(), c.templ);
        QAction* close = frame->FindAction(ShellIds::kCmdCloseWorkArea);
        ASSERT_TRUE(close) << c.name;
        EXPECT_EQ(close->text(), QString::fromUtf8(c.name) + QStringLiteral("の終了"));
        EXPECT_TRUE(frame->FindAction(ShellIds::kCmdBreak));

        close->trigger();
        EXPECT_EQ(app->OpenKind(), 0);
        EXPECT_EQ(app->WorkAreaFrame(), nullptr);
        EXPECT_EQ(frame->ActiveChild(), app->MainMenuFrame());
        EXPECT_EQ(frame->windowTitle(), QStringLiteral("ミトセ - メインメニュー"));
        EXPECT_TRUE(frame->FindAction(ShellIds::kCmdCompanyName));
    }
}

TEST_F(WorkAreaUiTest, OpeningAnotherDestroysTheOpenOneFirst)
{
    Start();
    app->OpenWorkArea(8);
    QPointer<CChildFrame> customers = app->WorkAreaFrame();
    app->OpenWorkArea(6);
    EXPECT_TRUE(customers.isNull());
    EXPECT_EQ(app->MainFrame()->windowTitle(), QStringLiteral("ミトセ - 歩掛材料保守"));

    // Estimate input without a job key closes the open work area and opens nothing.
    app->OpenWorkArea(1);
    app->OpenWorkArea(2, std::nullopt);
    EXPECT_EQ(app->OpenKind(), 0);
    EXPECT_EQ(app->WorkAreaFrame(), nullptr);

    // With a key and the hand-over values: the document receives the whole key.
    app->HandOver = WorkAreaHandOver{1, 3, 1};
    app->OpenWorkArea(2, (7ll << 32) | 5);
    EXPECT_EQ(app->OpenKind(), 2);
    EXPECT_EQ(app->Document(2).ledgerKey, (7ll << 32) | 5);
    EXPECT_EQ(app->Document(2).handOver.side, 1);
    EXPECT_EQ(app->Document(2).handOver.rowValue, 3);
    EXPECT_EQ(app->Document(2).handOver.returnFlag, 1);

    // A view asks for another work area; the request runs after the view's own code returned.
    WorkAreaView* input = app->WorkAreaFrame()->View();
    ASSERT_NE(input, nullptr);
    emit input->workAreaRequested(1, 42, WorkAreaHandOver{});
    EXPECT_EQ(app->OpenKind(), 2);
    QCoreApplication::processEvents();
    EXPECT_EQ(app->OpenKind(), 1);
    EXPECT_EQ(app->Document(1).value, 42);
    emit app->WorkAreaFrame()->View()->closeRequested();
    QCoreApplication::processEvents();
    EXPECT_EQ(app->OpenKind(), 0);
}

TEST_F(WorkAreaUiTest, AWorkAreaOpenedWhileClosingTheOldOneStands)
{
    Start();
    app->OpenWorkArea(1);
    // The closing code of the ledger opens the customer master (as estimate input reopens the
    // ledger); the outer request for the unit master is then dropped.
    QObject::connect(app->WorkAreaFrame(), &QObject::destroyed, [this] { app->OpenWorkArea(8); });
    app->OpenWorkArea(7);
    EXPECT_EQ(app->OpenKind(), 8);
    EXPECT_EQ(app->MainFrame()->windowTitle(), QStringLiteral("ミトセ - 得意先管理"));
}

TEST_F(WorkAreaUiTest, TitleNamesTheCadWhenItWasFound)
{
    const auto cad = dataFolder() / "cad";
    std::filesystem::create_directories(cad);
    std::ofstream(cad / "main.exe") << "x";
    ASSERT_TRUE(WriteFileAtomic(dataFolder() / "CAD環境.inf", *Utf8ToCp932(cad.string())));
    Start();
    EXPECT_EQ(app->MainFrame()->windowTitle(), QStringLiteral("ミトセ with ＣＡＤ - メインメニュー"));
    app->OpenWorkArea(1);
    EXPECT_EQ(app->MainFrame()->windowTitle(), QStringLiteral("ミトセ with ＣＡＤ - 積算管理"));
}

TEST_F(WorkAreaUiTest, EnvironmentSettingsPutUpTheirPanesMenusAndTheCadTitle)
{
    Start();
    app->OpenWorkArea(kWorkAreaKankyouSettei);
    auto* view = qobject_cast<CKankyouSetteiView*>(app->WorkAreaFrame()->View());
    ASSERT_NE(view, nullptr);
    CMainFrame* frame = app->MainFrame();
    auto barTexts = [frame] {
        QStringList texts;
        for (QAction* a : frame->menuBar()->actions()) texts << a->text();
        return texts;
    };
    EXPECT_EQ(barTexts().value(1), QStringLiteral("保管/復元↓"));
    // A grid pane's menu replaces the view's on the menu bar, and leaves with the pane.
    view->OpenPane(925);
    QApplication::processEvents();
    EXPECT_EQ(barTexts().value(1), QStringLiteral("編集↓"));
    view->OpenPane(923);
    QApplication::processEvents();
    EXPECT_EQ(barTexts().value(1), QStringLiteral("保管/復元↓"));

    // The initial-settings window saved a CAD folder that holds the CAD: the title names the
    // CAD and the eighth button is there.
    const auto cad = dataFolder() / "cad";
    std::filesystem::create_directories(cad);
    std::ofstream(cad / "main") << "x";
    ASSERT_TRUE(WriteFileAtomic(dataFolder() / "CAD環境.inf", *Utf8ToCp932(cad.string())));
    TheCadKankyou().Load();
    EXPECT_EQ(frame->windowTitle(), QStringLiteral("ミトセ - 環境設定"));
    emit qobject_cast<CShokiSetteiWnd*>(view->Pane())->cadFolderSaved();
    EXPECT_EQ(frame->windowTitle(), QStringLiteral("ミトセ with ＣＡＤ - 環境設定"));
    ASSERT_NE(view->Button(928), nullptr);
    EXPECT_TRUE(view->Button(928)->isVisible());
}

TEST_F(WorkAreaUiTest, PressAndReleaseOpensAfterTheButtonIsDrawnReleased)
{
    Start();
    CShoriButton* b = app->MainMenuView()->Button(906);
    const QPoint mid = b->rect().center();
    QTest::mousePress(b, Qt::LeftButton, Qt::NoModifier, mid);
    EXPECT_TRUE(b->IsPressed());
    EXPECT_TRUE(b->IsMarked());
    EXPECT_FALSE(app->MainMenuView()->Button(901)->IsMarked());
    QTest::mouseRelease(b, Qt::LeftButton, Qt::NoModifier, mid);
    EXPECT_FALSE(b->IsPressed());
    EXPECT_EQ(app->OpenKind(), 0);  // not yet: the command follows the release
    EXPECT_TRUE(WaitUntil([this] { return app->OpenKind() == 8; }));
}

TEST_F(WorkAreaUiTest, DraggedOutsideOpensNothing)
{
    Start();
    CShoriButton* b = app->MainMenuView()->Button(901);
    QTest::mousePress(b, Qt::LeftButton, Qt::NoModifier, b->rect().center());
    QMouseEvent move(QEvent::MouseMove, QPointF(b->width() + 5, 5), b->mapToGlobal(QPointF(b->width() + 5, 5)),
                     Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(b, &move);
    EXPECT_FALSE(b->IsPressed());
    QTest::mouseRelease(b, Qt::LeftButton, Qt::NoModifier, QPoint(b->width() + 5, 5));
    QTest::qWait(300);  // past the moment a released press would have opened its work area
    EXPECT_EQ(app->OpenKind(), 0);
    EXPECT_TRUE(b->IsMarked());  // the mark stays on the last pressed button

    // Shift held: not a press at all.
    CShoriButton* c = app->MainMenuView()->Button(902);
    QTest::mousePress(c, Qt::LeftButton, Qt::ShiftModifier, c->rect().center());
    EXPECT_FALSE(c->IsPressed());
}

// A view with two commands of its own, one of them unavailable.
class RoutingView : public WorkAreaView {
public:
    RoutingView() : WorkAreaView(129) {}
    std::vector<MenuEntry> MenuSpec() const override
    {
        return {MenuEntry::Command(ShellIds::kCmdCloseWorkArea, QStringLiteral("終了")),
                MenuEntry::Popup(QStringLiteral("編集↓"), {MenuEntry::Command(31001, QStringLiteral("実行")),
                                                          MenuEntry::Separator(),
                                                          MenuEntry::Command(31002, QStringLiteral("不可"))})};
    }
    bool OnCommand(int id) override
    {
        received.push_back(id);
        return id == 31001;
    }
    bool IsCommandEnabled(int id) const override { return id != 31002; }
    std::vector<int> received;
};

TEST_F(WorkAreaUiTest, CommandsRouteByIdToTheActiveView)
{
    CMainFrame frame;
    auto* view = new RoutingView;
    auto* child = new CChildFrame(view);
    frame.ActivateChild(child);
    ASSERT_TRUE(frame.FindAction(31002));
    EXPECT_FALSE(frame.FindAction(31002)->isEnabled());
    EXPECT_TRUE(frame.FindAction(31001)->isEnabled());
    frame.FindAction(31001)->trigger();
    EXPECT_TRUE(frame.OnCommand(31001));
    EXPECT_FALSE(frame.OnCommand(31003));  // nobody handles it
    EXPECT_TRUE(frame.OnCommand(ShellIds::kCmdFileSave));  // swallowed before the view
    EXPECT_EQ(view->received, (std::vector<int>{31001, 31001, 31003}));
}

// A view whose commands depend on what it shows (as the ledger's cabinet and list do).
class TwoModeView : public WorkAreaView {
public:
    TwoModeView() : WorkAreaView(122) {}
    std::vector<MenuEntry> MenuSpec() const override
    {
        return {MenuEntry::Command(ShellIds::kCmdCloseWorkArea, QStringLiteral("終了")),
                MenuEntry::Command(mode == 1 ? 32101 : 32120, QStringLiteral("命令"))};
    }
    void SetMode(int m)
    {
        mode = m;
        emit menuChanged();
    }
    int mode = 1;
};

TEST_F(WorkAreaUiTest, TheMenuBarFollowsAViewThatChangesItsCommands)
{
    CMainFrame frame;
    auto* view = new TwoModeView;
    auto* front = new CChildFrame(view);
    frame.AddChildFrame(front);
    frame.ActivateChild(front);
    ASSERT_TRUE(frame.FindAction(32101));
    view->SetMode(2);
    QCoreApplication::processEvents();  // the bar is rebuilt after the command that changed it
    EXPECT_FALSE(frame.FindAction(32101));
    ASSERT_TRUE(frame.FindAction(32120));
    frame.FindAction(32120)->trigger();  // the new command works

    // A view behind another one does not rebuild the bar of the one in front.
    auto* other = new RoutingView;
    auto* otherFrame = new CChildFrame(other);
    frame.ActivateChild(otherFrame);
    view->SetMode(1);
    QCoreApplication::processEvents();
    EXPECT_TRUE(frame.FindAction(31001));
    EXPECT_FALSE(frame.FindAction(32101));
    frame.ActivateChild(front);
    EXPECT_TRUE(frame.FindAction(32101));
}

// A view that disables whatever it does not know (as the ledger's list does).
class StrictView : public TwoModeView {
public:
    bool IsCommandEnabled(int) const override { return false; }
};

TEST_F(WorkAreaUiTest, TheFramesOwnCommandsStayEnabledWhateverTheViewSays)
{
    Start();
    app->OpenWorkArea(8);
    CMainFrame* frame = app->MainFrame();
    auto* view = new StrictView;
    auto* child = new CChildFrame(view);
    frame->ActivateChild(child);
    ASSERT_TRUE(frame->FindAction(ShellIds::kCmdCloseWorkArea));
    EXPECT_TRUE(frame->FindAction(ShellIds::kCmdCloseWorkArea)->isEnabled());
    EXPECT_FALSE(frame->FindAction(32101)->isEnabled());
    frame->ActivateChild(app->WorkAreaFrame());
    delete child;
    frame->FindAction(ShellIds::kCmdCloseWorkArea)->trigger();
    EXPECT_EQ(app->OpenKind(), 0);
}

TEST_F(WorkAreaUiTest, CtrlSIsSwallowedEverywhere)
{
    Start();
    EXPECT_TRUE(app->MainFrame()->OnCommand(ShellIds::kCmdFileSave));
    app->OpenWorkArea(9);
    EXPECT_TRUE(app->MainFrame()->OnCommand(ShellIds::kCmdFileSave));
    EXPECT_TRUE(app->WorkAreaFrame()->OnCommand(ShellIds::kCmdFileSave));
    EXPECT_EQ(app->OpenKind(), 9);
}

// A work area whose modes name themselves: the title follows the one-off work area's totals mode.
TEST_F(WorkAreaUiTest, TitleFollowsTheModeOfTheOneOffWorkArea)
{
    Start();
    app->OpenWorkArea(4);
    CMainFrame* frame = app->MainFrame();
    EXPECT_EQ(frame->windowTitle(), QStringLiteral("ミトセ - 単発帳票管理"));
    WorkAreaView* view = frame->ActiveChild()->View();
    view->OnCommand(32920);
    EXPECT_EQ(frame->windowTitle(), QStringLiteral("ミトセ - 単票集計"));
    view->OnCommand(32935);
    EXPECT_EQ(frame->windowTitle(), QStringLiteral("ミトセ - 単発帳票管理"));
}

}  // namespace
