/*
 * Drives the pane that lists the materials of one middle category, through its command ids, grid
 * signals and real key presses, and checks both the cells shown and the fixed-point rows behind
 * them. Tests built on the fixture first add materials to a data folder, then open the pane over
 * them in a host widget. Modal dialogs are answered by callbacks queued before the command that
 * opens them, and message boxes are recorded by the fixture for checking afterwards. Commands that
 * recalculate many rows refresh the cells from a timer, so their results are read only after the
 * timers have run out.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>

#include "common/DentakuCalc.h"
#include "common/Money.h"
#include "common/OptionSettei.h"
#include "common/ui/DentakuDlg.h"
#include "common/ui/FukkatsuDlg.h"
#include "common/ui/PaneButton.h"
#include "common/ui/SpreadSheet.h"
#include "materials/bugake/ShousaiFixture.h"
#include "materials/bugake/ZairyouSymbolDb.h"
#include "materials/bugake/ui/BugakeZaiShousaiPane.h"
#include "materials/bugake/ui/GenkaKaraTankaDlg.h"
#include "materials/bugake/ui/IkkatsuNyuuryokuDlg.h"
#include "materials/bugake/ui/TankaKaraGenkaDlg.h"
#include "materials/bugake/ui/TeikaKaraTankaDlg.h"
#include "materials/bugake/ui/ZairyouKubunDlg.h"
#include "support/InputMethodStandIn.h"
#include "support/PackedValue.h"
#include "support/ScriptedDialogs.h"
#include "support/TestEnv.h"

using namespace shousai_fixture;

namespace {

// Shared setup for the pane tests. A test calls Open before it touches pane or grid, and may
// delete the pane and call Open again to start over within the same data folder.
class ShousaiPaneTest : public DataFolderTest {
protected:
    void SetUp() override
    {
        // The base class comes first because MakeMiddles and the materials added later work on the
        // data folder it prepares.
        DataFolderTest::SetUp();
        view.resize(1100, 720);
        mids = MakeMiddles();
    }
    void TearDown() override
    {
        // The pane goes before the base class tears down, since its destructor still writes the
        // column width file. It also has to go before view, its parent widget, is destroyed with
        // the fixture. A test that never opened a pane deletes a null pointer here, which does
        // nothing.
        delete pane;
        DataFolderTest::TearDown();
    }
    // The pane over middle category a of table `kind`, materials "M<row>" at `rows`.
    void Open(std::initializer_list<int> rows, int kind = 1)
    {
        // Kind 1 uses the categories made in SetUp; another kind needs its own set, and mids then
        // refers to that one.
        if (kind != 1) mids = MakeMiddles(kind);
        // The price is 1000 plus the row number, so a price seen later tells which material it
        // came from: row 2 shows 1002.0.
        for (int r : rows) AddMaterial(mids.a.key, r, ("M" + std::to_string(r)).c_str(), 1000 + r, kind);
        pane = new CBugakeZaiShousaiPane;
        ASSERT_EQ(pane->Create(QRect(0, 0, view.width(), view.height()), &view), 1);
        // The table is chosen before the category is shown, because the key in mids.a belongs to
        // the table of that kind.
        pane->SetMaterialTable(kind, 1);
        pane->ShowPane(1, &mids.a);
        grid = pane->Grid();
        // A child widget counts as visible only once its parent is shown, so the visibility checks
        // and the focus handling need this.
        view.show();
    }
    // Column first, then row, as in the grid's own calls. Row 0 is the heading line and materials
    // start at row 1.
    QString Cell(int col, int row) const { return grid->GetCellValue(col, row); }
    QStringList Names(int first, int last) const
    {
        QStringList out;
        for (int r = first; r <= last; ++r) out << Cell(1, r);
        return out;
    }
    // Makes a cell the active one as the user's cursor would: the position is set first and the
    // action then takes it up.
    void Activate(int col, int row)
    {
        grid->SetCurrentCol(col);
        grid->SetCurrentRow(row);
        grid->RunAction(CSpreadSheet::ActionActivateCell);
    }
    // Edits one cell through its real editor and ends with Return. False means that the grid
    // opened no line edit there. True says only that the text was entered: a value the pane then
    // refuses, such as an empty 品名, still gives true, so callers check the cell or the messages as
    // well.
    bool Type(int col, int row, const QString& text)
    {
        Activate(col, row);
        grid->View()->setFocus();
        grid->SetEditMode(true);
        auto* edit = qobject_cast<QLineEdit*>(grid->EditorWidget());
        if (!grid->GetEditMode() || !edit) return false;
        // Replaces the whole old text, so the result does not depend on what the cell held before.
        edit->setText(text);
        QTest::keyClick(edit, Qt::Key_Return);
        return true;
    }
    // A block: columns c1..c2 (-1 whole rows) of rows r1..r2.
    void Select(int c1, int r1, int c2, int r2)
    {
        // The current cell is one corner of the block and the block end the opposite one. Block
        // mode is on only while the action runs, so that later cursor moves do not stretch the
        // selection.
        grid->SetCurrentCol(c1);
        grid->SetCurrentRow(r1);
        grid->SetBlockEndCol(c2);
        grid->SetBlockEndRow(r2);
        grid->SetBlockMode(true);
        grid->RunAction(CSpreadSheet::ActionSelectBlock);
        grid->SetBlockMode(false);
    }
    // Until the refresh timers have fired (however loaded the machine).
    void WaitTimers()
    {
        // Polls in steps of 10 ms for at most 1000 rounds, about ten seconds, and returns as soon
        // as no timer is active.
        for (int i = 0; i < 1000 && pane->TimersActive(); ++i) QTest::qWait(10);
        ASSERT_FALSE(pane->TimersActive());
    }
    // Saves a picture beside the test program for a person to look at. Only the saving is checked
    // here, not what the picture shows.
    void Grab(QWidget* w, const char* name)
    {
        const QString path = QCoreApplication::applicationDirPath() + "/grab_" + name + ".png";
        EXPECT_TRUE(w->grab().save(path));
    }
    // The settings offer a query and a toggle but no setter, so the option is flipped only when it
    // differs from the wanted state. Calling this twice with the same value therefore changes
    // nothing the second time.
    static void SetOption(int (COptionSettei::*is)() const, int (COptionSettei::*toggle)(), bool on)
    {
        if ((GlobalOptionSettei().*is)() != (on ? 1 : 0)) (GlobalOptionSettei().*toggle)();
    }

    QWidget view;
    Middles mids;
    // Owned by the fixture and deleted in TearDown. Tests that delete it early set it to null, or
    // assign a new pane, so that it is not deleted twice.
    CBugakeZaiShousaiPane* pane = nullptr;
    // Belongs to the pane and is valid only as long as that pane; Open fetches it again for each
    // new one.
    CSpreadSheet* grid = nullptr;
};

// The pane's menu becomes the main window's whole menu: the work area's own commands must stay
// in it, or the user cannot leave the work area (900) while materials are shown.
TEST(ShousaiPaneMenu, KeepsTheWorkAreasCommandsAroundThePanesPopups)
{
    const std::vector<MenuEntry> menu = CBugakeZaiShousaiPane::MenuSpec();
    QStringList titles;
    // A popup contributes its text and a plain command its id, so one list checks both kinds and
    // their order.
    for (const MenuEntry& e : menu) titles << (e.IsPopup() ? e.text : QString::number(e.id));
    EXPECT_EQ(titles, (QStringList{"900", "編集↓", "表示↓", "単価調整↓", "一括入力↓", "設定↓", "32704", "外部材料",
                                   "保管/復元↓", "ヘルプ↓", "32000"}));
    // The pane's own popups are the ones shown (its edit menu with the transfer commands).
    const MenuEntry& edit = menu[1];
    EXPECT_EQ(edit.items.front().id, 32100);
    EXPECT_EQ(edit.items.back().id, 32632);
    EXPECT_EQ(menu[3].items.front().text, QStringLiteral("原価を％で増減"));
}

TEST_F(ShousaiPaneTest, ShowsTheMiddleCategoryAndAsksTheViewForLevels)
{
    Open({1, 2, 4});
    // Every second line of the figure is filled: 8 lines of 2 bytes make 128 set bits, the number
    // the pixel count further down relies on.
    ZairyouSymbolRec s{};
    for (int y = 0; y < 16; y += 2) s.displayFigure[2 * y] = s.displayFigure[2 * y + 1] = 0xFF;  // stripes
    ASSERT_TRUE(pane->Rows().SetSymbol(2, s));
    pane->LoadSymbols();
    EXPECT_EQ(Cell(1, 0), "品  名");
    EXPECT_EQ(Cell(29, 0), "記号");
    // Row 3 was left out on purpose: a gap between materials stays a gap and M4 keeps its own row.
    EXPECT_EQ(Names(1, 4), (QStringList{"M1", "M2", "", "M4"}));
    EXPECT_EQ(Cell(5, 2), "1002.0");
    EXPECT_EQ(Cell(28, 2), "Ｃ材");
    EXPECT_TRUE(pane->isVisible());
    EXPECT_EQ(pane->objectName(), "3004");
    EXPECT_TRUE(pane->Button(521)->isEnabled());
    EXPECT_EQ(pane->Button(505)->toolTip(), "現在の単価を、％で増減");
    // Each of the four commands has to raise one signal. 3013 asks for level 2, 3012 and 31001 for
    // level 1; for 31002 only the signal itself is counted.
    QSignalSpy levels(pane, &CBugakeZaiShousaiPane::levelRequested);
    for (int id : {3013, 3012, 31001, 31002}) EXPECT_TRUE(pane->OnCommand(id));
    ASSERT_EQ(levels.size(), 4);
    EXPECT_EQ(levels[0][0].toInt(), 2);
    EXPECT_EQ(levels[1][0].toInt(), 1);
    EXPECT_EQ(levels[2][0].toInt(), 1);
    // Lets the pending layout and painting happen, so that the picture shows the finished pane.
    QApplication::processEvents();
    Grab(pane, "bugake_shousai_pane");

    // The symbol cell: white, the figure's set bits black.
    grid->SetLeftCol(20);
    QApplication::processEvents();
    const QRect cell = grid->CellScreenRect(29, 2);
    const QImage img = grid->grab().toImage();
    // The cell rectangle is in screen coordinates while the image starts at the grid's own corner,
    // so the corner is mapped back before pixels are read.
    const QPoint origin = grid->mapFromGlobal(cell.topLeft());
    Grab(grid, "bugake_shousai_symbols");
    int black = 0, white = 0;
    for (int y = 0; y < cell.height(); ++y)
        for (int x = 0; x < cell.width(); ++x) {
            const QRgb p = img.pixel(origin.x() + x, origin.y() + y);
            // Only pure black and pure white are counted; pixels of another colour, such as a grid
            // line, fall into neither number.
            if (p == qRgb(0, 0, 0)) ++black;
            if (p == qRgb(255, 255, 255)) ++white;
        }
    // With one pixel for each set bit there can be no more than 128 black ones. At least half of
    // them must be there, which leaves room for a cell that shows only part of the figure.
    EXPECT_GE(black, 64);
    EXPECT_LE(black, 128);
    EXPECT_GT(white, 0);

    // Table kind 0: no CSV import.
    pane->SetMaterialTable(0, 1);
    pane->ShowPane(1, nullptr);
    EXPECT_FALSE(pane->Button(521)->isEnabled());
}

TEST_F(ShousaiPaneTest, EditsFollowTheTableKind)
{
    Open({3});
    // Only row 3 holds a material. In a table of kind 1, row 6 refuses a price because it has no
    // 品名, and column 28 refuses typing even on the filled row.
    EXPECT_FALSE(Type(5, 6, "100")) << "an empty row takes its name first";
    EXPECT_FALSE(Type(28, 3, "x"));
    // An allowed edit disables the editing buttons until it ends.
    Activate(1, 6);
    grid->View()->setFocus();
    grid->SetEditMode(true);
    ASSERT_TRUE(grid->GetEditMode());
    EXPECT_FALSE(pane->Button(500)->isEnabled());
    QTest::keyClick(grid->EditorWidget(), Qt::Key_Escape);
    EXPECT_TRUE(pane->Button(500)->isEnabled());

    // A 規格 under a material: a variant of it.
    ASSERT_TRUE(Type(2, 4, "VV 3C"));
    EXPECT_EQ(Cell(1, 4), "M3");
    EXPECT_EQ(Cell(5, 4), "1003.0");
    EXPECT_NE(Val(pane->Rows().Row(4).key), 0);
    // Clearing a number keeps the stored value.
    ASSERT_TRUE(Type(5, 3, ""));
    // Prices are stored in ten-thousandths: 1003 yen is 1003 x 10000 = 10030000. The empty text
    // has not turned it into zero.
    EXPECT_EQ(Val(pane->Rows().Row(3).prices[0]), 10030000);
    // An emptied 品名 is refused and the row shown again.
    messages.Clear();
    ASSERT_TRUE(Type(1, 3, ""));
    ASSERT_EQ(messages.Messages().size(), 1u);
    EXPECT_EQ(messages.Messages()[0].text, "品名は空白にできません。");
    EXPECT_EQ(Cell(1, 3), "M3");

    // The second half needs a pane over a table of kind 0, so the first pane is removed and Open
    // builds the other.
    delete pane;
    pane = nullptr;
    Open({}, 0);
    // Kind 0: every editable cell of an empty row, buttons left as they are.
    Activate(5, 1);
    grid->View()->setFocus();
    grid->SetEditMode(true);
    ASSERT_TRUE(grid->GetEditMode());
    EXPECT_TRUE(pane->Button(500)->isEnabled());
    auto* edit = qobject_cast<QLineEdit*>(grid->EditorWidget());
    ASSERT_NE(edit, nullptr);
    edit->setText("5");
    messages.Clear();
    // The check for a name comes when the edit ends, not when it begins: the price 5 on a nameless
    // row gives the message, and no material is left in row 1.
    QTest::keyClick(edit, Qt::Key_Return);
    ASSERT_EQ(messages.Messages().size(), 1u);
    EXPECT_EQ(messages.Messages()[0].text, "品名は空白にできません。");
    EXPECT_FALSE(pane->Rows().Holds(1));
}

// With Japanese input on, a composition under way on 規格 of a material and then a click on
// another cell (its 品名, its 単価, the 品名 of an empty row): the composition is stored in that
// 規格, the clicked cell keeps its value (no material is made on the empty row) and a price typed
// next is stored whole. An input method that keeps the composition past the click leaves the
// 規格 as it was.
TEST_F(ShousaiPaneTest, ACompositionEndsInItsOwnCellWhenTheUserClicksAnotherCell)
{
    Open({3});
    messages.Clear();
    // answers tells whether the input method gives up its composition at the click, and keys are
    // typed afterwards into whatever has the focus. The order matters: the first three cases store
    // かいかん, and the two that keep their composition must then leave exactly that text, with no ぎぎ
    // in it.
    const struct {
        QPoint clicked;
        const char* reading;
        bool answers;
        const char* keys;
    } cases[] = {{{1, 3}, "かいかん", true, ""},
                 {{5, 3}, "かいかん", true, "89\r"},
                 {{1, 6}, "かいかん", true, ""},
                 {{1, 6}, "ぎぎ", false, ""},
                 {{5, 3}, "ぎぎ", false, "45\b6\r"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.clicked.x() << "," << c.clicked.y() << (c.answers ? "" : ", kept"));
        ComposeThenClick(grid, QPoint(2, 3), QString::fromUtf8(c.reading), c.clicked, c.answers);
        TypeKeysToFocus(c.keys);
        // The same text is expected after every case, because a composition that is kept past the
        // click never reaches the cell.
        EXPECT_EQ(Cell(2, 3), QStringLiteral("かいかん"));
    }
    EXPECT_EQ(SjisFieldText(pane->Rows().Row(3).spec), Utf8ToCp932("かいかん").value());
    EXPECT_EQ(Cell(1, 3), "M3");
    // The last price typed was 4, 5, backspace, 6, which gives 46 and is stored as 46 x 10000. A
    // first key lost to the old composition would show up here.
    EXPECT_EQ(Val(pane->Rows().Row(3).prices[0]), 460000);
    EXPECT_EQ(Cell(1, 6), "");
    // Row 6 was clicked twice, yet a click alone must not create a material there.
    EXPECT_FALSE(pane->Rows().Holds(6));
    EXPECT_TRUE(messages.Messages().empty());
}

TEST_F(ShousaiPaneTest, HidingSavesAndDeletesErasedMaterials)
{
    Open({1, 2});
    // The key is copied now because the row is empty after the erasing, and the stored record can
    // then be found only by its key.
    const std::int64_t k1 = pane->Rows().Row(1).key;
    // Every question that follows is answered with はい unless a test queues something else.
    messages.SetFallbackAnswer(IDYES);
    Select(-1, 1, -1, 1);
    ASSERT_TRUE(pane->IsCommandEnabled(32102));
    messages.Clear();
    pane->OnCommand(32102);
    ASSERT_EQ(messages.Messages().size(), 1u);
    EXPECT_EQ(messages.Messages()[0].text, "選択した 1 行目を消去しますか？");
    EXPECT_EQ(messages.Messages()[0].caption, "消去の確認");
    // Erasing empties the row but does not close the gap, unlike command 503: M2 stays in row 2.
    EXPECT_EQ(Names(1, 2), (QStringList{"", "M2"}));
    ZairyouShousaiRec r{};
    // The erased material is still in the stored table at this point. Only hiding the pane writes
    // the rows and removes it, so the same lookup has to fail after ShowPane(0, nullptr).
    EXPECT_TRUE(StoredDetail(k1, r));
    pane->ShowPane(0, nullptr);
    EXPECT_FALSE(pane->isVisible());
    EXPECT_FALSE(StoredDetail(k1, r));
    EXPECT_FALSE(pane->Rows().IsChanged());
}

TEST_F(ShousaiPaneTest, DeleteAsksTheRightQuestion)
{
    struct Case {
        int first, last;
        const char* question;  // nullptr: none
        QStringList after;     // names of rows 2..6
    };
    // The materials stand in rows 2, 4 and 6, and later rows move up by the number of deleted
    // rows. Deleting 3 to 5 takes M4 away and brings M6 from row 6 to row 3; deleting row 4 brings
    // it to row 5. Deleting the empty row 3 moves M4 to 3 and M6 to 5 and loses nothing, so no
    // question is asked.
    const Case cases[] = {
        {3, 5, "選択した 3 行目から 5 行目までを削除しますか？", {"M2", "M6", "", "", ""}},
        {4, 4, "選択した 4 行目を削除しますか？", {"M2", "", "", "M6", ""}},
        {3, 3, nullptr, {"M2", "M4", "", "M6", ""}},  // only empty rows: they close up
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.first);
        // Each case starts from fresh categories and a new pane, so that the shifted rows of the
        // case before do not count.
        delete pane;
        pane = nullptr;
        mids = MakeMiddles();
        Open({2, 4, 6});
        messages.Clear();
        messages.SetFallbackAnswer(IDYES);
        Select(-1, c.first, -1, c.last);
        pane->OnCommand(503);
        if (c.question) {
            ASSERT_EQ(messages.Messages().size(), 1u);
            EXPECT_EQ(messages.Messages()[0].text, c.question);
            EXPECT_EQ(messages.Messages()[0].caption, "材料詳細の削除");
        } else {
            EXPECT_TRUE(messages.Messages().empty());
        }
        EXPECT_EQ(Names(2, 6), c.after);
        // The selection must be gone afterwards, since its row numbers would now cover other
        // materials.
        EXPECT_FALSE(grid->IsBlockSelected());
    }
}

TEST_F(ShousaiPaneTest, CopyMoveAndRestore)
{
    Open({1, 2, 3});
    messages.SetFallbackAnswer(IDYES);
    // A copy needs no block; the active cell alone names the material.
    Activate(1, 1);
    messages.Clear();
    pane->OnCommand(502);
    ASSERT_EQ(messages.Messages().size(), 1u);
    EXPECT_EQ(messages.Messages()[0].text, "M1\n\nを複写しますか？");
    EXPECT_EQ(messages.Messages()[0].caption, "複写の確認");
    // The copy is inserted next to its source and pushes the later rows down, so M3 is now in row
    // 4.
    EXPECT_EQ(Names(1, 4), (QStringList{"M1", "M1", "M2", "M3"}));

    // The move source clicked again: nothing moves.
    Activate(1, 4);
    // Command 501 only picks up the row of the active cell. The move is carried out, or dropped,
    // by the next click on the grid.
    pane->OnCommand(501);
    EXPECT_TRUE(pane->IsMoving());
    emit grid->clicked(1, 4);
    EXPECT_FALSE(pane->IsMoving());
    EXPECT_EQ(Names(1, 4), (QStringList{"M1", "M1", "M2", "M3"}));
    // Row 4 is still the active one, so M3 is picked up again. The click in row 1 puts it there
    // and the rows between move down by one; the clicked column plays no part.
    pane->OnCommand(501);
    emit grid->clicked(2, 1);
    EXPECT_EQ(Names(1, 4), (QStringList{"M3", "M1", "M1", "M2"}));

    // Delete row 2; the row closing up is renamed; the restore pushes it down again.
    Select(-1, 2, -1, 2);
    pane->OnCommand(503);
    EXPECT_EQ(Names(1, 3), (QStringList{"M3", "M1", "M2"}));
    ASSERT_TRUE(Type(1, 2, "new"));
    ScriptedDialogs dialogs;
    // Queued before the command, because the dialog is modal and OnCommand returns only after it
    // has been closed.
    dialogs.Answer([](QDialog& d) {
        auto* dlg = qobject_cast<CFukkatsuDlg*>(&d);
        ASSERT_NE(dlg, nullptr);
        // The restore list names the deleted material in column 2. The click on its line picks it
        // and button 1 carries out the restore.
        EXPECT_EQ(dlg->Grid()->GetCellValue(2, 1), "M1");
        emit dlg->Grid()->clicked(1, 1);
        Press(d, 1);
    });
    pane->OnCommand(513);
    WaitTimers();
    // The deleted M1 returns to row 2 where it was, and the row renamed in the meantime moves to
    // row 3 instead of being overwritten.
    EXPECT_EQ(Names(1, 5), (QStringList{"M3", "M1", "new", "M2", ""}));
}

TEST_F(ShousaiPaneTest, PriceCommandsRunTheirDialogsAndUndo)
{
    Open({1, 2});
    // A copy, not a reference: the expected prices and costs are worked out from the values before
    // the commands change the row.
    const ZairyouShousaiRec r1 = pane->Rows().Row(1);
    ScriptedDialogs dialogs;
    dialogs.Answer([](QDialog& d) {
        EXPECT_EQ(d.objectName(), "534");
        SetText(d, 1183, "10");
        Press(d, 1);
    });
    pane->OnCommand(32768);
    EXPECT_EQ(pane->PendingTimer(), CBugakeZaiShousaiPane::kTimerPrices);
    EXPECT_EQ(Cell(5, 1), "1001.0") << "the cells follow 30 ms later";
    WaitTimers();
    EXPECT_EQ(Cell(5, 1), "770.7");  // 700.7 yen + 70 (10 %, to whole yen above 100 yen)
    // The percentage has four decimals like the prices, so 10 % is 100000. The expected value
    // starts from the cost, not from the old price.
    EXPECT_EQ(Val(pane->Rows().Row(1).prices[0]), AddPercent(r1.costs[0], 100000));

    // Takes back the price calculation; the cell returns to the price the material was made with.
    pane->OnCommand(32771);
    WaitTimers();
    EXPECT_EQ(Cell(5, 1), "1001.0");
    // A changed cell edit empties the undo lists.
    dialogs.Answer([](QDialog& d) {
        SetText(d, 1187, "50");
        Press(d, 1);
    });
    pane->OnCommand(32769);
    ASSERT_TRUE(Type(1, 2, "changed"));
    pane->OnCommand(32770);
    WaitTimers();
    // The undo command 32770 finds an empty list after the cell edit, so the cost stays at 50 %
    // (500000) of the price. The price saved in r1 still applies, because the price change was
    // undone before.
    EXPECT_EQ(Val(pane->Rows().Row(1).costs[0]), PercentOf(r1.prices[0], 500000));

    // The cost percentage through dialog 369 from its button.
    dialogs.Answer([](QDialog& d) {
        SetText(d, 1290, "-10");
        Press(d, 1);
    });
    pane->OnCommand(504);
    // A pending cost timer shows that the dialog was accepted and costs were recalculated; the new
    // values themselves are not looked at here.
    EXPECT_EQ(pane->PendingTimer(), CBugakeZaiShousaiPane::kTimerCosts);
    EXPECT_EQ(dialogs.Pending(), 0u);
}

TEST_F(ShousaiPaneTest, RateDialogsEnableOkByTheirRule)
{
    struct Case {
        QStringList texts;
        bool ok;
    };
    // OK needs at least one rate above zero and no negative one: 5 alone will do, but 5 together
    // with -1 will not. Text that is no number does not block it, so abc beside a 2 is accepted.
    const Case cases[] = {
        {{"", "", "", ""}, false}, {{"0", "", "", ""}, false}, {{"5", "", "", ""}, true},
        {{"5", "-1", "", ""}, false}, {{"abc", "2", "", ""}, true},
    };
    for (const Case& c : cases) {
        // A new dialog for each case, so that no text is left over from the one before.
        CTankaKaraGenkaDlg dlg;
        const int ids[] = {1187, 1184, 1185, 1186};
        for (int i = 0; i < 4; ++i) SetText(dlg, ids[i], c.texts[i]);
        EXPECT_EQ(dlg.OkButton()->isEnabled(), c.ok) << c.texts.join(',').toStdString();
    }
    CTeikaKaraTankaDlg both;
    EXPECT_FALSE(both.OkButton()->isEnabled());
    both.show();
    Grab(&both, "538_teika_kara_tanka");
    // Only the last rate is a number. The x in the other field counts as 0 and does not keep OK
    // disabled.
    SetText(both, 1186, "60");
    SetText(both, 1180, "x");
    ASSERT_TRUE(both.OkButton()->isEnabled());
    both.OkButton()->click();
    // Eight rates come back in a fixed order, the unfilled ones as 0. Field 1186 is the last of
    // them, and 60 % is 600000.
    EXPECT_EQ(both.Rates(), (std::vector<std::int64_t>{0, 0, 0, 0, 0, 0, 0, 600000}));
    CGenkaKaraTankaDlg genka;
    EXPECT_EQ(genka.windowTitle(), "原価から単価を算出");
    genka.show();
    Grab(&genka, "534_genka_kara_tanka");
    EXPECT_EQ(Child<QPushButton>(&genka, 1)->text(), "実行");
}

TEST_F(ShousaiPaneTest, BatchInputChangesOnlyFilledRowsOfTheSelection)
{
    Open({4, 5, 7, 9, 10});
    // The block covers rows 5 to 9 of column 19, with rows 6 and 8 empty inside it and the filled
    // rows 4 and 10 just outside.
    Select(19, 5, 19, 9);
    ScriptedDialogs dialogs;
    dialogs.Answer([this](QDialog& d) {
        auto& dlg = static_cast<CIkkatsuNyuuryokuDlg&>(d);
        EXPECT_EQ(Child<QLabel>(&d, 1342)->text(), "補助歩掛");
        EXPECT_EQ(dlg.ValueEdit()->text(), "0.000");
        // Because a block is selected, the dialog starts with the range choice and not with all
        // materials.
        EXPECT_TRUE(dlg.RangeRadio()->isChecked());
        SetText(d, 1341, "abc");
        messages.Clear();
        // Text that is no number gives the message and leaves the dialog open, so the same dialog
        // can take 150 next.
        Press(d, 1);
        ASSERT_EQ(messages.Messages().size(), 1u);
        EXPECT_EQ(messages.Messages()[0].text, "数値が不正です");
        EXPECT_EQ(messages.Messages()[0].caption, "エラー");
        SetText(d, 1341, "150");
        Grab(&d, "30747_ikkatsu_nyuuryoku");
        Press(d, 1);
    });
    pane->OnCommand(3027);
    WaitTimers();
    // 150 is stored as 150 x 10000. The labour values begin at column 13, so column 19 is
    // labour[6].
    for (int row : {5, 7, 9}) EXPECT_EQ(Val(pane->Rows().Row(row).labour[6]), 1500000) << row;
    for (int row : {4, 10}) EXPECT_EQ(Val(pane->Rows().Row(row).labour[6]), 0) << row;
    // An empty row inside the selection is passed over; writing a value there would have made a
    // material without a name.
    EXPECT_FALSE(pane->Rows().Holds(6));

    // Class mode over every material.
    dialogs.Answer([](QDialog& d) {
        auto& dlg = static_cast<CIkkatsuNyuuryokuDlg&>(d);
        // The class list starts at index 0 with Ａ材, so the preset Ｃ材 is index 2 and the index 6
        // chosen below is Ｇ材.
        EXPECT_EQ(dlg.ClassList()->currentText(), "Ｃ材");
        dlg.AllRadio()->click();
        dlg.ClassList()->setCurrentIndex(6);
        Press(d, 1);
    });
    pane->OnCommand(3036);
    WaitTimers();
    // Rows 4 and 10 were outside the earlier block, so their change shows that the choice of all
    // materials ignores it.
    EXPECT_EQ(Cell(28, 4), "Ｇ材");
    EXPECT_EQ(Cell(28, 10), "Ｇ材");
}

TEST_F(ShousaiPaneTest, DoubleClicksOpenTheInputAidsOnlyWithTheirOptions)
{
    Open({1, 2});
    // The settings object is global and may hold any state, so both options are set explicitly
    // before the first double click.
    SetOption(&COptionSettei::IsDentakuInput, &COptionSettei::ToggleDentakuInput, false);
    SetOption(&COptionSettei::IsTaniSelect, &COptionSettei::ToggleTaniSelect, false);
    ScriptedDialogs dialogs;
    emit grid->doubleClicked(7, 1);
    emit grid->doubleClicked(3, 1);
    // Events are processed before the check, so a dialog opened from the event loop would be
    // noticed as well.
    QApplication::processEvents();
    EXPECT_TRUE(dialogs.Titles().isEmpty()) << "no dialog with the options off";

    SetOption(&COptionSettei::IsDentakuInput, &COptionSettei::ToggleDentakuInput, true);
    dialogs.Answer([](QDialog& d) {
        auto* calc = qobject_cast<CDentakuDlg*>(&d);
        ASSERT_NE(calc, nullptr);
        // The calculator starts with the cell's value, so it is cleared before 4 and 2 are
        // pressed; otherwise the digits would not be sure to give 42.
        calc->OnCommand(kDentakuClear);
        for (int k : {kDentaku0 + 4, kDentaku0 + 2}) calc->OnCommand(k);
        calc->OnCommand(kDentakuSet);
    });
    emit grid->doubleClicked(7, 1);
    QApplication::processEvents();
    EXPECT_EQ(Cell(7, 1), "991.0") << "written by the timer";
    WaitTimers();
    EXPECT_EQ(Cell(7, 1), "42.0");
    // Column 7 is the second price, prices[1], and 42 is stored as 420000.
    EXPECT_EQ(Val(pane->Rows().Row(1).prices[1]), 420000);
    EXPECT_TRUE(pane->Rows().IsChanged());

    // A result equal to the cell's value writes nothing.
    pane->SaveRows();
    // The value is handed back without a key being pressed, so the result is what the cell already
    // holds.
    dialogs.Answer([](QDialog& d) { static_cast<CDentakuDlg&>(d).OnCommand(kDentakuSet); });
    emit grid->doubleClicked(7, 2);
    QApplication::processEvents();
    WaitTimers();
    EXPECT_EQ(dialogs.Pending(), 0u);
    EXPECT_FALSE(pane->Rows().IsChanged());

    // The unit picker with its option on; cancelled, it changes nothing.
    SetOption(&COptionSettei::IsTaniSelect, &COptionSettei::ToggleTaniSelect, true);
    dialogs.Answer(QDialog::Rejected);
    emit grid->doubleClicked(3, 1);
    QApplication::processEvents();
    EXPECT_EQ(dialogs.Pending(), 0u);
    EXPECT_EQ(Cell(3, 1), "m");
    EXPECT_FALSE(pane->Rows().IsChanged());
    // Switched off again, so that the global option does not stay on after this part.
    SetOption(&COptionSettei::IsTaniSelect, &COptionSettei::ToggleTaniSelect, false);

    // The class picker and the symbol dialog (cells in view only); the symbol is written at once.
    const auto shown = dialogs.Titles().size();
    emit grid->doubleClicked(28, 2);
    QApplication::processEvents();
    EXPECT_EQ(dialogs.Titles().size(), shown) << "column 28 is out of view";
    grid->SetLeftCol(20);
    QApplication::processEvents();
    dialogs.Answer([](QDialog& d) {
        auto* list = Child<QListWidget>(&d, CZairyouKubunDlg::kCtlList);
        ASSERT_NE(list, nullptr);
        list->setCurrentRow(4);
        Press(d, 1);
    });
    emit grid->doubleClicked(28, 2);
    QApplication::processEvents();
    EXPECT_EQ(Cell(28, 2), "Ｅ材");
    EXPECT_EQ(Val(pane->Rows().Row(2).kubun), 4);
    dialogs.Answer([](QDialog& d) { Press(d, 1); });
    emit grid->doubleClicked(29, 2);
    QApplication::processEvents();
    EXPECT_EQ(dialogs.Pending(), 0u);
    CZairyouSymbolDb sym;
    // Read through a separate database object and without saving the rows, so the symbol has to be
    // in the stored table already.
    ASSERT_EQ(sym.Open(), 1);
    ZairyouSymbolRec back{};
    EXPECT_EQ(sym.Read(back, pane->Rows().Row(2).key), 1);
    // Empty rows offer nothing.
    emit grid->doubleClicked(28, 9);
    QApplication::processEvents();
}

TEST_F(ShousaiPaneTest, RightClickFillsTheFilledRowsOfAOneColumnBlock)
{
    Open({3, 4, 7, 8});
    ScriptedDialogs dialogs;
    // Two columns, one cell, whole rows: nothing.
    Select(15, 3, 16, 8);
    emit grid->rightClicked(1, 15, 4, 0, 0);
    Select(15, 3, 15, 3);
    emit grid->rightClicked(1, 15, 3, 0, 0);
    Select(-1, 3, -1, 8);
    emit grid->rightClicked(1, 15, 4, 0, 0);
    Select(15, 3, 15, 8);
    emit grid->rightClicked(2, 15, 4, 0, 0);  // not click type 1
    emit grid->rightClicked(1, 15, 9, 0, 0);  // outside the block
    EXPECT_TRUE(dialogs.Titles().isEmpty());

    // Column 15 is labour[2]. The block holds four materials, with rows 5 and 6 empty between
    // them.
    Select(15, 3, 15, 8);
    dialogs.Answer([](QDialog& d) {
        auto* calc = qobject_cast<CDentakuDlg*>(&d);
        ASSERT_NE(calc, nullptr);
        calc->OnCommand(kDentakuClear);
        // 1.23456: more decimals than the column shows
        for (int k : {kDentaku0 + 1, int(kDentakuPoint), kDentaku0 + 2, kDentaku0 + 3, kDentaku0 + 4, kDentaku0 + 5,
                      kDentaku0 + 6})
            calc->OnCommand(k);
        calc->OnCommand(kDentakuSet);
    });
    // The click falls on the empty row 5. It counts all the same, because it lies inside the block
    // and not because of what the row holds.
    emit grid->rightClicked(1, 15, 5, 0, 0);
    // 1.23456 x 10000 is 12345.6, which is rounded to 12346. The stored value keeps four decimals
    // even where the column shows fewer.
    for (int row : {3, 4, 7, 8}) EXPECT_EQ(Val(pane->Rows().Row(row).labour[2]), 12346) << row;
    EXPECT_EQ(Cell(15, 5), "");
    EXPECT_FALSE(Cell(15, 3).isEmpty());
}

TEST_F(ShousaiPaneTest, ColumnWidthsSurviveThePane)
{
    Open({});
    // Setting the width from code is followed by the signal a user's drag would send, since the
    // pane learns of the change through it.
    grid->SetColWidth(5, 7.0);
    emit grid->columnWidthChanged(5, 5);
    delete pane;  // writes the width file
    pane = new CBugakeZaiShousaiPane;
    ASSERT_EQ(pane->Create(QRect(0, 0, view.width(), view.height()), &view), 1);
    EXPECT_DOUBLE_EQ(pane->Grid()->GetColWidth(5), 7.0);
    // The neighbouring column keeps its 13.0, so the saved width has gone to the right column. In
    // ColumnWidths the index is one less than the column number, hence 4 for column 5.
    EXPECT_DOUBLE_EQ(pane->Grid()->GetColWidth(6), 13.0);
    EXPECT_DOUBLE_EQ(pane->ColumnWidths()[4].width, 7.0);
}

}  // namespace

namespace {

// Tab goes through every column of the row, from the frozen 品名 and 規格 on to 単位 and the
// prices, the typed text kept in each; shift+Tab comes back the same way.
TEST_F(ShousaiPaneTest, TabWalksEveryEditableColumnOfTheRow)
{
    Open({1});
    view.activateWindow();
    // Key focus exists only in an active window; without waiting, focusWidget could be null when
    // the first key is sent.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&view));
    Activate(kColName, 1);
    grid->View()->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F2);
    ASSERT_TRUE(grid->GetEditMode());
    for (int col = kColSpec; col <= kColFirstValue + 2; ++col) {
        // The focus widget is looked up anew for every key, because Tab closes one editor and
        // opens the next, which may be another widget.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_EQ(grid->GetActiveRow(), 1) << "to column " << col;
        EXPECT_EQ(grid->GetActiveCol(), col);
        EXPECT_TRUE(grid->GetEditMode()) << "an edit opens on column " << col;
    }
    // Ctrl+A selects the old price, so the 7 replaces it instead of being added to its digits.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_7);
    // Shift+Tab ends the edit like Tab does: it stores the 7 before it moves one column to the
    // left.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(grid->GetActiveCol(), kColFirstValue + 1);
    EXPECT_EQ(Cell(kColFirstValue + 2, 1), "7.0") << "the value typed before shift+Tab is kept";
    for (int col = kColFirstValue; col >= kColName; --col) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
        EXPECT_EQ(grid->GetActiveCol(), col);
        EXPECT_EQ(grid->GetActiveRow(), 1);
    }
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    EXPECT_FALSE(grid->GetEditMode());
    EXPECT_EQ(Cell(kColName, 1), "M1");
}

// A cell ended with Return or Esc keeps the focus in the grid, in the frozen 品名 and 規格 as in
// the other columns: Tab and shift+Tab then move between the cells, and nothing typed next lands
// in another field of the window.
TEST_F(ShousaiPaneTest, TabAfterReturnOrEscapeStaysInTheGrid)
{
    Open({1, 2});
    view.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&view));
    // Two frozen columns and one that scrolls, each ended once with Return and once with Esc, as
    // either key could leave the focus elsewhere.
    for (int col : {kColName, kColSpec, kColFirstValue}) {
        for (Qt::Key end : {Qt::Key_Return, Qt::Key_Escape}) {
            SCOPED_TRACE(testing::Message() << "column " << col << (end == Qt::Key_Return ? " Return" : " Esc"));
            Activate(col, 1);
            grid->View()->setFocus();
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_F2);
            ASSERT_TRUE(grid->GetEditMode());
            QTest::keyClick(QApplication::focusWidget(), end);
            ASSERT_FALSE(grid->GetEditMode());
            // The position is read after the end key, because Return may move the active cell. The
            // Tab checks are then relative to wherever it stands.
            const int row = grid->GetActiveRow(), at = grid->GetActiveCol();
            ASSERT_TRUE(QApplication::focusWidget() && grid->isAncestorOf(QApplication::focusWidget()));
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            EXPECT_EQ(grid->GetActiveCol(), at + 1);
            EXPECT_EQ(grid->GetActiveRow(), row);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
            EXPECT_EQ(grid->GetActiveCol(), at);
            EXPECT_EQ(grid->GetActiveRow(), row);
            // Checked a second time, since shift+Tab is the move that could leave the grid
            // backwards.
            ASSERT_TRUE(QApplication::focusWidget() && grid->isAncestorOf(QApplication::focusWidget()));
        }
    }
    EXPECT_EQ(Names(1, 2), (QStringList{"M1", "M2"}));
}

// Letters typed into a price are refused with one message: the cell and the stored price keep
// their value.
TEST_F(ShousaiPaneTest, LettersTypedIntoAPriceAreRefused)
{
    Open({1});
    const QString before = Cell(kColFirstValue + 1, 1);
    ASSERT_FALSE(before.isEmpty());
    const std::int64_t stored = Val(pane->Rows().Row(1).prices[0]);
    // No digit at all, full-width digits with a letter, and digits with a letter at the end: a
    // text that merely begins with a number must not be taken as that number.
    for (const QString& typed : {QStringLiteral("abc"), QStringLiteral("１２ｘ"), QStringLiteral("12a")}) {
        SCOPED_TRACE(typed.toStdString());
        messages.Clear();
        ASSERT_TRUE(Type(kColFirstValue + 1, 1, typed));
        ASSERT_EQ(messages.Messages().size(), 1u);
        EXPECT_EQ(messages.Messages()[0].text, "数値を入力してください。");
        EXPECT_EQ(Cell(kColFirstValue + 1, 1), before);
        EXPECT_EQ(Val(pane->Rows().Row(1).prices[0]), stored);
    }
    messages.Clear();
    // The counter-check that the refusals come from the letters: a plain number in the same cell
    // goes through and is shown with one decimal.
    ASSERT_TRUE(Type(kColFirstValue + 1, 1, "12"));
    EXPECT_TRUE(messages.Messages().empty()) << "a number is taken";
    EXPECT_EQ(Cell(kColFirstValue + 1, 1), "12.0");
}

}  // namespace
