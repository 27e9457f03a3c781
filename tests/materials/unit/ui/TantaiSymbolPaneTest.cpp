#include "support/PackedValue.h"
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

#include "common/DaoFieldIo.h"
#include "common/Folders.h"
#include "common/ui/FukkatsuDlg.h"
#include "common/ui/PaneButton.h"
#include "common/ui/SpreadSheet.h"
#include "common/ui/TankaChouseiDlg.h"
#include "materials/unit/ui/SymbolControls.h"
#include "materials/unit/ui/TantaiGroupPane.h"
#include "materials/unit/ui/TantaiSymbolPane.h"
#include "materials/unit/ui/TantaiZaiHoshuView.h"
#include "platform/Cp932.h"
#include "support/DaoInternals.h"
#include "support/ScriptedDialogs.h"
#include "support/TestEnv.h"
#include "support/ClosingView.h"

namespace {

std::string Sjis(const char* utf8) { return Utf8ToCp932(utf8).value(); }

class TantaiSymbolPaneTest : public DataFolderTest {
protected:
    void SetUp() override
    {
        DataFolderTest::SetUp();
        CTantaiDb db;
        ASSERT_EQ(db.Open(1), 1);
        KoujiBunyaRec b;
        CopySjisField(b.name, Sjis("電灯"));
        b.row = 1;
        ASSERT_EQ(db.WriteKoujiBunya(b), 1);
        for (int i = 0; i < 2; ++i) {
            TantaiGroupRec g;
            g.bunyaKey = b.key;
            CopySjisField(g.name, Sjis(i == 0 ? "コンセント" : "スイッチ"));
            g.slot = static_cast<std::int16_t>(i);
            ASSERT_EQ(db.WriteGroup(g), 1);
            groups[i] = g;
        }
    }
    // A symbol with a detail of cost `cost` yen in frame `frame` of group `g`.
    std::int64_t AddSymbol(int g, int frame, const char* name, std::int64_t cost)
    {
        CTantaiDb db;
        EXPECT_EQ(db.Open(1), 1);
        TantaiSymbolRec s;
        s.groupKey = groups[g].key;
        CopySjisField(s.name, Sjis(name));
        s.frame = static_cast<std::int16_t>(frame);
        for (int y = 0; y < 60; y += 3) s.figure[y * 6 + 2] = 0xFF;
        s.lineFigure[0] = 0xF0;
        s.printFigure[4] = 0xFF;
        EXPECT_EQ(db.WriteSymbol(s), 1);
        TantaiShousaiRec d;
        d.key = s.key;
        d.groupKey = groups[g].key;
        d.cost = cost * 10000;
        d.standardPrice = cost * 20000;
        EXPECT_EQ(db.WriteDetail(d), 1);
        return s.key;
    }
    static TantaiShousaiRec Detail(std::int64_t key)
    {
        CTantaiDb db;
        db.Open(0);
        TantaiShousaiRec d;
        db.ReadDetail(d, key);
        return d;
    }
    static TantaiSymbolRec Stored(std::int64_t key)
    {
        CTantaiDb db;
        db.Open(0);
        TantaiSymbolRec s;
        if (!db.ReadSymbol(s, key)) s.key = 0;
        return s;
    }
    ClosingView<CTantaiZaiHoshuView> OpenSymbols(int g, int width = 1000)
    {
        WorkAreaDoc doc;
        doc.kind = kWorkAreaTantaiZaiHoshu;
        auto view = MakeClosingView<CTantaiZaiHoshuView>(doc);
        view->resize(width, 700);
        view->show();
        view->OnInitialUpdate();
        CTantaiDb db;
        db.Open(0);
        KoujiBunyaRec b;
        db.ReadKoujiBunya(b, groups[0].bunyaKey);
        view->ShowGroups(&b);
        view->ShowSymbols(&groups[g]);
        EXPECT_EQ(view->ShownPane(), 3);
        return view;
    }
    static void Click(CPaneButton* b)
    {
        ASSERT_NE(b, nullptr);
        QSignalSpy issued(b, &CPaneButton::commandIssued);
        QTest::mouseClick(b, Qt::LeftButton, {}, b->rect().center());
        EXPECT_TRUE(issued.count() == 1 || issued.wait(2000)) << b->objectName().toStdString();
    }
    static QPoint FrameCenter(CTantaiSymbolPane* pane, int frame)
    {
        return QPoint(pane->Grid().CellLeft(frame) + 30, pane->Grid().CellTop(frame, pane->FirstRow()) + 40);
    }
    static void Grab(QWidget* w, const char* name)
    {
        EXPECT_TRUE(w->grab().save(QCoreApplication::applicationDirPath() + "/grab_unit_" + name + ".png"));
    }
    TantaiGroupRec groups[2];
    static void ExecOnMaster(const char* sql)
    {
        DaoDatabase raw;
        raw.Open(Folders::Master() / CTantaiDb::kFileName, DaoOpenMode::Exclusive, false);
        DaoDatabaseInternals::Exec(raw, sql);
    }
    // Two symbols shown, the first deleted (はい), and from now on the master refuses to remove a
    // stored symbol (until DROP TRIGGER refuse_delete).
    struct RefusedRemoval {
        ClosingView<CTantaiZaiHoshuView> view;
        std::int64_t removed = 0, kept = 0;
    };
    RefusedRemoval DeleteTheFirstSymbolWithItsRemovalRefused()
    {
        RefusedRemoval r;
        r.removed = AddSymbol(0, 0, "埋込コンセント", 100);
        r.kept = AddSymbol(0, 1, "防水コンセント", 200);
        r.view = OpenSymbols(0);
        CTantaiSymbolPane* pane = r.view->SymbolPane();
        QTest::mouseClick(pane->Palette(), Qt::LeftButton, {}, FrameCenter(pane, 0));
        messages.QueueAnswer(IDYES);
        Click(pane->Button(610));
        EXPECT_EQ(Val(pane->Rows().Entry(1).key), r.kept);
        ExecOnMaster("CREATE TRIGGER refuse_delete BEFORE DELETE ON \"単体シンボル\" BEGIN SELECT RAISE(ABORT, 'refused'); END");
        return r;
    }
};

TEST_F(TantaiSymbolPaneTest, FramesFollowTheWidthAndTheArrowsStopAtTheEdges)
{
    AddSymbol(0, 0, "埋込コンセント", 100);
    struct Case {
        int width, columns;
        const char* grab;
    };
    for (const Case& c : {Case{150, 1, nullptr}, Case{900, 3, "symbols_3columns"}, Case{1400, 5, "symbols_5columns"}}) {
        auto view = OpenSymbols(0, c.width);
        CTantaiSymbolPane* pane = view->SymbolPane();
        EXPECT_EQ(Val(pane->Grid().columns), Val(c.columns)) << c.width;
        EXPECT_EQ(pane->Grid().Rows(), (200 + c.columns - 1) / c.columns);
        QWidget* palette = pane->Palette();
        QTest::mouseClick(palette, Qt::LeftButton, {}, FrameCenter(pane, 0));
        ASSERT_EQ(pane->GetSelectedSlot(), 0);
        QTest::keyClick(palette, Qt::Key_Left);
        QTest::keyClick(palette, Qt::Key_Up);
        EXPECT_EQ(pane->GetSelectedSlot(), 0);
        for (int i = 0; i < 80; ++i) QTest::keyClick(palette, Qt::Key_Down);
        EXPECT_EQ(pane->GetSelectedSlot(), c.columns == 1 ? 80 : (199 / c.columns) * c.columns);
        EXPECT_TRUE(pane->SlotInView(pane->GetSelectedSlot()));
        QTest::keyClick(palette, Qt::Key_Down);  // past the last frame row: stays
        EXPECT_TRUE(pane->SlotInView(pane->GetSelectedSlot()));
        if (c.grab) {
            pane->ScrollBar()->setValue(0);
            QTest::mouseClick(palette, Qt::LeftButton, {}, FrameCenter(pane, 0));
            pane->OnCommand(32630);  // in the transfer area
            EXPECT_TRUE(pane->IsCommandEnabled(32632));
            Grab(pane, c.grab);
        }
    }
}

TEST_F(TantaiSymbolPaneTest, EditCommandsWriteNewAndCopiesAtOnceTheRestAtTheSave)
{
    const std::int64_t a = AddSymbol(0, 0, "A", 100);
    const std::int64_t b = AddSymbol(0, 1, "B", 200);
    auto view = OpenSymbols(0);
    CTantaiSymbolPane* pane = view->SymbolPane();
    QWidget* palette = pane->Palette();

    // New symbol by a double-click on an empty frame: written at once in that frame.
    ScriptedDialogs dialogs;
    dialogs.Answer([](QDialog& d) {
        EXPECT_EQ(d.windowTitle(), QStringLiteral("単体シンボル - 新規"));
        SetText(d, 1043, QStringLiteral("露出スイッチ"));
        Press(d, 1);
    });
    QTest::mouseDClick(palette, Qt::LeftButton, {}, FrameCenter(pane, 4));
    const std::int64_t c = pane->Rows().Entry(5).key;
    ASSERT_NE(c, 0);
    EXPECT_EQ(Val(Stored(c).frame), 4);

    // Copy of A: written at once with its detail, B pushed on to frame 2 (stored at the save).
    QTest::mouseClick(palette, Qt::LeftButton, {}, FrameCenter(pane, 0));
    messages.QueueAnswer(IDYES);
    Click(pane->Button(608));
    const std::int64_t copy = pane->Rows().Entry(2).key;
    ASSERT_NE(copy, 0);
    EXPECT_NE(copy, a);
    EXPECT_EQ(Val(Detail(copy).cost), 100 * 10000);
    EXPECT_EQ(Val(pane->Rows().Entry(3).key), b);
    EXPECT_EQ(Val(Stored(b).frame), 1);

    // Delete of A asks; nothing leaves the database before the save.
    messages.Clear();
    messages.QueueAnswer(IDYES);
    Click(pane->Button(610));
    ASSERT_EQ(messages.Messages().size(), 1u);
    EXPECT_EQ(Val(messages.Messages()[0].caption), "単体ｼﾝﾎﾞﾙの削除");
    EXPECT_EQ(Val(Stored(a).key), a);
    // Restore puts it back into frame 0, pushing the copy on.
    dialogs.Answer([](QDialog& d) {
        auto* dlg = qobject_cast<CFukkatsuDlg*>(&d);
        ASSERT_NE(dlg, nullptr);
        emit dlg->Grid()->clicked(1, 1);
        Press(d, 1);
    });
    Click(pane->Button(513));
    EXPECT_EQ(Val(pane->Rows().Entry(1).key), a);
    EXPECT_EQ(Val(pane->Rows().Entry(2).key), copy);
    // Erase B (frame 2) and leave: the save deletes it and keeps its detail.
    QTest::mouseClick(palette, Qt::LeftButton, {}, FrameCenter(pane, 2));
    messages.QueueAnswer(IDYES);
    pane->OnCommand(32102);
    Click(pane->Button(3124));
    EXPECT_EQ(view->ShownPane(), 2);
    EXPECT_EQ(Val(Stored(b).key), 0);
    EXPECT_EQ(Val(Detail(b).key), b);
    EXPECT_EQ(Val(Stored(copy).frame), 1);
}

// The row commands on the frames: only a stored symbol is asked about, erase with the delete
// question; each command first ends a waiting move and empties the price undo lists.
TEST_F(TantaiSymbolPaneTest, RowCommandsAskAboutStoredSymbolsOnlyAndEraseAsksTheDeleteQuestion)
{
    AddSymbol(0, 0, "A", 100);
    AddSymbol(0, 1, "B", 200);
    AddSymbol(0, 3, "C", 300);
    auto view = OpenSymbols(0);
    CTantaiSymbolPane* pane = view->SymbolPane();
    auto select = [&](int frame) {
        QTest::mouseClick(pane->Palette(), Qt::LeftButton, {}, FrameCenter(pane, frame));
        ASSERT_EQ(pane->GetSelectedSlot(), frame);
    };
    auto names = [&] {
        std::vector<std::string> n;
        for (int row = 1; row <= 5; ++row) n.push_back(Cp932ToUtf8(SjisFieldText(pane->Rows().Entry(row).name)));
        return n;
    };
    const char* kAsk = "単体ｼﾝﾎﾞﾙの削除";
    const struct {
        const char* name;
        int frame;
        bool moving;    // a move waits when the command comes
        int command;    // a button, else a menu command through the view
        int answer;     // to the one question, 0 for none
        const char* question;
        const char* caption;
        std::vector<std::string> after;  // frames 0-4
    } cases[] = {
        {"erase declined", 1, true, 32102, IDNO, "B\nを削除しますか？", kAsk, {"A", "B", "", "C", ""}},
        {"erase", 1, false, 32102, IDYES, "B\nを削除しますか？", kAsk, {"A", "", "", "C", ""}},
        {"erase empty", 2, false, 32102, 0, "", "", {"A", "B", "", "C", ""}},
        {"delete declined", 1, true, 610, IDNO, "B\nを削除しますか？", kAsk, {"A", "B", "", "C", ""}},
        {"delete", 0, false, 32103, IDYES, "A\nを削除しますか？", kAsk, {"B", "", "C", "", ""}},
        {"delete empty", 2, false, 610, 0, "", "", {"A", "B", "C", "", ""}},
        {"insert", 0, false, 606, 0, "", "", {"", "A", "B", "", "C"}},
        {"copy declined", 1, false, 608, IDNO, "B\nを複写しますか？", "複写の確認", {"A", "B", "", "C", ""}},
    };
    ScriptedDialogs dialogs;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        pane->LoadSymbols();  // the frames as stored: nothing above writes at once
        dialogs.Answer([](QDialog& d) {
            auto* dlg = qobject_cast<CTankaChouseiDlg*>(&d);
            ASSERT_NE(dlg, nullptr);
            dlg->PercentEdit()->setText(QStringLiteral("10"));
            dlg->ExecuteButton()->click();
        });
        Click(pane->Button(504));
        ASSERT_TRUE(pane->IsCommandEnabled(32770));
        select(c.frame);
        if (c.moving) {
            Click(pane->Button(609));
            ASSERT_TRUE(pane->IsMoving());
        }
        messages.Clear();
        if (c.answer) messages.QueueAnswer(c.answer);
        if (c.command < 1000) Click(pane->Button(c.command));
        else view->OnCommand(c.command);
        EXPECT_FALSE(pane->IsMoving());
        EXPECT_FALSE(pane->IsCommandEnabled(32770));
        if (c.answer) {
            ASSERT_EQ(messages.Messages().size(), 1u);
            EXPECT_EQ(Val(messages.Messages()[0].text), std::string(c.question));
            EXPECT_EQ(Val(messages.Messages()[0].caption), std::string(c.caption));
        } else {
            EXPECT_TRUE(messages.Messages().empty());
        }
        EXPECT_EQ(names(), c.after);
    }

    // A deleted, then B erased: the dialog (from the menu) lists B first; A goes back.
    pane->LoadSymbols();
    select(0);
    messages.QueueAnswer(IDYES);
    Click(pane->Button(610));
    select(0);
    messages.QueueAnswer(IDYES);
    view->OnCommand(32102);
    ASSERT_EQ(names(), (std::vector<std::string>{"", "", "C", "", ""}));
    QStringList listed;
    dialogs.Answer([&listed](QDialog& d) {
        auto* dlg = qobject_cast<CFukkatsuDlg*>(&d);
        ASSERT_NE(dlg, nullptr);
        for (int row = 0; row <= 2; ++row) listed << dlg->Grid()->GetCellValue(2, row);
        emit dlg->Grid()->clicked(1, 2);
        Press(d, 1);
    });
    view->OnCommand(32104);
    EXPECT_EQ(listed, (QStringList{QStringLiteral("単体シンボル"), QStringLiteral("B"), QStringLiteral("A")}));
    EXPECT_EQ(names(), (std::vector<std::string>{"A", "", "C", "", ""}));
}

TEST_F(TantaiSymbolPaneTest, TransferMovesDetailsAtOnceAndTheSymbolsAtTheSave)
{
    const std::int64_t a = AddSymbol(0, 0, "A", 100);
    auto view = OpenSymbols(0);
    CTantaiSymbolPane* pane = view->SymbolPane();
    QTest::mouseClick(pane->Palette(), Qt::LeftButton, {}, FrameCenter(pane, 0));
    pane->OnCommand(32630);
    EXPECT_FALSE(pane->IsCommandEnabled(32631));
    view->ShowGroups(nullptr);
    view->ShowSymbols(&groups[1]);
    ASSERT_TRUE(pane->IsCommandEnabled(32631));
    pane->OnCommand(32631);
    EXPECT_EQ(Val(pane->Rows().Entry(1).key), a);
    EXPECT_EQ(Val(Detail(a).groupKey), Val(groups[1].key));  // at once
    EXPECT_EQ(Val(Stored(a).groupKey), Val(groups[0].key));  // at the save
    view->ShowGroups(nullptr);
    EXPECT_EQ(Val(Stored(a).groupKey), Val(groups[1].key));
}

TEST_F(TantaiSymbolPaneTest, PriceCommandsThroughTheirDialogsAndTheUndoListsLifetime)
{
    const std::int64_t a = AddSymbol(0, 0, "A", 1000);
    auto view = OpenSymbols(0);
    CTantaiSymbolPane* pane = view->SymbolPane();
    EXPECT_FALSE(pane->IsCommandEnabled(32770));
    ScriptedDialogs dialogs;
    dialogs.Answer([](QDialog& d) {
        EXPECT_EQ(d.windowTitle(), QStringLiteral("原価調整"));
        auto* dlg = qobject_cast<CTankaChouseiDlg*>(&d);
        ASSERT_NE(dlg, nullptr);
        dlg->PercentEdit()->setText(QStringLiteral("-10"));
        dlg->ExecuteButton()->click();
    });
    Click(pane->Button(504));
    EXPECT_EQ(Val(Detail(a).cost), 900 * 10000);
    EXPECT_TRUE(pane->IsCommandEnabled(32770));
    // Hidden and shown again without a group (back from the detail): the undo stays.
    pane->Show(false, nullptr);
    pane->Show(true, nullptr);
    EXPECT_TRUE(pane->IsCommandEnabled(32770));
    pane->OnCommand(32770);
    EXPECT_EQ(Val(Detail(a).cost), 1000 * 10000);
    EXPECT_FALSE(pane->IsCommandEnabled(32770));
    // A cancelled dialog changes nothing; a new group empties the lists.
    dialogs.Answer(QDialog::Rejected);
    pane->OnCommand(32767);
    EXPECT_FALSE(pane->IsCommandEnabled(32771));
    dialogs.Answer([](QDialog& d) {
        auto* dlg = qobject_cast<CTankaChouseiDlg*>(&d);
        ASSERT_NE(dlg, nullptr);
        dlg->PercentEdit()->setText(QStringLiteral("5"));
        dlg->ExecuteButton()->click();
    });
    pane->OnCommand(32767);
    EXPECT_EQ(Val(Detail(a).standardPrice), 2100 * 10000);
    EXPECT_TRUE(pane->IsCommandEnabled(32771));
    view->ShowGroups(nullptr);
    view->ShowSymbols(&groups[0]);
    EXPECT_FALSE(pane->IsCommandEnabled(32771));
}

}  // namespace

// A deleted symbol whose removal the database refuses: leaving the symbols says so and stays
// with the symbol gone from the frames (opening the group again would bring it back); once the
// removal goes through, leaving removes it for good.
TEST_F(TantaiSymbolPaneTest, ASymbolWhoseRemovalFailsStaysRemovedOnScreenUntilItIsStored)
{
    auto [view, a, b] = DeleteTheFirstSymbolWithItsRemovalRefused();
    CTantaiSymbolPane* pane = view->SymbolPane();
    messages.Clear();
    Click(pane->Button(3124));
    EXPECT_EQ(view->ShownPane(), 3);
    EXPECT_FALSE(messages.Messages().empty());
    EXPECT_EQ(Val(pane->Rows().Entry(1).key), b);
    EXPECT_EQ(Val(Stored(a).key), a);

    ExecOnMaster("DROP TRIGGER refuse_delete");
    Click(pane->Button(3124));
    EXPECT_EQ(view->ShownPane(), 2);
    EXPECT_EQ(Val(Stored(a).key), 0);
    view->ShowSymbols(&groups[0]);
    EXPECT_EQ(Val(pane->Rows().Entry(1).key), b);
    EXPECT_FALSE(pane->Rows().Holds(2));
}

// 単体材料保守の終了 (or another work area, or the program's end) after a symbol was deleted and
// its removal is refused: the close says so and asks; いいえ keeps the work area with the symbol
// gone from the frames, and the next close, once the removal goes through, stores it.
TEST_F(TantaiSymbolPaneTest, TheWorkAreasCloseOverARefusedRemovalAsksAndNoKeepsIt)
{
    auto [view, a, b] = DeleteTheFirstSymbolWithItsRemovalRefused();
    CTantaiSymbolPane* pane = view->SymbolPane();
    messages.Clear();
    messages.SetFallbackAnswer(IDNO);
    EXPECT_FALSE(view->PrepareClose());
    ASSERT_GE(messages.Messages().size(), 2u);
    const MessageRequest& question = messages.Messages().back();
    EXPECT_EQ(question.text, "保存できなかったデータがあります。\n単体材料保守を終了しますか？");
    EXPECT_EQ(question.defaultButton, IDNO);
    EXPECT_EQ(view->ShownPane(), 3);
    EXPECT_EQ(Val(pane->Rows().Entry(1).key), b);
    EXPECT_EQ(Val(Stored(a).key), a);

    ExecOnMaster("DROP TRIGGER refuse_delete");
    messages.Clear();
    EXPECT_TRUE(view->PrepareClose());
    EXPECT_TRUE(messages.Messages().empty());
    EXPECT_EQ(Val(Stored(a).key), 0);
}

// 複写 that the master refuses (a full disk, here a refusing trigger): the copy is not stored, the
// user is told why the copy was taken back, and the symbol below stays in its frame on screen and
// in the master after the pane is left.
TEST_F(TantaiSymbolPaneTest, ACopyTheMasterRefusesLeavesTheSymbolsWhereTheyWere)
{
    const std::int64_t a = AddSymbol(0, 0, "A", 100);
    const std::int64_t b = AddSymbol(0, 1, "B", 200);
    auto view = OpenSymbols(0);
    CTantaiSymbolPane* pane = view->SymbolPane();
    ExecOnMaster("CREATE TRIGGER refuse_copy BEFORE INSERT ON \"単体シンボル\" BEGIN SELECT RAISE(FAIL, 'disk full'); END");
    QTest::mouseClick(pane->Palette(), Qt::LeftButton, {}, FrameCenter(pane, 0));
    messages.Clear();
    messages.QueueAnswer(IDYES);
    Click(pane->Button(608));
    EXPECT_EQ(Val(pane->Rows().Entry(1).key), a);
    EXPECT_EQ(Val(pane->Rows().Entry(2).key), b);
    EXPECT_EQ(Val(pane->Rows().Entry(3).key), 0);
    ASSERT_FALSE(messages.Messages().empty());
    const std::string said = messages.Messages().back().text;
    EXPECT_EQ(said.rfind(std::string(dao_field::kGroupRolledBackText) + "\n", 0), 0u) << said;
    EXPECT_GT(said.size(), std::string(dao_field::kGroupRolledBackText).size() + 1) << "the cause";
    Click(pane->Button(3124));
    EXPECT_EQ(view->ShownPane(), 2);
    EXPECT_EQ(Val(Stored(b).frame), 1);
    EXPECT_EQ(Val(Stored(a).frame), 0);
}
