// The take-off sheet's window: picks through the three browse lists, the cell-edit rules with
// their 20012 reports, the column order and colour that survive a restart, the price-adjustment
// dialog's range and limits, and a grab to look at.
#include <QComboBox>
#include <QCoreApplication>
#include <QRadioButton>
#include <QTest>
#include <gtest/gtest.h>

#include "common/KoujiFile.h"
#include "common/KoujiJouhou.h"
#include "common/ui/SpreadSheet.h"
#include "estimate/bugake/HiroiSettings.h"
#include "estimate/sheet/ui/HiroidashiSheet.h"
#include "estimate/bugake/ui/HiroidashiColorDlg.h"
#include "estimate/bugake/ui/TankaZougenDlg.h"
#include "materials/bugake/ZairyouDb.h"
#include "materials/bugake/ui/ZairyouBrowseList.h"
#include "platform/Cp932.h"
#include "platform/FileIo.h"
#include "support/InputMethodStandIn.h"
#include "support/PackedValue.h"
#include "support/ScriptedDialogs.h"
#include "support/TestEnv.h"

namespace {

// Expected texts are written in UTF-8 here but the records hold CP932 bytes, so text is converted
// before it is stored or compared. Text with no CP932 form has no value to unwrap, so it cannot
// slip through as an empty string.
std::string Sjis(const char* utf8) { return Utf8ToCp932(utf8).value(); }

// Runs the event loop until the deferred step has happened (the machine may be busy).
template <class F>
void WaitFor(F done)
{
    // Gives up after 300 turns of 10 ms, about three seconds, and returns without reporting a
    // failure. The caller has to check the awaited state itself afterwards.
    for (int i = 0; i < 300 && !done(); ++i) QTest::qWait(10);
}

class BugakeHiroidashiSheetTest : public DataFolderTest {
protected:
    // The base class goes first so that the data folder is ready. The last row key belongs to the
    // class, not to one table object, so without the reset the keys would depend on which tests
    // ran earlier in the same process.
    void SetUp() override
    {
        DataFolderTest::SetUp();
        CHiroiTable::ResetLastKeyForTest();
        // Ranks are zero-based indexes into the price arrays of a material: rank 1 reads prices[1]
        // and rank 2 reads costs[2].
        header.tankaRank = 1;  // rank A
        header.genkaRank = 2;  // rank B
    }
    // One major, one middle and three materials in the standard table (kind 0).
    void Seed()
    {
        // The records are written from the top down because each child needs the key its parent
        // has after the write. An ASSERT in here leaves Seed alone, not the calling test, which
        // then runs on with a partly filled table.
        CZairyouDb db;
        ASSERT_EQ(db.Open(0, 0), 1);
        ZairyouDaibunruiRec major{};
        CopySjisField(major.name, Sjis("電線"));
        major.row = 1;
        ASSERT_EQ(db.WriteMajor(major), 1);
        ZairyouChuubunruiRec middle{};
        middle.parentKey = major.key;
        CopySjisField(middle.name, Sjis("ＩＶ電線"));
        middle.profitRate = 125000;
        // Row 2, not 1, so the middle class sits at index 1 of its list and a mix-up between the
        // list position and the record count shows.
        middle.row = 2;
        ASSERT_EQ(db.WriteMiddle(middle), 1);
        middleKey = middle.key;
        for (int i = 1; i <= 3; ++i) {
            ZairyouShousaiRec m{};
            m.parentKey = middle.key;
            CopySjisField(m.name, Sjis("ＩＶ"));
            CopySjisField(m.spec, std::to_string(i) + ".6mm");
            CopySjisField(m.unit, "m");
            // Each price array holds a different amount, so reading the wrong rank gives a wrong
            // number. For the third material prices[0] is 300000, prices[1] is 600000 and costs[2]
            // is 90000.
            m.prices[0] = 100000 * i;
            m.prices[1] = 200000 * i;
            m.costs[2] = 30000 * i;
            m.labour[0] = 120;
            m.row = static_cast<std::int16_t>(i);
            ASSERT_EQ(db.WriteDetail(m), 1);
        }
    }
    std::unique_ptr<CHiroidashiSheet> Make()
    {
        // The callbacks point into the fixture, so the sheet has to be destroyed before it; each
        // test keeps the sheet in a local for that reason. They are set after CreateSheet, so the
        // counts start from the finished sheet.
        auto s = std::make_unique<CHiroidashiSheet>(BugakeMethod());
        s->CreateSheet(QRect(0, 0, 1000, 640), "JOB0000000001", kKoujiFolderMitsumori, &header);
        s->rebuildResult = [this] { ++rebuilds; };
        s->editState = [this](int state) { edits.push_back(state); };
        s->ShowSheet(true);
        return s;
    }
    // The sheet of a seeded table with the third material picked into row 1 through the lists.
    std::unique_ptr<CHiroidashiSheet> MakeWithOnePick()
    {
        // The table is filled before the sheet is created, and the clicks follow the parent keys:
        // major, middle, then material. The indexes are zero-based, so 1 is the middle class
        // stored at row 2 and 2 is the material stored at row 3.
        Seed();
        auto s = Make();
        s->Load(7, 1);
        ClickRow(s->List(1103), 0);
        ClickRow(s->List(1104), 1);
        ClickRow(s->List(1105), 2);
        return s;
    }
    static void ClickRow(CZairyouBrowseList* list, int index)
    {
        // The point lies 5 pixels below the top edge of the row: index 2 is two row heights plus 5
        // below the list's top. Nothing is scrolled, so the row must already be in view.
        const QRect r = list->ListRect();
        QTest::mouseClick(list, Qt::LeftButton, {}, QPoint(r.left() + 20, r.top() + index * list->RowHeight() + 5));
    }

    KoujiJouhouRec header{};
    std::int64_t middleKey = 0;
    int rebuilds = 0;
    std::vector<int> edits;
};

TEST_F(BugakeHiroidashiSheetTest, BrowserPickTakesRankPricesAndTheListPositionIntoTheGrid)
{
    Seed();
    auto s = Make();
    s->Load(7, 1);
    ClickRow(s->List(1103), 0);
    ClickRow(s->List(1104), 1);
    ClickRow(s->List(1105), 2);
    const BugakeHiroiRec& r = s->Table().Row(1);
    ASSERT_EQ(Val(r.kind), kHiroiZairyou);
    EXPECT_EQ(Val(r.uriTanka), 600000);  // 単価A of the third material
    EXPECT_EQ(Val(r.genka), 90000);      // 原価B
    // The position is 503: zero-based material row 2, plus 500 for middle row 1, plus 0 for the
    // first major, plus 1 so that the count starts at one.
    EXPECT_EQ(Val(r.masterPosition), 2 + 1 * 500 + 0 + 1);
    EXPECT_EQ(Val(r.riekiRitsu), 125000);
    EXPECT_EQ(s->Grid()->GetCellValue(s->ColumnOfKind(HiroiCol::kKikaku), 1), QStringLiteral("3.6mm"));
    // Stored labour has four implied decimals, so 120 is shown as 0.012.
    EXPECT_EQ(s->Grid()->GetCellValue(s->ColumnOfKind(HiroiCol::kFirstBugake), 1), QStringLiteral("0.012"));
    // The clicks in the major and middle lists must not ask for a rebuild; the one call comes from
    // the material.
    EXPECT_EQ(rebuilds, 1);
    EXPECT_TRUE(s->Table().Modified());

    // A full sheet refuses with the picker's caption.
    for (int row = 1; row <= kBugakeHiroiRows; ++row) s->Table().MutableRow(row).rowKey = row;
    // A nonzero rowKey in each row is enough for the sheet to count as full, although the other
    // fields of rows 2 onward are still empty.
    ClickRow(s->List(1105), 0);
    // This has to stop the test, since back() on an empty list is undefined.
    ASSERT_FALSE(messages.Messages().empty());
    EXPECT_EQ(messages.Messages().back().text, "データが満杯です！");
    EXPECT_EQ(messages.Messages().back().caption, "歩掛材料の拾い出し");
}

TEST_F(BugakeHiroidashiSheetTest, EditRulesReportStartAndEndAndAnEmptyRowBecomesATypedRow)
{
    auto s = Make();
    s->Load(7, 1);
    CSpreadSheet* g = s->Grid();
    const int nameCol = s->ColumnOfKind(HiroiCol::kHinmei);
    const int specCol = s->ColumnOfKind(HiroiCol::kKikaku);
    // An empty row takes only 品名.
    emit g->editModeChanged(specCol, 3, 1, false);
    EXPECT_TRUE(edits.empty());
    // The signals are emitted by hand in the order of a real edit: start, new text, end. The third
    // argument is 1 at the start and 0 at the end, and the last one tells that the cell was
    // changed.
    emit g->editModeChanged(nameCol, 3, 1, false);
    g->SetCellValue(nameCol, 3, QStringLiteral("手入力材料"));
    emit g->editModeChanged(nameCol, 3, 0, true);
    // The reported states run opposite to the grid's mode argument: 0 for a start and 1 for an
    // end.
    EXPECT_EQ(edits, (std::vector<int>{0, 1}));
    EXPECT_EQ(Val(s->Table().Row(3).kind), kHiroiNyuuryoku);
    EXPECT_EQ(Cp932ToUtf8(SjisFieldText(s->Table().Row(3).hinmei)), "手入力材料");

    // Mode 'A': 原価 refused, a rate accepted though shown empty.
    s->SetDisplayMode('A');
    // The row is drawn again after the mode change, so the next edits meet the cells as mode A
    // shows them.
    s->ShowRow(3);
    edits.clear();
    emit g->editModeChanged(s->ColumnOfKind(HiroiCol::kGenka), 3, 1, false);
    EXPECT_TRUE(edits.empty());
    emit g->editModeChanged(s->ColumnOfKind(HiroiCol::kFirstRitsu), 3, 1, false);
    EXPECT_EQ(edits, (std::vector<int>{0}));
}

// With Japanese input on, a key pressed on a cell the sheet refuses (規格 of an empty row) leaves
// the sheet as it was: quantities typed afterwards key by key, BackSpace included, go in whole.
TEST_F(BugakeHiroidashiSheetTest, QuantitiesTypedAfterACompositionOnARefusedCellGoInWhole)
{
    auto s = MakeWithOnePick();
    CSpreadSheet* g = s->Grid();
    // These points hold a grid column and row, not pixels.
    const QPoint spec(s->ColumnOfKind(HiroiCol::kKikaku), 3);
    const struct {
        int kind;
        const char* keys;
        std::int64_t stored;
    } cases[] = {{HiroiCol::kFirstSuuryou, "89\r", 890000},
                 {HiroiCol::kFirstSuuryou + 1, "2\b3\r", 30000},
                 {HiroiCol::kFirstSuuryou + 2, "45\b6\r", 460000}};
    // The keys are traced with BackSpace taking one digit away: 2, BackSpace, 3 leaves 3, and 45,
    // BackSpace, 6 leaves 46. Quantities have four implied decimals, so 46 is stored as 460000. A
    // lost first key would give 9 instead of 89.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        ComposeOnRefusedCellThenType(g, spec, QPoint(s->ColumnOfKind(c.kind), 1), c.keys);
        // The array is one ahead of the column kinds, because suuryou[0] belongs to the standard
        // quantity and kFirstSuuryou maps to suuryou[1].
        EXPECT_EQ(Val(s->Table().Row(1).suuryou[c.kind - HiroiCol::kFirstSuuryou + 1]), c.stored);
    }
    EXPECT_EQ(g->GetCellValue(spec.x(), 3), QString());
    // The refused text must neither appear in the cell nor turn the empty row into a used one.
    EXPECT_FALSE(s->Table().IsUsed(3));
}

// With Japanese input on, a composition under way on 規格 of a material row and then a click on
// another cell (単位, 標準数量 or 品名): the composition is stored in 規格, the clicked cell keeps
// its value and a quantity typed there next is stored whole. An input method that keeps the
// composition past the click leaves 規格 as it was and its text goes nowhere.
TEST_F(BugakeHiroidashiSheetTest, ACompositionEndsInItsOwnCellWhenTheUserClicksAnotherCell)
{
    auto s = MakeWithOnePick();
    CSpreadSheet* g = s->Grid();
    const QPoint spec(s->ColumnOfKind(HiroiCol::kKikaku), 1);
    const struct {
        int kind;
        const char* reading;
        bool answers;
        const char* keys;
    } cases[] = {{HiroiCol::kHyoujunSuuryou, "かいかん", true, "89\r"},
                 {HiroiCol::kTani, "かいかん", true, ""},
                 {HiroiCol::kHinmei, "かいかん", true, ""},
                 {HiroiCol::kTani, "ぎぎ", false, ""},
                 {HiroiCol::kHyoujunSuuryou, "ぎぎ", false, "45\b6\r"}};
    // The cases share one sheet and their order counts. The first three store the reading, each
    // replacing the text rather than adding to it; the last two drop theirs, so the earlier text
    // must still be there. That is why one expected value serves all five.
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.kind << (c.answers ? "" : ", kept"));
        ComposeThenClick(g, spec, QString::fromUtf8(c.reading), QPoint(s->ColumnOfKind(c.kind), 1), c.answers);
        TypeKeysToFocus(c.keys);
        EXPECT_EQ(SjisFieldText(s->Table().Row(1).kikaku), Sjis("かいかん"));
    }
    // The last case overwrites the 89 of the first one, so 46 remains, stored as 460000. The unit
    // and name cells were clicked but not typed into, so they keep the values from the pick.
    EXPECT_EQ(Val(s->Table().Row(1).suuryou[0]), 460000);
    EXPECT_EQ(SjisFieldText(s->Table().Row(1).tani), "m");
    EXPECT_EQ(SjisFieldText(s->Table().Row(1).hinmei), Sjis("ＩＶ"));
    EXPECT_FALSE(s->Table().IsUsed(2));
    EXPECT_TRUE(messages.Messages().empty());
}

TEST_F(BugakeHiroidashiSheetTest, ColumnOrderColourAndWidthsSurviveARestartAndColourFollowsKinds)
{
    // Kind 1 (品名) at grid column 5, kinds 2-5 before it.
    HiroiColumnTable order = HiroiSettings::DefaultColumnOrder();
    // The first five entries turn from 1 2 3 4 5 into 2 3 4 5 1 and the rest stay put. The order
    // is saved before the sheet is made, so the sheet starts with it.
    std::rotate(order.begin(), order.begin() + 1, order.begin() + 5);
    ASSERT_TRUE(HiroiSettings::WriteColumnOrder(order));
    {
        auto s = Make();
        EXPECT_EQ(s->ColumnOfKind(HiroiCol::kHinmei), 5);
        ScriptedDialogs dialogs;
        // The answer is queued before the command that opens the dialog. The cast relies on the
        // colour dialog being the next one to open.
        dialogs.Answer([](QDialog& d) {
            static_cast<CHiroidashiColorDlg&>(d).colour = MakeColorRef(255, 200, 0);
            Press(d, 1);
        });
        s->OnSheetColour();
        // The new colour is applied in a deferred step, so it is not yet there when OnSheetColour
        // returns.
        WaitFor([&] { return s->SheetColour() == MakeColorRef(255, 200, 0); });
        for (int c = 1; c <= kHiroiColumnKinds; ++c) {
            // The colour goes by kind, not by grid position: kinds 1 to 8 take it wherever they
            // stand, and the others keep the pale default. The grid expects red in the high byte,
            // so 255, 200, 0 reads FFC800.
            const bool coloured = s->KindOfColumn(c) <= 8;
            EXPECT_EQ(s->Grid()->Cells().ColumnFormat(c).back, coloured ? 0xFFC800u : 0xDCFFFFu) << c;
        }
        s->Grid()->SetColWidth(5, 31.5);
        // Setting the width in code stands for the user's drag, and the signal, with first and
        // last column both 5, reports it to the sheet.
        emit s->Grid()->columnWidthChanged(5, 5);
    }
    // The file holds the colour as four little-endian bytes with red lowest, so the order is red,
    // green, blue, zero.
    EXPECT_EQ(BytesToHex(ReadWholeFile(HiroiSettings::ColourPath()).value()), "ff c8 00 00");
    // The first sheet is gone by now, so this one can know the order, colour and width from the
    // stored settings alone.
    auto again = Make();
    EXPECT_EQ(again->ColumnOfKind(HiroiCol::kHinmei), 5);
    EXPECT_EQ(again->SheetColour(), MakeColorRef(255, 200, 0));
    EXPECT_DOUBLE_EQ(again->Grid()->GetColWidth(5), 31.5);
    EXPECT_EQ(again->Grid()->Cells().ColumnFormat(5).back, 0xFFC800u);
}

TEST_F(BugakeHiroidashiSheetTest, PriceAdjustmentDialogTakesTheSelectionAndRefusesBelowMinus100)
{
    auto s = Make();
    s->Load(7, 1);
    for (int r = 1; r <= 10; ++r) {
        BugakeHiroiRec& row = s->Table().MutableRow(r);
        row.kind = kHiroiNyuuryoku;
        row.rowKey = r;
        row.uriTanka = 10000000;
    }
    CSpreadSheet* g = s->Grid();
    // Column -1 stands for whole rows. The current cell gives the first corner of the block and
    // the end row the other, so both must be set before the select action runs.
    g->SetCurrentCol(-1);
    g->SetCurrentRow(5);
    g->SetBlockMode(true);
    g->SetBlockEndCol(-1);
    g->SetBlockEndRow(9);
    g->RunAction(CSpreadSheet::ActionSelectBlock);
    g->SetBlockMode(false);

    ScriptedDialogs dialogs;
    // This runs while HandleCommand is still waiting in the dialog. The first OK is refused and
    // leaves the dialog open, which lets the same answer correct the rate and press OK again.
    dialogs.Answer([&](QDialog& d) {
        EXPECT_EQ(Child<QLineEdit>(&d, 1284)->text(), QStringLiteral("5"));
        EXPECT_EQ(Child<QLineEdit>(&d, 1285)->text(), QStringLiteral("9"));
        EXPECT_TRUE(Child<QRadioButton>(&d, 1283)->isChecked());
        SetText(d, 1280, QStringLiteral("-100.01"));
        Press(d, 1);
        EXPECT_TRUE(d.isVisible());
        SetText(d, 1280, QStringLiteral("10"));
        Press(d, 1);
    });
    s->HandleCommand(505);
    ASSERT_FALSE(messages.Messages().empty());
    EXPECT_EQ(messages.Messages()[0].text, "増減率の数値が不正です。");
    // Rows 4 and 10 lie just outside the range and must stay as they were, while 5 and 9 show that
    // both ends are included. Ten percent on 10000000 gives 11000000, which also shows that the
    // refused rate changed nothing.
    EXPECT_EQ(Val(s->Table().Row(4).uriTanka), 10000000);
    EXPECT_EQ(Val(s->Table().Row(5).uriTanka), 11000000);
    EXPECT_EQ(Val(s->Table().Row(9).uriTanka), 11000000);
    EXPECT_EQ(Val(s->Table().Row(10).uriTanka), 10000000);
}

TEST_F(BugakeHiroidashiSheetTest, DeleteAsksOnlyForUsedRowsAndMoveFollowsTheNextClick)
{
    auto s = Make();
    s->Load(7, 1);
    for (int r = 1; r <= 5; ++r) s->Table().MakeTypedRow(r, "R" + std::to_string(r));
    // Kept as a value, since the rows shift when others are deleted; it later tells the restored
    // row from a new one with the same text.
    const std::int64_t second = s->Table().Row(2).rowKey;
    CSpreadSheet* g = s->Grid();
    auto selectRows = [&](int a, int b) {
        g->SetCurrentCol(-1);
        g->SetCurrentRow(a);
        g->SetBlockMode(true);
        g->SetBlockEndCol(-1);
        g->SetBlockEndRow(b);
        g->RunAction(CSpreadSheet::ActionSelectBlock);
        g->SetBlockMode(false);
    };
    selectRows(2, 3);
    ASSERT_TRUE(s->IsCommandEnabled(503));
    messages.QueueAnswer(IDNO);
    s->HandleCommand(503);
    ASSERT_EQ(messages.Messages().size(), 1u);
    EXPECT_EQ(messages.Messages()[0].text, "選択した 2 行目から 3 行目までを削除しますか？");
    EXPECT_EQ(messages.Messages()[0].caption, "削除の確認");
    EXPECT_EQ(Val(s->Table().Row(2).rowKey), second);
    EXPECT_TRUE(g->IsBlockSelected());  // this sheet keeps the block after a No
    messages.QueueAnswer(IDYES);
    // The block is still selected after the No, so the command can be repeated without selecting
    // again. Rows 2 and 3 go, and R4 moves up to row 2.
    s->HandleCommand(503);
    EXPECT_EQ(g->GetCellValue(s->ColumnOfKind(HiroiCol::kHinmei), 2), QStringLiteral("R4"));
    EXPECT_TRUE(s->IsCommandEnabled(513));
    // Command 513 takes the deletion back: the old row 2 returns with its own key and R4 is at row
    // 4 again.
    s->HandleCommand(513);
    EXPECT_EQ(Val(s->Table().Row(2).rowKey), second);
    EXPECT_EQ(g->GetCellValue(s->ColumnOfKind(HiroiCol::kHinmei), 4), QStringLiteral("R4"));

    // Empty rows go without a question.
    messages.Clear();
    // Just rows 1 to 5 are filled, so the block holds nothing worth a question.
    selectRows(8, 9);
    s->HandleCommand(32103);
    EXPECT_TRUE(messages.Messages().empty());

    // 501 on row 1, then a click on row 4: row 1 lands there, rows 2-4 move up.
    g->SetCurrentCol(1);
    g->SetCurrentRow(1);
    g->RunAction(CSpreadSheet::ActionActivateCell);
    // The command itself moves nothing; it arms the move, and the next click supplies the target.
    // The names then read R2, R3, R4, R1, R5.
    s->HandleCommand(501);
    ASSERT_TRUE(s->MovePending());
    emit g->clicked(1, 4);
    EXPECT_FALSE(s->MovePending());
    EXPECT_EQ(g->GetCellValue(s->ColumnOfKind(HiroiCol::kHinmei), 4), QStringLiteral("R1"));
    EXPECT_EQ(g->GetCellValue(s->ColumnOfKind(HiroiCol::kHinmei), 1), QStringLiteral("R2"));
    // Delete, undo and move each changed the rows. The check is a lower bound, so additional
    // rebuilds do not fail it.
    EXPECT_GE(rebuilds, 3);

    // Copy asks with the question icon, naming the row; the copy goes below it.
    messages.Clear();
    g->SetCurrentCol(1);
    g->SetCurrentRow(1);
    g->RunAction(CSpreadSheet::ActionActivateCell);
    ASSERT_TRUE(s->IsCommandEnabled(502));
    messages.QueueAnswer(IDYES);
    s->HandleCommand(502);
    ASSERT_EQ(messages.Messages().size(), 1u);
    EXPECT_EQ(messages.Messages()[0].text, "R2\n\nを複写しますか？");
    EXPECT_EQ(messages.Messages()[0].icon, MsgIcon::Question);
    // The copy is inserted, not written over the next row: R2, R3 becomes R2, R2, R3.
    EXPECT_EQ(g->GetCellValue(s->ColumnOfKind(HiroiCol::kHinmei), 2), QStringLiteral("R2"));
    EXPECT_EQ(g->GetCellValue(s->ColumnOfKind(HiroiCol::kHinmei), 3), QStringLiteral("R3"));
}

// The pictures are for looking at; the test itself checks just that they can be saved beside the
// test program.
TEST_F(BugakeHiroidashiSheetTest, Grab)
{
    Seed();
    auto s = Make();
    s->Load(7, 1);
    ClickRow(s->List(1103), 0);
    ClickRow(s->List(1104), 1);
    ClickRow(s->List(1105), 0);
    ClickRow(s->List(1105), 1);
    // The mark and the typed row are written straight into the table, behind the grid's back, so
    // all rows are redrawn before the grab. Row 3 stays empty to show a gap.
    s->Table().MutableRow(2).cadMark = 1;
    s->Table().MakeTypedRow(4, Sjis("手入力の材料"));
    s->ShowAllRows();
    const QString path = QCoreApplication::applicationDirPath() + "/grab_BugakeHiroidashiSheet.png";
    EXPECT_TRUE(s->grab().save(path));
    CTankaZougenDlg dlg;
    // The range is set before show() so that the dialog can start with it. Shown without a modal
    // loop, it can be grabbed at once.
    dlg.firstRow = 5;
    dlg.lastRow = 9;
    dlg.show();
    EXPECT_TRUE(dlg.grab().save(QCoreApplication::applicationDirPath() + "/grab_TankaZougenDlg.png"));
    CHiroidashiColorDlg colour;
    colour.colour = MakeColorRef(220, 255, 255);
    colour.show();
    EXPECT_TRUE(colour.grab().save(QCoreApplication::applicationDirPath() + "/grab_HiroidashiColorDlg.png"));
}

}  // namespace
