/*
 * Checks how three lists of 100 rows pass between CMeishouLists and 工事項目.mas through
 * LoadKoujiKoumoku and SaveKoujiKoumoku. The expected files are built as raw bytes with Rec, so
 * the tests fix the record layout as well as the record order. The modified flag ties the two
 * directions together: a load leaves it clear, a successful save clears it, a failed save leaves
 * it set, and a save without it does not touch the file.
 */
#include <gtest/gtest.h>

#include "platform/FileIo.h"
#include "settings/KoujiKoumokuFile.h"
#include "settings/MeishouLists.h"
#include "support/TestEnv.h"

namespace {

class KoujiKoumokuFileTest : public DataFolderTest {
protected:
    std::filesystem::path file() const { return dataFolder() / "工事項目.mas"; }
    // One record as the file holds it: list, 36-byte name, terminator, row.
    static std::string Rec(const char* listHex, const char* nameHex, const char* rowHex)
    {
        std::string name = HexToBytes(nameHex);
        // Zero-fills the name to 36 bytes plus its terminator, so a record is 4 + 37 + 2 = 43
        // bytes.
        name.resize(37, '\0');
        return HexToBytes(listHex) + name + HexToBytes(rowHex);
    }
};

TEST_F(KoujiKoumokuFileTest, WritesListByListRowByRowLeavingEmptyRowsOut)
{
    CMeishouLists lists = MakeKoujiKoumokuLists();
    // The texts go in out of order, yet the file runs by list, then by row: 0/1, 0/3, 1/100, 2/7.
    // Row 100 is stored as 64 00, low byte first.
    lists.SetText(2, 7, "\x8f\xac");                    // 小
    lists.SetText(0, 3, "B");
    lists.SetText(0, 1, "A");
    lists.SetText(1, 100, std::string(40, 'x'));        // 40 bytes typed: 36 kept
    CKoujiKoumokuFile f(file());
    ASSERT_TRUE(SaveKoujiKoumoku(lists, f));
    EXPECT_FALSE(lists.IsModified());
    EXPECT_EQ(BytesToHex(ReadWholeFile(file()).value_or("")),
              BytesToHex(Rec("00000000", "41", "0100") + Rec("00000000", "42", "0300") +
                         Rec("01000000", "787878787878787878787878787878787878787878787878787878787878787878787878", "6400") +
                         Rec("02000000", "8fac", "0700")));
}

TEST_F(KoujiKoumokuFileTest, ReadingSkipsForeignRecordsAndALaterDuplicateWins)
{
    // Lists 3 and -1 do not exist, and rows 0 and 101 (65 00) lie outside 1 to 100, so those four
    // records are dropped. List 0 row 2 comes twice, first as A and then as C.
    ASSERT_TRUE(WriteFileAtomic(file(), Rec("00000000", "41", "0200") + Rec("03000000", "58", "0100") +
                                            Rec("ffffffff", "58", "0100") + Rec("01000000", "58", "0000") +
                                            Rec("01000000", "58", "6500") + Rec("00000000", "43", "0200") +
                                            Rec("02000000", "44", "6400") + "\x01\x02"));  // a short tail
    CMeishouLists lists = MakeKoujiKoumokuLists();
    CKoujiKoumokuFile f(file());
    LoadKoujiKoumoku(lists, f);
    EXPECT_EQ(lists.Text(0, 2), "C");
    EXPECT_EQ(lists.Text(2, 100), "D");
    for (int l = 0; l < 3; ++l)
        for (int r = 1; r <= 100; ++r) {
            if ((l == 0 && r == 2) || (l == 2 && r == 100)) continue;
            EXPECT_TRUE(lists.IsEmpty(l, r)) << l << "/" << r;
        }
    EXPECT_FALSE(lists.IsModified());

    // The skipped records are gone after the next save.
    lists.SetText(0, 1, "A");
    ASSERT_TRUE(SaveKoujiKoumoku(lists, f));
    EXPECT_EQ(ReadWholeFile(file()).value_or(""), Rec("00000000", "41", "0100") + Rec("00000000", "43", "0200") +
                                                      Rec("02000000", "44", "6400"));
}

TEST_F(KoujiKoumokuFileTest, MissingFileGivesEmptyListsAndAFailedWriteKeepsTheOldFile)
{
    CMeishouLists lists = MakeKoujiKoumokuLists();
    lists.SetText(0, 1, "A");
    CKoujiKoumokuFile missing(dataFolder() / "none" / "工事項目.mas");
    // Loading from a missing file still empties the lists: the A set above is gone afterwards.
    LoadKoujiKoumoku(lists, missing);
    EXPECT_TRUE(lists.IsEmpty(0, 1));

    lists.SetText(0, 1, "A");
    EXPECT_FALSE(SaveKoujiKoumoku(lists, missing));  // its folder does not exist
    EXPECT_TRUE(lists.IsModified());

    // Unmodified lists write nothing.
    ASSERT_TRUE(WriteFileAtomic(file(), "old"));
    CMeishouLists clean = MakeKoujiKoumokuLists();
    CKoujiKoumokuFile f(file());
    // True here means there was nothing to save, not that the file was written.
    EXPECT_TRUE(SaveKoujiKoumoku(clean, f));
    EXPECT_EQ(ReadWholeFile(file()).value_or(""), "old");
}

}  // namespace
