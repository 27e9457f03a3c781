// The preview offscreen: the test owner's pages, caption, page buttons by the page count, zoom
// with its scroll ranges, envelope sizes, the origin correction with a scripted dialog 333,
// a click at zoom 2 back to the whole page, no printer; and a grab for the eye.
#include <QCoreApplication>
#include <QDir>
#include <QLineEdit>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

#include "common/ui/PaneButton.h"
#include "platform/ui/Help.h"
#include "printing/GentenHoseiFile.h"
#include "printing/PageTestOwner.h"
#include "printing/ui/GentenHoseiDlg.h"
#include "printing/ui/InsatsuPreviewWnd.h"
#include "printing/ui/InsatsuPrinter.h"
#include "support/PackedValue.h"
#include "support/ScriptedDialogs.h"
#include "support/TestEnv.h"

namespace {

// Drives the print preview window through its public calls, command ids and mouse events, then
// reads its state back. RequestFor turns one row of the format table into the request record that
// Show takes; the paper comes from the caller, so a format can be previewed on a sheet other than
// its chosen one. The fixture places the preview on a host widget and lets a test owner supply the
// pages. The tests set the owner's paper before Show where the sheet matters. The format tables
// and the test printer are program-wide state, so they are set afresh around each test.
InsatsuShijiRec RequestFor(int docKind, int entry, int paper)
{
    const InsatsuShoshikiRec& e = ShoshikiTable(docKind)[entry];
    InsatsuShijiRec r;
    CopySjisField(r.name, SjisFieldText(e.name1));
    r.form = e.form;
    r.thumbnail = e.thumbnail;
    r.paper = static_cast<std::int16_t>(paper);
    r.formatPaper = static_cast<std::int16_t>(e.chosenPaper);
    r.orientation = e.orientation;
    SetRequestPaperText(r);
    return r;
}

// Each test starts with the preview created but hidden, and calls Show itself with its own
// request.
class InsatsuPreviewWndUiTest : public DataFolderTest {
protected:
    void SetUp() override
    {
        // The base class goes first because the printer's output file below is placed in its data
        // folder.
        DataFolderTest::SetUp();
        ResetShoshikiTables();
        TestPrinterSpec spec;
        spec.outputFile = QString::fromStdString((dataFolder() / "out.pdf").string());
        CInsatsuPrinter::App().SetTestPrinter(spec);
        host.resize(1024, 700);
        ASSERT_TRUE(preview.Create(&owner, &host, QRect(0, 0, 1024, 700), 2302));
        host.show();
    }
    void TearDown() override
    {
        // The preview is hidden while its printer and data folder still exist; the base class ends
        // last for the same reason.
        preview.Show(0, nullptr);
        CInsatsuPrinter::App().SetTestPrinter(std::nullopt);
        DataFolderTest::TearDown();
    }
    bool Enabled(int id) { return preview.Button(id)->isEnabled(); }
    void Click(QPoint at) { QTest::mouseClick(&preview, Qt::LeftButton, Qt::NoModifier, at); }

    // Members are destroyed in reverse order, so the preview goes before the owner and the host it
    // was given. A Qt parent deletes the children it still has, which must not happen to a member
    // object.
    QWidget host;
    PageTestOwner owner;
    CInsatsuPreviewWnd preview;
};

}  // namespace

TEST_F(InsatsuPreviewWndUiTest, ShowsTheOwnersPagesWithCaptionAndPageButtons)
{
    owner.paper = kPaperA4;
    owner.orientation = kOrientLandscape;
    InsatsuShijiRec req = RequestFor(kDocMitsumori, 0, kPaperA4);
    EXPECT_FALSE(preview.isVisible());
    ASSERT_EQ(preview.Show(1, &req, Utf8ToCp932("本社ビル改修").value()), 1);
    EXPECT_TRUE(preview.isVisible());
    EXPECT_EQ(preview.CaptionText(), QStringLiteral("プレビュー - 見積書［本社ビル改修］"));
    EXPECT_EQ(preview.objectName(), QStringLiteral("2301"));
    EXPECT_EQ(preview.Button(2304)->toolTip(), QStringLiteral("現在表示されているページを印刷"));
    EXPECT_EQ(preview.Button(2182)->toolTip(), QStringLiteral("印刷書式の選択画面に戻る"));

    // On page 1 of 3 only the forward button (2184) works, not the back button (2185); at the
    // whole-page zoom only zooming in (2178) works, not out (2179).
    EXPECT_TRUE(Enabled(2184));
    EXPECT_FALSE(Enabled(2185));
    EXPECT_TRUE(Enabled(2178));
    EXPECT_FALSE(Enabled(2179));
    // Two steps from page 1 reach page 3, the last one, so the two page buttons swap their states.
    preview.OnCommand(2184);
    preview.OnCommand(2184);
    EXPECT_EQ(preview.CurrentPage(), 3u);
    EXPECT_FALSE(Enabled(2184));  // page count 3
    EXPECT_TRUE(Enabled(2185));

    // Painting asks the owner for the page, again on every paint.
    owner.log.clear();
    preview.grab();
    preview.grab();
    EXPECT_EQ(std::count(owner.log.begin(), owner.log.end(), "page 3"), 2);

    // The landscape A4 sheet fits the area: wider than high.
    const QRect page = preview.PageRectOnScreen();
    EXPECT_GT(page.width(), page.height());
    EXPECT_TRUE(preview.PageArea().contains(page));

    // Without a job name the caption is the format name alone.
    preview.Show(0, nullptr);
    ASSERT_EQ(preview.Show(1, &req), 1);
    EXPECT_EQ(preview.CaptionText(), QStringLiteral("プレビュー - 見積書"));
    // Page 3 was showing before the preview was hidden; showing it again starts from page 1.
    EXPECT_EQ(preview.CurrentPage(), 1u);
    // Both the form and the paper must match: form 1 on B5 is not the form 1 on A4 that is
    // showing.
    EXPECT_TRUE(preview.IsForm(1, kPaperA4));
    EXPECT_FALSE(preview.IsForm(1, kPaperB5));

    // Both commands end in a signal to whoever opened the preview, one each; the spies must be
    // connected before the commands run.
    QSignalSpy printed(&preview, &CInsatsuPreviewWnd::printRequested);
    QSignalSpy closed(&preview, &CInsatsuPreviewWnd::previewClosed);
    preview.OnCommand(2304);
    preview.OnCommand(2182);
    EXPECT_EQ(printed.count(), 1);
    EXPECT_EQ(closed.count(), 1);
    QStringList opened;
    // Catches the help pages instead of opening them. The lambda holds a reference to the local
    // list, so the opener is taken out again before the test ends.
    SetHelpOpener([&](const QUrl& url) {
        opened << url.fragment();
        return true;
    });
    for (int id : {32903, 32934, 57670}) EXPECT_TRUE(preview.OnCommand(id));
    SetHelpOpener(nullptr);
    // The topics come in the order of the commands: 32903 opens 72587, 32934 opens 72605 and 57670
    // opens 72589.
    EXPECT_EQ(opened, QStringList({"72587", "72605", "72589"}));
    EXPECT_FALSE(preview.OnCommand(32828));  // the owner's

    preview.SetMainMenu(222);
    ASSERT_GE(preview.MenuEntries().size(), 4u);
    EXPECT_EQ(preview.MenuEntries()[3].id, 31112);
    EXPECT_EQ(preview.MenuEntries()[3].text, "原点補正");
    const std::vector<MenuEntry> spec = preview.MenuSpec();
    // The menu specification has one element for each entry, so an index means the same place in
    // both lists.
    ASSERT_EQ(spec.size(), preview.MenuEntries().size());
    EXPECT_TRUE(spec[4].IsPopup());
    EXPECT_EQ(Val(spec[4].items[0].id), 32989);
    EXPECT_EQ(Val(spec[4].items[1].text), QStringLiteral("小さい文字"));
}

TEST_F(InsatsuPreviewWndUiTest, ZoomScrollRangesAndAClickAtZoomTwoBackToTheWholePage)
{
    InsatsuShijiRec req = RequestFor(kDocMitsumori, 2, kPaperA4);  // portrait
    ASSERT_EQ(preview.Show(1, &req), 1);
    // Taken at zoom 0, this is the measure for the 1.5 and 2 times sizes and for the return to the
    // whole page.
    const QRect whole = preview.PageRectOnScreen();
    EXPECT_FALSE(preview.HorizontalBar()->isVisible());

    preview.OnCommand(2178);
    EXPECT_EQ(preview.Zoom(), 1);
    EXPECT_TRUE(preview.VerticalBar()->isVisible());
    const QRect zoomed = preview.PageRectOnScreen();
    // Zoom 1 is one and a half times the whole page; two pixels are allowed for rounding.
    EXPECT_NEAR(zoomed.height(), whole.height() * 1.5, 2);
    // A margin of 16 pixels is taken off the area and another 16 is added to the page. With an
    // area 650 high and a page 900 high, areaH is 634 and the maximum is 900 + 16 - 634 = 282.
    const int areaH = preview.PageArea().height() - 16;
    EXPECT_EQ(preview.VerticalBar()->maximum(), zoomed.height() + 16 - areaH);
    // For a maximum of 282 the step is 282 / 100 + 1 = 3. The added 1 keeps the step from being 0
    // when the range is below 100.
    EXPECT_EQ(preview.VerticalBar()->singleStep(), preview.VerticalBar()->maximum() / 100 + 1);
    EXPECT_TRUE(Enabled(2179));

    // A click steps 1 → 2 about the point, then 2 → 0.
    Click(preview.PageRectOnScreen().center());
    EXPECT_EQ(preview.Zoom(), 2);
    EXPECT_NEAR(preview.PageRectOnScreen().height(), whole.height() * 2, 2);
    // The click was on the page's centre, so the view has scrolled down from the top to follow it.
    EXPECT_GT(preview.VerticalBar()->value(), 0);
    EXPECT_FALSE(Enabled(2178));
    QTest::mouseMove(&preview, preview.PageArea().center());
    EXPECT_EQ(preview.cursor().shape(), Qt::ArrowCursor);  // no magnifier at zoom 2
    Click(preview.PageArea().center());
    EXPECT_EQ(preview.Zoom(), 0);
    // Compared exactly, without a tolerance: zooming in and back must not shift the page by even a
    // pixel.
    EXPECT_EQ(preview.PageRectOnScreen(), whole);
    EXPECT_FALSE(preview.VerticalBar()->isVisible());
    QTest::mouseMove(&preview, whole.center());
    EXPECT_NE(preview.cursor().shape(), Qt::ArrowCursor);
}

TEST_F(InsatsuPreviewWndUiTest, EnvelopesPreviewTheirOwnSize)
{
    owner.paper = kPaperKaku3;
    InsatsuShijiRec req = RequestFor(kDocMitsumori, 18, kPaperKaku3);  // form 31, portrait
    ASSERT_EQ(preview.Show(1, &req), 1);
    // The unit is a hundredth of a millimetre, so this is a sheet of 216 x 277 mm.
    EXPECT_EQ(preview.SheetSizeHiMetric(), QSize(21600, 27700));
    const QRect page = preview.PageRectOnScreen();
    EXPECT_NEAR(static_cast<double>(page.width()) / page.height(), 21600.0 / 27700.0, 0.01);
    // The other orientation swaps the two sides. The preview is hidden and shown again so that
    // Show takes up the changed request.
    req.orientation = 0;
    preview.Show(0, nullptr);
    ASSERT_EQ(preview.Show(1, &req), 1);
    EXPECT_EQ(preview.SheetSizeHiMetric(), QSize(27700, 21600));

    // 原点補正 on an envelope does nothing.
    ScriptedDialogs dialogs;  // no answer queued: a dialog would fail the test
    preview.OnCommand(31112);
    EXPECT_TRUE(dialogs.Titles().isEmpty());
}

TEST_F(InsatsuPreviewWndUiTest, OriginCorrectionWithAScriptedDialog)
{
    InsatsuShijiRec req = RequestFor(kDocMitsumori, 6, kPaperB5);  // form 5
    ASSERT_EQ(preview.Show(1, &req), 1);
    QSignalSpy changed(&preview, &CInsatsuPreviewWnd::gentenHoseiChanged);
    // Edit 1238 holds the vertical correction and 1239 the horizontal one.
    const auto typeAndAccept = [](QDialog& d) {
        SetText(d, 1238, QStringLiteral("-35"));
        SetText(d, 1239, QStringLiteral("120"));
        d.accept();
    };
    ScriptedDialogs dialogs;
    // One answer is queued for each time the command is sent below; the second types the same
    // values again.
    dialogs.Answer(typeAndAccept);
    dialogs.Answer(typeAndAccept);
    preview.OnCommand(31112);
    ASSERT_EQ(changed.count(), 1);
    // The signal carries form, paper, horizontal, vertical. The horizontal value comes first, the
    // reverse of the order of the edits' ids.
    EXPECT_EQ(changed[0][0].toInt(), 5);
    EXPECT_EQ(changed[0][1].toInt(), kPaperB5);
    EXPECT_EQ(changed[0][2].toInt(), 120);
    EXPECT_EQ(changed[0][3].toInt(), -35);
    // Read back from the file, so the correction was stored as well as announced.
    EXPECT_EQ(Val(CGentenHoseiFile::Read(5, kPaperB5).vertical), -35);

    // The same values again: OK, but nothing changed, so nothing is sent.
    preview.OnCommand(31112);
    EXPECT_EQ(changed.count(), 1);
}

TEST_F(InsatsuPreviewWndUiTest, NoPrinterLeavesThePreviewHidden)
{
    // Replaces the printer from SetUp before Show, which is where its absence is noticed.
    TestPrinterSpec none;
    none.present = false;
    CInsatsuPrinter::App().SetTestPrinter(none);
    InsatsuShijiRec req = RequestFor(kDocMitsumori, 0, kPaperA4);
    EXPECT_EQ(preview.Show(1, &req), 0);
    EXPECT_FALSE(preview.isVisible());
    // A Show that fails leaves no form behind, so a later question about form 1 is answered with
    // no.
    EXPECT_FALSE(preview.IsForm(1, kPaperA4));
}

TEST_F(InsatsuPreviewWndUiTest, GrabOfThePreview)
{
    owner.paper = kPaperA4;
    owner.orientation = kOrientLandscape;
    InsatsuShijiRec req = RequestFor(kDocMitsumori, 0, kPaperA4);
    ASSERT_EQ(preview.Show(1, &req, Utf8ToCp932("本社ビル改修").value()), 1);
    preview.SetActive(true);
    // Kept beside the test program (build/screenshots/print-preview.png).
    const QString folder = QCoreApplication::applicationDirPath() + QStringLiteral("/screenshots");
    QDir().mkpath(folder);
    EXPECT_TRUE(preview.grab().save(folder + QStringLiteral("/print-preview.png")));
    // The second picture is taken one zoom step further in, with the scroll bars showing.
    preview.OnCommand(2178);
    EXPECT_TRUE(preview.grab().save(folder + QStringLiteral("/print-preview-zoom.png")));
}
