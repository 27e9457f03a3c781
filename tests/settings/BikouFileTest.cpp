/*
 * Checks the "kind, row, text" line files that hold remarks and notes: first the parsing of one
 * line, then a file written and read back, then the list loaders and savers built on top. Kinds 1
 * and 2 belong to the two note lists, 3 and 4 to the two remark lists, and 5 carries a single text
 * of its own. List indexes start at 0, so remark list 1 is written as kind 4. A list is loaded
 * through a file object, edited with SetText and saved through the same object.
 */
#include <gtest/gtest.h>

#include "platform/FileIo.h"
#include "settings/BikouFile.h"
#include "settings/MeishouLists.h"
#include "support/TestEnv.h"

namespace {

const std::string kBuiltIn[] = {"\x92\xc7\x89\xc1\x8d\x48\x8e\x96", "\x95\xca\x93\x72\x8d\x48\x8e\x96",
                                "\x95\xcf\x8d\x58\x8d\x48\x8e\x96", "\x83\x54\x81\x5b\x83\x72\x83\x58",
                                "\x82\xbb\x82\xcc\x91\xbc"};
const std::string kShikyuuhin = "\x8e\x78\x8b\x8b\x95\x69";

class BikouFileTest : public DataFolderTest {
protected:
    std::filesystem::path folder() const { return dataFolder(); }
    std::string Read(const char* name) const { return ReadWholeFile(folder() / name).value_or("<none>"); }
};

TEST(BikouFileParse, LinesAndMalformedLines)
{
    struct Case {
        const char* line;
        int kind, row;
        const char* text;
    };
    // The first two commas split the line, so "5, 0, x, y" keeps "x, y" as its text. A part
    // without a digit gives -1, and the minus sign of "-3" is passed over.
    for (const Case c : {Case{"3, 12, abc", 3, 12, "abc"}, Case{"5, 0, x, y", 5, 0, "x, y"}, Case{"1, 7,", 1, 7, ""},
                         Case{"2, 7", 2, -1, ""},   // no comma after the row
                         Case{"x, 7, t", -1, 7, "t"}, Case{"", -1, -1, ""}, Case{"4", 4, -1, ""},
                         Case{"4, -3, t", 4, 3, "t"}}) {
        int kind = 0, row = 0;
        // Starts as junk so that an empty result proves ParseLine cleared it.
        std::string text = "junk";
        CBikouFile::ParseLine(c.line, kind, row, text);
        EXPECT_EQ(kind, c.kind) << c.line;
        EXPECT_EQ(row, c.row) << c.line;
        EXPECT_EQ(text, c.text) << c.line;
    }
}

TEST_F(BikouFileTest, LinesReadBackAndTheBuiltInRemarks)
{
    CBikouFile w(folder());
    ASSERT_TRUE(w.Open(CBikouFile::kBikou, CBikouFile::kModeCreate));
    EXPECT_TRUE(w.WriteLine(3, 12, "\x94\xf5\x8d\x6c"));
    EXPECT_TRUE(w.WriteLine(5, 0, kShikyuuhin));
    ASSERT_TRUE(w.Close());
    EXPECT_EQ(Read("備考.mas"), "3, 12, \x94\xf5\x8d\x6c\r\n5, 0, " + kShikyuuhin + "\r\n");
    EXPECT_FALSE(w.WriteLine(3, 1, "x"));  // closed

    CBikouFile r(folder());
    ASSERT_TRUE(r.Open(CBikouFile::kBikou, CBikouFile::kModeRead));
    int kind = 0, row = 0;
    std::string text;
    ASSERT_TRUE(r.ReadLine(kind, row, text));
    EXPECT_EQ(kind, 3);
    EXPECT_EQ(row, 12);
    EXPECT_EQ(text, "\x94\xf5\x8d\x6c");
    ASSERT_TRUE(r.ReadLine(kind, row, text));
    EXPECT_EQ(kind, 5);
    EXPECT_EQ(row, 0);
    EXPECT_FALSE(r.ReadLine(kind, row, text));

    CBikouFile missing(folder() / "none");
    EXPECT_FALSE(missing.Open(CBikouFile::kChuushaku, CBikouFile::kModeRead));
    // The built-in texts come out one per call in a fixed order, even after a failed Open, and the
    // sixth call returns false.
    for (const std::string& s : kBuiltIn) {
        ASSERT_TRUE(missing.ReadDefault(text));
        EXPECT_EQ(text, s);
    }
    EXPECT_FALSE(missing.ReadDefault(text));
}

TEST_F(BikouFileTest, WithoutTheRemarksFileTheBuiltInRemarksAreShownAndOnlyAChangeWrites)
{
    CMeishouLists remarks = MakeBikouLists();
    std::string shikyuuhin;
    CBikouFile f(folder());
    LoadBikou(remarks, shikyuuhin, f);
    for (int l = 0; l < 2; ++l)
        for (int r = 1; r <= 5; ++r) EXPECT_EQ(remarks.Text(l, r), kBuiltIn[r - 1]);
    EXPECT_EQ(shikyuuhin, kShikyuuhin);
    ASSERT_TRUE(SaveBikou(remarks, shikyuuhin, f));
    EXPECT_EQ(Read("備考.mas"), "<none>");  // nothing changed, nothing written

    remarks.SetText(1, 7, std::string(24, 'r'));  // cut to 20 bytes
    ASSERT_TRUE(SaveBikou(remarks, shikyuuhin, f));
    std::string expected;
    // One edited row makes the save write every filled row: five defaults as kind 3, five as kind
    // 4, then the new row and the kind 5 line.
    for (unsigned kind : {3u, 4u})
        for (int r = 1; r <= 5; ++r) expected += std::to_string(kind) + ", " + std::to_string(r) + ", " + kBuiltIn[r - 1] + "\r\n";
    expected.insert(expected.size(), "4, 7, " + std::string(20, 'r') + "\r\n");
    expected += "5, 0, " + kShikyuuhin + "\r\n";
    EXPECT_EQ(Read("備考.mas"), expected);
}

TEST_F(BikouFileTest, NotesRoundTripSkippingBadLinesAndALaterDuplicateWins)
{
    // Row 101, the kind "x", the line without a second comma and kind 3 find no place in the note
    // lists, so the later save leaves them out.
    ASSERT_TRUE(WriteFileAtomic(folder() / "注釈.mas", "1, 3, a\r\n2, 101, far\r\n1, 3, b\r\nx, 4, bad\r\n2, 9\r\n2, 2, "
                                                      "second\r\n3, 1, remark\r\n"));
    CMeishouLists notes = MakeChuushakuLists();
    CBikouFile f(folder());
    LoadChuushaku(notes, f);
    EXPECT_EQ(notes.Text(0, 3), "b");
    EXPECT_EQ(notes.Text(1, 2), "second");
    EXPECT_TRUE(notes.IsEmpty(1, 9));
    EXPECT_TRUE(notes.IsEmpty(0, 1));

    notes.SetText(0, 50, std::string(31, 'n'));  // 30 bytes for job-item notes
    ASSERT_TRUE(SaveChuushaku(notes, f));
    EXPECT_EQ(Read("注釈.mas"), "1, 3, b\r\n1, 50, " + std::string(30, 'n') + "\r\n2, 2, second\r\n");

    notes.SetText(0, 1, "z");
    CBikouFile bad(folder() / "none");
    // The folder does not exist, so the save fails and the lists stay marked as modified, which
    // keeps the edit due for a later save.
    EXPECT_FALSE(SaveChuushaku(notes, bad));
    EXPECT_TRUE(notes.IsModified());
}

}  // namespace
