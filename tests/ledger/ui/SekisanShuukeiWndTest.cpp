/*
 * Runs the aggregation window against ledger rows written by the tests: listing and filtering a
 * year, changing the payment mark, and printing to PDF through the surrounding view. Rows have to
 * be in the ledger before Activate(1) or SetMode(3) makes the window load them, and the load is
 * awaited with the QTRY macros. As dialogs run inside the call that opens them, each scripted
 * answer is queued before that call. The last test turns to the job list and checks when its
 * posting command is enabled.
 */
#include <QAbstractButton>
#include <QComboBox>
#include <QFile>
#include <QProcess>
#include <QPushButton>
#include <QScrollBar>
#include <QSpinBox>
#include <QTest>

#include "common/ui/YearSpin.h"
#include "common/Keys.h"
#include "common/Money.h"
#include "common/ui/SpreadSheet.h"
#include "ids/CommonDialogIds.h"
#include "ids/LedgerIds.h"
#include "ledger/ui/LedgerUiFixture.h"
#include "ledger/ui/SekisanIchiranWnd.h"
#include "ledger/ui/SekisanKanriView.h"
#include "ledger/ui/SekisanShuukeiWnd.h"
#include "printing/ui/InsatsuPrinter.h"
#include "support/PackedValue.h"
#include "support/ShuukeiWndFixture.h"
#include "support/ScriptedDialogs.h"

namespace {

class SekisanShuukeiWndTest : public ShuukeiWndFixture<LedgerUiTest> {
protected:
    // Writes one job with both its quotation and its billing side filled in and returns the key
    // the ledger gave it. The cost is 80 % of the quoted amount, so 98000 yen gives 78400, and the
    // billed amount equals the quoted one. EXPECT is used because ASSERT cannot stand in a
    // function that returns a value.
    static std::int64_t AddRow(const char* kenmei, int year, int customer, std::int64_t yen, const char* kenmei2 = "")
    {
        CSekisanDaityouDb db;
        EXPECT_TRUE(db.Open(1));
        SekisanDaityouRec r;
        CopySjisField(r.kenmei1, Sjis(kenmei));
        CopySjisField(r.kenmei2, Sjis(kenmei2));
        CopySjisField(r.fileName, "1UH419050703R");
        CopySjisField(r.mitsumoriNo, "M-0001");
        r.nendo = year;
        r.tokuisakiCode = customer;
        r.mitsumoriSakusei = {static_cast<std::uint16_t>(year), 5, 1};
        r.mitsumoriInsatsu = {static_cast<std::uint16_t>(year), 5, 2};
        r.teishutsuKingaku = yen * kYen;
        r.jikkouKingaku = yen * kYen * 8 / 10;
        r.seikyuuKingaku = yen * kYen;
        r.seikyuuSakusei = {static_cast<std::uint16_t>(year), 6, 1};
        r.seikyuuInsatsu = {static_cast<std::uint16_t>(year), 6, 2};
        r.keishiki = 1;
        EXPECT_TRUE(db.WriteDaityou(r));
        return r.key;
    }
    // The parent widget owns the window, so wnd is a plain pointer that lives as long as the Host.
    // The parent is sized first because Create takes its rectangle from it.
    struct Host {
        QWidget parent;
        CSekisanShuukeiWnd* wnd;
        Host()
        {
            parent.resize(1100, 640);
            wnd = new CSekisanShuukeiWnd(&parent);
            wnd->Create(&parent, parent.rect());
            parent.show();
        }
    };
};

TEST_F(SekisanShuukeiWndTest, ListsAYearSearchesAndChangesYear)
{
    // The window opens on the current fiscal year, so the rows are dated relative to it and the
    // test does not depend on when it runs.
    const int year = CurrentFiscalYear();
    const int a = AddClassedCustomer("青山電設株式会社", "工事業者", 1);
    const int b = AddClassedCustomer("坂本 一郎", "個人", 2);
    AddRow("第二工場照明改修工事", year, a, 1234567, "事務棟分");
    AddRow("店舗空調更新", year, b, 98000);
    AddRow("倉庫動力設備", year, a, 2500000);
    AddRow("前年の工事", year - 1, b, 5000);

    Host host;
    CSekisanShuukeiWnd& w = *host.wnd;
    w.Activate(1);
    QTRY_COMPARE(w.RowCount(), 3);
    EXPECT_TRUE(messages.Messages().empty());  // nothing was left out of the list
    // 1234567 + 98000 + 2500000 = 3832567; the 5000 of the year before must stay out.
    EXPECT_EQ(w.MitsumoriTotal(), 3832567 * kYen);
    EXPECT_EQ(w.Grid()->GetCellValue(2, 1).isEmpty(), false);
    EXPECT_EQ(w.CriterionText(), QStringLiteral("全部"));
    LedgerUiTest::Grab(w, "shuukei_wnd");

    // Dialog 30741: one customer.
    ScriptedDialogs dialogs;
    dialogs.Answer([](QDialog& d) {
        EXPECT_FALSE(Child<QComboBox>(&d, 1294)->isEnabled());
        // Choosing this option enables the customer combo and leaves the class combo disabled. OK
        // stays disabled until a customer is chosen, so a search cannot start without one.
        Press(d, 1291);
        auto* combo = Child<QComboBox>(&d, 1294);
        EXPECT_TRUE(combo->isEnabled());
        EXPECT_FALSE(Child<QComboBox>(&d, 1293)->isEnabled());
        EXPECT_FALSE(Child<QPushButton>(&d, 1)->isEnabled());  // nothing chosen yet
        combo->setCurrentIndex(combo->findText(QStringLiteral("坂本 一郎")));
        EXPECT_TRUE(Child<QPushButton>(&d, 1)->isEnabled());
        Press(d, 1);
    });
    w.OnSearch();
    EXPECT_EQ(w.RowCount(), 1);
    EXPECT_EQ(w.CriterionText(), QStringLiteral("得意先 = 坂本 一郎"));
    EXPECT_EQ(w.Jouken().tokuisakiCode, b);

    // One class, then the year before by the spin: the class's customer had a job then.
    dialogs.Answer([](QDialog& d) {
        Press(d, 1292);
        auto* combo = Child<QComboBox>(&d, 1293);
        combo->setCurrentIndex(combo->findText(QStringLiteral("工事業者")));
        Press(d, 1);
    });
    w.OnSearch();
    // Both rows belong to customer a, the one classed 工事業者.
    EXPECT_EQ(w.RowCount(), 2);
    EXPECT_EQ(w.CriterionText(), QStringLiteral("分類 = 工事業者"));
    auto* spin = Child<CYearSpin>(&w, 1431);
    ASSERT_NE(spin, nullptr);
    const auto click = [spin](bool upper) {
        // The spin tells up from down by where it is hit: 3 pixels below the top edge steps a year
        // forward, 3 above the bottom edge a year back.
        QTest::mouseClick(spin, Qt::LeftButton, {}, QPoint(spin->width() / 2, upper ? 3 : spin->height() - 3));
    };
    click(false);
    EXPECT_EQ(w.Year(), year - 1);
    // The class criterion stays in force when the year changes. The one job of that year belongs
    // to customer b, classed 個人, so no row is left.
    EXPECT_EQ(w.RowCount(), 0);
    click(true);
    EXPECT_EQ(w.Year(), year);
    click(false);
    EXPECT_EQ(w.Year(), year - 1);
    // The window keeps its year when the spin is given a value that it does not accept.
    spin->SetYear(9999);  // not a year
    EXPECT_EQ(w.Year(), year - 1);

    // Cancel changes nothing; activation goes back to all rows of the kept year.
    dialogs.Answer(QDialog::Rejected);
    w.OnSearch();
    // Kind 2 is the class criterion from the search before; the cancelled dialog must not reset
    // it.
    EXPECT_EQ(Val(w.Jouken().kind), 2);
    w.Activate(0);
    w.Activate(1);
    QTRY_COMPARE(w.Jouken().kind, 0);
    // The criterion is back to kind 0 but the year stays, so the single row is the job of the year
    // before.
    QTRY_COMPARE(w.RowCount(), 1);
    EXPECT_EQ(w.Year(), year - 1);
}

TEST_F(SekisanShuukeiWndTest, NyuukinChangesOnlyAfterTheLedgerTookIt)
{
    const int year = CurrentFiscalYear();
    const std::int64_t key = AddRow("店舗空調更新", year, 0, 98000);
    Host host;
    CSekisanShuukeiWnd& w = *host.wnd;
    w.Activate(1);
    QTRY_COMPARE(w.RowCount(), 1);
    EXPECT_EQ(w.Grid()->GetCellValue(14, 1), QStringLiteral("無"));

    ScriptedDialogs dialogs;
    // No answer is queued for these two calls, since neither may open a dialog.
    w.OnDblClick(13, 1);  // another column: nothing
    w.OnDblClick(14, 2);  // below the list: nothing
    dialogs.Answer([](QDialog& d) {
        // The dialog starts from the row's present state, here 無.
        EXPECT_TRUE(Child<QAbstractButton>(&d, CommonDialogIds::kCtlNyuukinNashi)->isChecked());
        Press(d, CommonDialogIds::kCtlNyuukinAri);
        Press(d, 1);
    });
    w.OnDblClick(14, 1);
    EXPECT_EQ(w.Grid()->GetCellValue(14, 1), QStringLiteral("有"));
    {
        // A separate handle reads the record back, which shows that the mark reached the ledger
        // and not just the grid.
        CSekisanDaityouDb db;
        ASSERT_TRUE(db.Open(0));
        SekisanDaityouRec r;
        ASSERT_TRUE(db.ReadDaityou(r, key));
        EXPECT_EQ(1, Val(r.nyuukin));
    }
    // The row was deleted meanwhile: the write finds no key and the cell keeps its state.
    {
        CSekisanDaityouDb db;
        ASSERT_TRUE(db.Open(1));
        ASSERT_TRUE(db.DeleteDaityou(key));
    }
    dialogs.Answer([](QDialog& d) {
        Press(d, CommonDialogIds::kCtlNyuukinNashi);
        Press(d, 1);
    });
    // The dialog asks for 無, but the key is gone and the write fails. The cell must go on showing
    // 有, the last state the ledger accepted.
    w.OnDblClick(14, 1);
    EXPECT_EQ(w.Grid()->GetCellValue(14, 1), QStringLiteral("有"));
    dialogs.Answer(QDialog::Rejected);
    w.OnDblClick(14, 1);
    EXPECT_EQ(w.Grid()->GetCellValue(14, 1), QStringLiteral("有"));
}

TEST_F(SekisanShuukeiWndTest, PrintDialogAndPrintingToPdfThroughTheView)
{
    const int year = CurrentFiscalYear();
    {
        WorkAreaDoc doc;
        doc.kind = kWorkAreaSekisanKanri;
        // This view lives in its own block, so it is destroyed before the rows are added and the
        // second view loads them afresh.
        CSekisanKanriView view(doc);
        view.resize(1000, 700);
        view.show();
        view.OnInitialUpdate();
        view.SetMode(3);
        CSekisanShuukeiWnd& w = *view.Shuukei();
        QTRY_VERIFY(w.isVisible());
        // No rows: 印刷実行 is disabled and the dialog is cancelled.
        ScriptedDialogs dialogs;
        dialogs.Answer([](QDialog& d) {
            EXPECT_FALSE(Child<QPushButton>(&d, 1)->isEnabled());
            d.reject();
        });
        // The command counts as handled even though the dialog was cancelled.
        EXPECT_TRUE(view.OnCommand(32936));
    }

    // Thirty rows are enough to fill more than one page. Long and short names alternate, and every
    // third row has a second name as well.
    for (int i = 0; i < 30; ++i)
        AddRow(i % 2 ? "倉庫動力設備" : "第二工場照明改修工事その他一式の電気設備工事", year, 0, 1000 + i,
               i % 3 ? "" : "事務棟分");
    // Has to come before the print command, as the output is read back from this path.
    const QString file = PrintToPdf("shuukei.pdf");

    WorkAreaDoc doc;
    doc.kind = kWorkAreaSekisanKanri;
    CSekisanKanriView view(doc);
    view.resize(1000, 700);
    view.show();
    view.OnInitialUpdate();
    view.SetMode(3);
    CSekisanShuukeiWnd& w = *view.Shuukei();
    QTRY_COMPARE(w.RowCount(), 30);
    ScriptedDialogs dialogs;
    dialogs.Answer([](QDialog& d) {
        auto* copies = Child<QSpinBox>(&d, 1298);
        copies->setValue(0);
        Press(d, 1);  // 0 copies: stays open
        EXPECT_TRUE(d.isVisible());
        copies->setValue(2);
        // This choice sets paper code 2, which also puts Ｂ４横 into the print title.
        Press(d, 1265);
        Press(d, 1);
    });
    EXPECT_TRUE(view.OnCommand(32936));
    EXPECT_EQ(w.Printer().PaperCode(), 2);
    EXPECT_EQ(w.Printer().Copies(), 2);
    EXPECT_EQ(w.GetPrintTitle(), Sjis("工事集計表 Ｂ４横"));

    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), file, QStringLiteral("-")});
    // Needs pdftotext on the search path; if it cannot be started, the wait fails and the test
    // stops here.
    ASSERT_TRUE(p.waitForFinished(20000));
    const QString text = QString::fromUtf8(p.readAllStandardOutput());
    EXPECT_TRUE(text.contains(QStringLiteral("[工事集計表]"))) << text.toStdString();
    QFile::copy(file, QCoreApplication::applicationDirPath() + "/shuukei_print.pdf");
    EXPECT_TRUE(text.contains(QStringLiteral("30件")));
    // Two pages in two copies: P-1 and P-2 appear twice each. pdftotext ends every page with a
    // form feed, so there are four. The bare P-1 would also match P-10, so this count holds for
    // fewer than ten pages.
    EXPECT_EQ(text.count(QStringLiteral("P-1")), 2);
    EXPECT_EQ(text.count(QStringLiteral("P-2")), 2);
    EXPECT_EQ(text.count(QStringLiteral("\f")), 4);
}

TEST_F(SekisanShuukeiWndTest, PostingIsOfferedOnTheQuotationListOnly)
{
    const std::int64_t cab = AddCabinet("本社");
    const std::int64_t drawer = AddDrawer(cab, 0, "一般");
    AddJob(drawer, "店舗空調更新", CurrentFiscalYear(), {static_cast<std::uint16_t>(CurrentFiscalYear()), 5, 1}, {});
    QWidget parent;
    parent.resize(1000, 700);
    auto* list = new CSekisanIchiranWnd(&parent);
    list->Create(parent.rect());
    parent.show();
    HikidashiRec d;
    {
        CSekisanDaityouDb db;
        ASSERT_TRUE(db.Open(0));
        // Activate takes the whole drawer record, so it is read back by the key that AddDrawer
        // returned.
        ASSERT_TRUE(db.FindHikidashi(drawer, d));
    }
    list->Activate(1, &d);
    list->Reload();
    ASSERT_TRUE(list->HasRowAt(0));
    // A loaded row is not enough; the command stays disabled until one is selected.
    EXPECT_FALSE(list->IsCommandEnabled(32633));
    list->Select(0);
    EXPECT_TRUE(list->IsCommandEnabled(32633));
    EXPECT_FALSE(list->IsCommandEnabled(32823));  // the context menu's: needs a card under the pointer
    // The selection is made again after the switch, so the command is off because of the list's
    // kind and not for want of a Select call.
    list->SetKind(1);
    list->Select(0);
    EXPECT_FALSE(list->IsCommandEnabled(32633));
}

}  // namespace
