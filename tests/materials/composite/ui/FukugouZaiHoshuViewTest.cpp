/*
 * Tests the composite materials maintenance view on a real database in a fresh data folder.
 * Helpers write the categories, open the view and wait for pane 1; the tests then type, click and
 * send command ids. The way leads from major categories (pane 1) through middle categories (2) and
 * composites (3) to one composite's composition (4), and back. A changed name waits in its pane
 * until the pane is left, the division changes or the view closes. Stored values are read through
 * separate database objects, so they show what was written and not what a pane holds.
 */
#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>
#include <fstream>
#include <gtest/gtest.h>

#include "common/Folders.h"
#include "common/ui/PaneButton.h"
#include "common/ui/SpreadSheet.h"
#include "materials/composite/FukugouDb.h"
#include "materials/composite/FukugouKubunFile.h"
#include "materials/composite/ui/FukugouKubunWnd.h"
#include "materials/composite/ui/FukugouZaiChuubunruiPane.h"
#include "materials/composite/ui/FukugouZaiDaibunruiPane.h"
#include "materials/composite/ui/FukugouKouseiEditor.h"
#include "materials/composite/ui/FukugouZaiHoshuView.h"
#include "materials/composite/ui/FukugouZaiKouseiPane.h"
#include "materials/composite/ui/FukugouZaiShousaiPane.h"
#include "platform/Cp932.h"
#include "support/DaoInternals.h"
#include "support/PackedValue.h"
#include "support/ScriptedDialogs.h"
#include "support/SheetTyping.h"
#include "support/TestEnv.h"
#include "support/ClosingView.h"

namespace {

// Names are stored as CP932, so expected texts are converted before they are compared with
// StoredMiddleName.
std::string Sjis(const char* utf8) { return Utf8ToCp932(utf8).value(); }

// Supplies the database helpers and the user's actions on the view. AddMajor and AddMiddle return
// the key of the new record, which the next level down takes as its parent.
class FukugouZaiTest : public DataFolderTest {
protected:
    void TearDown() override
    {
        // The runners are static and the tests' lambdas capture local variables by reference, so
        // one left set could be called by a later test after those variables are gone.
        CFukugouZaiHoshuView::SetListPrintRunner(nullptr);
        CFukugouZaiHoshuView::SetListPrinter(nullptr);
        CFukugouZaiHoshuView::SetHokanRunner(nullptr);
        CFukugouZaiHoshuView::SetSaikeisanRunner(nullptr);
        DataFolderTest::TearDown();
    }
    static std::int64_t AddMajor(int division, const char* name, int row)
    {
        CFukugouDb db;
        EXPECT_EQ(db.Open(0), 1);
        FukugouDaibunruiRec r{};
        r.division = static_cast<std::int16_t>(division);
        CopySjisField(r.name, Sjis(name));
        r.row = static_cast<std::int16_t>(row);
        EXPECT_EQ(db.WriteMajor(r), 1);
        // WriteMajor has filled in the key of the new record by now.
        return r.key;
    }
    static std::int64_t AddMiddle(std::int64_t major, const char* name, int row)
    {
        CFukugouDb db;
        EXPECT_EQ(db.Open(0), 1);
        FukugouChuubunruiRec r{};
        r.parentKey = major;
        CopySjisField(r.name, Sjis(name));
        r.row = static_cast<std::int16_t>(row);
        EXPECT_EQ(db.WriteMiddle(r), 1);
        return r.key;
    }
    // Seeks to the first composite of the middle category and walks on while the parent key stays
    // the same, which relies on the index keeping one category's records together. It counts in
    // the database and not in the pane, so a deletion that is not saved yet still counts as a
    // composite.
    static int CompositeCount(std::int64_t middle)
    {
        CFukugouDb db;
        db.Open(0);
        int n = 0;
        if (!db.Seek(CFukugouDb::kShousai, 1, middle, 2)) return 0;
        while (!db.IsEOF(CFukugouDb::kShousai)) {
            FukugouShousaiHeadRec r{};
            if (!db.ReadDetailHead(r, 0) || r.parentKey != middle) break;
            ++n;
            db.MoveNext(CFukugouDb::kShousai);
        }
        return n;
    }
    // Gives the name as CP932 bytes, or an empty string when the record cannot be read, so a lost
    // record fails the comparison with a name.
    static std::string StoredMiddleName(std::int64_t key)
    {
        CFukugouDb db;
        db.Open(0);
        FukugouChuubunruiRec r{};
        return db.ReadMiddle(r, key) == 1 ? SjisFieldText(r.name) : std::string();
    }
    static void Activate(CSpreadSheet* grid, int col, int row)
    {
        grid->SetCurrentCol(col);
        grid->SetCurrentRow(row);
        grid->RunAction(CSpreadSheet::ActionActivateCell);
    }
    // Types `text` into a cell and ends the edit with Enter unless `keepOpen`.
    static bool Type(CSpreadSheet* grid, int col, int row, const QString& text, bool keepOpen = false)
    {
        Activate(grid, col, row);
        grid->View()->setFocus();
        grid->SetEditMode(true);
        auto* edit = qobject_cast<QLineEdit*>(grid->EditorWidget());
        // No edit mode or no line edit means that the cell refused; checks of locked cells expect
        // this false.
        if (!grid->GetEditMode() || !edit) return false;
        edit->setText(text);
        // With keepOpen the text stays in the open editor, which lets a test look at the pane in
        // the middle of an edit.
        if (!keepOpen) QTest::keyClick(edit, Qt::Key_Return);
        return true;
    }
    // Whole rows first..last by their row captions (a click, then a shift-click).
    static void SelectRows(CSpreadSheet* grid, int first, int last)
    {
        QHeaderView* rows = grid->View()->verticalHeader();
        // The first row may lie below the last: the click sets the anchor and the shift-click
        // extends from it in either direction.
        auto at = [rows](int r) { return QPoint(5, rows->sectionViewportPosition(r - 1) + 5); };
        QTest::mouseClick(rows->viewport(), Qt::LeftButton, {}, at(first));
        QTest::mouseClick(rows->viewport(), Qt::LeftButton, Qt::ShiftModifier, at(last));
    }
    // A click on a pane button; its command runs once the button's short delay is over.
    static void Click(CPaneButton* b)
    {
        ASSERT_NE(b, nullptr);
        // The spy is made before the click because the signal may come during it; the count is
        // looked at first, and only when it is not 1 does the helper wait.
        QSignalSpy issued(b, &CPaneButton::commandIssued);
        QTest::mouseClick(b, Qt::LeftButton, {}, b->rect().center());
        ASSERT_TRUE(issued.count() == 1 || issued.wait(2000));
    }
    // The panes do not exist yet when OnInitialUpdate returns; they come with the event loop, so
    // the view is handed out after a wait for pane 1. The width matters to the caller because the
    // division bar picks its font size by it.
    ClosingView<CFukugouZaiHoshuView> OpenView(int width = 1000)
    {
        WorkAreaDoc doc;
        doc.kind = kWorkAreaFukugouZaiHoshu;
        auto view = MakeClosingView<CFukugouZaiHoshuView>(doc);
        view->resize(width, 700);
        view->show();
        view->OnInitialUpdate();
        EXPECT_TRUE(QTest::qWaitFor([&] { return view->CurrentPane() == 1; }, 2000));
        return view;
    }
    // Setting the index from code does not emit activated, which Qt keeps for choices made by the
    // user, so it is emitted by hand. Without confirm the list just drops and closes again.
    static void Choose(QComboBox* combo, int index, bool confirm)
    {
        combo->showPopup();
        if (confirm) {
            combo->setCurrentIndex(index);
            emit combo->activated(index);
        }
        combo->hidePopup();
        QApplication::processEvents();
    }
    static void Grab(QWidget* w, const char* name)
    {
        const QString path = QCoreApplication::applicationDirPath() + "/grab_" + name + ".png";
        EXPECT_TRUE(w->grab().save(path));
    }
    // Compares whole texts with every message collected so far, so clear the messages first when
    // an earlier one could match.
    bool Said(const char* text) const
    {
        for (const auto& m : messages.Messages())
            if (m.text == text) return true;
        return false;
    }
};

}  // namespace

TEST_F(FukugouZaiTest, DivisionIsKeptIn複合区分INFAndADivisionChangeSavesAndShowsTheOther)
{
    const std::int64_t elec = AddMajor(1, "電灯", 2);
    const std::int64_t middle = AddMiddle(elec, "照明", 1);
    AddMajor(5, "共通", 1);
    {
        auto view = OpenView();
        CFukugouKubunWnd* bar = view->Bar();
        EXPECT_EQ(bar->objectName(), "3201");
        EXPECT_EQ(bar->FontSize(), 110);
        ASSERT_EQ(bar->Combo()->count(), 6);
        EXPECT_EQ(bar->Combo()->itemText(5), QStringLiteral("その他"));
        EXPECT_EQ(bar->Combo()->itemData(5).toInt(), 0);
        EXPECT_EQ(bar->Combo()->toolTip(), QStringLiteral("複合材料の区分を切り替える"));
        EXPECT_TRUE(bar->Combo()->isEnabled());
        EXPECT_EQ(view->MenuSpec()[0].text, QStringLiteral("複合材料保守の終了"));
        CSpreadSheet* majors = view->MajorPane()->Grid();
        EXPECT_EQ(majors->GetCellValue(1, 2), QStringLiteral("電灯"));
        EXPECT_EQ(view->MajorPane()->windowTitle(), QStringLiteral("複合材料 - 大分類"));

        // Into the middle categories by the button; a pending rename there...
        Activate(majors, 1, 2);
        Click(view->MajorPane()->Button(3010));
        ASSERT_EQ(view->CurrentPane(), 2);
        EXPECT_FALSE(view->MajorPane()->isVisible());
        CSpreadSheet* middles = view->MiddlePane()->Grid();
        EXPECT_EQ(middles->GetCellValue(1, 1), QStringLiteral("照明"));
        ASSERT_TRUE(Type(middles, 1, 1, QStringLiteral("照明器具")));
        // The editor is closed, but the new name is still only in the pane.
        EXPECT_EQ(StoredMiddleName(middle), Sjis("照明"));

        // ...is saved by a change of division, which shows pane 1 with the other division.
        QSignalSpy changed(bar, &CFukugouKubunWnd::kubunChanged);
        Choose(bar->Combo(), 2, false);  // dropped and closed without a choice
        Choose(bar->Combo(), 0, true);   // the division shown
        EXPECT_EQ(changed.count(), 0);
        EXPECT_EQ(view->CurrentPane(), 2);
        // Index 4 carries division 5. Once the signal has been handled, the rename is stored and
        // pane 1 shows the categories of that division.
        Choose(bar->Combo(), 4, true);
        ASSERT_EQ(changed.count(), 1);
        EXPECT_EQ(StoredMiddleName(middle), Sjis("照明器具"));
        EXPECT_EQ(view->CurrentPane(), 1);
        EXPECT_EQ(majors->GetCellValue(1, 1), QStringLiteral("共通"));
        // 電灯 stood in this line under division 1, so it has to be cleared and not left over.
        EXPECT_EQ(majors->GetCellValue(1, 2), QString());
        // A new major category takes the division shown.
        ASSERT_TRUE(Type(majors, 1, 3, QStringLiteral("新規")));
        EXPECT_EQ(Val(view->MajorPane()->GetRows().Entry(3).division), 5);
    }
    std::ifstream in(FukugouKubunFilePath(), std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(in), {}};
    // The file holds the division 5 as four little-endian bytes. Both sides are turned into hex so
    // that a failure prints readable text.
    EXPECT_EQ(BytesToHex(bytes), BytesToHex(HexToBytes("05000000")));
    // One pixel wider than the first view, whose bar had font size 110 at 1000; from here the bar
    // uses 120.
    auto again = OpenView(1001);
    EXPECT_EQ(again->Bar()->FontSize(), 120);
    EXPECT_EQ(again->Bar()->Combo()->currentText(), QStringLiteral("共通資材"));
    EXPECT_EQ(again->MajorPane()->Grid()->GetCellValue(1, 3), QStringLiteral("新規"));
}

TEST_F(FukugouZaiTest, AnOddDivisionShowsNoEntryAndIsWorkedWith)
{
    // Division 9 has no entry in the combo box, so the index is -1, while the bar and the major
    // categories still work with 9.
    ASSERT_TRUE(WriteFukugouKubunFile(9));
    AddMajor(9, "九", 1);
    auto view = OpenView();
    EXPECT_EQ(view->Bar()->Combo()->currentIndex(), -1);
    EXPECT_EQ(view->Bar()->Kubun(), 9);
    EXPECT_EQ(view->MajorPane()->Grid()->GetCellValue(1, 1), QStringLiteral("九"));
}

TEST_F(FukugouZaiTest, PaneSwitchesFollowTheRulesAndClosingSavesEveryPane)
{
    const std::int64_t major = AddMajor(1, "電灯", 1);
    const std::int64_t middle = AddMiddle(major, "照明", 1);
    auto view = OpenView();
    // Targets outside 1-4 and the pane shown are ignored.
    for (int target : {0, 5, 1}) view->OnNotifyPaneSwitch(target, {});
    EXPECT_EQ(view->CurrentPane(), 1);
    EXPECT_FALSE(view->IsCommandEnabled(31001));
    EXPECT_FALSE(view->IsCommandEnabled(31003));
    Activate(view->MajorPane()->Grid(), 1, 1);
    ASSERT_TRUE(view->IsCommandEnabled(31002));
    // A double-click on the row number opens the middle categories.
    emit view->MajorPane()->Grid()->doubleClicked(1, 1);
    EXPECT_EQ(view->CurrentPane(), 1);
    // Column 0 is the row number. The same double-click in column 1 above left the pane as it was.
    emit view->MajorPane()->Grid()->doubleClicked(0, 1);
    ASSERT_EQ(view->CurrentPane(), 2);
    EXPECT_FALSE(view->IsCommandEnabled(31002));
    EXPECT_EQ(view->MiddlePane()->windowTitle(), QStringLiteral("複合材料 - 中分類"));
    // Back and forth without a record shows the rows as they were.
    ASSERT_TRUE(Type(view->MiddlePane()->Grid(), 1, 2, QStringLiteral("配線")));
    Click(view->MiddlePane()->Button(3012));
    EXPECT_EQ(view->CurrentPane(), 1);
    // The empty record names no new parent, so the pane shows the rows it already had.
    view->OnNotifyPaneSwitch(2, {});
    EXPECT_EQ(view->MiddlePane()->Grid()->GetCellValue(1, 2), QStringLiteral("配線"));
    ASSERT_TRUE(Type(view->MiddlePane()->Grid(), 1, 1, QStringLiteral("照明器具")));
    // No pane switch follows the rename, so the close has to store it.
    view.reset();
    EXPECT_EQ(StoredMiddleName(middle), Sjis("照明器具"));
}

TEST_F(FukugouZaiTest, MiddlePaneCommandsAskWithTheirCaptionsAndTransferToAnotherMajor)
{
    const std::int64_t a = AddMajor(1, "電灯", 1);
    AddMajor(1, "動力", 2);
    AddMiddle(a, "照明", 1);
    AddMiddle(a, "配線", 2);
    auto view = OpenView();
    view->window()->activateWindow();
    Activate(view->MajorPane()->Grid(), 1, 1);
    view->OnCommand(31002);
    CFukugouZaiChuubunruiPane* pane = view->MiddlePane();
    CSpreadSheet* grid = pane->Grid();

    SelectRows(grid, 1, 2);
    // This question and the next two are answered No, so the rows stay as they are for the later
    // steps.
    messages.QueueAnswer(IDNO);
    ASSERT_TRUE(view->IsCommandEnabled(32102));
    view->OnCommand(32102);
    ASSERT_EQ(messages.Messages().size(), 1u);
    EXPECT_EQ(messages.Messages()[0].text, "選択した 1 行目から 2 行目までを消去しますか？");
    EXPECT_EQ(messages.Messages()[0].caption, "中分類の消去");
    SelectRows(grid, 2, 2);
    messages.QueueAnswer(IDNO);
    Click(pane->Button(503));
    EXPECT_EQ(messages.Messages().back().caption, "中分類の削除");
    EXPECT_EQ(messages.Messages().back().text, "選択した 2 行目を削除しますか？");
    messages.QueueAnswer(IDNO);
    Activate(grid, 1, 2);
    Click(pane->Button(502));
    EXPECT_EQ(messages.Messages().back().caption, "複写の確認");
    EXPECT_EQ(messages.Messages().back().text, "配線\nを複写しますか？");

    // An empty name is refused and the stored one comes back.
    messages.Clear();
    ASSERT_TRUE(Type(grid, 1, 1, QString()));
    EXPECT_TRUE(Said("中分類名称は空白にできません。"));
    EXPECT_EQ(grid->GetCellValue(1, 1), QStringLiteral("照明"));

    // Move mode, grabbed while the move pointer is on.
    Activate(grid, 1, 1);
    Click(pane->Button(501));
    ASSERT_TRUE(pane->IsMoving());
    Grab(view.get(), "fukugou_chuubunrui_move");
    emit grid->clicked(1, 5);
    EXPECT_FALSE(pane->IsMoving());
    EXPECT_EQ(grid->GetCellValue(1, 5), QStringLiteral("照明"));

    // The transfer area: stored here, not taken out into the same major category.
    SelectRows(grid, 2, 5);
    ASSERT_TRUE(view->IsCommandEnabled(32630));
    view->OnCommand(32630);
    // Of the four selected lines just 2 and 5 hold a record; the empty ones are not taken along.
    EXPECT_EQ(pane->GetRows().TransferArea().size(), 2u);
    EXPECT_FALSE(view->IsCommandEnabled(32631));
    // This command is on while the transfer area holds records, and is off again once they have
    // been taken out below.
    EXPECT_TRUE(view->IsCommandEnabled(32632));
    Click(pane->Button(3012));
    Activate(view->MajorPane()->Grid(), 1, 2);
    Click(view->MajorPane()->Button(3010));
    ASSERT_TRUE(view->IsCommandEnabled(32631));
    Grab(view.get(), "fukugou_chuubunrui_transfer");
    view->OnCommand(32631);
    EXPECT_EQ(grid->GetCellValue(1, 1), QStringLiteral("配線"));
    EXPECT_EQ(grid->GetCellValue(1, 2), QStringLiteral("照明"));
    EXPECT_FALSE(view->IsCommandEnabled(32632));
}

TEST_F(FukugouZaiTest, MajorPaneEditModeAndItsGrab)
{
    AddMajor(1, "電灯", 1);
    auto view = OpenView();
    CFukugouZaiDaibunruiPane* pane = view->MajorPane();
    EXPECT_EQ(pane->Grid()->objectName(), "3301");
    EXPECT_EQ(pane->Button(3010)->toolTip(), QStringLiteral("オープンする大分類をクリックして、このボタンをクリック"));
    EXPECT_EQ(pane->Button(513)->toolTip(), QStringLiteral("削除した行を復活する"));
    ASSERT_TRUE(Type(pane->Grid(), 1, 2, QStringLiteral("動力"), true));
    // The row buttons are off during an edit.
    EXPECT_FALSE(pane->Button(500)->isEnabled());
    Grab(view.get(), "fukugou_daibunrui_edit");
    // Enter ends the edit, and that switches the row buttons on again.
    QTest::keyClick(qobject_cast<QLineEdit*>(pane->Grid()->EditorWidget()), Qt::Key_Return);
    EXPECT_TRUE(pane->Button(500)->isEnabled());
    EXPECT_NE(Val(pane->GetRows().Entry(2).key), 0);
}

TEST_F(FukugouZaiTest, WizardsRecalculationAndTheirCommands)
{
    auto view = OpenView();
    struct Call {
        QString caption;
        int mode, category;
    };
    std::vector<Call> calls;
    CFukugouZaiHoshuView::SetHokanRunner([&](QWidget*, const QString& caption, int mode, int category) {
        calls.push_back({caption, mode, category});
        if (mode == 2) AddMajor(1, "復元", 4);
        return false;
    });
    int recalculations = 0;
    CFukugouZaiHoshuView::SetSaikeisanRunner([&](QWidget*) { ++recalculations; });
    ASSERT_TRUE(view->IsCommandEnabled(31005));
    view->OnCommand(31005);
    view->OnCommand(31006);
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].caption, QStringLiteral("複合材料の保管"));
    EXPECT_EQ(calls[0].mode, 1);
    EXPECT_EQ(calls[1].caption, QStringLiteral("複合材料の復元"));
    EXPECT_EQ(calls[1].mode, 2);
    EXPECT_EQ(calls[1].category, 11);
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return view->MajorPane()->Grid()->GetCellValue(1, 4) == QStringLiteral("復元"); }, 1000));
    view->OnCommand(31007);
    EXPECT_EQ(recalculations, 1);
}

// Backup and restore save the panes first: before the panes exist they are off, never a silent
// no-op.
TEST_F(FukugouZaiTest, BackupAndRestoreWaitForThePanes)
{
    WorkAreaDoc doc;
    doc.kind = kWorkAreaFukugouZaiHoshu;
    // Built directly and not through OpenView, which would wait until the panes exist and so miss
    // the state checked here.
    CFukugouZaiHoshuView view(doc);
    view.resize(1000, 700);
    view.show();
    view.OnInitialUpdate();
    // The event loop has not been run by the test since OnInitialUpdate, so the panes are still to
    // come.
    EXPECT_FALSE(view.IsCommandEnabled(31005));
    EXPECT_FALSE(view.IsCommandEnabled(31006));
    ASSERT_TRUE(QTest::qWaitFor([&] { return view.CurrentPane() == 1; }, 2000));
    EXPECT_TRUE(view.IsCommandEnabled(31005));
    EXPECT_TRUE(view.IsCommandEnabled(31006));
}

TEST_F(FukugouZaiTest, ListPrintOffersTheSelectionAndPrintsTheRangeInOrder)
{
    const std::int64_t a = AddMajor(1, "電灯", 1);
    for (int n = 1; n <= 6; ++n) AddMiddle(a, ("m" + std::to_string(n)).c_str(), n);
    auto view = OpenView();
    // The major categories have no list to print.
    EXPECT_FALSE(view->IsCommandEnabled(32704));
    std::vector<FukugouListPrintRequest> printed;
    // Receives the finished request in place of the printing, together with the division and the
    // major category it belongs to.
    CFukugouZaiHoshuView::SetListPrinter(
        [&](const FukugouListPrintRequest& r, const CFukugouZaiHoshuView::ListPrintData& d, QWidget*) {
            printed.push_back(r);
            EXPECT_EQ(d.division, 1);
            EXPECT_EQ(Val(d.major.key), a);
            return true;
        });
    std::vector<bool> offered;
    CFukugouZaiHoshuView::SetListPrintRunner([&](QWidget*, const CFukugouZaiHoshuView::ListPrintPresets& p) {
        offered.push_back(p.selectionOffered);
        IchiranInsatsuRequest r;
        // Range 1 asks for the selected rows and 0 for the whole list.
        r.range = p.selectionOffered ? 1 : 0;
        r.copies = 2;
        r.paper = 4;
        r.orientation = 1;
        return std::optional<IchiranInsatsuRequest>(r);
    });
    Activate(view->MajorPane()->Grid(), 1, 1);
    view->OnCommand(31002);
    CSpreadSheet* grid = view->MiddlePane()->Grid();
    // Selected upwards from row 5 to row 2, yet the request has to carry the range in ascending
    // order.
    SelectRows(grid, 5, 2);
    EXPECT_TRUE(view->HasPaneSelection());
    ASSERT_TRUE(view->IsCommandEnabled(32704));
    view->OnCommand(32704);
    ASSERT_EQ(printed.size(), 1u);
    EXPECT_EQ(printed[0].kind, 1);
    EXPECT_EQ(printed[0].firstRow, 2);
    EXPECT_EQ(printed[0].lastRow, 5);
    EXPECT_EQ(printed[0].copies, 2);
    EXPECT_EQ(printed[0].paper, 4);
    EXPECT_EQ(printed[0].divisionName, Sjis("電気設備"));
    // A block of single cells offers only the whole list.
    grid->View()->selectionModel()->clearSelection();
    Activate(grid, 1, 3);
    EXPECT_FALSE(view->HasPaneSelection());
    view->OnCommand(32704);
    ASSERT_EQ(printed.size(), 2u);
    EXPECT_EQ(offered.back(), false);
    // The whole list runs from row 1 to row 200, not just over the six rows that hold a category.
    EXPECT_EQ(printed[1].firstRow, 1);
    EXPECT_EQ(printed[1].lastRow, 200);
    // A range without stored rows prints nothing; pane 1 prints nothing either.
    view->OnListPrintRequest(1, 1, 4, 1);
    // The categories fill rows 1 to 6, so rows 7 to 9 are empty.
    SelectRows(grid, 9, 7);
    view->OnListPrintRequest(1, 1, 4, 1);
    EXPECT_EQ(printed.size(), 2u);
    // The request is still built and kept, with its range in ascending order, though nothing
    // reached the printer.
    EXPECT_EQ(view->LastPrintRequest().firstRow, 7);
    EXPECT_EQ(view->LastPrintRequest().lastRow, 9);
}

TEST_F(FukugouZaiTest, CompositesOfAMiddleCategoryEditRulesAndWriteTiming)
{
    const std::int64_t major = AddMajor(1, "電灯", 1);
    const std::int64_t middle = AddMiddle(major, "照明", 1);
    auto view = OpenView();
    Activate(view->MajorPane()->Grid(), 1, 1);
    view->OnCommand(31002);
    Activate(view->MiddlePane()->Grid(), 1, 1);
    ASSERT_TRUE(view->IsCommandEnabled(31003));
    Click(view->MiddlePane()->Button(3011));
    ASSERT_EQ(view->CurrentPane(), 3);
    CFukugouZaiShousaiPane* pane = view->DetailPane();
    CSpreadSheet* grid = pane->Grid();
    EXPECT_EQ(grid->objectName(), "3303");
    EXPECT_EQ(pane->windowTitle(), QStringLiteral("複合材料 - 詳細"));
    EXPECT_EQ(pane->Button(3013)->toolTip(), QStringLiteral("中分類の画面に戻る"));
    EXPECT_EQ(pane->Button(3014)->toolTip(), QString());
    EXPECT_EQ(view->MenuSpec()[2].items[2].id, 31004);

    // Typing a 品名 creates the composite at once at its row.
    ASSERT_TRUE(Type(grid, 1, 12, QStringLiteral("照明器具取付")));
    EXPECT_EQ(CompositeCount(middle), 1);
    // The composite keeps the line it was typed in, with the eleven lines above it empty.
    EXPECT_EQ(Val(pane->GetRows().Entry(12).row), 12);
    EXPECT_EQ(grid->GetCellValue(4, 12).remove(',').toDouble(), 0.0);
    // An empty text also converts to 0, so this check tells a shown zero price from a blank cell.
    EXPECT_FALSE(grid->GetCellValue(4, 12).isEmpty());
    // Only a 規格 on an empty row: the blank-name message and nothing stored.
    messages.Clear();
    ASSERT_TRUE(Type(grid, 2, 13, QStringLiteral("LED")));
    EXPECT_TRUE(Said("品名は空白にできません。"));
    EXPECT_EQ(grid->GetCellValue(2, 13), QString());
    EXPECT_FALSE(pane->GetRows().Holds(13));
    // Unit, price and cost of an empty row, and price and cost of any row, cannot be edited.
    EXPECT_FALSE(Type(grid, 3, 13, QStringLiteral("m"), true));
    EXPECT_FALSE(Type(grid, 4, 12, QStringLiteral("1"), true));
    EXPECT_FALSE(Type(grid, 5, 12, QStringLiteral("1"), true));
    ASSERT_TRUE(Type(grid, 3, 12, QStringLiteral("台")));
    Grab(view.get(), "fukugou_shousai");

    // A deleted composite stays in the database until the pane is saved (here by a division change).
    Activate(grid, 1, 12);
    SelectRows(grid, 12, 12);
    // Queued before the click, because the question comes up while the command is running.
    messages.QueueAnswer(IDYES);
    Click(pane->Button(503));
    EXPECT_EQ(messages.Messages().back().caption, "材料詳細の削除");
    EXPECT_FALSE(pane->GetRows().Holds(12));
    EXPECT_EQ(CompositeCount(middle), 1);
    // The change to division 5 saves the pane first, and that save carries out the deletion.
    Choose(view->Bar()->Combo(), 4, true);
    EXPECT_EQ(CompositeCount(middle), 0);
}

TEST_F(FukugouZaiTest, ACompositeChangedInItsCompositionShowsItsNewPrices)
{
    const std::int64_t major = AddMajor(1, "電灯", 1);
    AddMiddle(major, "照明", 1);
    auto view = OpenView();
    Activate(view->MajorPane()->Grid(), 1, 1);
    view->OnCommand(31002);
    Activate(view->MiddlePane()->Grid(), 1, 1);
    view->OnCommand(31003);
    CFukugouZaiShousaiPane* pane = view->DetailPane();
    ASSERT_TRUE(Type(pane->Grid(), 1, 1, QStringLiteral("器具")));
    Activate(pane->Grid(), 1, 1);
    EXPECT_TRUE(view->IsCommandEnabled(31004));
    emit pane->Grid()->doubleClicked(0, 1);
    ASSERT_EQ(view->CurrentPane(), 4);
    // A copy of the head record that was given to pane 4 when the composite was opened; its key
    // tells which composite a change notice is about.
    FukugouShousaiHeadRec changed = pane->HandOver();
    changed.price = 123450000;
    changed.cost = 99990000;
    FukugouShousaiHeadRec other = changed;
    other.key = 1;
    view->OnNotifyKouseiChanged(other);
    EXPECT_EQ(Val(pane->GetRows().Entry(1).price), 0);
    view->OnNotifyKouseiChanged(changed);
    // Prices are kept in units of 1/10000, so 123450000 is shown as 12,345.
    EXPECT_EQ(Val(pane->GetRows().Entry(1).price), 123450000);
    EXPECT_EQ(pane->Grid()->GetCellValue(4, 1).remove(',').toDouble(), 12345.0);
}

// A pane whose save is refused (the engine refuses every change of its table) stays shown with
// its edit: neither the pane it goes back to nor another division takes its place, and what was
// not stored is not read back over it; once the writes go through, leaving stores the edit.
TEST_F(FukugouZaiTest, APaneWhoseSaveFailsStaysWithItsEditUntilItIsStored)
{
    const std::int64_t major = AddMajor(1, "電灯", 1);
    const std::int64_t middle = AddMiddle(major, "照明", 1);
    // Declared outside the block because the key that WriteDetail gives it is needed later to read
    // the quantity back.
    FukugouShousaiRec c;
    {
        CFukugouDb db;
        ASSERT_EQ(db.Open(1), 1);
        c.parentKey = middle;
        CopySjisField(c.name, Sjis("器具"));
        c.row = 1;
        c.rows[0].type = kKouseiShuyouZairyou;
        CopySjisField(c.rows[0].name, "A");
        // Stored in units of 1/10000: this is 1, and the 7 typed later becomes 70000.
        c.rows[0].quantity = 10000;
        ASSERT_EQ(db.WriteDetail(c), 1);
    }
    // Opens its own database object on each call, so it gives the stored quantity and not the one
    // in the editor.
    const auto quantity = [&] {
        CFukugouDb db;
        EXPECT_EQ(db.Open(0), 1);
        FukugouShousaiRec read;
        EXPECT_EQ(db.ReadDetail(read, c.key), 1);
        return read.rows[0].quantity;
    };
    // The handle is local and ends with the call, so the exclusive open does not get in the way of
    // the view's own access.
    const auto exec = [](const std::string& sql) {
        DaoDatabase raw;
        raw.Open(Folders::Master() / CFukugouDb::kFileName, DaoOpenMode::Exclusive, false);
        DaoDatabaseInternals::Exec(raw, sql);
    };
    struct Case {
        int pane;
        const char* table;
    };
    // The same steps run for a middle category's name in pane 2 and for the quantity of a
    // composition's first row in pane 4. The table named beside the pane is the one whose updates
    // are refused.
    for (const Case k : {Case{2, "複合中分類"}, Case{4, "複合詳細"}}) {
        SCOPED_TRACE(k.pane);
        auto view = OpenView();
        Activate(view->MajorPane()->Grid(), 1, 1);
        view->OnCommand(31002);
        if (k.pane == 4) {
            Activate(view->MiddlePane()->Grid(), 1, 1);
            view->OnCommand(31003);
            Activate(view->DetailPane()->Grid(), 1, 1);
            view->OnCommand(31004);
        }
        ASSERT_EQ(view->CurrentPane(), k.pane);
        CSpreadSheet* grid = k.pane == 2 ? view->MiddlePane()->Grid() : view->KouseiPane()->Editor()->Grid();
        CPaneButton* back = k.pane == 2 ? view->MiddlePane()->Button(3012)
                                        : view->KouseiPane()->Button(CFukugouZaiKouseiPane::kBackButton);
        // The quantity is turned into text so that both cases compare strings.
        const auto stored = [&] { return k.pane == 2 ? StoredMiddleName(middle) : std::to_string(quantity()); };
        const auto shown = [&] { return grid->GetCellValue(k.pane == 2 ? 1 : 4, 1).remove(','); };
        const std::string before = stored();
        ASSERT_TRUE(Type(grid, k.pane == 2 ? 1 : 4, 1, k.pane == 2 ? QStringLiteral("照明器具") : QStringLiteral("7")));
        // The grid may format what was typed, so its own text is kept for the comparison after the
        // refused saves.
        const QString typed = shown();

        // SQLite runs this trigger before an UPDATE of a row in the table, and ABORT makes the
        // statement fail, while reads still work. The trigger is part of the database file, so it
        // stays in force for the view's connections until it is dropped.
        exec(std::string("CREATE TRIGGER refuse_change BEFORE UPDATE ON \"") + k.table +
             "\" BEGIN SELECT RAISE(ABORT, 'refused'); END");
        messages.Clear();
        Click(back);
        EXPECT_EQ(view->CurrentPane(), k.pane);
        EXPECT_FALSE(messages.Messages().empty());
        Choose(view->Bar()->Combo(), 4, true);  // another division
        EXPECT_EQ(view->Bar()->Kubun(), 1);
        // Choose has already moved the combo box to the other division, so the bar has to set it
        // back to the one still shown.
        EXPECT_EQ(view->Bar()->Combo()->currentData().toInt(), 1);
        EXPECT_EQ(view->CurrentPane(), k.pane);
        EXPECT_EQ(shown(), typed);
        EXPECT_EQ(stored(), before);

        // From here the same click on the back button succeeds. Nothing is typed again, so what
        // gets stored is the edit the pane has kept.
        exec("DROP TRIGGER refuse_change");
        Click(back);
        EXPECT_NE(view->CurrentPane(), k.pane);
        EXPECT_EQ(stored(), k.pane == 2 ? Sjis("照明器具") : std::string("70000"));
        // Stored as left: read back when the composition is entered again.
        if (k.pane == 4) {
            Activate(view->DetailPane()->Grid(), 1, 1);
            view->OnCommand(31004);
            // Compared as a number, because the cell may show 7 with decimals.
            EXPECT_EQ(shown().toDouble(), 7.0);
        }
    }
}
