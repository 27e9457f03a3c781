// The two material aggregations of a fixture job printed to PDF through the Qt form device and read
// back with pdftotext; the PDFs are kept in the build folder (zairyou_shuukei.pdf,
// zairyou_ichiran.pdf) and one page of each is drawn into an image for the eye
// (build/screenshots/zairyou-shuukei.png, zairyou-ichiran.png).
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

#include <functional>

#include "common/Money.h"
#include "common/SoukatuGyou.h"
#include "common/TokuisakiRec.h"
#include "materials/bugake/ZairyouDb.h"
#include "platform/Cp932.h"
#include "platform/LittleEndian.h"
#include "printing/MeisaiCells.h"
#include "estimate/print/ZairyouIchiranForm.h"
#include "estimate/print/ZairyouShuukeiForm.h"
#include "settings/JishaJouhou.h"
#include "support/FormPdf.h"
#include "support/KoujiFixture.h"
#include "support/TestEnv.h"

using namespace fixture;

namespace {

constexpr const char* kJob = "0A1B2C3D4E5F6";
// WriteJob's name list has this length, and each item gets a take-off and a result file of its
// own.
constexpr int kItems = 12;

// Serves the items WriteJob has pushed, in that order. The vector is public so that the fixture
// can fill it directly.
class ListSource : public IKoumokuSource {
public:
    std::vector<KoujiKouseiRec> rows;
    int GetKoumoku(int n, KoujiKouseiRec* rec) const override
    {
        // n counts from 1 and the vector from 0: with twelve items 1 to 12 are served, while 0 and
        // 13 return 0 and leave *rec alone.
        if (n < 1 || n > static_cast<int>(rows.size())) return 0;
        *rec = rows[static_cast<std::size_t>(n - 1)];
        return 1;
    }
};

using Draw = std::function<void(IFormDevice&, const InsatsuPageRec&)>;

class ZairyouPdfUiTest : public DataFolderTest {
protected:
    void SetUp() override
    {
        DataFolderTest::SetUp();
        SetJishaField(TheJishaJouhou().Rec(0), 11, Utf8ToCp932("見本電設株式会社").value());
        header = Header(kJob, 0, "本社ビル改修工事", "電灯設備", "M-12", "S-34");
        // Set by hand and not derived from the items, whose own estimate amounts add up to
        // 2,820,000; the ¥4,850,000.- in the list therefore shows that the header total is
        // printed.
        header.mitsumoriGoukei1 = M(4850000);
        header.jikkouGoukei1 = M(3620000);
        Set(customer.name, "見本建設株式会社");
        summary.resize(kSoukatuRows);
        // Comes after the resize because WriteJob writes to summary[40]. A fatal failure inside it
        // ends that helper only, but gtest then skips the test body.
        WriteJob();
    }
    void TearDown() override
    {
        // The test printer and the company record belong to the process, not to the fixture, so
        // they are put back before the base class tears down.
        CInsatsuPrinter::App().SetTestPrinter(std::nullopt);
        CJishaJouhou::Clear(TheJishaJouhou().Rec(0));
        DataFolderTest::TearDown();
    }

    // Four major categories in the standard table; twelve items using them, a typed material
    // and a supplied one; the job repeated twice.
    void WriteJob()
    {
        CZairyouDb db;
        ASSERT_EQ(db.Open(0, 0), 1);
        const char* majors[4] = {"電線・ケーブル", "電線管・付属品", "照明器具", "配線器具"};
        const char* materials[4][2] = {{"VVFケーブル", "2.0mm-3C"},
                                       {"薄鋼電線管", "C19"},
                                       {"LEDベースライト", "40形 2灯"},
                                       {"埋込スイッチ", "片切"}};
        for (int m = 0; m < 4; ++m) {
            ZairyouDaibunruiRec major{};
            // Each level names the one above by key: for m = 2 detail 922 has parent 912, which
            // has parent 902. The take-off stores the detail key, and this chain leads from there
            // to the major category.
            major.key = 900 + m;
            Set(major.name, majors[m]);
            major.row = static_cast<std::int16_t>(m + 1);
            ASSERT_EQ(db.WriteMajor(major), 1);
            ZairyouChuubunruiRec middle{};
            middle.key = 910 + m;
            middle.parentKey = 900 + m;
            Set(middle.name, "一般");
            ASSERT_EQ(db.WriteMiddle(middle), 1);
            ZairyouShousaiRec detail{};
            detail.key = 920 + m;
            detail.parentKey = 910 + m;
            Set(detail.name, materials[m][0]);
            ASSERT_EQ(db.WriteDetail(detail), 1);
        }
        db.Close();
        const char* items[kItems] = {"幹線設備",   "電灯設備",   "コンセント設備", "動力設備",
                                     "弱電設備",   "放送設備",   "自動火災報知設備（既設改修を含む）",
                                     "テレビ共聴設備", "防犯設備", "構内配電線路", "外灯設備", "仮設工事"};
        for (int i = 0; i < kItems; ++i) {
            // Keys 101 to 112 name both the item record and its two files, so all three have to
            // use the same value.
            const std::int32_t key = 101 + i;
            std::vector<BugakeHiroiRec> takeoff;
            std::vector<SekisanKekkaRec> results;
            for (int m = 0; m < 4; ++m) {
                // Leaves gaps so that the items do not all use the same materials: item 0 skips m
                // = 2, item 1 skips m = 1, item 2 skips m = 0 and 3, and then the pattern repeats.
                // That makes 32 uses in twelve items.
                if ((i + m) % 3 == 2) continue;
                // The row key is the item key with one more digit, 1010 to 1013 for item 101 and
                // 1015 for its typed row, so no key occurs in two items.
                BugakeHiroiRec h = Hiroi(m + 1, key * 10 + m, materials[m][0]);
                h.kind = kHiroiZairyou;
                h.sourceKey = 920 + m;
                h.sourceTable = 0;
                takeoff.push_back(h);
                // Quantity and prices move with i, so a material never has the same price in two
                // items. Merging by name alone would leave five material names, far from the more
                // than 29 rows the A4 test needs.
                const std::int64_t qty = M(10 + 3 * i + m);
                const std::int64_t gen = M(180 + 90 * m + i);
                const std::int64_t uri = M(240 + 120 * m + 2 * i);
                SekisanKekkaRec r = Kekka(m + 1, kKekkaZairyou, materials[m][0], materials[m][1], m < 2 ? "m" : "個",
                                          qty, uri, MulDiv(qty, uri, kYen), gen, MulDiv(qty, gen, kYen));
                // Key and kind repeat those of the take-off row, so that the result can be traced
                // back to it; they have to be changed together.
                PutInt64(r.part + (kKekkaHiroiKey - 162), key * 10 + m);
                PutInt32(r.part + (kKekkaHiroiKind - 162), kHiroiZairyou);
                PutInt64(r.part + (kKekkaGinouKousuu - 162), MulDiv(qty, M(0.045), kYen));
                results.push_back(r);
            }
            // A row without a master material behind it. In the second item it is marked as
            // supplied, which is what brings 支給品 into the aggregation.
            BugakeHiroiRec typed = Hiroi(5, key * 10 + 5, "支持金物");
            typed.kind = kHiroiNyuuryoku;
            typed.kyoukyuu = static_cast<std::uint8_t>(i == 1 ? kKyoukyuuShikyuu : kKyoukyuuJikyuu);
            takeoff.push_back(typed);
            SekisanKekkaRec t = Kekka(5, kKekkaZairyou, "支持金物", "", "式", M(1), M(3000), M(3000), M(2000),
                                      M(2000));
            PutInt64(t.part + (kKekkaHiroiKey - 162), key * 10 + 5);
            PutInt32(t.part + (kKekkaHiroiKind - 162), kHiroiNyuuryoku);
            results.push_back(t);
            // Labour and expense rows have no take-off row and no key; they stand among the
            // materials so that the aggregation meets rows that are not material.
            results.push_back(Kekka(6, kKekkaRoumu, "電工", "", "人", M(2), M(25000), M(50000), M(20000), M(40000)));
            results.push_back(Kekka(7, kKekkaKeihi, "運搬費", "", "式", M(1), M(5000), M(5000), M(4000), M(4000)));
            ASSERT_TRUE(WriteItem(KoujiFileKind::BZH, kJob, 0, key, takeoff, static_cast<int>(kBugakeHiroiFileSize)));
            ASSERT_TRUE(WriteItem(KoujiFileKind::BSK, kJob, 0, key, results));
            KoujiKouseiRec k = Koumoku(key, std::to_string(i + 1), items[i], i + 1);
            k.bugakeMitsumori = M(180000 + 10000 * i);
            k.bugakeJikkou = M(140000 + 8000 * i);
            // The position in the vector decides the number GetKoumoku answers to, so items are
            // pushed in the order of their numbers.
            source.rows.push_back(k);
        }
        // The one summary row with a kind; its text is looked for in the material list. The index
        // lies far behind the twelve items, so the vector must have its full size here.
        summary[40].kind = kSoukatuKurikaeshi;
        Set(summary[40].name, "上記×２棟");
        SetRowInt32(summary[40], kSoukatuRepeatCount, 2);
    }

    // Prints into the build folder and returns the text of the PDF.
    QString Print(const QString& file, int paper, const std::vector<InsatsuPageRec>& pages, const Draw& draw)
    {
        const QString pdf = QCoreApplication::applicationDirPath() + QStringLiteral("/") + file;
        // The build folder outlives a run; without this a PDF left from an earlier one could
        // satisfy the text checks after a failed print.
        QFile::remove(pdf);
        EXPECT_TRUE(formpdf::PrintPages(pdf, paper, kOrientLandscape, pages.size(),
                                        [&](IFormDevice& dc, std::size_t i) { draw(dc, pages[i]); }));
        return formpdf::PdfText(pdf);
    }

    KoujiJouhouRec header;
    TokuisakiRec customer{};
    ListSource source;
    std::vector<SoukatuGyouRec> summary;
};

TEST_F(ZairyouPdfUiTest, MaterialAggregationOnA4AndB4)
{
    CZairyouShuukeiForm form;
    // The rows are collected once, before the loop; Bind then fits the same rows to each paper.
    ASSERT_EQ(form.Aggregate(&source, summary.data(), kJob, kKoujiFolderMitsumori), 1);
    ASSERT_GT(form.GetCount(), 29);  // two pages on A4
    for (int paper : {kPaperA4, kPaperB4}) {
        InsatsuShijiRec request;
        request.paper = static_cast<std::int16_t>(paper);
        request.orientation = kOrientLandscape;
        form.Bind(request, &header, 0);
        const int r = CZairyouShuukeiForm::GetRowsPerPage(paper);
        std::vector<InsatsuPageRec> pages;
        // The bound includes GetCount(), so one line more than the count is paged. With 30 rows a
        // page and a count of 30 there are two pages, starting at 0 and 30.
        for (int first = 0, no = 1; first <= form.GetCount(); first += r, ++no) {
            InsatsuPageRec p;
            p.firstRow = first;
            p.pageNo = no;
            // True for exactly one page: once first + r passes the count, the loop ends. In the
            // case of 30 and 30 the first page gives 30 > 30, which is false, and the second 60 >
            // 30.
            p.lastPage = first + r > form.GetCount() ? 1 : 0;
            pages.push_back(p);
        }
        const Draw draw = [&](IFormDevice& dc, const InsatsuPageRec& p) {
            form.PrintPage(dc, nullptr, p, PageOptions{});
        };
        // Both papers keep their PDF, so each needs its own file name.
        const QString name = paper == kPaperA4 ? QStringLiteral("zairyou_shuukei.pdf")
                                               : QStringLiteral("zairyou_shuukei_b4.pdf");
        const QString text = Print(name, paper, pages, draw);
        SCOPED_TRACE(text.toStdString());
        EXPECT_TRUE(text.contains(QStringLiteral("[材料集計表]")));
        EXPECT_TRUE(text.contains(QStringLiteral("VVFケーブル2.0mm-3C")));
        EXPECT_TRUE(text.contains(QStringLiteral("支給品")));
        EXPECT_TRUE(text.contains(QStringLiteral("No.M-12")));
        EXPECT_TRUE(text.contains(QStringLiteral("見本電設株式会社")));
        // The expected text is built from the form's own total, so this checks that the total is
        // printed, not that it is right.
        EXPECT_TRUE(text.contains(QStringLiteral("¥") + QString::fromStdString(MeisaiAmountText(form.TotalGenka()))));
        if (paper == kPaperA4) {
            formpdf::GrabPage(QStringLiteral("zairyou-shuukei"),
                              QString::fromStdString((dataFolder() / "grab.pdf").string()), paper, kOrientLandscape,
                              [&](IFormDevice& dc) { draw(dc, pages[0]); });
        }
    }
}

TEST_F(ZairyouPdfUiTest, MaterialListOnA3)
{
    CZairyouIchiranForm form;
    ASSERT_EQ(form.Aggregate(&source, summary.data(), kJob, kKoujiFolderMitsumori), 1);
    InsatsuShijiRec request;
    request.paper = kPaperA3;
    form.Bind(request, &header, &customer, 0);
    // Asked after Bind, since the number of pages depends on the paper in the request.
    const int n = form.Paginate();
    ASSERT_EQ(n, 2);  // 13 columns: two column blocks
    std::vector<InsatsuPageRec> pages;
    for (int i = 0; i < n; ++i) {
        InsatsuPageRec p;
        // In this form firstRow carries the number of the column block, 0 or 1, and not a row.
        p.firstRow = i;
        p.pageNo = i + 1;
        p.pageCount = n;
        pages.push_back(p);
    }
    const Draw draw = [&](IFormDevice& dc, const InsatsuPageRec& p) {
        form.PrintPage(dc, nullptr, p, PageOptions{});
    };
    const QString text = Print(QStringLiteral("zairyou_ichiran.pdf"), kPaperA3, pages, draw);
    SCOPED_TRACE(text.toStdString());
    EXPECT_TRUE(text.contains(QStringLiteral("電線・ケーブル")));
    EXPECT_TRUE(text.contains(QStringLiteral("その他")));
    EXPECT_TRUE(text.contains(QStringLiteral("各項目実行金額")));
    EXPECT_TRUE(text.contains(QStringLiteral("見本建設株式会社")));
    EXPECT_TRUE(text.contains(QStringLiteral("上記×２棟")));
    EXPECT_TRUE(text.contains(QStringLiteral("小計")));
    EXPECT_TRUE(text.contains(QStringLiteral("合計")));
    EXPECT_TRUE(text.contains(QStringLiteral("¥4,850,000.-")));
    formpdf::GrabPage(QStringLiteral("zairyou-ichiran"), QString::fromStdString((dataFolder() / "grab.pdf").string()),
                      kPaperA3, kOrientLandscape, [&](IFormDevice& dc) { draw(dc, pages[0]); });
}

}  // namespace
