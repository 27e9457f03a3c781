/*
 * Fills a fresh data folder with one major category, one middle category and three composites,
 * then runs the list printer over them in two ways. RunFukugouListPrint writes a PDF whose text is
 * read back and checked; after that the printer's own steps, Setup, Paginate and PrintPage, are
 * called directly to grab page 1 on A4 and B4. Amounts are integers in units of 1/10000, so
 * 15000000 has to print as 1,500.0. Each record is written before its children, because they take
 * its key as their parent key.
 */
#include <QCoreApplication>
#include <QFile>
#include <gtest/gtest.h>

#include "materials/composite/ui/FukugouListPrint.h"
#include "platform/Cp932.h"
#include "printing/InsatsuShoshiki.h"
#include "printing/ui/InsatsuPrinter.h"
#include "support/FormPdf.h"
#include "support/TestEnv.h"

namespace {

// If the text has no CP932 form, value() throws, so a bad literal stops the test instead of
// storing a wrong name.
std::string Sj(const char* utf8) { return Utf8ToCp932(utf8).value(); }

class FukugouListPrintTest : public DataFolderTest {
protected:
    void TearDown() override
    {
        // The test printer is set on the one shared application object, so without this reset
        // later tests would print to this test's file.
        CInsatsuPrinter::App().SetTestPrinter(std::nullopt);
        DataFolderTest::TearDown();
    }
};

// The entry the composite view calls for 32704: the middle categories of a major category to the
// printer (a PDF here), the division's name as the document; the first page grabbed on both papers.
TEST_F(FukugouListPrintTest, MiddleCategoriesPrintToPdf)
{
    FukugouDaibunruiRec major;
    // One slot for each row that can be printed: index 0 is row 1, and the request below asks for
    // rows 1 to 200.
    FukugouChuubunruiRec middles[200] = {};
    {
        CFukugouDb db;
        ASSERT_EQ(db.Open(1), 1);
        major.division = 1;
        CopySjisField(major.name, Sj("電線管"));
        major.row = 1;
        ASSERT_EQ(db.WriteMajor(major), 1);
        middles[0].parentKey = major.key;
        CopySjisField(middles[0].name, Sj("ＶＥ管"));
        middles[0].row = 1;
        ASSERT_EQ(db.WriteMiddle(middles[0]), 1);
        for (int n = 1; n <= 3; ++n) {
            FukugouShousaiRec c;
            c.parentKey = middles[0].key;
            CopySjisField(c.name, Sj("ＶＥ管露出配管") + std::to_string(n));
            CopySjisField(c.spec, Sj("ＶＥ２２"));
            CopySjisField(c.unit, Sj("ｍ"));
            c.price = 15000000;
            c.cost = 12345000;
            c.row = static_cast<std::int16_t>(n);
            const int types[] = {1, 2, 3, 4, 5};
            for (int k = 0; k < 5; ++k) {
                FukugouKouseiRec& r = c.rows[k];
                r.type = static_cast<std::int16_t>(types[k]);
                CopySjisField(r.name, Sj(types[k] == 5 ? "合計" : "ＶＥ管２２"));
                r.quantity = 10000;
                r.quoteAmount = 5000000;
                r.actualAmount = 4000000;
                if (types[k] == 1) r.SetMaterialPrice(5000000);
            }
            if (n == 2) {  // figures with more or fewer decimals than their columns show
                c.cost = 12345600;                  // 1,234.56
                c.rows[0].SetMaterialPrice(125000);  // 12.5
                c.rows[0].quoteAmount = 41625;       // 4.1625
            }
            ASSERT_EQ(db.WriteDetail(c), 1);
        }
    }
    TestPrinterSpec spec;
    const QString file = QString::fromStdString((dataFolder() / "fukugou_list.pdf").string());
    spec.outputFile = file;
    CInsatsuPrinter::App().SetTestPrinter(spec);
    CFukugouZaiPrinter printer;
    FukugouListPrintRequest r;
    r.divisionName = Sj("電気設備");
    r.kind = 1;
    r.paper = kPaperA4;
    r.orientation = kOrientPortrait;
    r.firstRow = 1;
    r.lastRow = 200;
    FukugouListPrintRequest none = r;
    none.kind = 2;
    FukugouChuubunruiRec empty{};
    // Kind 2 with an empty middle category and no composite has nothing to list, and the run has
    // to report that with false.
    EXPECT_FALSE(RunFukugouListPrint(printer, none, 1, &major, &empty, nullptr, nullptr));
    ASSERT_TRUE(RunFukugouListPrint(printer, r, 1, &major, middles, nullptr, nullptr));
    const QStringList pages = formpdf::PdfPages(file);
    ASSERT_EQ(pages.size(), 1);
    EXPECT_TRUE(pages[0].contains(QStringLiteral("[複合材料一覧表]"))) << pages[0].toStdString();
    EXPECT_TRUE(pages[0].contains(QStringLiteral("中分類：ＶＥ管")));
    EXPECT_TRUE(pages[0].contains(QStringLiteral("ＶＥ管露出配管3")));
    EXPECT_TRUE(pages[0].contains(QStringLiteral("1,500.0")));
    EXPECT_TRUE(pages[0].contains(QStringLiteral("500.00")));
    // The cost shows one decimal and the other two figures show two: 1,234.56 becomes 1,234.6,
    // 12.5 becomes 12.50 and 4.1625 becomes 4.16.
    for (const char* even : {"1,234.6", "12.50", "4.16"}) EXPECT_TRUE(pages[0].contains(QLatin1String(even))) << even;
    // The text 4.1625 contains 4.16, so the check above would also pass on an unrounded figure;
    // this one rules that out.
    for (const char* uneven : {"1,234.56", "4.1625"}) EXPECT_FALSE(pages[0].contains(QLatin1String(uneven))) << uneven;
    // QFile::copy does not overwrite, so the copy of an earlier run has to go first.
    QFile::remove(QCoreApplication::applicationDirPath() + "/fukugou_list.pdf");
    QFile::copy(file, QCoreApplication::applicationDirPath() + "/fukugou_list.pdf");
    for (int paper : {kPaperA4, kPaperB4}) {
        FukugouListPrintRequest g = r;
        g.paper = static_cast<std::int16_t>(paper);
        ASSERT_EQ(printer.Setup(g, 1, &major, middles, nullptr), 1);
        printer.SetCompanyName(Sj("ミトセ電設"));
        printer.Paginate();
        formpdf::GrabPage(paper == kPaperA4 ? "fukugou_list_a4" : "fukugou_list_b4", file, paper, kOrientPortrait,
                          [&](IFormDevice& dev) {
                              dev.SetMappingMode(MappingMode::LoMetric);
                              printer.PrintPage(dev, 1);
                          });
    }
}

}  // namespace
