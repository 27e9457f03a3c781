/*
 * Checks a table of 120 numbered unit names and its CP932 text file, in which a line is normally a
 * number, a comma and a quoted name. Reading lays the lines over the entries already in the table,
 * so units that the file does not name keep what they had. Storing goes the other way: a caller
 * edits a copy of the entries, and StoreEntries takes it into the table if the file can be
 * written.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "common/Folders.h"
#include "common/TaniHyou.h"
#include "platform/FileIo.h"
#include "support/TestEnv.h"

namespace {

// CP932 of the 47 built-in names, numbers 1 to 47.
const char* const kDefaultNameHex[47] = {
    "8771", "828d", "8770", "876f", "817c", "8773", "8294", "8287", "817c", "817c", "4b8775", "8775",
    "92d8", "95bd95c4", "97a795c4", "8eae", "83968f8a", "8cc2", "9687", "967b", "8aee", "8aaa",
    "8aca", "91e4", "9167", "89f1", "8c8f", "8ff4", "94a0", "8ccb", "d5c6afc4", "beafc4", "b7afc4",
    "929a", "916f", "91ab", "9285", "835883708393", "9841", "935f", "93fa", "8e9e8ad4", "83968c8e",
    "906c", "906c8d48", "8a4b", "938f"};

std::string Ascii(const std::string& s) { return BytesToHex(s); }

// "%u,\"%s\"\r\n" for the 120 entries, names as hex.
std::string ExpectedFileHex(const std::vector<std::string>& nameHex)
{
    std::string hex;
    for (int n = 1; n <= 120; ++n) {
        hex += Ascii(std::to_string(n) + ",\"");
        if (static_cast<std::size_t>(n) <= nameHex.size()) hex += nameHex[n - 1];
        hex += Ascii("\"\r\n");
    }
    // The round trip through bytes gives this hex the same spacing that BytesToHex gives the
    // file's dump; otherwise equal bytes could differ as text.
    return BytesToHex(HexToBytes(hex));
}

std::vector<std::string> DefaultNames() { return {std::begin(kDefaultNameHex), std::end(kDefaultNameHex)}; }

class TaniHyouTest : public DataFolderTest {
protected:
    std::filesystem::path file() const { return Folders::Master() / "単位表.mas"; }
    static std::string NameHex(const CTaniHyou& t, int number)
    {
        std::string hex = BytesToHex(SjisName(t.GetEntries()[number - 1]));
        std::erase(hex, ' ');
        return hex;
    }
    // strnlen keeps the read inside the field even when a name fills it without a terminator.
    static std::string SjisName(const TaniRec& r) { return std::string(r.name, strnlen(r.name, sizeof r.name)); }
};

TEST_F(TaniHyouTest, DefaultsAreWrittenAsOneHundredTwentyLines)
{
    CTaniHyou table;
    EXPECT_FALSE(table.Load());  // no file: the defaults stay
    ASSERT_TRUE(table.WriteFile());
    EXPECT_EQ(BytesToHex(*ReadWholeFile(file())), ExpectedFileHex(DefaultNames()));
    EXPECT_EQ(table.GetEntries()[119].number, 120);

    CTaniHyou back;
    EXPECT_TRUE(back.ReadFile());
    for (int i = 0; i < 120; ++i) {
        EXPECT_EQ(back.GetEntries()[i].number, i + 1);
        EXPECT_EQ(SjisName(back.GetEntries()[i]), SjisName(table.GetEntries()[i]));
    }
}

TEST_F(TaniHyouTest, AShortFileChangesOnlyWhatItNamesAndBadNumbersFollowThePreviousLine)
{
    // A number outside 1 to 120 becomes the previous line's number plus one. The count runs on
    // even where nothing can be placed, so G becomes 122 and does not fall back onto a unit.
    ASSERT_TRUE(WriteFileAtomic(file(), HexToBytes(Ascii("0,\"A\"\r\n"          // 0 as first line: unit 1
                                                          "5,\"B\"\r\n"
                                                          "130,\"C\"\r\n"        // after 5: unit 6
                                                          "x2y,\"D\"\r\n"        // digits 2: unit 2
                                                          "7\r\n"                // no name: empty
                                                          "120,\"E\"\r\n"
                                                          "0,\"F\"\r\n"          // 121: not placed
                                                          "0,\"G\""))));         // 122: not placed
    CTaniHyou table;
    EXPECT_TRUE(table.Load());
    EXPECT_EQ(NameHex(table, 1), "41");
    EXPECT_EQ(NameHex(table, 2), "44");
    EXPECT_EQ(NameHex(table, 3), "8770");  // default kept
    EXPECT_EQ(NameHex(table, 5), "42");
    EXPECT_EQ(NameHex(table, 6), "43");
    // A line without a name clears the unit; its default does not come back.
    EXPECT_EQ(NameHex(table, 7), "");
    EXPECT_EQ(NameHex(table, 8), "8287");
    EXPECT_EQ(NameHex(table, 120), "45");
    EXPECT_EQ(NameHex(table, 119), "");
}

TEST_F(TaniHyouTest, NamesAreCutToEightBytesAtACharacterBoundary)
{
    struct Case { const char* lineHex; const char* nameHex; };
    // The first field is a whole file line: 312c22 is the text 1, a comma and a quote. At the
    // eight-byte limit a double-byte character is kept whole or dropped: after 7 single bytes it
    // would need bytes 8 and 9, so the name ends at 7.
    const Case cases[] = {
        {"312c22 414243444546474849 220d0a", "4142434445464748"},      // nine single bytes
        {"312c22 41424344454647 82a0 220d0a", "41424344454647"},       // 7 + double-byte
        {"312c22 82a082a282a482a682a8 220d0a", "82a082a282a482a6"},    // five double-byte
        {"312c22 4142 82", "4142"},                                        // lone lead byte at the end
        {"312c 4142 220d0a", ""},                                       // one quote after the name
        {"31 2c 2c 2241 220d0a", "41"},                                 // first quote after comma
        // A control byte ends the name: CR, ESC and BEL inside it, and a CR after a lead byte
        // is never taken as the character's second byte.
        {"312c22 41 0d 42 220d0a", "41"},
        {"312c22 41 1b 42 220d0a", "41"},
        {"312c22 4142 07 220d0a", "4142"},
        {"312c22 41 82 0d 42 220d0a", "41"},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(WriteFileAtomic(file(), HexToBytes(c.lineHex)));
        CTaniHyou table;
        // The defaults give unit 1 a name first, so the case expecting an empty one proves that
        // the line cleared it.
        table.SetDefaults();
        ASSERT_TRUE(table.ReadFile());
        EXPECT_EQ(NameHex(table, 1), c.nameHex) << c.lineHex;
    }
}

TEST_F(TaniHyouTest, ReadStopsAfterOneHundredTwentyLinesAndLinesOverwriteEarlierOnes)
{
    std::string text;
    // Every line names unit 3, yet each counts toward the 120 lines read; the last, with i = 119,
    // wins.
    for (int i = 0; i < 120; ++i) text += "3,\"" + std::to_string(i) + "\"\r\n";
    text += "4,\"late\"\r\n";  // line 121 is never read
    ASSERT_TRUE(WriteFileAtomic(file(), text));
    CTaniHyou table;
    table.Load();
    EXPECT_EQ(NameHex(table, 3), "313139");  // "119"
    EXPECT_EQ(NameHex(table, 4), "876f");
}

TEST_F(TaniHyouTest, ReloadKeepsEntriesAbsentFromTheRestoredFile)
{
    CTaniHyou table;
    table.SetDefaults();
    CTaniHyou::Entries e;
    table.CopyEntries(e);
    CTaniHyou::SetName(e[0], "KM");
    CTaniHyou::SetName(e[49], "X");
    ASSERT_TRUE(table.StoreEntries(e));
    ASSERT_TRUE(WriteFileAtomic(file(), std::string("1,\"Y\"\r\n")));
    // ReadFile does not return to the defaults first: unit 50 is missing from the new file and
    // keeps the X stored above.
    ASSERT_TRUE(table.ReadFile());
    EXPECT_EQ(NameHex(table, 1), "59");
    EXPECT_EQ(NameHex(table, 50), "58");
}

TEST_F(TaniHyouTest, AFailedStoreReportsAndKeepsTheOldTable)
{
    CTaniHyou table;
    table.SetDefaults();
    CTaniHyou::Entries e;
    table.CopyEntries(e);
    CTaniHyou::SetName(e[0], "KM");
    // With the folder gone the file cannot be written. A failed store must leave the table alone,
    // so unit 1 still has its default name and not KM.
    std::filesystem::remove_all(Folders::Master());
    EXPECT_FALSE(table.StoreEntries(e));
    ASSERT_EQ(messages.Messages().size(), 1u);
    EXPECT_NE(messages.Messages()[0].text.find("設定は保存されていません"), std::string::npos);
    EXPECT_EQ(NameHex(table, 1), "8771");
}

}  // namespace
