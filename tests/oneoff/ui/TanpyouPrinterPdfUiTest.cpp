// A one-off document of 60 rows printed to PDF through its print run and the statement printer,
// separate cover and one-piece forms on B5 and A4 in both orientations: the PDF has the pages the
// page list plans and pdftotext shows the statement; the first statement pages for the eye
// (build/screenshots/tanpyou-meisai-*.png).
#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <gtest/gtest.h>

#include "common/TanpyouJouhouRec.h"
#include "oneoff/TanpyouInsatsu.h"
#include "oneoff/TanpyouMeisai.h"
#include "oneoff/TanpyouPrinter.h"
#include "platform/Cp932.h"
#include "printing/ui/InsatsuPrinter.h"
#include "printing/ui/PrintJobRunner.h"
#include "support/FormPdf.h"
#include "support/KoujiFixture.h"
#include "support/TestEnv.h"

using namespace fixture;

namespace {

// Members are declared so that print is destroyed first: the job holds plain pointers to header
// and rows, and print is also given printer, so all three have to outlive it.
class TanpyouPrinterPdfUiTest : public DataFolderTest {
protected:
    void SetUp() override
    {
        DataFolderTest::SetUp();
        spec.outputFile = QString::fromStdString((dataFolder() / "out.pdf").string());
        // This sets the application-wide printer, so the PDF path must be in spec before the call,
        // and TearDown has to clear it again for later tests.
        CInsatsuPrinter::App().SetTestPrinter(spec);
        Set(header.kenmei, "事務所改修工事");
        Set(header.mitsumoriNo, "Q-101");
        // Amounts are held in ten-thousandths, so this prints as 98,765. It is deliberately not
        // the sum of the rows (60 × 24,680 = 1,480,800), which lets the last-page check tell the
        // header's total from a computed one.
        header.goukei = 98765 * 10000LL;
        // Size the vector before its data() goes into the job; a later resize could move the rows
        // and leave that pointer dangling. The loop fills indexes 0 to 59, so kTanpyouRows must be
        // at least 60.
        rows.resize(kTanpyouRows);
        for (int i = 0; i < 60; ++i) {
            TanpyouMeisaiRec& r = rows[static_cast<std::size_t>(i)];
            r.kind = kTanpyouMaterial;
            Set(r.name, ("照明器具" + std::to_string(i + 1)).c_str());
            Set(r.unit, "台");
            r.suuryou = 2 * 10000LL;
            r.uriTanka = 12340 * 10000LL;
            r.uriKingaku = 24680 * 10000LL;
        }
        TanpyouInsatsuJob job;
        job.header = &header;
        job.rows = rows.data();
        // Zero-based index of the last filled row, so 59 stands for 60 rows.
        job.lastRow = 59;
        print.SetJob(job);
        print.SetPrinter(&printer);
    }
    void TearDown() override
    {
        CInsatsuPrinter::App().SetTestPrinter(std::nullopt);
        DataFolderTest::TearDown();
    }

    TestPrinterSpec spec;
    TanpyouJouhouRec header;
    std::vector<TanpyouMeisaiRec> rows;
    CTanpyouPrinter printer;
    CTanpyouInsatsu print;
};

TEST_F(TanpyouPrinterPdfUiTest, SeparateAndOnePieceFormsOnEveryPaper)
{
    for (int form : {1, 2, 3, 4}) {
        for (int paper : {kPaperB5, kPaperA4}) {
            // A fresh request for each pass carries nothing over. print gets its address, so it
            // must stay alive until the last use of print in the pass.
            InsatsuShijiRec request;
            Set(request.name, "見積書");
            request.form = form;
            request.paper = static_cast<std::int16_t>(paper);
            request.orientation = form <= 2 ? kOrientLandscape : kOrientPortrait;
            request.copies = 1;
            print.SetRequest(&request);
            // Without this, a run that wrote nothing could be judged by the previous pass's PDF.
            std::filesystem::remove(dataFolder() / "out.pdf");
            unsigned printed = 0;
            ASSERT_EQ(RunPrintJob(print, print.DocumentName(), nullptr, &printed), PrintJobResult::Printed);
            const QStringList pages = formpdf::PdfPages(spec.outputFile);
            SCOPED_TRACE(std::to_string(form) + "/" + std::to_string(paper));
            EXPECT_EQ(pages.size(), print.PageCount());
            EXPECT_EQ(static_cast<int>(printed), print.PageCount());
            // Fatal on purpose, because pages[1] is indexed below.
            ASSERT_GE(pages.size(), 2);
            const bool separate = form == 1 || form == 3;
            // The separate forms head their statement pages; the one-piece ones carry the table.
            EXPECT_EQ(pages[1].contains(QStringLiteral("[明細書]")), separate);
            EXPECT_TRUE(pages[1].contains(QStringLiteral("名称／規格")));
            // Only row 60 has this name, so finding it shows that the rows were printed to the
            // end. All pages are joined because its page depends on form and paper.
            EXPECT_TRUE(pages.join("").contains(QStringLiteral("照明器具60")));
            EXPECT_TRUE(pages.back().contains(QStringLiteral("合計")));
            EXPECT_TRUE(pages.back().contains(QStringLiteral("98,765")));
            if (separate) {
                EXPECT_TRUE(pages[1].contains(QStringLiteral("No.Q-101")));
                EXPECT_TRUE(pages[1].contains(QStringLiteral("P-1")));
                EXPECT_TRUE(pages[1].contains(QStringLiteral("次ページへ続く")));
                const QString folder = QCoreApplication::applicationDirPath() + "/screenshots";
                QDir().mkpath(folder);
                // Renders only page 2, at 60 dpi. The exit code is ignored, so the picture never
                // decides the test.
                QProcess::execute(QStringLiteral("pdftoppm"),
                                  {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("60"), QStringLiteral("-f"),
                                   QStringLiteral("2"), QStringLiteral("-l"), QStringLiteral("2"), spec.outputFile,
                                   folder + QStringLiteral("/tanpyou-meisai-%1-%2").arg(form).arg(paper)});
            }
        }
    }
}

}  // namespace
