/*
 * Drives the cost sheets much as a user does, with clicks and typed text on the grid, the lists
 * and the dialogs, and then checks the cells, the table behind them, the signals and the messages.
 * The fixture holds one sheet at a time inside its own main window, and Make builds it. Answers to
 * dialogs and message boxes are queued before the action that opens them. Row commands go through
 * HandleCommand by number: 32102 erases, 503 or 32103 deletes, 500 or 32100 inserts, 513 or 32104
 * restores and 501 starts a move.
 */
#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QInputMethodEvent>
#include <QListWidget>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

#include "common/KoujiJouhou.h"
#include "common/OptionSettei.h"
#include "common/ui/DentakuDlg.h"
#include "common/ui/DialogPlacement.h"
#include "common/ui/SjisText.h"
#include "common/ui/SpreadSheet.h"
#include "estimate/keihi/ui/KeihiSheets.h"
#include "platform/Clock.h"
#include "platform/Cp932.h"
#include "settings/ui/KeihiListWnd.h"
#include "support/PackedValue.h"
#include "support/ScriptedDialogs.h"
#include "support/SheetTyping.h"
#include "support/TestEnv.h"

namespace {

constexpr const char* kJob = "JOB0000000001";

// Counts how often the sheet asks for its results to be rebuilt.
class RecordingSink : public IResultSink {
public:
    void Rebuild() override { ++rebuilds; }
    int rebuilds = 0;
};

class KeihiHiroiSheetTest : public DataFolderTest {
protected:
    void SetUp() override
    {
        DataFolderTest::SetUp();
        Clock::Freeze(Clock::FromUtc(2026, 12, 14, 5, 6, 7, 890));
        CKeihiHiroiTable::ResetLastKeys();
        // The job name has to be in the header before Make hands its address to CreateSheet.
        CopySjisField(header.fileName, kJob);
        mainWindow = std::make_unique<QWidget>();
        mainWindow->setGeometry(100, 50, 1024, 700);
        mainWindow->show();
        SetDialogBoundsWindow(mainWindow.get());
    }
    void TearDown() override
    {
        // The sheet is a child of the main window, which would delete it as well. It goes first,
        // while its owner here is still the only one to delete it.
        sheet.reset();
        // The dialogs hold a plain pointer to the window, so it is taken back before the window is
        // destroyed.
        SetDialogBoundsWindow(nullptr);
        mainWindow.reset();
        Clock::Unfreeze();
        DataFolderTest::TearDown();
    }
    template <class Sheet>
    Sheet& Make(int width = 800, int height = 600)
    {
        // The sheet has a Qt parent and a unique_ptr. Deleting it through the pointer also takes
        // it off the parent's list, so it is freed once. A second Make destroys the sheet of the
        // first, and references to that one must not be used afterwards.
        auto* s = new Sheet(mainWindow.get());
        sheet.reset(s);
        // EXPECT and not ASSERT, since ASSERT returns without a value and this function has to
        // return the sheet.
        EXPECT_TRUE(s->CreateSheet(mainWindow.get(), QRect(10, 10, width, height), 6010, &header));
        s->ShowSheet(true);
        return *s;
    }
    CSpreadSheet& Grid() { return *sheet->Grid(); }
    QString Cell(int col, int row) { return Grid().GetCellValue(col, row); }
    void Activate(int col, int row)
    {
        Grid().SetCurrentCol(col);
        Grid().SetCurrentRow(row);
        Grid().RunAction(CSpreadSheet::ActionActivateCell);
    }
    void SelectRows(int a, int b)
    {
        Activate(1, a);
        // Column -1 at both ends selects whole rows, from row a to row b.
        Grid().SetCurrentCol(-1);
        Grid().SetCurrentRow(a);
        Grid().SetBlockEndCol(-1);
        Grid().SetBlockEndRow(b);
        // Block mode is on just for the selection, so that later cell actions work on single cells
        // again.
        Grid().SetBlockMode(true);
        Grid().RunAction(CSpreadSheet::ActionSelectBlock);
        Grid().SetBlockMode(false);
    }
    bool TypeInto(int col, int row, const QString& text)
    {
        Activate(col, row);
        // Turning edit mode on can be refused by the sheet's cell rules. Reading the mode back
        // shows whether the cell took the edit.
        Grid().SetEditMode(true);
        if (!Grid().GetEditMode()) return false;
        // The commit string delivers Japanese text as an input method does, without single key
        // presses. Return then ends the edit and passes the text on to the sheet.
        QInputMethodEvent e;
        e.setCommitString(text);
        QApplication::sendEvent(Grid().EditorWidget(), &e);
        QTest::keyClick(Grid().EditorWidget(), Qt::Key_Return);
        return true;
    }
    void DoubleClick(int col, int row)
    {
        QWidget* vp = Grid().View()->viewport();
        // The cell's rectangle is in screen coordinates and the click needs those of the viewport.
        // The cell has to be scrolled into view, or the click misses it.
        QTest::mouseDClick(vp, Qt::LeftButton, {}, vp->mapFromGlobal(Grid().CellScreenRect(col, row).center()));
    }
    void ClickRow(int row) { ClickCell(1, row); }
    void ClickCell(int col, int row)
    {
        QWidget* vp = Grid().View()->viewport();
        QTest::mouseClick(vp, Qt::LeftButton, {}, vp->mapFromGlobal(Grid().CellScreenRect(col, row).center()));
    }
    // Column 1 of rows 1 to n as shown.
    std::vector<QString> Names(int n)
    {
        std::vector<QString> names;
        for (int r = 1; r <= n; ++r) names.push_back(Cell(1, r));
        return names;
    }
    // Clicks entry `index` of a list as it is drawn.
    void ClickList(int list, int index)
    {
        CKeihiListWnd* l = sheet->List(list);
        // Aims at the middle of the entry's height, counted from the first one drawn.
        const QPoint at(l->ListRect().left() + 20, l->ListRect().top() + l->RowHeight() * index + l->RowHeight() / 2);
        QTest::mouseClick(l, Qt::LeftButton, {}, at);
    }
    void ChooseListItem(int code)
    {
        // The code is captured by value, because the answer runs after this function has returned,
        // once the picker opens.
        dialogs.Answer([code](QDialog& d) {
            auto* list = d.findChild<QListWidget*>();
            // The entry is found by the code in its user data and not by its text or position.
            for (int i = 0; i < list->count(); ++i)
                if (list->item(i)->data(Qt::UserRole).toInt() == code) list->setCurrentRow(i);
            Press(d, 1);
        });
    }
    static void GrabTo(QWidget& w, const char* name)
    {
        const QString folder = QCoreApplication::applicationDirPath() + QStringLiteral("/screenshots");
        // mkpath also succeeds when the folder is already there.
        QDir().mkpath(folder);
        EXPECT_TRUE(w.grab().save(folder + "/" + name + ".png"));
    }

    KoujiJouhouRec header{};
    std::unique_ptr<QWidget> mainWindow;
    std::unique_ptr<CKeihiHiroiSheet> sheet;
    ScriptedDialogs dialogs;
};

}  // namespace

// Follows one list row and one typed row from the first click to the file. The list row comes
// complete, while the typed row opens its amount, rate and base step by step as its attribute is
// chosen.
TEST_F(KeihiHiroiSheetTest, ListClicksAndTypedRowsOnTheLabourRatedSheet)
{
    CBugakeKeihiSheet& s = Make<CBugakeKeihiSheet>();
    RecordingSink sink;
    s.SetResultSink(&sink);
    // The spies are in place before Load, so the counts below also show that loading itself
    // reports no change.
    QSignalSpy changes(&s, &CKeihiHiroiSheet::rowsChanged);
    QSignalSpy edits(&s, &CKeihiHiroiSheet::editStateChanged);
    s.Load(7, 1);
    EXPECT_EQ(Grid().objectName(), "6412");
    EXPECT_EQ(s.List(0)->objectName(), "6413");
    EXPECT_EQ(s.List(1)->objectName(), "6414");
    EXPECT_EQ(Grid().GetCellValue(1, 0), "経費名称");
    ASSERT_TRUE(s.List(0)->IsLoaded());
    ASSERT_GE(s.List(0)->EntryCount(), 2);

    // A master row from the rate list: origin 1, a new key, the master's bytes.
    const KeihiRec picked = s.List(0)->Entries()[1];
    ClickList(0, 1);
    ASSERT_TRUE(s.Table().IsUsed(1));
    EXPECT_EQ(Val(s.Table().Row(1).origin), 1);
    EXPECT_EQ(Val(s.Table().Row(1).master.id), picked.id);
    EXPECT_EQ(Cell(1, 1), SjisToQString(SjisFieldText(picked.name)));
    EXPECT_EQ(Cell(2, 1), QString::fromStdString(KeihiZokuseiName(KeihiAttribute(picked))));
    EXPECT_EQ(changes.count(), 1);
    EXPECT_EQ(sink.rebuilds, 1);
    // A list row keeps its attribute: no picker opens.
    DoubleClick(2, 1);
    EXPECT_EQ(dialogs.Titles().size(), 0);

    // A typed row waits for its attribute before amount or rate can be entered.
    ASSERT_TRUE(TypeInto(1, 3, QStringLiteral("運搬費")));
    EXPECT_EQ(Val(s.Table().Row(3).origin), kKeihiOriginTyped);
    EXPECT_EQ(edits.count(), 2);
    // The signal carries 0 when an edit starts and 1 when it has ended.
    EXPECT_EQ(edits.at(0).at(0).toInt(), 0);
    EXPECT_EQ(edits.at(1).at(0).toInt(), 1);
    EXPECT_FALSE(TypeInto(3, 3, "100"));
    EXPECT_FALSE(TypeInto(4, 3, "5"));
    EXPECT_EQ(edits.count(), 2);  // refused edits say nothing
    ChooseListItem(kKeihiKingaku);
    DoubleClick(2, 3);
    EXPECT_EQ(Cell(2, 3), "金額指定");
    ASSERT_TRUE(TypeInto(3, 3, "15000"));
    // 15000 in ten-thousandths.
    EXPECT_EQ(Val(s.Table().Row(3).master.amount), 150000000);
    ChooseListItem(kKeihiRitsu);
    DoubleClick(2, 3);
    // Changing from fixed amount to rate has cleared the 15000.
    EXPECT_EQ(Cell(3, 3), "");
    ChooseListItem(kTaishouRoumu);
    DoubleClick(5, 3);
    EXPECT_EQ(Cell(5, 3), "労務費合計");
    ASSERT_TRUE(TypeInto(4, 3, "12.5"));
    EXPECT_EQ(Val(s.Table().Row(3).master.rate), 125000);
    // Three pickers in all: the double-click on the list row and the two refused edits opened
    // none.
    EXPECT_EQ(dialogs.Titles(), (QStringList{"経費属性の選択", "経費属性の選択", "経費率の対象の選択"}));
    GrabTo(s, "keihi-sheet-bugake");

    // Saved and loaded again into another sheet: rows 1 and 3, row 2 empty.
    s.Save();
    EXPECT_FALSE(s.Table().IsChanged());
    // A second sheet has its own table, so what it shows must have come from the file.
    CBugakeKeihiSheet other(mainWindow.get());
    ASSERT_TRUE(other.CreateSheet(mainWindow.get(), QRect(0, 0, 800, 600), 6010, &header));
    other.Load(7, 1);
    EXPECT_EQ(other.Grid()->GetCellValue(1, 3), "運搬費");
    EXPECT_EQ(other.Grid()->GetCellValue(4, 3), "12.5");
    EXPECT_EQ(other.Grid()->GetCellValue(1, 2), "");
}

// The fiftieth pick still fits without a message. The next one finds no empty row and is reported
// to the user.
TEST_F(KeihiHiroiSheetTest, AFullSheetRefusesAPickWithAMessage)
{
    CTantaiKeihiSheet& s = Make<CTantaiKeihiSheet>();
    s.Load(3, 1);
    EXPECT_EQ(Grid().GetCellValue(1, 0), "単体経費名称");
    EXPECT_EQ(s.List(0)->objectName(), "6418");
    const KeihiRec rec = s.List(0)->Entries()[0];
    // The handler is called directly, which spares fifty clicks on the list.
    for (int r = 1; r <= 50; ++r) s.OnListPick(rec);
    EXPECT_EQ(Val(s.Table().Row(50).origin), 2);
    EXPECT_TRUE(messages.Messages().empty());
    s.OnListPick(rec);
    ASSERT_EQ(messages.Messages().size(), 1u);
    EXPECT_EQ(messages.Messages()[0].text, "データが満杯です！");
}

// Runs the row commands one after another on four rows. Each step starts from the rows the last
// one left, so the order of the blocks matters.
TEST_F(KeihiHiroiSheetTest, RowCommandsAskTheMembersQuestionsAndRestore)
{
    CTantaiKeihiSheet& s = Make<CTantaiKeihiSheet>();
    s.Load(3, 1);
    for (const char* name : {"一", "二", "三", "四"}) {
        const int r = s.Table().LastUsed() + 1;
        ASSERT_TRUE(TypeInto(1, r, QString::fromUtf8(name)));
    }
    QSignalSpy changes(&s, &CKeihiHiroiSheet::rowsChanged);

    SelectRows(2, 3);
    EXPECT_TRUE(s.IsCommandEnabled(32102));
    // Answering no leaves the rows as they are and, as the count of 1 further down shows, sends no
    // report.
    messages.QueueAnswer(IDNO);
    s.HandleCommand(32102);
    ASSERT_EQ(messages.Messages().size(), 1u);
    EXPECT_EQ(messages.Messages()[0].text, "選択した 2 行目から 3 行目までをしょうきょしますか？");
    EXPECT_EQ(messages.Messages()[0].caption, "消去の確認");
    EXPECT_EQ(Cell(1, 2), "二");

    messages.QueueAnswer(IDYES);
    SelectRows(2, 3);
    s.HandleCommand(503);
    EXPECT_EQ(messages.Messages()[1].text, "選択した 2 行目から 3 行目までを削除しますか？");
    EXPECT_EQ(messages.Messages()[1].caption, "削除の確認");
    // Rows 2 and 3 are gone, and 四 has moved up from row 4 to row 2.
    EXPECT_EQ(Cell(1, 2), "四");
    EXPECT_EQ(changes.count(), 1);
    s.HandleCommand(513);
    EXPECT_EQ(Cell(1, 2), "二");
    EXPECT_EQ(Cell(1, 4), "四");
    // The restore has used up the kept rows, so the command is off again.
    EXPECT_FALSE(s.IsCommandEnabled(32104));

    // Move: 501 on the active row, then a click on the target.
    Activate(1, 1);
    s.HandleCommand(501);
    EXPECT_TRUE(s.IsMoving());
    // While a move waits, a click names its target. 一 goes to row 3, and 二 and 三 move up by one.
    ClickRow(3);
    EXPECT_FALSE(s.IsMoving());
    EXPECT_EQ(Cell(1, 3), "一");
    EXPECT_EQ(Cell(1, 1), "二");

    // A command during an edit ends it first, with the message.
    messages.Clear();
    QSignalSpy edits(&s, &CKeihiHiroiSheet::editStateChanged);
    Activate(1, 4);
    Grid().SetEditMode(true);
    ASSERT_TRUE(Grid().GetEditMode());
    s.HandleCommand(242);
    EXPECT_FALSE(Grid().GetEditMode());
    // One signal for opening the edit and one for the command that ended it.
    ASSERT_EQ(edits.count(), 2);
    EXPECT_EQ(edits.at(1).at(0).toInt(), 1);
    ASSERT_EQ(messages.Messages().size(), 1u);
    EXPECT_EQ(messages.Messages()[0].text, "現在の入力を打ち切ります。");
    EXPECT_EQ(messages.Messages()[0].caption, "入力モード");
}

// The summary loads and saves without an item number, because its rows belong to the whole job.
TEST_F(KeihiHiroiSheetTest, TheSummarySheetKeepsTheJobsRowsInItsFlatFile)
{
    CSoukatuKeihiSheet& s = Make<CSoukatuKeihiSheet>(1100, 500);
    QSignalSpy changes(&s, &CKeihiHiroiSheet::rowsChanged);
    s.LoadSummary();
    EXPECT_EQ(Grid().objectName(), "1392");
    EXPECT_EQ(Grid().GetMaxCols(), 11);
    EXPECT_EQ(Grid().GetCellValue(1, 0), "総括経費名称");
    EXPECT_DOUBLE_EQ(Grid().GetColWidth(5), 35.5);  // the wide set above 1000 pixels
    EXPECT_EQ(s.List(0)->objectName(), "6021");
    ClickList(0, 0);
    ASSERT_TRUE(TypeInto(1, 2, QStringLiteral("運搬費")));
    EXPECT_EQ(Cell(2, 2), "金額指定");  // typed summary rows start as fixed amounts
    ASSERT_TRUE(TypeInto(3, 2, "1000"));
    // One report each for the pick, the name and the amount.
    EXPECT_EQ(changes.count(), 3);
    EXPECT_EQ(Cell(11, 2), "2");
    GrabTo(s, "keihi-sheet-soukatu");

    // Deleting only empty rows changes nothing worth a report on this sheet.
    SelectRows(10, 11);
    s.HandleCommand(32103);
    EXPECT_EQ(changes.count(), 3);
    EXPECT_TRUE(messages.Messages().empty());

    ASSERT_TRUE(s.SaveSummary());
    // Two records of 69 bytes and nothing else; the file has no head.
    EXPECT_EQ(std::filesystem::file_size(MakeKoujiFilePath(KoujiFileKind::SKH, kJob, 0)), 2u * 69);
    CSoukatuKeihiSheet other(mainWindow.get());
    ASSERT_TRUE(other.CreateSheet(mainWindow.get(), QRect(0, 0, 800, 400), 6005, &header));
    other.LoadSummary();
    KeihiHiroiRec rec{};
    ASSERT_TRUE(other.GetRow(2, rec));
    EXPECT_EQ(Val(rec.master.amount), 10000000);
    EXPECT_FALSE(other.GetRow(3, rec));
    // At 800 pixels the narrow set of column widths applies.
    EXPECT_DOUBLE_EQ(other.Grid()->GetColWidth(5), 33.0);
}

TEST_F(KeihiHiroiSheetTest, TheCalculatorFillsAnEditableAmount)
{
    CFukugouKeihiSheet& s = Make<CFukugouKeihiSheet>();
    // The option is global and outlives the test, so its state is noted here and put back at the
    // end.
    const bool was = GlobalOptionSettei().IsDentakuInput() != 0;
    if (!was) GlobalOptionSettei().ToggleDentakuInput();
    s.Load(5, 1);
    ASSERT_TRUE(TypeInto(1, 1, QStringLiteral("運搬費")));  // a composite typed row is a fixed amount
    dialogs.Answer([](QDialog& d) {
        auto& calc = static_cast<CDentakuDlg&>(d);
        // The cast gives the three elements one type, which a loop over a braced list needs. The
        // keys 4, 2 and set enter 42, stored as 420000.
        for (int k : {kDentaku0 + 4, kDentaku0 + 2, int(kDentakuSet)}) calc.OnCommand(k);
    });
    DoubleClick(3, 1);
    // The double-click goes to the calculator, so the cell itself must not open for typing.
    EXPECT_FALSE(Grid().GetEditMode());
    QTest::qWait(20);  // the calculator opens once the double-click has returned
    EXPECT_EQ(dialogs.Pending(), 0u);
    EXPECT_EQ(Val(s.Table().Row(1).master.amount), 420000);
    EXPECT_EQ(Cell(3, 1), "42");
    // Not over a cell the rules refuse.
    DoubleClick(4, 1);
    QTest::qWait(20);
    // Column 4 is the rate, which a fixed amount does not use. One title after the wait means that
    // no second calculator has opened.
    EXPECT_EQ(dialogs.Titles().size(), 1);
    if (!was) GlobalOptionSettei().ToggleDentakuInput();
}

// The grid takes 60 % of the sheet's height. On the unit and composite sheets it takes all but 287
// pixels when that is more: at 800 this is 513 against 480, at 600 it is 313 against 360.
TEST_F(KeihiHiroiSheetTest, GridHeightAndTheReducedScreenByMember)
{
    struct Case {
        KeihiMember member;
        int height, grid;
        bool shrinks, restores;
    } cases[] = {
        {KeihiMember::Bugake, 800, 480, false, false},   // the upper 60 %
        {KeihiMember::Tantai, 600, 360, true, true},     // 240 left below: still 60 %
        {KeihiMember::Tantai, 800, 513, true, true},     // all but 287 pixels
        {KeihiMember::Fukugou, 800, 513, true, false},
        {KeihiMember::Soukatu, 800, 480, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.member));
        // Built from the base class with the member as argument, so one loop serves all four. The
        // assignment destroys the sheet of the case before.
        sheet = std::make_unique<CKeihiHiroiSheet>(c.member, mainWindow.get());
        ASSERT_TRUE(sheet->CreateSheet(mainWindow.get(), QRect(0, 0, 700, c.height), 6010, &header));
        EXPECT_EQ(Grid().height(), c.grid);
        // The lists start 2 pixels below the grid.
        EXPECT_EQ(sheet->List(0)->geometry().top(), c.grid + 2);
        sheet->ShrinkBy(100);
        EXPECT_EQ(sheet->height(), c.shrinks ? c.height - 100 : c.height);
        // The grid gives up the same 100 pixels and is not worked out anew: 513 becomes 413,
        // although 60 % of the remaining 700 would be 420.
        EXPECT_EQ(Grid().height(), c.shrinks ? c.grid - 100 : c.grid);
        sheet->RestoreSize();
        // Only the unit sheet returns to its full height; the composite sheet stays reduced.
        EXPECT_EQ(sheet->height(), c.shrinks && !c.restores ? c.height - 100 : c.height);
        EXPECT_TRUE(sheet->CheckOpen());
    }
}

// A waiting move and the rows kept for restoring last only while the sheet is shown. Both are
// dropped on hiding, so neither can act when the user comes back.
TEST_F(KeihiHiroiSheetTest, HidingTheSheetEndsMoveModeAndForgetsErasedRows)
{
    CBugakeKeihiSheet& s = Make<CBugakeKeihiSheet>();
    s.Load(7, 1);
    ASSERT_TRUE(TypeInto(1, 1, QStringLiteral("一")));
    ASSERT_TRUE(TypeInto(1, 2, QStringLiteral("二")));
    SelectRows(2, 2);
    messages.QueueAnswer(IDYES);
    s.HandleCommand(32102);
    EXPECT_EQ(messages.Messages().at(0).text, "選択した 2 行目を消去しますか？");
    ASSERT_TRUE(s.Table().CanRestore());
    s.ShowSheet(false);
    EXPECT_FALSE(s.isVisible());
    EXPECT_FALSE(s.Table().CanRestore());
    s.ShowSheet(true);
    EXPECT_TRUE(s.List(1)->isVisible());
    Activate(1, 1);
    s.HandleCommand(501);
    ASSERT_TRUE(s.IsMoving());
    s.ShowSheet(false);
    EXPECT_FALSE(s.IsMoving());
}

// Each row command first ends an open edit (with the message) and a waiting move, and every one
// but restore forgets the rows kept for restoring unless it keeps new ones. Erase never drops the
// selection; delete drops it only once it has run; a delete reports even empty rows here.
TEST_F(KeihiHiroiSheetTest, RowCommandsBreakTheEditAndKeepOrForgetRowsAndSelectionByCommand)
{
    // An empty cell in the expected rows below.
    const QString e;
    const char* kBreak = "現在の入力を打ち切ります。";
    const struct {
        const char* name;
        int first, last;  // whole rows selected by their captions, else a click on row `first`
        bool editing;     // an edit is open on the active cell when the command comes
        bool moving;      // a move waits
        int command;
        int answer;       // to the one question, 0 for none
        const char* question;
        const char* caption;
        std::vector<QString> after;  // rows 1-6
        int reports;
        bool selected, restorable;
    } cases[] = {
        {"erase declined", 2, 3, false, false, 32102, IDNO, "選択した 2 行目から 3 行目までをしょうきょしますか？",
         "消去の確認", {"一", "二", "三", "四", e, e}, 0, true, false},
        {"erase", 2, 2, false, true, 32102, IDYES, "選択した 2 行目を消去しますか？", "消去の確認",
         {"一", e, "三", "四", e, e}, 1, true, true},
        {"erase empty rows", 5, 6, false, false, 32102, 0, "", "", {"一", "二", "三", "四", e, e}, 0, true, false},
        {"erase with an edit open", 2, 3, true, false, 32102, IDYES, kBreak, "入力モード",
         {"一", "二", "三", "四", e, e}, 0, false, false},
        {"delete declined", 2, 3, false, false, 503, IDNO, "選択した 2 行目から 3 行目までを削除しますか？",
         "削除の確認", {"一", "二", "三", "四", e, e}, 0, true, false},
        {"delete", 2, 3, false, true, 32103, IDYES, "選択した 2 行目から 3 行目までを削除しますか？",
         "削除の確認", {"一", "四", e, e, e, e}, 1, false, true},
        {"delete one", 4, 4, false, false, 503, IDYES, "選択した 4 行目を削除しますか？", "削除の確認",
         {"一", "二", "三", e, e, e}, 1, false, true},
        {"delete empty rows", 5, 6, false, false, 503, 0, "", "", {"一", "二", "三", "四", e, e}, 1, false, true},
        {"delete without a block", 2, 0, false, true, 503, 0, "", "", {"一", "二", "三", "四", e, e}, 0, false, false},
        {"insert", 2, 0, false, true, 500, 0, "", "", {"一", e, "二", "三", "四", e}, 0, false, false},
        {"insert with an edit open", 2, 0, true, false, 32100, IDOK, kBreak, "入力モード",
         {"一", e, "二", "三", "四", e}, 0, false, false},
        {"restore", 1, 0, false, false, 513, 0, "", "", {"一", "二", "三", "四", "五", e}, 1, false, false},
        // Starting the move forgot the kept rows.
        {"restore while moving", 1, 0, false, true, 32104, 0, "", "", {"一", "二", "三", "四", e, e}, 0, false, false},
    };
    // Each case begins with 一 to 四 in rows 1 to 4 and the deleted 五 kept for restoring, so the
    // last column shows whether the command forgot it or kept new rows. An insert moves rows but
    // sends no report, hence its 0.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Replaces the sheet of the case before. No case saves, so Load finds none of the earlier
        // rows.
        CTantaiKeihiSheet& s = Make<CTantaiKeihiSheet>();
        s.Load(3, 1);
        for (const char* name : {"一", "二", "三", "四", "五"})
            ASSERT_TRUE(TypeInto(1, s.Table().LastUsed() + 1, QString::fromUtf8(name)));
        // Row 5 deleted: something kept for restoring.
        SelectGridRows(&Grid(), 5, 5);
        messages.QueueAnswer(IDYES);
        s.HandleCommand(503);
        ASSERT_TRUE(s.IsCommandEnabled(513));
        // The question asked by the delete above must not count as the command's own message.
        messages.Clear();

        if (c.last) SelectGridRows(&Grid(), c.first, c.last);
        else ClickCell(1, c.first);
        // The move starts after the selection, since a click made while it waits would be taken as
        // its target.
        if (c.moving) {
            s.HandleCommand(501);
            ASSERT_TRUE(s.IsMoving());
        }
        if (c.editing) {
            // This click also drops the block selected above. That is why the erase with an open
            // edit asks only about the edit and then changes no row.
            ClickCell(1, c.first);
            Grid().SetEditMode(true);
            ASSERT_TRUE(Grid().GetEditMode());
        }
        // Created after the setup, so only the reports of the tested command are counted.
        QSignalSpy changes(&s, &CKeihiHiroiSheet::rowsChanged);
        // An answer of 0 stands for a command that asks nothing; the message list must then stay
        // empty.
        if (c.answer) messages.QueueAnswer(c.answer);
        s.HandleCommand(c.command);
        EXPECT_FALSE(s.IsMoving());
        EXPECT_FALSE(Grid().GetEditMode());
        if (c.answer) {
            ASSERT_EQ(messages.Messages().size(), 1u);
            EXPECT_EQ(messages.Messages()[0].text, c.question);
            EXPECT_EQ(messages.Messages()[0].caption, c.caption);
        } else {
            EXPECT_TRUE(messages.Messages().empty());
        }
        EXPECT_EQ(Names(6), c.after);
        EXPECT_EQ(changes.count(), c.reports);
        EXPECT_EQ(Grid().IsBlockSelected(), c.selected);
        // The restore command is enabled just as long as rows are kept, so it shows from outside
        // whether there are some.
        EXPECT_EQ(s.IsCommandEnabled(513), c.restorable);
    }
}

// Restore leaves an open edit alone; the delete of only empty rows reports nothing on the summary
// sheet, and insert there may use the last row.
TEST_F(KeihiHiroiSheetTest, RestoreLeavesAnOpenEditAndTheSummaryInsertsIntoItsLastRow)
{
    CBugakeKeihiSheet& s = Make<CBugakeKeihiSheet>();
    s.Load(7, 1);
    ASSERT_TRUE(TypeInto(1, 1, QStringLiteral("一")));
    ASSERT_TRUE(TypeInto(1, 2, QStringLiteral("二")));
    SelectGridRows(&Grid(), 1, 1);
    messages.QueueAnswer(IDYES);
    s.HandleCommand(32102);
    // Row 3 is clicked so that the edit is open away from row 1, where the restored row will
    // appear.
    ClickCell(1, 3);
    Grid().SetEditMode(true);
    ASSERT_TRUE(Grid().GetEditMode());
    messages.Clear();
    s.HandleCommand(32104);
    EXPECT_TRUE(Grid().GetEditMode());
    EXPECT_TRUE(messages.Messages().empty());
    EXPECT_EQ(Cell(1, 1), "一");
    // Escape closes the edit without entering a text.
    QTest::keyClick(Grid().EditorWidget(), Qt::Key_Escape);

    // Make destroys the labour-rated sheet here, so s must not be used from this line on.
    CSoukatuKeihiSheet& sum = Make<CSoukatuKeihiSheet>(1100, 500);
    sum.LoadSummary();
    ASSERT_TRUE(TypeInto(1, 49, QStringLiteral("運搬費")));
    // Row 50 has to be in view before it can be clicked.
    Grid().SetTopRow(40);
    ClickCell(1, 50);
    EXPECT_TRUE(sum.IsCommandEnabled(500));
    QSignalSpy changes(&sum, &CKeihiHiroiSheet::rowsChanged);
    // At row 50 there is nothing to push down, so the insert leaves row 50 empty and row 49 in
    // place.
    sum.HandleCommand(500);
    EXPECT_EQ(Cell(1, 50), "");
    EXPECT_TRUE(sum.Table().IsUsed(49));
    ClickCell(1, 49);
    // Now the row at 49 moves into the empty last row, which an item sheet allows as well but this
    // sheet needs.
    sum.HandleCommand(500);
    EXPECT_EQ(Cell(1, 50), "運搬費");
    EXPECT_FALSE(sum.IsCommandEnabled(500));  // the last row is used: nothing can move down
    EXPECT_EQ(changes.count(), 0);
}

// Move starts only on a used row, even one scrolled out of view (insert needs it in view); the
// button pressed again or a click on the row itself moves nothing.
TEST_F(KeihiHiroiSheetTest, MoveStartsOnAUsedRowEvenOutOfViewAndInsertNeedsItInView)
{
    CTantaiKeihiSheet& s = Make<CTantaiKeihiSheet>();
    s.Load(3, 1);
    ASSERT_TRUE(TypeInto(1, 1, QStringLiteral("一")));
    ASSERT_TRUE(TypeInto(1, 2, QStringLiteral("二")));
    QSignalSpy changes(&s, &CKeihiHiroiSheet::rowsChanged);

    ClickCell(1, 3);
    EXPECT_FALSE(s.IsCommandEnabled(501));
    // The command number is sent although the command is off, to show that the sheet checks again
    // and ignores it.
    s.HandleCommand(501);
    EXPECT_FALSE(s.IsMoving());

    ClickCell(2, 1);
    s.HandleCommand(501);
    ASSERT_TRUE(s.IsMoving());
    // The command stays on during a move because sending it again is the way to call the move off.
    EXPECT_TRUE(s.IsCommandEnabled(501));
    s.HandleCommand(501);
    EXPECT_FALSE(s.IsMoving());
    s.HandleCommand(501);
    // The target is the row itself, so the move ends without a change and without a report.
    ClickRow(1);
    EXPECT_FALSE(s.IsMoving());
    EXPECT_EQ(changes.count(), 0);

    // Row 50 of an item sheet has no row below to take the insert.
    Grid().SetTopRow(40);
    ClickCell(1, 50);
    EXPECT_FALSE(s.IsCommandEnabled(500));
    // Row 45 has empty rows below it, which is what the insert needs.
    ClickCell(1, 45);
    EXPECT_TRUE(s.IsCommandEnabled(500));

    // Row 2 is out of view since the scroll to row 40, so it is made active without a click. The
    // top row is set again afterwards, which leaves row 2 active but not visible.
    Activate(1, 2);
    Grid().SetTopRow(40);
    ASSERT_FALSE(Grid().IsCellVisible(1, 2));
    EXPECT_FALSE(s.IsCommandEnabled(500));
    s.HandleCommand(500);
    // The insert was ignored; otherwise 二 would have moved down to row 3.
    EXPECT_TRUE(s.Table().IsUsed(2));
    EXPECT_TRUE(s.IsCommandEnabled(501));
    s.HandleCommand(501);
    ASSERT_TRUE(s.IsMoving());
    // Row 45 is empty, so 二 goes straight there and no other row shifts.
    ClickRow(45);
    EXPECT_FALSE(s.IsMoving());
    EXPECT_EQ(Cell(1, 45), "二");
    EXPECT_FALSE(s.Table().IsUsed(2));
    // The one report comes from this last move; the two that were called off and the ignored
    // insert sent none.
    EXPECT_EQ(changes.count(), 1);
}
