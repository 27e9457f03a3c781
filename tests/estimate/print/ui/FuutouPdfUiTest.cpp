// The envelope printed to PDF for a fixture job (both sides of each form on its envelope,
// build/fuutou-<form>.pdf), read back with pdftotext, and drawn into images for the eye
// (build/screenshots/fuutou-*.png, the envelope's edge dotted on its carrier sheet).
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "common/TokuisakiRec.h"
#include "platform/Cp932.h"
#include "platform/FileIo.h"
#include "estimate/print/FuutouForm.h"
#include "common/KagamiRec.h"
#include "settings/JishaJouhou.h"
#include "settings/JishaLogo.h"
#include "support/FormPdf.h"
#include "support/TestEnv.h"

namespace {

// Prints both sides of three envelope forms to PDF, checks the text read back, and then draws each
// side again as an image with the envelope's outline. SetUp fills the company record, its logo and
// a customer, and DrawSide binds these to a fresh form for each side. The company record and logo
// live outside the fixture, so TearDown has to clear them. Sides are numbered 13 for the front and
// 14 for the back.
std::string Sj(const char* utf8) { return Utf8ToCp932(utf8).value(); }

// Copies the integer in the machine's own byte order, which is the little-endian order a bitmap
// needs only on a little-endian machine.
std::string Le32(std::int32_t v)
{
    std::string s(4, '\0');
    std::memcpy(s.data(), &v, 4);
    return s;
}

// A 160 x 60 logo: a dark band on grey.
std::string Logo()
{
    // A bitmap row must fill a multiple of four bytes. Here 160 × 3 = 480 already does, so no
    // padding is added; another width might need some.
    const int w = 160, h = 60, stride = w * 3;
    // The pixels start at 54, after a 14-byte file header and a 40-byte info header, and the file
    // comes to 54 + 480 × 60 = 28,854 bytes. The literal with the planes and bit depth contains
    // zero bytes, so its length of 4 must be given.
    std::string s = "BM" + Le32(54 + stride * h) + Le32(0) + Le32(54) + Le32(40) + Le32(w) + Le32(h) +
                    std::string("\x01\x00\x18\x00", 4) + Le32(0) + Le32(stride * h) + Le32(0) + Le32(0) +
                    Le32(0) + Le32(0);
    // Rows 21 to 39 are dark. All three colour bytes of a pixel are equal, which makes it grey.
    for (int y = 0; y < h; ++y) s.append(static_cast<std::size_t>(stride), y > 20 && y < 40 ? '\x30' : '\xc0');
    return s;
}

class FuutouPdfUiTest : public DataFolderTest {
protected:
    void SetUp() override
    {
        DataFolderTest::SetUp();
        JishaJouhouRec& c = TheJishaJouhou().Rec(0);
        CJishaJouhou::Clear(c);
        SetJishaField(c, 0, Sj("見本電設株式会社"));
        SetJishaField(c, 1, Sj("代表取締役 見本太郎"));
        SetJishaField(c, 2, Sj("東京都千代田区見本町一丁目2-3"));
        SetJishaField(c, 3, Sj("見本ビル２階"));
        SetJishaField(c, 4, Sj("電気設備工事一式"));
        SetJishaField(c, 5, Sj("空調・衛生設備工事"));
        SetJishaField(c, 6, Sj("東京都知事許可（般-1）第12345号"));
        SetJishaField(c, 7, "TEL 03-1234");
        SetJishaField(c, 8, "5678");
        SetJishaField(c, 9, "FAX 03-1234");
        SetJishaField(c, 10, "5679");
        SetJishaField(c, 12, Sj("〒100-0001"));
        ASSERT_TRUE(WriteFileAtomic(CJishaLogo::FilePath(0), Logo()));
        // Loading has to follow the write, since it is the file just written that the form should
        // draw.
        TheJishaJouhou().Logo(0).Load(0);
        CopySjisField(customer.name, Sj("山田建設株式会社"));
        CopySjisField(customer.department, Sj("工事部 購買課"));
        CopySjisField(customer.address1, Sj("東京都江東区見本二丁目4-5"));
        CopySjisField(customer.address2, Sj("山田ビル3階"));
        CopySjisField(customer.postalCode, "135-0061");
        CopySjisField(cover.honorific, Sj("御中"));
    }
    void TearDown() override
    {
        CInsatsuPrinter::App().SetTestPrinter(std::nullopt);
        CJishaJouhou::Clear(TheJishaJouhou().Rec(0));
        std::error_code ec;
        // The error code overload keeps a missing file from throwing. The file goes first and the
        // logo is loaded again after it, so the picture does not stay in memory.
        std::filesystem::remove(CJishaLogo::FilePath(0), ec);
        TheJishaJouhou().Logo(0).Load(0);
        DataFolderTest::TearDown();
    }

    // One side, as printed (sheet offset on); `edge` dots the envelope's outline for the eye.
    void DrawSide(IFormDevice& dc, FormId form, int paper, int side, bool edge)
    {
        InsatsuShijiRec r;
        r.form = form;
        r.paper = static_cast<std::int16_t>(paper);
        // Puts the sender on the back, which is why the test expects the company name on the
        // second page and not on the first.
        r.companyOnBack = 1;
        CFuutouForm f;
        f.Bind(r, 0, &customer, &cover, &TheJishaJouhou().Rec(0));
        CPrintInfo info;
        f.PrintPage(dc, &info, side);
        if (!edge) return;
        const PaperSize env = GetEnvelopeSize(paper, form == 30 ? kOrientLandscape : kOrientPortrait);
        const FormPoint o = CFuutouForm::GetSheetOffset(form, paper);
        dc.SelectPen(FormPenStyle::Dot, 0);
        // The y axis points up, so positions further down the sheet are negative. The outline
        // starts at the sheet offset and extends by the envelope's size.
        dc.FrameRect({o.x, -o.y, o.x + env.width, -(o.y + env.height)});
    }

    // The braces zero the fields that SetUp does not fill.
    TokuisakiRec customer{};
    KagamiRec cover;
};

}  // namespace

TEST_F(FuutouPdfUiTest, BothSidesOfEachFormOnItsEnvelope)
{
    const struct {
        FormId form;
        int paper;
    } cases[] = {{30, kPaperKaku2}, {31, kPaperChou3}, {32, kPaperKaku3}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.form);
        const int orientation = c.form == 30 ? kOrientLandscape : kOrientPortrait;
        // Kept beside the test programs for the eye.
        const QString pdf = QCoreApplication::applicationDirPath() + QStringLiteral("/fuutou-%1.pdf").arg(c.form);
        // Page index 0 is drawn as side 13 and index 1 as side 14, without the outline, so the PDF
        // holds just what the form prints.
        ASSERT_TRUE(formpdf::PrintPages(pdf, c.paper, orientation, 2, [&](IFormDevice& dc, std::size_t i) {
            DrawSide(dc, c.form, c.paper, i == 0 ? 13 : 14, false);
        }));
        const QStringList pages = formpdf::PdfPages(pdf);
        // Stops here unless there are two pages, because both are indexed below.
        ASSERT_EQ(pages.size(), 2);
        SCOPED_TRACE(pages[0].left(600).toStdString());
        if (c.form == 31) {
            // One character a line: the name's characters, the postcode digits boxed one by one.
            EXPECT_TRUE(pages[0].contains(QStringLiteral("山")));
            EXPECT_TRUE(pages[0].contains(QStringLiteral("１")));
            EXPECT_TRUE(pages[1].contains(QStringLiteral("見")));
            EXPECT_TRUE(pages[1].contains(QStringLiteral("〒100-0001")));
        } else {
            // The name and the honorific come from two records and must read back as one run.
            EXPECT_TRUE(pages[0].contains(QStringLiteral("山田建設株式会社御中")));
            EXPECT_TRUE(pages[0].contains(QStringLiteral("135-0061")));
            EXPECT_TRUE(pages[0].contains(QStringLiteral("見積書在中")));
            EXPECT_FALSE(pages[0].contains(QStringLiteral("見本電設株式会社")));
            EXPECT_TRUE(pages[1].contains(QStringLiteral("見本電設株式会社")));
            // Fields 7 and 8, "TEL 03-1234" and "5678", are expected as one run, without the
            // space.
            EXPECT_TRUE(pages[1].contains(QStringLiteral("TEL03-12345678")));
        }
        for (int side : {13, 14}) {
            // Draws the side again instead of reusing the checked PDF, because the outline is
            // wanted only in the image. Names come out as fuutou-30-front and so on.
            formpdf::GrabPage(QStringLiteral("fuutou-%1-%2").arg(c.form).arg(side == 13 ? "front" : "back"),
                              QString::fromStdString((dataFolder() / "grab.pdf").string()), c.paper, orientation,
                              [&](IFormDevice& dc) { DrawSide(dc, c.form, c.paper, side, true); });
        }
    }
}
