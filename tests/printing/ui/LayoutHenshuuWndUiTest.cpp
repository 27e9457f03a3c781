// The layout editor offscreen with a test owner: every layout opens on the PDF printer stand-in
// and draws its form with the sample data; the kind buttons by mode; the catalogue (placement,
// hover, choice, the open layout chosen again); the zoom buttons; save with its notification,
// revert, the save question on leaving, a failing save; the outlines; no printer and a refused
// paper. Grabs go to build/screenshots/layout-*.png.
#include "support/PackedValue.h"
#include <QCoreApplication>
#include <QDir>
#include <QScrollBar>
#include <QSignalSpy>
#include <QAbstractButton>
#include <QTest>
#include <cerrno>
#include <filesystem>
#include <functional>
#include <fstream>
#include <gtest/gtest.h>

#include "common/ui/DialogPlacement.h"
#include "common/ui/PaneButton.h"
#include "customers/AtenaLayoutBinding.h"
#include "customers/HagakiInsatsu.h"
#include "estimate/print/KagamiForm.h"
#include "estimate/print/SekisanLayoutBinding.h"
#include "printing/ui/InsatsuPrinter.h"
#include "printing/ui/LayoutCanvas.h"
#include "printing/ui/LayoutHenshuuWnd.h"
#include "platform/FileFaults.h"
#include "platform/SystemError.h"
#include "support/ScriptedDialogs.h"
#include "support/TestEnv.h"

namespace {

std::unique_ptr<ILayoutBinding> AllForms(int kind)
{
    if (auto b = MakeSekisanLayoutBinding(kind)) return b;
    return MakeAtenaLayoutBinding(kind);
}

QString GrabPath(const QString& name)
{
    const QString folder = QCoreApplication::applicationDirPath() + QStringLiteral("/screenshots");
    QDir().mkpath(folder);
    return folder + QStringLiteral("/layout-") + name + QStringLiteral(".png");
}

// Pixels of the canvas by colour inside the page.
struct Census {
    int dark = 0;
    int red = 0;
    int workspace = 0;
};
Census Count(CLayoutCanvas& canvas)
{
    const QImage img = canvas.viewport()->grab().toImage();
    Census c;
    for (int y = 0; y < img.height(); y += 1)
        for (int x = 0; x < img.width(); x += 1) {
            const QColor p = img.pixelColor(x, y);
            if (p.red() < 90 && p.green() < 90 && p.blue() < 90) ++c.dark;
            if (p.red() > 120 && p.green() < 60 && p.blue() < 60) ++c.red;
            if (p == QColor(171, 171, 171)) ++c.workspace;
        }
    return c;
}

class LayoutHenshuuWndUiTest : public DataFolderTest {
protected:
    void SetUp() override
    {
        DataFolderTest::SetUp();
        spec.outputFile = QString::fromStdString((dataFolder() / "out.pdf").string());
        CInsatsuPrinter::App().SetTestPrinter(spec);
        host.resize(1100, 760);
        SetDialogBoundsWindow(&host);
        frame = new CLayoutHenshuuWnd(AllForms, &host);
        ASSERT_TRUE(frame->Create(host.rect()));
        host.show();
        frame->Show(1, 0);
    }
    void TearDown() override
    {
        delete frame;
        SetDialogBoundsWindow(nullptr);
        CInsatsuPrinter::App().SetTestPrinter(std::nullopt);
        DataFolderTest::TearDown();
    }
    CLayoutCanvas& Canvas() { return *frame->Canvas(); }
    CKagamiForm& Kagami() { return dynamic_cast<CKagamiForm&>(Canvas().Binding()->Form()); }
    void ClickButton(int id)
    {
        CPaneButton* b = frame->Button(id);
        QSignalSpy sent(b, &CPaneButton::commandIssued);
        QTest::mouseClick(b, Qt::LeftButton, Qt::NoModifier, b->rect().center());
        // The button sends 10 ms after the release; the frame has acted when the spy hears it.
        EXPECT_TRUE(QTest::qWaitFor([&] { return sent.count() > 0; }, 5000));
    }
    // Moves the cover sheet's first placed item by `dx` through the editor's take-back path.
    void MoveFirstKagamiItem(int dx)
    {
        const LayoutItemRec* items = Kagami().Items();
        int i = 0;
        while (items[i].kind == 0 || items[i].x < 0) ++i;
        LayoutEditItem e;
        e.layoutId = Canvas().CurrentLayout();
        e.kind = items[i].kind;
        e.index = i;
        e.x = items[i].x + dx;
        e.y = items[i].y;
        e.length = items[i].length;
        e.height = items[i].fontHeight;
        e.style = items[i].fontStyle;
        e.width = items[i].fontWidth;
        Canvas().ApplyItemRects(&e, 1);
    }
    int FirstKagamiX()
    {
        for (int i = 0; i < kKagamiItemCount; ++i)
            if (Kagami().Items()[i].kind != 0 && Kagami().Items()[i].x >= 0) return Kagami().Items()[i].x;
        return -1;
    }

    TestPrinterSpec spec;
    QWidget host;
    CLayoutHenshuuWnd* frame = nullptr;
};

}  // namespace

TEST_F(LayoutHenshuuWndUiTest, EveryLayoutOpensAndDrawsItsFormWithTheSampleData)
{
    const LayoutId ids[] = {32641, 32642, 32643, 32644, 32645, 32646, 32647, 32648, 32651, 32652, 32653,
                            32654, 32661, 32662, 32663, 32664, 32665, 32666, 32667, 32668, 32670, 32672, 32673};
    for (LayoutId id : ids) {
        SCOPED_TRACE(id);
        ASSERT_EQ(Canvas().SelectLayout(id), 1);
        EXPECT_TRUE(Canvas().IsBound());
        const Census c = Count(Canvas());
        EXPECT_GT(Val(c.dark), 300) << "the form drew its texts";
        EXPECT_GT(Val(c.red), 50) << "the item outlines";
        EXPECT_GT(Val(c.workspace), 1000) << "the page stands on the workspace";
    }
    EXPECT_TRUE(messages.Messages().empty());
    // An envelope shows the envelope (角２ portrait: 240 x 332 mm), not its B4 carrier.
    ASSERT_EQ(Canvas().SelectLayout(32663), 1);
    const QRect page = Canvas().PageRect();
    EXPECT_NEAR(static_cast<double>(page.width()) / page.height(), 240.0 / 332.0, 0.01);
    // A landscape page fills the client height less 16 with its width.
    ASSERT_EQ(Canvas().SelectLayout(32641), 1);
    EXPECT_NEAR(Canvas().PageRect().width(), Canvas().height() - 16, 1);
    // An id outside the table binds nothing.
    EXPECT_EQ(Canvas().SelectLayout(32649), 0);
    EXPECT_FALSE(Canvas().IsBound());
}

TEST_F(LayoutHenshuuWndUiTest, KindButtonsByMode)
{
    auto visible = [this](int id) { return frame->Button(id)->isVisible(); };
    EXPECT_TRUE(visible(2194) && visible(2195) && visible(2196));
    EXPECT_FALSE(visible(2197) || visible(2198));
    frame->Show(0, 0);
    frame->Show(1, 1);
    EXPECT_TRUE(visible(2197));
    EXPECT_FALSE(visible(2194) || visible(2198));
    frame->Show(0, 0);
    frame->Show(1, 2);
    EXPECT_TRUE(visible(2198));
    EXPECT_FALSE(visible(2197) || visible(2196));
    // ﾀｯｸｼｰﾙ stands in the second row, below where はがき stands.
    EXPECT_GT(frame->Button(2198)->y(), frame->Button(2197)->y());
    EXPECT_EQ(frame->IsShown(), 1);
}

TEST_F(LayoutHenshuuWndUiTest, CatalogueFitsHighlightsAndReturnsTheClickedEntry)
{
    ScriptedDialogs dialogs;
    QRect where;
    int hovered = -1;
    QString grabbed;
    dialogs.Answer([&](QDialog& d) {
        auto& menu = dynamic_cast<CLayoutMenuDlg&>(d);
        where = QRect(menu.pos(), menu.size());
        EXPECT_EQ(menu.windowTitle(), QStringLiteral("封筒 レイアウトメニュー"));
        EXPECT_EQ(menu.width(), 574);
        const LayoutMenuEntry& e = menu.Entries()[2];
        const QPoint onLabel((e.labelRect.left + e.labelRect.right) / 2, (e.labelRect.top + e.labelRect.bottom) / 2);
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&menu));
        // To the dialog's own window: offscreen, the cursor is not placed over a top-level.
        QTest::mouseMove(menu.windowHandle(), onLabel);
        QTest::qWait(10);
        hovered = menu.Hovered();
        grabbed = GrabPath(QStringLiteral("catalogue"));
        menu.grab().save(grabbed);
        frame->grab().save(GrabPath(QStringLiteral("frame-catalogue")));
        QTest::mouseClick(&menu, Qt::LeftButton, Qt::NoModifier, onLabel);
    });
    ClickButton(CLayoutHenshuuWnd::kCmdFuutou);
    EXPECT_EQ(hovered, 2);
    const QRect bounds(host.mapToGlobal(QPoint()), host.size());
    EXPECT_TRUE(bounds.contains(where)) << "the catalogue stays inside the main window";
    EXPECT_EQ(frame->OpenLayoutId(), 32663);
    EXPECT_EQ(frame->LayoutLabel(), QStringLiteral("封筒３(角２ 縦置き縦書き)"));
    EXPECT_EQ(frame->PaperName(), QStringLiteral("角２ 縦置"));
    EXPECT_TRUE(Canvas().IsBound());

    // The open layout chosen again: no reload, no question, the change kept.
    Canvas().SetChanged();
    dialogs.Answer([&](QDialog& d) {
        auto& menu = dynamic_cast<CLayoutMenuDlg&>(d);
        const LayoutMenuEntry& e = menu.Entries()[2];
        QTest::mouseClick(&menu, Qt::LeftButton, Qt::NoModifier,
                          QPoint((e.pictureRect.left + e.pictureRect.right) / 2, (e.pictureRect.top + e.pictureRect.bottom) / 2));
    });
    ClickButton(CLayoutHenshuuWnd::kCmdFuutou);
    EXPECT_TRUE(Canvas().IsChanged());
    EXPECT_EQ(dialogs.Pending(), 0u);
    // Cancelled: nothing changes.
    dialogs.Answer(QDialog::Rejected);
    ClickButton(CLayoutHenshuuWnd::kCmdKagami);
    EXPECT_EQ(frame->OpenLayoutId(), 32663);
    // はがき while はがき is open does nothing (the frame in mode 1).
    dialogs.Answer(QDialog::Rejected);  // leaving the changed envelope: 保存しない
    frame->Show(0, 0);
    frame->Show(1, 1);
    ClickButton(CLayoutHenshuuWnd::kCmdHagaki);
    EXPECT_EQ(frame->OpenLayoutId(), kLayoutHagakiId);
    EXPECT_EQ(frame->LayoutLabel(), QStringLiteral("はがき 縦"));
    Canvas().SetChanged();
    ClickButton(CLayoutHenshuuWnd::kCmdHagaki);
    EXPECT_TRUE(Canvas().IsChanged());
    dialogs.Answer(QDialog::Rejected);
    frame->Show(0, 0);
}

TEST_F(LayoutHenshuuWndUiTest, ZoomButtonsAndZoomedPages)
{
    auto enabled = [this](int id) { return frame->Button(id)->isEnabled(); };
    EXPECT_FALSE(enabled(2191) || enabled(2192) || enabled(2193));
    ASSERT_EQ(Canvas().SelectLayout(32651), 1);
    frame->Show(1, 0);  // buttons follow the canvas
    EXPECT_FALSE(enabled(2191));
    EXPECT_TRUE(enabled(2192) && enabled(2193));
    const int wholeWidth = Canvas().PageRect().width();
    const QString name[3] = {QStringLiteral("whole"), QStringLiteral("x2"), QStringLiteral("x3")};
    for (int zoom : {1, 2, 0}) {
        ClickButton(2191 + zoom);
        EXPECT_EQ(Canvas().Zoom(), zoom);
        for (int z = 0; z < 3; ++z) EXPECT_EQ(enabled(2191 + z), z != zoom) << zoom;
        if (zoom > 0) {
            EXPECT_NEAR(Canvas().PageRect().width(), wholeWidth * (zoom + 1), 2);
            EXPECT_TRUE(Canvas().horizontalScrollBar()->isVisible() || Canvas().verticalScrollBar()->isVisible());
            EXPECT_EQ(Canvas().verticalScrollBar()->value(), 0);
            EXPECT_EQ(Canvas().horizontalScrollBar()->value(), 0);
            EXPECT_EQ(Canvas().PageRect().top(), 8);
        } else {
            EXPECT_FALSE(Canvas().horizontalScrollBar()->isVisible());
            EXPECT_EQ(Canvas().PageRect().width(), wholeWidth);
        }
    }
    // Each family at the three zooms, for the eye.
    for (LayoutId id : {32643, 32653, 32661, 32670}) {
        ASSERT_EQ(Canvas().SelectLayout(id), 1);
        for (int zoom : {0, 1, 2}) {
            Canvas().OnCommand(2191 + zoom);
            if (zoom > 0) {
                EXPECT_EQ(Canvas().horizontalScrollBar()->value(), 0) << id;
            }
            frame->grab().save(GrabPath(QString::number(id) + QLatin1Char('-') + name[zoom]));
        }
    }
}

TEST_F(LayoutHenshuuWndUiTest, SaveWritesTheFileAndTellsTheOwner)
{
    QSignalSpy saved(frame, &CLayoutHenshuuWnd::layoutSaved);
    ASSERT_EQ(Canvas().SelectLayout(32641), 1);
    EXPECT_FALSE(Canvas().IsCommandEnabled(32724));
    std::filesystem::path file;
    ASSERT_TRUE(MakeKagamiLayoutPath(file, 1, kPaperA4));
    EXPECT_FALSE(std::filesystem::exists(file));
    const int x = FirstKagamiX();
    MoveFirstKagamiItem(500);
    EXPECT_TRUE(Canvas().IsChanged());
    bool enabled = false;
    int check = 0;
    ASSERT_TRUE(frame->CommandState(32724, enabled, check));
    EXPECT_TRUE(enabled);
    EXPECT_TRUE(frame->OnCommand(32724));
    EXPECT_TRUE(std::filesystem::exists(file));
    EXPECT_FALSE(Canvas().IsChanged());
    ASSERT_EQ(saved.count(), 1);
    EXPECT_EQ(saved[0][0].toInt(), 1);
    EXPECT_EQ(saved[0][1].toInt(), kPaperA4);
    // The saved layout is what a fresh cover sheet reads.
    CKagamiForm fresh;
    LayoutItemRec items[kKagamiItemCount];
    fresh.LoadLayout(1, kPaperA4, items, nullptr);
    int i = 0;
    while (items[i].kind == 0 || items[i].x < 0) ++i;
    EXPECT_EQ(Val(items[i].x), x + 500);
    EXPECT_TRUE(messages.Messages().empty());
}

TEST_F(LayoutHenshuuWndUiTest, RevertReadsTheStoredLayoutBackOnOnePieceCovers)
{
    for (LayoutId id : {32643, 32647, 32648}) {
        SCOPED_TRACE(id);
        ASSERT_EQ(Canvas().SelectLayout(id), 1);
        const int x = FirstKagamiX();
        MoveFirstKagamiItem(-300);
        EXPECT_EQ(FirstKagamiX(), x - 300);
        frame->OnCommand(32725);
        EXPECT_EQ(FirstKagamiX(), x);
        EXPECT_FALSE(Canvas().IsChanged());
    }
}

TEST_F(LayoutHenshuuWndUiTest, LeavingAChangedLayoutAsksFirst)
{
    ScriptedDialogs dialogs;
    std::filesystem::path file;
    ASSERT_TRUE(MakeKagamiLayoutPath(file, 1, kPaperB5));
    // 保存しない discards.
    ASSERT_EQ(Canvas().SelectLayout(32642), 1);
    MoveFirstKagamiItem(100);
    QString grabbed;
    dialogs.Answer([&](QDialog& d) {
        EXPECT_EQ(d.windowTitle(), QStringLiteral("レイアウトの保存の確認"));
        d.grab().save(GrabPath(QStringLiteral("save-question")));
        Press(d, 2);
    });
    frame->Show(0, 0);
    EXPECT_FALSE(frame->isVisible());
    EXPECT_FALSE(std::filesystem::exists(file));
    // 保存実行 saves before another layout opens.
    frame->Show(1, 0);
    ASSERT_EQ(Canvas().SelectLayout(32642), 1);
    MoveFirstKagamiItem(100);
    dialogs.Answer([](QDialog& d) { Press(d, 1); });
    ASSERT_EQ(Canvas().SelectLayout(32651), 1);
    EXPECT_TRUE(std::filesystem::exists(file));
    // An unchanged layout leaves without a question.
    frame->CloseCanvas();
    EXPECT_EQ(dialogs.Pending(), 0u);
}

TEST_F(LayoutHenshuuWndUiTest, FailingSaveKeepsTheChangeAndSaysSo)
{
    QSignalSpy saved(frame, &CLayoutHenshuuWnd::layoutSaved);
    std::filesystem::path file;
    ASSERT_TRUE(MakeKagamiLayoutPath(file, 3, kPaperA4));
    // A folder where the file would go: the write fails, even for root.
    std::filesystem::create_directories(file);
    ASSERT_EQ(Canvas().SelectLayout(32645), 1);
    MoveFirstKagamiItem(100);
    frame->OnCommand(32724);
    ASSERT_EQ(messages.Messages().size(), 1u);
    EXPECT_EQ(messages.Messages()[0].text.rfind("レイアウトを保存できませんでした。\n", 0), 0u);
    EXPECT_TRUE(Canvas().IsChanged());
    EXPECT_EQ(saved.count(), 0);
    // Leaving still asks; 保存実行 that fails again says so and asks again rather than leaving
    // without the layout; once the file can be written, 保存実行 stores it.
    const int x = FirstKagamiX();
    ScriptedDialogs dialogs;
    dialogs.Answer([](QDialog& d) { Press(d, 1); });
    dialogs.Answer([&](QDialog& d) {
        std::filesystem::remove(file);
        Press(d, 1);
    });
    frame->Show(0, 0);
    EXPECT_EQ(dialogs.Pending(), 0u);
    ASSERT_EQ(messages.Messages().size(), 2u);
    EXPECT_EQ(messages.Messages()[1].text.rfind("レイアウトを保存できませんでした。\n", 0), 0u);
    ASSERT_TRUE(std::filesystem::is_regular_file(file));
    EXPECT_EQ(saved.count(), 1);
    CKagamiForm fresh;
    LayoutItemRec items[kKagamiItemCount];
    fresh.LoadLayout(3, kPaperA4, items, nullptr);
    int i = 0;
    while (items[i].kind == 0 || items[i].x < 0) ++i;
    EXPECT_EQ(Val(items[i].x), x);
}

// After a save that the disk refused, the question offers キャンセル: that answer, Esc or the
// question's own close keeps the editor on the changed layout, whether the owner was leaving the
// editor or another layout was chosen; 保存しない still drops the change, and once the writes go
// through 保存実行 stores it.
TEST_F(LayoutHenshuuWndUiTest, AfterAFailedSaveTheQuestionLetsTheUserStayOnTheChangedLayout)
{
    std::filesystem::path file;
    ASSERT_TRUE(MakeKagamiLayoutPath(file, 3, kPaperA4));
    ASSERT_EQ(Canvas().SelectLayout(32645), 1);
    MoveFirstKagamiItem(100);
    const int x = FirstKagamiX();
    RefuseFileOp(FileOp::Write, ENOSPC);
    frame->OnCommand(32724);
    ASSERT_EQ(messages.Messages().size(), 1u);
    EXPECT_EQ(messages.Messages()[0].text, "レイアウトを保存できませんでした。\n" + SystemErrorText(ENOSPC));

    const struct {
        const char* what;
        std::function<void(QDialog&)> answer;
    } stays[] = {
        {"キャンセル", [](QDialog& d) { Press(d, 3); }},
        {"Esc", [](QDialog& d) { QTest::keyClick(&d, Qt::Key_Escape); }},
        {"the question's close", [](QDialog& d) { d.close(); }},
    };
    ScriptedDialogs dialogs;
    for (const auto& c : stays) {
        SCOPED_TRACE(c.what);
        const auto answer = [&c](QDialog& d) {
            auto* cancel = Child<QAbstractButton>(&d, 3);
            ASSERT_NE(cancel, nullptr);
            EXPECT_EQ(cancel->text(), QStringLiteral("キャンセル"));
            d.grab().save(GrabPath(QStringLiteral("save-question-after-failure")));
            c.answer(d);
        };
        dialogs.Answer(answer);
        EXPECT_FALSE(frame->Leave());
        EXPECT_TRUE(frame->isVisible());
        EXPECT_EQ(frame->IsShown(), 1);
        dialogs.Answer(answer);
        EXPECT_EQ(Canvas().SelectLayout(32651), 0);
        EXPECT_EQ(Canvas().CurrentLayout(), 32645);
        EXPECT_TRUE(Canvas().IsChanged());
        EXPECT_EQ(FirstKagamiX(), x);
    }
    EXPECT_FALSE(std::filesystem::exists(file));
    EXPECT_EQ(messages.Messages().size(), 1u);

    // Once the disk takes it, 保存実行 stores the change and the editor goes.
    ClearFileFaults();
    dialogs.Answer([](QDialog& d) { Press(d, 1); });
    EXPECT_TRUE(frame->Leave());
    EXPECT_FALSE(frame->isVisible());
    ASSERT_TRUE(std::filesystem::is_regular_file(file));
    CKagamiForm fresh;
    LayoutItemRec items[kKagamiItemCount];
    fresh.LoadLayout(3, kPaperA4, items, nullptr);
    int i = 0;
    while (items[i].kind == 0 || items[i].x < 0) ++i;
    EXPECT_EQ(Val(items[i].x), x);

    // 保存しない after a failed save drops the change.
    std::filesystem::remove(file);
    frame->Show(1, 0);
    ASSERT_EQ(Canvas().SelectLayout(32645), 1);
    MoveFirstKagamiItem(50);
    RefuseFileOp(FileOp::Write, ENOSPC);
    frame->OnCommand(32724);
    ClearFileFaults();
    dialogs.Answer([](QDialog& d) { Press(d, 2); });
    EXPECT_TRUE(frame->Leave());
    EXPECT_FALSE(frame->isVisible());
    EXPECT_FALSE(std::filesystem::exists(file));
}

TEST_F(LayoutHenshuuWndUiTest, OutlinesToggleAcrossLayouts)
{
    ASSERT_EQ(Canvas().SelectLayout(32653), 1);
    bool enabled = false;
    int check = 0;
    ASSERT_TRUE(frame->CommandState(32745, enabled, check));
    EXPECT_TRUE(enabled);
    EXPECT_EQ(check, 1);
    EXPECT_GT(Count(Canvas()).red, 50);
    frame->OnCommand(32746);
    EXPECT_EQ(Count(Canvas()).red, 0);
    frame->CommandState(32746, enabled, check);
    EXPECT_EQ(check, 1);
    // Kept for the next layout.
    ASSERT_EQ(Canvas().SelectLayout(32670), 1);
    EXPECT_EQ(Count(Canvas()).red, 0);
    frame->OnCommand(32745);
    EXPECT_GT(Count(Canvas()).red, 50);
    // Bound without a selection: 詳細設定 is disabled, 挿入 enabled; unbound, both are disabled.
    frame->CommandState(32720, enabled, check);
    EXPECT_FALSE(enabled);
    frame->CommandState(32723, enabled, check);
    EXPECT_TRUE(enabled);
    frame->CloseCanvas();
    frame->CommandState(32724, enabled, check);
    EXPECT_FALSE(enabled);
    frame->CommandState(32745, enabled, check);
    EXPECT_TRUE(enabled);
}

TEST_F(LayoutHenshuuWndUiTest, NoPrinterBindsNothingAndARefusedPaperShowsThePrintersOwn)
{
    TestPrinterSpec none;
    none.present = false;
    CInsatsuPrinter::App().SetTestPrinter(none);
    EXPECT_EQ(Canvas().SelectLayout(32641), 0);
    EXPECT_FALSE(Canvas().IsBound());
    EXPECT_TRUE(messages.Messages().empty());
    const Census c = Count(Canvas());
    EXPECT_EQ(Val(c.workspace), Canvas().viewport()->width() * Canvas().viewport()->height());
    EXPECT_FALSE(frame->Button(2192)->isEnabled());

    TestPrinterSpec noB5 = spec;
    noB5.refused = QPageSize::JisB5;
    CInsatsuPrinter::App().SetTestPrinter(noB5);
    ASSERT_EQ(Canvas().SelectLayout(32654), 1);
    ASSERT_EQ(messages.Messages().size(), 1u);
    EXPECT_EQ(Val(messages.Messages()[0].text),
              "用紙のサイズを正しく設定できません。\nプリンタに設定されている用紙を使います。");
    EXPECT_GT(Count(Canvas()).dark, 300);
}
