/*
 * Checks a pane of radio buttons, one row per item and one column per rounding step, that edits
 * the records of 端数設定.inf. Clicks change a working set in memory; Commit writes it to the file,
 * and so does the destructor if the set is still modified.
 */
#include <gtest/gtest.h>

#include <QRadioButton>

#include "platform/FileIo.h"
#include "settings/ui/HasuuSetteiPane.h"
#include "support/TestEnv.h"

namespace {

class HasuuSetteiPaneTest : public DataFolderTest {
protected:
    std::filesystem::path file() const { return dataFolder() / "端数設定.inf"; }
};

TEST_F(HasuuSetteiPaneTest, ClicksEditTheWorkingSetAndCommitWritesIt)
{
    // One 16-byte record: item 0, mode 2, step 0. The column is 3 minus the mode, so item 0 checks
    // column 1; item 1, absent from the file, has mode 0 and checks column 3.
    ASSERT_TRUE(WriteFileAtomic(file(), HexToBytes("00000000 02000000 0000000000000000")));
    QWidget parent;
    parent.resize(600, 300);
    auto* pane = new CHasuuSetteiPane(&parent);
    ASSERT_TRUE(pane->Create(QRect(0, 0, 600, 300), 1412));
    // Centred in the given area: (600 - 458) / 2 = 71 and (300 - 105) / 2 = 97, rounded down.
    EXPECT_EQ(pane->geometry(), QRect(71, 97, 458, 105));
    EXPECT_FALSE(pane->isVisible());
    pane->Show(1);
    EXPECT_TRUE(pane->Button(0, 1)->isChecked());
    EXPECT_TRUE(pane->Button(1, 3)->isChecked());

    pane->Button(0, 1)->click();  // the checked button again
    EXPECT_TRUE(pane->Button(0, 1)->isChecked());
    EXPECT_FALSE(pane->Settei().IsModified());

    pane->findChild<QRadioButton*>("2143")->click();  // item 3, column 0: 10,000
    EXPECT_TRUE(pane->Button(3, 0)->isChecked());
    EXPECT_FALSE(pane->Button(3, 3)->isChecked());
    EXPECT_TRUE(pane->Settei().IsModified());
    EXPECT_TRUE(pane->Commit());
    // All four records are written, little-endian, with steps in ten-thousandths: 80969800 is
    // 10,000,000, or 1,000. Item 0's step was 0 in the file and now follows from its mode.
    EXPECT_EQ(BytesToHex(*ReadWholeFile(file())),
              BytesToHex(HexToBytes("00000000 02000000 8096980000000000"
                                    "01000000 00000000 0000000000000000"
                                    "02000000 00000000 0000000000000000"
                                    "03000000 03000000 00e1f50500000000")));
}

TEST_F(HasuuSetteiPaneTest, CancelLeavesTheFileAndAModifiedPaneSavesWhenDestroyed)
{
    {
        CHasuuSetteiPane pane;
        pane.Create(QRect(0, 0, 458, 105), 1412);
        pane.Button(0, 0)->click();
        // With the modified flag cleared the destructor has nothing to save, so no file appears.
        pane.ClearModified();
    }
    EXPECT_FALSE(std::filesystem::exists(file()));
    {
        CHasuuSetteiPane pane;
        pane.Create(QRect(0, 0, 458, 105), 1412);
        pane.Button(0, 0)->click();
    }
    HasuuSetteiSet set;
    CHasuuSetteiPane().Load(set);
    EXPECT_EQ(set[0].mode, 3);
}

}  // namespace
