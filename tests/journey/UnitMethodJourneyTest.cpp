// The unit method end to end on a fresh data folder, through the program's windows: labour-rated
// materials typed, the unit master's work field, group and two symbols drawn in their editors,
// each unit made from a material with its composition; a unit-method job picking both units,
// a rate expense, the summary with tax, and the quotation printed to PDF; the job closed and
// opened again, posted to the invoice side and its invoice printed. Every figure checked is
// worked out here from what was typed, and checked again after each of those steps.
#include <QComboBox>
#include <QLocale>
#include <QTest>

#include "JourneyFixture.h"
#include "common/SoukatuGyou.h"
#include "common/TantaiKekkaRec.h"
#include "common/WorkAreaKinds.h"
#include "common/ui/PaneButton.h"
#include "common/ui/SpreadSheet.h"
#include "estimate/KoumokuPaneState.h"
#include "estimate/keihi/ui/KeihiSheets.h"
#include "estimate/soukatu/SoukatuSekisan.h"
#include "estimate/soukatu/ui/KoujiSoukatuPane.h"
#include "estimate/soukatu/ui/SoukatuSekisanSheet.h"
#include "estimate/tantai/ui/TantaiHiroidashiSheet.h"
#include "estimate/tantai/ui/TantaiPalettes.h"
#include "estimate/tantai/ui/TantaiSekisanSheet.h"
#include "estimate/tantai/ui/TantaiShousaiDlg.h"
#include "estimate/ui/KoujiKoumokuPane.h"
#include "estimate/ui/KoujiKouseiPane.h"
#include "estimate/ui/KoujiNaviWnd.h"
#include "estimate/ui/SekisanNyuuryokuView.h"
#include "materials/bugake/ui/ZairyouBrowseList.h"
#include "platform/Cp932.h"
#include "settings/ui/KeihiListWnd.h"
#include "support/PackedValue.h"

namespace {

constexpr std::int64_t kScale = 10'000;
constexpr int kTaxPercent = 10;

const std::vector<JourneyTest::TypedMaterial> kMaterials = {
    {QStringLiteral("ＬＥＤダウンライト"), QStringLiteral("φ100"), QStringLiteral("台"), 12000, 8000, 5600, 250},
    {QStringLiteral("スイッチボックス"), QStringLiteral("1個用"), QStringLiteral("個"), 300, 150, 100, 50},
    {QStringLiteral("ＶＶＦケーブル"), QStringLiteral("1.6mm-2C"), QStringLiteral("m"), 220, 110, 88, 30},
};

const std::vector<JourneyTest::TypedUnit> kUnits = {
    {QStringLiteral("ダウンライト"), 0, 6800, 9800, {{0, 100}, {1, 100}, {2, 300}}},
    {QStringLiteral("片切スイッチ"), 1, 900, 1500, {{1, 100}, {2, 550}}},
};

const QString kCustomer = QStringLiteral("有限会社北星商事");
const QString kJobName = QStringLiteral("北星ビル照明改修工事");
const QString kItemName = QStringLiteral("照明設備");
constexpr int kPicked[] = {12, 8};  // how many of each unit the job takes
constexpr int kZatsuzaiPercent = 5;

std::int64_t RoundDiv(std::int64_t n, std::int64_t d) { return (2 * n + d) / (2 * d); }
QString Grouped(std::int64_t yen) { return QLocale(QLocale::English).toString(qlonglong(yen)); }

// The unit result: each unit's quantity × its standard price, the 雑材消耗品 rate on the
// material total rounded to yen; the summary's tax on it cut to whole yen.
struct Figures {
    std::int64_t units[2] = {}, materials = 0, zatsuzai = 0, item = 0, tax = 0, total = 0;
};
Figures Expected()
{
    Figures f;
    for (int i = 0; i < 2; ++i) {
        f.units[i] = kPicked[i] * kUnits[i].priceYen;
        f.materials += f.units[i];
    }
    f.zatsuzai = RoundDiv(f.materials * kZatsuzaiPercent, 100);
    f.item = f.materials + f.zatsuzai;
    f.tax = f.item * kTaxPercent / 100;
    f.total = f.item + f.tax;
    return f;
}

class UnitMethodJourney : public JourneyTest {
protected:
    void PriceTheJob();
    // The open item's unit result: each unit at quantity × price, the rate expense, 合計.
    void CheckUnitResult(CKoujiKoumokuPane* pane);
    // An opened job's figures where the user meets them: the navigator, the item's unit result,
    // the composition and the summary (left shown).
    void CheckOpenedJob(const std::string& step, CSekisanNyuuryokuView* view);
    // A printed quotation or invoice: addressee, job, each unit under its material's name and
    // the total.
    void CheckPrinted(const QString& pdf, const std::string& what);
};

void UnitMethodJourney::CheckUnitResult(CKoujiKoumokuPane* pane)
{
    auto* result = dynamic_cast<CTantaiSekisanSheet*>(pane->SheetOf(KoumokuState::kTantaiSekisan));
    ASSERT_NE(result, nullptr);
    const Figures want = Expected();
    int unitRows = 0;
    std::int64_t expense = -1;
    for (int row = 1; row <= result->Table().LastUsedRow(); ++row) {
        const TantaiKekkaRec& k = result->Table().Row(row);
        if (Val(k.kind) == kTantaiZairyou) {
            ASSERT_LT(unitRows, 2);
            EXPECT_EQ(Val(k.uriTanka), kUnits[std::size_t(unitRows)].priceYen * kScale) << "unit row " << row;
            EXPECT_EQ(Val(k.uriKingaku), want.units[unitRows] * kScale) << "unit row " << row;
            ++unitRows;
        } else if (Val(k.kind) == kTantaiKeihi || Val(k.kind) == 2) {
            expense = Val(k.uriKingaku) / kScale;
        }
    }
    EXPECT_EQ(unitRows, 2);
    EXPECT_EQ(expense, want.zatsuzai);
    EXPECT_EQ(result->Table().GrandUri(), want.item * kScale);
}

void UnitMethodJourney::CheckOpenedJob(const std::string& step, CSekisanNyuuryokuView* view)
{
    using namespace KoumokuCmd;
    ASSERT_NE(view, nullptr);
    const Figures want = Expected();
    // A unit job opens on its own method.
    EXPECT_EQ(view->Navi()->DisplayMode(), 1);
    EXPECT_EQ(view->Navi()->JobTotal(), want.total * kScale);
    auto* kousei = dynamic_cast<CKoujiKouseiPane*>(view->Kousei());
    ASSERT_NE(kousei, nullptr);
    EXPECT_EQ(Val(kousei->Model().Row(1).resultMitsumori), want.item * kScale);
    CKoujiKoumokuPane* pane = OpenItem(step, 1);
    ASSERT_NE(pane, nullptr);
    EXPECT_EQ(pane->State(), KoumokuState::kTantaiSekisan);
    ASSERT_NO_FATAL_FAILURE(CheckUnitResult(pane));
    EXPECT_EQ(pane->TotalText(0), Grouped(want.item));
    Timed(step, "戻る → composition", [&] { Click(pane->Button(kModoru)); }, [&] { return view->Mode() == 1; });
    Timed(step, "総括", [&] { Click(kousei->Button(CKoujiKouseiPane::kSoukatu)); }, [&] { return view->Mode() == 3; });
    ASSERT_EQ(view->Mode(), 3);
    auto* soukatu = dynamic_cast<CKoujiSoukatuPane*>(view->Soukatu());
    ASSERT_NE(soukatu, nullptr);
    EXPECT_TRUE(soukatu->Title().contains(QStringLiteral("単体計算"))) << soukatu->Title().toStdString();
    const SummaryRows summary = ReadSummary(soukatu, 2);
    EXPECT_EQ(summary.items.empty() ? -1 : summary.items.back().second, want.item);
    EXPECT_EQ(summary.tax, want.tax);
    EXPECT_EQ(summary.total, want.total);
    EXPECT_EQ(soukatu->TotalText(0), Grouped(want.total));
}

void UnitMethodJourney::CheckPrinted(const QString& pdf, const std::string& what)
{
    SCOPED_TRACE(what);
    ASSERT_FALSE(pdf.isEmpty());
    const PdfFacts facts = ReadPdf(pdf);
    EXPECT_EQ(facts.pages, printedPages_);
    ASSERT_NO_FATAL_FAILURE(ExpectJapaneseFontsEmbedded(facts));
    // Each unit row under the name its unit took from the material, with its amount.
    for (const QString& text : {kCustomer, kJobName, kItemName, kMaterials[std::size_t(kUnits[0].material)].name,
                                kMaterials[std::size_t(kUnits[1].material)].name, Grouped(Expected().units[0]),
                                Grouped(Expected().units[1]), Grouped(Expected().zatsuzai)})
        EXPECT_TRUE(facts.text.contains(text)) << text.toStdString() << " not in:\n" << facts.text.toStdString();
    EXPECT_TRUE(facts.text.contains(Grouped(Expected().total))) << "total " << Grouped(Expected().total).toStdString()
                                                                << " not in:\n" << facts.text.toStdString();
}

void UnitMethodJourney::PriceTheJob()
{
    using namespace KoumokuCmd;
    CSekisanNyuuryokuView* view = OpenJobFromLedger("1 job");
    ASSERT_NE(view, nullptr);
    auto* kousei = dynamic_cast<CKoujiKouseiPane*>(view->Kousei());
    ASSERT_NE(kousei, nullptr);
    ASSERT_NO_FATAL_FAILURE(TypeInCell("1 job", kousei->Grid(), 2, 1, kItemName));
    CKoujiKoumokuPane* pane = OpenItem("1 job", 1);
    ASSERT_NE(pane, nullptr);
    // A unit job opens on its own method: the item shows the unit result; 切換 turns the whole
    // work area to the labour-rated figures and back.
    ASSERT_EQ(pane->State(), KoumokuState::kTantaiSekisan);
    Timed("1 job", "切換 → labour-rated result", [&] { Click(view->Navi()->KirikaeButton()); },
          [&] { return pane->State() == KoumokuState::kBugakeSekisan; });
    EXPECT_EQ(view->Navi()->DisplayMode(), 0);
    Timed("1 job", "切換 → unit result", [&] { Click(view->Navi()->KirikaeButton()); },
          [&] { return pane->State() == KoumokuState::kTantaiSekisan; });
    ASSERT_EQ(pane->State(), KoumokuState::kTantaiSekisan);

    Timed("1 job", "材料 → pick-up", [&] { Click(pane->Button(kZairyou)); }, [&] { return pane->State() == KoumokuState::kTantaiHiroi; });
    ASSERT_EQ(pane->State(), KoumokuState::kTantaiHiroi);
    auto* sheet = dynamic_cast<CTantaiHiroidashiSheet*>(pane->SheetOf(KoumokuState::kTantaiHiroi));
    ASSERT_NE(sheet, nullptr);
    CKoujiBunyaSlctWnd* panel = sheet->Selector();
    ASSERT_TRUE(WaitUntil([&] { return panel->isVisible(); }));
    CFigurePalette* groups = panel->Groups();
    ClickAt(groups, QPoint(groups->Geometry().FigureLeft(0) + 20, groups->Geometry().FigureTop(0, groups->TopRow()) + 20));
    ASSERT_EQ(panel->Mode(), 1);
    for (int i = 0; i < 2; ++i) {
        // The symbol's click opens the unit's detail; OK takes it as a pick-up row.
        dialogs.Answer([&](QDialog& d) {
            if (i == 0) Grab("1e-unit-pick", &d);
            auto* ok = d.findChild<CPaneButton*>(QString::number(CTantaiShousaiDlg::kOkId));
            ASSERT_NE(ok, nullptr);
            Click(ok);
            ASSERT_TRUE(WaitUntil([&] { return !d.isVisible(); }, 3000));
        });
        CFigurePalette* symbols = panel->Symbols();
        Timed("1 job", "symbol click → detail → row", [&] {
            ClickAt(symbols, QPoint(symbols->Geometry().FigureLeft(i) + 20, symbols->Geometry().FigureTop(i, symbols->TopRow()) + 20));
        }, [&] { return sheet->Table().IsUsed(i + 1); });
        ASSERT_TRUE(sheet->Table().IsUsed(i + 1)) << "unit " << i << " not picked";
        ASSERT_NO_FATAL_FAILURE(TypeInCell("1 job", sheet->Grid(), 4, i + 1, QString::number(kPicked[i])));
    }
    Grab("1f-pick-up");

    // The rate expense on the unit side: 雑材消耗品 from the expense list, its rate typed.
    Timed("1 job", "経費 → expenses", [&] { Click(pane->Button(kKeihi)); }, [&] { return pane->State() == KoumokuState::kTantaiKeihi; });
    ASSERT_EQ(pane->State(), KoumokuState::kTantaiKeihi);
    CKeihiHiroiSheet* keihi = pane->KeihiSheet(KoumokuState::kTantaiKeihi);
    ASSERT_NE(keihi, nullptr);
    ASSERT_NO_FATAL_FAILURE(ClickExpense("1 job", keihi->List(0), QStringLiteral("雑材消耗品")));
    ASSERT_NO_FATAL_FAILURE(TypeInCell("1 job", keihi->Grid(), 4, 1, QString::number(kZatsuzaiPercent)));
    Grab("1g-expense");
    Timed("1 job", "経費 → result", [&] { Click(pane->Button(kKeihi)); }, [&] { return pane->State() == KoumokuState::kTantaiSekisan; });
    ASSERT_EQ(pane->State(), KoumokuState::kTantaiSekisan);

    // The unit result sheet: each unit at quantity × standard price, the rate expense, 合計.
    const Figures want = Expected();
    ASSERT_NO_FATAL_FAILURE(CheckUnitResult(pane));
    EXPECT_EQ(Val(kousei->Model().Row(1).resultMitsumori), want.item * kScale);
    Grab("1h-unit-result");
    Timed("1 job", "戻る → composition", [&] { Click(pane->Button(kModoru)); }, [&] { return view->Mode() == 1; });

    // The summary: 積算 takes the item; the tax on it; 合計.
    Timed("1 job", "総括", [&] { Click(kousei->Button(CKoujiKouseiPane::kSoukatu)); }, [&] { return view->Mode() == 3; });
    ASSERT_EQ(view->Mode(), 3);
    auto* soukatu = dynamic_cast<CKoujiSoukatuPane*>(view->Soukatu());
    ASSERT_NE(soukatu, nullptr);
    Timed("1 job", "積算 (summary)", [&] { Click(soukatu->Button(CSoukatuSekisanSheet::kSekisan)); });
    const SummaryRows summary = ReadSummary(soukatu, 2);  // 見積 of the method's own pair
    const std::int64_t item = summary.items.empty() ? -1 : summary.items.back().second;
    const std::int64_t tax = summary.tax, total = summary.total;
    EXPECT_EQ(item, want.item);
    EXPECT_EQ(tax, want.tax);
    EXPECT_EQ(total, want.total);
    Grab("1i-summary");
    ExpectNoMessages("unit job");
}

TEST_F(UnitMethodJourney, UnitMasterToAPricedQuotation)
{
    ASSERT_NO_FATAL_FAILURE(StartProgram());
    ASSERT_NO_FATAL_FAILURE(SetTax(kTaxPercent, true, true));
    ASSERT_NO_FATAL_FAILURE(AddOwnMaterials(QStringLiteral("電気材料"), QStringLiteral("照明・配線"), kMaterials));
    AddCustomer(kCustomer, QStringLiteral("ﾎｸｾｲｼｮｳｼﾞ"), QStringLiteral("民間"));
    ASSERT_FALSE(HasFatalFailure());
    ExpectNoMessages("set-up");
    {
        SCOPED_TRACE("unit master");
        ASSERT_NO_FATAL_FAILURE(BuildUnitMaster(QStringLiteral("電灯設備"), QStringLiteral("照明"), kUnits, kMaterials));
    }
    ASSERT_NO_FATAL_FAILURE(NewJob(QStringLiteral("T-0001"), kJobName, 1161));
    {
        SCOPED_TRACE("unit job");
        ASSERT_NO_FATAL_FAILURE(PriceTheJob());
    }
    {
        SCOPED_TRACE("quotation");
        const QString pdf = PrintThroughPreview("1 quotation", "単体見積書.pdf", 0);
        ASSERT_NO_FATAL_FAILURE(CheckPrinted(pdf, "quotation"));
        KeepPageImages(pdf, "1-quotation");
        ASSERT_NO_FATAL_FAILURE(LeaveEstimateInput("1 quotation"));
        EXPECT_EQ(CardAmount(0, kJobName), Expected().total * kScale);
        ExpectNoMessages("quotation");
    }
    {
        // Closed and opened again: the same unit figures, and a save that keeps them.
        SCOPED_TRACE("reopened");
        CSekisanNyuuryokuView* view = OpenJobFromLedger("1 reopen");
        ASSERT_NO_FATAL_FAILURE(CheckOpenedJob("1 reopen", view));
        Grab("1j-reopened-summary");
        ASSERT_NO_FATAL_FAILURE(LeaveEstimateInput("1 reopen"));
        EXPECT_EQ(CardAmount(0, kJobName), Expected().total * kScale);
        ExpectNoMessages("reopened");
    }
    {
        // Posted to the invoice side: the invoice holds the quotation's figures, prints them and
        // its card carries its total.
        SCOPED_TRACE("invoice");
        CSekisanNyuuryokuView* view = PostAndOpenInvoice("1 invoice", kJobName);
        ASSERT_NE(view, nullptr);
        EXPECT_EQ(Val(view->Job().Header().side), 1);
        ASSERT_NO_FATAL_FAILURE(CheckOpenedJob("1 invoice", view));
        const QString pdf = PrintThroughPreview("1 invoice", "単体請求書.pdf", 0);
        ASSERT_NO_FATAL_FAILURE(CheckPrinted(pdf, "invoice"));
        KeepPageImages(pdf, "1-invoice");
        ASSERT_NO_FATAL_FAILURE(LeaveEstimateInput("1 invoice"));
        EXPECT_EQ(CardAmount(1, kJobName), Expected().total * kScale);
        ExpectNoMessages("invoice");
    }
}

}  // namespace
