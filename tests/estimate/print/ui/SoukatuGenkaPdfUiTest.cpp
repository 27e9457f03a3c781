// The summary statement and the cost table printed to PDF through the Qt form device and read
// back with pdftotext; one page of each drawn into an image for the eye
// (build/screenshots/soukatu-meisai.png, genka-a4.png, genka-b4.png).
#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QPainter>
#include <QPrinter>
#include <QProcess>
#include <gtest/gtest.h>

#include <functional>

#include "common/SoukatuGyou.h"
#include "estimate/print/SoukatuMeisaiPrinter.h"
#include "estimate/print/ZairyouKubunGenkaTable.h"
#include "platform/Cp932.h"
#include "platform/LittleEndian.h"
#include "platform/ui/QtFormDevice.h"
#include "printing/ui/InsatsuPrinter.h"
#include "settings/JishaJouhou.h"
#include "support/FormPdf.h"
#include "support/KoujiFixture.h"
#include "support/TestEnv.h"

using namespace fixture;

namespace {

// The header, the two files written for the cost table and the call that aggregates them all carry
// this id; a different id in one place would send the aggregation to files that were not written.
constexpr const char* kJob = "0A1B2C3D4E5F6";

using Draw = std::function<void(IFormDevice&, const InsatsuPageRec&)>;

// A job of exactly one item, with key 101. The cost table test writes its take-off and result
// files under the same key, which is how the aggregation gets from this record to the rows.
class SingleItem : public IKoumokuSource {
public:
    int GetKoumoku(int n, KoujiKouseiRec* rec) const override
    {
        // Item numbers start at 1; another number returns 0 and leaves *rec as it was.
        if (n != 1) return 0;
        *rec = Koumoku(101, "1", "幹線設備", 1);
        return 1;
    }
};

class SoukatuGenkaPdfUiTest : public DataFolderTest {
protected:
    void SetUp() override
    {
        DataFolderTest::SetUp();
        // The company record is shared by the whole process, so TearDown clears it again;
        // otherwise the name would reach tests that run later.
        SetJishaField(TheJishaJouhou().Rec(0), 11, Utf8ToCp932("見本電設株式会社").value());
        header = Header(kJob, 0, "本社ビル改修工事", "電灯設備", "M-12", "S-34");
        // PrintPage gets a bare pointer without a length, so all kSoukatuRows are allocated
        // although seven are filled; those from index 7 on keep their defaults.
        rows.resize(kSoukatuRows);
        const auto item = [&](int i, const char* name, double each, int count, const char* remark) {
            SoukatuGyouRec& r = rows[static_cast<std::size_t>(i)];
            r.kind = kSoukatuKoumoku;
            Set(r.name, name);
            Set(r.bikou, remark);
            SetRowInt16(r, kSoukatuCount, static_cast<std::int16_t>(count));
            // The count is a plain integer, so the scaled amount can be multiplied directly:
            // 860,000 yen × 2 gives the 1,720,000 looked for in the PDF.
            r.amount[0] = M(each) * count;
        };
        item(0, "1 幹線設備", 1250000, 1, "");
        item(1, "2 電灯コンセント設備", 860000, 2, "2棟分");
        item(2, "3 弱電設備（放送・インターホン・テレビ共聴）", 430000, 1, "既設利用");
        rows[3].kind = kSoukatuGoukei;
        Set(rows[3].name, "直接工事費計");
        // The totals are typed in, not added up here, and have to fit the rows: 1,250,000 +
        // 1,720,000 + 430,000 = 3,400,000; then 170,000 more and 70,000 less give the 3,500,000 of
        // the last row.
        rows[3].amount[0] = M(3400000);
        rows[4].kind = kSoukatuKeihi;
        Set(rows[4].name, "現場管理費");
        rows[4].amount[0] = M(170000);
        rows[5].kind = kSoukatuNebiki;
        Set(rows[5].name, "出精値引");
        // The discount is stored as a positive amount; the △ expected in the PDF comes from the
        // printing.
        rows[5].amount[0] = M(70000);
        rows[6].kind = kSoukatuGoukei;
        Set(rows[6].name, "合           計");
        rows[6].amount[0] = M(3500000);
    }
    void TearDown() override
    {
        CInsatsuPrinter::App().SetTestPrinter(std::nullopt);
        CJishaJouhou::Clear(TheJishaJouhou().Rec(0));
        DataFolderTest::TearDown();
    }

    // Prints one PDF page for each record of pages and returns the text of the file. A failed
    // print is an EXPECT, so the caller still gets whatever text there is.
    QString Print(const QString& name, int paper, int orientation, const std::vector<InsatsuPageRec>& pages,
                  const Draw& draw)
    {
        const QString pdf = QString::fromStdString((dataFolder() / (name.toStdString() + ".pdf")).string());
        EXPECT_TRUE(formpdf::PrintPages(pdf, paper, orientation, pages.size(),
                                        [&](IFormDevice& dc, std::size_t i) { draw(dc, pages[i]); }));
        return formpdf::PdfText(pdf);
    }

    void Grab(const QString& name, int paper, int orientation, const InsatsuPageRec& page, const Draw& draw)
    {
        formpdf::GrabPage(name, QString::fromStdString((dataFolder() / "grab.pdf").string()), paper, orientation,
                          [&](IFormDevice& dc) { draw(dc, page); });
    }

    static InsatsuShijiRec Request(int paper, int orientation)
    {
        InsatsuShijiRec r;
        r.paper = static_cast<std::int16_t>(paper);
        r.orientation = static_cast<std::int16_t>(orientation);
        return r;
    }

    KoujiJouhouRec header;
    std::vector<SoukatuGyouRec> rows;
};

TEST_F(SoukatuGenkaPdfUiTest, SummaryStatementOnEveryPaper)
{
    for (int paper : {kPaperB5, kPaperA4}) {
        for (int orientation : {0, 1}) {
            CSoukatuMeisaiPrinter printer;
            // The layout has to be begun before the page record is filled: the table top and the
            // lines per page read below belong to the paper and orientation given here.
            printer.BeginLayout(Request(paper, orientation), 0, &header, 0);
            InsatsuPageRec page;
            page.pageType = kPageSoukatuMeisai;
            page.tableTop = printer.GetTableTop();
            page.rowsOnPage = printer.LinesPerPage();
            page.pageNo = 1;
            const Draw draw = [&](IFormDevice& dc, const InsatsuPageRec& p) {
                printer.PrintPage(dc, nullptr, rows.data(), p, PageOptions{.copyMark = 1});
            };
            const QString text =
                Print(QStringLiteral("soukatu-%1-%2").arg(paper).arg(orientation), paper, orientation, {page}, draw);
            SCOPED_TRACE(text.toStdString());
            EXPECT_TRUE(text.contains(QStringLiteral("[総括明細書]")));
            EXPECT_TRUE(text.contains(QStringLiteral("No.M-12")));
            // The row's name has a blank after the number and the expected string has none, so the
            // strings here are written as the extracted text gives them, without blanks.
            EXPECT_TRUE(text.contains(QStringLiteral("2電灯コンセント設備")));
            EXPECT_TRUE(text.contains(QStringLiteral("1,720,000")));
            EXPECT_TRUE(text.contains(QStringLiteral("△70,000")));
            EXPECT_TRUE(text.contains(QStringLiteral("¥3,500,000")));
            EXPECT_TRUE(text.contains(QStringLiteral("工No.1")));
            // The image has one fixed name, so it is taken for one of the four combinations; a
            // second would write over it.
            if (paper == kPaperA4 && orientation == 0) Grab(QStringLiteral("soukatu-meisai"), paper, orientation, page, draw);
        }
    }
}

TEST_F(SoukatuGenkaPdfUiTest, CostTableOnA4AndB4)
{
    std::vector<BugakeHiroiRec> takeoff;
    std::vector<SekisanKekkaRec> results;
    const char* names[] = {"VVFケーブル", "CVケーブル", "薄鋼電線管", "アウトレットボックス", "埋込スイッチ", "LED照明器具"};
    for (int i = 0; i < 6; ++i) {
        BugakeHiroiRec h = Hiroi(i + 1, 10 + i, names[i]);
        // Four materials fall under 0 and two under 255. The expected 40,000 holds only if the
        // last two amounts, 20,000 and 24,000, stay out of the first page.
        h.zairyouKubun = static_cast<std::uint8_t>(i < 4 ? 0 : 255);
        h.kyoukyuu = static_cast<std::uint8_t>(i == 5 ? kKyoukyuuShikyuu : kKyoukyuuJikyuu);
        takeoff.push_back(h);
        SekisanKekkaRec r = Kekka(i + 1, kKekkaZairyou, names[i], i < 2 ? "2.0mm-3C" : "", i < 3 ? "m" : "個",
                                  M(12.5 * (i + 1)), M(320), M(4 * (i + 1) * 1000), M(250), M(3 * (i + 1) * 1000));
        // The constant counts from the start of the record, so 162 is taken off to index into
        // part. The value is the key given to the take-off row above and ties the result to it.
        PutInt64(r.part + (kKekkaHiroiKey - 162), 10 + i);
        PutInt64(r.part + (kKekkaGinouKousuu - 162), M(0.0125 * (i + 1)));
        results.push_back(r);
    }
    // The take-off passes a record size of its own because its struct in memory has fields that
    // this file does not store.
    ASSERT_TRUE(WriteItem(KoujiFileKind::BZH, kJob, 0, 101, takeoff, static_cast<int>(kBugakeHiroiFileSize)));
    ASSERT_TRUE(WriteItem(KoujiFileKind::BSK, kJob, 0, 101, results));
    CZairyouKubunGenkaTable table;
    const SingleItem source;
    // Aggregated once for both papers; BeginLayout below changes the paper and leaves the
    // collected amounts alone.
    ASSERT_EQ(table.Aggregate(&source, rows.data(), kJob, kKoujiFolderMitsumori), 1);
    for (int paper : {kPaperA4, kPaperB4}) {
        table.BeginLayout(Request(paper, 0), &header, 0);
        // Page a keeps the default category, page other asks for 255; the two headings checked
        // below come one from each.
        InsatsuPageRec a, other;
        a.pageType = other.pageType = kPageKubunGenka;
        a.pageNo = 1;
        other.pageNo = 2;
        other.category = 255;
        const Draw draw = [&](IFormDevice& dc, const InsatsuPageRec& p) {
            table.PrintPage(dc, nullptr, p, PageOptions{});
        };
        const QString text = Print(QStringLiteral("genka-%1").arg(paper), paper, 0, {a, other}, draw);
        SCOPED_TRACE(text.toStdString());
        EXPECT_TRUE(text.contains(QStringLiteral("[材料区分別原価表]")));
        EXPECT_TRUE(text.contains(QStringLiteral("Ａ材")));
        EXPECT_TRUE(text.contains(QStringLiteral("他")));
        EXPECT_TRUE(text.contains(QStringLiteral("P2")));
        EXPECT_TRUE(text.contains(QStringLiteral("¥40,000")));  // 4 000 + … + 16 000 yen
        Grab(paper == kPaperA4 ? QStringLiteral("genka-a4") : QStringLiteral("genka-b4"), paper, 0, a, draw);
    }
}

}  // namespace
