// The registered job-item names beside the composition and in dialog 217: what the master gives
// the lists, a click adding a row, the side pane on a wide work area, and the dialog reopening as
// it was left.
#include <QCoreApplication>
#include <QScrollBar>
#include <QTest>
#include <gtest/gtest.h>

#include "common/ui/PaneButton.h"
#include "estimate/EstimateFixture.h"
#include "estimate/SekisanJob.h"
#include "estimate/ui/KoujiKouseiPane.h"
#include "estimate/ui/TourokuKoumokuPicker.h"
#include "support/PackedValue.h"
#include "support/ScriptedDialogs.h"

namespace {

class TourokuKoumokuPickerTest : public EstimateTest {
protected:
    void SetUp() override
    {
        EstimateTest::SetUp();
        MakeJob();
        job.Header() = header;
        shared.job = &job;
        KoujiKousei::ResetLastKeyForTest();
        CTourokuKoumokuDlg::ForgetPositionForTest();
        // Two good names, and records a reader must pass over.
        CKoujiKoumokuFile file;
        ASSERT_TRUE(file.Open(CKoujiKoumokuFile::kModeCreateWrite));
        file.WriteRecord(CKoujiKoumokuFile::MakeRecord(0, 1, Sjis("幹線設備")));
        file.WriteRecord(CKoujiKoumokuFile::MakeRecord(1, 100, Sjis("電気設備工事")));
        file.WriteRecord(CKoujiKoumokuFile::MakeRecord(1, 0, Sjis("行なし")));
        file.WriteRecord(CKoujiKoumokuFile::MakeRecord(1, 101, Sjis("範囲外")));
        file.WriteRecord(CKoujiKoumokuFile::MakeRecord(3, 5, Sjis("一覧外")));
        ASSERT_TRUE(file.Close());
    }
    std::unique_ptr<CKoujiKouseiPane> Open(int width)
    {
        auto pane = std::make_unique<CKoujiKouseiPane>(nullptr, shared, [](const SekisanNotify&) { return std::int64_t{1}; });
        pane->resize(width, 640);
        pane->Show(1);
        EXPECT_TRUE(QTest::qWaitForWindowExposed(pane.get()));
        return pane;
    }
    static void ClickRow(CTourokuKoumokuList& list, int row)
    {
        QTest::mouseClick(&list, Qt::LeftButton, {}, list.RowRect(row).center());
    }
    static void ClickTab(CTourokuKoumokuList& list, int tab)
    {
        QTest::mouseClick(&list, Qt::LeftButton, {}, list.TabRect(tab).center());
    }
    // The composition's rows as names (CP932 of the UTF-8 given).
    static int RowsNamed(CKoujiKouseiPane& p, const char* name)
    {
        int n = 0;
        for (int r = 1; r <= kKoujiKouseiRows; ++r) n += SjisFieldText(p.Model().Row(r).name) == Sjis(name);
        return n;
    }

    SekisanJob job;
    SekisanShared shared;
};

TEST_F(TourokuKoumokuPickerTest, AWideWorkAreaKeepsTheNamesBesideTheComposition)
{
    auto pane = Open(1300);
    CTourokuKoumokuPane* side = pane->SidePane();
    ASSERT_NE(side, nullptr);
    EXPECT_EQ(side->objectName(), QStringLiteral("6014"));
    EXPECT_FALSE(pane->Button(CKoujiKouseiPane::kTouroku)->isEnabled());
    // 370 wide, 80 % high, right of the composition with a gap of at most 50, both centred.
    const QRect s = side->geometry(), c = pane->PaneRect();
    EXPECT_EQ(s.width(), 370);
    EXPECT_EQ(s.height(), 512);
    EXPECT_EQ(s.left() - c.right() - 1, 50);
    EXPECT_LE(std::abs(c.left() - (1300 - s.right() - 1)), 1);

    // Rows 0 and 101 and lists outside 0-2 are not shown; the 100th 大区分 is reached at the end.
    CTourokuKoumokuList& list = *side->List();
    EXPECT_EQ(Val(list.Entry(0, 0).row), 1);
    ClickTab(list, 1);
    EXPECT_EQ(list.Tab(), 1);
    list.ScrollBar()->triggerAction(QAbstractSlider::SliderToMaximum);
    EXPECT_EQ(list.Top() + list.RowsShown(), 100);
    ClickRow(list, list.RowsShown() - 1);
    EXPECT_EQ(RowsNamed(*pane, "電気設備工事"), 1);
    // Twice the same name: two rows with their own keys. An empty entry adds nothing.
    ClickTab(list, 0);
    ClickRow(list, 0);
    ClickRow(list, 0);
    ClickRow(list, 3);
    ASSERT_EQ(RowsNamed(*pane, "幹線設備"), 2);
    EXPECT_EQ(Val(pane->Model().Row(1).kind), kKoujiKouseiDai);  // from the 大区分 list
    EXPECT_EQ(Val(pane->Model().Row(2).kind), kKoujiKouseiKoumoku);
    EXPECT_NE(Val(pane->Model().Row(2).key), Val(pane->Model().Row(3).key));
    EXPECT_TRUE(pane->Model().IsEmpty(4));

    QCoreApplication::processEvents();
    EXPECT_TRUE(pane->grab().save(QCoreApplication::applicationDirPath() + "/grab_KoujiKouseiSidePane.png"));
}

TEST_F(TourokuKoumokuPickerTest, TheDialogAddsNamesAndReopensAsItWasLeft)
{
    auto pane = Open(900);
    ASSERT_EQ(pane->SidePane(), nullptr);
    ASSERT_TRUE(pane->Button(CKoujiKouseiPane::kTouroku)->isEnabled());
    ScriptedDialogs dialogs;
    QPoint closedAt;
    dialogs.Answer([&](QDialog& d) {
        auto& dlg = static_cast<CTourokuKoumokuDlg&>(d);
        EXPECT_EQ(d.windowTitle(), QStringLiteral("登録済工事項目 - 選択取出し"));
        CTourokuKoumokuList& list = *dlg.List();
        EXPECT_TRUE(QTest::qWaitFor([&] { return list.Entry(0, 0).row == 1; }, 1000));  // loaded just after showing
        ClickRow(list, 0);
        ClickTab(list, 1);
        list.SetTop(100 - list.RowsShown());
        ClickRow(list, list.RowsShown() - 1);
        d.move(d.pos() + QPoint(7, 9));
        closedAt = d.pos();
        Press(d, 2);  // 閉じる
    });
    pane->HandleCommand(CKoujiKouseiPane::kTouroku);
    EXPECT_EQ(RowsNamed(*pane, "幹線設備"), 1);
    EXPECT_EQ(RowsNamed(*pane, "電気設備工事"), 1);

    dialogs.Answer([&](QDialog& d) {
        auto& dlg = static_cast<CTourokuKoumokuDlg&>(d);
        EXPECT_EQ(d.pos(), closedAt);
        EXPECT_EQ(dlg.List()->Tab(), 1);
        EXPECT_EQ(dlg.List()->Top(), 100 - dlg.List()->RowsShown());
        EXPECT_EQ(dlg.List()->Selected(), 99);
        d.reject();
    });
    pane->HandleCommand(CKoujiKouseiPane::kTouroku);
}

TEST(TourokuKoumokuDlgTest, OpensBesideItsOwnerWithinTheScreen)
{
    const QRect screen(0, 0, 1280, 1024);
    const QSize size(330, 420);
    struct Case {
        QPoint remembered;
        QRect owner;
        QPoint expected;
    } cases[] = {
        {{0, 0}, QRect(100, 100, 600, 500), {720, 140}},   // 20 right of the owner, centred on it
        {{0, 0}, QRect(300, 100, 800, 500), {945, 140}},   // pulled left to 5 short of the edge
        {{-4, -4}, QRect(100, 100, 600, 500), {720, 140}}, // a position of none at all
        {{50, 60}, QRect(100, 100, 600, 500), {50, 60}},   // where it last closed
    };
    for (const Case& c : cases)
        EXPECT_EQ(CTourokuKoumokuDlg::OpeningPosition(c.remembered, c.owner, size, screen), c.expected)
            << c.owner.x() << "," << c.remembered.x();
}

}  // namespace
