// A random run of keys and clicks in each work area of the running program, seeded: whatever
// the user presses or clicks, the program goes on. Dialogs are answered (rejected), questions
// answered No, menus and file choosers closed. The run's seed is printed first; a failure replays with
//     HB_MONKEY_SEED=<seed> HB_MONKEY_STEPS=<steps> test_shell_ui --gtest_filter='Monkey*<area>'
// and a longer run is the same with more steps.
#include <QApplication>
#include <QPointer>
#include <QTest>
#include <cstdio>
#include <gtest/gtest.h>
#include <string>

#include "KeyProbe.h"
#include "ShellFixture.h"
#include "SmallJob.h"
#include "common/WorkAreaKinds.h"
#include "common/ui/WorkAreaView.h"
#include "shell/ui/ChildFrame.h"
#include "shell/ui/MainFrame.h"

namespace {

struct Area {
    const char* name;
    int kind;
    std::uint32_t seed;
};

const Area kAreas[] = {
    {"Ledger", kWorkAreaSekisanKanri, 101},       {"Estimate", kWorkAreaSekisanNyuuryoku, 202},
    {"OneOff", kWorkAreaTanpyouKanri, 404},       {"Composite", kWorkAreaFukugouZaiHoshu, 505},
    {"Materials", kWorkAreaBugakeZaiHoshu, 606},  {"UnitMaterials", kWorkAreaTantaiZaiHoshu, 707},
    {"Customers", kWorkAreaTokuisakiKanri, 808},  {"Settings", kWorkAreaKankyouSettei, 909},
};


class MonkeyUiTest : public ShellUiTest, public ::testing::WithParamInterface<Area> {};

TEST_P(MonkeyUiTest, RandomKeysAndClicksLeaveTheProgramRunning)
{
    const Area& a = GetParam();
    const keyprobe::MonkeyPlan plan = keyprobe::PlanFromEnvironment(a.seed, 300);
    std::fprintf(stderr, "monkey %s: HB_MONKEY_SEED=%u HB_MONKEY_STEPS=%d\n", a.name, plan.seed, plan.steps);
    std::fflush(stderr);
    SCOPED_TRACE(std::string("replay with HB_MONKEY_SEED=") + std::to_string(plan.seed) +
                 " HB_MONKEY_STEPS=" + std::to_string(plan.steps));

    messages.SetFallbackAnswer(IDNO);
    keyprobe::ProbeDialogs dialogs;
    keyprobe::NothingBlocks nothingBlocks;
    Start();
    CMainFrame* main = app->MainFrame();
    main->resize(1280, 800);
    main->show();
    main->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(main));
    const std::int64_t job = a.kind == kWorkAreaSekisanNyuuryoku ? MakeSmallJob() : 0;
    const auto open = [&] {
        if (job) {
            app->HandOver = WorkAreaHandOver{0, 0, 1};
            app->OpenWorkArea(a.kind, job);
        } else {
            app->OpenWorkArea(a.kind);
        }
    };
    open();
    ASSERT_TRUE(app->WorkAreaFrame());


    // The work area may close itself (its closing button, Escape in some panes): it is opened
    // again and the run goes on.
    int done = 0, reopened = 0;
    while (done < plan.steps && reopened < 20) {
        QPointer<CChildFrame> frame = app->WorkAreaFrame();
        if (!frame) {
            QTest::qWait(5);
            if (!app->WorkAreaFrame()) {
                ++reopened;
                open();
            }
            frame = app->WorkAreaFrame();
            if (!frame) break;
        }
        const int chunk = std::min(50, plan.steps - done);
        keyprobe::Monkey(main, [&]() -> QWidget* { return frame ? frame->View() : nullptr; },
                         plan.seed + static_cast<std::uint32_t>(done), chunk,
                         [&] { return !frame.isNull() && app->WorkAreaFrame() == frame; });
        done += chunk;
    }
    ASSERT_TRUE(app->MainFrame());
    EXPECT_TRUE(app->MainFrame()->isVisible());
    app->CloseWorkArea();
    EXPECT_EQ(app->OpenKind(), 0);
}

INSTANTIATE_TEST_SUITE_P(Areas, MonkeyUiTest, ::testing::ValuesIn(kAreas),
                         [](const ::testing::TestParamInfo<Area>& i) { return std::string(i.param.name); });

}  // namespace
