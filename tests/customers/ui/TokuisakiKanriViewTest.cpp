#include <QApplication>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QInputMethodQueryEvent>
#include <optional>
#include <QProcess>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QScrollBar>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>

#include "common/ui/BackupWizard.h"
#include "common/ui/FukkatsuDlg.h"
#include "common/ui/PaneButton.h"
#include "common/ui/SpreadSheet.h"
#include "customers/TokuisakiList.h"
#include "customers/ui/TokuisakiIchiranPane.h"
#include "customers/ui/TokuisakiKanriView.h"
#include "customers/HagakiInsatsu.h"
#include "customers/ui/HagakiInsatsuWnd.h"
#include "printing/ui/LayoutCanvas.h"
#include "printing/ui/LayoutHenshuuWnd.h"
#include "ids/PrintingIds.h"
#include "printing/ui/InsatsuPrinter.h"
#include "customers/ui/CustomerUiFixture.h"
#include "support/InputMethodStandIn.h"
#include "support/PackedValue.h"
#include "support/ScriptedDialogs.h"
#include "support/SheetTyping.h"
#include "support/TypeText.h"

namespace {

class TokuisakiKanriViewTest : public CustomerUiTest {
protected:
    void SetUp() override
    {
        CustomerUiTest::SetUp();
        CTokuisakiKanriView::SetIchiranInsatsuRunner(nullptr);
        CTokuisakiKanriView::SetCompanyNameSource(nullptr);
    }
    void TearDown() override
    {
        CTokuisakiKanriView::SetIchiranInsatsuRunner(nullptr);
        CTokuisakiKanriView::SetCompanyNameSource(nullptr);
        if (realWizard_) SetBackupWizardRunner(std::move(*realWizard_));
        CInsatsuPrinter::App().SetTestPrinter(std::nullopt);
        CustomerUiTest::TearDown();
    }
    std::optional<BackupWizardRunner> realWizard_;  // put back after a test scripted the wizard
    // The view as the application opens it.
    std::unique_ptr<CTokuisakiKanriView> Open()
    {
        WorkAreaDoc doc;
        doc.kind = kWorkAreaTokuisakiKanri;
        auto view = std::make_unique<CTokuisakiKanriView>(doc);
        view->resize(1000, 600);
        view->show();
        view->OnInitialUpdate();
        QApplication::processEvents();
        return view;
    }
    // The view over one customer ア, whose code goes to `code`.
    std::unique_ptr<CTokuisakiKanriView> OpenWithOneCustomer(int* code)
    {
        {
            CTokuisakiDb db;
            EXPECT_EQ(db.Open(1), 1);
            *code = Add(db, Sjis("ア"), "ｱ");
        }
        return Open();
    }
    // The customer as the master holds it.
    static TokuisakiRec Stored(int code)
    {
        CTokuisakiDb db;
        EXPECT_EQ(db.Open(0), 1);
        TokuisakiRec rec{};
        EXPECT_EQ(db.ReadByCode(code, &rec), 1);
        return rec;
    }
    // Whole rows first to last selected, as a drag over the row headers does.
    static void SelectRows(CSpreadSheet& grid, int first, int last)
    {
        grid.SetCurrentCol(-1);
        grid.SetCurrentRow(first);
        grid.SetBlockEndCol(-1);
        grid.SetBlockEndRow(last);
        grid.SetBlockMode(true);
        grid.RunAction(CSpreadSheet::ActionSelectBlock);
        grid.SetBlockMode(false);
    }
    static std::string Name(const CTokuisakiIchiranPane& pane, int row)
    {
        TokuisakiRec r;
        return pane.ReadRow(row, &r) ? SjisFieldText(r.name) : std::string();
    }
};

TEST_F(TokuisakiKanriViewTest, OpeningListsLiveCustomersByReadingWithBothCountersAndEnablesByMode)
{
    {
        CTokuisakiDb db;
        ASSERT_EQ(db.Open(1), 1);
        Add(db, Sjis("カ建設"), "ｶｹﾝｾﾂ", 1);
        Add(db, Sjis("ア商店"), "ｱｼｮｳﾃﾝ", 2);
        ASSERT_EQ(db.MarkDeleted(Add(db, Sjis("消えた"), "ｱ", 1)), 1);
        Add(db, Sjis("サ工業株式会社 本社営業部 第一課"), "ｻｺｳｷﾞｮｳ", 1);
    }
    auto view = Open();
    CTokuisakiIchiranPane* pane = view->Pane();
    ASSERT_NE(pane, nullptr);
    EXPECT_EQ(view->Mode(), 1);
    EXPECT_TRUE(pane->isVisible());
    EXPECT_EQ(pane->objectName(), "4001");
    EXPECT_EQ(pane->Grid()->objectName(), "4002");
    EXPECT_EQ(pane->GetTotalCount(), 3);
    EXPECT_EQ(pane->GetShownCount(), 3);
    EXPECT_EQ(Name(*pane, 1), Sjis("ア商店"));
    EXPECT_EQ(Name(*pane, 2), Sjis("カ建設"));
    EXPECT_EQ(Name(*pane, 4), "");
    EXPECT_EQ(pane->Grid()->GetCellValue(12, 1), QStringLiteral("標   準"));
    EXPECT_EQ(pane->Button(508)->toolTip(), QStringLiteral("ﾌﾘｶﾞﾅと分類を設定して、得意先を抽出する"));

    // List printing needs a shown customer; labels and postcards open from the list.
    EXPECT_TRUE(view->IsCommandEnabled(32777));
    EXPECT_TRUE(view->IsCommandEnabled(4003));
    EXPECT_TRUE(view->IsCommandEnabled(4004));
    EXPECT_TRUE(view->IsCommandEnabled(32778));
    EXPECT_TRUE(view->IsCommandEnabled(32779));
    EXPECT_FALSE(view->IsCommandEnabled(32104));  // nothing deleted yet
    Grab(*view, "tokuisaki_kanri");
}

TEST_F(TokuisakiKanriViewTest, APickerOwnedByTheViewListsTheGridsCustomersInGridOrderByClass)
{
    int a, b, c;
    {
        CTokuisakiDb db;
        ASSERT_EQ(db.Open(1), 1);
        a = Add(db, Sjis("ア"), "ｱ", 1);
        b = Add(db, Sjis("イ"), "ｲ", 2);
        c = Add(db, Sjis("ウ"), "ｳ", 1);
    }
    auto view = Open();
    CTokuisakiIchiranPane* pane = view->Pane();
    // A blank row inserted at row 2 and a search that hides nobody: the grid order rules.
    pane->Grid()->SetCurrentCol(1);
    pane->Grid()->SetCurrentRow(2);
    pane->Grid()->RunAction(CSpreadSheet::ActionActivateCell);
    ASSERT_TRUE(pane->OnCommand(500));
    const auto owner = [&](int n, TokuisakiRec* rec) { return view->RequestCustomer(n, rec); };
    struct Case {
        int filter;
        std::vector<int> codes;
    };
    for (const Case& k : {Case{0, {a, b, c}}, Case{1, {a, c}}, Case{2, {b}}}) {
        CTokuisakiList list;
        list.LoadFromOwner(k.filter, owner);
        std::vector<int> codes;
        for (int i = 0; i < list.Taken(); ++i) codes.push_back(list.Entries()[static_cast<std::size_t>(i)].code);
        EXPECT_EQ(codes, k.codes) << k.filter;
    }
    TokuisakiRec rec{};
    EXPECT_EQ(view->RequestCustomer(2, &rec), 0);
    EXPECT_EQ(view->RequestCustomer(10001, &rec), 0);
    EXPECT_EQ(view->RequestCustomer(3, &rec), 1);
    EXPECT_EQ(Val(rec.code), b);
}

TEST_F(TokuisakiKanriViewTest, RestoreWizardReloadsTheListEvenWhenCancelled)
{
    {
        CTokuisakiDb db;
        ASSERT_EQ(db.Open(1), 1);
        Add(db, Sjis("ア"), "ｱ");
    }
    auto view = Open();
    ASSERT_EQ(view->Pane()->GetTotalCount(), 1);
    {
        // Another copy of the master arrives while the work area is open.
        CTokuisakiDb db;
        ASSERT_EQ(db.Open(1), 1);
        Add(db, Sjis("イ"), "ｲ");
    }
    std::vector<std::pair<QString, int>> runs;
    realWizard_ = SetBackupWizardRunner([&](QWidget*, const BackupWizardRequest& request) {
        runs.emplace_back(request.caption, (request.restore ? 20 : 10) + request.category);
        return 0;  // cancelled
    });
    ASSERT_TRUE(view->OnCommand(4003));
    EXPECT_EQ(view->Pane()->GetTotalCount(), 1);  // a backup reads nothing
    ASSERT_TRUE(view->OnCommand(4004));
    EXPECT_EQ(view->Pane()->GetTotalCount(), 2);
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_EQ(runs[0], std::make_pair(QStringLiteral("得意先の保管"), 13));
    EXPECT_EQ(runs[1], std::make_pair(QStringLiteral("得意先の復元"), 23));
}

TEST_F(TokuisakiKanriViewTest, DeletingAskedRowsAndRestoringThemThroughTheButton)
{
    {
        CTokuisakiDb db;
        ASSERT_EQ(db.Open(1), 1);
        Add(db, Sjis("ア"), "ｱ");
        Add(db, Sjis("イ"), "ｲ");
    }
    auto view = Open();
    CTokuisakiIchiranPane* pane = view->Pane();
    SelectRows(*pane->Grid(), 2, 4);
    ASSERT_TRUE(pane->IsCommandEnabled(503));
    messages.QueueAnswer(IDYES);
    ASSERT_TRUE(pane->OnCommand(503));
    ASSERT_FALSE(messages.Messages().empty());
    EXPECT_EQ(messages.Messages().back().text, "選択した 2 行目から 4 行目までを削除しますか？");
    EXPECT_EQ(messages.Messages().back().caption, "削除の確認");
    EXPECT_EQ(Name(*pane, 2), "");
    ASSERT_TRUE(view->IsCommandEnabled(32104));

    ScriptedDialogs dialogs;
    dialogs.Answer([](QDialog& d) {
        auto& dlg = static_cast<CFukkatsuDlg&>(d);
        emit dlg.Grid()->clicked(1, 1);  // marks イ
        dlg.OkButton()->click();
    });
    ASSERT_TRUE(pane->OnCommand(513));
    EXPECT_EQ(Name(*pane, 2), Sjis("イ"));
    EXPECT_FALSE(view->IsCommandEnabled(32104));
}

// The two counters follow each new, deleted and restored customer at once, from the very first
// customer of an empty master (not only at the next start).
TEST_F(TokuisakiKanriViewTest, CountersFollowNewDeletedAndRestoredCustomers)
{
    auto view = Open();
    CTokuisakiIchiranPane* pane = view->Pane();
    ASSERT_EQ(pane->GetTotalCount(), 0);
    ScriptedDialogs dialogs;
    dialogs.Answer([](QDialog& d) {
        CommitText(d.findChild<QLineEdit*>(QStringLiteral("1116")), QStringLiteral("ア電気"));
        CommitText(d.findChild<QLineEdit*>(QStringLiteral("1125")), QStringLiteral("ｱﾃﾞﾝｷ"));
        QTest::mouseClick(d.findChild<QPushButton*>(QStringLiteral("1")), Qt::LeftButton);
    });
    ASSERT_TRUE(view->OnCommand(32776));
    EXPECT_EQ(Name(*pane, 1), Sjis("ア電気"));
    EXPECT_EQ(pane->GetTotalCount(), 1);
    EXPECT_EQ(pane->GetShownCount(), 1);

    SelectRows(*pane->Grid(), 1, 1);
    messages.QueueAnswer(IDYES);
    ASSERT_TRUE(pane->OnCommand(503));
    EXPECT_EQ(pane->GetTotalCount(), 0);
    EXPECT_EQ(pane->GetShownCount(), 0);
    dialogs.Answer([](QDialog& d) {
        auto& dlg = static_cast<CFukkatsuDlg&>(d);
        emit dlg.Grid()->clicked(1, 1);
        dlg.OkButton()->click();
    });
    ASSERT_TRUE(pane->OnCommand(513));
    EXPECT_EQ(Name(*pane, 1), Sjis("ア電気"));
    EXPECT_EQ(pane->GetTotalCount(), 1);
    EXPECT_EQ(pane->GetShownCount(), 1);
}

TEST_F(TokuisakiKanriViewTest, TheListPrintsToAPdfWithTitleAndNames)
{
    {
        CTokuisakiDb db;
        ASSERT_EQ(db.Open(1), 1);
        Add(db, Sjis("ア商店"), "ｱ");
        Add(db, Sjis("イ建設"), "ｲ");
    }
    TestPrinterSpec spec;
    const QString file = QString::fromStdString((dataFolder() / "list.pdf").string());
    spec.outputFile = file;
    CInsatsuPrinter::App().SetTestPrinter(spec);
    CTokuisakiKanriView::SetCompanyNameSource([] { return Sjis("三田電設"); });
    auto view = Open();
    // The list-print dialog itself: the whole list only (no rows selected), A4 landscape chosen.
    ScriptedDialogs dialogs;
    dialogs.Answer([](QDialog& d) {
        auto* all = Child<QAbstractButton>(&d, PrintingIds::kRadListAll);
        auto* selection = Child<QAbstractButton>(&d, PrintingIds::kRadListSelection);
        ASSERT_TRUE(all && selection);
        EXPECT_TRUE(all->isEnabled() && all->isChecked());
        EXPECT_FALSE(selection->isEnabled());
        Press(d, PrintingIds::kRadListA4Yoko);
        Press(d, PrintingIds::kBtnListPrint);
    });
    ASSERT_TRUE(view->OnCommand(32777));
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), file, QStringLiteral("-")});
    ASSERT_TRUE(p.waitForFinished(20000));
    const QString text = QString::fromUtf8(p.readAllStandardOutput());
    EXPECT_TRUE(text.contains(QStringLiteral("[得意先一覧表]"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("ア商店")));
    EXPECT_TRUE(text.contains(QStringLiteral("イ建設")));
    EXPECT_TRUE(text.contains(QStringLiteral("P-1")));
}

// The row commands as a user gives them: insert only on a row in view, from the menu during a
// cell edit (the buttons are off then) with the edit dropped and the input-mode message, a "no"
// to deleting still drops the block.
TEST_F(TokuisakiKanriViewTest, RowButtonsOnTheList)
{
    {
        CTokuisakiDb db;
        ASSERT_EQ(db.Open(1), 1);
        Add(db, Sjis("ア"), "ｱ");
        Add(db, Sjis("イ"), "ｲ");
    }
    auto view = Open();
    CTokuisakiIchiranPane* pane = view->Pane();
    CSpreadSheet* g = pane->Grid();

    ActivateCell(g, 1, 2);
    QScrollBar* bar = g->View()->verticalScrollBar();
    bar->setValue(bar->maximum());
    QApplication::processEvents();
    ASSERT_FALSE(g->IsCellVisible(1, 2));
    ClickPaneButton(pane->Button(500));
    EXPECT_EQ(Name(*pane, 2), Sjis("イ"));
    bar->setValue(0);
    QApplication::processEvents();
    ASSERT_TRUE(g->IsCellVisible(1, 2));
    g->View()->setFocus();
    g->SetEditMode(true);
    ASSERT_TRUE(g->GetEditMode());
    ASSERT_TRUE(pane->OnCommand(32100));
    EXPECT_FALSE(g->GetEditMode());
    ASSERT_EQ(messages.Messages().size(), 1u);
    EXPECT_EQ(messages.Messages()[0].text, "現在の入力を打ち切ります。");
    EXPECT_EQ(messages.Messages()[0].caption, "入力モード");
    EXPECT_EQ(Name(*pane, 2), "");
    EXPECT_EQ(Name(*pane, 3), Sjis("イ"));

    SelectRows(*g, 3, 3);
    messages.Clear();
    messages.QueueAnswer(IDNO);
    ClickPaneButton(pane->Button(503));
    ASSERT_EQ(messages.Messages().size(), 1u);
    EXPECT_EQ(messages.Messages()[0].text, "選択した 3 行目を削除しますか？");
    EXPECT_EQ(messages.Messages()[0].caption, "削除の確認");
    EXPECT_FALSE(g->IsBlockSelected());
    EXPECT_EQ(Name(*pane, 3), Sjis("イ"));
    // Rows without a customer go without a question.
    SelectRows(*g, 2, 2);
    messages.Clear();
    ClickPaneButton(pane->Button(503));
    EXPECT_TRUE(messages.Messages().empty());
    EXPECT_EQ(Name(*pane, 2), Sjis("イ"));
    EXPECT_FALSE(g->IsBlockSelected());
}

// With Japanese input on, a composition under way on a cell of the list (the frozen 得意先名称,
// 担当部署, 住所２) and then a click on another cell: the composition is stored in its own cell,
// the clicked cell keeps its value, and a number typed there next is stored whole.
TEST_F(TokuisakiKanriViewTest, ACompositionEndsInItsOwnCellWhenTheUserClicksAnotherCell)
{
    int code = 0;
    auto view = OpenWithOneCustomer(&code);
    CSpreadSheet* g = view->Pane()->Grid();
    const struct {
        QPoint typed, clicked;
        const char* keys;
    } cases[] = {{{1, 1}, {10, 1}, "10\r"}, {{5, 1}, {6, 1}, ""}, {{2, 1}, {1, 1}, ""}, {{1, 1}, {9, 1}, "2\b5\r"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.typed.x() << " to " << c.clicked.x());
        ComposeThenClick(g, c.typed, QStringLiteral("かいかん"), c.clicked);
        TypeKeysToFocus(c.keys);
        EXPECT_EQ(g->GetCellValue(c.typed.x(), c.typed.y()), QStringLiteral("かいかん"));
    }
    EXPECT_TRUE(messages.Messages().empty());
    const TokuisakiRec rec = Stored(code);
    EXPECT_EQ(SjisFieldText(rec.name), Sjis("かいかん"));
    EXPECT_EQ(SjisFieldText(rec.department), Sjis("かいかん"));
    EXPECT_EQ(SjisFieldText(rec.address2), Sjis("かいかん"));
    EXPECT_EQ(SjisFieldText(rec.postalCode), "");
    // Copied out of the packed record: the assertions bind their operands to references.
    EXPECT_EQ(static_cast<int>(rec.paymentDay), 10);
    EXPECT_EQ(static_cast<int>(rec.closingDay), 5);
}

// The list's 郵便番号, 電話 and FAX cells take no input method, and full-width digits that still
// reach them (pasted, or committed by an input method that does not close) are narrowed before
// the cell's width is counted: the whole number is stored half-width, without a cut message.
TEST_F(TokuisakiKanriViewTest, PostalCodePhoneAndFaxCellsKeepTheInputMethodOutAndStoreWholeDigits)
{
    int code = 0;
    auto view = OpenWithOneCustomer(&code);
    CSpreadSheet* g = view->Pane()->Grid();
    g->window()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(g->window()));
    for (int col : {6, 7, 8}) {
        ActivateCell(g, col, 1);
        g->View()->setFocus();
        QInputMethodQueryEvent query(Qt::ImEnabled);
        QApplication::sendEvent(g->View(), &query);
        EXPECT_FALSE(query.value(Qt::ImEnabled).toBool()) << col;
    }
    ActivateCell(g, 6, 1);
    QGuiApplication::clipboard()->setText(QStringLiteral("４６０－０００５"));
    QTest::keyClick(g->View(), Qt::Key_V, Qt::ControlModifier);
    for (int col : {7, 8}) {
        ActivateCell(g, col, 1);
        g->View()->setFocus();
        g->SetEditMode(true);
        ASSERT_TRUE(g->GetEditMode());
        QInputMethodEvent e;
        e.setCommitString(QStringLiteral("０５２－１２３４－５６７８"));
        QApplication::sendEvent(g->EditorWidget(), &e);
        QTest::keyClick(g->EditorWidget(), Qt::Key_Return);
    }
    QApplication::processEvents();
    EXPECT_TRUE(messages.Messages().empty());
    const TokuisakiRec rec = Stored(code);
    EXPECT_EQ(SjisFieldText(rec.postalCode), "460-0005");
    EXPECT_EQ(SjisFieldText(rec.phone), "052-1234-5678");
    EXPECT_EQ(SjisFieldText(rec.fax), "052-1234-5678");
}

// The restore list shows the deleted customers oldest first under the customer caption, below
// the button or below the menu bar's edit item.
TEST_F(TokuisakiKanriViewTest, RestoreListsTheOldestFirst)
{
    {
        CTokuisakiDb db;
        ASSERT_EQ(db.Open(1), 1);
        Add(db, Sjis("ア"), "ｱ");
        Add(db, Sjis("イ"), "ｲ");
        Add(db, Sjis("ウ"), "ｳ");
    }
    auto view = Open();
    auto* menu = new QMenuBar(view.get());
    menu->addMenu(QStringLiteral("ファイル"));
    menu->addMenu(QStringLiteral("編集"));
    CTokuisakiIchiranPane* pane = view->Pane();
    CSpreadSheet* g = pane->Grid();
    for (int row : {1, 2}) {  // ア, then ウ (moved up to row 2)
        SelectRows(*g, row, row);
        messages.QueueAnswer(IDYES);
        ClickPaneButton(pane->Button(503));
    }
    ASSERT_EQ(Name(*pane, 1), Sjis("イ"));

    // A cell edit still open is dropped before the dialog.
    ActivateCell(g, 1, 1);
    g->View()->setFocus();
    g->SetEditMode(true);
    ASSERT_TRUE(g->GetEditMode());
    messages.Clear();
    ScriptedDialogs dialogs;
    QPoint at;
    dialogs.Answer([&at](QDialog& d) {
        auto& dlg = static_cast<CFukkatsuDlg&>(d);
        at = dlg.requestedPos;
        EXPECT_EQ(dlg.Grid()->GetCellValue(2, 0), QStringLiteral("得意先"));
        EXPECT_EQ(dlg.Grid()->GetCellValue(2, 1), QStringLiteral("ア"));
        EXPECT_EQ(dlg.Grid()->GetCellValue(2, 2), QStringLiteral("ウ"));
        Press(d, 2);
    });
    ASSERT_TRUE(pane->OnCommand(32104));
    ASSERT_EQ(messages.Messages().size(), 1u);
    EXPECT_EQ(messages.Messages()[0].text, "現在の入力を打ち切ります。");
    EXPECT_FALSE(g->GetEditMode());
    const QRect item = menu->actionGeometry(menu->actions()[1]);
    ASSERT_TRUE(item.isValid());
    EXPECT_EQ(at, menu->mapToGlobal(QPoint(item.left(), item.bottom() + 1)));

    dialogs.Answer([&at](QDialog& d) {
        auto& dlg = static_cast<CFukkatsuDlg&>(d);
        at = dlg.requestedPos;
        emit dlg.Grid()->clicked(1, 2);  // ウ
        Press(d, 1);
    });
    ClickPaneButton(pane->Button(513));
    CPaneButton* b = pane->Button(513);
    EXPECT_EQ(at, b->mapToGlobal(QPoint(0, b->height())));
    EXPECT_EQ(Name(*pane, 1), Sjis("イ"));
    EXPECT_EQ(Name(*pane, 2), Sjis("ウ"));
    ASSERT_EQ(pane->List().Deleted().size(), 1u);
    EXPECT_EQ(SjisFieldText(pane->List().Deleted()[0].name), Sjis("ア"));
    EXPECT_EQ(pane->GetTotalCount(), 2);
}

}  // namespace
