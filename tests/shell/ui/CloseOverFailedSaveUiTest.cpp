// Closing a work area, or the program, over a save that fails (a full disk, a refused database):
// the work area says so and asks; いいえ (the default) keeps it open with what was typed, and the
// next close, once the writes go through, stores it; はい closes without it.
#include <QAction>
#include <QApplication>
#include <QTest>
#include <cerrno>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>

#include "KeyProbe.h"
#include "ShellFixture.h"
#include "SmallJob.h"
#include "common/Folders.h"
#include "common/WorkAreaKinds.h"
#include "estimate/face/EstimateIds.h"
#include "estimate/ui/KoujiKouseiPane.h"
#include "estimate/ui/SekisanNyuuryokuView.h"
#include "ids/ShellIds.h"
#include "materials/bugake/ZairyouDb.h"
#include "materials/bugake/ui/BugakeZaiDaibunruiPane.h"
#include "materials/bugake/ui/BugakeZaiHoshuView.h"
#include "platform/FileFaults.h"
#include "platform/dao/DaoDatabase.h"
#include "settings/ui/KankyouSetteiView.h"
#include "settings/ui/MeishouListPane.h"
#include "shell/ui/ChildFrame.h"
#include "shell/ui/MainFrame.h"
#include "support/DaoInternals.h"
#include "support/SheetTyping.h"

namespace {

constexpr const char* kQuestionHead = "保存できなかったデータがあります。";

// How the user leaves the work area.
enum class Road { OwnClosing, AnotherWorkArea, MainWindow };

const char* RoadName(Road r)
{
    switch (r) {
    case Road::OwnClosing: return "its own closing command";
    case Road::AnotherWorkArea: return "another work area";
    case Road::MainWindow: return "the main window's close";
    }
    return "";
}

// A work area with something typed that its close must store, a way to refuse that store, and
// where to read what was stored.
struct Area {
    const char* name;
    int kind;
    int closing;                           // its own closing command
    std::function<void()> refuse;          // the writes of the close fail
    std::function<void()> allow;           // and go through again
    std::function<QString()> shownValue;   // the edit as the work area shows it
};

class CloseOverFailedSaveUiTest : public ShellUiTest {
protected:
    void TearDown() override
    {
        ClearFileFaults();
        ShellUiTest::TearDown();
    }
    void StartShown()
    {
        Start();
        app->MainFrame()->show();
        app->MainFrame()->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(app->MainFrame()));
    }
    void Restart()
    {
        app->ExitInstance();
        app.reset();
        StartShown();
    }
    WorkAreaView* View() const { return app->WorkAreaFrame() ? app->WorkAreaFrame()->View() : nullptr; }
    void Menu(int id)
    {
        QAction* a = app->MainFrame()->FindAction(id);
        ASSERT_TRUE(a) << id;
        a->trigger();
    }
    void Leave(const Area& area, Road road)
    {
        switch (road) {
        case Road::OwnClosing: Menu(area.closing); break;
        case Road::AnotherWorkArea: app->OpenWorkArea(kWorkAreaTokuisakiKanri); break;
        case Road::MainWindow: app->MainFrame()->close(); break;
        }
        QTest::qWait(20);
    }
    // Selects the cell and types `text` as keys, leaving the edit open (the close confirms it).
    static void TypeWithoutEnter(CSpreadSheet& g, int col, int row, const char* text)
    {
        keyprobe::SelectCell(g, col, row);
        for (const char* c = text; *c; ++c) QTest::keyClick(QApplication::focusWidget(), *c);
        ASSERT_TRUE(g.GetEditMode());
    }
    std::vector<std::string> Texts() const
    {
        std::vector<std::string> out;
        for (const MessageRequest& m : messages.Messages()) out.push_back(m.text);
        return out;
    }

    // --- the work areas ---
    std::int64_t jobKey_ = 0;
    int emptyMajorRow_ = 0;

    // 積算入力: an item name typed into the composition; the disk refuses every write.
    Area Estimate()
    {
        return {"積算入力", kWorkAreaSekisanNyuuryoku, EstimateIds::kCmdEndWork, [] { RefuseFileOp(FileOp::Write, ENOSPC); },
                [] { ClearFileFaults(); },
                [this] {
                    auto* v = dynamic_cast<CSekisanNyuuryokuView*>(View());
                    auto* k = v ? dynamic_cast<CKoujiKouseiPane*>(v->Kousei()) : nullptr;
                    return k ? k->Grid()->GetCellValue(2, 1) : QString();
                }};
    }
    void OpenEstimate(bool type)
    {
        if (jobKey_ == 0) jobKey_ = MakeSmallJob();
        app->HandOver = WorkAreaHandOver{0, 0, 1};
        app->OpenWorkArea(kWorkAreaSekisanNyuuryoku, jobKey_);
        auto* view = dynamic_cast<CSekisanNyuuryokuView*>(View());
        ASSERT_TRUE(view);
        ASSERT_TRUE(WaitUntil([&] { return view->Mode() == 1; }));
        if (type) TypeWithoutEnter(*dynamic_cast<CKoujiKouseiPane*>(view->Kousei())->Grid(), 2, 1, Typed().c_str());
    }

    // 歩掛材料保守: a major category renamed; the database refuses changed rows.
    static void RefuseMajors(bool on)
    {
        // Whichever material table the work area shows.
        std::string sql = "DROP TRIGGER IF EXISTS refuse";
        if (on) {
            sql = "CREATE TRIGGER IF NOT EXISTS refuse BEFORE UPDATE ON \"";
            sql += CZairyouDb::kMajorTable;
            sql += "\" BEGIN SELECT RAISE(ABORT, 'refused'); END";
        }
        for (const char* file : CZairyouDb::kFileNames) {
            if (!std::filesystem::exists(Folders::Master() / file)) continue;
            DaoDatabase raw;
            raw.Open(Folders::Master() / file, DaoOpenMode::Shared, false);
            DaoDatabaseInternals::Exec(raw, sql);
        }
    }
    Area Bugake()
    {
        return {"歩掛材料保守", kWorkAreaBugakeZaiHoshu, ShellIds::kCmdCloseWorkArea, [] { RefuseMajors(true); }, [] { RefuseMajors(false); },
                [this] {
                    auto* v = dynamic_cast<CBugakeZaiHoshuView*>(View());
                    return v ? v->MajorPane()->Grid()->GetCellValue(1, emptyMajorRow_) : QString();
                }};
    }
    void OpenBugake(bool type)
    {
        app->OpenWorkArea(kWorkAreaBugakeZaiHoshu);
        auto* view = dynamic_cast<CBugakeZaiHoshuView*>(View());
        ASSERT_TRUE(view);
        ASSERT_TRUE(WaitUntil([&] { return view->Level() == 1; }));
        CSpreadSheet& grid = *view->MajorPane()->Grid();
        if (emptyMajorRow_ == 0) {
            emptyMajorRow_ = 1;
            while (emptyMajorRow_ < grid.GetMaxRows() && !grid.GetCellValue(1, emptyMajorRow_).isEmpty())
                ++emptyMajorRow_;
        }
        if (grid.GetCellValue(1, emptyMajorRow_).isEmpty()) {
            // A row of its own to rename, stored at once as a new name is.
            ASSERT_TRUE(TypeIntoCell(&grid, 1, emptyMajorRow_, QStringLiteral("Haikan")));
        }
        if (type) TypeWithoutEnter(grid, 1, emptyMajorRow_, Typed().c_str());
    }

    // 環境設定: a 注釈 phrase typed in its pane; the disk refuses every write.
    Area Settings()
    {
        return {"環境設定", kWorkAreaKankyouSettei, ShellIds::kCmdCloseWorkArea, [] { RefuseFileOp(FileOp::Write, ENOSPC); },
                [] { ClearFileFaults(); },
                [this] {
                    auto* v = dynamic_cast<CKankyouSetteiView*>(View());
                    auto* p = v ? qobject_cast<CMeishouListPane*>(v->Pane()) : nullptr;
                    return p ? p->Grid(0)->GetCellValue(1, 12) : QString();
                }};
    }
    void OpenSettings(bool type)
    {
        app->OpenWorkArea(kWorkAreaKankyouSettei);
        auto* view = dynamic_cast<CKankyouSetteiView*>(View());
        ASSERT_TRUE(view);
        view->OpenPane(924);
        auto* pane = qobject_cast<CMeishouListPane*>(view->Pane());
        ASSERT_TRUE(pane);
        if (type) {
            ASSERT_TRUE(TypeIntoCell(pane->Grid(0), 1, 12, QString::fromStdString(Typed())));
        }
    }

    void Open(const Area& a, bool type)
    {
        switch (a.kind) {
        case kWorkAreaSekisanNyuuryoku: OpenEstimate(type); break;
        case kWorkAreaBugakeZaiHoshu: OpenBugake(type); break;
        default: OpenSettings(type); break;
        }
    }
    // What this round types: another text each round, so that each close has a change to store.
    std::string Typed() const { return "Kansen" + std::to_string(round_); }
    int round_ = 0;
};

TEST_F(CloseOverFailedSaveUiTest, NoKeepsTheWorkAreaWithItsEditAndTheNextCloseStoresIt)
{
    StartShown();
    for (const Area& area : {Estimate(), Bugake(), Settings()}) {
        for (const Road road : {Road::OwnClosing, Road::AnotherWorkArea, Road::MainWindow}) {
            SCOPED_TRACE(std::string(area.name) + " by " + RoadName(road));
            Restart();
            ++round_;
            Open(area, true);
            WorkAreaView* view = View();
            ASSERT_TRUE(view);
            area.refuse();
            messages.Clear();
            messages.SetFallbackAnswer(IDNO);
            Leave(area, road);

            // Told, then asked with いいえ as the default; いいえ stays with the edit. 積算入力の終了
            // stays without asking: its own road never left over a failed save.
            const auto& shown = messages.Messages();
            const bool asks = !(road == Road::OwnClosing && area.closing == EstimateIds::kCmdEndWork);
            if (!asks) {
                EXPECT_EQ(shown.size(), 1u) << ::testing::PrintToString(Texts());
                EXPECT_EQ(app->OpenKind(), area.kind);
                EXPECT_EQ(View(), view);
            }
            if (asks) {
            ASSERT_GE(shown.size(), 2u) << ::testing::PrintToString(Texts());
            const MessageRequest& question = shown.back();
            EXPECT_EQ(question.text.rfind(kQuestionHead, 0), 0u) << question.text;
            EXPECT_NE(question.text.find(area.name), std::string::npos) << question.text;
            EXPECT_EQ(question.buttons, MsgButtons::YesNo);
            EXPECT_EQ(question.defaultButton, IDNO);
            EXPECT_EQ(shown.size(), 2u) << "one failure box, then the question: "
                                        << ::testing::PrintToString(Texts());
            }
            EXPECT_EQ(app->OpenKind(), area.kind);
            EXPECT_EQ(View(), view);
            EXPECT_TRUE(app->MainFrame()->isVisible());
            EXPECT_EQ(area.shownValue(), QString::fromStdString(Typed()));

            // The writes go through: the same road closes without a word and stores the edit.
            area.allow();
            messages.Clear();
            Leave(area, road);
            EXPECT_TRUE(messages.Messages().empty()) << ::testing::PrintToString(Texts());
            if (road == Road::MainWindow) EXPECT_FALSE(app->MainFrame()->isVisible());
            else EXPECT_NE(app->OpenKind(), area.kind);

            Restart();
            Open(area, false);
            EXPECT_EQ(area.shownValue(), QString::fromStdString(Typed()));
        }
    }
}

TEST_F(CloseOverFailedSaveUiTest, YesClosesWithoutTheEditAfterSayingWhatWasNotStored)
{
    StartShown();
    for (const Area& area : {Estimate(), Bugake(), Settings()}) {
        SCOPED_TRACE(area.name);
        Restart();
        Open(area, false);
        const QString before = area.shownValue();
        ++round_;
        Open(area, true);
        area.refuse();
        messages.Clear();
        messages.QueueAnswer(IDOK);
        messages.QueueAnswer(IDYES);
        Leave(area, Road::AnotherWorkArea);
        ASSERT_EQ(messages.Messages().size(), 2u) << ::testing::PrintToString(Texts());
        EXPECT_EQ(messages.Messages()[1].text.rfind(kQuestionHead, 0), 0u);
        EXPECT_NE(app->OpenKind(), area.kind);
        area.allow();

        Restart();
        Open(area, false);
        EXPECT_EQ(area.shownValue(), before);
    }
}

// The window's close let a failed save go (はい): the shut-down after it saves nothing more.
TEST_F(CloseOverFailedSaveUiTest, TheProgramsEndAfterTheWindowClosedAsksNothingMore)
{
    StartShown();
    OpenEstimate(true);
    RefuseFileOp(FileOp::Write, ENOSPC);
    messages.SetFallbackAnswer(IDYES);
    app->MainFrame()->close();
    ASSERT_EQ(messages.Messages().size(), 2u) << ::testing::PrintToString(Texts());
    ClearFileFaults();
    messages.Clear();
    // The shut-down after the window closed tries no second save of what the user let go.
    app->ExitInstance();
    EXPECT_TRUE(messages.Messages().empty()) << ::testing::PrintToString(Texts());
    app.reset();
    StartShown();
    OpenEstimate(false);
    auto* v = dynamic_cast<CSekisanNyuuryokuView*>(View());
    EXPECT_EQ(dynamic_cast<CKoujiKouseiPane*>(v->Kousei())->Grid()->GetCellValue(2, 1), QStringLiteral("幹線設備"));
}

}  // namespace

namespace {

// The desktop's logout asks the program to save (Qt's session manager): the open work area saves;
// over a failed save it asks when the session lets it (いいえ cancels the logout), and otherwise
// shows nothing. The work area stays open either way; the next request stores it.
TEST_F(CloseOverFailedSaveUiTest, ALogoutSavesTheWorkAreaAndAFailedSaveCancelsIt)
{
    StartShown();
    ++round_;
    OpenEstimate(true);
    WorkAreaView* view = View();
    RefuseFileOp(FileOp::Write, ENOSPC);
    messages.SetFallbackAnswer(IDNO);
    EXPECT_FALSE(app->CommitData(true));
    ASSERT_EQ(messages.Messages().size(), 2u) << ::testing::PrintToString(Texts());
    EXPECT_EQ(messages.Messages()[1].defaultButton, IDNO);
    messages.Clear();
    EXPECT_FALSE(app->CommitData(false));
    EXPECT_TRUE(messages.Messages().empty()) << "no dialog without the session's leave: "
                                             << ::testing::PrintToString(Texts());
    EXPECT_EQ(View(), view);

    ClearFileFaults();
    messages.Clear();
    EXPECT_TRUE(app->CommitData(true));
    EXPECT_TRUE(messages.Messages().empty()) << ::testing::PrintToString(Texts());
    EXPECT_EQ(View(), view);
    Restart();
    OpenEstimate(false);
    auto* v = dynamic_cast<CSekisanNyuuryokuView*>(View());
    EXPECT_EQ(dynamic_cast<CKoujiKouseiPane*>(v->Kousei())->Grid()->GetCellValue(2, 1), QString::fromStdString(Typed()));
}

}  // namespace
