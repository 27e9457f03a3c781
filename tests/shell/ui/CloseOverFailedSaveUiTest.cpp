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
#include "common/ui/InplaceEdit.h"
#include "common/ui/PaneButton.h"
#include "common/ui/TaniHoshuWnd.h"
#include "settings/JishaJouhou.h"
#include "settings/ui/JishaJouhouPane.h"
#include "settings/ui/KankyouSetteiView.h"
#include "settings/ui/MeishouListPane.h"
#include "settings/ui/ShokiSetteiWnd.h"
#include "settings/ui/ZeiSetteiPane.h"
#include "ids/CommandIds.h"
#include "shell/ui/ChildFrame.h"
#include "shell/ui/MainFrame.h"
#include "support/DaoInternals.h"
#include "support/SheetTyping.h"

namespace {

constexpr const char* kQuestionHead = "保存できなかったデータがあります。";

// How the user leaves the work area; PaneOk: the OK of the settings window that holds the edit.
enum class Road { OwnClosing, AnotherWorkArea, MainWindow, PaneOk };

const char* RoadName(Road r)
{
    switch (r) {
    case Road::OwnClosing: return "its own closing command";
    case Road::AnotherWorkArea: return "another work area";
    case Road::MainWindow: return "the main window's close";
    case Road::PaneOk: return "the window's own OK";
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
    std::function<void(bool type)> open;   // opens the work area (and window), typing the edit
    std::function<QString()> typed;        // what this round typed, as shownValue shows it
    bool paneOk = false;                   // the edit sits in a settings window with its own OK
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
        case Road::PaneOk: {
            auto* v = dynamic_cast<CKankyouSetteiView*>(View());
            auto* ok = v && v->Pane() ? v->Pane()->findChild<CPaneButton*>(QStringLiteral("2000")) : nullptr;
            ASSERT_TRUE(ok);
            const std::size_t before = messages.Messages().size();
            QTest::mouseClick(ok, Qt::LeftButton, {}, ok->rect().center());
            // The button's command comes from a timer: until it said something or the window went.
            WaitUntil([&] { return messages.Messages().size() != before || !v->Pane() || !v->Pane()->isVisible(); }, 3000);
            break;
        }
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
                },
                [this](bool type) { OpenEstimate(type); }, [this] { return QString::fromStdString(Typed()); }, false};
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
                },
                [this](bool type) { OpenBugake(type); }, [this] { return QString::fromStdString(Typed()); }, false};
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
                },
                [this](bool type) {
                    auto* pane = qobject_cast<CMeishouListPane*>(OpenSettingsWindow(924));
                    ASSERT_TRUE(pane);
                    if (type) {
                        ASSERT_TRUE(TypeIntoCell(pane->Grid(0), 1, 12, QString::fromStdString(Typed())));
                    }
                },
                [this] { return QString::fromStdString(Typed()); }, true};
    }
    // 環境設定 with the settings window of button `id` open.
    QWidget* OpenSettingsWindow(int id)
    {
        app->OpenWorkArea(kWorkAreaKankyouSettei);
        auto* view = dynamic_cast<CKankyouSetteiView*>(View());
        if (!view) return nullptr;
        view->OpenPane(id);
        return view->Pane();
    }
    template <class W>
    W* SettingsWindow() const
    {
        auto* v = dynamic_cast<CKankyouSetteiView*>(View());
        return v ? qobject_cast<W*>(v->Pane()) : nullptr;
    }
    // Types into the in-place editor a click or Enter opened, leaving it open (the close takes it).
    static void TypeIntoEditor(CInplaceEdit* edit, const QString& text)
    {
        ASSERT_TRUE(edit && edit->isVisible());
        QTest::keyClicks(edit, text);
    }

    // 単位保守: unit 5 renamed.
    Area Units()
    {
        Area a = Settings();
        a.name = "単位保守";
        a.shownValue = [this] {
            auto* w = SettingsWindow<CTaniHoshuWnd>();
            return w ? QString::fromLatin1(SjisFieldText(w->WorkingCopy()[5].name).c_str()) : QString();
        };
        a.open = [this](bool type) {
            auto* w = qobject_cast<CTaniHoshuWnd*>(OpenSettingsWindow(926));
            ASSERT_TRUE(w);
            if (!type) return;
            QTest::mouseClick(w, Qt::LeftButton, {}, w->CellInterior(5).center());
            QTest::keyClick(w, Qt::Key_Return);
            w->Editor()->clear();
            TypeIntoEditor(w->Editor(), QString::fromStdString(Typed()));
        };
        return a;
    }
    // 自社情報: the company name.
    Area Company()
    {
        Area a = Settings();
        a.name = "自社情報";
        a.shownValue = [this] {
            auto* w = SettingsWindow<CJishaJouhouPane>();
            return w ? QString::fromLatin1(JishaFieldText(w->Working(0), 0).c_str()) : QString();
        };
        a.open = [this](bool type) {
            auto* w = qobject_cast<CJishaJouhouPane*>(OpenSettingsWindow(922));
            ASSERT_TRUE(w);
            if (!type) return;
            QTest::mouseClick(w, Qt::LeftButton, {}, w->FieldBox(0).center());
            w->Editor()->clear();
            TypeIntoEditor(w->Editor(), QString::fromStdString(Typed()));
        };
        return a;
    }
    // 初期設定: the tax rate, typed (a rate new documents take).
    Area TaxRate()
    {
        Area a = Settings();
        a.name = "初期設定 (税率)";
        a.shownValue = [this] {
            auto* w = SettingsWindow<CShokiSetteiWnd>();
            return w ? QString::number(w->ZeiPane()->Settei().Working().rate / 10000) : QString();
        };
        a.open = [this](bool type) {
            auto* w = qobject_cast<CShokiSetteiWnd*>(OpenSettingsWindow(923));
            ASSERT_TRUE(w);
            if (!type) return;
            CZeiSetteiPane* zei = w->ZeiPane();
            QTest::mouseClick(zei, Qt::LeftButton, {}, CZeiSetteiPane::FieldBox(2).center());
            zei->Editor()->selectAll();
            TypeIntoEditor(zei->Editor(), RateTyped());
        };
        a.typed = [this] { return RateTyped(); };
        return a;
    }
    // Never the stored 5 %, and another each round.
    QString RateTyped() const { return QString::number(10 + round_); }
    // 初期設定: whether a new quotation starts with tax, switched by its radio button.
    Area TaxChoice()
    {
        Area a = Settings();
        a.name = "初期設定 (見積の税)";
        a.shownValue = [this] {
            auto* w = SettingsWindow<CShokiSetteiWnd>();
            return w ? QString::number(w->ZeiPane()->Settei().Working().mitsumoriAri) : QString();
        };
        a.open = [this](bool type) {
            auto* w = qobject_cast<CShokiSetteiWnd*>(OpenSettingsWindow(923));
            ASSERT_TRUE(w);
            if (!type) return;
            const int now = w->ZeiPane()->Settei().Working().mitsumoriAri;
            choice_ = now == 1 ? 0 : 1;
            // 1014 見積有り, 1015 見積無し.
            auto* radio = w->ZeiPane()->findChild<QWidget*>(QString::number(choice_ == 1 ? 1014 : 1015));
            ASSERT_TRUE(radio);
            QTest::mouseClick(radio, Qt::LeftButton, {}, QPoint(6, radio->height() / 2));
        };
        a.typed = [this] { return QString::number(choice_); };
        return a;
    }
    int choice_ = -1;

    void Open(const Area& a, bool type) { a.open(type); }
    // What this round types: another text each round, so that each close has a change to store.
    std::string Typed() const { return "Kansen" + std::to_string(round_); }
    int round_ = 0;
};

TEST_F(CloseOverFailedSaveUiTest, NoKeepsTheWorkAreaWithItsEditAndTheNextCloseStoresIt)
{
    StartShown();
    for (const Area& area : {Estimate(), Bugake(), Settings(), Units(), Company(), TaxRate(), TaxChoice()}) {
        for (const Road road : {Road::OwnClosing, Road::AnotherWorkArea, Road::MainWindow, Road::PaneOk}) {
            if (road == Road::PaneOk && !area.paneOk) continue;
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

            // Told, then asked with いいえ as the default; いいえ stays with the edit. A window's
            // own OK stays open with the edit after saying why.
            const auto& shown = messages.Messages();
            const bool asks = road != Road::PaneOk;
            if (!asks) {
                EXPECT_EQ(shown.size(), 1u) << ::testing::PrintToString(Texts());
                EXPECT_EQ(app->OpenKind(), area.kind);
                EXPECT_EQ(View(), view);
            }
            if (asks) {
            ASSERT_GE(shown.size(), 2u) << ::testing::PrintToString(Texts());
            const MessageRequest& question = shown.back();
            EXPECT_EQ(question.text.rfind(kQuestionHead, 0), 0u) << question.text;
            // The main window's close ends the program: the question says so.
            const char* workArea = road == Road::MainWindow              ? "ミトセを終了しますか"
                                   : area.kind == kWorkAreaKankyouSettei ? "環境設定"
                                                                         : area.name;
            EXPECT_NE(question.text.find(workArea), std::string::npos) << question.text;
            EXPECT_EQ(question.buttons, MsgButtons::YesNo);
            EXPECT_EQ(question.defaultButton, IDNO);
            EXPECT_EQ(shown.size(), 2u) << "one failure box, then the question: "
                                        << ::testing::PrintToString(Texts());
            }
            EXPECT_EQ(app->OpenKind(), area.kind);
            EXPECT_EQ(View(), view);
            EXPECT_TRUE(app->MainFrame()->isVisible());
            EXPECT_EQ(area.shownValue(), area.typed());

            // The writes go through: the same road closes without a word and stores the edit.
            area.allow();
            messages.Clear();
            Leave(area, road);
            EXPECT_TRUE(messages.Messages().empty()) << ::testing::PrintToString(Texts());
            if (road == Road::MainWindow) EXPECT_FALSE(app->MainFrame()->isVisible());
            else if (road == Road::PaneOk) EXPECT_FALSE(dynamic_cast<CKankyouSetteiView*>(View())->Pane());
            else EXPECT_NE(app->OpenKind(), area.kind);

            Restart();
            Open(area, false);
            EXPECT_EQ(area.shownValue(), area.typed());
        }
    }
}

TEST_F(CloseOverFailedSaveUiTest, YesClosesWithoutTheEditAfterSayingWhatWasNotStored)
{
    StartShown();
    for (const Area& area : {Estimate(), Bugake(), Settings(), Units(), Company(), TaxRate(), TaxChoice()}) {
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
        // The disk has room again by the time the user answers: はい still means the edit goes.
        messages.SetOnShow([&](const MessageRequest& m) {
            if (m.text.rfind(kQuestionHead, 0) == 0) area.allow();
        });
        Leave(area, Road::AnotherWorkArea);
        messages.SetOnShow(nullptr);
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

namespace {

// The logout's save request settled the work area; the session's end then quits, which closes the
// main window: that close neither asks again nor saves a second time. A key typed in between
// unsettles it, and the close saves what was typed.
TEST_F(CloseOverFailedSaveUiTest, TheQuitAfterASettledLogoutAsksAndSavesNothingMore)
{
    StartShown();
    // はい over a failed save: the quit asks nothing more and stores nothing.
    ++round_;
    OpenEstimate(true);
    RefuseFileOp(FileOp::Write, ENOSPC);
    messages.SetFallbackAnswer(IDYES);
    EXPECT_TRUE(app->CommitData(true));
    ASSERT_EQ(messages.Messages().size(), 2u) << ::testing::PrintToString(Texts());
    ClearFileFaults();
    messages.Clear();
    app->MainFrame()->close();
    EXPECT_TRUE(messages.Messages().empty()) << ::testing::PrintToString(Texts());
    EXPECT_FALSE(app->MainFrame()->isVisible());
    Restart();
    OpenEstimate(false);
    auto* v = dynamic_cast<CSekisanNyuuryokuView*>(View());
    EXPECT_EQ(dynamic_cast<CKoujiKouseiPane*>(v->Kousei())->Grid()->GetCellValue(2, 1), QStringLiteral("幹線設備"));

    // Saved by the request: the quit writes nothing (a write now would fail and say so).
    Restart();
    ++round_;
    OpenEstimate(true);
    messages.Clear();
    EXPECT_TRUE(app->CommitData(true));
    EXPECT_TRUE(messages.Messages().empty()) << ::testing::PrintToString(Texts());
    RefuseFileOp(FileOp::Write, ENOSPC);
    app->MainFrame()->close();
    EXPECT_TRUE(messages.Messages().empty()) << ::testing::PrintToString(Texts());
    EXPECT_FALSE(app->MainFrame()->isVisible());
    ClearFileFaults();
    Restart();
    OpenEstimate(false);
    v = dynamic_cast<CSekisanNyuuryokuView*>(View());
    EXPECT_EQ(dynamic_cast<CKoujiKouseiPane*>(v->Kousei())->Grid()->GetCellValue(2, 1), QString::fromStdString(Typed()));

    // Typed after the request (the logout was cancelled elsewhere): the close saves it.
    Restart();
    OpenEstimate(false);
    EXPECT_TRUE(app->CommitData(true));
    ++round_;
    v = dynamic_cast<CSekisanNyuuryokuView*>(View());
    TypeWithoutEnter(*dynamic_cast<CKoujiKouseiPane*>(v->Kousei())->Grid(), 2, 1, Typed().c_str());
    messages.Clear();
    app->MainFrame()->close();
    EXPECT_TRUE(messages.Messages().empty()) << ::testing::PrintToString(Texts());
    Restart();
    OpenEstimate(false);
    v = dynamic_cast<CSekisanNyuuryokuView*>(View());
    EXPECT_EQ(dynamic_cast<CKoujiKouseiPane*>(v->Kousei())->Grid()->GetCellValue(2, 1), QString::fromStdString(Typed()));
}

}  // namespace
