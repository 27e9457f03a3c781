/*
 * Drives the unit material detail pane through its work area view with simulated clicks and keys,
 * then checks the grids, the recorded messages and what the database holds. The fixture seeds one
 * work field, group and symbol plus three standard materials, and the tests walk the view down to
 * the symbol's detail. There a click on a grid cell chooses the target, clicks down three browse
 * lists take a material into it, and leaving the pane writes the detail. Message answers and
 * dialog scripts are queued before the action that needs them. The last tests print the list to
 * PDF and check how a symbol name breaks into lines.
 */
#include "support/InputMethodStandIn.h"
#include "support/PackedValue.h"
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QHeaderView>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>

#include "common/ui/InplaceEdit.h"
#include "common/ui/PaneButton.h"
#include "common/ui/SpreadSheet.h"
#include "materials/bugake/ZairyouDb.h"
#include "materials/bugake/ui/ZairyouBrowseList.h"
#include "materials/unit/ui/TantaiGroupPane.h"
#include "materials/unit/ui/TantaiShousaiPane.h"
#include "materials/unit/ui/TantaiSymbolDlg.h"
#include "materials/unit/ui/TantaiSymbolPane.h"
#include "materials/unit/ui/TantaiZaiHoshuView.h"
#include "platform/Cp932.h"
#include "common/Folders.h"
#include "support/DaoInternals.h"
#include "support/RecordingMessageService.h"
#include "support/ScriptedDialogs.h"
#include "support/TestEnv.h"
#include "support/TypeText.h"
#include "support/FormPdf.h"
#include "ids/PrintingIds.h"
#include "materials/unit/TantaiZaiPrinter.h"
#include "support/ClosingView.h"

namespace {

std::string Sj(const char* utf8) { return Utf8ToCp932(utf8).value(); }

class TantaiShousaiPaneTest : public DataFolderTest {
protected:
    // The test printer is set on the shared CInsatsuPrinter::App(), so it would outlast the one
    // test that sets it. It is cleared after each test of the fixture, which does no harm where
    // none was set.
    void TearDown() override
    {
        CInsatsuPrinter::App().SetTestPrinter(std::nullopt);
        DataFolderTest::TearDown();
    }
    void SetUp() override
    {
        DataFolderTest::SetUp();
        CTantaiDb db;
        ASSERT_EQ(db.Open(1), 1);
        CopySjisField(bunya.name, Sj("電灯"));
        bunya.row = 1;
        // Parents are written first: the write gives the record its key, and the next level down
        // stores that key as its link. Swapping the steps would leave the group or the symbol
        // pointing at no parent.
        ASSERT_EQ(db.WriteKoujiBunya(bunya), 1);
        group.bunyaKey = bunya.key;
        CopySjisField(group.name, Sj("コンセント"));
        ASSERT_EQ(db.WriteGroup(group), 1);
        TantaiSymbolRec s;
        s.groupKey = group.key;
        CopySjisField(s.name, Sj("埋込コンセント２口接地付"));  // 24 bytes: two lines in the box
        // A row of the 48-pixel-wide figure takes 6 bytes, so index 2 covers pixels 16 to 23. 0x18
        // sets the middle two of them and 0xFF all eight, which gives a vertical stem with a bar
        // on every fourth of the 60 rows.
        for (int y = 0; y < 60; ++y) s.figure[y * 6 + 2] = y % 4 == 0 ? 0xFF : 0x18;
        ASSERT_EQ(db.WriteSymbol(s), 1);
        // Tests find the stored detail by this key, since a unit's detail is kept under the key of
        // its symbol.
        symbolKey = s.key;
        // The standard table: one major and one middle category with three materials.
        CZairyouDb z;
        ASSERT_EQ(z.Open(0, 0), 1);
        ZairyouDaibunruiRec ma{};
        ma.key = 1;
        ma.row = 1;
        CopySjisField(ma.name, Sj("電線"));
        ASSERT_EQ(z.WriteMajor(ma), 1);
        ZairyouChuubunruiRec mi{};
        mi.key = 11;
        mi.parentKey = 1;
        mi.row = 1;
        CopySjisField(mi.name, Sj("ＶＶＦ"));
        ASSERT_EQ(z.WriteMiddle(mi), 1);
        for (int i = 0; i < 3; ++i) {
            ZairyouShousaiRec r{};
            // Unlike the unit tables above, the keys are fixed here, so the tests can name the
            // materials: list row 0 is key 101 and row 2 is key 103.
            r.key = 101 + i;
            r.parentKey = 11;
            CopySjisField(r.name, Sj("ＶＶＦケーブル") + std::to_string(i + 1));
            CopySjisField(r.spec, Sj("２．０ｍｍ－３Ｃ"));
            CopySjisField(r.unit, Sj("ｍ"));
            // Amounts are integers in units of 1/10000. The three prices are 120, 121 and 122, and
            // the labour value 250 below is 0.025, the figures the grids are expected to show.
            r.prices[0] = 1200000 + i * 10000;
            r.costs[0] = 800000;
            r.labour[1] = 250;
            r.row = static_cast<std::int16_t>(i + 1);
            ASSERT_EQ(z.WriteDetail(r), 1);
        }
    }
    // The work area down to the symbol's detail, opened as a user does: the frame clicked, then
    // 単体詳細に進む.
    ClosingView<CTantaiZaiHoshuView> OpenDetail()
    {
        WorkAreaDoc doc;
        doc.kind = kWorkAreaTantaiZaiHoshu;
        auto view = MakeClosingView<CTantaiZaiHoshuView>(doc);
        view->resize(1200, 780);
        view->show();
        view->OnInitialUpdate();
        view->ShowGroups(&bunya);
        view->ShowSymbols(&group);
        CTantaiSymbolPane* symbols = view->SymbolPane();
        // The point lies in the palette's first frame, slot 0, where the fixture's symbol sits.
        // The symbol must be chosen before button 3123, which opens the detail of the chosen one.
        QTest::mouseClick(symbols->Palette(), Qt::LeftButton, {}, QPoint(40, 40));
        Click(symbols->Button(3123));
        // EXPECT is used because an ASSERT macro returns without a value and so does not compile
        // in a function that returns the view.
        EXPECT_EQ(view->ShownPane(), 4);
        return view;
    }
    static void Click(CPaneButton* b)
    {
        ASSERT_NE(b, nullptr);
        // The spy has to exist before the click, or a command issued during the click would be
        // missed. The command may also come later from the event loop, so up to two seconds are
        // allowed for it.
        QSignalSpy issued(b, &CPaneButton::commandIssued);
        QTest::mouseClick(b, Qt::LeftButton, {}, b->rect().center());
        EXPECT_TRUE(issued.count() == 1 || issued.wait(2000)) << b->objectName().toStdString();
        QApplication::processEvents();
    }
    static void ClickCell(CSpreadSheet* grid, int col, int row, bool dbl = false)
    {
        QTableView* v = grid->View();
        // Columns and rows are counted from 1 as in the grid's own calls, while the Qt model
        // counts from 0: cell (3, 2) is model row 1, column 2.
        const QRect r = v->visualRect(v->model()->index(row - 1, col - 1));
        if (dbl) QTest::mouseDClick(v->viewport(), Qt::LeftButton, {}, r.center());
        else QTest::mouseClick(v->viewport(), Qt::LeftButton, {}, r.center());
        QApplication::processEvents();
    }
    static void ClickListRow(CZairyouBrowseList* list, int row)
    {
        const QRect l = list->ListRect();
        // Aims at the middle of the row's height. Row 0 is the first one visible, and nothing is
        // scrolled, so the row must already be in view.
        QTest::mouseClick(list, Qt::LeftButton, {}, QPoint(l.left() + 40, l.top() + row * list->RowHeight() + list->RowHeight() / 2));
        QApplication::processEvents();
    }
    // Browses to the materials and clicks material `n` (0-based).
    static void TakeMaterial(CTantaiShousaiPane* pane, int n)
    {
        // Each click fills the next list: major category, middle category, materials. A target
        // must have been chosen beforehand, or the first click only brings up a message. Once the
        // materials are listed, further ones can be taken by clicking list 1105 alone.
        ClickListRow(pane->List(1103), 0);
        ClickListRow(pane->List(1104), 0);
        ClickListRow(pane->List(1105), n);
    }
    static void Grab(QWidget* w, const char* name)
    {
        EXPECT_TRUE(w->grab().save(QCoreApplication::applicationDirPath() + "/grab_unit_" + name + ".png"));
    }
    // Reads through a database object of its own, so it sees what was really written and not what
    // the pane holds in memory. A key of 0 in the result means there is no such record.
    static TantaiShousaiRec Stored(std::int64_t key)
    {
        CTantaiDb db;
        db.Open(0);
        TantaiShousaiRec d;
        if (!db.ReadDetail(d, key)) d.key = 0;
        return d;
    }

    KoujiBunyaRec bunya;
    TantaiGroupRec group;
    std::int64_t symbolKey = 0;
};

TEST_F(TantaiShousaiPaneTest, TransfersFillTheUnitRowAndBothCompositionsAndAreStoredOnLeaving)
{
    RecordingMessageService messages;
    auto view = OpenDetail();
    CTantaiShousaiPane* pane = view->ShousaiPane();
    ASSERT_TRUE(pane->isVisible());
    EXPECT_EQ(pane->MenuSpec().front().text, QStringLiteral("単体材料保守の終了"));
    // The first opening wrote the group's default category names.
    {
        CTantaiDb db;
        db.Open(0);
        TantaiKouseiRec k;
        // Nothing has been entered yet, so the names read here can only come from opening the
        // pane.
        ASSERT_EQ(db.ReadKousei(k, group.key), 1);
        EXPECT_EQ(SjisFieldText(k.categoryNames[2]), Sj("配管"));
    }
    // No target chosen: the list says so first.
    ClickListRow(pane->List(1103), 0);
    ASSERT_EQ(messages.Messages().size(), 1u);
    EXPECT_EQ(messages.Messages()[0].text, "最初に転記先を選択してください。");
    // Typing into the unit row before it stands for a material is refused.
    ClickCell(pane->UnitGrid(), 1, 1);
    // Target 1 is the unit row; a click in the composition grid below makes it 2.
    EXPECT_EQ(pane->Target(), 1);
    pane->UnitGrid()->View()->setFocus();
    QTest::keyClicks(pane->UnitGrid()->View(), "a");
    QApplication::processEvents();
    ASSERT_EQ(messages.Messages().size(), 2u);
    EXPECT_EQ(messages.Messages()[1].text, "最初に歩掛材料を選択してください。");
    EXPECT_FALSE(pane->UnitGrid()->GetEditMode());

    // 転記 into the unit row, then into the embedded and the exposed composition.
    TakeMaterial(pane, 1);
    EXPECT_EQ(pane->UnitGrid()->GetCellValue(1, 1), QStringLiteral("ＶＶＦケーブル2"));
    EXPECT_DOUBLE_EQ(pane->UnitGrid()->GetCellValue(5, 1).toDouble(), 121.0);
    ClickCell(pane->KouseiGrid(), 1, 1);
    EXPECT_EQ(pane->Target(), 2);
    ClickListRow(pane->List(1105), 0);
    EXPECT_EQ(pane->KouseiGrid()->GetCellValue(1, 1), QStringLiteral("ＶＶＦケーブル1"));
    EXPECT_DOUBLE_EQ(pane->KouseiGrid()->GetCellValue(3, 1).toDouble(), 1.0);
    EXPECT_DOUBLE_EQ(pane->KouseiGrid()->GetCellValue(14, 1).toDouble(), 0.025);
    QApplication::processEvents();
    Grab(pane, "shousai_umekomi");
    QTest::mouseClick(pane, Qt::LeftButton, {}, pane->TabRect(1).center());
    // The exposed composition has rows of its own, so the cable just put into the embedded one
    // must not appear here.
    EXPECT_EQ(pane->Data().Composition(), 1);
    EXPECT_EQ(pane->KouseiGrid()->GetCellValue(1, 1), QString());
    // The category's name chooses it as the marker does.
    QTest::mouseClick(pane, Qt::LeftButton, {}, pane->CategoryRowRect(4).center());
    EXPECT_EQ(pane->Data().Category(), 4);
    QTest::mouseClick(pane, Qt::LeftButton, {}, pane->MarkerRect(3).center());
    EXPECT_EQ(pane->Data().Category(), 3);
    ClickCell(pane->KouseiGrid(), 1, 1);
    ClickListRow(pane->List(1105), 2);
    EXPECT_EQ(pane->KouseiGrid()->GetCellValue(1, 1), QStringLiteral("ＶＶＦケーブル3"));
    QApplication::processEvents();
    Grab(pane, "shousai_roshutsu");

    // Leaving stores the unit under the symbol's key and group.
    Click(pane->Button(3125));
    EXPECT_EQ(view->ShownPane(), 3);
    const TantaiShousaiRec d = Stored(symbolKey);
    EXPECT_EQ(Val(d.key), symbolKey);
    EXPECT_EQ(Val(d.groupKey), group.key);
    EXPECT_EQ(Val(d.materialKey), 102);
    EXPECT_EQ(SjisFieldText(d.name), Sj("ＶＶＦケーブル2"));
    EXPECT_EQ(Val(d.umekomi[0].materialKey), 101);
    // The exposed material was taken into the first row of category 3. It is stored at index 15,
    // which fits five entries per category: 3 * 5 + 0.
    EXPECT_EQ(Val(d.roshutsu[15].materialKey), 103);
    // Reopening shows them.
    Click(view->SymbolPane()->Button(3123));
    EXPECT_EQ(pane->UnitGrid()->GetCellValue(1, 1), QStringLiteral("ＶＶＦケーブル2"));
    // The pane was left on the exposed tab at category 3, where this cell held cable 3. Cable 1
    // shows that reopening starts again at the embedded composition and its first category.
    EXPECT_EQ(pane->KouseiGrid()->GetCellValue(1, 1), QStringLiteral("ＶＶＦケーブル1"));
}

// The detail cannot be written when the pane is left (the database says so): the pane stays with
// the detail changed, and leaving once the write goes through stores it.
TEST_F(TantaiShousaiPaneTest, ADetailWhoseWriteFailedIsWrittenAtTheNextSave)
{
    auto view = OpenDetail();
    CTantaiShousaiPane* pane = view->ShousaiPane();
    ClickCell(pane->UnitGrid(), 1, 1);
    TakeMaterial(pane, 1);
    ASSERT_EQ(pane->UnitGrid()->GetCellValue(1, 1), QStringLiteral("ＶＶＦケーブル2"));
    auto exec = [](const char* sql) {
        DaoDatabase raw;
        raw.Open(Folders::Master() / CTantaiDb::kFileName, DaoOpenMode::Exclusive, false);
        DaoDatabaseInternals::Exec(raw, sql);
    };
    // Only inserts are refused, so the pane can still read. The symbol has no detail yet, so its
    // first save is an insert and runs into the trigger, and RAISE(ABORT) makes the statement fail
    // with nothing stored.
    exec("CREATE TRIGGER refuse_add BEFORE INSERT ON \"単体詳細\" BEGIN SELECT RAISE(ABORT, 'refused'); END");
    messages.Clear();
    Click(pane->Button(3125));
    EXPECT_EQ(view->ShownPane(), 4);
    EXPECT_FALSE(messages.Messages().empty());  // the database's message
    EXPECT_EQ(Val(Stored(symbolKey).key), 0);
    // The changed mark has to survive the failed write, because the second attempt below makes no
    // new edit that would set it again.
    EXPECT_TRUE(pane->Data().Changed());
    EXPECT_EQ(pane->UnitGrid()->GetCellValue(1, 1), QStringLiteral("ＶＶＦケーブル2"));

    exec("DROP TRIGGER refuse_add");
    Click(pane->Button(3125));
    EXPECT_EQ(view->ShownPane(), 3);
    const TantaiShousaiRec d = Stored(symbolKey);
    EXPECT_EQ(Val(d.key), symbolKey);
    EXPECT_EQ(Val(d.materialKey), 102);
}

// With Japanese input on, a key pressed on a cell the composition refuses (a material's 品名)
// leaves the grid as it was: quantities typed afterwards key by key, BackSpace included, go in
// whole.
TEST_F(TantaiShousaiPaneTest, QuantitiesTypedAfterACompositionOnARefusedCellGoInWhole)
{
    RecordingMessageService messages;
    auto view = OpenDetail();
    CTantaiShousaiPane* pane = view->ShousaiPane();
    ClickCell(pane->KouseiGrid(), 1, 1);
    ClickListRow(pane->List(1103), 0);
    ClickListRow(pane->List(1104), 0);
    // The cell is clicked once, yet three materials land in rows 1 to 3: after each transfer the
    // target moves on to the next row.
    for (int n : {0, 1, 2}) ClickListRow(pane->List(1105), n);
    // Quantities are stored in 1/10000 as well. "89" gives 890000; "2", BackSpace, "3" leaves 3
    // and gives 30000; "45", BackSpace, "6" leaves 46 and gives 460000. A lost first key would
    // show as a different number.
    const struct {
        int row;
        const char* keys;
        std::int64_t stored;
    } cases[] = {{1, "89\r", 890000}, {2, "2\b3\r", 30000}, {3, "45\b6\r", 460000}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.row);
        // The points are column and row from 1: the refused cell is the name in row 2, and the
        // typing goes to the quantity in column 3. Data().Row() below counts from 0.
        ComposeOnRefusedCellThenType(pane->KouseiGrid(), QPoint(1, 2), QPoint(3, c.row), c.keys);
        EXPECT_EQ(Val(pane->Data().Row(c.row - 1).quantity), c.stored);
    }
    EXPECT_EQ(pane->KouseiGrid()->GetCellValue(1, 2), QStringLiteral("ＶＶＦケーブル2"));
}

TEST_F(TantaiShousaiPaneTest, CompositionRowCommandsCategoryNamesAndTheSymbolDialog)
{
    RecordingMessageService messages;
    ScriptedDialogs dialogs;
    auto view = OpenDetail();
    CTantaiShousaiPane* pane = view->ShousaiPane();
    ClickCell(pane->KouseiGrid(), 1, 1);
    ClickListRow(pane->List(1103), 0);
    ClickListRow(pane->List(1104), 0);
    for (int n : {0, 1, 2}) ClickListRow(pane->List(1105), n);
    EXPECT_EQ(pane->KouseiGrid()->GetCellValue(1, 3), QStringLiteral("ＶＶＦケーブル3"));
    // Only 数量 and 分割数 take typing.
    ClickCell(pane->KouseiGrid(), 3, 2);
    pane->KouseiGrid()->View()->setFocus();
    pane->KouseiGrid()->SetEditMode(true);
    auto* edit = qobject_cast<QLineEdit*>(pane->KouseiGrid()->EditorWidget());
    ASSERT_NE(edit, nullptr);
    edit->setText(QStringLiteral("2.5"));
    QTest::keyClick(edit, Qt::Key_Return);
    QApplication::processEvents();
    // Grid row 2 is Row(1), and 2.5 is stored as 2.5 * 10000 = 25000.
    EXPECT_EQ(Val(pane->Data().Row(1).quantity), 25000);
    ClickCell(pane->KouseiGrid(), 1, 2);
    QTest::keyClicks(pane->KouseiGrid()->View(), "x");
    QApplication::processEvents();
    EXPECT_FALSE(pane->KouseiGrid()->GetEditMode());

    // Move row 1 onto row 3: 2, 3, 1.
    ClickCell(pane->KouseiGrid(), 1, 1);
    // The button only picks up the current row; the next cell click names its destination. The row
    // is taken out and put in there, so it does not trade places with row 3.
    Click(pane->Button(501));
    ClickCell(pane->KouseiGrid(), 1, 3);
    EXPECT_EQ(pane->KouseiGrid()->GetCellValue(1, 3), QStringLiteral("ＶＶＦケーブル1"));
    EXPECT_EQ(pane->KouseiGrid()->GetCellValue(1, 1), QStringLiteral("ＶＶＦケーブル2"));
    // Delete row 1 (asked, the question ending with its warning that it cannot be undone) moves the rest up.
    QTableView* v = pane->KouseiGrid()->View();
    // A click on the row header selects the whole row, after which the delete command is enabled.
    QTest::mouseClick(v->verticalHeader()->viewport(), Qt::LeftButton, {},
                      QPoint(5, v->verticalHeader()->sectionViewportPosition(0) + 5));
    QApplication::processEvents();
    EXPECT_TRUE(view->IsCommandEnabled(32103));
    // The question is answered from the queue while OnCommand runs, so the answer must be waiting
    // before the call. The rows stand at 2, 3, 1 by now, so deleting the first leaves 3, 1 and an
    // empty third row.
    messages.QueueAnswer(IDYES);
    view->OnCommand(32103);
    ASSERT_FALSE(messages.Messages().empty());
    EXPECT_EQ(messages.Messages().back().caption, "単体構成材料の削除");
    EXPECT_EQ(messages.Messages().back().text, "選択した 1 行目を削除しますか？\n削除を実行すると、元には戻せません。");
    EXPECT_EQ(pane->KouseiGrid()->GetCellValue(1, 1), QStringLiteral("ＶＶＦケーブル3"));
    EXPECT_EQ(pane->KouseiGrid()->GetCellValue(1, 3), QString());

    // A category renamed in place is written at once.
    QTest::mouseDClick(pane, Qt::LeftButton, {}, pane->CategoryRowRect(7).center());
    ASSERT_NE(pane->NameEdit(), nullptr);
    pane->NameEdit()->setFocus();
    CommitText(pane->NameEdit(), QStringLiteral("照明器具"));
    QTest::keyClick(pane->NameEdit(), Qt::Key_Return);
    QApplication::processEvents();
    {
        // The pane is still open here, so finding the new name shows that it does not wait for the
        // save on leaving.
        CTantaiDb db;
        db.Open(0);
        TantaiKouseiRec k;
        ASSERT_EQ(db.ReadKousei(k, group.key), 1);
        EXPECT_EQ(SjisFieldText(k.categoryNames[7]), Sj("照明器具"));
    }

    // The symbol box opens dialog 163; a new name is written at once and the symbol pane shows it.
    dialogs.Answer([](QDialog& d) {
        Grab(&d, "shousai_symbol_dialog");
        SetText(d, CTantaiSymbolDlg::kCtlName, QStringLiteral("２口"));
        Press(d, 1);
    });
    QTest::mouseDClick(pane, Qt::LeftButton, {}, pane->SymbolBox().center());
    QApplication::processEvents();
    CTantaiDb db;
    db.Open(0);
    TantaiSymbolRec s;
    ASSERT_EQ(db.ReadSymbol(s, symbolKey), 1);
    EXPECT_EQ(SjisFieldText(s.name), Sj("２口"));
    // The database was checked above; this checks the copy the symbol pane holds, which would
    // otherwise keep showing the old name.
    EXPECT_EQ(SjisFieldText(view->SymbolPane()->GetSymbolSlots()[0].name), Sj("２口"));
}

TEST_F(TantaiShousaiPaneTest, ListPrintOfTheSymbolPaneGoesToPdf)
{
    {
        CTantaiDb db;
        ASSERT_EQ(db.Open(1), 1);
        TantaiShousaiRec d;
        d.key = symbolKey;
        d.groupKey = group.key;
        CopySjisField(d.name, Sj("埋込コンセント"));
        CopySjisField(d.spec, Sj("ＷＮ１３１８"));
        CopySjisField(d.unit, Sj("個"));
        d.cost = 12505000;
        d.standardPrice = 24000000;
        d.materialKey = 101;
        ASSERT_EQ(db.WriteDetail(d), 1);
    }
    TestPrinterSpec spec;
    const QString file = QString::fromStdString((dataFolder() / "unit_list.pdf").string());
    spec.outputFile = file;
    CInsatsuPrinter::App().SetTestPrinter(spec);
    auto view = OpenDetail();
    // Goes back to the symbol pane first, because the pane shown decides which list is printed:
    // from here the request is of kind 2, the symbols of one group.
    Click(view->ShousaiPane()->Button(3125));
    ASSERT_EQ(view->ShownPane(), 3);
    ScriptedDialogs dialogs;
    dialogs.Answer([](QDialog& d) { Press(d, PrintingIds::kBtnListPrint); });
    ASSERT_TRUE(view->OnCommand(31104));
    EXPECT_EQ(Val(view->LastRequest().kind), 2);
    const QStringList pages = formpdf::PdfPages(file);
    ASSERT_EQ(pages.size(), 1);
    EXPECT_TRUE(pages[0].contains(QStringLiteral("[単体材料一覧表]"))) << pages[0].toStdString();
    EXPECT_TRUE(pages[0].contains(QStringLiteral("グループ：コンセント")));
    EXPECT_TRUE(pages[0].contains(QStringLiteral("工事分野：電灯")));
    EXPECT_TRUE(pages[0].contains(QStringLiteral("埋込コンセント")));
    EXPECT_TRUE(pages[0].contains(QStringLiteral("1,250.5")));
    EXPECT_TRUE(pages[0].contains(QStringLiteral("P-1")));
    // QFile::copy does not overwrite an existing file, so the copy left by an earlier run has to
    // go first.
    QFile::remove(QCoreApplication::applicationDirPath() + "/unit_list.pdf");
    QFile::copy(file, QCoreApplication::applicationDirPath() + "/unit_list.pdf");
    // The first page for the eye, on both papers.
    for (int paper : {kPaperA4, kPaperB4}) {
        CTantaiZaiPrinter printer;
        // Starts from the request the view really issued and changes the paper alone, so both
        // pages show the same group.
        ListPrintRequest r = view->LastRequest();
        r.paper = static_cast<std::int16_t>(paper);
        ASSERT_EQ(printer.Setup(r, &bunya, view->GroupPane()->GetGroupSlots(), view->SymbolPane()->GetSymbolSlots()), 1);
        printer.SetCompanyName(Sj("ミトセ電設"));
        // Setup takes in the request and its records, then the pages are laid out, and only then
        // can page 1 be drawn. These steps are called by hand because no print job runs here.
        printer.Paginate();
        formpdf::GrabPage(paper == kPaperA4 ? "unit_list_a4" : "unit_list_b4", file, paper, kOrientLandscape,
                          [&](IFormDevice& dev) {
                              // The printer's coordinates are tenths of a millimetre with y
                              // growing upwards, so positions down the page are negative. Without
                              // this mode the page would come out at the wrong scale and place.
                              dev.SetMappingMode(MappingMode::LoMetric);
                              printer.PrintPage(dev, 1);
                          });
    }
}

TEST(TantaiShousaiPaneText, TheSymbolNameBreaksAfterSixteenBytesBetweenCharacters)
{
    // Eight two-byte characters make exactly 16 bytes, so the break falls cleanly before "A". With
    // "A" in front, the 16th byte is the first half of the last character, so that character moves
    // down whole and line one ends at 1 + 7 * 2 = 15 bytes.
    const std::string name = Sj("あいうえおかきく") + "A" + Sj("けこ");
    const auto lines = CTantaiShousaiPane::SymbolNameLines(name);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], Sj("あいうえおかきく"));
    const auto odd = CTantaiShousaiPane::SymbolNameLines("A" + Sj("あいうえおかきく"));
    EXPECT_EQ(odd[0], "A" + Sj("あいうえおかき"));
    EXPECT_EQ(CTantaiShousaiPane::SymbolNameLines("abc").size(), 1u);
}

}  // namespace
