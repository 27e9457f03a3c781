/*
 * Checks how four rounding settings are stored as 16-byte little-endian records of item, mode and
 * step, and how a list of adjustable rows keeps one row marked. The step follows from the mode: 1,
 * 2 and 3 give 1000000, 10000000 and 100000000, while 0 and 9 give 0. Save and Load both work it
 * out again, so a step found in the caller's set or in the file has no effect. Pane edits run
 * through LoadWorking, SetMode and Commit, which writes only after a change.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "platform/FileIo.h"
#include "settings/HasuuChouseiList.h"
#include "settings/HasuuSettei.h"
#include "support/TestEnv.h"

namespace {

class HasuuSetteiTest : public DataFolderTest {
protected:
    std::filesystem::path file() const { return dataFolder() / "端数設定.inf"; }
};

TEST_F(HasuuSetteiTest, SaveWritesFourRecordsWithStepsFromTheirModes)
{
    HasuuSettei hasuu;
    HasuuSetteiSet set = NoRoundingSet();
    set[0].mode = 3;
    set[1].mode = 2;
    set[1].step = 5;  // a wrong step is rewritten from the mode
    set[2].mode = 1;
    set[3].mode = 9;  // out of range: step 0
    // Save corrects the caller's set as well as the file, so set[1].step goes from 5 to 10000000.
    // The mode 9 is stored as given.
    ASSERT_TRUE(hasuu.Save(set));
    EXPECT_EQ(set[1].step, 10000000);
    EXPECT_EQ(BytesToHex(*ReadWholeFile(file())),
              BytesToHex(HexToBytes("00000000 03000000 00e1f50500000000"
                                    "01000000 02000000 8096980000000000"
                                    "02000000 01000000 40420f0000000000"
                                    "03000000 09000000 0000000000000000")));
}

TEST_F(HasuuSetteiTest, ShortFileAndWrongStepsAreReadByTheRules)
{
    // 40 bytes: items 0 and 1 whole (with steps that do not match), half of item 2.
    ASSERT_TRUE(WriteFileAtomic(file(), HexToBytes("00000000 02000000 0100000000000000"
                                                   "07000000 03000000 0000000000000000"
                                                   "02000000 01000000")));
    HasuuSettei hasuu;
    HasuuSetteiSet set;
    hasuu.Load(set);
    EXPECT_EQ(set[0].mode, 2);
    EXPECT_EQ(set[0].step, 10000000);
    EXPECT_EQ(set[1].item, 7);  // the item is taken over as stored
    EXPECT_EQ(set[1].step, 100000000);
    // The file gives item 2 the mode 1, but its record ends after 8 of 16 bytes, so the whole
    // record is dropped in favour of the default.
    EXPECT_EQ(set[2].item, 2);
    EXPECT_EQ(set[2].mode, 0);
    EXPECT_EQ(set[3].step, 0);
}

TEST_F(HasuuSetteiTest, PaneEditsWriteOnlyWhenChanged)
{
    HasuuSettei hasuu;
    hasuu.LoadWorking();
    EXPECT_FALSE(hasuu.SetMode(1, 0));  // the checked button again
    EXPECT_TRUE(hasuu.Commit());
    EXPECT_FALSE(std::filesystem::exists(file()));
    EXPECT_TRUE(hasuu.SetMode(1, 2));
    hasuu.ClearModified();  // cancel
    EXPECT_TRUE(hasuu.Commit());
    EXPECT_FALSE(std::filesystem::exists(file()));
    EXPECT_TRUE(hasuu.SetMode(3, 1));
    EXPECT_TRUE(hasuu.Commit());
    HasuuSettei back;
    HasuuSetteiSet set;
    back.Load(set);
    // ClearModified drops the flag but not the value, so mode 2 of item 1 is written along with
    // the later edit of item 3.
    EXPECT_EQ(set[1].mode, 2);
    EXPECT_EQ(set[3].step, 1000000);
}

TEST_F(HasuuSetteiTest, AFailedSaveShowsTheMessage)
{
    HasuuSettei hasuu(dataFolder() / "missing" / "端数設定.inf");
    HasuuSetteiSet set = NoRoundingSet();
    EXPECT_FALSE(hasuu.Save(set));
    ASSERT_EQ(messages.Messages().size(), 1u);
    // The message with its cause below.
    EXPECT_EQ(messages.Messages()[0].text, "端数情報ファイルの保存でエラーしました！\nファイルまたはフォルダーが見つかりません。");
}

TEST(HasuuChouseiListTest, ListsComputedExpenseRowsAndMarksTheCurrentOrTheLast)
{
    const std::vector<HasuuChouseiSourceRow> rows = {
        {2, 2, "a", 11}, {4, 1, "fixed", 12}, {1, 2, "material", 13},
        {4, 0, "empty", 14}, {4, 3, "b", 15}, {3, 2, "unit", 16},
    };
    // Of these rows, Buwake takes those whose first number is 2 or 4 and whose second is at least
    // 2, which leaves "a" and "b" with keys 11 and 15.
    HasuuChouseiList list = ListHasuuChouseiRows(HasuuChouseiSheet::Buwake, rows, 11);
    ASSERT_EQ(list.rows.size(), 2u);
    EXPECT_EQ(list.rows[1].caption, "b");
    EXPECT_EQ(list.MarkedKey(), 11);

    list = ListHasuuChouseiRows(HasuuChouseiSheet::Buwake, rows, 99);
    EXPECT_EQ(list.MarkedKey(), 15);  // unknown key: the last listed row
    list.Click(1);                    // clicking the marked row clears it
    EXPECT_EQ(list.MarkedKey(), 0);
    list.Click(0);
    EXPECT_EQ(list.MarkedKey(), 11);
    list.Click(5);  // below the list: ignored
    EXPECT_EQ(list.MarkedKey(), 11);

    EXPECT_EQ(ListHasuuChouseiRows(HasuuChouseiSheet::Tanka, rows, 0).MarkedKey(), 16);
    // No row fits this sheet, and an empty list reports key 0, the same as a list without a mark.
    EXPECT_EQ(ListHasuuChouseiRows(HasuuChouseiSheet::Fukugou, rows, 0).MarkedKey(), 0);
}

}  // namespace
