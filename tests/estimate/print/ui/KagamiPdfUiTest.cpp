// The cover sheets (forms 1-4, 9-16, 25-28) and cover pages (7, 8, 19, 20) printed to PDF on
// B5 and A4 from records made here, read back with pdftotext; and two pages drawn into images
// for the eye (build/screenshots/kagami-*.png, hyoushi-*.png).
#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QPainter>
#include <QPrinter>
#include <QProcess>
#include <gtest/gtest.h>

#include <functional>

#include "common/KoujiJouhou.h"
#include "common/TokuisakiRec.h"
#include "platform/Cp932.h"
#include "platform/ui/QtFormDevice.h"
#include "estimate/print/HyoushiForm.h"
#include "estimate/print/KagamiForm.h"
#include "common/KagamiRec.h"
#include "printing/ui/InsatsuPrinter.h"
#include "settings/JishaJouhou.h"
#include "support/FormPdf.h"
#include "support/TestEnv.h"

namespace {

// Prints records through CKagamiForm and CHyoushiForm and looks for their values in the text read
// back from the PDF. Sheet and Page each return a function that binds a form to the fixture's
// records and draws one page. Print calls that function once for each form number, so text page i
// belongs to forms[i], while Grab sends the same function to an image. Company record 0 is shared
// with the rest of the program, so it is cleared both before filling and after each test.
template <std::size_t N>
void Put(char (&field)[N], const char* utf8)
{
    CopySjisField(field, Utf8ToCp932(utf8).value());
}

using DrawPage = std::function<void(IFormDevice&, FormId)>;

class KagamiPdfUiTest : public DataFolderTest {
protected:
    void SetUp() override
    {
        DataFolderTest::SetUp();
        JishaJouhouRec& c = TheJishaJouhou().Rec(0);
        // Empties the record first, so fields that are not set below cannot bring leftover text
        // onto the page.
        CJishaJouhou::Clear(c);
        SetJishaField(c, 0, Utf8ToCp932("見本電設株式会社").value());
        SetJishaField(c, 1, Utf8ToCp932("代表取締役見本太郎").value());
        SetJishaField(c, 2, Utf8ToCp932("東京都千代田区一丁目").value());
        // Phone and fax numbers are stored in two parts and printed joined: fields 7 and 8 give
        // 03-1234 + 5678 = 03-12345678, and fields 9 and 10 give 03-12345679. The checks look for
        // these joined forms.
        SetJishaField(c, 7, "03-1234");
        SetJishaField(c, 8, "5678");
        SetJishaField(c, 9, "03-1234");
        SetJishaField(c, 10, "5679");
        SetJishaField(c, 12, "100-0001");
        Put(job.mitsumoriNo, "Q-0012");
        Put(job.seikyuuNo, "S-0034");
        Put(job.koujiMei1, "見本ビル新築工事");
        Put(job.koujiMei2, "電気設備");
        // Amounts carry four implied decimals, so 1,234,567 yen is stored as 12,345,670,000 and
        // printed as ¥1,234,567. That is more than 32 bits hold, hence the LL.
        job.mitsumoriGoukei1 = 1234567LL * 10000;
        // The checks for （税込み） and the sentence on included consumption tax depend on this mode.
        job.zeiMode = 2;
        Put(customer.name, "山田建設株式会社");
        Put(cover.year, "2026");
        Put(cover.month, "4");
        Put(cover.day, "5");
        Put(cover.honorific, "御中");
        Put(cover.nameLabel, "工事名");
        Put(cover.lines[2].title, "工期");
        Put(cover.lines[2].body, "契約後三十日");
    }
    // The test printer and the company record outlive the fixture, so both are reset before the
    // base class takes the data folder down.
    void TearDown() override
    {
        CInsatsuPrinter::App().SetTestPrinter(std::nullopt);
        CJishaJouhou::Clear(TheJishaJouhou().Rec(0));
        DataFolderTest::TearDown();
    }

    // Fills in the three fields that choose a layout. Paper and orientation are 16-bit in the
    // record, hence the casts.
    static InsatsuShijiRec Request(FormId form, int paper, int orientation)
    {
        InsatsuShijiRec r;
        r.form = form;
        r.paper = static_cast<std::int16_t>(paper);
        r.orientation = static_cast<std::int16_t>(orientation);
        return r;
    }

    // One PDF of the forms in `forms`, a page each.
    QStringList Print(const QString& name, int paper, int orientation, const std::vector<FormId>& forms,
                      const DrawPage& draw)
    {
        const QString pdf = QString::fromStdString((dataFolder() / (name.toStdString() + ".pdf")).string());
        // The page index picks the form, so the order of `forms` is the order of the pages. A
        // failed print is recorded but does not stop here; the callers' page count checks catch it
        // before they index the list.
        EXPECT_TRUE(formpdf::PrintPages(pdf, paper, orientation, forms.size(),
                                        [&](IFormDevice& dc, std::size_t i) { draw(dc, forms[i]); }));
        return formpdf::PdfPages(pdf);
    }

    // One page drawn into an image at 100 dpi.
    void Grab(const QString& name, int paper, int orientation, FormId form, const DrawPage& draw)
    {
        formpdf::GrabPage(name, QString::fromStdString((dataFolder() / "grab.pdf").string()), paper, orientation,
                          [&](IFormDevice& dc) { draw(dc, form); });
    }

    // Returns a function that makes and binds a new CKagamiForm for each page, so nothing carries
    // over from one form to the next. Paper, orientation and copy mark are captured by value, but
    // the records are reached through `this`, so the function must not outlive the fixture.
    DrawPage Sheet(int paper, int orientation, bool copy = false)
    {
        return [this, paper, orientation, copy](IFormDevice& dc, FormId form) {
            CKagamiForm sheet;
            sheet.Bind(Request(form, paper, orientation), 0, &job, nullptr, &customer, &cover, 0);
            sheet.SetFrame(true);
            CPrintInfo info;
            sheet.PrintPage(dc, info, PageOptions{.copyMark = copy});
        };
    }
    // The counterpart of Sheet for cover pages. It passes the address of shared company record 0,
    // so it prints what SetUp stored there.
    DrawPage Page(int paper, int orientation)
    {
        return [this, paper, orientation](IFormDevice& dc, FormId form) {
            CHyoushiForm page;
            page.Bind(Request(form, paper, orientation), &customer, &cover, &TheJishaJouhou().Rec(0));
            CPrintInfo info;
            page.PrintPage(dc, info, PageOptions{});
        };
    }

    KoujiJouhouRec job{};
    TokuisakiRec customer{};
    KagamiRec cover;
};

}  // namespace

TEST_F(KagamiPdfUiTest, CoverSheetsAndCoverPagesOnB5AndA4)
{
    // Two papers by two orientations, with eight sheets and two cover pages each, make 32 sheet
    // pages and 8 cover pages.
    for (int paper : {kPaperB5, kPaperA4}) {
        for (int orientation : {0, 1}) {
            SCOPED_TRACE(testing::Message() << "paper " << paper << " orientation " << orientation);
            // A form number belongs to one orientation, so the two lists share no number. Each
            // form is still printed on both papers.
            const std::vector<FormId> sheets = orientation == 0 ? std::vector<FormId>{1, 2, 9, 10, 13, 14, 25, 26}
                                                                : std::vector<FormId>{3, 4, 11, 12, 15, 16, 27, 28};
            const QStringList pages = Print(QStringLiteral("kagami-%1-%2").arg(paper).arg(orientation), paper,
                                            orientation, sheets, Sheet(paper, orientation));
            // Ends the test on a wrong page count, so that pages[i] below stays in range.
            ASSERT_EQ(pages.size(), static_cast<qsizetype>(sheets.size()));
            for (std::size_t i = 0; i < sheets.size(); ++i) {
                const FormId form = sheets[i];
                const QString& text = pages[static_cast<qsizetype>(i)];
                SCOPED_TRACE(testing::Message() << "form " << form << ": " << text.left(400).toStdString());
                // Form numbers 9 to 16 are invoices, 25 and up are delivery notes, and the rest
                // are estimates. Form 13 must say 御請求書, 26 must say 納品書 and 3 must say 御見積書.
                const bool invoice = form >= 9 && form <= 16, delivery = form >= 25;
                EXPECT_TRUE(text.contains(invoice ? QStringLiteral("御請求書")
                                          : delivery ? QStringLiteral("納品書")
                                                     : QStringLiteral("御見積書")));
                // Expected on the invoices as well, although the job also has the invoice number
                // S-0034.
                EXPECT_TRUE(text.contains(QStringLiteral("No.Q-0012")));
                // The name comes from the customer record and the honorific from the cover record;
                // they are looked for as one run of text.
                EXPECT_TRUE(text.contains(QStringLiteral("山田建設株式会社御中")));
                EXPECT_TRUE(text.contains(QStringLiteral("工事名見本ビル新築工事")));
                EXPECT_TRUE(text.contains(QStringLiteral("電気設備")));
                EXPECT_TRUE(text.contains(QStringLiteral("合計金額¥1,234,567.-")));
                EXPECT_TRUE(text.contains(QStringLiteral("（税込み）")));
                EXPECT_TRUE(text.contains(QStringLiteral("消費税が含まれています。")));
                EXPECT_TRUE(text.contains(QStringLiteral("契約後三十日")));
                EXPECT_TRUE(text.contains(QStringLiteral("見本電設株式会社")));
                // Labelled, so the two numbers are not taken for one.
                EXPECT_TRUE(text.contains(QStringLiteral("TEL03-12345678")));
                EXPECT_TRUE(text.contains(QStringLiteral("FAX03-12345679")));
                EXPECT_TRUE(text.contains(QStringLiteral("〒100-0001")));
                EXPECT_TRUE(text.contains(QStringLiteral("年")) && text.contains(QStringLiteral("2026")));
                // Compares two truth values, so it checks absence as well as presence: form 12
                // must have the phrase, and forms 13 to 16 must not.
                EXPECT_EQ(text.contains(QStringLiteral("下記の通り")), form < 13 || form > 16);
            }

            // Both lists put the estimate cover first and the invoice cover second, so the index
            // alone decides which title is expected below.
            const std::vector<FormId> covers = orientation == 0 ? std::vector<FormId>{7, 19} : std::vector<FormId>{8, 20};
            const QStringList coverPages = Print(QStringLiteral("hyoushi-%1-%2").arg(paper).arg(orientation), paper,
                                                 orientation, covers, Page(paper, orientation));
            ASSERT_EQ(coverPages.size(), 2);
            for (int i = 0; i < 2; ++i) {
                const QString& text = coverPages[i];
                SCOPED_TRACE(text.left(400).toStdString());
                EXPECT_TRUE(text.contains(i == 0 ? QStringLiteral("御見積書") : QStringLiteral("御請求書")));
                EXPECT_TRUE(text.contains(QStringLiteral("山田建設株式会社御中")));
                EXPECT_TRUE(text.contains(QStringLiteral("見本電設株式会社")));
                EXPECT_TRUE(text.contains(QStringLiteral("TEL03-12345678")));
                EXPECT_TRUE(text.contains(QStringLiteral("FAX03-12345679")));
                EXPECT_TRUE(text.contains(QStringLiteral("〒100-0001")));
            }
        }
    }
    // These pictures are for looking at, and no check follows them. The first is the one page in
    // this test drawn with the copy mark.
    Grab(QStringLiteral("kagami-1-a4"), kPaperA4, 0, 1, Sheet(kPaperA4, 0, true));
    Grab(QStringLiteral("kagami-4-b5"), kPaperB5, 1, 4, Sheet(kPaperB5, 1));
    Grab(QStringLiteral("hyoushi-8-a4"), kPaperA4, 1, 8, Page(kPaperA4, 1));
}
