// One-off documents end to end on a fresh data folder, through the program's windows: a ledger and
// a one-off quotation for a customer with its rows typed into the input sheet, a cover-sheet layout
// moved in the layout editor over the print window, the quotation printed to PDF, posted to the
// invoice side where one more row is typed and the invoice printed, the payment entered in the
// totals window, which then shows the document with both amounts. Every figure checked is worked
// out here from what was typed.
#include <QComboBox>
#include <QLineEdit>
#include <QLocale>
#include <QRadioButton>
#include <QTableView>
#include <QTest>

#include "JourneyFixture.h"
#include "common/CurrencyText.h"
#include "common/WorkAreaKinds.h"
#include "ids/CommonDialogIds.h"
#include "common/ui/PaneButton.h"
#include "common/ui/SpreadSheet.h"
#include "customers/ui/TokuisakiListCtrl.h"
#include "customers/ui/TokuisakiSentakuDlg.h"
#include "estimate/print/InsatsuWndModel.h"
#include "estimate/print/KagamiForm.h"
#include "ledger/ui/ShubetuCombo.h"
#include "shell/ui/MainFrame.h"
#include "oneoff/TanpyouDaityouDb.h"
#include "oneoff/ui/TanpyouInsatsuWnd.h"
#include "oneoff/ui/TanpyouKanriPane.h"
#include "oneoff/ui/TanpyouKanriView.h"
#include "oneoff/ui/TanpyouNyuuryokuWnd.h"
#include "oneoff/ui/TanpyouShuukeiWnd.h"
#include "platform/Cp932.h"
#include "printing/LayoutEditing.h"
#include "ids/PrintingIds.h"
#include "printing/ui/InsatsuPreviewWnd.h"
#include "printing/ui/InsatsuPrinter.h"
#include "printing/ui/LayoutCanvas.h"
#include "printing/ui/LayoutHenshuuWnd.h"
#include "support/PackedValue.h"

namespace {

const QString kCustomer = QStringLiteral("有限会社北村商店");
const QString kLedger = QStringLiteral("本社単票");
const QString kSubject = QStringLiteral("北村商店照明更新工事");
const QString kNumber = QStringLiteral("T-0001");

// A row as typed: name, quantity and unit price in tenths (the grid's one decimal).
struct Row {
    QString name, quantity, unit, price;
    std::int64_t quantityHundredths, priceTenths;
};
const Row kQuotationRows[] = {
    {QStringLiteral("ＬＥＤベースライト"), QStringLiteral("12"), QStringLiteral("台"), QStringLiteral("8500"), 1200, 85000},
    {QStringLiteral("配線替え"), QStringLiteral("1.5"), QStringLiteral("式"), QStringLiteral("3333.3"), 150, 33333},
};
const Row kInvoiceRow = {QStringLiteral("追加スイッチ"), QStringLiteral("2"), QStringLiteral("個"), QStringLiteral("4200"),
                         200, 42000};

// Quantity × unit price to whole yen, half away from zero.
std::int64_t Yen(const Row& r)
{
    const std::int64_t thousandths = r.quantityHundredths * r.priceTenths;  // yen × 1000
    return (thousandths + (thousandths >= 0 ? 500 : -500)) / 1000;
}
std::int64_t QuotationYen()
{
    std::int64_t sum = 0;
    for (const Row& r : kQuotationRows) sum += Yen(r);
    return sum;
}
std::int64_t InvoiceYen() { return QuotationYen() + Yen(kInvoiceRow); }
QString Grouped(std::int64_t yen) { return QLocale(QLocale::English).toString(qlonglong(yen)); }

// The cell scrolled into sight first, as the user scrolls to it.
void DoubleClickCell(CSpreadSheet* grid, int col, int row)
{
    QTableView* v = grid->View();
    v->scrollTo(v->model()->index(row - 1, col - 1));
    QCoreApplication::processEvents();
    const QRect r = v->visualRect(v->model()->index(row - 1, col - 1));
    QTest::mouseDClick(v->viewport(), Qt::LeftButton, {}, r.center());
    QCoreApplication::processEvents();
}

class OneOffJourney : public JourneyTest {
protected:
    CTanpyouKanriView* View() const { return JourneyTest::View<CTanpyouKanriView>(); }
    CTanpyouKanriPane* Pane() const { return dynamic_cast<CTanpyouKanriPane*>(View()->Kanri()); }
    CTanpyouNyuuryokuWnd* Sheet() const { return dynamic_cast<CTanpyouNyuuryokuWnd*>(View()->Nyuuryoku()); }
    CTanpyouInsatsuWnd* PrintWindow() const { return dynamic_cast<CTanpyouInsatsuWnd*>(View()->Insatsu()); }
    static QPoint CardPoint(CTanpyouKanriPane* p, int cell)
    {
        const TanpyouKanriLayout& l = p->Layout();
        const int col = cell % l.slipColumns, row = cell / l.slipColumns;
        return QPoint(l.slips.left + 1 + col * (l.slipCellWidth + 1) + l.slipCellWidth / 2,
                      l.slips.top + 1 + row * (l.slipCellHeight + 1) + l.slipCellHeight / 2);
    }
    static QPoint LedgerPoint(CTanpyouKanriPane* p, int cell)
    {
        const TanpyouKanriLayout& l = p->Layout();
        const int col = cell % l.ledgerColumns, row = cell / l.ledgerColumns;
        return QPoint(l.ledgers.left + col * l.ledgerCellWidth + l.ledgerCellWidth / 2,
                      l.ledgers.top + row * l.ledgerCellHeight + l.ledgerCellHeight / 2);
    }

    void NewLedgerAndQuotation();
    void TypeRow(const std::string& step, int line, const Row& r);
    int MoveCoverItemInLayoutEditor();
    QString Print(const std::string& step, const std::string& fileName);
    void PostAndInvoice();
    void PaymentAndTotals();
};

void OneOffJourney::NewLedgerAndQuotation()
{
    ASSERT_NO_FATAL_FAILURE(OpenFromMainMenu(902, kWorkAreaTanpyouKanri));
    ASSERT_NE(View(), nullptr);
    CTanpyouKanriPane* pane = Pane();
    ASSERT_NE(pane, nullptr);
    ASSERT_TRUE(WaitUntil([&] { return pane->isVisible(); }));
    Grab("4a-one-off-manager-empty");

    // 新規台帳: the ledger's title typed.
    dialogs.Answer([&](QDialog& d) {
        auto* edit = Child<QLineEdit>(&d, 1250);
        ASSERT_NE(edit, nullptr);
        Commit(edit, kLedger, false);
        Press(d, 1);
    });
    Timed("4 one-off", "新規台帳", [&] { Click(pane->Button(5011)); }, [&] { return pane->LedgerCount() == 1; });
    ASSERT_EQ(pane->LedgerCount(), 1);
    ClickAt(pane, LedgerPoint(pane, 0));
    ASSERT_NE(Val(pane->CurrentLedger().key), 0);

    // 新規単票: the number and the subject typed, the customer through 既存得意先.
    dialogs.Answer([&](QDialog& d) {
        auto* number = Child<QLineEdit>(&d, 1135);
        ASSERT_NE(number, nullptr);
        EXPECT_EQ(number->text(), QString()) << "a fresh number store proposes nothing";
        number->setFocus();
        QTest::keyClicks(number, kNumber);
        auto* subject = Child<QLineEdit>(&d, 1246);
        ASSERT_NE(subject, nullptr);
        Commit(subject, kSubject, false);
        dialogs.Answer([&](QDialog& picker) {
            CTokuisakiListCtrl* list = dynamic_cast<CTokuisakiSentakuDlg&>(picker).List();
            QTest::mouseClick(list, Qt::LeftButton, {}, list->RowRect(0).center());
            Press(picker, 1);
        });
        Press(d, 1082);
        Grab("4b-document-information", &d);
        Press(d, 1);
    });
    Timed("4 one-off", "新規単票", [&] { Click(pane->Button(5014)); },
          [&] { return pane->SlipCount() == 1 && dialogs.Pending() == 0; });
    ASSERT_EQ(pane->SlipCount(), 1);
    ExpectNoMessages("new document");
    // 変更 shows the same dialog in its change mode; cancelled.
    ClickAt(pane, CardPoint(pane, 0));
    dialogs.Answer([&](QDialog& d) {
        EXPECT_EQ(Child<QLineEdit>(&d, 1246)->text(), kSubject);
        Grab("4b2-document-information-change", &d);
        Press(d, 2);
    });
    Timed("4 one-off", "変更 (cancelled)", [&] { Click(pane->Button(5015)); }, [&] { return dialogs.Pending() == 0; });

    // Opened with a double click on its card: the input sheet.
    Timed("4 one-off", "card double-click → input", [&] { DoubleClickAt(pane, CardPoint(pane, 0)); },
          [&] { return View()->Mode() == 3; });
    ASSERT_EQ(View()->Mode(), 3);
}

void OneOffJourney::TypeRow(const std::string& step, int line, const Row& r)
{
    CSpreadSheet* grid = Sheet()->Grid();
    ASSERT_NO_FATAL_FAILURE(TypeInCell(step, grid, 2, line, r.name));
    ASSERT_NO_FATAL_FAILURE(TypeInCell(step, grid, 4, line, r.quantity));
    ASSERT_NO_FATAL_FAILURE(TypeInCell(step, grid, 5, line, r.unit));
    ASSERT_NO_FATAL_FAILURE(TypeInCell(step, grid, 6, line, r.price));
}

// In the print window, レイアウト編集 from the menu; the A4 landscape cover sheet chosen in the
// catalogue, its first item dragged right and down, 変更結果を保存 and レイアウト終了. Returns the
// item's slot (-1 on failure).
int OneOffJourney::MoveCoverItemInLayoutEditor()
{
    int moved = -1;
    [&] {
        Timed("4 layout", "レイアウト編集", [&] { MenuCommand(32899); },
              [&] { return View()->LayoutEditor() && View()->LayoutEditor()->isVisible(); });
        CLayoutHenshuuWnd* editor = View()->LayoutEditor();
        ASSERT_NE(editor, nullptr);
        ASSERT_FALSE(PrintWindow()->isVisible());
        dialogs.Answer([&](QDialog& d) {
            auto* menu = qobject_cast<CLayoutMenuDlg*>(&d);
            ASSERT_NE(menu, nullptr);
            ASSERT_FALSE(menu->Entries().empty());
            const LayoutMenuEntry& e = menu->Entries()[0];
            ASSERT_EQ(e.layoutId, 32641);
            Grab("4c-layout-catalogue", &d);
            const QPoint at((e.labelRect.left + e.labelRect.right) / 2, (e.labelRect.top + e.labelRect.bottom) / 2);
            QTest::mouseClick(&d, Qt::LeftButton, {}, at);
        });
        CPaneButton* kagami = editor->Button(CLayoutHenshuuWnd::kCmdKagami);
        ASSERT_NE(kagami, nullptr);
        CLayoutCanvas* canvas = editor->Canvas();
        Timed("4 layout", "鏡 → 鏡１", [&] { Click(kagami); }, [&] { return canvas->CurrentLayout() == 32641; });
        ASSERT_EQ(canvas->CurrentLayout(), 32641);
        ASSERT_NE(canvas->Binding(), nullptr);
        canvas->viewport()->repaint();
        QCoreApplication::processEvents();

        // The first placed item at least 20 pixels wide, dragged.
        const std::vector<LayoutTableEntry> table = canvas->Binding()->ItemTable();
        const LayoutScreenMap map = canvas->ScreenMap();
        QRect r;
        for (int i = 0; i < static_cast<int>(table.size()) && moved < 0; ++i) {
            const LayoutTableEntry& t = table[static_cast<std::size_t>(i)];
            if (t.kind == 0 || t.x < 0) continue;
            const LayoutScreenRect s = EntryScreenRect(t, false, map);
            r = QRect(QPoint(s.left, s.top), QPoint(s.right, s.bottom)).translated(map.offsetX, map.offsetY);
            if (r.width() >= 20 && canvas->viewport()->rect().contains(r.center())) moved = i;
        }
        ASSERT_GE(moved, 0);
        const int x = table[static_cast<std::size_t>(moved)].x;
        QWidget* surface = canvas->viewport();
        QTest::mousePress(surface, Qt::LeftButton, {}, r.center());
        QTest::mouseMove(surface, r.center() + QPoint(15, 10));
        QTest::mouseMove(surface, r.center() + QPoint(30, 20));
        QTest::mouseRelease(surface, Qt::LeftButton, {}, r.center() + QPoint(30, 20));
        QCoreApplication::processEvents();
        ASSERT_TRUE(canvas->IsChanged());
        ASSERT_GT(canvas->Binding()->ItemTable()[static_cast<std::size_t>(moved)].x, x);
        Grab("4d-layout-editor");
        Timed("4 layout", "変更結果を保存", [&] { MenuCommand(32724); });
        EXPECT_FALSE(canvas->IsChanged());
        std::filesystem::path file;
        ASSERT_TRUE(MakeKagamiLayoutPath(file, 1, kPaperA4));
        EXPECT_TRUE(std::filesystem::exists(file)) << file;
        Timed("4 layout", "レイアウト終了", [&] { MenuCommand(32785); }, [&] { return PrintWindow()->isVisible(); });
        EXPECT_FALSE(editor->isVisible());
        EXPECT_TRUE(PrintWindow()->isVisible());
        // Menu 350 again: 印刷終了 and レイアウト編集 are there.
        EXPECT_NE(app->MainFrame()->FindAction(32897), nullptr);
        EXPECT_NE(app->MainFrame()->FindAction(32899), nullptr);
    }();
    return HasFatalFailure() ? -1 : moved;
}

// From the input sheet: 印刷, format 0 (the A4 landscape cover sheet with its statement) printed
// to a PDF beside the data folder; back in the input sheet.
QString OneOffJourney::Print(const std::string& step, const std::string& fileName)
{
    QString pdf;
    [&] {
        Timed(step, "印刷 → print window", [&] { MenuCommand(32898); },
              [&] { return PrintWindow() && PrintWindow()->isVisible(); });
        CTanpyouInsatsuWnd* w = PrintWindow();
        ASSERT_TRUE(w->isVisible());
        ClickAt(w, w->FormatCellRect(0).center());
        ASSERT_EQ(w->Model().Selected(), 0);
        Grab(step == "4 quotation" ? "4e-print-window" : "4g-print-window-invoice");
        if (step == "4 quotation") {
            // The preview first, and back.
            Timed(step, "ﾌﾟﾚﾋﾞｭｰ", [&] { Click(w->Button(kIdPreview)); }, [&] { return View()->Mode() == 5; });
            ASSERT_EQ(View()->Mode(), 5);
            Grab("4e2-preview");
            Timed(step, "ﾌﾟﾚﾋﾞｭｰ終了", [&] { Click(View()->Preview()->Button(PrintingIds::kBtnPreviewEnd)); },
                  [&] { return View()->Mode() == 4; });
            ASSERT_EQ(View()->Mode(), 4);
        }
        const QString out = QString::fromStdString((Home().parent_path() / fileName).string());
        TestPrinterSpec spec;
        spec.outputFile = out;
        CInsatsuPrinter::App().SetTestPrinter(spec);
        dialogs.Answer([](QDialog& d) { Press(d, 1); });
        Timed(step, "印刷開始 → PDF", [&] { Click(w->Button(kIdKaishi)); },
              [&] { return std::filesystem::exists(out.toStdString()) && std::filesystem::file_size(out.toStdString()) > 0; });
        CInsatsuPrinter::App().SetTestPrinter(std::nullopt);
        ASSERT_TRUE(std::filesystem::exists(out.toStdString()));
        // The only message: where the PDF went.
        ASSERT_EQ(messages.Messages().size(), 1u);
        EXPECT_NE(messages.Messages()[0].text.find(fileName), std::string::npos) << messages.Messages()[0].text;
        messages.Clear();
        pdf = out;
    }();
    return pdf;
}

void OneOffJourney::PostAndInvoice()
{
    CTanpyouKanriPane* pane = Pane();
    ClickAt(pane, CardPoint(pane, 0));
    ASSERT_EQ(pane->SelectedSlip(), 0);
    // The 請求へ転記 button shows only on a wide pane; the menu's entry serves every width.
    CPaneButton* post = pane->Button(1610);
    Timed("4 invoice", "請求へ転記",
          [&] {
              if (post->isVisible()) Click(post);
              else MenuCommand(32918);
          },
          [&] { return !messages.Messages().empty(); });
    ASSERT_EQ(messages.Messages().size(), 1u);
    EXPECT_EQ(messages.Messages()[0].text, kSubject.toStdString() + " を\n見積から請求へ転記しました。");
    messages.Clear();

    CShubetuCombo* sides = pane->SideCombo();
    const int invoiceSide = sides->findData(1);
    ASSERT_GE(invoiceSide, 0);
    ASSERT_NO_FATAL_FAILURE(Pick(sides, invoiceSide));
    ASSERT_TRUE(WaitUntil([&] { return pane->Side() == 1 && pane->SlipCount() == 1; }, 5000));
    Grab("4f-invoice-side");
    Timed("4 invoice", "card double-click → input", [&] { DoubleClickAt(pane, CardPoint(pane, 0)); },
          [&] { return View()->Mode() == 3; });
    ASSERT_EQ(View()->Mode(), 3);
    // The posted rows came along; one more is typed below them.
    EXPECT_EQ(Val(Sheet()->Header()->goukei), QuotationYen() * 10'000);
    ASSERT_NO_FATAL_FAILURE(TypeRow("4 invoice", 3, kInvoiceRow));
    EXPECT_EQ(Val(Sheet()->Header()->goukei), InvoiceYen() * 10'000);

    const QString pdf = Print("4 invoice", "単票請求書.pdf");
    ASSERT_FALSE(pdf.isEmpty());
    const PdfFacts facts = ReadPdf(pdf);
    ASSERT_NO_FATAL_FAILURE(ExpectJapaneseFontsEmbedded(facts));
    EXPECT_TRUE(facts.text.contains(QStringLiteral("請求書"))) << facts.text.toStdString();
    for (const QString& text : {kCustomer, kSubject, kInvoiceRow.name, Grouped(Yen(kInvoiceRow)), Grouped(InvoiceYen())})
        EXPECT_TRUE(facts.text.contains(text)) << text.toStdString() << " not in:\n" << facts.text.toStdString();
    KeepPageImages(pdf, "4-one-off-invoice");
    Timed("4 invoice", "単票印刷の終了", [&] { MenuCommand(32897); }, [&] { return View()->Mode() == 3; });
    Timed("4 invoice", "単票入力の終了", [&] { MenuCommand(32896); }, [&] { return View()->Mode() == 1; });
}

void OneOffJourney::PaymentAndTotals()
{
    Timed("4 totals", "集計", [&] { MenuCommand(32920); }, [&] { return View()->Mode() == 2; });
    ASSERT_EQ(View()->Mode(), 2);
    auto* totals = dynamic_cast<CTanpyouShuukeiWnd*>(View()->Shuukei());
    ASSERT_NE(totals, nullptr);
    ASSERT_TRUE(WaitUntil([&] { return totals->GetCount() == 1; }, 5000));
    CSpreadSheet* grid = totals->Grid();
    // The document of the year with its quotation and invoice amounts.
    EXPECT_EQ(grid->GetCellValue(1, 1), kSubject);
    EXPECT_EQ(grid->GetCellValue(2, 1), kCustomer);
    EXPECT_EQ(totals->GetMoneyCell(6, 1), QuotationYen() * 10'000);
    EXPECT_EQ(totals->GetMoneyCell(7, 1), InvoiceYen() * 10'000);
    EXPECT_EQ(totals->MitsumoriTotal(), QuotationYen() * 10'000);
    EXPECT_EQ(totals->SeikyuuTotal(), InvoiceYen() * 10'000);
    EXPECT_EQ(grid->GetCellValue(13, 1), QStringLiteral("無"));

    // 入金: a double click on the cell, 有 in dialog 229.
    dialogs.Answer([&](QDialog& d) {
        Press(d, CommonDialogIds::kCtlNyuukinAri);
        Grab("4h-payment", &d);
        Press(d, 1);
    });
    Timed("4 totals", "入金 → 有", [&] { DoubleClickCell(grid, 13, 1); }, [&] { return dialogs.Pending() == 0; });
    ASSERT_EQ(dialogs.Pending(), 0u) << "no payment dialog";
    EXPECT_EQ(grid->GetCellValue(13, 1), QStringLiteral("有"));
    Grab("4i-totals");

    // Read again from the ledger: the payment stays with the amounts.
    Timed("4 totals", "単票集計の終了", [&] { MenuCommand(32935); }, [&] { return View()->Mode() == 1; });
    Timed("4 totals", "集計 again", [&] { MenuCommand(32920); }, [&] { return View()->Mode() == 2; });
    ASSERT_TRUE(WaitUntil([&] { return totals->GetCount() == 1; }, 5000));
    EXPECT_EQ(grid->GetCellValue(13, 1), QStringLiteral("有"));
    EXPECT_EQ(totals->GetMoneyCell(7, 1), InvoiceYen() * 10'000);
    // The boxes below: the yen sign and the figure with its thousands separators.
    EXPECT_EQ(totals->TotalText(totals->MitsumoriTotal()),
              QChar(0x00A5) + QString::fromStdString(GroupedCurrencyText(QuotationYen() * 10'000)));
    EXPECT_EQ(totals->TotalText(totals->SeikyuuTotal()),
              QChar(0x00A5) + QString::fromStdString(GroupedCurrencyText(InvoiceYen() * 10'000)));
    ExpectNoMessages("totals");
    Timed("4 totals", "単票集計の終了", [&] { MenuCommand(32935); }, [&] { return View()->Mode() == 1; });
}

TEST_F(OneOffJourney, QuotationAndInvoiceWithAPaymentInTheTotals)
{
    ASSERT_NO_FATAL_FAILURE(StartProgram());
    AddCustomer(kCustomer, QStringLiteral("ｷﾀﾑﾗｼｮｳﾃﾝ"), QStringLiteral("民間"));
    ASSERT_FALSE(HasFatalFailure());
    ExpectNoMessages("set-up");
    ASSERT_NO_FATAL_FAILURE(NewLedgerAndQuotation());

    // The quotation's rows typed; the header's total follows them.
    for (int i = 0; i < 2; ++i) ASSERT_NO_FATAL_FAILURE(TypeRow("4 quotation", i + 1, kQuotationRows[i]));
    EXPECT_EQ(Val(Sheet()->Header()->goukei), QuotationYen() * 10'000);
    Grab("4-one-off-input");

    // The cover sheet's layout edited over the print window, then the quotation printed with it.
    Timed("4 quotation", "印刷 → print window", [&] { MenuCommand(32898); },
          [&] { return PrintWindow() && PrintWindow()->isVisible(); });
    const int moved = MoveCoverItemInLayoutEditor();
    ASSERT_GE(moved, 0);
    LayoutItemRec saved[kKagamiItemCount];
    CKagamiForm().LoadLayout(1, kPaperA4, saved, nullptr);
    Timed("4 quotation", "単票印刷の終了", [&] { MenuCommand(32897); }, [&] { return View()->Mode() == 3; });

    const QString pdf = Print("4 quotation", "単票見積書.pdf");
    ASSERT_FALSE(pdf.isEmpty());
    // The print placed the moved item where the editor saved it.
    EXPECT_EQ(Val(View()->Printing().Kagami().Items()[moved].x), Val(saved[moved].x));
    const PdfFacts facts = ReadPdf(pdf);
    ASSERT_NO_FATAL_FAILURE(ExpectJapaneseFontsEmbedded(facts));
    EXPECT_TRUE(facts.text.contains(QStringLiteral("見積書"))) << facts.text.toStdString();
    for (const QString& text : {kCustomer, kSubject, kQuotationRows[0].name, kQuotationRows[1].name,
                                Grouped(Yen(kQuotationRows[0])), Grouped(Yen(kQuotationRows[1])), Grouped(QuotationYen())})
        EXPECT_TRUE(facts.text.contains(text)) << text.toStdString() << " not in:\n" << facts.text.toStdString();
    KeepPageImages(pdf, "4-one-off-quotation");
    Timed("4 quotation", "単票印刷の終了", [&] { MenuCommand(32897); }, [&] { return View()->Mode() == 3; });
    Timed("4 quotation", "単票入力の終了", [&] { MenuCommand(32896); }, [&] { return View()->Mode() == 1; });

    ASSERT_NO_FATAL_FAILURE(PostAndInvoice());
    ASSERT_NO_FATAL_FAILURE(PaymentAndTotals());
    ASSERT_NO_FATAL_FAILURE(CloseWorkArea());
}

}  // namespace
