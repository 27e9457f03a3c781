// The one-off print window offscreen: its controls by number, clicks on formats, papers, options
// and cover cells reaching the view as notifications, menu 350 with its origin correction and help,
// and, inside the work area, print mode through the real window: the preview, a whole and a ranged
// print to PDF with the print results, the job-name backup and the .KGM on leaving. Grabs of both
// sides and both year styles go to the test's folder (grab_tanpyou_insatsu_*.png).
#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QTest>
#include <cerrno>
#include <filesystem>
#include <gtest/gtest.h>

#include "common/KagamiNaiyouFile.h"
#include "common/OptionSettei.h"
#include "common/ui/InplaceEdit.h"
#include "common/ui/PaneButton.h"
#include "estimate/print/ui/KagamiPickerDlg.h"
#include "ids/PrintingIds.h"
#include "oneoff/TanpyouDaityouDb.h"
#include "oneoff/TanpyouFile.h"
#include "oneoff/ui/TanpyouInsatsuWnd.h"
#include "oneoff/ui/TanpyouKanriView.h"
#include "oneoff/ui/TanpyouStandIns.h"
#include "platform/Clock.h"
#include "platform/Cp932.h"
#include "platform/FileFaults.h"
#include "printing/ui/InsatsuPreviewWnd.h"
#include "printing/ui/InsatsuPrinter.h"
#include "settings/JishaJouhou.h"
#include "support/FormPdf.h"
#include "support/PackedValue.h"
#include "support/ScriptedDialogs.h"
#include "support/SheetTyping.h"
#include "support/TestEnv.h"
#include "support/ClosingView.h"

namespace {

std::string Sj(const char* utf8) { return Utf8ToCp932(utf8).value(); }

void Commit(QWidget* w, const QString& text)
{
    QInputMethodEvent e;
    e.setCommitString(text);
    QApplication::sendEvent(w, &e);
}

void Grab(QWidget& w, const char* name)
{
    const QString path = QCoreApplication::applicationDirPath() + "/grab_tanpyou_insatsu_" + name + ".png";
    EXPECT_TRUE(w.grab().save(path));
}

class TanpyouInsatsuWndTest : public DataFolderTest {
protected:
    void SetUp() override
    {
        DataFolderTest::SetUp();
        Clock::Freeze(Clock::FromUtc(2019, 5, 1, 3));
        GlobalOptionSettei().SetNengouMode(1);
        CInsatsuWnd::SetDesktopWidthForTest(1280);
        CopySjisField(TheJishaJouhou().Rec(0).jishaMei, Sj("三和電設株式会社"));
        CopySjisField(TheJishaJouhou().Rec(1).jishaMei, Sj("三和設備工業"));
        spec.outputFile = QString::fromStdString((dataFolder() / "out.pdf").string());
        CInsatsuPrinter::App().SetTestPrinter(spec);
    }
    void TearDown() override
    {
        CInsatsuWnd::SetDesktopWidthForTest(0);
        CInsatsuPrinter::App().SetTestPrinter(std::nullopt);
        Clock::Unfreeze();
        GlobalOptionSettei().SetNengouMode(0);
        DataFolderTest::TearDown();
    }
    // The work area with the real print window beside stand-ins, a document open in input mode.
    ClosingView<CTanpyouKanriView> MakeView(int side)
    {
        WorkAreaDoc doc;
        doc.kind = kWorkAreaTanpyouKanri;
        TanpyouChildFactory f = TanpyouStandInFactory();
        f.insatsu = [](QWidget* parent) { return new CTanpyouInsatsuWnd(parent); };
        f.printer = TanpyouDefaultFactory().printer;
        auto view = MakeClosingView<CTanpyouKanriView>(doc, nullptr, f);
        view->resize(1270, 900);
        view->show();
        view->OnInitialUpdate();
        TanpyouDaityouRec row;
        row.key = 4242;
        CopySjisField(row.fileName, "0A1B2C3D4E5F6");
        TanpyouJouhouRec h;
        h.tanpyouCode = row.key;
        CopySjisField(h.fileName, "0A1B2C3D4E5F6");
        CopySjisField(h.kenmei, Sj("倉庫照明改修"));
        CopySjisField(h.mitsumoriNo, "Q-88");
        h.side = side;
        h.goukei = 1234500000;
        EXPECT_EQ(CTanpyouFile::WriteJouhou(&h), 1);
        TanpyouNotify open;
        open.code = kTanpyouNotifyOpen;
        open.row = &row;
        open.value = side;
        view->OnNotify(open);
        auto* sheet = dynamic_cast<StandInTanpyouNyuuryokuWnd*>(view->Nyuuryoku());
        CopySjisField(sheet->customer.name, Sj("北陸物流株式会社"));
        sheet->customer.code = 0;
        return view;
    }
    static CTanpyouInsatsuWnd& Wnd(CTanpyouKanriView& v) { return *dynamic_cast<CTanpyouInsatsuWnd*>(v.Insatsu()); }
    static void ClickFormat(CInsatsuWnd& w, int index)
    {
        QTest::mouseClick(&w, Qt::LeftButton, {}, w.FormatCellRect(index).center());
    }
    static void ClickCell(CInsatsuWnd& w, int cell)
    {
        QTest::mouseClick(&w, Qt::LeftButton, {}, w.KagamiCellRect(cell).center());
    }
    // A pane button issues its command from a short timer after the click.
    static void Click(CInsatsuWnd& w, int button) { ClickPaneButton(w.Button(button)); }

    TestPrinterSpec spec;
};

TEST_F(TanpyouInsatsuWndTest, ControlsByNumberAndTheirStates)
{
    auto view = MakeView(0);
    view->OnCommand(32898);
    ASSERT_EQ(view->Mode(), 4);
    CTanpyouInsatsuWnd& w = Wnd(*view);
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(w.Title(), QStringLiteral("単票印刷 - 見積"));
    EXPECT_EQ(view->TitlePart(), QStringLiteral("単票印刷"));
    for (int id : {2303, 2304, 2305, 2307, 2334, 2335, 2308, 2309, 2311, 2313, 2321, 2322, 2323, 2316, 2324, 2325,
                   2317, 2326, 2319, 2351, 2327, 2328})
        EXPECT_NE(w.findChild<QWidget*>(QString::number(id)), nullptr) << id;
    EXPECT_EQ(w.findChild<QWidget*>(QStringLiteral("2306")), nullptr);  // no statement options button
    EXPECT_EQ(w.findChild<QWidget*>(QStringLiteral("2310")), nullptr);  // no A3
    EXPECT_FALSE(w.Button(kIdKaishi)->isEnabled());
    EXPECT_EQ(w.OptionButton(kIdNoNumber)->text(), QStringLiteral("No.を印字しない"));
    EXPECT_EQ(w.JishaCombo()->itemText(1), QStringLiteral("三和設備工業"));

    ClickFormat(w, 10);  // envelope 30
    EXPECT_TRUE(w.OptionButton(kIdKaku2)->isChecked());
    EXPECT_FALSE(w.OptionButton(kIdA4)->isVisible());
    EXPECT_TRUE(w.OptionButton(kIdNoZaichuu)->isVisible());
    EXPECT_FALSE(w.Button(kIdGenten)->isEnabled());
    ClickFormat(w, 0);
    EXPECT_TRUE(w.OptionButton(kIdA4)->isChecked());
    EXPECT_TRUE(w.OptionButton(kIdNoDate)->isEnabled());
    EXPECT_TRUE(w.Button(kIdKaishi)->isEnabled());
    QTest::mouseClick(w.OptionButton(kIdB5), Qt::LeftButton);
    EXPECT_FALSE(w.OptionButton(kIdA4)->isChecked());
    EXPECT_EQ(w.Model().PaperInEffect(), kPaperB5);
    Grab(w, "mitsumori_gengou");

    // Menu 350; the origin correction from the menu needs a format other than an envelope.
    const std::vector<MenuEntry> menu = view->MenuSpec();
    ASSERT_EQ(menu.size(), 7u);
    EXPECT_EQ(menu[0].text, QStringLiteral("単票印刷の終了"));
    EXPECT_EQ(menu[3].id, 31112);
    EXPECT_EQ(menu[5].items[1].text, QStringLiteral("単票印刷の操作"));
    ClickFormat(w, 11);
    view->OnCommand(31112);
    ASSERT_FALSE(messages.Messages().empty());
    EXPECT_EQ(messages.Messages().back().text, "先に封筒以外の印刷書式をクリックしてください。");
    EXPECT_EQ(messages.Messages().back().caption, "原点補正エラー");
    ClickFormat(w, 2);
    {
        ScriptedDialogs dialogs;
        dialogs.Answer([](QDialog& d) { d.reject(); });
        Click(w, kIdGenten);
        EXPECT_EQ(dialogs.Titles().size(), 1);
    }

    // 西暦, then the date cleared with 無 and back with 有.
    QTest::mouseClick(w.OptionButton(kIdSeireki), Qt::LeftButton);
    EXPECT_EQ(SjisFieldText(w.Model().Kagami().year), "2019");
    EXPECT_FALSE(w.OptionButton(kIdGengou)->isChecked());
    Click(w, kIdDateToggle);
    EXPECT_EQ(SjisFieldText(w.Model().Kagami().year), "");
    Grab(w, "mitsumori_seireki_nodate");
    Click(w, kIdDateToggle);
    EXPECT_EQ(SjisFieldText(w.Model().Kagami().day), "1");

    // Honorific and label cycles by clicks.
    ClickCell(w, 7);
    ClickCell(w, 8);
    EXPECT_EQ(SjisFieldText(w.Model().Kagami().honorific), Sj("様"));
    EXPECT_EQ(SjisFieldText(w.Model().Kagami().nameLabel), Sj("件名"));

    // Body 3 picked through dialog 372: the quotation side's description file is rewritten.
    ScriptedDialogs dialogs;
    dialogs.Answer([](QDialog& d) {
        auto& picker = static_cast<CKagamiPickerDlg&>(d);
        picker.Edit()->setFocus();
        Commit(picker.Edit(), QStringLiteral("現場にて打合せ"));
        Press(d, IDOK);
    });
    ClickCell(w, 15);
    EXPECT_EQ(SjisFieldText(w.Model().Kagami().lines[2].body), Sj("現場にて打合せ"));
    KagamiRec stored{};
    ASSERT_EQ(CKagamiNaiyouFile::Read(&stored, 0), 1);
    EXPECT_EQ(SjisFieldText(stored.lines[2].body), Sj("現場にて打合せ"));
}

// 20087 and the backup: an emptied job name comes back when print mode ends, and the .KGM is
// written then.
TEST_F(TanpyouInsatsuWndTest, JobNameEditAndLeavingPrintMode)
{
    auto view = MakeView(1);
    view->OnCommand(32898);
    CTanpyouInsatsuWnd& w = Wnd(*view);
    EXPECT_EQ(w.Title(), QStringLiteral("単票印刷 - 請求"));
    Grab(w, "seikyuu_gengou");
    ClickCell(w, 9);
    ASSERT_NE(w.Edit(), nullptr);
    EXPECT_EQ(w.Edit()->objectName(), QStringLiteral("2344"));
    EXPECT_EQ(w.Edit()->text(), QStringLiteral("倉庫照明改修"));
    w.Edit()->clear();
    QTest::keyClick(w.Edit(), Qt::Key_Return);
    auto* sheet = dynamic_cast<StandInTanpyouNyuuryokuWnd*>(view->Nyuuryoku());
    EXPECT_EQ(sheet->header.kenmei[0], '\0');
    EXPECT_NE(std::find(sheet->calls.begin(), sheet->calls.end(), "MarkHeaderChanged"), sheet->calls.end());

    ClickFormat(w, 1);
    Click(w, kIdShuuryou);
    EXPECT_EQ(view->Mode(), 3);
    EXPECT_EQ(SjisFieldText(sheet->header.kenmei), Sj("倉庫照明改修"));
    std::filesystem::path kgm;
    ASSERT_TRUE(CTanpyouFile::MakePath(kgm, kTanpyouKagamiFile, "0A1B2C3D4E5F6", 1));
    EXPECT_EQ(std::filesystem::file_size(kgm), 325u);
    EXPECT_EQ(Val(sheet->header.seikyuuInsatsu.year), 2019);
}

// From the window's buttons: the preview, then a ranged and a whole print of a one-piece form to PDF;
// only the whole print hands its results to the input sheet.
TEST_F(TanpyouInsatsuWndTest, PreviewAndPrintFromTheWindow)
{
    auto view = MakeView(0);
    auto* sheet = dynamic_cast<StandInTanpyouNyuuryokuWnd*>(view->Nyuuryoku());
    view->OnCommand(32898);
    CTanpyouInsatsuWnd& w = Wnd(*view);
    ClickFormat(w, 1);  // one-piece, A4 landscape
    Click(w, kIdPreview);
    ASSERT_EQ(view->Mode(), 5);
    EXPECT_EQ(view->TitlePart(), QStringLiteral("単票印刷"));
    EXPECT_EQ(view->Preview()->PageCount(), static_cast<unsigned>(view->Printing().PageCount()));
    EXPECT_EQ(view->MenuSpec().size(), 7u);  // the preview keeps menu 350
    view->OnNotify([] {
        TanpyouNotify n;
        n.code = kTanpyouNotifyPreviewEnd;
        return n;
    }());
    ASSERT_EQ(view->Mode(), 4);

    const auto printed = [&] { return std::count_if(sheet->calls.begin(), sheet->calls.end(), [](const std::string& s) {
                                   return s.rfind("SetPrintResult", 0) == 0;
                               }); };
    {
        ScriptedDialogs dialogs;
        dialogs.Answer([](QDialog& d) {
            d.findChild<QAbstractButton*>(QStringLiteral("1221"))->click();  // ページ指定
            d.findChild<QLineEdit*>(QStringLiteral("1218"))->setText(QStringLiteral("1"));
            d.findChild<QLineEdit*>(QStringLiteral("1219"))->setText(QStringLiteral("1"));
            Press(d, 1);
        });
        Click(w, kIdKaishi);
    }
    EXPECT_EQ(printed(), 0);
    std::filesystem::remove(dataFolder() / "out.pdf");
    {
        ScriptedDialogs dialogs;
        dialogs.Answer([](QDialog& d) { Press(d, 1); });
        Click(w, kIdKaishi);
    }
    ASSERT_TRUE(std::filesystem::exists(dataFolder() / "out.pdf"));
    EXPECT_EQ(static_cast<int>(formpdf::PdfPages(spec.outputFile).size()), view->Printing().PageCount());
    EXPECT_EQ(Val(view->Printing().Request()->lastPage), kTanpyouAllPagesLast);
    EXPECT_EQ(printed(), 1);
}

// An envelope printed from its preview: the end of printing frees the form's pages, and the
// preview still shown draws its page again, not a blank one.
TEST_F(TanpyouInsatsuWndTest, TheEnvelopePreviewShowsItsPageAgainAfterPrintingFromIt)
{
    auto view = MakeView(0);
    view->OnCommand(32898);
    CTanpyouInsatsuWnd& w = Wnd(*view);
    ClickFormat(w, 11);  // 封筒(縦書)
    Click(w, kIdPreview);
    ASSERT_EQ(view->Mode(), 5);
    ASSERT_EQ(Val(view->Printing().Request()->form), 31);
    CInsatsuPreviewWnd* preview = view->Preview();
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
        dialogs.Answer([](QDialog& d) { Press(d, 1); });  // all pages
        ClickPaneButton(preview->Button(PrintingIds::kBtnPrintStart));
    }
    ASSERT_TRUE(std::filesystem::exists(dataFolder() / "out.pdf"));
    ASSERT_EQ(view->Mode(), 5);
    EXPECT_EQ(inked(), before);
}

}  // namespace

// The cover switched before a preview is the cover after it: it is written as the preview opens,
// where a refused write is told and keeps the print window, not silently as the window hides.
TEST_F(TanpyouInsatsuWndTest, TheCoverSwitchedBeforeThePreviewIsKeptAfterIt)
{
    auto view = MakeView(0);
    view->OnCommand(32898);
    CTanpyouInsatsuWnd& w = Wnd(*view);
    const std::string before = SjisFieldText(w.Model().Kagami().honorific);
    ClickCell(w, 7);  // the honorific, switched by a click
    const std::string honorific = SjisFieldText(w.Model().Kagami().honorific);
    ASSERT_NE(honorific, before);
    ClickFormat(w, 1);
    const auto endPreview = [&] {
        TanpyouNotify n;
        n.code = kTanpyouNotifyPreviewEnd;
        view->OnNotify(n);
    };

    messages.Clear();
    RefuseFileOp(FileOp::Write, ENOSPC);
    Click(w, kIdPreview);
    ClearFileFaults();
    EXPECT_EQ(view->Mode(), 4);
    ASSERT_EQ(messages.Messages().size(), 1u);
    EXPECT_EQ(messages.Messages()[0].text, "鑑の内容を保存できませんでした。\nディスクの空き容量が足りません。");
    EXPECT_EQ(SjisFieldText(w.Model().Kagami().honorific), honorific);

    messages.Clear();
    Click(w, kIdPreview);
    ASSERT_EQ(view->Mode(), 5);
    endPreview();
    ASSERT_EQ(view->Mode(), 4);
    EXPECT_EQ(SjisFieldText(w.Model().Kagami().honorific), honorific);
    EXPECT_TRUE(messages.Messages().empty());
}
