/*
 * Tests the maintenance of the material tables, first with single panes under a plain host window,
 * then with the whole work area. Rows are planted directly through CZairyouDb, edited through the
 * grid as a user would, and checked in the pane or through a newly opened database. Answers to
 * message boxes and dialogs are queued before the action that brings them up. A test of the work
 * area writes the stored kind and division before opening the view, which starts from them. The
 * runners for wizards and printing are static, so they are reset after each test.
 */
#include <QApplication>
#include <QFile>
#include <QHeaderView>
#include <QLineEdit>
#include <QProcess>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>
#include <fstream>
#include <gtest/gtest.h>

#include "common/CurrencyText.h"
#include "common/DentakuCalc.h"
#include "common/Folders.h"
#include "common/OptionSettei.h"
#include "common/ui/DentakuDlg.h"
#include "common/ui/FukkatsuDlg.h"
#include "common/ui/PaneButton.h"
#include "common/ui/SpreadSheet.h"
#include "ids/PrintingIds.h"
#include "materials/bugake/ZairyouDb.h"
#include "materials/bugake/ZairyouKubunFile.h"
#include "materials/bugake/ui/BugakeZaiChuubunruiPane.h"
#include "materials/bugake/ui/BugakeZaiDaibunruiPane.h"
#include "materials/bugake/ui/BugakeZaiHoshuView.h"
#include "materials/bugake/ui/ShousaiPaneHost.h"
#include "materials/bugake/ui/ShousaiPaneHostPane.h"
#include "materials/bugake/ui/ZairyouKubunWnd.h"
#include "platform/Cp932.h"
#include "printing/ui/InsatsuPrinter.h"
#include "support/DaoInternals.h"
#include "support/PackedValue.h"
#include "support/ScriptedDialogs.h"
#include "support/SheetTyping.h"
#include "support/TestEnv.h"
#include "support/ClosingView.h"

namespace {

std::string Sjis(const char* utf8) { return Utf8ToCp932(utf8).value(); }

class BugakeZaiTest : public DataFolderTest {
protected:
    void SetUp() override
    {
        DataFolderTest::SetUp();
        // The panes are created with host.rect(), so the host needs its size before a test body
        // runs.
        host.resize(1000, 700);
    }
    void TearDown() override
    {
        // The runners outlive a test, while the lambdas set by the tests capture locals by
        // reference. One left in place would reach into a finished test body when the next test
        // triggers it.
        CBugakeZaiHoshuView::SetListPrintRunner(nullptr);
        CBugakeZaiHoshuView::SetHokanRunner(nullptr);
        CBugakeZaiHoshuView::SetTorikomiRunner(nullptr);
        CBugakeZaiHoshuView::SetPrintRunner(nullptr);
        CInsatsuPrinter::App().SetTestPrinter(std::nullopt);
        DataFolderTest::TearDown();
    }
    // Plants one major category and returns the key that the record holds after WriteMajor. The
    // database object ends with the call, so the pane under test opens the table on its own.
    static std::int64_t AddMajor(int kind, int kubun, const char* name, int row)
    {
        CZairyouDb db;
        EXPECT_EQ(db.Open(kind, kubun), 1);
        ZairyouDaibunruiRec r{};
        r.kubun = static_cast<std::int16_t>(kubun);
        CopySjisField(r.name, Sjis(name));
        r.row = static_cast<std::int16_t>(row);
        EXPECT_EQ(db.WriteMajor(r), 1);
        return r.key;
    }
    // Plants a middle category under `parent` and, if asked, that many materials below it at rows
    // 1, 2 and so on. The links are the parent keys: r.key is used for the materials only after
    // WriteMiddle has run.
    static std::int64_t AddMiddle(int kind, std::int64_t parent, const char* name, int row, int materials = 0)
    {
        CZairyouDb db;
        EXPECT_EQ(db.Open(kind, 0), 1);
        ZairyouChuubunruiRec r{};
        r.parentKey = parent;
        CopySjisField(r.name, Sjis(name));
        r.row = static_cast<std::int16_t>(row);
        EXPECT_EQ(db.WriteMiddle(r), 1);
        for (int i = 1; i <= materials; ++i) {
            ZairyouShousaiRec d{};
            d.parentKey = r.key;
            // The name is not converted to CP932 here, so a caller that wants materials has to
            // pass an ASCII name. "VE" with 3 materials gives VE1, VE2 and VE3.
            CopySjisField(d.name, std::string(name) + std::to_string(i));
            d.row = static_cast<std::int16_t>(i);
            EXPECT_EQ(db.WriteDetail(d), 1);
        }
        return r.key;
    }
    // Reads the major categories of one division from the table itself, independent of a pane.
    // Seek places the cursor at the division and the loop ends at the first row of another one; no
    // match gives an empty list.
    static std::vector<ZairyouDaibunruiRec> Majors(int kind, int kubun)
    {
        CZairyouDb db;
        db.Open(kind, kubun);
        std::vector<ZairyouDaibunruiRec> out;
        if (!db.Seek(0, 2, kubun, 2)) return out;
        while (!db.IsEOF(0)) {
            ZairyouDaibunruiRec r{};
            if (!db.ReadMajor(r, 0) || r.kubun != kubun) break;
            out.push_back(r);
            if (db.MoveNext(0)) break;
        }
        return out;
    }
    static void Activate(CSpreadSheet* grid, int col, int row)
    {
        // The action carries no cell of its own, so column and row have to be set before it runs.
        grid->SetCurrentCol(col);
        grid->SetCurrentRow(row);
        grid->RunAction(CSpreadSheet::ActionActivateCell);
    }
    // Opens an edit of the cell; `text` is typed and Enter ends it unless `keepOpen`. False when
    // the pane refused the edit.
    static bool Type(CSpreadSheet* grid, int col, int row, const QString& text, bool keepOpen = false)
    {
        Activate(grid, col, row);
        grid->View()->setFocus();
        grid->SetEditMode(true);
        // The cast gives null when there is no editor or it is not a line edit; both count as a
        // refused edit.
        auto* edit = qobject_cast<QLineEdit*>(grid->EditorWidget());
        if (!grid->GetEditMode() || !edit) return false;
        // setText replaces the whole content, so an empty string clears the cell. Enter goes in as
        // a key event to end the edit the way a user does.
        edit->setText(text);
        if (!keepOpen) QTest::keyClick(edit, Qt::Key_Return);
        return true;
    }
    static void SelectBlock(CSpreadSheet* grid, int col, int row1, int row2)
    {
        grid->SetCurrentCol(col);
        grid->SetCurrentRow(row1);
        grid->RunAction(CSpreadSheet::ActionActivateCell);
        // Column `col`, rows row1..row2, as a drag would select it.
        QTableView* v = grid->View();
        // Grid cells count from 1 and model indexes from 0: column 3, rows 1 to 4 become model
        // column 2, rows 0 to 3. The selection comes after the activation so that it is the last
        // change made.
        v->selectionModel()->select(QItemSelection(v->model()->index(row1 - 1, col - 1), v->model()->index(row2 - 1, col - 1)),
                                    QItemSelectionModel::ClearAndSelect);
    }
    // Opens the work area as a visible window and waits up to two seconds for level 1, since the
    // level need not be reached when OnInitialUpdate returns. The file with the stored choice must
    // be written before this call.
    ClosingView<CBugakeZaiHoshuView> OpenView()
    {
        WorkAreaDoc doc;
        doc.kind = kWorkAreaBugakeZaiHoshu;
        auto view = MakeClosingView<CBugakeZaiHoshuView>(doc);
        view->resize(1000, 700);
        view->show();
        view->OnInitialUpdate();
        EXPECT_TRUE(QTest::qWaitFor([&] { return view->Level() == 1; }, 2000));
        return view;
    }
    static void Choose(QComboBox* combo, int index, bool confirm)
    {
        combo->showPopup();
        if (confirm) {
            combo->setCurrentIndex(index);
            // Qt emits activated only for a user's choice, not for setCurrentIndex, so it is
            // emitted by hand. Without `confirm` the list just opens and closes, and `index` is
            // ignored.
            emit combo->activated(index);
        }
        combo->hidePopup();
        QApplication::processEvents();
    }
    void Grab(QWidget* w, const char* name)
    {
        // The picture is written beside the test program, outside the data folder of the test.
        const QString path = QCoreApplication::applicationDirPath() + "/grab_" + name + ".png";
        EXPECT_TRUE(w->grab().save(path));
    }

    // Parent window of the panes tested alone. Those panes are locals of the test body, so they
    // are destroyed before this member.
    QWidget host;
};

// --- the panes on their own ----------------------------------------------------------------

TEST_F(BugakeZaiTest, MajorPaneEditRulesAndOpeningByTheRowNumbers)
{
    // Row 2 is used on purpose: row 1 stays empty, which shows that the pane places a category by
    // its stored row number and not by its order.
    const auto stored = AddMajor(1, 3, "配管", 2);
    CBugakeZaiDaibunruiPane pane;
    ASSERT_TRUE(pane.Create(3002, &host, host.rect()));
    pane.SetTableKind(1, 3);
    pane.ShowPane(true, true);
    CSpreadSheet* grid = pane.Grid();
    EXPECT_EQ(grid->objectName(), "3005");
    EXPECT_EQ(grid->GetCellValue(1, 2), QStringLiteral("配管"));
    EXPECT_EQ(pane.Button(3010)->toolTip(), QStringLiteral("オープンする大分類をクリックして、このボタンをクリック"));

    // A new name is written at once with the current division.
    ASSERT_TRUE(Type(grid, 1, 5, QStringLiteral("電線管")));
    const auto majors = Majors(1, 3);
    ASSERT_EQ(majors.size(), 2u);
    // A key other than 0 shows that the row already has its record. The pane nevertheless still
    // reports itself as modified.
    EXPECT_NE(Val(pane.GetRows().Entry(5).key), 0);
    EXPECT_TRUE(pane.IsModified());

    // Clearing a stored name: the message, and the name comes back.
    ASSERT_TRUE(Type(grid, 1, 2, QString()));
    ASSERT_EQ(messages.Messages().size(), 1u);
    EXPECT_EQ(messages.Messages()[0].text, "大分類名称は空白にできません。");
    EXPECT_EQ(grid->GetCellValue(1, 2), QStringLiteral("配管"));

    // In the 独自 table the row buttons are off during an edit; in the standard table they stay.
    ASSERT_TRUE(Type(grid, 1, 3, QStringLiteral("x"), true));
    EXPECT_FALSE(pane.Button(500)->isEnabled());
    grid->SetEditMode(false);
    EXPECT_TRUE(pane.Button(500)->isEnabled());
    // Saved before the switch, so that the changes made for kind 1 are dealt with while the pane
    // still belongs to that table.
    pane.Save();
    pane.SetTableKind(0, 0);
    pane.ShowPane(true, true);
    ASSERT_TRUE(Type(grid, 1, 3, QStringLiteral("x"), true));
    EXPECT_TRUE(pane.Button(500)->isEnabled());
    grid->SetEditMode(false);

    // A double-click on the name does nothing; on the row number it opens level 2.
    pane.SetTableKind(1, 3);
    pane.ShowPane(true, true);
    QSignalSpy spy(&pane, &CBugakeZaiDaibunruiPane::levelRequested);
    Activate(grid, 1, 2);
    emit grid->doubleClicked(1, 2);
    EXPECT_EQ(spy.count(), 0);
    // Column 0 is the row number. The pane only asks for level 2 by its signal; the category to
    // open is then taken from HandOver, here the one planted at row 2.
    emit grid->doubleClicked(0, 2);
    ASSERT_EQ(spy.count(), 1);
    EXPECT_EQ(spy[0][0].toInt(), 2);
    EXPECT_EQ(Val(pane.HandOver().key), stored);
    Grab(&pane, "bugake_daibunrui_pane");
}

TEST_F(BugakeZaiTest, RowCommandsAskWithTheirCaptionsAndEraseThenRestoreBringsRowsBack)
{
    const auto a = AddMajor(1, 1, "配管", 1);
    AddMajor(1, 1, "電線", 2);
    CBugakeZaiDaibunruiPane pane;
    ASSERT_TRUE(pane.Create(3002, &host, host.rect()));
    // The rows are selected by real mouse clicks on the header, so the window has to be shown and
    // laid out.
    host.show();
    pane.SetTableKind(1, 1);
    pane.ShowPane(true, true);
    CSpreadSheet* grid = pane.Grid();
    // Whole rows 1-2 by their row captions.
    auto selectRows = [&] {
        QHeaderView* rows = grid->View()->verticalHeader();
        // Row r is section r - 1. The point lies 5 pixels inside the section, away from the
        // border, where a press could start a resize instead of a selection.
        auto at = [rows](int r) { return QPoint(5, rows->sectionViewportPosition(r - 1) + 5); };
        QTest::mouseClick(rows->viewport(), Qt::LeftButton, {}, at(1));
        QTest::mouseClick(rows->viewport(), Qt::LeftButton, Qt::ShiftModifier, at(2));
    };
    selectRows();
    ASSERT_TRUE(pane.IsCommandEnabled(32102));
    // Answered with No first: the question must name the selected rows, and row 1 must still be
    // held afterwards.
    messages.QueueAnswer(IDNO);
    pane.OnCommand(32102);
    ASSERT_EQ(messages.Messages().size(), 1u);
    EXPECT_EQ(messages.Messages()[0].text, "選択した 1 行目から 2 行目までを消去しますか？");
    EXPECT_EQ(messages.Messages()[0].caption, "大分類の消去");
    EXPECT_TRUE(pane.GetRows().Holds(1));

    selectRows();
    messages.QueueAnswer(IDYES);
    pane.OnCommand(32102);
    EXPECT_FALSE(pane.GetRows().Holds(1));
    EXPECT_EQ(grid->GetCellValue(1, 1), QString());
    ASSERT_TRUE(pane.IsCommandEnabled(513));
    // The restore dialog lists the newest first; both marked come back at their rows.
    ScriptedDialogs dialogs;
    // Both list entries are clicked to mark them, then button 1 closes the dialog. The answer is
    // queued before command 513 because the command itself brings the dialog up.
    dialogs.Answer([](QDialog& d) {
        auto* dlg = qobject_cast<CFukkatsuDlg*>(&d);
        ASSERT_NE(dlg, nullptr);
        emit dlg->Grid()->clicked(1, 1);
        emit dlg->Grid()->clicked(1, 2);
        Press(d, 1);
    });
    pane.OnCommand(513);
    // The original key is back at row 1, so the erased record itself returned and not a new one
    // with the same name.
    EXPECT_EQ(Val(pane.GetRows().Entry(1).key), a);
    EXPECT_EQ(grid->GetCellValue(1, 2), QStringLiteral("電線"));

    // Delete asks with its own caption; empty rows go without a question.
    Activate(grid, 1, 1);
    selectRows();
    // Drops the messages of the erase questions, so that the count below covers the delete
    // question alone.
    messages.Clear();
    messages.QueueAnswer(IDNO);
    pane.OnCommand(503);
    ASSERT_EQ(messages.Messages().size(), 1u);
    EXPECT_EQ(messages.Messages()[0].caption, "大分類の削除");
    // In the standard table nothing erased can be restored.
    pane.Save();
    pane.SetTableKind(0, 0);
    pane.ShowPane(true, true);
    EXPECT_FALSE(pane.IsCommandEnabled(513));
}

TEST_F(BugakeZaiTest, AFailedSaveKeepsTheModifiedFlagAndTheNextSaveWrites)
{
    AddMajor(1, 1, "配管", 1);
    CBugakeZaiDaibunruiPane pane;
    ASSERT_TRUE(pane.Create(3002, &host, host.rect()));
    pane.SetTableKind(1, 1);
    pane.ShowPane(true, true);
    ASSERT_TRUE(Type(pane.Grid(), 1, 1, QStringLiteral("配管改")));
    ASSERT_TRUE(pane.IsModified());
    // The table cannot be opened: a folder stands where its file was.
    const auto file = dataFolder() / "MASTER" / CZairyouDb::kFileNames[1];
    const auto aside = dataFolder() / "aside.mdb";
    // The file is moved aside and not deleted, because the second save has to find the same table
    // again.
    std::filesystem::rename(file, aside);
    std::filesystem::create_directory(file);
    EXPECT_FALSE(pane.Save());
    EXPECT_TRUE(pane.IsModified());
    // The folder has to go first, as it occupies the name the table file needs back. The same pane
    // then saves without the name being typed again, which shows that the failed save kept the
    // edit.
    std::filesystem::remove(file);
    std::filesystem::rename(aside, file);
    EXPECT_TRUE(pane.Save());
    EXPECT_FALSE(pane.IsModified());
    EXPECT_EQ(SjisFieldText(Majors(1, 1).at(0).name), Sjis("配管改"));
}

TEST_F(BugakeZaiTest, MiddlePanePercentagesCalculatorAndBlockFill)
{
    const auto major = AddMajor(1, 1, "配管", 1);
    AddMiddle(1, major, "VE", 1);
    // Row 2 is left empty between VE and PF. The refused edit and the block fill below both depend
    // on this gap.
    AddMiddle(1, major, "PF", 3);
    AddMiddle(1, major, "CD", 4);
    // The pane gets its parent category as a record; the key and the name are all that this test
    // fills in.
    ZairyouDaibunruiRec m{};
    m.key = major;
    CopySjisField(m.name, Sjis("配管"));
    CBugakeZaiChuubunruiPane pane;
    ASSERT_TRUE(pane.Create(3003, &host, host.rect()));
    pane.SetTableKind(1, 1);
    pane.ShowPane(true, &m);
    CSpreadSheet* grid = pane.Grid();
    EXPECT_EQ(grid->GetCellValue(1, 3), QStringLiteral("PF"));

    // A percentage cell of an empty row refuses the edit; 12.5 is stored as 125000.
    EXPECT_FALSE(Type(grid, 2, 2, QStringLiteral("5")));
    ASSERT_TRUE(Type(grid, 2, 1, QStringLiteral("12.5")));
    // Rates are kept as whole numbers scaled by 10000: 12.5 * 10000 = 125000.
    EXPECT_EQ(Val(pane.GetRows().Entry(1).profitRate), 125000);
    EXPECT_EQ(ParseCurrencyText(grid->GetCellValue(2, 1).toStdString()), 125000);

    // The calculator option off: a double-click opens nothing.
    if (GlobalOptionSettei().IsDentakuInput()) GlobalOptionSettei().ToggleDentakuInput();
    emit grid->doubleClicked(3, 1);
    QApplication::processEvents();

    // Right click on a block of column 3, rows 1-4: one value for the stored rows, row 2 skipped.
    SelectBlock(grid, 3, 1, 4);
    ScriptedDialogs dialogs;
    dialogs.Answer([](QDialog& d) {
        auto* calc = qobject_cast<CDentakuDlg*>(&d);
        ASSERT_NE(calc, nullptr);
        calc->OnCommand(kDentakuClear);
        // Presses the digits 7 and 5 after a clear, so the calculator hands over 75, stored as 75
        // * 10000 = 750000.
        for (int k : {kDentaku0 + 7, kDentaku0 + 5}) calc->OnCommand(k);
        calc->OnCommand(kDentakuSet);
    });
    // The click lands on column 3, row 2, the empty row inside the block. The fill therefore has
    // to go by the selection and not by the clicked row alone.
    emit grid->rightClicked(1, 3, 2, 0, 0);
    // No answer is left pending, so the calculator did open.
    EXPECT_EQ(dialogs.Pending(), 0u);
    for (int row : {1, 3, 4}) EXPECT_EQ(Val(pane.GetRows().Entry(row).purchaseRate), 750000) << row;
    EXPECT_EQ(grid->GetCellValue(3, 2), QString());

    // Back to the major categories and on to the materials.
    QSignalSpy spy(&pane, &CBugakeZaiChuubunruiPane::levelRequested);
    // Nothing is connected to the signal but the spy, so the pane stays as it is after asking for
    // level 1 and can be asked for level 3 next.
    pane.OnCommand(3012);
    Activate(grid, 1, 3);
    pane.OnCommand(3011);
    ASSERT_EQ(spy.count(), 2);
    EXPECT_EQ(spy[0][0].toInt(), 1);
    EXPECT_EQ(spy[1][0].toInt(), 3);
    EXPECT_EQ(SjisFieldText(pane.HandOver().name), "PF");
    Grab(&pane, "bugake_chuubunrui_pane");
}

// --- the work area -------------------------------------------------------------------------

TEST_F(BugakeZaiTest, SelectorChoicesAreKeptIn材料区分INFAndReadBack)
{
    ASSERT_TRUE(WriteZairyouKubunFile({1, 4}));
    {
        auto view = OpenView();
        CZairyouKubunWnd* bar = view->Bar();
        EXPECT_EQ(bar->TableCombo()->currentText(), QStringLiteral("独自"));
        EXPECT_EQ(bar->KubunCombo()->currentText(), QStringLiteral("土木資材"));
        EXPECT_TRUE(bar->KubunCombo()->isEnabled());
        QSignalSpy changed(bar, &CZairyouKubunWnd::selectionChanged);
        // Dropped and closed without a confirmed choice: nothing.
        Choose(bar->TableCombo(), 3, false);
        EXPECT_EQ(changed.count(), 0);
        // 独自 → 建設物価 keeps division 4.
        Choose(bar->TableCombo(), bar->TableCombo()->findData(2), true);
        ASSERT_EQ(changed.count(), 1);
        EXPECT_EQ(changed[0][0].toInt(), 2);
        EXPECT_EQ(changed[0][1].toInt(), 4);
        // The price-book wizard installs itself: its command is offered for 建設物価.
        EXPECT_TRUE(view->IsCommandEnabled(31010));
        // → 標準 clears it; → 複合単価 from there selects 1.
        Choose(bar->TableCombo(), bar->TableCombo()->findData(0), true);
        EXPECT_EQ(bar->Kubun(), 0);
        EXPECT_FALSE(bar->KubunCombo()->isEnabled());
        EXPECT_FALSE(view->IsCommandEnabled(31010));
        Choose(bar->TableCombo(), bar->TableCombo()->findData(4), true);
        EXPECT_EQ(bar->Kubun(), 1);
        // Position 5 of the division list is division 6, as the check on the major pane below
        // confirms.
        Choose(bar->KubunCombo(), 5, true);
        // Four confirmed choices give four signals: three tables and one division. A division that
        // is cleared or preset by a table change travels in the signal of that change.
        EXPECT_EQ(changed.count(), 4);
        EXPECT_EQ(view->MajorPane()->TableKind(), 4);
        EXPECT_EQ(view->MajorPane()->Division(), 6);
        Grab(view.get(), "bugake_zai_hoshu");
    }
    // Read only after the block above has ended and the view is gone, so the file holds its final
    // state.
    std::ifstream in(ZairyouKubunFilePath(), std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(in), {}};
    EXPECT_EQ(BytesToHex(bytes), BytesToHex(HexToBytes("04000000 06000000")));
    auto again = OpenView();
    EXPECT_EQ(again->Bar()->TableKind(), 4);
    EXPECT_EQ(again->Bar()->KubunCombo()->currentText(), QStringLiteral("その他"));
}

TEST_F(BugakeZaiTest, AStoredOldNekaKindWithoutItsFileShowsNoEntryButStays)
{
    ASSERT_TRUE(WriteZairyouKubunFile({3, 0}));
    auto view = OpenView();
    // The list has no entry for kind 3, so nothing is selected in it. The bar still reports 3, so
    // the kind cannot simply be derived from the current entry.
    EXPECT_EQ(view->Bar()->TableCombo()->currentIndex(), -1);
    EXPECT_EQ(view->Bar()->TableCombo()->findData(3), -1);
    EXPECT_EQ(view->Bar()->TableKind(), 3);
    EXPECT_EQ(view->MajorPane()->TableKind(), 3);
}

TEST_F(BugakeZaiTest, LevelsFollowThePanesAndLeavingSavesEveryLevel)
{
    ASSERT_TRUE(WriteZairyouKubunFile({1, 1}));
    const auto major = AddMajor(1, 1, "配管", 1);
    AddMiddle(1, major, "VE", 1);
    auto view = OpenView();
    EXPECT_EQ(view->DetailPane()->Widget()->objectName(), "3004");
    EXPECT_EQ(view->MenuSpec()[0].text, QStringLiteral("歩掛材料保守の終了"));
    EXPECT_FALSE(view->IsCommandEnabled(31001));
    // Opening a major category shows its middle categories; a request for level 2 again does nothing.
    Activate(view->MajorPane()->Grid(), 1, 1);
    // The view is given the number of the pane's open button, and the active row decides which
    // category is opened.
    ASSERT_TRUE(view->OnCommand(3010));
    EXPECT_EQ(view->Level(), 2);
    EXPECT_FALSE(view->MajorPane()->isVisible());
    EXPECT_EQ(view->MiddlePane()->Grid()->GetCellValue(1, 1), QStringLiteral("VE"));
    view->OnLevelRequest(2, {});
    // The row is still shown, so the repeated request did not reload the pane from the empty
    // argument.
    EXPECT_EQ(view->MiddlePane()->Grid()->GetCellValue(1, 1), QStringLiteral("VE"));
    EXPECT_FALSE(view->IsCommandEnabled(31010));
    // An unsaved rename is written when the work area closes.
    ASSERT_TRUE(Type(view->MiddlePane()->Grid(), 1, 1, QStringLiteral("VE管")));
    // Destroys the view here, so that the check below reads what closing has written.
    view.reset();
    CZairyouDb db;
    ASSERT_EQ(db.Open(1, 1), 1);
    ZairyouChuubunruiRec r{};
    // Looks up the middle category by the key of its major category, which holds just one in this
    // test.
    ASSERT_TRUE(db.Seek(1, 1, major, 2));
    ASSERT_EQ(db.ReadMiddle(r, 0), 1);
    EXPECT_EQ(SjisFieldText(r.name), Sjis("VE管"));
}

TEST_F(BugakeZaiTest, WizardsRunWithTheirCaptionsAndARestoreReloadsWhateverItsResult)
{
    ASSERT_TRUE(WriteZairyouKubunFile({2, 1}));
    auto view = OpenView();
    struct Call {
        QString caption;
        int mode, category;
    };
    std::vector<Call> calls;
    // Stands in for the wizard dialog: it records what the view passes in and returns false, as a
    // cancelled run does.
    CBugakeZaiHoshuView::SetHokanRunner([&](QWidget*, const QString& caption, int mode, int category) {
        calls.push_back({caption, mode, category});
        // The restore brings a major category along, then is cancelled.
        if (mode == 2) AddMajor(2, 1, "復元", 1);
        return false;
    });
    ASSERT_TRUE(view->OnCommand(31021));
    ASSERT_TRUE(view->OnCommand(31022));
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].caption, QStringLiteral("歩掛材料の保管"));
    EXPECT_EQ(calls[1].caption, QStringLiteral("歩掛材料の復元"));
    EXPECT_EQ(calls[1].mode, 2);
    EXPECT_EQ(calls[1].category, 1);
    // The planted row appears although the runner returned false. The check waits because the
    // reload need not be finished when OnCommand returns.
    EXPECT_TRUE(QTest::qWaitFor([&] { return view->MajorPane()->Grid()->GetCellValue(1, 1) == QStringLiteral("復元"); }, 1000));

    int imports = 0;
    CBugakeZaiHoshuView::SetTorikomiRunner([&](QWidget*, const QString& caption) {
        EXPECT_EQ(caption, QStringLiteral("建設物価データベースの取り込み"));
        ++imports;
        return true;
    });
    ASSERT_TRUE(view->IsCommandEnabled(31010));
    view->OnCommand(31010);
    EXPECT_EQ(imports, 1);
}

TEST_F(BugakeZaiTest, ListPrintingFromTheMiddleCategoriesToPdf)
{
    ASSERT_TRUE(WriteZairyouKubunFile({1, 2}));
    const auto major = AddMajor(1, 2, "配管", 1);
    // Three materials under VE and one under PF; the printed text is searched below for the last
    // of VE and the only one of PF.
    AddMiddle(1, major, "VE", 1, 3);
    AddMiddle(1, major, "PF", 2, 1);
    TestPrinterSpec spec;
    const QString file = QString::fromStdString((dataFolder() / "list.pdf").string());
    spec.outputFile = file;
    // Set before the print command runs, so that the output goes to the PDF in the data folder and
    // not to a real printer.
    CInsatsuPrinter::App().SetTestPrinter(spec);
    auto view = OpenView();

    // Nothing at the major-category level.
    std::string printedName;
    CBugakeZaiHoshuView::SetPrintRunner([&](CBugakeZaiPrinter&, const std::string& name, QWidget*) { printedName = name; });
    view->OnListPrint(0, 1, 2, 0);
    // printedName is set only by the runner, so an empty string means that no printing was started
    // at level 1.
    EXPECT_TRUE(printedName.empty());
    Activate(view->MajorPane()->Grid(), 1, 1);
    ASSERT_TRUE(view->OnCommand(3010));
    view->OnListPrint(0, 1, 2, 0);
    // The list name joins the names of table kind 1 and division 2 with a blank. It arrives in
    // CP932 and is converted for the comparison.
    EXPECT_EQ(Cp932ToUtf8(printedName), "独自 機械設備");
    // Takes the recording runner away again, so the command below goes through the real dialog and
    // printer.
    CBugakeZaiHoshuView::SetPrintRunner(nullptr);

    // The dialog itself: all rows offered and preset, B4 preset; A4 chosen; printed to the PDF.
    ScriptedDialogs dialogs;
    dialogs.Answer([](QDialog& d) {
        auto* all = Child<QAbstractButton>(&d, PrintingIds::kRadListAll);
        auto* selection = Child<QAbstractButton>(&d, PrintingIds::kRadListSelection);
        auto* b4 = Child<QAbstractButton>(&d, PrintingIds::kRadListB4Yoko);
        ASSERT_TRUE(all && selection && b4);
        EXPECT_TRUE(all->isChecked());
        // No block of rows was selected, so printing a selection is not offered.
        EXPECT_FALSE(selection->isEnabled());
        EXPECT_TRUE(b4->isChecked());
        Press(d, PrintingIds::kRadListA4Yoko);
        Press(d, PrintingIds::kBtnListPrint);
    });
    ASSERT_TRUE(view->OnCommand(32704));
    // Kept beside the grabs, to be looked at.
    const QString kept = QCoreApplication::applicationDirPath() + "/bugake_list.pdf";
    // QFile::copy does not overwrite, so the copy of an earlier run has to be removed first.
    QFile::remove(kept);
    QFile::copy(file, kept);
    QProcess p;
    // Needs the pdftotext program on the search path; the last argument sends the text to standard
    // output, where it is read back. If the program cannot start, waitForFinished returns false
    // and the test stops there.
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), file, QStringLiteral("-")});
    ASSERT_TRUE(p.waitForFinished(20000));
    const QString text = QString::fromUtf8(p.readAllStandardOutput());
    EXPECT_TRUE(text.contains(QStringLiteral("[歩掛材料一覧表]"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("VE3")));
    EXPECT_TRUE(text.contains(QStringLiteral("PF1")));
    EXPECT_TRUE(text.contains(QStringLiteral("P-2")));
}

}  // namespace

// A level whose save is refused (the engine refuses every change of its table) stays shown with
// its edit: neither another level, another table nor a restore takes its place; once the writes
// go through, leaving the level stores the edit.
TEST_F(BugakeZaiTest, ALevelWhoseSaveFailsStaysWithItsEditUntilItIsStored)
{
    ASSERT_TRUE(WriteZairyouKubunFile({1, 1}));
    const auto major = AddMajor(1, 1, "配管", 1);
    AddMiddle(1, major, "VE", 1, 2);
    // Sets or removes a trigger that aborts each UPDATE of the given table, while reading it still
    // works. It uses a connection of its own that ends with the call. The trigger has one fixed
    // name, so it must be dropped before it can be created for another table.
    const auto refuse = [](const char* table, bool on) {
        DaoDatabase raw;
        raw.Open(Folders::Master() / CZairyouDb::kFileNames[1], DaoOpenMode::Shared, false);
        DaoDatabaseInternals::Exec(raw, on ? std::string("CREATE TRIGGER refuse BEFORE UPDATE ON \"") + table +
                                                 "\" BEGIN SELECT RAISE(ABORT, 'refused'); END"
                                           : std::string("DROP TRIGGER refuse"));
    };
    // Reads the name from a newly opened database, so it shows what is stored and not what a pane
    // holds. Level 3 goes through the key of the middle category to its first material.
    const auto stored = [&](int level) {
        CZairyouDb db;
        EXPECT_EQ(db.Open(1, 1), 1);
        if (level == 2) {
            ZairyouChuubunruiRec r{};
            EXPECT_TRUE(db.Seek(1, 1, major, 2));
            EXPECT_EQ(db.ReadMiddle(r, 0), 1);
            return Cp932ToUtf8(SjisFieldText(r.name));
        }
        ZairyouChuubunruiRec m{};
        EXPECT_TRUE(db.Seek(1, 1, major, 2));
        EXPECT_EQ(db.ReadMiddle(m, 0), 1);
        ZairyouShousaiRec r{};
        EXPECT_TRUE(db.Seek(2, 1, m.key, 2));
        EXPECT_EQ(db.ReadDetail(r, 0), 1);
        return Cp932ToUtf8(SjisFieldText(r.name));
    };
    struct Case {
        int level;
        const char* table;
        const char* typed;
    };
    // Both rounds work on the same tables: the second starts with the middle category already
    // renamed to VE管 and changes the first material, VE1.
    for (const Case c : {Case{2, CZairyouDb::kMiddleTable, "VE管"}, Case{3, CZairyouDb::kDetailTable, "VE1改"}}) {
        SCOPED_TRACE(c.level);
        // Without this the messages of the first round would satisfy the check for a message in
        // the second.
        messages.Clear();
        auto view = OpenView();
        Activate(view->MajorPane()->Grid(), 1, 1);
        ASSERT_TRUE(view->OnCommand(CBugakeZaiDaibunruiPane::kOpenButton));
        if (c.level == 3) {
            Activate(view->MiddlePane()->Grid(), 1, 1);
            ASSERT_TRUE(view->OnCommand(CBugakeZaiChuubunruiPane::kOpenButton));
        }
        ASSERT_EQ(view->Level(), c.level);
        auto* detail = dynamic_cast<CShousaiPaneHostPane*>(view->DetailPane());
        CSpreadSheet* grid = c.level == 2 ? view->MiddlePane()->Grid() : detail->Grid();
        // "大分類に戻る" of the level shown.
        CPaneButton* back = c.level == 2 ? view->MiddlePane()->Button(3012) : detail->Button(3012);
        // Taken before the edit, as the value that must still be stored after the refused saves.
        const std::string before = stored(c.level);
        ASSERT_TRUE(Type(grid, 1, 1, QString::fromUtf8(c.typed)));
        // Switched on only after typing, so that the save on leaving the level is what fails.
        refuse(c.table, true);

        ClickPaneButton(back);
        EXPECT_EQ(view->Level(), c.level);
        ASSERT_FALSE(messages.Messages().empty());
        Choose(view->Bar()->TableCombo(), view->Bar()->TableCombo()->findData(2), true);  // another table
        EXPECT_EQ(view->Bar()->TableKind(), 1);
        // The list has to jump back to the old table as well; otherwise it would show a kind other
        // than the one the bar reports.
        EXPECT_EQ(view->Bar()->TableCombo()->currentData().toInt(), 1);
        EXPECT_EQ(view->Level(), c.level);
        EXPECT_EQ(grid->GetCellValue(1, 1), QString::fromUtf8(c.typed));
        EXPECT_EQ(stored(c.level), before);

        refuse(c.table, false);
        // The same button, with nothing typed again: the edit kept in the pane is what gets stored
        // now.
        ClickPaneButton(back);
        EXPECT_EQ(view->Level(), 1);
        EXPECT_EQ(stored(c.level), c.typed);
    }
}
