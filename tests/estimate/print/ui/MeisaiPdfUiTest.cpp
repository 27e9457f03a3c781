// The statement forms printed to PDF from a generated job on every paper and orientation they
// allow, read back with pdftotext; and one page of each drawn into an image for the eye
// (build/screenshots/meisai-*.png).
#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QPainter>
#include <QPrinter>
#include <QProcess>
#include <gtest/gtest.h>

#include <cstddef>
#include <functional>

#include "platform/Cp932.h"
#include "platform/LittleEndian.h"
#include "platform/ui/QtFormDevice.h"
#include "estimate/print/GenkaHikakuForm.h"
#include "estimate/print/GenkaShousaiForm.h"
#include "estimate/print/UchiwakeMeisaiForm.h"
#include "printing/ui/InsatsuPrinter.h"
#include "settings/JishaJouhou.h"
#include "support/FormPdf.h"
#include "support/KoujiFixture.h"
#include "support/TestEnv.h"

using namespace fixture;

namespace {

// Prints generated jobs through three statement forms and searches the text of the resulting PDF.
// For every run the test writes a sample job, wraps its items in a ListSource, binds a form to
// both, and lets PlanItemPages turn each item into page records; Print then draws one PDF page for
// each record. Page numbers run on across items, so the number printed on the last page must equal
// the number of records. Forms are bound before they draw, and where the line count comes from the
// bound form, before the pages are planned. A second test draws single pages into images.
constexpr const char* kJob = "0A1B2C3D4E5F6";

// Serves items by a number that counts from 1, out of its own copy of the rows. With two rows
// stored, 2 returns rows_[1] and 1, 3 sets kind to 0 and returns 0, and 0 or a number above
// kKoujiKouseiRows returns 0 without touching the record.
class ListSource : public IKoumokuSource {
public:
    explicit ListSource(const std::vector<KoujiKouseiRec>& rows) : rows_(rows) {}
    int GetKoumoku(int n, KoujiKouseiRec* rec) const override
    {
        if (n < 1 || n > kKoujiKouseiRows) return 0;
        if (n > static_cast<int>(rows_.size())) {
            rec->kind = 0;
            return 0;
        }
        *rec = rows_[static_cast<std::size_t>(n - 1)];
        return 1;
    }

private:
    std::vector<KoujiKouseiRec> rows_;
};

// One print run: each page drawn by `draw` with the device in the paper's units.
using DrawPage = std::function<void(IFormDevice&, const InsatsuPageRec&)>;

class MeisaiPdfUiTest : public DataFolderTest {
protected:
    void SetUp() override
    {
        DataFolderTest::SetUp();
        CJishaJouhou::Clear(TheJishaJouhou().Rec(0));
        // These forms are checked for the company name in field 11, so that is the one field
        // filled after the record is cleared.
        SetJishaField(TheJishaJouhou().Rec(0), 11, Utf8ToCp932("見本電設株式会社").value());
    }
    void TearDown() override
    {
        CInsatsuPrinter::App().SetTestPrinter(std::nullopt);
        CJishaJouhou::Clear(TheJishaJouhou().Rec(0));
        DataFolderTest::TearDown();
    }

    // Returns the text of the whole PDF as one string. Checks on it show that something was
    // printed on some page, not on which one.
    QString Print(const QString& name, int paper, int orientation, const std::vector<InsatsuPageRec>& pages,
                  const DrawPage& draw)
    {
        const QString pdf = QString::fromStdString((dataFolder() / (name.toStdString() + ".pdf")).string());
        EXPECT_TRUE(formpdf::PrintPages(pdf, paper, orientation, pages.size(),
                                        [&](IFormDevice& dc, std::size_t i) { draw(dc, pages[i]); }));
        return formpdf::PdfText(pdf);
    }

    // The first page drawn into an image at 100 dpi (A4 landscape 1169 x 827).
    void Grab(const QString& name, int paper, int orientation, const InsatsuPageRec& page, const DrawPage& draw)
    {
        formpdf::GrabPage("meisai-" + name, QString::fromStdString((dataFolder() / "grab.pdf").string()), paper,
                          orientation, [&](IFormDevice& dc) { draw(dc, page); });
    }

    static InsatsuShijiRec Request(int form, int paper, int orientation)
    {
        InsatsuShijiRec r;
        r.form = form;
        r.paper = static_cast<std::int16_t>(paper);
        r.orientation = static_cast<std::int16_t>(orientation);
        return r;
    }
};

TEST_F(MeisaiPdfUiTest, EveryFormOnEveryPaperItAllows)
{
    // Three methods, each with four statement runs and two comparison runs, give 18 PDFs before
    // the detailed comparison.
    for (int method : {kMethodBugake, kMethodTantai, kMethodFukugou}) {
        const SampleJob job = WriteSampleJob(kJob, method, 2, 40);
        const ListSource source(job.kousei);
        SCOPED_TRACE(method);

        // The itemised statement: B5 and A4, both orientations.
        for (int paper : {kPaperB5, kPaperA4}) {
            for (int orientation : {0, 1}) {
                CUchiwakeMeisaiForm form;
                form.Bind(Request(orientation == 0 ? 5 : 6, paper, orientation), method, 0, &job.header, &source, 0);
                std::vector<InsatsuPageRec> pages;
                for (const KoujiKouseiRec& k : job.kousei) {
                    // LinesPerPage is asked of the form after Bind has given it the paper and
                    // orientation. The last argument is the number of the item's first page: if
                    // the items before it filled 3 pages, this one starts at 4.
                    const auto item = PlanItemPages(kPageUchiwake, k.key, k.rowNumber, k.name, k.bugakeLastRow,
                                                    form.LinesPerPage(), false, static_cast<int>(pages.size()) + 1);
                    pages.insert(pages.end(), item.begin(), item.end());
                }
                const QString text = Print(QStringLiteral("uchiwake-%1-%2-%3").arg(method).arg(paper).arg(orientation),
                                           paper, orientation, pages, [&](IFormDevice& dc, const InsatsuPageRec& p) {
                                               form.PrintPage(dc, nullptr, p, PageOptions{.symbols = 1});
                                           });
                SCOPED_TRACE(text.left(600).toStdString());
                EXPECT_TRUE(text.contains(QStringLiteral("[内訳明細書]")));
                EXPECT_TRUE(text.contains(QStringLiteral("見本ビル新築工事")));
                EXPECT_TRUE(text.contains(QStringLiteral("幹線設備工事2")));
                EXPECT_TRUE(text.contains(QStringLiteral("見本電設株式会社")));
                // Holds only if the numbering ran on through all the items without starting again.
                EXPECT_TRUE(text.contains(QStringLiteral("工No.%1").arg(pages.size())));
                // The sample rows differ by method, so a different product name shows that the
                // rows of the right method were read.
                EXPECT_TRUE(text.contains(method == kMethodBugake   ? QStringLiteral("ＶＶＦケーブル")
                                          : method == kMethodTantai ? QStringLiteral("コンセント")
                                                                    : QStringLiteral("分電盤")));
                EXPECT_TRUE(text.contains(QStringLiteral("¥54,321")));
                // pdftotext ends each page with a form feed, so counting them counts the pages.
                EXPECT_EQ(text.count(QChar('\f')), static_cast<int>(pages.size()));
            }
        }

        // The cost comparison: B4 (0.1 mm) and A4 (0.01 mm), landscape; a summary page first.
        std::vector<SoukatuGyouRec> soukatu(kSoukatuRows);
        Set(soukatu[0].name, "幹線設備工事 1");
        soukatu[0].kind = kSoukatuKoumoku;
        // The amounts are written as raw 8-byte integers from the start of the field, so the steps
        // below are byte offsets and not array indexes.
        auto* row = reinterpret_cast<unsigned char*>(&soukatu[0]) + offsetof(SoukatuGyouRec, amount);
        // Pair 0 fills slots 0 and 1, at bytes 0 and 8; pair 2 fills slots 2 and 3, at bytes 16
        // and 24. Each gets 120,000 against 90,000, and (120,000 - 90,000) / 120,000 is the 25.0%
        // looked for below.
        for (int pair : {0, 2}) {
            PutInt64(row + 8 * pair, M(120000));
            PutInt64(row + 8 * pair + 8, M(90000));
        }
        for (int paper : {kPaperB4, kPaperA4}) {
            CGenkaHikakuForm form;
            form.Bind(Request(23, paper, 0), &job.header, &source, method, 0, 0);
            const int R = CGenkaHikakuForm::GetRowsPerPage(paper);
            // The summary page takes number 1, so the first item page planned after it gets number
            // 2.
            std::vector<InsatsuPageRec> pages(1);
            pages[0].pageType = kPageHikakuSoukatu;
            pages[0].pageNo = 1;
            for (const KoujiKouseiRec& k : job.kousei) {
                const auto item = PlanItemPages(kPageHikakuKoumoku, k.key, k.rowNumber, k.name, k.bugakeLastRow, R,
                                                true, static_cast<int>(pages.size()) + 1);
                pages.insert(pages.end(), item.begin(), item.end());
            }
            const QString text = Print(QStringLiteral("hikaku-%1-%2").arg(method).arg(paper), paper, 0, pages,
                                       [&](IFormDevice& dc, const InsatsuPageRec& p) {
                                           form.PrintPage(dc, nullptr, soukatu.data(), p, PageOptions{});
                                       });
            SCOPED_TRACE(text.left(600).toStdString());
            // The heading is checked in two halves, which leaves open what stands between them.
            EXPECT_TRUE(text.contains(QStringLiteral("[見積")) && text.contains(QStringLiteral("原価比較表]")));
            EXPECT_TRUE(text.contains(QStringLiteral("実行予算")));
            EXPECT_TRUE(text.contains(QStringLiteral("25.0%")));  // the summary row's profit rate
            EXPECT_TRUE(text.contains(QStringLiteral("合計")));
            EXPECT_TRUE(text.contains(QStringLiteral("P%1").arg(pages.size())));
            EXPECT_TRUE(text.contains(method == kMethodBugake   ? QStringLiteral("ＶＶＦケーブル")
                                      : method == kMethodTantai ? QStringLiteral("コンセント")
                                                                : QStringLiteral("分電盤")));
        }
    }

    // The detailed comparison: A3 landscape.
    const SampleJob job = WriteSampleJob(kJob, kMethodBugake, 2, 60);
    const ListSource source(job.kousei);
    CGenkaShousaiForm form;
    form.Bind(Request(24, kPaperA3, 0), &job.header, &source, 0, 0, 0);
    std::vector<InsatsuPageRec> pages;
    for (const KoujiKouseiRec& k : job.kousei) {
        const auto item = PlanItemPages(kPageShousai, k.key, k.rowNumber, k.name, k.bugakeLastRow, 27, false,
                                        static_cast<int>(pages.size()) + 1);
        pages.insert(pages.end(), item.begin(), item.end());
    }
    // At 27 lines a page, 60 rows need 27 + 27 + 6, so three pages, and two items make six. The
    // ASSERT ends the test before a wrong plan is printed.
    ASSERT_EQ(pages.size(), 6u);
    const QString text = Print(QStringLiteral("shousai"), kPaperA3, 0, pages,
                               [&](IFormDevice& dc, const InsatsuPageRec& p) {
                                   form.PrintPage(dc, nullptr, nullptr, p, PageOptions{});
                               });
    EXPECT_TRUE(text.contains(QStringLiteral("[見積")) && text.contains(QStringLiteral("原価比較表]")));
    EXPECT_TRUE(text.contains(QStringLiteral("標準歩掛")));
    EXPECT_TRUE(text.contains(QStringLiteral("支給品")));
    EXPECT_TRUE(text.contains(QStringLiteral("5.00")));
    EXPECT_TRUE(text.contains(QStringLiteral("工No.6")));
}

TEST_F(MeisaiPdfUiTest, OnePageOfEachFormForTheEye)
{
    const SampleJob job = WriteSampleJob(kJob, kMethodBugake, 1, 30);
    const ListSource source(job.kousei);
    // Plans the pages of the single 30-row item and keeps just the first. With 29 or 27 lines a
    // page the item runs on to another page, which is not drawn.
    const auto first = [&](int type, int lines, bool reserve) {
        return PlanItemPages(type, 101, 1, job.kousei[0].name, 30, lines, reserve, 1)[0];
    };
    CUchiwakeMeisaiForm uchiwake;
    uchiwake.Bind(Request(5, kPaperA4, 0), 0, 0, &job.header, &source, 0);
    Grab(QStringLiteral("uchiwake"), kPaperA4, 0, first(kPageUchiwake, 29, false),
         [&](IFormDevice& dc, const InsatsuPageRec& p) { uchiwake.PrintPage(dc, nullptr, p, PageOptions{.statementFooter = 1, .copyMark = 1}); });
    CGenkaHikakuForm hikaku;
    hikaku.Bind(Request(23, kPaperB4, 0), &job.header, &source, 0, 0, 0);
    // An item page, not a summary page, so null is passed for the summary rows when it is drawn.
    InsatsuPageRec hp = first(kPageHikakuKoumoku, 33, true);
    Grab(QStringLiteral("hikaku"), kPaperB4, 0, hp,
         [&](IFormDevice& dc, const InsatsuPageRec& p) { hikaku.PrintPage(dc, nullptr, nullptr, p, PageOptions{}); });
    CGenkaShousaiForm shousai;
    shousai.Bind(Request(24, kPaperA3, 0), &job.header, &source, 0, 0, 0);
    Grab(QStringLiteral("shousai"), kPaperA3, 0, first(kPageShousai, 27, false), [&](IFormDevice& dc, const InsatsuPageRec& p) {
        shousai.PrintPage(dc, nullptr, nullptr, p, PageOptions{});
    });
    const QString folder = QCoreApplication::applicationDirPath() + QStringLiteral("/screenshots");
    // One picture stands for all three. The path must match the folder the grab writes to and the
    // prefix added by Grab.
    EXPECT_TRUE(QFile::exists(folder + "/meisai-uchiwake.png"));
}

}  // namespace
