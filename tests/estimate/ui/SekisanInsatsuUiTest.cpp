// Printing from the estimate input: the print commands and modes with the real print and
// preview windows, dialog 203 before the loop, the layout editor over the print window, and a quotation with
// summary and items printed to PDF through the application's printer, page for page as planned.
#include <QApplication>
#include <QCoreApplication>
#include <QPushButton>
#include <QDir>
#include <QProcess>
#include <QRegularExpression>
#include <QTest>
#include <algorithm>
#include <gtest/gtest.h>

#include "common/ui/InplaceEdit.h"
#include "common/ui/InsatsuChuuDlg.h"
#include "estimate/EstimateFixture.h"
#include "estimate/print/SekisanInsatsu.h"
#include "estimate/soukatu/SoukatuSekisan.h"
#include "estimate/face/EstimateIds.h"
#include "estimate/ui/KoujiNaviWnd.h"
#include "estimate/ui/SekisanInsatsuWnd.h"
#include "estimate/ui/SekisanNyuuryokuView.h"
#include "estimate/ui/SekisanStandIns.h"
#include "estimate/print/InsatsuWndModel.h"
#include "ids/PrintingIds.h"
#include "printing/LayoutCatalogue.h"
#include "printing/LayoutEditItem.h"
#include "printing/ui/InsatsuPrinter.h"
#include "printing/ui/LayoutCanvas.h"
#include "printing/ui/LayoutHenshuuWnd.h"
#include "printing/ui/PrintJobRunner.h"
#include "support/KoujiFixture.h"
#include "support/PackedValue.h"
#include "settings/JishaJouhou.h"
#include "support/ScriptedDialogs.h"
#include "support/SheetTyping.h"
#include "support/ClosingView.h"

using namespace EstimateIds;

namespace {

int PdfPages(const QString& file)
{
    QProcess p;
    p.start(QStringLiteral("pdfinfo"), {file});
    p.waitForFinished(10000);
    const auto m = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(QString::fromUtf8(p.readAllStandardOutput()));
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

CInsatsuChuuDlg* ProgressDialog()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* d = qobject_cast<CInsatsuChuuDlg*>(w); d && d->isVisible()) return d;
    return nullptr;
}

class SekisanInsatsuUiTest : public EstimateTest {
protected:
    void SetUp() override
    {
        EstimateTest::SetUp();
        CInsatsuWnd::SetDesktopWidthForTest(1280);
        spec.outputFile = QString::fromStdString((dataFolder() / "out.pdf").string());
        CInsatsuPrinter::App().SetTestPrinter(spec);
    }
    void TearDown() override
    {
        CInsatsuPrinter::App().SetTestPrinter(std::nullopt);
        CInsatsuWnd::SetDesktopWidthForTest(0);
        ResetShoshikiTables();
        EstimateTest::TearDown();
    }
    ClosingView<CSekisanNyuuryokuView> OpenView(std::int64_t key, int side = 0)
    {
        WorkAreaDoc doc;
        doc.kind = kWorkAreaSekisanNyuuryoku;
        doc.ledgerKey = key;
        doc.handOver = {side, 0, 1};
        SekisanChildFactory f = StandInChildFactory();
        f.insatsu = [](QWidget* parent, const SekisanShared& shared) { return MakeSekisanInsatsuWnd(parent, shared); };
        f.preview = [](QWidget* parent, const SekisanShared& shared) { return MakeSekisanPreviewWnd(parent, shared); };
        auto view = MakeClosingView<CSekisanNyuuryokuView>(doc, nullptr, f, nullptr);
        RunCloseStepOnRequest(view.get());
        view->resize(1280, 860);
        view->show();
        view->OnInitialUpdate();
        EXPECT_TRUE(QTest::qWaitFor([&] { return view->Mode() != 0; }, 5000));
        auto& rows = dynamic_cast<StandInKouseiPane*>(view->Kousei())->rows;
        rows[1] = {101, 1, Sjis("幹線設備"), 0, 0};
        rows[2] = {102, 2, Sjis("見出し"), 0, 0};
        rows[3] = {103, 1, Sjis("動力設備"), 0, 0};
        return view;
    }
    static CSekisanInsatsuWnd* Window(CSekisanNyuuryokuView& v) { return dynamic_cast<CSekisanInsatsuWnd*>(v.Insatsu()); }

    TestPrinterSpec spec;
};

TEST_F(SekisanInsatsuUiTest, PrintModeSavesFirstAndComesBack)
{
    auto view = OpenView(MakeJob());
    auto* kousei = dynamic_cast<StandInKouseiPane*>(view->Kousei());
    kousei->calls.clear();
    // The layout editor answers only in the print modes.
    view->OnCommand(kCmdLayout);
    EXPECT_TRUE(messages.Messages().empty());

    view->OnCommand(kCmdPrint);
    EXPECT_EQ(kousei->Count("Save"), 1);
    EXPECT_EQ(view->Mode(), 4);
    EXPECT_FALSE(view->Navi()->isEnabled());
    ASSERT_NE(Window(*view), nullptr);
    EXPECT_FALSE(Window(*view)->isHidden());
    EXPECT_TRUE(view->IsCommandEnabled(kCmdEndPrint));
    // 32827 again in mode 4 saves but stays.
    view->OnCommand(kCmdPrint);
    EXPECT_EQ(view->Mode(), 4);

    // レイアウト編集 lays the editor over the view in place of the print window; レイアウト終了
    // brings the window back.
    EXPECT_TRUE(view->IsCommandEnabled(kCmdLayout));
    view->OnCommand(kCmdLayout);
    EXPECT_TRUE(messages.Messages().empty());
    ASSERT_NE(view->LayoutEditor(), nullptr);
    EXPECT_TRUE(view->LayoutEditor()->isVisible());
    EXPECT_EQ(view->LayoutEditor()->geometry(), view->rect().adjusted(0, 0, -2, -2));
    EXPECT_TRUE(Window(*view)->isHidden());
    EXPECT_EQ(view->MenuSpec().front().text, QStringLiteral("レイアウト終了"));
    EXPECT_TRUE(view->IsCommandEnabled(kCmdLayoutEnd));
    EXPECT_FALSE(view->IsCommandEnabled(32724));
    const QString shots = QCoreApplication::applicationDirPath() + "/screenshots";
    QDir().mkpath(shots);
    view->grab().save(shots + "/layout-over-estimate.png");
    view->OnCommand(kCmdLayoutEnd);
    EXPECT_FALSE(view->LayoutEditor()->isVisible());
    EXPECT_FALSE(Window(*view)->isHidden());
    EXPECT_FALSE(view->IsCommandEnabled(kCmdLayoutEnd));
    EXPECT_TRUE(messages.Messages().empty());
    EXPECT_EQ(view->Mode(), 4);

    const QString grab = QCoreApplication::applicationDirPath() + "/grab_sekisan_insatsu.png";
    EXPECT_TRUE(view->grab().save(grab));

    // 印刷終了 of the window (20034) goes back to the composition.
    Window(*view)->OnCommand(kIdShuuryou);
    EXPECT_EQ(view->Mode(), 1);
    EXPECT_TRUE(view->Navi()->isEnabled());
    EXPECT_TRUE(Window(*view)->isHidden());
    view->OnCommand(kCmdPrint);
    view->OnCommand(kCmdEndPrint);
    EXPECT_EQ(view->Mode(), 1);
}

// 工務店形式 in the print window's menu switches the contractor style and shows it with its mark.
TEST_F(SekisanInsatsuUiTest, TheContractorStyleEntryCarriesItsCheckMark)
{
    const std::int16_t before = KoumutenKeishiki();
    KoumutenKeishiki() = 0;
    auto view = OpenView(MakeJob());
    view->OnCommand(kCmdPrint);
    ASSERT_EQ(view->Mode(), 4);
    EXPECT_TRUE(view->IsCommandEnabled(31119));
    EXPECT_EQ(view->CommandCheckState(31119), 0);
    EXPECT_TRUE(view->OnCommand(31119));
    EXPECT_EQ(KoumutenKeishiki(), 1);
    EXPECT_EQ(view->CommandCheckState(31119), 1);
    EXPECT_TRUE(view->OnCommand(31119));
    EXPECT_EQ(view->CommandCheckState(31119), 0);
    KoumutenKeishiki() = before;
}

TEST_F(SekisanInsatsuUiTest, CancelledRangeDialogPrintsNothingAndOkPrintsTheList)
{
    auto view = OpenView(MakeJob());
    view->OnCommand(kCmdPrint);
    CSekisanInsatsuWnd* w = Window(*view);
    w->SelectFormat(0);  // the quotation with its separate cover sheet
    ASSERT_EQ(Val(w->Model().SelectedEntry()->form), 1);
    const PackedDate before = view->Job().Header().mitsumoriInsatsu;
    {
        ScriptedDialogs dialogs;
        dialogs.Answer(QDialog::Rejected);
        w->OnCommand(kIdKaishi);
    }
    EXPECT_FALSE(std::filesystem::exists(dataFolder() / "out.pdf"));
    EXPECT_FALSE(view->Job().HeaderChanged());
    {
        ScriptedDialogs dialogs;
        dialogs.Answer([](QDialog& d) { Press(d, 1); });
        w->OnCommand(kIdKaishi);
    }
    ASSERT_TRUE(std::filesystem::exists(dataFolder() / "out.pdf"));
    // The cover sheet, one summary page (no rows), one page for each of the two items.
    EXPECT_EQ(view->Printing().PageCount(), 4);
    EXPECT_EQ(PdfPages(spec.outputFile), 4);
    EXPECT_TRUE(view->Job().HeaderChanged());
    EXPECT_EQ(view->Job().Header().mitsumoriInsatsu, before);
    EXPECT_EQ(view->Mode(), 4);
}

// After a recorded print the cover's 印刷日付 is changed and nothing more prints (the 印刷 dialog
// cancelled): leaving the job, the ledger's 印刷日 is the recorded print's date, as the job's own.
TEST_F(SekisanInsatsuUiTest, TheLedgersPrintDateIsTheRecordedPrintsNotTheCoversEditedDate)
{
    const std::int64_t key = MakeJob();
    auto view = OpenView(key);
    view->OnCommand(kCmdPrint);
    CSekisanInsatsuWnd* w = Window(*view);
    w->SelectFormat(0);
    {
        ScriptedDialogs dialogs;
        dialogs.Answer([](QDialog& d) { Press(d, 1); });
        w->OnCommand(kIdKaishi);
    }
    ASSERT_TRUE(view->Job().MitsumoriAmountsChanged());
    const PackedDate printed = view->Job().Header().mitsumoriInsatsu;
    ASSERT_NE(printed.year, 0);

    // The day typed into the cover, then the 印刷 dialog cancelled.
    const int day = printed.day == 25 ? 24 : 25;
    QTest::mouseClick(w, Qt::LeftButton, {}, w->KagamiCellRect(2).center());
    ASSERT_NE(w->Edit(), nullptr);
    w->Edit()->selectAll();
    QTest::keyClicks(w->Edit(), QString::number(day));
    QTest::keyClick(w->Edit(), Qt::Key_Return);
    ASSERT_EQ(Val(view->Job().Header().mitsumoriInsatsu.day), day);
    {
        ScriptedDialogs dialogs;
        dialogs.Answer(QDialog::Rejected);
        w->OnCommand(kIdKaishi);
    }
    w->OnCommand(kIdShuuryou);
    ASSERT_EQ(view->Mode(), 1);
    view->OnCommand(kCmdEndWork);

    const SekisanDaityouRec row = LedgerRow(key);
    EXPECT_EQ(row.mitsumoriInsatsu, printed);
    KoujiJouhouRec stored;
    ASSERT_TRUE(CKoujiFile::ReadHeader(&stored, "JOB0000000001", 0));
    EXPECT_EQ(stored.mitsumoriInsatsu, printed);
    EXPECT_TRUE(messages.Messages().empty() ||
                messages.Messages().back().text.find("に保存しました") != std::string::npos);
}

TEST_F(SekisanInsatsuUiTest, PreviewShowsThePlannedPagesAndTakesItsOriginCorrection)
{
    auto view = OpenView(MakeJob());
    // The print window and the preview are made when first asked for, not with the job.
    EXPECT_EQ(view->Insatsu(), nullptr);
    EXPECT_EQ(view->Preview(), nullptr);
    view->OnCommand(kCmdPrint);
    EXPECT_EQ(view->Preview(), nullptr);
    CSekisanInsatsuWnd* w = Window(*view);
    w->SelectFormat(0);
    w->OnCommand(kIdPreview);
    ASSERT_EQ(view->Mode(), 5);
    auto* preview = dynamic_cast<CSekisanPreviewWnd*>(view->Preview());
    ASSERT_NE(preview, nullptr);
    EXPECT_FALSE(preview->isHidden());
    EXPECT_TRUE(w->isHidden());
    EXPECT_EQ(preview->PageCount(), 4u);
    EXPECT_EQ(view->OnNotify(MakeNotify(kPreviewWnd, kNotifyPageCount)), 4);
    // The print window's menu stays on the frame: 印刷の終了 and レイアウト編集 among it.
    std::vector<int> ids;
    for (const MenuEntry& e : view->MenuSpec()) {
        ids.push_back(e.id);
        for (const MenuEntry& sub : e.items) ids.push_back(sub.id);
    }
    for (int id : {kCmdEndPrint, kCmdLayout})
        EXPECT_NE(std::find(ids.begin(), ids.end(), id), ids.end()) << "no command " << id << " in the preview's menu";
    const QString grab = QCoreApplication::applicationDirPath() + "/grab_sekisan_preview.png";
    EXPECT_TRUE(view->grab().save(grab));

    // A correction for the form and paper shown replaces the view's; another form's does not.
    const InsatsuShijiRec* r = view->Printing().Request();
    ASSERT_NE(r, nullptr);
    SekisanNotify n = MakeNotify(kPreviewWnd, kNotifyGentenHosei);
    n.layout.form = r->form;
    n.layout.paper = r->paper;
    n.layout.dx = 120;
    n.layout.dy = -80;
    view->OnNotify(n);
    n.layout.form = 7;
    n.layout.dx = 999;
    view->OnNotify(n);
    EXPECT_EQ(view->Printing().GentenX(), 120);
    EXPECT_EQ(view->Printing().GentenY(), -80);

    view->OnNotify(MakeNotify(kPreviewWnd, kNotifyPreviewEnd));
    EXPECT_EQ(view->Mode(), 4);
    EXPECT_TRUE(preview->isHidden());
    w->OnCommand(kIdPreview);
    ASSERT_EQ(view->Mode(), 5);
    view->OnCommand(kCmdEndPrint);
    EXPECT_EQ(view->Mode(), 1);
    EXPECT_TRUE(view->Navi()->isEnabled());
}

// An invoice's cover sheet reads the layout the editor saves under the quotation's form: a save
// over the invoice's preview is drawn there.
TEST_F(SekisanInsatsuUiTest, AnInvoicesPreviewDrawsTheCoverLayoutSavedOverIt)
{
    auto view = OpenView(MakeJob(1), 1);
    view->OnCommand(kCmdPrint);
    CSekisanInsatsuWnd* w = Window(*view);
    w->SelectFormat(0);
    w->OnCommand(kIdPreview);
    ASSERT_EQ(view->Mode(), 5);
    const CKagamiForm& shown = view->Printing().Kagami();
    ASSERT_GE(shown.Form(), 9);
    ASSERT_LE(shown.Form(), 12);
    int item = 0;
    while (item < kKagamiItemCount && (shown.Items()[item].kind == 0 || shown.Items()[item].x < 0)) ++item;
    ASSERT_LT(item, kKagamiItemCount);
    const int x = shown.Items()[item].x;
    LayoutId id = 0;
    for (const LayoutIdEntry* e : LayoutCatalogue(kLayoutKagami))
        if (e->form == LayoutFormOf(shown.Form()) && e->paper == shown.Paper()) id = e->id;
    ASSERT_NE(id, 0);

    view->OnCommand(kCmdLayout);
    ASSERT_NE(view->LayoutEditor(), nullptr);
    CLayoutCanvas& canvas = *view->LayoutEditor()->Canvas();
    ASSERT_EQ(canvas.SelectLayout(id), 1);
    const LayoutItemRec& r = dynamic_cast<CKagamiForm&>(canvas.Binding()->Form()).Items()[item];
    LayoutEditItem e;
    e.layoutId = id;
    e.kind = r.kind;
    e.index = item;
    e.x = r.x + 500;
    e.y = r.y;
    e.length = r.length;
    e.height = r.fontHeight;
    e.style = r.fontStyle;
    e.width = r.fontWidth;
    canvas.ApplyItemRects(&e, 1);
    EXPECT_TRUE(view->OnCommand(32724));  // 変更結果を保存
    view->OnCommand(kCmdLayoutEnd);
    EXPECT_EQ(Val(view->Printing().Kagami().Items()[item].x), x + 500);
    EXPECT_TRUE(messages.Messages().empty());
}

TEST_F(SekisanInsatsuUiTest, QuotationWithSummaryAndItemsToPdfHasThePlannedPages)
{
    using namespace fixture;
    const SampleJob job = WriteSampleJob("0A1B2C3D4E5F6", 0, 3, 40);
    struct Source : IKoumokuSource {
        std::vector<KoujiKouseiRec> rows;
        int GetKoumoku(int n, KoujiKouseiRec* rec) const override
        {
            if (n < 1 || n > static_cast<int>(rows.size())) return 0;
            *rec = rows[static_cast<std::size_t>(n - 1)];
            return 1;
        }
    } kousei;
    kousei.rows = job.kousei;
    SoukatuSekisan soukatu;
    for (int r = 1; r <= 60; ++r) {
        SoukatuGyouRec& row = soukatu.MutableRow(r);
        row.kind = kSoukatuChuushaku;
        Set(row.name, "注記");
    }
    CSekisanInsatsu print;
    SekisanInsatsuJob j;
    j.header = &job.header;
    j.kousei = &kousei;
    j.soukatu = &soukatu;
    print.SetJob(j);
    InsatsuShijiRec request;
    Set(request.name, "見積書");
    request.paper = kPaperA4;
    request.orientation = kOrientLandscape;
    request.copies = 1;
    for (int form : {1, 2}) {
        request.form = form;
        print.SetRequest(&request);
        std::filesystem::remove(dataFolder() / "out.pdf");
        unsigned printed = 0;
        ASSERT_EQ(RunPrintJob(print, print.DocumentName(), nullptr, &printed), PrintJobResult::Printed);
        // 60 summary rows and three items of 40 rows on A4 landscape.
        EXPECT_GE(print.PageCount(), 3 + 6);
        EXPECT_EQ(static_cast<int>(printed), print.PageCount()) << form;
        EXPECT_EQ(PdfPages(spec.outputFile), print.PageCount()) << form;
        // The one-piece quotation's first page, for the eye.
        if (form == 2) {
            const QString base = QCoreApplication::applicationDirPath() + "/grab_sekisan_quotation";
            QProcess::execute(QStringLiteral("pdftoppm"), {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("50"),
                                                           QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"),
                                                           QStringLiteral("2"), spec.outputFile, base});
        }
    }
}

// A quotation's total and date reach the ledger only from a print that went through every copy
// to its end and whose file was written whole or whose job the print service took: a job cancelled
// in its second copy, one whose output cannot be written, or one the printer's queue refuses
// (before the job or when it is handed over) records nothing, and the last two say so. A queue
// that takes the job and holds it (paused) has printed it.
TEST_F(SekisanInsatsuUiTest, OnlyAWholeWrittenPrintIsRecorded)
{
    using namespace fixture;
    const SampleJob job = WriteSampleJob("0A1B2C3D4E5F6", 0, 2, 12);
    struct Source : IKoumokuSource {
        std::vector<KoujiKouseiRec> rows;
        int GetKoumoku(int n, KoujiKouseiRec* rec) const override
        {
            if (n < 1 || n > static_cast<int>(rows.size())) return 0;
            *rec = rows[static_cast<std::size_t>(n - 1)];
            return 1;
        }
    } kousei;
    kousei.rows = job.kousei;
    SoukatuSekisan soukatu;
    CSekisanInsatsu print;
    SekisanInsatsuJob j;
    j.header = &job.header;
    j.kousei = &kousei;
    j.soukatu = &soukatu;
    print.SetJob(j);
    int records = 0;
    print.onRecord = [&](std::int64_t, std::int64_t, PackedDate) { ++records; };
    InsatsuShijiRec request;
    Set(request.name, "見積書");
    request.paper = kPaperA4;
    request.orientation = kOrientLandscape;
    request.form = 1;
    print.SetRequest(&request);
    print.BuildPageList();
    const int pages = print.PageCount();
    ASSERT_GT(pages, 1);

    const QString file = spec.outputFile;
    const struct Case {
        const char* what;
        int copies;
        int cancelAt;  // the page drawn (counting over the copies) during which ｷｬﾝｾﾙ is pressed
        QString output;
        PrintJobResult result;
        int records;
        std::optional<PrintQueueState> queue;  // a printer of the print service
        bool takesJob;
    } cases[] = {
        {"one copy", 1, 0, file, PrintJobResult::Printed, 1, {}, true},
        {"two copies", 2, 0, file, PrintJobResult::Printed, 1, {}, true},
        {"cancelled in the second copy", 2, pages + 1, file, PrintJobResult::Cancelled, 0, {}, true},
        {"a file that cannot be written", 1, 0, QStringLiteral("/dev/full"), PrintJobResult::NotWritten, 0, {}, true},
        {"a queue that takes the job", 1, 0, file, PrintJobResult::Printed, 1, PrintQueueState{true, true, false}, true},
        {"a paused queue that holds the job", 1, 0, file, PrintJobResult::Printed, 1, PrintQueueState{true, true, true}, true},
        {"a queue that refuses jobs", 1, 0, file, PrintJobResult::Refused, 0, PrintQueueState{true, false, false}, true},
        {"a job refused when handed over", 1, 0, file, PrintJobResult::Refused, 0, PrintQueueState{true, true, false}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TestPrinterSpec out = spec;
        out.outputFile = c.output;
        out.queue = c.queue;
        out.takesJob = c.takesJob;
        CInsatsuPrinter::App().SetTestPrinter(out);
        request.copies = c.copies;
        records = 0;
        messages.Clear();
        int drawn = 0;
        print.onPageDrawn = [&](const InsatsuPageRec&, int) {
            if (++drawn != c.cancelAt) return;
            CInsatsuChuuDlg* dialog = ProgressDialog();
            ASSERT_NE(dialog, nullptr);
            QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("2")), Qt::LeftButton);
        };
        EXPECT_EQ(RunPrintJob(print, print.DocumentName(), nullptr), c.result);
        EXPECT_EQ(records, c.records);
        if (c.result == PrintJobResult::NotWritten) {
            ASSERT_EQ(messages.Messages().size(), 1u);
            EXPECT_EQ(messages.Messages()[0].text, "印刷結果を「/dev/full」に保存できませんでした。");
        }
        if (c.result == PrintJobResult::Refused) {
            ASSERT_EQ(messages.Messages().size(), 1u);
            EXPECT_EQ(messages.Messages()[0].text,
                      "プリンタ「Test printer」が印刷を受け付けませんでした。\n"
                      "プリンタの状態を確かめるか、プリンタの設定で別のプリンタを選んでください。");
        }
        // A printer of the service names no file.
        if (c.queue && c.result == PrintJobResult::Printed) {
            EXPECT_TRUE(messages.Messages().empty());
        }
    }
    CInsatsuPrinter::App().SetTestPrinter(spec);
}

}  // namespace

// An envelope printed from its preview: the end of printing frees the form's pages, and the
// preview still shown draws the page again afterwards, not a blank one.
TEST_F(SekisanInsatsuUiTest, ThePreviewShowsItsPageAgainAfterPrintingFromIt)
{
    auto view = OpenView(MakeJob());
    view->OnCommand(kCmdPrint);
    CSekisanInsatsuWnd* w = Window(*view);
    int envelope = -1;
    for (int i = 0; i < 20 && envelope < 0; ++i) {
        w->SelectFormat(i);
        if (w->Model().SelectedEntry() && Val(w->Model().SelectedEntry()->form) == 31) envelope = i;  // 封筒(縦書)
    }
    ASSERT_GE(envelope, 0);
    w->OnCommand(kIdPreview);
    ASSERT_EQ(view->Mode(), 5);
    auto* preview = dynamic_cast<CSekisanPreviewWnd*>(view->Preview());
    ASSERT_NE(preview, nullptr);
    const auto inked = [&] {
        const QImage page = preview->grab(preview->PageRectOnScreen()).toImage();
        int dark = 0;
        for (int y = 0; y < page.height(); ++y)
            for (int x = 0; x < page.width(); ++x) dark += qGray(page.pixel(x, y)) < 128 ? 1 : 0;
        return dark;
    };
    const int before = inked();
    ASSERT_GT(before, 0);
    {
        ScriptedDialogs dialogs;
        dialogs.Answer([](QDialog& d) { Press(d, 1); });  // dialog 203: all pages
        ClickPaneButton(preview->Button(PrintingIds::kBtnPrintStart));
    }
    ASSERT_TRUE(std::filesystem::exists(dataFolder() / "out.pdf"));
    ASSERT_EQ(view->Mode(), 5);
    EXPECT_EQ(inked(), before);
    preview->grab().save(QCoreApplication::applicationDirPath() + "/grab_fuutou_preview_after_print.png");
}
