// The take-off sheet's four settings files: their bytes, the defaults for missing, short or
// inconsistent files, and the message of a failed write.
#include <gtest/gtest.h>

#include <fstream>
#include <sys/stat.h>

#include "estimate/bugake/HiroiSettings.h"
#include "platform/Cp932.h"
#include "platform/FileIo.h"
#include "support/PackedValue.h"
#include "support/TestEnv.h"

namespace {

class HiroiSettingsTest : public DataFolderTest {
protected:
    // Writes raw bytes past the settings code, so that files it would not write itself, such as
    // short or inconsistent ones, can be read.
    static void Plant(const std::filesystem::path& p, const std::string& bytes)
    {
        std::ofstream(p, std::ios::binary) << bytes;
    }
    // A missing file yields a marker text, so the comparison fails readably instead of
    // dereferencing an empty result.
    static std::string Bytes(const std::filesystem::path& p) { return ReadWholeFile(p).value_or("<missing>"); }
};

TEST_F(HiroiSettingsTest, TableSelectionAndColourAreLittleEndianWordsWithDefaults)
{
    // Starting at -1 shows that the zeros below are written by the read and not just left over.
    int kind = -1, kubun = -1;
    HiroiSettings::ReadTableSelection(kind, kubun);
    EXPECT_EQ(kind, 0);
    EXPECT_EQ(kubun, 0);
    EXPECT_EQ(HiroiSettings::ReadColour(), MakeColorRef(220, 255, 255));

    ASSERT_TRUE(HiroiSettings::WriteTableSelection(2, 5));
    EXPECT_EQ(BytesToHex(Bytes(HiroiSettings::TableSelectionPath())), "02 00 00 00 05 00 00 00");
    HiroiSettings::ReadTableSelection(kind, kubun);
    EXPECT_EQ(kind, 2);
    EXPECT_EQ(kubun, 5);
    ASSERT_TRUE(HiroiSettings::WriteColour(MakeColorRef(1, 2, 3)));
    // Red is in the lowest byte, so it comes first in the file, and the fourth byte is zero.
    EXPECT_EQ(BytesToHex(Bytes(HiroiSettings::ColourPath())), "01 02 03 00");
    EXPECT_EQ(HiroiSettings::ReadColour(), MakeColorRef(1, 2, 3));

    struct Case {
        const char* hex;
        int kind, kubun;
    };
    // The two values are accepted or rejected as a pair: table 1 is valid, but with division 9
    // both fall back to 0.
    const Case cases[] = {
        {"02 00 00 00 05 00", 0, 0},                    // short
        {"07 00 00 00 01 00 00 00", 0, 0},              // no such table
        {"01 00 00 00 09 00 00 00", 0, 0},              // no such division
        {"00 00 00 00 03 00 00 00", 0, 0},              // table 0 has no divisions
        {"04 00 00 00 06 00 00 00 ff", 4, 6},           // longer: the first 8 bytes count
    };
    for (const Case& c : cases) {
        Plant(HiroiSettings::TableSelectionPath(), HexToBytes(c.hex));
        HiroiSettings::ReadTableSelection(kind, kubun);
        EXPECT_EQ(kind, c.kind) << c.hex;
        EXPECT_EQ(kubun, c.kubun) << c.hex;
    }
    // One byte short of the 4-byte word, so the default colour is used rather than a partly read
    // one.
    Plant(HiroiSettings::ColourPath(), HexToBytes("01 02 03"));
    EXPECT_EQ(HiroiSettings::ReadColour(), MakeColorRef(220, 255, 255));
}

TEST_F(HiroiSettingsTest, ColumnOrderIsTwentyNineKindFlagPairsOrTheDefault)
{
    HiroiColumnTable t = HiroiSettings::DefaultColumnOrder();
    EXPECT_EQ(Val(t[0].kind), 1);
    EXPECT_EQ(Val(t[7].coloured), 1);
    EXPECT_EQ(Val(t[8].coloured), 0);
    // Positions 2 and 10 hold kinds 3 and 11 by default. Any fallback to the default is therefore
    // visible at position 2 as 3 instead of 11.
    std::swap(t[2], t[10]);
    t[10].coloured = 0;
    ASSERT_TRUE(HiroiSettings::WriteColumnOrder(t));
    const std::string bytes = Bytes(HiroiSettings::ColumnOrderPath());
    // 29 pairs of a 4-byte kind and a 1-byte flag: 29 × 5 = 145.
    ASSERT_EQ(bytes.size(), 145u);
    EXPECT_EQ(BytesToHex(bytes.substr(0, 15)), "01 00 00 00 01 02 00 00 00 01 0b 00 00 00 00");
    // Position 10 starts at byte 10 × 5 = 50 and holds the swapped-in kind 3 with its flag
    // cleared.
    EXPECT_EQ(BytesToHex(bytes.substr(50, 5)), "03 00 00 00 00");
    EXPECT_EQ(Val(HiroiSettings::ReadColumnOrder()[2].kind), 11);

    std::string twice = bytes;
    // Overwrites the low byte of the kind at position 10. The order must hold each kind once, so
    // the whole table is rejected and position 2 goes back to 3.
    twice[50] = 1;  // kind 1 twice, kind 3 missing
    Plant(HiroiSettings::ColumnOrderPath(), twice);
    EXPECT_EQ(Val(HiroiSettings::ReadColumnOrder()[2].kind), 3);
    // 140 bytes are 28 complete pairs; a missing last pair also rejects the whole file.
    Plant(HiroiSettings::ColumnOrderPath(), bytes.substr(0, 140));
    EXPECT_EQ(Val(HiroiSettings::ReadColumnOrder()[2].kind), 3);
}

TEST_F(HiroiSettingsTest, WidthFileIsTheCommentedCaptionList)
{
    std::vector<ColumnWidthRec> table(2);
    CopySjisField(table[0].caption, Utf8ToCp932("品  名").value());
    table[0].width = 25.0;
    CopySjisField(table[1].caption, Utf8ToCp932("ﾋﾟｯﾄ数量").value());
    table[1].width = 11.25;
    ASSERT_TRUE(HiroiSettings::WriteWidths(table));
    // The second line holds the number of entries, and widths are written with six decimals.
    EXPECT_EQ(Cp932ToUtf8(Bytes(HiroiSettings::WidthPath())),
              "'材料拾い出しシートの欄幅\r\n欄数=2\r\n\"品  名\", 25.000000\r\n\"ﾋﾟｯﾄ数量\", 11.250000\r\n");
    const std::vector<ColumnWidthRec> back = HiroiSettings::ReadWidths();
    ASSERT_EQ(back.size(), 2u);
    double w = 0;
    // Looks the width up by caption in the table just read, so the half-width caption has to
    // survive the round trip unchanged.
    EXPECT_EQ(FindColumnWidth(w, table[1].caption, back.data(), 2), 1);
    EXPECT_DOUBLE_EQ(w, 11.25);
}

// The sheet writes its settings back on every close: a file that already holds the bytes stays
// the same file, a longer or shorter one is replaced whole, and a longer file that starts with
// the same bytes is no match.
TEST_F(HiroiSettingsTest, UnchangedSettingsAreNotRewritten)
{
    const std::filesystem::path p = HiroiSettings::TableSelectionPath();
    // The inode number identifies the file itself, so it would show a replacement even if the
    // content were equal; 0 stands for a missing file.
    const auto inode = [&p] {
        struct stat st{};
        return ::stat(p.c_str(), &st) == 0 ? st.st_ino : 0;
    };
    ASSERT_TRUE(HiroiSettings::WriteTableSelection(2, 3));
    const auto first = inode();
    ASSERT_NE(first, 0u);
    ASSERT_TRUE(HiroiSettings::WriteTableSelection(2, 3));
    EXPECT_EQ(inode(), first);
    ASSERT_TRUE(HiroiSettings::WriteTableSelection(1, 3));
    EXPECT_EQ(BytesToHex(Bytes(p)), "01 00 00 00 03 00 00 00");
    // The planted file begins with exactly the bytes about to be written, so comparing only that
    // many would wrongly skip the write.
    Plant(p, Bytes(p) + "x");
    ASSERT_TRUE(HiroiSettings::WriteTableSelection(1, 3));
    EXPECT_EQ(BytesToHex(Bytes(p)), "01 00 00 00 03 00 00 00");
    EXPECT_TRUE(messages.Messages().empty());
}

TEST_F(HiroiSettingsTest, FailedWritesAreReportedWithTheFileNameAndTheCause)
{
    // Creating the child also creates p as a folder, and one that is not empty, so no file can be
    // put in its place.
    for (const std::filesystem::path& p : {HiroiSettings::TableSelectionPath(), HiroiSettings::ColourPath(),
                                          HiroiSettings::ColumnOrderPath(), HiroiSettings::WidthPath()})
        std::filesystem::create_directories(p / "x");  // a folder where the file goes
    EXPECT_FALSE(HiroiSettings::WriteTableSelection(1, 1));
    EXPECT_FALSE(HiroiSettings::WriteColour(0));
    EXPECT_FALSE(HiroiSettings::WriteColumnOrder(HiroiSettings::DefaultColumnOrder()));
    EXPECT_FALSE(HiroiSettings::WriteWidths({}));
    // One message for each failed write, in the order of the calls, so index 1 is the colour file
    // and index 3 the width file.
    ASSERT_EQ(messages.Messages().size(), 4u);
    // The file by its own name, the cause below.
    EXPECT_EQ(messages.Messages()[1].text, HiroiSettings::ColourPath().filename().string() +
                                               " の書き込みでエラーしました。\nファイルのあるべき場所にフォルダーがあります。");
    EXPECT_EQ(messages.Messages()[3].text, HiroiSettings::WidthPath().filename().string() +
                                               " の書き込みでエラーしました。\nファイルのあるべき場所にフォルダーがあります。");
}

}  // namespace
