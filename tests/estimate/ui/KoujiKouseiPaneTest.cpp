/*
 * Tests the pane that lists a job's headings and job items, working on a real file. Open writes
 * rows to the job's .KKS and shows a pane that loads them; each test then sends commands, clicks
 * or cell edits and checks the grid, the model, the message boxes and the notifications gathered
 * in `sent`. A command that asks a question needs its answer queued before it is sent. Rows and
 * columns count from 1, and a row's key and name come from its position, so an expected value can
 * be worked out from the string given to Open.
 */
#include <QCoreApplication>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>
#include <cerrno>
#include <gtest/gtest.h>

#include "common/Folders.h"
#include "common/ui/PaneButton.h"
#include "common/ui/SpreadSheet.h"
#include "estimate/EstimateFixture.h"
#include "estimate/SekisanJob.h"
#include "estimate/face/EstimateIds.h"
#include "estimate/ui/KoujiKouseiPane.h"
#include "platform/FileFaults.h"
#include "platform/FileIo.h"
#include "support/PackedValue.h"
#include "support/SheetTyping.h"

using namespace EstimateIds;

namespace {

// The pane's callback captures this fixture and `shared` points at `job`, so a pane must not
// outlive the fixture; the tests hold it in a local for that reason.
class KoujiKouseiPaneTest : public EstimateTest {
protected:
    void SetUp() override
    {
        EstimateTest::SetUp();
        MakeJob();
        // Copied after MakeJob, so that the job carries the header as MakeJob left it.
        job.Header() = header;
        shared.job = &job;
        KoujiKousei::ResetLastKeyForTest();
    }
    // A pane on a .KKS of the rows given ('D' 大区分, 'S' 小区分, 'K' 工事項目, '.' empty).
    std::unique_ptr<CKoujiKouseiPane> Open(const char* kinds)
    {
        // Row r gets key 100 + r and the name 項目r, and an empty row still uses up its number:
        // "DK.K" gives row 4 the key 104 and the name 項目4, with row 3 blank.
        KoujiKousei k;
        k.SetJob(job.FileName(), 0);
        for (int r = 1; kinds[r - 1]; ++r) {
            const char c = kinds[r - 1];
            if (c == '.') continue;
            // A letter other than D or S falls through to a job item.
            const int kind = c == 'D' ? kKoujiKouseiDai : c == 'S' ? kKoujiKouseiShou : kKoujiKouseiKoumoku;
            k.SetRow(r, NewKouseiRow(kind, 100 + r, Sjis("項目") + std::to_string(r)));
        }
        k.Renumber();
        // Without the mark the save could take the rows as already stored and write nothing.
        k.MarkChanged();
        // EXPECT and not ASSERT, here and below: a gtest ASSERT returns without a value, which a
        // function returning a pane cannot do.
        EXPECT_EQ(k.Save(), 1);
        auto pane = std::make_unique<CKoujiKouseiPane>(nullptr, shared, [this](const SekisanNotify& n) {
            sent.push_back(n);
            return std::int64_t{1};
        });
        pane->resize(900, 560);
        pane->Show(1);
        // Mouse clicks and cell rectangles need a window that is really on screen.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(pane.get()));
        return pane;
    }
    static void Activate(CKoujiKouseiPane& p, int col, int row)
    {
        // The action takes no cell of its own, so column and row must be set before it runs.
        p.Grid()->SetCurrentCol(col);
        p.Grid()->SetCurrentRow(row);
        p.Grid()->RunAction(CSpreadSheet::ActionActivateCell);
    }
    // Selects the whole rows a to b, both included: column -1 at both ends stands for all columns.
    // Block mode is on only while the action runs, so later cell settings are not taken as part of
    // a block.
    static void SelectRows(CKoujiKouseiPane& p, int a, int b)
    {
        p.Grid()->SetCurrentCol(-1);
        p.Grid()->SetCurrentRow(a);
        p.Grid()->SetBlockEndCol(-1);
        p.Grid()->SetBlockEndRow(b);
        p.Grid()->SetBlockMode(true);
        p.Grid()->RunAction(CSpreadSheet::ActionSelectBlock);
        p.Grid()->SetBlockMode(false);
    }
    int Count(int code) const
    {
        // Counts from the start of the test, since `sent` is never cleared: a second change is
        // expected as 2, not 1.
        int n = 0;
        for (const SekisanNotify& s : sent) n += s.code == code;
        return n;
    }
    static QString Cell(CKoujiKouseiPane& p, int col, int row) { return p.Grid()->GetCellValue(col, row); }

    SekisanJob job;
    SekisanShared shared;
    std::vector<SekisanNotify> sent;
};

TEST_F(KoujiKouseiPaneTest, ShowsTheStoredRowsAndOpensOnlyJobItems)
{
    auto p = Open("DK.K");
    EXPECT_EQ(p->windowTitle(), QStringLiteral("工事構成"));
    // Row 2 is the first item under the first heading, hence 1-1.
    EXPECT_EQ(Cell(*p, 1, 2), QStringLiteral("1-1"));
    EXPECT_EQ(Cell(*p, 2, 4), QStringLiteral("項目4"));
    EXPECT_EQ(Cell(*p, 3, 4), QStringLiteral("可"));
    EXPECT_EQ(Cell(*p, 3, 1), QString());
    // The grid keeps its full 1000 rows however few are filled.
    EXPECT_EQ(p->Grid()->GetMaxRows(), 1000);

    Activate(*p, 2, 1);
    // Starts as the opposite of the expected answer, so the check fails if CommandState leaves it
    // untouched.
    bool enabled = true;
    ASSERT_TRUE(p->CommandState(CKoujiKouseiPane::kOpenItem, enabled));
    EXPECT_FALSE(enabled);  // a heading does not open
    Activate(*p, 2, 4);
    p->HandleCommand(CKoujiKouseiPane::kOpenItem);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].code, kNotifySetMode);
    // Mode 2 shows an item and mode 3, asked for below, the summary; the key 104 is that of row 4.
    EXPECT_EQ(sent[0].value, 2);
    EXPECT_EQ(sent[0].key, 104);
    EXPECT_EQ(p->CurrentKoumoku().key, 104);

    p->HandleCommand(CKoujiKouseiPane::kSoukatu);
    EXPECT_EQ(sent.back().value, 3);
    // Lets pending paint events run before the picture is taken.
    QCoreApplication::processEvents();
    const QString path = QCoreApplication::applicationDirPath() + "/grab_KoujiKouseiPane.png";
    EXPECT_TRUE(p->grab().save(path));
}

TEST_F(KoujiKouseiPaneTest, AFailedWriteKeepsTheOldFileAndSaysSo)
{
    auto p = Open("DK");
    const auto path = Folders::Mitsumori() / (job.FileName() + ".KKS");
    const auto before = ReadWholeFile(path);
    ASSERT_TRUE(before);
    // Drops earlier messages, so that the count below is of the failed save alone.
    messages.Clear();
    // An edit of the composition (a file that already holds the rows is not written again).
    KoujiKouseiRec row = p->Model().Row(1);
    // The edit is made on a copy and reaches the model only through SetRow.
    CopySjisField(row.name, Sjis("変更後"));
    p->Model().SetRow(1, row);
    p->Model().MarkChanged();
    InjectFileFault(FileOp::Write, 1, ENOSPC);
    EXPECT_FALSE(p->Save());  // the view's save-first commands stop on it
    ClearFileFaults();
    EXPECT_EQ(ReadWholeFile(path), before);
    ASSERT_EQ(messages.Messages().size(), 1u);
    // The first line names the file that failed, the second gives the cause, here from ENOSPC.
    EXPECT_EQ(messages.Messages()[0].text, "工事構成のファイルに書き込めません。\nディスクの空き容量が足りません。");
    EXPECT_TRUE(p->Save());  // the disk has room again
    EXPECT_EQ(messages.Messages().size(), 1u);
}

// The transfer to and from another company: each button asks the view for its wizard.
TEST_F(KoujiKouseiPaneTest, TransferButtonsAskTheViewForTheWizards)
{
    auto p = Open("K");
    for (int id : {int(CKoujiKouseiPane::kRenketuIn), int(CKoujiKouseiPane::kRenketuOut)}) {
        ASSERT_TRUE(p->Button(id));
        EXPECT_TRUE(p->Button(id)->isEnabled()) << id;
        bool enabled = false;
        ASSERT_TRUE(p->CommandState(id, enabled));
        EXPECT_TRUE(enabled);
        QSignalSpy issued(p->Button(id), &CPaneButton::commandIssued);
        QTest::mouseClick(p->Button(id), Qt::LeftButton, {}, QPoint(5, 5));
        // The command may come during the click or shortly after the release, so both are
        // accepted, with up to two seconds to wait.
        EXPECT_TRUE(issued.count() == 1 || issued.wait(2000)) << id;
    }
    EXPECT_EQ(Count(kNotifyRenketuIn), 1);
    EXPECT_EQ(Count(kNotifyRenketuOut), 1);
}

TEST_F(KoujiKouseiPaneTest, DeleteAsksWithTheRangeAndRestoreBringsTheRowsBack)
{
    auto p = Open("DKKK.");
    SelectRows(*p, 2, 3);
    messages.QueueAnswer(IDNO);
    p->HandleCommand(CKoujiKouseiPane::kDelete);
    ASSERT_EQ(messages.Messages().size(), 1u);
    EXPECT_EQ(messages.Messages()[0].text, "選択した 2 行目から 3 行目までの\n工事項目を削除しますか？");
    EXPECT_EQ(messages.Messages()[0].caption, "削除の確認");
    EXPECT_EQ(Cell(*p, 2, 2), QStringLiteral("項目2"));  // No changes nothing
    EXPECT_EQ(Count(kNotifyKouseiChanged), 0);

    // Selected anew because the No has dropped the selection.
    SelectRows(*p, 2, 3);
    messages.QueueAnswer(IDYES);
    p->HandleCommand(CKoujiKouseiPane::kDelete);
    // With rows 2 and 3 gone, 項目4 moves up from row 4 to row 2 and is renumbered 1-1.
    EXPECT_EQ(Cell(*p, 2, 2), QStringLiteral("項目4"));
    EXPECT_EQ(Cell(*p, 1, 2), QStringLiteral("1-1"));
    EXPECT_EQ(Count(kNotifyKouseiChanged), 1);

    // Only empty rows: no question.
    SelectRows(*p, 5, 6);
    messages.Clear();
    p->HandleCommand(CKoujiKouseiPane::kDelete);
    EXPECT_TRUE(messages.Messages().empty());

    p->HandleCommand(CKoujiKouseiPane::kRestore);  // the undo table holds the empty rows now
    // Restore brings back the latest removal only: 項目2 and 項目3, deleted before the empty rows, do
    // not return.
    EXPECT_EQ(Cell(*p, 2, 2), QStringLiteral("項目4"));
    SelectRows(*p, 2, 2);
    messages.QueueAnswer(IDYES);
    p->HandleCommand(CKoujiKouseiPane::kMenuErase);
    // A single row is named without a range, and erasing has its own wording and caption.
    EXPECT_EQ(messages.Messages().back().text, "選択した 2 行目の工事項目を消去しますか？");
    EXPECT_EQ(messages.Messages().back().caption, "消去の確認");
    EXPECT_EQ(Cell(*p, 2, 2), QString());
    p->HandleCommand(CKoujiKouseiPane::kRestore);
    EXPECT_EQ(Cell(*p, 2, 2), QStringLiteral("項目4"));
    EXPECT_EQ(Cell(*p, 1, 2), QStringLiteral("1-1"));
}

TEST_F(KoujiKouseiPaneTest, InsertMakesABlankRowAndRemovalsDropTheSelection)
{
    auto p = Open("DKK");
    Activate(*p, 2, 2);
    p->HandleCommand(CKoujiKouseiPane::kInsert);
    EXPECT_EQ(Cell(*p, 2, 2), QString());
    EXPECT_EQ(Cell(*p, 2, 3), QStringLiteral("項目2"));
    EXPECT_EQ(Count(kNotifyKouseiChanged), 1);

    // A No to the delete keeps the rows and drops the selection; so does the erase after a Yes.
    SelectRows(*p, 3, 4);
    messages.QueueAnswer(IDNO);
    p->HandleCommand(CKoujiKouseiPane::kDelete);
    EXPECT_EQ(Cell(*p, 2, 3), QStringLiteral("項目2"));
    EXPECT_FALSE(p->Grid()->IsBlockSelected());
    // After the insert the rows are 項目1, blank, 項目2, 項目3, so row 4 is 項目3.
    SelectRows(*p, 4, 4);
    messages.QueueAnswer(IDYES);
    p->HandleCommand(CKoujiKouseiPane::kMenuErase);
    EXPECT_EQ(Cell(*p, 2, 4), QString());
    EXPECT_FALSE(p->Grid()->IsBlockSelected());
    // One for the insert and one for the erase; the refused delete adds none.
    EXPECT_EQ(Count(kNotifyKouseiChanged), 2);
}

TEST_F(KoujiKouseiPaneTest, TypingANameMakesAJobItemAndMoveTakesAClick)
{
    auto p = Open("KK");
    // Column 3 and column 1 of an empty row refuse an edit.
    for (auto [col, row] : {std::pair{3, 1}, std::pair{1, 5}}) {
        Activate(*p, col, row);
        p->Grid()->SetEditMode(true);
        // A refused edit shows only in the mode read back, as SetEditMode is not checked for a
        // result.
        EXPECT_FALSE(p->Grid()->GetEditMode()) << col << ',' << row;
    }
    Activate(*p, 2, 5);
    p->Grid()->SetEditMode(true);
    ASSERT_TRUE(p->Grid()->GetEditMode());
    EXPECT_FALSE(p->Button(CKoujiKouseiPane::kInsert)->isEnabled());
    p->Grid()->SetCurrentCol(2);
    p->Grid()->SetCurrentRow(5);
    p->Grid()->SetText(QStringLiteral("新しい項目"));
    // Sent by hand in place of the grid's own end of edit; the pane then takes the text of column
    // 2, row 5 and enables its buttons again.
    emit p->Grid()->editModeChanged(2, 5, 0, true);
    EXPECT_TRUE(p->Button(CKoujiKouseiPane::kInsert)->isEnabled());
    const KoujiKouseiRec& r = p->Model().Row(5);
    EXPECT_EQ(Val(r.kind), kKoujiKouseiKoumoku);
    EXPECT_EQ(Cell(*p, 1, 5), QString());
    EXPECT_EQ(Cell(*p, 3, 5), QStringLiteral("可"));
    EXPECT_EQ(Count(kNotifyKouseiChanged), 1);

    // 501 on row 1, a click on row 5: the rows between move up.
    Activate(*p, 2, 1);
    p->HandleCommand(CKoujiKouseiPane::kMove);
    EXPECT_TRUE(p->MoveMode());
    emit p->Grid()->clicked(2, 5);
    EXPECT_FALSE(p->MoveMode());
    // Row 1 is taken out and put in at row 5, so old rows 2 to 5 become 1 to 4: 項目2 lands on row 1
    // and the typed item on row 4.
    EXPECT_EQ(Cell(*p, 2, 1), QStringLiteral("項目2"));
    EXPECT_EQ(Cell(*p, 2, 5), QStringLiteral("項目1"));
    EXPECT_EQ(Cell(*p, 2, 4), QStringLiteral("新しい項目"));
}

TEST_F(KoujiKouseiPaneTest, CopyAsksAndAddsTheBlockUnderNewKeys)
{
    auto p = Open("DKD");
    Activate(*p, 2, 1);
    messages.QueueAnswer(IDNO);
    p->HandleCommand(CKoujiKouseiPane::kCopy);
    EXPECT_EQ(messages.Messages().back().text, "項目1\nを複写しますか？");
    EXPECT_EQ(Cell(*p, 2, 3), QStringLiteral("項目3"));
    messages.QueueAnswer(IDYES);
    p->HandleCommand(CKoujiKouseiPane::kCopy);
    // The heading is copied with its item: the copies go in at rows 3 and 4, right after the
    // group, and the old heading 項目3 moves to row 5 as number 3.
    EXPECT_EQ(Cell(*p, 2, 3), QStringLiteral("項目1"));
    EXPECT_EQ(Cell(*p, 1, 4), QStringLiteral("2-1"));
    EXPECT_EQ(Cell(*p, 1, 5), QStringLiteral("3"));

    // Saved with the job: the new rows' keys and row numbers.
    p->Save();
    // A separate object reads the file, so the checks see what was stored and not the pane's
    // model.
    KoujiKousei again;
    again.SetJob(job.FileName(), 0);
    ASSERT_EQ(again.Load(), 1);
    EXPECT_EQ(SjisFieldText(again.Row(4).name), Sjis("項目2"));
    // Row 4 is the copy of row 2, whose key is 102; the name is the same but the key must differ.
    EXPECT_NE(Val(again.Row(4).key), 102);
}

// A heading moves with its rows: the move button marks the group and a second press, or the
// click that ends the move, drops the mark; the click drops any restore; after the move the
// cursor stands on the heading in its new place.
TEST_F(KoujiKouseiPaneTest, AHeadingMovesWithItsGroup)
{
    auto p = Open("DKKDKK");
    CSpreadSheet* g = p->Grid();
    QTableView* v = g->View();
    auto clickCell = [v](int col, int row) {
        // The view's model counts from 0, the sheet from 1, hence the minus one on both.
        QTest::mouseClick(v->viewport(), Qt::LeftButton, {}, v->visualRect(v->model()->index(row - 1, col - 1)).center());
        QCoreApplication::processEvents();
    };
    auto restorable = [&p] {
        bool enabled = false;
        EXPECT_TRUE(p->CommandState(CKoujiKouseiPane::kRestore, enabled));
        return enabled;
    };
    // Deleting row 6 gives restore something to hold, and leaves groups at rows 1 to 3 and 4 to 5.
    SelectRows(*p, 6, 6);
    messages.QueueAnswer(IDYES);
    p->HandleCommand(CKoujiKouseiPane::kMenuDelete);
    ASSERT_TRUE(restorable());

    Activate(*p, 2, 1);
    ClickPaneButton(p->Button(CKoujiKouseiPane::kMove));
    ASSERT_TRUE(p->MoveMode());
    ASSERT_TRUE(g->IsBlockSelected());
    EXPECT_EQ(g->GetSelBlockRow(), 1);
    EXPECT_EQ(g->GetSelBlockEndRow(), 3);
    ClickPaneButton(p->Button(CKoujiKouseiPane::kMove));
    EXPECT_FALSE(p->MoveMode());
    EXPECT_FALSE(g->IsBlockSelected());
    // Cancelling by the button keeps the restore, unlike the click below, which drops it even
    // though nothing moves.
    EXPECT_TRUE(restorable());

    Activate(*p, 2, 1);
    ClickPaneButton(p->Button(CKoujiKouseiPane::kMove));
    clickCell(2, 2);  // within its own group: nothing moves
    EXPECT_FALSE(p->MoveMode());
    EXPECT_FALSE(g->IsBlockSelected());
    EXPECT_FALSE(restorable());
    EXPECT_EQ(Cell(*p, 2, 1), QStringLiteral("項目1"));

    // The delete above has already sent a change, so the move is measured against this count.
    const int changes = Count(kNotifyKouseiChanged);
    Activate(*p, 2, 1);
    ClickPaneButton(p->Button(CKoujiKouseiPane::kMove));
    // Row 6 is the empty row after the second group, so the first group goes behind 項目5 and its
    // heading ends on row 3.
    clickCell(2, 6);
    EXPECT_FALSE(p->MoveMode());
    EXPECT_FALSE(g->IsBlockSelected());
    const QStringList names{Cell(*p, 2, 1), Cell(*p, 2, 2), Cell(*p, 2, 3), Cell(*p, 2, 4), Cell(*p, 2, 5)};
    EXPECT_EQ(names, (QStringList{"項目4", "項目5", "項目1", "項目2", "項目3"}));
    EXPECT_EQ(g->GetActiveRow(), 3);
    EXPECT_EQ(g->GetActiveCol(), 2);
    // Three rows moved, but the group counts as one change.
    EXPECT_EQ(Count(kNotifyKouseiChanged), changes + 1);
}

// The last row never moves: the move button there leaves move mode off.
TEST_F(KoujiKouseiPaneTest, TheLastRowDoesNotMove)
{
    // 999 empty rows put the item on row 1000, the last of the grid.
    std::string kinds(999, '.');
    kinds += 'K';
    auto p = Open(kinds.c_str());
    Activate(*p, 2, 1000);
    ClickPaneButton(p->Button(CKoujiKouseiPane::kMove));
    EXPECT_FALSE(p->MoveMode());
}

}  // namespace
