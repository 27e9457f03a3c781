// The layout editor and the address labels end to end on a fresh data folder, through the
// program's windows: three customers with their addresses, a labour-rated job priced and its
// quotation printed; in the layout editor the cover sheet's customer name dragged with the mouse
// and the layout saved; the next quotation shows the name moved by as much as the drag; then the
// label window prints the three customers' labels. Every shift checked is worked out here from
// the drag and the page sizes.
#include <QComboBox>
#include <QLocale>
#include <QRegularExpression>
#include <QTest>
#include <cmath>
#include <optional>

#include "JourneyFixture.h"
#include "common/ui/PaneButton.h"
#include "common/ui/SpreadSheet.h"
#include "customers/ui/TakkuShiiruWnd.h"
#include "customers/ui/TokuisakiIchiranPane.h"
#include "customers/ui/TokuisakiKanriView.h"
#include "customers/ui/TokuisakiListCtrl.h"
#include "customers/ui/TokuisakiSentakuDlg.h"
#include "estimate/KoumokuPaneState.h"
#include "estimate/soukatu/ui/KoujiSoukatuPane.h"
#include "estimate/soukatu/ui/SoukatuSekisanSheet.h"
#include "estimate/face/EstimateIds.h"
#include "estimate/ui/KoujiKoumokuPane.h"
#include "estimate/ui/KoujiKouseiPane.h"
#include "estimate/ui/SekisanNyuuryokuView.h"
#include "materials/bugake/ui/ZairyouBrowseList.h"
#include "printing/LayoutEditing.h"
#include "printing/ui/InsatsuPrinter.h"
#include "printing/ui/LayoutCanvas.h"
#include "printing/ui/LayoutHenshuuWnd.h"

namespace {

constexpr int kTaxPercent = 10;
const std::vector<JourneyTest::TypedMaterial> kMaterials = {
    {QStringLiteral("ＩＶ電線"), QStringLiteral("5.5sq"), QStringLiteral("m"), 180, 90, 72, 0},
};
struct Customer {
    QString name, reading, postal, address1, address2;
};
// Readings in the picker's order, so row i of the picker is customer i.
const Customer kCustomers[] = {
    {QStringLiteral("株式会社青葉工務店"), QStringLiteral("ｱｵﾊﾞｺｳﾑﾃﾝ"), QStringLiteral("980-0811"),
     QStringLiteral("仙台市青葉区一番町二丁目４番８号"), QStringLiteral("青葉ビル２階")},
    {QStringLiteral("川上設備有限会社"), QStringLiteral("ｶﾜｶﾐｾﾂﾋﾞ"), QStringLiteral("060-0042"),
     QStringLiteral("札幌市中央区大通西五丁目１１番地"), QStringLiteral("大通ビル５階")},
    {QStringLiteral("佐藤電機商会"), QStringLiteral("ｻﾄｳﾃﾞﾝｷ"), QStringLiteral("460-0002"),
     QStringLiteral("名古屋市中区丸の内三丁目１番６号"), QStringLiteral("丸の内会館")},
};
const QString kJobName = QStringLiteral("青葉工務店倉庫照明工事");
const QString kItemName = QStringLiteral("照明配線");
constexpr int kQuantity = 150;
constexpr int kVerticalEnvelopeFormat = 18;  // 封筒(縦書) in the quotation's format list
// The drag of the customer name on the cover sheet, in screen pixels.
const QPoint kDrag(80, -20);

QString Grouped(std::int64_t yen) { return QLocale(QLocale::English).toString(qlonglong(yen)); }

// The page's width and height in points, as pdfinfo gives them.
QSizeF PageSizePt(const JourneyTest::PdfFacts& pdf)
{
    static const QRegularExpression size(QStringLiteral("Page size:\\s+([0-9.]+) x ([0-9.]+) pts"));
    const auto m = size.match(pdf.info);
    return m.hasMatch() ? QSizeF(m.captured(1).toDouble(), m.captured(2).toDouble()) : QSizeF();
}

// The box of the first word of page 1 that begins with `text`.
std::optional<JourneyTest::PdfWord> OnCover(const QString& pdf, const QString& text)
{
    for (const JourneyTest::PdfWord& w : JourneyTest::PdfWords(pdf, 1))
        if (w.text.startsWith(text)) return w;
    return std::nullopt;
}

class LayoutLabelsJourney : public JourneyTest {
protected:
    void AddCustomersWithAddresses();
    void PriceTheJob();
    void MoveTheCustomerName(QPointF& movedPt, QSizeF& pixelPt);
    void EndPrinting(const std::string& step);
    void PrintVerticalEnvelope();
    void PrintLabels();
};

// The customer master's 新規 for each customer, its address typed into the dialog.
void LayoutLabelsJourney::AddCustomersWithAddresses()
{
    ASSERT_NO_FATAL_FAILURE(OpenFromMainMenu(906, 8));
    auto* view = View<CTokuisakiKanriView>();
    ASSERT_NE(view, nullptr);
    CTokuisakiIchiranPane* pane = view->Pane();
    for (const Customer& c : kCustomers) {
        const int before = pane->GetTotalCount();
        dialogs.Answer([&](QDialog& d) {
            SetText(d, 1116, c.name);
            SetText(d, 1125, c.reading);
            SetText(d, 1119, c.postal);
            SetText(d, 1117, c.address1);
            SetText(d, 1118, c.address2);
            auto* classes = Child<QComboBox>(&d, 1084);
            ASSERT_NE(classes, nullptr);
            classes->setCurrentIndex(classes->findText(QStringLiteral("民間")));
            Press(d, 1);
        });
        Timed("5 set-up", "新規 customer", [&] { MenuCommand(32776); },
              [&] { return pane->GetTotalCount() == before + 1; });
        ASSERT_EQ(pane->GetTotalCount(), before + 1) << c.name.toStdString();
    }
    ASSERT_NO_FATAL_FAILURE(CloseWorkArea());
}

// One item with one take-off row, the summary's 積算; the job stays open in the composition.
void LayoutLabelsJourney::PriceTheJob()
{
    using namespace KoumokuCmd;
    CSekisanNyuuryokuView* view = OpenJobFromLedger("5 job");
    ASSERT_NE(view, nullptr);
    auto* kousei = dynamic_cast<CKoujiKouseiPane*>(view->Kousei());
    ASSERT_NE(kousei, nullptr);
    ASSERT_NO_FATAL_FAILURE(TypeInCell("5 job", kousei->Grid(), 2, 1, kItemName));
    CKoujiKoumokuPane* pane = OpenItem("5 job", 1);
    ASSERT_NE(pane, nullptr);
    ASSERT_NO_FATAL_FAILURE(TakeOffFirstOwnMaterial("5 job", pane, kQuantity));
    Timed("5 job", "戻る", [&] { Click(pane->Button(kModoru)); }, [&] { return view->Mode() == 1; });
    ASSERT_EQ(view->Mode(), 1);
    Timed("5 job", "総括", [&] { Click(kousei->Button(CKoujiKouseiPane::kSoukatu)); }, [&] { return view->Mode() == 3; });
    auto* soukatu = dynamic_cast<CKoujiSoukatuPane*>(view->Soukatu());
    ASSERT_NE(soukatu, nullptr);
    const std::int64_t item = kQuantity * kMaterials[0].priceYen;
    const QString total = Grouped(item + item * kTaxPercent / 100);
    Timed("5 job", "積算 (summary)", [&] { Click(soukatu->Button(CSoukatuSekisanSheet::kSekisan)); },
          [&] { return soukatu->TotalText(0) == total; });
    EXPECT_EQ(soukatu->TotalText(0), total);
    ExpectNoMessages("job");
}

// From the preview: レイアウト編集, 鏡 and the first cover sheet of the catalogue (the one the
// first format prints), the customer name dragged by kDrag, 変更結果を保存, レイアウト終了.
// `movedPt` is the drag in points of the paper and `pixelPt` one canvas pixel, worked out from
// the page on the canvas.
void LayoutLabelsJourney::MoveTheCustomerName(QPointF& movedPt, QSizeF& pixelPt)
{
    auto* view = View<CSekisanNyuuryokuView>();
    ASSERT_NE(view, nullptr);
    Timed("5 layout", "レイアウト編集", [&] { MenuCommand(EstimateIds::kCmdLayout); },
          [&] { return view->LayoutEditor() && view->LayoutEditor()->IsShown(); });
    CLayoutHenshuuWnd* editor = view->LayoutEditor();
    ASSERT_NE(editor, nullptr);
    ASSERT_TRUE(editor->IsShown());
    dialogs.Answer([&](QDialog& d) {
        auto& menu = dynamic_cast<CLayoutMenuDlg&>(d);
        for (const LayoutMenuEntry& e : menu.Entries())
            if (e.layoutId == 32641) {
                Grab("5a-layout-catalogue", &d);
                ClickAt(&menu, QPoint((e.labelRect.left + e.labelRect.right) / 2, (e.labelRect.top + e.labelRect.bottom) / 2));
                return;
            }
        ADD_FAILURE() << "no 鏡１ in the catalogue";
        d.reject();
    });
    CLayoutCanvas* canvas = editor->Canvas();
    Timed("5 layout", "鏡 → catalogue → 鏡１", [&] { Click(editor->Button(CLayoutHenshuuWnd::kCmdKagami)); },
          [&] { return canvas->IsBound() && canvas->CurrentLayout() == 32641; });
    ASSERT_TRUE(canvas->IsBound());
    ASSERT_EQ(editor->LayoutLabel(), QStringLiteral("鏡１（分離型、Ａ４横）"));

    // The customer name (kind 4) where the canvas draws it.
    const std::vector<LayoutTableEntry> table = canvas->Binding()->ItemTable();
    const LayoutScreenMap map = canvas->ScreenMap();
    int index = -1;
    for (std::size_t i = 0; i < table.size(); ++i)
        if (table[i].kind == 4 && table[i].x >= 0) index = int(i);
    ASSERT_GE(index, 0) << "no customer name on the cover sheet";
    const LayoutScreenRect r = EntryScreenRect(table[std::size_t(index)], false, map);
    const QPoint from((r.left + r.right) / 2 + map.offsetX, (r.top + r.bottom) / 2 + map.offsetY);
    QWidget* surface = canvas->viewport();
    Timed("5 layout", "drag the customer name", [&] {
        QTest::mousePress(surface, Qt::LeftButton, {}, from);
        QTest::mouseMove(surface, from + kDrag / 2);
        QTest::mouseMove(surface, from + kDrag);
        QTest::mouseRelease(surface, Qt::LeftButton, {}, from + kDrag);
    }, [&] { return canvas->IsChanged(); });
    ASSERT_TRUE(canvas->IsChanged()) << "the drag moved nothing";
    // The page on the canvas is the paper: its pixels to points by the printed page's size (A4
    // landscape, 842 x 595 points).
    const QRect page = canvas->PageRect();
    pixelPt = QSizeF(841.89 / page.width(), 595.28 / page.height());
    movedPt = QPointF(kDrag.x() * pixelPt.width(), kDrag.y() * pixelPt.height());
    Grab("5b-layout-moved");
    Timed("5 layout", "変更結果を保存", [&] { MenuCommand(CLayoutCanvas::kCmdSave); }, [&] { return !canvas->IsChanged(); });
    ASSERT_FALSE(canvas->IsChanged());
    Timed("5 layout", "レイアウト終了", [&] { MenuCommand(EstimateIds::kCmdLayoutEnd); },
          [&] { return !editor->IsShown(); });
    ASSERT_FALSE(editor->IsShown());
    ExpectNoMessages("layout");
}

// 印刷の終了 from the print window or the preview: back to the composition.
void LayoutLabelsJourney::EndPrinting(const std::string& step)
{
    auto* view = View<CSekisanNyuuryokuView>();
    ASSERT_NE(view, nullptr);
    Timed(step, "印刷の終了", [&] { MenuCommand(EstimateIds::kCmdEndPrint); }, [&] { return view->Mode() < 4; });
    ASSERT_LT(view->Mode(), 4);
}

// Printing again from the composition, the 封筒(縦書) format: the customer's address
// stands in a column, one character under the other.
void LayoutLabelsJourney::PrintVerticalEnvelope()
{
    ASSERT_NO_FATAL_FAILURE(EndPrinting("5 envelope"));
    const QString pdf = PrintThroughPreview("5 envelope", "封筒縦書.pdf", kVerticalEnvelopeFormat);
    ASSERT_FALSE(pdf.isEmpty());
    const PdfFacts facts = ReadPdf(pdf);
    ASSERT_NO_FATAL_FAILURE(ExpectJapaneseFontsEmbedded(facts));
    KeepPageImages(pdf, "5-envelope");
    // The address's first characters: each under the one before, in the first one's column.
    const std::vector<PdfWord> words = PdfWords(pdf, 1);
    const QString address = kCustomers[0].address1.left(6);
    const PdfWord* previous = nullptr;
    for (const QChar ch : address) {
        const PdfWord* found = nullptr;
        for (const PdfWord& w : words) {
            const bool inColumn = !previous || std::abs(w.xMin - previous->xMin) < 3.0;
            const bool below = !previous || w.yMin > previous->yMin;
            if (w.text.startsWith(ch) && inColumn && below) {
                found = &w;
                break;
            }
        }
        ASSERT_NE(found, nullptr) << "「" << QString(ch).toStdString() << "」 not under the one before";
        if (previous) {
            EXPECT_GE(found->yMin, previous->yMax - 1.0) << QString(ch).toStdString();
        }
        previous = found;
    }
}

// The customer master's タックシール: a click on each of the first three cells picks a customer,
// 印刷開始 prints the sheet to PDF.
void LayoutLabelsJourney::PrintLabels()
{
    ASSERT_NO_FATAL_FAILURE(CloseWorkArea());  // the ledger, back to the main menu
    ASSERT_NO_FATAL_FAILURE(OpenFromMainMenu(906, 8));
    auto* view = View<CTokuisakiKanriView>();
    ASSERT_NE(view, nullptr);
    Timed("5 labels", "タックシール", [&] { MenuCommand(32778); },
          [&] { return view->TakkuWnd() && view->TakkuWnd()->isVisible(); });
    CTakkuShiiruWnd* wnd = view->TakkuWnd();
    ASSERT_NE(wnd, nullptr);
    for (int i = 0; i < 3; ++i) {
        dialogs.Answer([&](QDialog& d) {
            auto* picker = qobject_cast<CTokuisakiSentakuDlg*>(&d);
            ASSERT_NE(picker, nullptr);
            ClickAt(picker->List(), picker->List()->RowRect(i).center());
            if (i == 0) Grab("5e-label-picker", &d);
            Press(d, 1);
        });
        Timed("5 labels", "cell click → picker", [&] { ClickAt(wnd, wnd->CellRect(i).center()); },
              [&] { return wnd->Model().IsFilled(i); });
        ASSERT_TRUE(wnd->Model().IsFilled(i)) << "cell " << i;
    }
    Grab("5f-labels");
    const QString pdf = QString::fromStdString((Home().parent_path() / "タックシール.pdf").string());
    TestPrinterSpec spec;
    spec.outputFile = pdf;
    CInsatsuPrinter::App().SetTestPrinter(spec);
    Timed("5 labels", "印刷開始 → PDF", [&] { Click(wnd->Button(CTakkuShiiruWnd::kCmdPrintStart)); },
          [&] { return std::filesystem::exists(pdf.toStdString()) && std::filesystem::file_size(pdf.toStdString()) > 0; });
    CInsatsuPrinter::App().SetTestPrinter(std::nullopt);
    messages.Clear();  // where the file went
    const PdfFacts facts = ReadPdf(pdf);
    EXPECT_EQ(facts.pages, 1);
    ASSERT_NO_FATAL_FAILURE(ExpectJapaneseFontsEmbedded(facts));
    for (const Customer& c : kCustomers)
        for (const QString& text : {c.postal, c.address1, c.address2, c.name})
            EXPECT_TRUE(facts.text.contains(text)) << text.toStdString() << " not in:\n" << facts.text.toStdString();
    KeepPageImages(pdf, "5-labels");
    Timed("5 labels", "印刷終了", [&] { Click(wnd->Button(CTakkuShiiruWnd::kCmdPrintEnd)); },
          [&] { return !wnd->isVisible(); });
    ASSERT_NO_FATAL_FAILURE(CloseWorkArea());
    ExpectNoMessages("labels");
}

TEST_F(LayoutLabelsJourney, AMovedCoverItemPrintsAtItsNewPlaceAndLabelsCarryTheAddresses)
{
    ASSERT_NO_FATAL_FAILURE(StartProgram());
    ASSERT_NO_FATAL_FAILURE(SetTax(kTaxPercent, true, true));
    ASSERT_NO_FATAL_FAILURE(AddOwnMaterials(QStringLiteral("電線・ケーブル"), QStringLiteral("ＩＶ電線"), kMaterials));
    ASSERT_NO_FATAL_FAILURE(AddCustomersWithAddresses());
    ASSERT_NO_FATAL_FAILURE(NewJob(QStringLiteral("L-0001"), kJobName, 1162, 0));
    ExpectNoMessages("set-up");
    {
        SCOPED_TRACE("job");
        ASSERT_NO_FATAL_FAILURE(PriceTheJob());
    }
    const QString name = kCustomers[0].name;
    const QString before = PrintThroughPreview("5 quotation", "見積書-移動前.pdf", 0);
    ASSERT_FALSE(before.isEmpty());
    const std::optional<PdfWord> was = OnCover(before, name.left(4));
    const std::optional<PdfWord> jobWas = OnCover(before, kJobName.left(4));
    ASSERT_TRUE(was && jobWas) << "no customer or job name on the first page";
    QPointF moved;
    QSizeF pixel;
    {
        SCOPED_TRACE("layout editor");
        ASSERT_NO_FATAL_FAILURE(MoveTheCustomerName(moved, pixel));
    }
    {
        SCOPED_TRACE("quotation after the move");
        auto* view = View<CSekisanNyuuryokuView>();
        ASSERT_EQ(view->Mode(), 5) << "back in the preview";
        Grab("5c-preview-moved");
        ASSERT_NO_FATAL_FAILURE(EndPrinting("5 quotation"));
        const QString after = PrintThroughPreview("5 quotation", "見積書-移動後.pdf", 0);
        ASSERT_FALSE(after.isEmpty());
        const PdfFacts facts = ReadPdf(after);
        ASSERT_NO_FATAL_FAILURE(ExpectJapaneseFontsEmbedded(facts));
        const QSizeF size = PageSizePt(facts);
        EXPECT_NEAR(size.width(), 841.89, 1.0) << "A4 landscape";
        const std::optional<PdfWord> now = OnCover(after, name.left(4));
        const std::optional<PdfWord> jobNow = OnCover(after, kJobName.left(4));
        ASSERT_TRUE(now && jobNow) << "no customer or job name on the first page";
        // One canvas pixel of slack each way: the canvas turns the drag into 0.01 mm.
        EXPECT_NEAR(now->xMin - was->xMin, moved.x(), pixel.width()) << "moved " << moved.x() << " pt";
        EXPECT_NEAR(now->yMin - was->yMin, moved.y(), pixel.height()) << "moved " << moved.y() << " pt";
        // Only the name moved: the job's name stays where it was.
        EXPECT_NEAR(jobNow->xMin, jobWas->xMin, 0.1);
        EXPECT_NEAR(jobNow->yMin, jobWas->yMin, 0.1);
        KeepPageImages(before, "5-quotation-before");
        KeepPageImages(after, "5-quotation-after");
    }
    {
        SCOPED_TRACE("vertical envelope");
        ASSERT_NO_FATAL_FAILURE(PrintVerticalEnvelope());
        ASSERT_NO_FATAL_FAILURE(LeaveEstimateInput("5 envelope"));
        ExpectNoMessages("quotation and envelope");
    }
    {
        SCOPED_TRACE("labels");
        ASSERT_NO_FATAL_FAILURE(PrintLabels());
    }
}

}  // namespace
