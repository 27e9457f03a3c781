// Print jobs through the runner: a PDF of the test owner on every paper (pdfinfo reads back
// sizes and orientations), the progress dialog, Cancel, and jobs that cannot start.
#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QTest>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QWidget>
#include <algorithm>
#include <filesystem>
#include <gtest/gtest.h>

#include "common/ui/InsatsuChuuDlg.h"
#include "printing/PageTestOwner.h"
#include "printing/ui/InsatsuPrinter.h"
#include "printing/ui/PrintJobRunner.h"
#include "support/PackedValue.h"
#include "support/ScriptedDialogs.h"
#include "support/TypeText.h"
#include "support/TestEnv.h"

namespace {

struct PdfInfo {
    int pages = 0;
    double widthMm = 0;
    double heightMm = 0;
};

PdfInfo ReadPdfInfo(const QString& file)
{
    QProcess p;
    p.start(QStringLiteral("pdfinfo"), {file});
    p.waitForFinished(10000);
    const QString out = QString::fromUtf8(p.readAllStandardOutput());
    PdfInfo info;
    const auto pages = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(out);
    if (pages.hasMatch()) info.pages = pages.captured(1).toInt();
    const auto size = QRegularExpression(QStringLiteral("Page size:\\s+([\\d.]+) x ([\\d.]+) pts")).match(out);
    if (size.hasMatch()) {
        info.widthMm = size.captured(1).toDouble() * 25.4 / 72;
        info.heightMm = size.captured(2).toDouble() * 25.4 / 72;
    }
    return info;
}

class PrintJobRunnerUiTest : public DataFolderTest {
protected:
    void SetUp() override
    {
        DataFolderTest::SetUp();
        spec.outputFile = QString::fromStdString((dataFolder() / "out.pdf").string());
        CInsatsuPrinter::App().SetTestPrinter(spec);
    }
    void TearDown() override
    {
        CInsatsuPrinter::App().SetTestPrinter(std::nullopt);
        DataFolderTest::TearDown();
    }
    void UsePrinter(const TestPrinterSpec& s) { CInsatsuPrinter::App().SetTestPrinter(s); }

    TestPrinterSpec spec;
    QWidget mainWindow;
};

CInsatsuChuuDlg* ProgressDialog()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* d = qobject_cast<CInsatsuChuuDlg*>(w); d && d->isVisible()) return d;
    return nullptr;
}

}  // namespace

TEST_F(PrintJobRunnerUiTest, EveryPaperPrintsToPdfInItsSizeAndOrientation)
{
    const struct {
        int paper;
        double w, h;  // portrait, mm
    } papers[] = {
        {kPaperB5, 182, 257}, {kPaperB4, 257, 364}, {kPaperA4, 210, 297}, {kPaperA3, 297, 420},
        {kPaperKaku2, 257, 364}, {kPaperKaku3, 210, 297}, {kPaperChou3, 182, 257},  // envelopes on their sheets
        {kPaperHagaki, 100, 148}, {kPaperTackSeal, 210, 297},
    };
    for (const auto& c : papers) {
        for (int orientation : {kOrientPortrait, kOrientLandscape}) {
            const std::string where = std::to_string(c.paper) + "/" + std::to_string(orientation);
            const QString file = QString::fromStdString(
                (dataFolder() / ("p" + std::to_string(c.paper) + "_" + std::to_string(orientation) + ".pdf")).string());
            TestPrinterSpec s = spec;
            s.outputFile = file;
            UsePrinter(s);
            PageTestOwner owner;
            owner.paper = c.paper;
            owner.orientation = orientation;
            unsigned printed = 0;
            ASSERT_EQ(RunPrintJob(owner, "TEST", &mainWindow, &printed), PrintJobResult::Printed) << where;
            EXPECT_EQ(printed, 3u);
            EXPECT_EQ(CInsatsuPrinter::App().Orientation(), orientation) << where;
            const PdfInfo info = ReadPdfInfo(file);
            EXPECT_EQ(Val(info.pages), 3) << where;
            const double w = orientation ? c.w : c.h;
            const double h = orientation ? c.h : c.w;
            EXPECT_NEAR(info.widthMm, w, 1.0) << where;
            EXPECT_NEAR(info.heightMm, h, 1.0) << where;
        }
    }
    // A PDF printer says where the job went.
    ASSERT_FALSE(messages.Messages().empty());
    EXPECT_NE(messages.Messages().back().text.find("に保存しました"), std::string::npos);
}

TEST_F(PrintJobRunnerUiTest, ProgressDialogDisablesTheMainWindowAndCancelEndsBeforeTheNextPage)
{
    PageTestOwner owner;
    owner.pages = 4;
    QString port;
    QString page;
    bool disabled = false;
    owner.onPage = [&](unsigned n) {
        CInsatsuChuuDlg* dlg = ProgressDialog();
        ASSERT_NE(dlg, nullptr);
        disabled = !mainWindow.isEnabled() && dlg->isEnabled();
        port = dlg->findChild<QLabel*>(QStringLiteral("1516"))->text();
        page = dlg->PageText();
        if (n == 2)  // ｷｬﾝｾﾙ while page 2 prints
            QTest::mouseClick(dlg->findChild<QPushButton*>(QStringLiteral("2")), Qt::LeftButton);
    };
    const std::string name = Utf8ToCp932("見積書見積書見積書見積書見積書見積書").value();
    EXPECT_EQ(RunPrintJob(owner, name, &mainWindow), PrintJobResult::Cancelled);
    EXPECT_EQ(Val(owner.printCalls), 2u);
    EXPECT_EQ(owner.log.back(), "end");
    EXPECT_TRUE(disabled);
    EXPECT_TRUE(mainWindow.isEnabled());
    EXPECT_EQ(port, spec.outputFile + QStringLiteral(" に出力中"));
    EXPECT_EQ(page, QStringLiteral("2"));
    EXPECT_EQ(ProgressDialog(), nullptr);
}

// An owner that ends the job itself after its last page: the dialog still reads the last page
// printed as the job ends, never one past it.
TEST_F(PrintJobRunnerUiTest, TheProgressDialogEndsOnTheLastPagePrinted)
{
    for (bool openEnded : {false, true}) {
        SCOPED_TRACE(openEnded);
        PageTestOwner owner;
        owner.pages = 3;
        owner.openEnded = openEnded;
        QString page;
        owner.onEnd = [&] {
            CInsatsuChuuDlg* dlg = ProgressDialog();
            ASSERT_NE(dlg, nullptr);
            page = dlg->PageText();
        };
        unsigned printed = 0;
        EXPECT_EQ(RunPrintJob(owner, "X", &mainWindow, &printed), PrintJobResult::Printed);
        EXPECT_EQ(printed, 3u);
        EXPECT_EQ(page, QStringLiteral("3"));
    }
}

// プリンタの設定 opens on what a print uses; a chosen printer since removed from the print service
// is named as gone rather than another printer shown in its place as if it were the one.
TEST(SetupDialogStartTest, OpensOnWhatAPrintUsesOrSaysThePrinterIsGone)
{
    const QStringList entries = {QStringLiteral("HBPDF"), QStringLiteral("HBPAUSED"), QStringLiteral("PDFファイル")};
    const struct {
        QString current;
        int index;
        QString note;
    } cases[] = {
        {QStringLiteral("HBPAUSED"), 1, QString()},
        {QString(), 2, QString()},  // a file
        {QStringLiteral("HBGONE"), -1,
         QStringLiteral("プリンタ「HBGONE」は印刷サービスにありません。別のプリンタを選んでください。")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.current.toStdString());
        const SetupDialogStart start = SetupDialogStartOf(entries, c.current);
        EXPECT_EQ(start.index, c.index);
        EXPECT_EQ(start.note, c.note);
    }
}

// A printer chosen earlier leaves the print service: 出力先 names it as gone, プリンタの設定
// cancelled keeps it the choice (no other queue is put in its place), and a print to it names it
// as gone and records nothing.
TEST_F(PrintJobRunnerUiTest, APrinterThatLeftThePrintServiceStaysTheChoiceAndAPrintNamesItGone)
{
    TestPrinterSpec s = spec;
    s.name = QStringLiteral("FIGQ2");
    s.queue = PrintQueueState{true, true, false};
    UsePrinter(s);
    CInsatsuPrinter& app = CInsatsuPrinter::App();
    EXPECT_EQ(PrintDestinationText(), QStringLiteral("FIGQ2"));
    QPrinter* printer = app.Printer();
    app.SetTestQueue(PrintQueueState{});  // the queue leaves
    EXPECT_EQ(PrintDestinationText(), QStringLiteral("FIGQ2（印刷サービスにありません）"));

    {
        ScriptedDialogs dialogs;
        QString note;
        dialogs.Answer([&note](QDialog& d) {
            QApplication::processEvents();
            if (auto* state = d.findChild<QLabel*>(QStringLiteral("PrinterState"))) note = state->text();
            d.reject();
        });
        app.RunSetupDialog(&mainWindow);
        EXPECT_EQ(dialogs.Titles(), QStringList{QStringLiteral("プリンタの設定")});
        EXPECT_EQ(note, QStringLiteral("プリンタ「FIGQ2」は印刷サービスにありません。別のプリンタを選んでください。"));
    }
    EXPECT_EQ(app.Printer(), printer);
    EXPECT_FALSE(app.IsPdf());
    EXPECT_TRUE(app.PrinterGone());
    EXPECT_EQ(app.PrinterName(), QStringLiteral("FIGQ2"));

    struct Owner : PageTestOwner {
        void OnPrintJobDone() override { ++done; }
        int done = 0;
    } owner;
    messages.Clear();
    EXPECT_EQ(RunPrintJob(owner, "X", &mainWindow), PrintJobResult::Refused);
    EXPECT_EQ(Val(owner.printCalls), 0u);
    EXPECT_EQ(owner.done, 0);
    ASSERT_EQ(messages.Messages().size(), 1u);
    EXPECT_EQ(messages.Messages()[0].text,
              "プリンタ「FIGQ2」は印刷サービスにありません。\nプリンタの設定で別のプリンタを選んでください。");
    EXPECT_FALSE(std::filesystem::exists(dataFolder() / "out.pdf"));
}

TEST_F(PrintJobRunnerUiTest, JobsThatCannotStart)
{
    const struct {
        bool present;
        std::optional<QPageSize::PageSizeId> refused;
        QList<QPageSize::PageSizeId> papers;
        int paper;
    } cases[] = {
        {false, std::nullopt, {}, kPaperA4},                                  // no printer
        {true, QPageSize::A3, {}, kPaperA3},                                  // refuses the paper
        {true, std::nullopt, {QPageSize::A4, QPageSize::JisB4}, kPaperA3},    // no A3
    };
    for (const auto& c : cases) {
        TestPrinterSpec s = spec;
        s.present = c.present;
        s.refused = c.refused;
        s.papers = c.papers;
        UsePrinter(s);
        messages.Clear();
        PageTestOwner owner;
        owner.paper = c.paper;
        EXPECT_EQ(RunPrintJob(owner, "X", &mainWindow), PrintJobResult::CannotStart);
        EXPECT_EQ(Val(owner.printCalls), 0u);
        ASSERT_EQ(messages.Messages().size(), 1u);
        EXPECT_EQ(messages.Messages()[0].text, "印刷ｼﾞｮﾌﾞを開始できませんでした。");
        EXPECT_TRUE(mainWindow.isEnabled());
    }
    UsePrinter(spec);
    EXPECT_FALSE([] {
        TestPrinterSpec s;
        s.papers = {QPageSize::A4};
        CInsatsuPrinter::App().SetTestPrinter(s);
        return CInsatsuPrinter::App().SupportsPaper(kPaperA3);
    }());
    EXPECT_TRUE(CInsatsuPrinter::App().SupportsPaper(kPaperA4));

    // An owner that declines prints nothing and says nothing.
    UsePrinter(spec);
    messages.Clear();
    PageTestOwner declining;
    declining.prepare = false;
    EXPECT_EQ(RunPrintJob(declining, "X", &mainWindow), PrintJobResult::NotPrepared);
    EXPECT_TRUE(messages.Messages().empty());
}

TEST_F(PrintJobRunnerUiTest, CapabilitiesFollowThePaperOffsetsAndResolution)
{
    TestPrinterSpec s = spec;
    s.resolution = 600;
    s.offset = QPoint(60, 120);
    UsePrinter(s);
    CInsatsuPrinter& p = CInsatsuPrinter::App();
    ASSERT_TRUE(p.SetPaper(kPaperB5, kOrientPortrait));
    EXPECT_EQ(p.PageSizeId(), QPageSize::JisB5);
    FormDeviceCaps caps = p.Caps();
    EXPECT_EQ(Val(caps.pixelsPerInchX), 600);
    EXPECT_NEAR(caps.physicalWidth, 182 / 25.4 * 600, 2);
    EXPECT_NEAR(caps.physicalOffsetX, 60, 1);
    EXPECT_NEAR(caps.physicalOffsetY, 120, 1);
    ASSERT_TRUE(p.SetPaper(kPaperHagaki, kOrientLandscape));
    caps = p.Caps();
    EXPECT_NEAR(caps.physicalWidth, 148 / 25.4 * 600, 2);
    EXPECT_EQ(p.Orientation(), 0);
}

// Printers are set up but none is the default: the print asks before it goes to a PDF file and
// says where a printer is chosen; No prints nothing.
TEST_F(PrintJobRunnerUiTest, WithPrintersButNoDefaultThePrintAsksBeforeAFile)
{
    TestPrinterSpec s = spec;
    s.queuesWithoutDefault = true;
    UsePrinter(s);
    for (const int answer : {IDNO, IDYES}) {
        messages.Clear();
        messages.QueueAnswer(answer);
        PageTestOwner owner;
        EXPECT_EQ(RunPrintJob(owner, "TEST", &mainWindow),
                  answer == IDYES ? PrintJobResult::Printed : PrintJobResult::Cancelled);
        ASSERT_FALSE(messages.Messages().empty());
        EXPECT_EQ(messages.Messages()[0].text,
                  "既定のプリンタが決まっていないため、PDFファイルに印刷します。\n"
                  "プリンタに印刷するときは「いいえ」を押し、プリンタの設定でプリンタを選んでください。\n\n"
                  "PDFファイルに印刷しますか？");
        EXPECT_EQ(messages.Messages()[0].buttons, MsgButtons::YesNo);
        EXPECT_EQ(messages.Messages().size(), answer == IDYES ? 2u : 1u);  // then where the file went
    }
}

// The proposed file takes no character that a USB stick (FAT, exFAT) or a Windows share refuses
// in a name: each becomes '_', as a separator does.
TEST_F(PrintJobRunnerUiTest, TheProposedPdfNameIsOneAStickTakes)
{
    TestPrinterSpec s = spec;
    s.askFile = true;
    s.documentsFolder = QString::fromStdString((dataFolder() / "文書").string());
    UsePrinter(s);
    ScriptedDialogs dialogs;
    QString shown;
    dialogs.Answer([&](QDialog& d) {
        shown = static_cast<QFileDialog&>(d).selectedFiles().value(0);
        d.reject();
    });
    PageTestOwner owner;
    RunPrintJob(owner, "TEST", &mainWindow, nullptr, QStringLiteral("S:1 \"本社\" a*b?c<d>e|f/g\\h"));
    EXPECT_EQ(shown, s.documentsFolder + QStringLiteral("/S_1 _本社_ a_b_c_d_e_f_g_h.pdf"));
}

// Without a printer the job asks for its PDF file: the job's own name in the documents folder is
// proposed, and a file that is already there is replaced only after a Yes (a No asks again).
TEST_F(PrintJobRunnerUiTest, APdfJobAsksForItsFileAndReplacesAFileOnlyWhenToldTo)
{
    TestPrinterSpec s = spec;
    s.askFile = true;
    s.documentsFolder = QString::fromStdString((dataFolder() / "文書").string());
    UsePrinter(s);
    const QString title = QStringLiteral("2026-001 倉庫動力設備 見積書");
    const QString proposed = s.documentsFolder + QStringLiteral("/") + title + QStringLiteral(".pdf");
    const QString other = s.documentsFolder + QStringLiteral("/別名.pdf");
    ScriptedDialogs dialogs;
    const auto enter = [](const QString& name) {
        return [name](QDialog& d) {
            auto* edit = d.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            ASSERT_NE(edit, nullptr);
            edit->selectAll();
            if (!name.isEmpty()) CommitText(edit, name);
            QTest::keyClick(edit, Qt::Key_Return);
        };
    };
    // The first print takes the proposal as it stands.
    QString shown;
    dialogs.Answer([&](QDialog& d) {
        shown = static_cast<QFileDialog&>(d).selectedFiles().value(0);
        enter({})(d);
    });
    PageTestOwner owner;
    EXPECT_EQ(RunPrintJob(owner, "TEST", &mainWindow, nullptr, title), PrintJobResult::Printed);
    EXPECT_EQ(shown, proposed);
    ASSERT_TRUE(QFileInfo::exists(proposed));
    const qint64 size = QFileInfo(proposed).size();
    {
        QFile mark(proposed);
        ASSERT_TRUE(mark.open(QIODevice::Append));
        mark.write("kept");
    }

    // Again: the file is there. No → asked again, another name is taken; the first file is kept.
    messages.QueueAnswer(IDNO);
    dialogs.Answer(enter({}));
    dialogs.Answer(enter(QStringLiteral("別名")));
    PageTestOwner second;
    EXPECT_EQ(RunPrintJob(second, "TEST", &mainWindow, nullptr, title), PrintJobResult::Printed);
    EXPECT_EQ(QFileInfo(proposed).size(), size + 4);
    EXPECT_TRUE(QFileInfo::exists(other));
    const auto asked = std::find_if(messages.Messages().begin(), messages.Messages().end(), [](const MessageRequest& m) {
        return m.text.find("は既にあります。\n置き換えますか？") != std::string::npos;
    });
    ASSERT_NE(asked, messages.Messages().end());
    EXPECT_EQ(asked->buttons, MsgButtons::YesNo);

    // Yes replaces it; a cancel prints nothing.
    messages.QueueAnswer(IDYES);
    dialogs.Answer(enter({}));
    PageTestOwner third;
    EXPECT_EQ(RunPrintJob(third, "TEST", &mainWindow, nullptr, title), PrintJobResult::Printed);
    {
        QFile replaced(proposed);
        ASSERT_TRUE(replaced.open(QIODevice::ReadOnly));
        EXPECT_FALSE(replaced.readAll().endsWith("kept"));
    }
    dialogs.Answer(QDialog::Rejected);
    PageTestOwner fourth;
    EXPECT_EQ(RunPrintJob(fourth, "TEST", &mainWindow, nullptr, title), PrintJobResult::Cancelled);
    EXPECT_EQ(Val(fourth.printCalls), 0u);
}
