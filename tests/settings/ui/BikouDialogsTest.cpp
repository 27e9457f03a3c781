/*
 * Checks the two dialogs that pick a remark or a note: where they open, which lines of their file
 * they list for a mode, and how the chosen text is cut. The position functions are plain
 * calculations and need no dialog. The other tests set masterFolder and mode, then queue an answer
 * in ScriptedDialogs before calling DoModal, because that answer runs while the dialog is open and
 * has to close it. Button 1 accepts, button 2 cancels.
 */
#include <QAbstractButton>
#include <QListWidget>
#include <gtest/gtest.h>

#include "platform/FileIo.h"
#include "settings/ui/BikouDialogs.h"
#include "support/ScriptedDialogs.h"
#include "support/TestEnv.h"

namespace {

TEST(BikouDialogPosition, LeftOfTheCellPulledUpNeverPastTheOrigin)
{
    const QRect bounds(0, 2, 800, 596);  // bottom 597
    const QSize dlg(175, 218);
    struct Case {
        QPoint at;
        int cell;
        QPoint want;
    };
    // Right edge: 700 + 175 passes 799, so x becomes 700 - 175 - 80 = 445, which clears the cell
    // too; with a 600-wide cell that sum is -75 and is held at 0. Bottom edge: 500 + 218 passes
    // 597, so y becomes 598 - 218 = 380. The 300-wide cell changes nothing, since 200 + 175 fits.
    for (const Case c : {Case{{300, 100}, 80, {300, 100}},   // fits
                         Case{{700, 100}, 80, {445, 100}},   // crosses the right: left of the cell
                         Case{{300, 500}, 80, {300, 380}},   // crosses the bottom: pulled up
                         Case{{200, 100}, 300, {200, 100}},
                         Case{{700, 100}, 600, {0, 100}},    // never left of the origin
                         Case{{0, 100}, 80, {0, 100}}}) {    // no position asked
        EXPECT_EQ(BikouSentakuPosition(bounds, c.at, dlg, c.cell), c.want) << c.at.x() << "," << c.at.y();
    }
    // 102 - 218 is negative, and y is held at 0, not at the top of the bounds, which is 2.
    EXPECT_EQ(BikouSentakuPosition(QRect(0, 2, 800, 100), {10, 50}, dlg, 0), QPoint(10, 0));  // never above
    // This dialog takes no cell width and slides back just far enough to fit: 800 - 311 = 489 and
    // 598 - 208 = 390.
    EXPECT_EQ(ChuushakuPosition(bounds, {700, 500}, QSize(311, 208)), QPoint(489, 390));
    EXPECT_EQ(ChuushakuPosition(QRect(0, 2, 200, 100), {50, 50}, QSize(311, 208)), QPoint(0, 0));
}

class BikouDialogsTest : public DataFolderTest {};

TEST_F(BikouDialogsTest, RemarksByModeOkOnlyWithASelectionResultCut)
{
    // With mode left alone the dialog lists the kind 3 lines, with mode 1 the kind 4 line; the
    // kind 5 line appears in neither.
    ASSERT_TRUE(WriteFileAtomic(dataFolder() / "備考.mas",
                                "3, 1, first\r\n4, 1, summary\r\n3, 2, " + std::string(24, 'r') + "\r\n5, 0, s\r\n"));
    CBikouSentakuDlg dlg;
    dlg.masterFolder = dataFolder();
    ScriptedDialogs dialogs;
    dialogs.Answer([](QDialog& d) {
        auto& b = static_cast<CBikouSentakuDlg&>(d);
        ASSERT_EQ(b.List()->count(), 2);
        EXPECT_EQ(b.List()->item(0)->text(), "first");
        EXPECT_FALSE(Child<QAbstractButton>(&d, 1)->isEnabled());
        b.List()->setCurrentRow(1);
        EXPECT_TRUE(Child<QAbstractButton>(&d, 1)->isEnabled());
        Press(d, 1);
    });
    EXPECT_EQ(dlg.DoModal(), QDialog::Accepted);
    EXPECT_EQ(dlg.result, std::string(20, 'r'));

    dlg.mode = 1;
    // The same dialog object runs twice, so the first result is cleared; otherwise the check after
    // the cancel would find the old text.
    dlg.result.clear();
    dialogs.Answer([](QDialog& d) {
        auto& b = static_cast<CBikouSentakuDlg&>(d);
        ASSERT_EQ(b.List()->count(), 1);
        EXPECT_EQ(b.List()->item(0)->text(), "summary");
        Press(d, 2);
    });
    EXPECT_EQ(dlg.DoModal(), QDialog::Rejected);
    EXPECT_TRUE(dlg.result.empty());
}

TEST_F(BikouDialogsTest, WithoutFilesRemarksAreBuiltInAndNotesEmpty)
{
    CBikouSentakuDlg remarks;
    remarks.masterFolder = dataFolder();
    remarks.mode = 1;
    CChuushakuDlg notes;
    notes.masterFolder = dataFolder();
    notes.mode = 1;
    ScriptedDialogs dialogs;
    // Answers are used in the order they are queued, and each cast relies on it: remarks must run
    // first, notes second.
    dialogs.Answer([](QDialog& d) {
        auto& b = static_cast<CBikouSentakuDlg&>(d);
        ASSERT_EQ(b.List()->count(), 5);
        EXPECT_EQ(b.List()->item(0)->text(), QString::fromUtf8("追加工事"));
        EXPECT_EQ(b.List()->item(4)->text(), QString::fromUtf8("その他"));
        Press(d, 2);
    });
    dialogs.Answer([](QDialog& d) {
        EXPECT_EQ(d.windowTitle(), QString::fromUtf8("注釈行 - 工事総括の注釈を選択"));
        EXPECT_EQ(static_cast<CChuushakuDlg&>(d).List()->count(), 0);
        EXPECT_FALSE(Child<QAbstractButton>(&d, 1)->isEnabled());
        Press(d, 1);  // does nothing without a selection
        EXPECT_TRUE(d.isVisible());
        Press(d, 2);
    });
    remarks.DoModal();
    EXPECT_EQ(notes.DoModal(), QDialog::Rejected);
}

TEST_F(BikouDialogsTest, NotesByModeResultCutTo36Bytes)
{
    // Only the line starting with 1 belongs to the mode in use. Its row number 4 leaves no gap in
    // the list: it is item 0.
    ASSERT_TRUE(WriteFileAtomic(dataFolder() / "注釈.mas", "2, 1, other\r\n1, 4, " + std::string(40, 'n') + "\r\n"));
    CChuushakuDlg dlg;
    dlg.masterFolder = dataFolder();
    ScriptedDialogs dialogs;
    dialogs.Answer([](QDialog& d) {
        EXPECT_EQ(d.windowTitle(), QString::fromUtf8("注釈行 - 工事項目の注釈を選択"));
        auto& c = static_cast<CChuushakuDlg&>(d);
        ASSERT_EQ(c.List()->count(), 1);
        c.List()->setCurrentRow(0);
        Press(d, 1);
    });
    EXPECT_EQ(dlg.DoModal(), QDialog::Accepted);
    EXPECT_EQ(dlg.result, std::string(36, 'n'));
}

}  // namespace
