// The one-off totals window in the work area as the user meets it: 集計 opens it with the fiscal
// year's documents, the filter dialog through the 検索 button, the year spin's arrows, the payment
// mark by double-click (written to the ledger, kept when the write fails), printing through the
// view's loop to PDF, and a ledger database that does not open.
#include "support/PackedValue.h"
#include <QCoreApplication>
#include <QComboBox>
#include <QFile>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>
#include <filesystem>
#include <gtest/gtest.h>
#include <functional>
#include <memory>

#include "common/Folders.h"
#include "common/Keys.h"
#include "common/Money.h"
#include "common/ui/PaneButton.h"
#include "common/ui/SpreadSheet.h"
#include "customers/TokuisakiDb.h"
#include "ids/CommonDialogIds.h"
#include "oneoff/ui/TanpyouKanriView.h"
#include "oneoff/ui/TanpyouShuukeiWnd.h"
#include "platform/Cp932.h"
#include "printing/ui/InsatsuPrinter.h"
#include "support/ScriptedDialogs.h"
#include "support/ShuukeiWndFixture.h"
#include "support/TanpyouFixture.h"
#include "support/TestEnv.h"
#include "support/ClosingView.h"

namespace {

// Ledger fields and row cells hold CP932 while the literals here are UTF-8. The text must be
// convertible, since value() is taken without a check.
std::string Sjis(const char* utf8) { return Utf8ToCp932(utf8).value(); }

// Each test fills the ledger through AddSlip, opens the view with OpenTotals and then works on the
// window that Wnd returns. Slips have to be written before OpenTotals, because the tests expect
// them in the list without any further reload.
class TanpyouShuukeiWndTest : public ShuukeiWndFixture<DataFolderTest> {
protected:
    void SetUp() override
    {
        DataFolderTest::SetUp();
        pdf = PrintToPdf("shuukei.pdf");
    }
    // Writes one slip through its own ledger connection, which closes on return, so the window
    // later opens the ledger by itself. The returned key is read after WriteSlip and finds the row
    // again.
    static std::int64_t AddSlip(const char* kenmei, int year, int customer, std::int64_t yen)
    {
        CTanpyouDaityouDb db;
        EXPECT_EQ(db.Open(1), 1);
        TanpyouDaityouRec r;
        CopySjisField(r.kenmei, Sjis(kenmei));
        CopySjisField(r.fileName, "1UH419050703R");
        CopySjisField(r.mitsumoriNo, "M-0012");
        r.tokuisakiCode = customer;
        r.nendo = year;
        r.mitsumoriKingaku = yen * kYen;
        // Multiplying before dividing keeps the integer arithmetic exact: 98,000 yen gives 107,800
        // here and 78,400 on the next line.
        r.seikyuuKingaku = yen * kYen * 11 / 10;
        r.jikkouKingaku = yen * kYen * 8 / 10;
        // The cast is needed because brace initialisation rejects narrowing an int.
        r.mitsumoriSakusei = {static_cast<std::uint16_t>(year), 5, 1};
        r.mitsumoriInsatsu = {static_cast<std::uint16_t>(year), 5, 2};
        r.seikyuuSakusei = {static_cast<std::uint16_t>(year), 6, 1};
        EXPECT_EQ(db.WriteSlip(&r), 1);
        return r.key;
    }
    // The work area with its real windows, switched to the totals.
    ClosingView<CTanpyouKanriView> OpenTotals(std::function<void()> beforeTotals = {})
    {
        WorkAreaDoc doc;
        doc.kind = kWorkAreaTanpyouKanri;
        auto view = MakeClosingView<CTanpyouKanriView>(doc);
        view->resize(1100, 640);
        view->show();
        view->OnInitialUpdate();
        if (beforeTotals) beforeTotals();
        EXPECT_TRUE(view->IsCommandEnabled(32920));
        EXPECT_TRUE(view->OnCommand(32920));
        EXPECT_EQ(view->Mode(), 2);
        return view;
    }
    // Valid only once the view has created its totals window, so call it after OpenTotals.
    static CTanpyouShuukeiWnd& Wnd(CTanpyouKanriView& v) { return *dynamic_cast<CTanpyouShuukeiWnd*>(v.Shuukei()); }
    // Columns and rows count from 1 as in the grid, while the model counts from 0: cell (13, 1) is
    // index (0, 12). The click goes to the viewport, which is the widget that receives an item
    // view's mouse events.
    static void DoubleClickCell(CSpreadSheet* grid, int col, int row)
    {
        QTableView* v = grid->View();
        const QRect r = v->visualRect(v->model()->index(row - 1, col - 1));
        QTest::mouseDClick(v->viewport(), Qt::LeftButton, {}, r.center());
        QCoreApplication::processEvents();
    }
    static void Grab(QWidget& w, const char* name)
    {
        EXPECT_TRUE(w.grab().save(QCoreApplication::applicationDirPath() + "/grab_" + name + ".png"));
    }
    // The final "-" sends the text to standard output. If the tool fails to start or takes over 20
    // seconds, the expectation fails.
    static QString PdfText(const QString& file)
    {
        QProcess p;
        p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), file, QStringLiteral("-")});
        EXPECT_TRUE(p.waitForFinished(20000));
        return QString::fromUtf8(p.readAllStandardOutput());
    }

    QString pdf;
};

TEST_F(TanpyouShuukeiWndTest, ListsTheYearFiltersAndMovesTheYear)
{
    // Taken from the clock, because the window opens on the current fiscal year; a fixed year
    // would stop matching.
    const int year = CurrentFiscalYear();
    const int a = AddClassedCustomer("青山電設株式会社", "工事業者", 1);
    const int b = AddClassedCustomer("坂本 一郎", "個人", 2);
    AddSlip("第二工場照明改修", year, a, 1234567);
    AddSlip("店舗空調更新", year, b, 98000);
    AddSlip("倉庫動力設備", year, a, 2500000);
    // Belongs to the year before, so it must stay out of both the count of 3 and the total below.
    AddSlip("前年の工事", year - 1, b, 5000);

    auto view = OpenTotals();
    CTanpyouShuukeiWnd& w = Wnd(*view);
    QTRY_COMPARE(w.GetCount(), 3);
    EXPECT_TRUE(w.isVisible());
    // 1,234,567 + 98,000 + 2,500,000 = 3,832,567.
    EXPECT_EQ(w.MitsumoriTotal(), 3832567 * kYen);
    EXPECT_EQ(w.TotalText(w.MitsumoriTotal()), QStringLiteral("¥3,832,567"));
    EXPECT_EQ(w.FilterText(), QStringLiteral("全部"));
    EXPECT_EQ(w.YearText(), QString::number(year));
    // The hidden key column parses back to each row's key.
    for (int r = 1; r <= 3; ++r) EXPECT_TRUE(TanpyouRowExists(w.GetMoneyCell(14, r))) << r;
    bool menuHasPrint = false;
    for (const MenuEntry& e : view->MenuSpec()) menuHasPrint |= e.text == QStringLiteral("印刷");
    EXPECT_TRUE(menuHasPrint);
    Grab(w, "tanpyou_shuukei");

    // 検索 (its click arrives 10 ms after the release): one customer.
    ScriptedDialogs dialogs;
    // Queued before the click, because the dialog opens while the button's command is being
    // handled and must find its answer waiting.
    dialogs.Answer([](QDialog& d) {
        Press(d, 1291);
        auto* combo = Child<QComboBox>(&d, 1294);
        combo->setCurrentIndex(combo->findText(QStringLiteral("坂本 一郎")));
        Press(d, 1);
    });
    QSignalSpy issued(w.SearchButton(), &CPaneButton::commandIssued);
    QTest::mouseClick(w.SearchButton(), Qt::LeftButton, {}, w.SearchButton()->rect().center());
    // The signal may already have come during mouseClick. wait() only sees later emissions, so the
    // count is tested first.
    ASSERT_TRUE(issued.count() == 1 || issued.wait(2000));
    EXPECT_EQ(w.GetCount(), 1);
    EXPECT_EQ(w.FilterText(), QStringLiteral("得意先 = 坂本 一郎"));
    EXPECT_EQ(w.Grid()->GetCellValue(2, 1), QStringLiteral("坂本 一郎"));
    EXPECT_EQ(w.Grid()->GetCellValue(3, 1), QStringLiteral("個人"));

    // The spin's lower arrow: the year before, its one row of that customer.
    QScrollBar* spin = w.Spin();
    // Three pixels above the bottom edge hits the lower arrow; the later click three pixels from
    // the top hits the upper one. The bar holds the year negated, so stepping its value up, say
    // from -2024 to -2023, moves back a year.
    QTest::mouseClick(spin, Qt::LeftButton, {}, QPoint(spin->width() / 2, spin->height() - 3));
    QCoreApplication::processEvents();
    EXPECT_EQ(w.Year(), year - 1);
    EXPECT_EQ(w.GetCount(), 1);
    EXPECT_EQ(w.Grid()->GetCellValue(1, 1), QStringLiteral("前年の工事"));
    QTest::mouseClick(spin, Qt::LeftButton, {}, QPoint(spin->width() / 2, 3));
    QCoreApplication::processEvents();
    EXPECT_EQ(w.Year(), year);
    spin->setValue(-9999);  // position 9999: not a year
    EXPECT_EQ(w.Year(), year);

    // Leaving and coming back: all rows again, the year kept.
    EXPECT_TRUE(view->OnCommand(32935));
    EXPECT_EQ(view->Mode(), 1);
    EXPECT_TRUE(view->OnCommand(32920));
    QTRY_COMPARE(w.GetCount(), 3);
    EXPECT_EQ(w.Filter().kind, 0);
}

TEST_F(TanpyouShuukeiWndTest, NyuukinIsWrittenBeforeTheCellChanges)
{
    const int year = CurrentFiscalYear();
    // Customer code 0 means no customer, which is why column 2 is expected to be empty.
    const std::int64_t key = AddSlip("店舗空調更新", year, 0, 98000);
    auto view = OpenTotals();
    CTanpyouShuukeiWnd& w = Wnd(*view);
    QTRY_COMPARE(w.GetCount(), 1);
    EXPECT_EQ(w.Grid()->GetCellValue(13, 1), QStringLiteral("無"));
    EXPECT_EQ(w.Grid()->GetCellValue(6, 1), QStringLiteral("98000"));
    EXPECT_EQ(w.Grid()->GetCellValue(2, 1), QString());  // no customer

    ScriptedDialogs dialogs;  // any dialog without an answer fails the test
    // Neither the cell beside the mark nor the row below the only slip may open the payment
    // dialog.
    DoubleClickCell(w.Grid(), 12, 1);
    DoubleClickCell(w.Grid(), 13, 2);
    EXPECT_TRUE(dialogs.Titles().isEmpty());

    // The dialog must start from the row's present state, 無, before the other choice is pressed.
    dialogs.Answer([](QDialog& d) {
        EXPECT_TRUE(Child<QRadioButton>(&d, CommonDialogIds::kCtlNyuukinNashi)->isChecked());
        Press(d, CommonDialogIds::kCtlNyuukinAri);
        Press(d, 1);
    });
    DoubleClickCell(w.Grid(), 13, 1);
    EXPECT_EQ(w.Grid()->GetCellValue(13, 1), QStringLiteral("有"));
    // The mark is checked in three places: the grid's text, the window's own CP932 row and the
    // ledger record.
    EXPECT_EQ(w.Rows()[0].Cell(13), Sjis("有"));
    TanpyouDaityouRec r;
    ASSERT_TRUE(TanpyouRowExists(key, &r));
    EXPECT_EQ(Val(r.nyuukin), 1);
    // Setting the mark must leave the slip's amount as it was.
    EXPECT_EQ(Val(r.mitsumoriKingaku), 98000 * kYen);

    // The row is gone meanwhile: nothing is written and the cell keeps its text.
    {
        // The inner scope closes this connection before the window tries its own write.
        CTanpyouDaityouDb db;
        ASSERT_EQ(db.Open(1), 1);
        ASSERT_EQ(db.DeleteSlip(key), 1);
    }
    // The answer asks for 無, but with the slip deleted the write cannot succeed, so the cell must
    // go on showing 有.
    dialogs.Answer([](QDialog& d) {
        Press(d, CommonDialogIds::kCtlNyuukinNashi);
        Press(d, 1);
    });
    DoubleClickCell(w.Grid(), 13, 1);
    EXPECT_EQ(w.Grid()->GetCellValue(13, 1), QStringLiteral("有"));
}

TEST_F(TanpyouShuukeiWndTest, PrintsThroughTheViewLoop)
{
    const int year = CurrentFiscalYear();
    const int a = AddClassedCustomer("青山電設株式会社", "工事業者", 1);
    // Thirty slips are one more than the first page holds, which forces a second page. Every third
    // slip has no customer, and long and short names alternate.
    for (int i = 0; i < 30; ++i)
        AddSlip(i % 2 ? "倉庫動力設備" : "第二工場照明改修及び事務棟空調更新", year, i % 3 ? a : 0, 1000 + i);
    auto view = OpenTotals();
    CTanpyouShuukeiWnd& w = Wnd(*view);
    QTRY_COMPARE(w.GetCount(), 30);

    ScriptedDialogs dialogs;
    dialogs.Answer([](QDialog& d) { Press(d, 1); });  // Ａ４横, one copy
    EXPECT_TRUE(view->IsCommandEnabled(32936));
    EXPECT_TRUE(view->OnCommand(32936));
    EXPECT_EQ(Val(w.Request().form), 36);
    EXPECT_EQ(Val(w.Request().paper), 4);
    EXPECT_EQ(w.Printer().TableWidth(), 2711);
    EXPECT_EQ(view->Printing().PageCount(), 2);  // 29 rows and 1

    const QString text = PdfText(pdf);
    // QFile::copy does not overwrite, so a copy left by an earlier run has to go first.
    QFile::remove(QCoreApplication::applicationDirPath() + "/tanpyou_shuukei_print.pdf");
    QFile::copy(pdf, QCoreApplication::applicationDirPath() + "/tanpyou_shuukei_print.pdf");
    // pdftotext ends each page with a form feed, so two of them mean two pages.
    EXPECT_EQ(text.count(QStringLiteral("\f")), 2);
    EXPECT_TRUE(text.contains(QStringLiteral("[工事集計表]"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("30件")));
    EXPECT_TRUE(text.contains(QStringLiteral("P-2")));
    // The slips do carry an estimate creation date, but its heading must not appear on the printed
    // table.
    EXPECT_FALSE(text.contains(QStringLiteral("見積作成日")));
}

TEST_F(TanpyouShuukeiWndTest, LedgerThatDoesNotOpenLeavesTheListEmpty)
{
    AddSlip("店舗空調更新", CurrentFiscalYear(), 0, 98000);
    const std::filesystem::path ledger = Folders::Tanpatu() / CTanpyouDaityouDb::kFileName;
    std::filesystem::remove(ledger);
    // A directory under the ledger's name cannot be opened as a database file. Deleting the file
    // alone might just let a new, empty ledger be created.
    std::filesystem::create_directory(ledger);
    // Clearing at this point means that the message waited for below comes from opening the
    // totals.
    auto view = OpenTotals([this] { messages.Clear(); });  // the manager's own messages go
    CTanpyouShuukeiWnd& w = Wnd(*view);
    QTRY_VERIFY(!messages.Messages().empty());
    EXPECT_EQ(w.GetCount(), 0);
    EXPECT_EQ(w.TotalText(w.SeikyuuTotal()), QStringLiteral("¥0"));
    // With nothing listed the print dialog offers no 印刷実行.
    ScriptedDialogs dialogs;
    // The print button is disabled, so the dialog has to be closed by rejecting it. The command
    // still counts as handled and returns true.
    dialogs.Answer([](QDialog& d) {
        EXPECT_FALSE(Child<QPushButton>(&d, 1)->isEnabled());
        d.reject();
    });
    EXPECT_TRUE(view->OnCommand(32936));
}

}  // namespace
