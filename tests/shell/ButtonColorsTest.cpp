#include <gtest/gtest.h>

#include "platform/FileIo.h"
#include "shell/ButtonColors.h"
#include "support/TestEnv.h"

namespace {

class ButtonColorsTest : public DataFolderTest {};

TEST_F(ButtonColorsTest, RecordsGoToSlotsInFileOrder)
{
    // Record 0 (901) red on white text, record 6 (905) blue with yellow text.
    std::string file(7 * 8, '\0');
    const std::string red = HexToBytes("ff 00 00 00  ff ff ff 00");
    const std::string blue = HexToBytes("00 00 ff 00  ff ff 00 00");
    file.replace(0, 8, red);
    file.replace(48, 8, blue);
    ASSERT_TRUE(WriteFileAtomic(ButtonColorFile(), file));

    ButtonColorTable t{};
    LoadButtonColors(t);
    EXPECT_EQ(t[0].face, MakeColorRef(255, 0, 0));
    EXPECT_EQ(t[0].text, MakeColorRef(255, 255, 255));
    EXPECT_EQ(t[2].face, MakeColorRef(0, 0, 255));  // slot 2 is 905
    EXPECT_EQ(t[2].text, MakeColorRef(255, 255, 0));
    EXPECT_EQ(t[1].face, 0u);  // record 1 was zeros
}

TEST_F(ButtonColorsTest, ShortOrMissingFileKeepsDefaults)
{
    ButtonColorTable t{};
    LoadButtonColors(t);  // no file
    for (const ButtonColor& c : t) EXPECT_EQ(c, ButtonColor{});

    // One and a half records: only the first is taken; records beyond the seventh are ignored.
    ASSERT_TRUE(WriteFileAtomic(ButtonColorFile(), HexToBytes("01 02 03 00 04 05 06 00 aa bb cc dd")));
    LoadButtonColors(t);
    EXPECT_EQ(t[0].face, 0x030201u);
    EXPECT_EQ(t[0].text, 0x060504u);
    EXPECT_EQ(t[1], ButtonColor{});
}

TEST_F(ButtonColorsTest, SavedInFileOrderByteForByte)
{
    ButtonColorTable t{};
    // Slots: 901, 902, 905, 903, 904, 906, 907 get faces 1..7 and texts 0x10..0x70.
    for (int slot = 0; slot < 7; ++slot) t[slot] = {ColorRef(slot + 1), ColorRef((slot + 1) * 0x10)};
    ASSERT_TRUE(SaveButtonColors(t));
    // File order 901, 902, 903, 904, 906, 907, 905 = slots 0, 1, 3, 4, 5, 6, 2.
    EXPECT_EQ(BytesToHex(*ReadWholeFile(ButtonColorFile())),
              BytesToHex(HexToBytes("01000000 10000000  02000000 20000000  04000000 40000000"
                                    "05000000 50000000  06000000 60000000  07000000 70000000"
                                    "03000000 30000000")));
}

}  // namespace
