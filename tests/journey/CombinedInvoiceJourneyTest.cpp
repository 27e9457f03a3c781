// The combined invoice end to end on a fresh data folder, through the program's windows: three
// labour-rated jobs of one customer priced and their quotations printed; a combined invoice that
// takes the quotations in as they stand (none of them posted to the invoice side), its summary,
// its printout and its CSV file; then one quotation changed, which the combined invoice does not
// follow until 再取出 takes that job's lines again. Every figure checked is worked out here from
// what was typed.
#include <QComboBox>
#include <QRadioButton>
#include <QLocale>
#include <QTest>
#include <fstream>

#include "JourneyFixture.h"
#include "combined_invoice/SougouSoukatsu.h"
#include "combined_invoice/ui/SougouIds.h"
#include "combined_invoice/ui/SougouKouseiPane.h"
#include "combined_invoice/ui/SeikyuuKoujiPane.h"
#include "combined_invoice/ui/SougouSeikyuuView.h"
#include "combined_invoice/ui/SougouSoukatsuPane.h"
#include "common/SoukatuGyou.h"
#include "common/WorkAreaKinds.h"
#include "common/ui/PaneButton.h"
#include "common/ui/SpreadSheet.h"
#include "estimate/KoumokuPaneState.h"
#include "estimate/bugake/HiroiColumns.h"
#include "estimate/print/InsatsuWndModel.h"
#include "estimate/print/ui/InsatsuWnd.h"
#include "estimate/sheet/ui/HiroidashiSheet.h"
#include "estimate/soukatu/SoukatuSekisan.h"
#include "estimate/soukatu/ui/KoujiSoukatuPane.h"
#include "estimate/soukatu/ui/SoukatuSekisanSheet.h"
#include "estimate/ui/KoujiKoumokuPane.h"
#include "estimate/ui/KoujiKouseiPane.h"
#include "estimate/ui/SekisanNyuuryokuView.h"
#include "ids/PrintingIds.h"
#include "ledger/ui/SekisanIchiranWnd.h"
#include "materials/bugake/ui/ZairyouBrowseList.h"
#include "platform/Cp932.h"
#include "printing/ui/InsatsuPrinter.h"
#include "support/PackedValue.h"
#include "common/ui/CsvShuturyokuDlg.h"

namespace {

constexpr std::int64_t kScale = 10'000;
constexpr int kTaxPercent = 10;

// No labour factor: each job's total is its quantity × price, so the test needs no labour rate.
const std::vector<JourneyTest::TypedMaterial> kMaterials = {
    {QStringLiteral("ＣＶケーブル"), QStringLiteral("8sq-3C"), QStringLiteral("m"), 1280, 640, 512, 0},
};
const QString kCustomer = QStringLiteral("株式会社東海不動産");
struct Job {
    QString number, name, item;
    int quantity;
};
const Job kJobs[] = {
    {QStringLiteral("K-0001"), QStringLiteral("東海第一ビル幹線工事"), QStringLiteral("幹線設備"), 120},
    {QStringLiteral("K-0002"), QStringLiteral("東海第二ビル幹線工事"), QStringLiteral("幹線設備"), 255},
    {QStringLiteral("K-0003"), QStringLiteral("東海第三ビル動力工事"), QStringLiteral("動力設備"), 48},
};
const QString kInvoiceName = QStringLiteral("東海不動産　総合請求");

std::int64_t ItemYen(const Job& j) { return j.quantity * kMaterials[0].priceYen; }
std::int64_t TaxYen(std::int64_t yen) { return yen * kTaxPercent / 100; }
std::int64_t QuotationYen(const Job& j) { return ItemYen(j) + TaxYen(ItemYen(j)); }
QString Grouped(std::int64_t yen) { return QLocale(QLocale::English).toString(qlonglong(yen)); }

class CombinedInvoiceJourney : public JourneyTest {
protected:
    void PriceAndPrint(const Job& job);
    void GatherAndPrint();
    void ChangeAQuotationAndTakeItAgain();
    // The combined invoice's card double-clicked in the drawer; its view with the composition
    // shown, or null (the failure said).
    CSougouSeikyuuView* OpenCombinedInvoice(const std::string& step, CSekisanIchiranWnd* list);
};

CSougouSeikyuuView* CombinedInvoiceJourney::OpenCombinedInvoice(const std::string& step, CSekisanIchiranWnd* list)
{
    const int card = CardOf(list, kInvoiceName);
    if (card < 0) {
        ADD_FAILURE() << "no card of the combined invoice";
        return nullptr;
    }
    ClickAt(list, CardCentre(list, card));
    Timed(step, "card double-click → combined invoice", [&] { DoubleClickAt(list, CardCentre(list, card)); },
          [&] { return app->OpenKind() == kWorkAreaSougouSeikyuu && View<CSougouSeikyuuView>() &&
                       View<CSougouSeikyuuView>()->Mode() != 0; });
    auto* view = View<CSougouSeikyuuView>();
    if (!view || !view->Kousei() || !WaitUntil([&] { return view->Kousei()->isVisible(); })) {
        ADD_FAILURE() << "the combined invoice did not open on its composition";
        return nullptr;
    }
    return view;
}

// One job: its item and take-off typed, the summary's 積算, the quotation printed.
void CombinedInvoiceJourney::PriceAndPrint(const Job& job)
{
    using namespace KoumokuCmd;
    CSekisanIchiranWnd* list = OpenDrawer();
    ASSERT_NE(list, nullptr);
    ASSERT_NO_FATAL_FAILURE(ShowSide(list, 0));
    const int card = CardOf(list, job.name);
    ASSERT_GE(card, 0);
    CSekisanNyuuryokuView* view = OpenJobFromLedger("3 jobs", 0, card);
    ASSERT_NE(view, nullptr);
    auto* kousei = dynamic_cast<CKoujiKouseiPane*>(view->Kousei());
    ASSERT_NO_FATAL_FAILURE(TypeInCell("3 jobs", kousei->Grid(), 2, 1, job.item));
    CKoujiKoumokuPane* pane = OpenItem("3 jobs", 1);
    ASSERT_NE(pane, nullptr);
    ASSERT_NO_FATAL_FAILURE(TakeOffFirstOwnMaterial("3 jobs", pane, job.quantity));
    Timed("3 jobs", "戻る", [&] { Click(pane->Button(kModoru)); }, [&] { return view->Mode() == 1; });
    ASSERT_EQ(view->Mode(), 1);
    EXPECT_EQ(Val(kousei->Model().Row(1).bugakeMitsumori), ItemYen(job) * kScale);
    Timed("3 jobs", "総括", [&] { Click(kousei->Button(CKoujiKouseiPane::kSoukatu)); }, [&] { return view->Mode() == 3; });
    auto* soukatu = dynamic_cast<CKoujiSoukatuPane*>(view->Soukatu());
    ASSERT_NE(soukatu, nullptr);
    Timed("3 jobs", "積算 (summary)", [&] { Click(soukatu->Button(CSoukatuSekisanSheet::kSekisan)); },
          [&] { return soukatu->TotalText(0) == Grouped(QuotationYen(job)); });
    EXPECT_EQ(soukatu->TotalText(0), Grouped(QuotationYen(job)));
    // Printed, the quotation carries its total onto the card and into the ledger.
    ASSERT_FALSE(PrintThroughPreview("3 quotation", "見積書-" + job.number.toStdString() + ".pdf", 0).isEmpty());
    ASSERT_NO_FATAL_FAILURE(LeaveEstimateInput("3 jobs"));
}

void CombinedInvoiceJourney::GatherAndPrint()
{
    using namespace SougouIds;
    CSekisanIchiranWnd* list = OpenDrawer();
    ASSERT_NE(list, nullptr);
    // The quotations carry their printed totals; none was posted, so the invoice side has none
    // of the three jobs: the combined invoice takes the quotations.
    ASSERT_NO_FATAL_FAILURE(ShowSide(list, 0));
    for (const Job& j : kJobs) {
        const int card = CardOf(list, j.name);
        ASSERT_GE(card, 0) << j.name.toStdString();
        EXPECT_EQ(Val(list->Entries()[std::size_t(card)].amount), QuotationYen(j) * kScale) << j.name.toStdString();
    }
    ASSERT_NO_FATAL_FAILURE(ShowSide(list, 1, false));
    for (const Job& j : kJobs) EXPECT_LT(CardOf(list, j.name), 0) << j.name.toStdString();
    Grab("3a-invoice-list");

    // The combined invoice: a new job on its side, for the same customer, opened.
    ASSERT_NO_FATAL_FAILURE(NewJob(QStringLiteral("G-0001"), kInvoiceName, 0, 0, 2));
    CSougouSeikyuuView* view = OpenCombinedInvoice("3 combined", list);
    ASSERT_NE(view, nullptr);
    CSougouKouseiPane* kousei = view->Kousei();

    // 工事見積の取り出し: a click on each estimate takes it in; the dialog stays until closed.
    dialogs.Answer([&](QDialog& d) {
        auto* grid = Child<CSpreadSheet>(&d, kToridashiGrid);
        ASSERT_NE(grid, nullptr);
        Grab("3b-take-in", &d);
        for (int row = 1; row <= 3; ++row) ASSERT_NO_FATAL_FAILURE(ClickCell(grid, 2, row));
        Press(d, 2);
    });
    Timed("3 combined", "取り出し (scripted dialog)", [&] { Click(kousei->Button(kToridashi)); });
    // Each job comes in with its quotation's total as it stands, its own tax included.
    const auto jobRows = [&] {
        int n = 0;
        for (int r = 1; r <= 100; ++r) n += kousei->Model().IsJob(r) ? 1 : 0;
        return n;
    };
    ASSERT_TRUE(WaitUntil([&] { return jobRows() == 3; }, 5000)) << jobRows();
    std::int64_t quotations = 0;
    for (const Job& j : kJobs) quotations += QuotationYen(j);
    std::int64_t taken = 0;
    for (int r = 1; r <= 100; ++r)
        if (kousei->Model().IsJob(r)) taken += Val(kousei->Model().Row(r).sale);
    EXPECT_EQ(taken, quotations * kScale);
    Grab("3c-combined-composition");

    // The summary: the jobs, each already taxed on its own lines, so the combined invoice's
    // tax is set to 内税込 (included) with 税; 合計 = the three quotations together.
    Timed("3 combined", "請求総括に移行", [&] { Click(kousei->Button(kToSoukatsu)); }, [&] { return view->Mode() == 2; });
    ASSERT_EQ(view->Mode(), 2);
    dialogs.Answer([&](QDialog& d) {
        Click(Child<QRadioButton>(&d, 1583));  // 内税込
        Press(d, 1);
    });
    Timed("3 combined", "税 → 内税込", [&] { Click(view->Soukatsu()->findChild<CPaneButton*>(QString::number(kZei))); },
          [&] { return dialogs.Pending() == 0; });
    ASSERT_EQ(dialogs.Pending(), 0u) << "no tax dialog";
    const SougouSoukatsu& summary = view->Soukatsu()->Model();
    std::int64_t tax = -1, total = -1;
    for (int r = 1; r <= kSoukatsuRows; ++r) {
        const SougouSoukatsuRec& row = summary.Row(r);
        if (Val(row.kind) == kSoukatsuTax) tax = Val(row.sale) / kScale;
        if (Val(row.kind) == kSoukatsuTotal && Val(row.paramA) == kSoukatsuGoukei) total = Val(row.sale) / kScale;
    }
    EXPECT_EQ(tax, -1) << "no tax row of its own";
    EXPECT_EQ(total, quotations);
    Grab("3d-combined-summary");

    // Printed: the first format of the 総合請求書 table to PDF.
    const QString pdf = QString::fromStdString((Home().parent_path() / "総合請求書.pdf").string());
    TestPrinterSpec spec;
    spec.outputFile = pdf;
    CInsatsuPrinter::App().SetTestPrinter(spec);
    Timed("3 combined", "印刷 → print window", [&] { MenuCommand(kCmdPrint); },
          [&] { return view->Insatsu() && view->Insatsu()->isVisible(); });
    CInsatsuWnd* w = view->Insatsu();
    ASSERT_NE(w, nullptr);
    ClickAt(w, w->FormatCellRect(0).center());
    ASSERT_EQ(w->Model().Selected(), 0);
    Grab("3e-print-window");
    dialogs.Answer([](QDialog& d) { Press(d, 1); });
    Timed("3 combined", "印刷開始 → PDF", [&] { Click(w->Button(kIdKaishi)); },
          [&] { return std::filesystem::exists(pdf.toStdString()) && std::filesystem::file_size(pdf.toStdString()) > 0; });
    CInsatsuPrinter::App().SetTestPrinter(std::nullopt);
    messages.Clear();
    const PdfFacts facts = ReadPdf(pdf);
    ASSERT_NO_FATAL_FAILURE(ExpectJapaneseFontsEmbedded(facts));
    for (const QString& text : {kCustomer, kJobs[0].name, kJobs[1].name, kJobs[2].name})
        EXPECT_TRUE(facts.text.contains(text)) << text.toStdString() << " not in:\n" << facts.text.toStdString();
    EXPECT_TRUE(facts.text.contains(Grouped(quotations))) << "total " << Grouped(quotations).toStdString() << " not in:\n"
                                                        << facts.text.toStdString();
    // The cover must not say that the total leaves the tax out.
    EXPECT_FALSE(facts.text.contains(QStringLiteral("消費税は含まれておりません"))) << facts.text.toStdString();
    KeepPageImages(pdf, "3-combined-invoice");
    Timed("3 combined", "印刷終了", [&] { MenuCommand(kCmdEndPrint); }, [&] { return !w->isVisible(); });

    // CSV出力 into the folder the dialog offers: the file names the three jobs and the total.
    std::filesystem::path folder;
    dialogs.Answer([&](QDialog& d) {
        auto* dlg = qobject_cast<CCsvShuturyokuDlg*>(&d);
        ASSERT_NE(dlg, nullptr);
        Grab("3f-csv", &d);
        Press(d, 1);
        folder = dlg->Folder().toStdString();
    });
    Timed("3 combined", "CSV出力", [&] { MenuCommand(kCmdCsv); });
    ASSERT_FALSE(folder.empty());
    std::string csv;
    std::filesystem::path csvPath;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        if (entry.path().extension() == ".CSV") {
            std::ifstream in(entry.path(), std::ios::binary);
            csv.assign(std::istreambuf_iterator<char>(in), {});
            csvPath = entry.path();
        }
    ASSERT_FALSE(csv.empty()) << "no CSV file in " << folder;
    // Named after the invoice, and the user is told where it went.
    EXPECT_NE(csvPath.filename().string().find(kInvoiceName.toStdString()), std::string::npos) << csvPath;
    ASSERT_EQ(messages.Messages().size(), 1u);
    EXPECT_EQ(messages.Messages()[0].text, "CSVファイルを「" + csvPath.string() + "」に保存しました。");
    messages.Clear();
    const QString text = QString::fromStdString(Cp932ToUtf8(csv));
    for (const Job& j : kJobs) EXPECT_TRUE(text.contains(j.name)) << j.name.toStdString();
    EXPECT_TRUE(text.contains(QString::number(quotations)) || text.contains(Grouped(quotations))) << text.toStdString();
    ExpectNoMessages("combined invoice");
}

// The working week goes on: the first job's quotation is priced again at twice its quantity. The
// combined invoice keeps the figure it took in; 再取出 on that job takes the quotation's lines as
// they stand now.
void CombinedInvoiceJourney::ChangeAQuotationAndTakeItAgain()
{
    using namespace SougouIds;
    using namespace KoumokuCmd;
    Timed("3 week", "総合請求の終了", [&] { MenuCommand(kCmdEnd); },
          [&] { return app->OpenKind() != kWorkAreaSougouSeikyuu; });
    ASSERT_NE(app->OpenKind(), kWorkAreaSougouSeikyuu);
    messages.Clear();

    Job changed = kJobs[0];
    changed.quantity *= 2;
    CSekisanIchiranWnd* list = OpenDrawer();
    ASSERT_NE(list, nullptr);
    ASSERT_NO_FATAL_FAILURE(ShowSide(list, 0));
    CSekisanNyuuryokuView* job = OpenJobFromLedger("3 week", 0, CardOf(list, changed.name));
    ASSERT_NE(job, nullptr);
    CKoujiKoumokuPane* pane = OpenItem("3 week", 1);
    ASSERT_NE(pane, nullptr);
    Timed("3 week", "材料 → take-off", [&] { Click(pane->Button(kZairyou)); },
          [&] { return pane->State() == KoumokuState::kBugakeHiroi; });
    CHiroidashiSheet& hiroi = *pane->BugakeHiroi();
    ASSERT_NO_FATAL_FAILURE(TypeInCell("3 week", hiroi.Grid(), hiroi.ColumnOfKind(HiroiCol::kHyoujunSuuryou), 1,
                                       QString::number(changed.quantity)));
    Timed("3 week", "材料 → result", [&] { Click(pane->Button(kZairyou)); },
          [&] { return pane->State() == KoumokuState::kBugakeSekisan; });
    Timed("3 week", "戻る", [&] { Click(pane->Button(kModoru)); }, [&] { return job->Mode() == 1; });
    auto* kousei = dynamic_cast<CKoujiKouseiPane*>(job->Kousei());
    ASSERT_NE(kousei, nullptr);
    Timed("3 week", "総括", [&] { Click(kousei->Button(CKoujiKouseiPane::kSoukatu)); }, [&] { return job->Mode() == 3; });
    auto* soukatu = dynamic_cast<CKoujiSoukatuPane*>(job->Soukatu());
    ASSERT_NE(soukatu, nullptr);
    Timed("3 week", "積算 (summary)", [&] { Click(soukatu->Button(CSoukatuSekisanSheet::kSekisan)); },
          [&] { return soukatu->TotalText(0) == Grouped(QuotationYen(changed)); });
    EXPECT_EQ(soukatu->TotalText(0), Grouped(QuotationYen(changed)));
    ASSERT_NO_FATAL_FAILURE(LeaveEstimateInput("3 week"));

    // The combined invoice opened again: the job still carries the figure taken in.
    list = OpenDrawer();
    ASSERT_NE(list, nullptr);
    ASSERT_NO_FATAL_FAILURE(ShowSide(list, 2));
    CSougouSeikyuuView* view = OpenCombinedInvoice("3 week", list);
    ASSERT_NE(view, nullptr);
    CSougouKouseiPane* composition = view->Kousei();
    int row = 0;
    for (int r = 1; r <= 100 && row == 0; ++r)
        if (composition->Model().IsJob(r) &&
            SjisFieldText(composition->Model().Row(r).name1) == Utf8ToCp932(changed.name.toStdString()).value_or(""))
            row = r;
    ASSERT_GT(row, 0);
    EXPECT_EQ(Val(composition->Model().Row(row).sale), QuotationYen(kJobs[0]) * kScale) << "the change was followed";

    // 工事を開く on that job, then 再取出: its lines are the quotation's as they stand now.
    ASSERT_NO_FATAL_FAILURE(ClickCell(composition->Grid(), 2, row));
    Timed("3 week", "工事を開く", [&] { Click(composition->Button(kOpenJob)); }, [&] { return view->Mode() == 3; });
    ASSERT_EQ(view->Mode(), 3);
    CSeikyuuKoujiPane* lines = view->Seikyuu();
    ASSERT_NE(lines, nullptr);
    Timed("3 week", "再取出", [&] { Click(lines->Button(kRetake)); },
          [&] { return lines->Model().Sale(lines->Model().LastResult().grand) == QuotationYen(changed) * kScale; });
    EXPECT_EQ(lines->Model().Sale(lines->Model().LastResult().grand), QuotationYen(changed) * kScale);
    // The job's row in the composition carries the new total too.
    EXPECT_EQ(Val(composition->Model().Row(row).sale), QuotationYen(changed) * kScale);
    Grab("3g-retaken-lines");
    ExpectNoMessages("再取出");
}

TEST_F(CombinedInvoiceJourney, ThreeQuotationsGatheredIntoOneCombinedInvoice)
{
    ASSERT_NO_FATAL_FAILURE(StartProgram());
    ASSERT_NO_FATAL_FAILURE(SetTax(kTaxPercent, true, true));
    ASSERT_NO_FATAL_FAILURE(AddOwnMaterials(QStringLiteral("電線・ケーブル"), QStringLiteral("ＣＶケーブル"), kMaterials));
    AddCustomer(kCustomer, QStringLiteral("ﾄｳｶｲﾌﾄﾞｳｻﾝ"), QStringLiteral("民間"));
    ASSERT_FALSE(HasFatalFailure());
    for (const Job& j : kJobs) ASSERT_NO_FATAL_FAILURE(NewJob(j.number, j.name, 1162));
    ExpectNoMessages("set-up");
    for (const Job& j : kJobs) {
        SCOPED_TRACE(j.name.toStdString());
        ASSERT_NO_FATAL_FAILURE(PriceAndPrint(j));
    }
    SCOPED_TRACE("combined invoice");
    ASSERT_NO_FATAL_FAILURE(GatherAndPrint());
    SCOPED_TRACE("a quotation changed");
    ASSERT_NO_FATAL_FAILURE(ChangeAQuotationAndTakeItAgain());
}

}  // namespace
