// The composite method end to end on a fresh data folder, through the program's windows:
// labour-rated materials and a trade's labour rates typed into their masters; in the composite
// master a major and a middle category and a composite whose composition is picked from those
// materials, the 雑材料 accessory, the trade and a 計 row rounding to ten yen, its price worked
// out by the calculator; a composite-method job picking it, a rate expense, the summary with tax,
// and the quotation printed to PDF; the job closed and opened again, its rate expenses rounded to
// a hundred yen and the quotation printed again, then posted to the invoice side and its invoice
// printed. Every figure checked is worked out here from what was typed, and checked again after
// each of those steps.
#include <QComboBox>
#include <algorithm>
#include <QLocale>
#include <QRadioButton>
#include <QTest>

#include "JourneyFixture.h"
#include "common/SoukatuGyou.h"
#include "common/WorkAreaKinds.h"
#include "common/ui/PaneButton.h"
#include "common/ui/SelfDrawnList.h"
#include "common/ui/ShoriButton.h"
#include "common/ui/SpreadSheet.h"
#include "estimate/KoumokuPaneState.h"
#include "estimate/fukugou/FukugouKekka.h"
#include "estimate/fukugou/ui/FukugouHiroidashiSheet.h"
#include "estimate/fukugou/ui/FukugouSekisanSheet.h"
#include "estimate/keihi/ui/KeihiSheets.h"
#include "estimate/soukatu/SoukatuSekisan.h"
#include "estimate/soukatu/ui/KoujiSoukatuPane.h"
#include "estimate/soukatu/ui/SoukatuSekisanSheet.h"
#include "estimate/ui/KoujiKoumokuPane.h"
#include "estimate/ui/KoujiKouseiPane.h"
#include "estimate/ui/KoujiNaviWnd.h"
#include "estimate/face/EstimateIds.h"
#include "estimate/ui/SekisanNyuuryokuView.h"
#include "materials/bugake/ui/ZairyouBrowseList.h"
#include "materials/composite/ui/FukugouBrowseList.h"
#include "materials/composite/ui/FukugouKouseiEditor.h"
#include "materials/composite/ui/FukugouZaiChuubunruiPane.h"
#include "materials/composite/ui/FukugouZaiDaibunruiPane.h"
#include "materials/composite/ui/FukugouZaiHoshuView.h"
#include "materials/composite/ui/FukugouZaiKouseiPane.h"
#include "materials/composite/ui/FukugouZaiShousaiPane.h"
#include "settings/ui/HasuuShoriDlg.h"
#include "settings/ui/KankyouSetteiView.h"
#include "settings/ui/KeihiListWnd.h"
#include "settings/ui/KouchinKanriPane.h"
#include "support/PackedValue.h"
#include "support/ScriptedDialogs.h"

namespace {

constexpr std::int64_t kScale = 10'000;
constexpr int kTaxPercent = 10;

// The main materials of the composite, typed into the own table of the labour-rated master.
const std::vector<JourneyTest::TypedMaterial> kMaterials = {
    {QStringLiteral("ＰＦ管"), QStringLiteral("16mm"), QStringLiteral("m"), 300, 183, 121, 20},
    {QStringLiteral("サドル"), QStringLiteral("PF16用"), QStringLiteral("個"), 40, 25, 15, 10},
};
// Their quantities per metre of the composite, as typed and × 10,000.
const QString kMaterialQuantities[] = {QStringLiteral("1.05"), QStringLiteral("0.5")};
constexpr std::int64_t kMaterialQuantity[] = {10'500, 5'000};

// The trade of the labour-rate master whose rates are typed, and its worker-days per metre.
const QString kTrade = QStringLiteral("電　工");
constexpr std::int64_t kTradeQuoteYen = 20'000, kTradeActualYen = 16'000;
const QString kTradeQuantityText = QStringLiteral("0.045");
constexpr std::int64_t kTradeQuantity = 450;  // × 10,000

// 雑材料 of the accessory list: 材料価格×0.01 on the materials total, as its row says.
const QString kZatsuzai = QStringLiteral("雑材料");
constexpr std::int64_t kZatsuzaiRate = 100;  // × 10,000
// The 計 row picked: its remark names the rounding, to ten yen.
const QString kRoundingName = QStringLiteral("１の位で四捨五入");
constexpr std::int64_t kRoundingUnit = 10 * kScale;

const QString kCompositeName = QStringLiteral("ＰＦ管露出配管");
const QString kCompositeSpec = QStringLiteral("PF16");
const QString kCompositeUnit = QStringLiteral("m");

const QString kCustomer = QStringLiteral("株式会社南風設備");
const QString kJobName = QStringLiteral("南風倉庫電気配管工事");
const QString kItemName = QStringLiteral("電灯配管");
constexpr int kPickedMetres = 115;
const QString kExpense = QStringLiteral("現場経費");
constexpr int kExpensePercent = 3;

std::int64_t RoundDiv(std::int64_t n, std::int64_t d) { return (2 * n + d) / (2 * d); }
QString Grouped(std::int64_t yen) { return QLocale(QLocale::English).toString(qlonglong(yen)); }

// A price times a quantity or a rate (both × 10,000), to the sen as the calculator keeps rows.
std::int64_t RowAmount(std::int64_t value, std::int64_t multiplier)
{
    return RoundDiv(value * multiplier / kScale, 100) * 100;
}

// The composite by hand, quote and actual side by side (× 10,000): each material's price and
// cost × its quantity, 雑材料 at its rate on the materials, the trade's rates × its worker-days,
// and the 計 row's sum rounded half up to ten yen, which is the composite's price and cost.
// Quote: 192.15 + 12.50 + 2.05 + 900 = 1,106.70 → 1,110; actual: 127.05 + 7.50 + 1.35 + 720 =
// 855.90 → 860.
struct Composite {
    std::int64_t price = 0, cost = 0;
};
Composite ExpectedComposite()
{
    std::int64_t quote = 0, actual = 0;
    for (std::size_t i = 0; i < kMaterials.size(); ++i) {
        quote += RowAmount(kMaterials[i].priceYen * kScale, kMaterialQuantity[i]);
        actual += RowAmount(kMaterials[i].costYen * kScale, kMaterialQuantity[i]);
    }
    quote += RowAmount(kZatsuzaiRate, quote);
    actual += RowAmount(kZatsuzaiRate, actual);
    quote += RowAmount(kTradeQuoteYen * kScale, kTradeQuantity);
    actual += RowAmount(kTradeActualYen * kScale, kTradeQuantity);
    const auto round = [](std::int64_t v) { return (v + kRoundingUnit / 2) / kRoundingUnit * kRoundingUnit; };
    return {round(quote), round(actual)};
}

// The item: the metres × the composite's price, the site expense's rate on the running total
// rounded to the yen (then, with a step for rate expenses, half up to it once above half of it),
// their sum; the summary's tax on it cut to whole yen.
struct Figures {
    std::int64_t row = 0, rowCost = 0, expense = 0, item = 0, tax = 0, total = 0;
};
Figures Expected(std::int64_t rateStepYen = 0)
{
    const Composite c = ExpectedComposite();
    Figures f;
    f.row = kPickedMetres * c.price / kScale;
    f.rowCost = kPickedMetres * c.cost / kScale;
    f.expense = RoundDiv(f.row * kExpensePercent, 100);
    if (rateStepYen > 0 && f.expense > rateStepYen / 2) f.expense = (f.expense + rateStepYen / 2) / rateStepYen * rateStepYen;
    f.item = f.row + f.expense;
    f.tax = f.item * kTaxPercent / 100;
    f.total = f.item + f.tax;
    return f;
}

// A click on entry `index` (its 行番号 − 1) of a self-drawn list, scrolled as it stands.
void ClickEntry(CSelfDrawnList* list, int index)
{
    ASSERT_NE(list, nullptr);
    const QRect r = list->ListRect();
    JourneyTest::ClickAt(list, QPoint(r.left() + 20, r.top() + (index - list->TopRow()) * list->RowHeight() + list->RowHeight() / 2));
}

// Every printed line of the file that holds the word `word`: its words left to right.
std::vector<QStringList> LinesWith(const QString& pdf, int pages, const QString& word)
{
    std::vector<QStringList> lines;
    for (int page = 1; page <= pages; ++page) {
        const std::vector<JourneyTest::PdfWord> words = JourneyTest::PdfWords(pdf, page);
        for (const JourneyTest::PdfWord& w : words) {
            if (w.text != word) continue;
            const double mid = (w.yMin + w.yMax) / 2;
            std::vector<JourneyTest::PdfWord> line;
            for (const JourneyTest::PdfWord& o : words)
                if (o.yMin <= mid && mid <= o.yMax) line.push_back(o);
            std::sort(line.begin(), line.end(), [](const auto& a, const auto& b) { return a.xMin < b.xMin; });
            QStringList texts;
            for (const JourneyTest::PdfWord& o : line) texts << o.text;
            lines.push_back(texts);
        }
    }
    return lines;
}

template <class T>
T* Find(QWidget* parent, int id)
{
    return parent->findChild<T*>(QString::number(id));
}

// The step the journey rounds the job's rate expenses to, once the job was quoted.
constexpr std::int64_t kRateStepYen = 100;

class CompositeMethodJourney : public JourneyTest {
protected:
    void TypeLabourRate();
    void BuildComposite();
    void Compose(CFukugouKouseiEditor* e);
    void PriceTheJob();
    // The open item's composite result: the composite at metres × its price, the expense, 合計.
    void CheckCompositeResult(CFukugouSekisanSheet* result, const Figures& want);
    // An opened job's figures where the user meets them: the navigator, the item's composite
    // result, the composition and the summary (left shown).
    void CheckOpenedJob(const std::string& step, CSekisanNyuuryokuView* view, const Figures& want);
    // A printed quotation or invoice, each row as one line of the file.
    void CheckPrinted(const QString& pdf, const Figures& want, const std::string& what);

    int tradeRow_ = 0;  // the trade's row in the labour-rate master
};

// 環境設定 → 工賃管理: the trade's 標準工賃 and 実行工賃 typed into its row of the master; OK.
void CompositeMethodJourney::TypeLabourRate()
{
    ASSERT_NO_FATAL_FAILURE(OpenFromMainMenu(907, kWorkAreaKankyouSettei));
    auto* view = View<CKankyouSetteiView>();
    ASSERT_NE(view, nullptr);
    Timed("2 labour rate", "工賃管理 button", [&] { Click(view->Button(927)); }, [&] { return view->OpenPaneId() == 927; });
    auto* pane = qobject_cast<CKouchinKanriPane*>(view->Pane());
    ASSERT_NE(pane, nullptr);
    for (int row = 1; row <= CKouchinKanriTable::kRows && !tradeRow_; ++row)
        if (pane->Grid()->GetCellValue(1, row) == kTrade) tradeRow_ = row;
    ASSERT_NE(tradeRow_, 0) << "no " << kTrade.toStdString() << " in the labour-rate master";
    ASSERT_NO_FATAL_FAILURE(TypeInCell("2 labour rate", pane->Grid(), 2, tradeRow_, QString::number(kTradeQuoteYen)));
    ASSERT_NO_FATAL_FAILURE(TypeInCell("2 labour rate", pane->Grid(), 6, tradeRow_, QString::number(kTradeActualYen)));
    Grab("2-1-labour-rates");
    Timed("2 labour rate", "工賃管理 OK", [&] { Click(pane->Button(2000)); }, [&] { return view->OpenPaneId() == 0; });
    ASSERT_EQ(view->OpenPaneId(), 0);
    ASSERT_NO_FATAL_FAILURE(CloseWorkArea());
}

// The composition picked in pane 4 as the user picks it, tab by tab, with the quantities typed.
void CompositeMethodJourney::Compose(CFukugouKouseiEditor* e)
{
    const std::string step = "2 composite";
    auto tab = [&](int t) { Timed(step, "tab " + std::to_string(t), [&] { ClickAt(e, e->TabRect(t).center()); }); };
    // 主要材料: the own table, its major and middle category, each material.
    auto* kinds = Find<QComboBox>(e, CFukugouKouseiEditor::kKindCombo);
    ASSERT_NE(kinds, nullptr);
    ASSERT_NO_FATAL_FAILURE(Pick(kinds, kinds->findData(1)));
    ASSERT_NO_FATAL_FAILURE(ClickListRow(Find<CZairyouBrowseList>(e, 1103), 0));
    ASSERT_NO_FATAL_FAILURE(ClickListRow(Find<CZairyouBrowseList>(e, 1104), 0));
    const FukugouShousaiRec& c = e->Composite();
    for (std::size_t i = 0; i < kMaterials.size(); ++i) {
        const int row = int(i) + 1;
        Timed(step, "material click", [&] { ASSERT_NO_FATAL_FAILURE(ClickListRow(Find<CZairyouBrowseList>(e, 1105), int(i))); });
        ASSERT_EQ(Val(c.rows[i].type), kKouseiShuyouZairyou) << "material " << i << " not taken";
        ASSERT_EQ(e->Grid()->GetCellValue(1, row), kMaterials[i].name);
        ASSERT_NO_FATAL_FAILURE(TypeInCell(step, e->Grid(), 4, row, kMaterialQuantities[i]));
    }
    // 付属雑材: 雑材料 on the materials total; the row shows its rate as its quantity.
    tab(CFukugouKouseiEditor::kTabFuzoku);
    ASSERT_NO_FATAL_FAILURE(ClickEntry(Find<CSelfDrawnList>(e, 3312), 4));
    ASSERT_EQ(e->Grid()->GetCellValue(1, 3), kZatsuzai);
    EXPECT_EQ(e->Grid()->GetCellValue(4, 3), QStringLiteral("0.01"));
    // 労務職種: the trade whose rates were typed, its worker-days typed over the 0.01 it comes with.
    tab(CFukugouKouseiEditor::kTabRoumu);
    ASSERT_NO_FATAL_FAILURE(ClickEntry(Find<CSelfDrawnList>(e, 3311), tradeRow_ - 1));
    ASSERT_EQ(e->Grid()->GetCellValue(1, 4), kTrade);
    EXPECT_EQ(e->Grid()->GetCellValue(3, 4), QStringLiteral("人"));
    ASSERT_NO_FATAL_FAILURE(TypeInCell(step, e->Grid(), 4, 4, kTradeQuantityText));
    // 合計: the second 計, which rounds to ten yen.
    tab(CFukugouKouseiEditor::kTabGoukei);
    ASSERT_NO_FATAL_FAILURE(ClickEntry(Find<CSelfDrawnList>(e, 3316), 1));
    ASSERT_EQ(Val(c.rows[4].type), kKouseiGoukei);
    EXPECT_EQ(e->Grid()->GetCellValue(9, 5), kRoundingName);
}

// The composite master from nothing: a major and a middle category of 電気設備, a composite typed
// into the detail list and composed in pane 4.
void CompositeMethodJourney::BuildComposite()
{
    const std::string step = "2 composite";
    ASSERT_NO_FATAL_FAILURE(OpenFromMainMenu(905, kWorkAreaFukugouZaiHoshu));
    auto* view = View<CFukugouZaiHoshuView>();
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(WaitUntil([&] { return view->CurrentPane() == 1; }));
    // A category typed into the first row of its pane, selected and opened with the pane's button.
    const auto category = [&](CSpreadSheet* grid, const QString& name, CPaneButton* open, const char* what, int next) {
        ASSERT_NO_FATAL_FAILURE(TypeInCell(step, grid, 1, 1, name));
        grid->SetCurrentRow(1);
        grid->RunAction(CSpreadSheet::ActionActivateCell);
        Timed(step, what, [&] { Click(open); }, [&] { return view->CurrentPane() == next; });
        ASSERT_EQ(view->CurrentPane(), next);
    };
    ASSERT_NO_FATAL_FAILURE(category(view->MajorPane()->Grid(), QStringLiteral("電気配管"),
                                     view->MajorPane()->Button(CFukugouZaiDaibunruiPane::kOpenButton), "中分類に進む", 2));
    ASSERT_NO_FATAL_FAILURE(category(view->MiddlePane()->Grid(), QStringLiteral("露出配管"),
                                     view->MiddlePane()->Button(CFukugouZaiChuubunruiPane::kOpenButton), "材料詳細に進む", 3));
    CFukugouZaiShousaiPane* detail = view->DetailPane();
    ASSERT_NO_FATAL_FAILURE(TypeInCell(step, detail->Grid(), 1, 1, kCompositeName));
    ASSERT_NO_FATAL_FAILURE(TypeInCell(step, detail->Grid(), 2, 1, kCompositeSpec));
    ASSERT_NO_FATAL_FAILURE(TypeInCell(step, detail->Grid(), 3, 1, kCompositeUnit));
    detail->Grid()->SetCurrentCol(1);
    detail->Grid()->SetCurrentRow(1);
    detail->Grid()->RunAction(CSpreadSheet::ActionActivateCell);
    Timed(step, "複合構成に進む", [&] { Click(detail->Button(CFukugouZaiShousaiPane::kOpenButton)); },
          [&] { return view->CurrentPane() == 4; });
    ASSERT_EQ(view->CurrentPane(), 4);
    auto* pane = view->findChild<CFukugouZaiKouseiPane*>(QString::number(CFukugouZaiKouseiPane::kId));
    ASSERT_NE(pane, nullptr);
    CFukugouKouseiEditor* e = pane->Editor();
    ASSERT_EQ(e->HeaderGrid()->GetCellValue(1, 1), kCompositeName);
    ASSERT_NO_FATAL_FAILURE(Compose(e));

    // The calculator's price and cost, in the header and, back in the list, in the composite's row.
    const Composite want = ExpectedComposite();
    EXPECT_EQ(Val(e->Composite().price), want.price);
    EXPECT_EQ(Val(e->Composite().cost), want.cost);
    EXPECT_EQ(e->HeaderGrid()->GetCellValue(4, 1).remove(QChar(',')).toDouble(), double(want.price / kScale));
    Grab("2-2-composition");
    Timed(step, "材料詳細に戻る", [&] { Click(pane->Button(CFukugouZaiKouseiPane::kBackButton)); },
          [&] { return view->CurrentPane() == 3; });
    ASSERT_EQ(view->CurrentPane(), 3);
    EXPECT_EQ(detail->Grid()->GetCellValue(4, 1).remove(QChar(',')).toDouble(), double(want.price / kScale));
    EXPECT_EQ(detail->Grid()->GetCellValue(5, 1).remove(QChar(',')).toDouble(), double(want.cost / kScale));
    ASSERT_NO_FATAL_FAILURE(CloseWorkArea());
    ExpectNoMessages("composite master");
}

void CompositeMethodJourney::CheckCompositeResult(CFukugouSekisanSheet* result, const Figures& want)
{
    ASSERT_NE(result, nullptr);
    int composites = 0;
    std::int64_t expense = -1, total = -1;
    for (int row = 1; row <= result->Table().LastUsedRow(); ++row) {
        const SekisanKekkaRec& k = result->Table().Row(row);
        if (Val(k.kind) == kFukugouKekkaFukugou) {
            ++composites;
            EXPECT_EQ(Val(k.uriTanka), ExpectedComposite().price);
            EXPECT_EQ(Val(k.uriKingaku), want.row * kScale);
            EXPECT_EQ(Val(k.genKingaku), want.rowCost * kScale);
        } else if (Val(k.kind) == kFukugouKekkaKeihi) {
            expense = Val(k.uriKingaku) / kScale;
        } else if (Val(k.kind) == kFukugouKekkaGoukei && KekkaGoukeiSubKind(k) == kFukugouGoukeiGoukei) {
            total = Val(k.uriKingaku) / kScale;
        }
    }
    EXPECT_EQ(composites, 1);
    EXPECT_EQ(expense, want.expense);
    EXPECT_EQ(total, want.item);
}

void CompositeMethodJourney::CheckOpenedJob(const std::string& step, CSekisanNyuuryokuView* view, const Figures& want)
{
    using namespace KoumokuCmd;
    ASSERT_NE(view, nullptr);
    // A composite job opens on its own method.
    EXPECT_EQ(view->Navi()->DisplayMode(), 2);
    EXPECT_EQ(view->Navi()->JobTotal(), want.total * kScale);
    auto* kousei = dynamic_cast<CKoujiKouseiPane*>(view->Kousei());
    ASSERT_NE(kousei, nullptr);
    EXPECT_EQ(Val(kousei->Model().Row(1).resultMitsumori), want.item * kScale);
    CKoujiKoumokuPane* pane = OpenItem(step, 1);
    ASSERT_NE(pane, nullptr);
    EXPECT_EQ(pane->State(), KoumokuState::kFukugouSekisan);
    ASSERT_NO_FATAL_FAILURE(CheckCompositeResult(dynamic_cast<CFukugouSekisanSheet*>(pane->SheetOf(KoumokuState::kFukugouSekisan)), want));
    EXPECT_EQ(pane->TotalText(0), Grouped(want.item));
    Timed(step, "戻る → composition", [&] { Click(pane->Button(kModoru)); }, [&] { return view->Mode() == 1; });
    Timed(step, "総括", [&] { Click(kousei->Button(CKoujiKouseiPane::kSoukatu)); }, [&] { return view->Mode() == 3; });
    ASSERT_EQ(view->Mode(), 3);
    auto* soukatu = dynamic_cast<CKoujiSoukatuPane*>(view->Soukatu());
    ASSERT_NE(soukatu, nullptr);
    // The method pair is shown, named by the job's own method.
    EXPECT_TRUE(soukatu->Title().contains(QStringLiteral("複合計算"))) << soukatu->Title().toStdString();
    const SummaryRows summary = ReadSummary(soukatu, 2);
    EXPECT_EQ(summary.items.empty() ? -1 : summary.items.back().second, want.item);
    EXPECT_EQ(summary.tax, want.tax);
    EXPECT_EQ(summary.total, want.total);
    EXPECT_EQ(soukatu->TotalText(0), Grouped(want.total));
}

void CompositeMethodJourney::CheckPrinted(const QString& pdf, const Figures& want, const std::string& what)
{
    SCOPED_TRACE(what);
    ASSERT_FALSE(pdf.isEmpty());
    const PdfFacts facts = ReadPdf(pdf);
    EXPECT_EQ(facts.pages, printedPages_);
    ASSERT_NO_FATAL_FAILURE(ExpectJapaneseFontsEmbedded(facts));
    // The cover's addressee, job and total.
    for (const QString& text : {kCustomer, kJobName, Grouped(want.total)})
        EXPECT_TRUE(facts.text.contains(text)) << text.toStdString() << " not in:\n" << facts.text.toStdString();
    // The printed rows, each as one line: the composite at its metres and price, the expense,
    // the item on the summary page and the tax on it.
    const QStringList rows[] = {
        {kCompositeName, kCompositeSpec, QString::number(kPickedMetres), kCompositeUnit,
         Grouped(ExpectedComposite().price / kScale), Grouped(want.row)},
        {kExpense, QStringLiteral("1"), QStringLiteral("式"), Grouped(want.expense)},
        {kItemName, QStringLiteral("1"), QStringLiteral("式"), Grouped(want.item)},
        {QStringLiteral("消費税"), Grouped(want.tax)},
    };
    for (const QStringList& row : rows) {
        const std::vector<QStringList> lines = LinesWith(pdf, facts.pages, row.front());
        EXPECT_NE(std::find(lines.begin(), lines.end(), row), lines.end())
            << "no line " << row.join('|').toStdString() << " in:\n" << facts.text.toStdString();
    }
}

void CompositeMethodJourney::PriceTheJob()
{
    using namespace KoumokuCmd;
    const std::string step = "2 job";
    CSekisanNyuuryokuView* view = OpenJobFromLedger(step);
    ASSERT_NE(view, nullptr);
    auto* kousei = dynamic_cast<CKoujiKouseiPane*>(view->Kousei());
    ASSERT_NE(kousei, nullptr);
    ASSERT_NO_FATAL_FAILURE(TypeInCell(step, kousei->Grid(), 2, 1, kItemName));
    CKoujiKoumokuPane* pane = OpenItem(step, 1);
    ASSERT_NE(pane, nullptr);
    // A composite job opens on its own method: the item shows the composite result.
    ASSERT_EQ(pane->State(), KoumokuState::kFukugouSekisan);

    // The pick-up sheet: 電気設備's major, middle and the composite; the metres typed.
    Timed(step, "材料 → pick-up", [&] { Click(pane->Button(kZairyou)); }, [&] { return pane->State() == KoumokuState::kFukugouHiroi; });
    ASSERT_EQ(pane->State(), KoumokuState::kFukugouHiroi);
    auto* sheet = dynamic_cast<CFukugouHiroidashiSheet*>(pane->SheetOf(KoumokuState::kFukugouHiroi));
    ASSERT_NE(sheet, nullptr);
    ASSERT_TRUE(WaitUntil([&] { return sheet->List(0)->isVisible(); }));
    ASSERT_NO_FATAL_FAILURE(ClickEntry(sheet->List(0), 0));
    ASSERT_NO_FATAL_FAILURE(ClickEntry(sheet->List(1), 0));
    Timed(step, "composite click → row", [&] { ASSERT_NO_FATAL_FAILURE(ClickEntry(sheet->List(2), 0)); },
          [&] { return sheet->Table().IsUsed(1); });
    ASSERT_TRUE(sheet->Table().IsUsed(1)) << "the composite was not picked";
    EXPECT_EQ(sheet->Grid()->GetCellValue(1, 1), kCompositeName);
    ASSERT_NO_FATAL_FAILURE(TypeInCell(step, sheet->Grid(), 3, 1, QString::number(kPickedMetres)));
    Grab("2-3-pick-up");

    // The composite expense sheet: 現場経費 from the list, its rate typed.
    Timed(step, "経費 → expenses", [&] { Click(pane->Button(kKeihi)); }, [&] { return pane->State() == KoumokuState::kFukugouKeihi; });
    ASSERT_EQ(pane->State(), KoumokuState::kFukugouKeihi);
    CKeihiHiroiSheet* keihi = pane->KeihiSheet(KoumokuState::kFukugouKeihi);
    ASSERT_NE(keihi, nullptr);
    ASSERT_NO_FATAL_FAILURE(ClickExpense(step, keihi->List(0), kExpense));
    ASSERT_NO_FATAL_FAILURE(TypeInCell(step, keihi->Grid(), 4, 1, QString::number(kExpensePercent)));
    Grab("2-4-expense");
    Timed(step, "経費 → result", [&] { Click(pane->Button(kKeihi)); }, [&] { return pane->State() == KoumokuState::kFukugouSekisan; });
    ASSERT_EQ(pane->State(), KoumokuState::kFukugouSekisan);

    // The composite result sheet: the composite at metres × its price, the expense, 合計.
    const Figures want = Expected();
    ASSERT_NO_FATAL_FAILURE(CheckCompositeResult(dynamic_cast<CFukugouSekisanSheet*>(pane->SheetOf(KoumokuState::kFukugouSekisan)), want));
    EXPECT_EQ(Val(kousei->Model().Row(1).resultMitsumori), want.item * kScale);
    Grab("2-5-composite-result");
    Timed(step, "戻る → composition", [&] { Click(pane->Button(kModoru)); }, [&] { return view->Mode() == 1; });

    // The summary: 積算 takes the item; the tax on it; 合計.
    Timed(step, "総括", [&] { Click(kousei->Button(CKoujiKouseiPane::kSoukatu)); }, [&] { return view->Mode() == 3; });
    ASSERT_EQ(view->Mode(), 3);
    auto* soukatu = dynamic_cast<CKoujiSoukatuPane*>(view->Soukatu());
    ASSERT_NE(soukatu, nullptr);
    Timed(step, "積算 (summary)", [&] { Click(soukatu->Button(CSoukatuSekisanSheet::kSekisan)); });
    const SummaryRows summary = ReadSummary(soukatu, 2);  // 見積 of the method's own pair
    const std::int64_t item = summary.items.empty() ? -1 : summary.items.back().second;
    const std::int64_t tax = summary.tax, sum = summary.total;
    EXPECT_EQ(item, want.item);
    EXPECT_EQ(tax, want.tax);
    EXPECT_EQ(sum, want.total);
    Grab("2-6-summary");
    ExpectNoMessages("composite job");
}

TEST_F(CompositeMethodJourney, CompositeMasterToAPricedQuotation)
{
    ASSERT_NO_FATAL_FAILURE(StartProgram());
    ASSERT_NO_FATAL_FAILURE(SetTax(kTaxPercent, true, true));
    ASSERT_NO_FATAL_FAILURE(AddOwnMaterials(QStringLiteral("電気材料"), QStringLiteral("配管材"), kMaterials));
    ASSERT_NO_FATAL_FAILURE(TypeLabourRate());
    AddCustomer(kCustomer, QStringLiteral("ﾅﾝﾌﾟｳｾﾂﾋﾞ"), QStringLiteral("民間"));
    ASSERT_FALSE(HasFatalFailure());
    ExpectNoMessages("set-up");
    {
        SCOPED_TRACE("composite master");
        ASSERT_NO_FATAL_FAILURE(BuildComposite());
    }
    ASSERT_NO_FATAL_FAILURE(NewJob(QStringLiteral("F-0001"), kJobName, 1163));
    {
        SCOPED_TRACE("composite job");
        ASSERT_NO_FATAL_FAILURE(PriceTheJob());
    }
    {
        SCOPED_TRACE("quotation");
        const QString pdf = PrintThroughPreview("2 quotation", "複合見積書.pdf", 0);
        ASSERT_NO_FATAL_FAILURE(CheckPrinted(pdf, Expected(), "quotation"));
        KeepPageImages(pdf, "2-quotation");
        ASSERT_NO_FATAL_FAILURE(LeaveEstimateInput("2 quotation"));
        EXPECT_EQ(CardAmount(0, kJobName), Expected().total * kScale);
        ExpectNoMessages("quotation");
    }
    const Figures rounded = Expected(kRateStepYen);
    ASSERT_NE(rounded.expense, Expected().expense) << "the step must change the expense";
    {
        // Closed and opened again: the same composite figures. The rate expenses then rounded to
        // a hundred yen from the summary: the composite result follows, and so does the
        // quotation printed again and the total its card records.
        SCOPED_TRACE("reopened and rounded");
        CSekisanNyuuryokuView* view = OpenJobFromLedger("2 reopen");
        ASSERT_NO_FATAL_FAILURE(CheckOpenedJob("2 reopen", view, Expected()));
        Grab("2-7-reopened-summary");
        dialogs.Answer([](QDialog& d) {
            static_cast<CHasuuShoriDlg&>(d).Button(2, 2)->click();  // 率計算経費: 100 yen
            Press(d, 1);
        });
        Timed("2 reopen", "端数処理", [&] { MenuCommand(EstimateIds::kCmdHasuu); });
        auto* soukatu = dynamic_cast<CKoujiSoukatuPane*>(view->Soukatu());
        ASSERT_NE(soukatu, nullptr);
        const SummaryRows summary = ReadSummary(soukatu, 2);
        EXPECT_EQ(summary.items.empty() ? -1 : summary.items.back().second, rounded.item);
        EXPECT_EQ(summary.total, rounded.total);
        EXPECT_EQ(view->Navi()->JobTotal(), rounded.total * kScale);
        Grab("2-8-rounded-summary");
        const QString pdf = PrintThroughPreview("2 rounded quotation", "複合見積書端数.pdf", 0);
        ASSERT_NO_FATAL_FAILURE(CheckPrinted(pdf, rounded, "rounded quotation"));
        KeepPageImages(pdf, "2-rounded-quotation");
        ASSERT_NO_FATAL_FAILURE(LeaveEstimateInput("2 reopen"));
        EXPECT_EQ(CardAmount(0, kJobName), rounded.total * kScale);
        ExpectNoMessages("reopened and rounded");
    }
    {
        // Posted to the invoice side: the invoice holds the quotation's figures, prints them and
        // its card carries its total.
        SCOPED_TRACE("invoice");
        CSekisanNyuuryokuView* view = PostAndOpenInvoice("2 invoice", kJobName);
        ASSERT_NE(view, nullptr);
        EXPECT_EQ(Val(view->Job().Header().side), 1);
        ASSERT_NO_FATAL_FAILURE(CheckOpenedJob("2 invoice", view, rounded));
        const QString pdf = PrintThroughPreview("2 invoice", "複合請求書.pdf", 0);
        ASSERT_NO_FATAL_FAILURE(CheckPrinted(pdf, rounded, "invoice"));
        KeepPageImages(pdf, "2-invoice");
        ASSERT_NO_FATAL_FAILURE(LeaveEstimateInput("2 invoice"));
        EXPECT_EQ(CardAmount(1, kJobName), rounded.total * kScale);
        ExpectNoMessages("invoice");
    }
}

}  // namespace
