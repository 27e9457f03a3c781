/*
 * Checks how COptionSettei loads and saves its seven options as CP932 text lines, with the saved
 * file compared as hex. A local object reads the file when it is constructed and, unless
 * SetWriteOnDestroy(false) was called, writes it when it is destroyed. The inner blocks therefore
 * mark the moment of saving, and checks of the file have to stand after them. A second object then
 * shows what the written texts read back as. Tests about reading feed bytes in through WriteHex or
 * ReadText and switch the writing off.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "common/OptionSettei.h"
#include "platform/FileIo.h"
#include "support/TestEnv.h"

namespace {

// The seven lines with their CP932 bytes: key, " = ", value, CR LF.
const char* const kDefaultFileHex =
    "936491ec93fc97cd 203d20 31 0d0a"                          // 電卓入力 = 1
    "925088ca914991f0 203d20 31 0d0a"                          // 単位選択 = 1
    "928d8edf94f58d6c914991f0 203d20 31 0d0a"                  // 注釈備考選択 = 1
    "944e8d86 203d20 8cb38d86 0d0a"                            // 年号 = 元号
    "8341834e836583428375835a838b93ae8dec 203d20 30 0d0a"      // アクティブセル動作 = 0
    "92a0955b82cc95b68e9a835483438359 203d20 8fac 0d0a"        // 帳票の文字サイズ = 小
    "89ba90fc 203d20 8dd790fc 0d0a";                           // 下線 = 細線

class OptionSetteiTest : public DataFolderTest {
protected:
    std::filesystem::path file() const { return dataFolder() / "オプション.inf"; }
    // A failed ASSERT returns from this helper and not from the test that called it; the failure
    // is still recorded.
    void WriteHex(const std::string& hex) { ASSERT_TRUE(WriteFileAtomic(file(), HexToBytes(hex))); }
    // A file that cannot be read gives an empty string, so a comparison with expected bytes fails
    // with a readable difference instead of an exception.
    std::string FileHex() const { return BytesToHex(ReadWholeFile(file()).value_or("")); }
};

TEST_F(OptionSetteiTest, MissingFileGivesDefaultsAndDestructionWritesTheSevenLines)
{
    {
        // The defaults are checked through the getters while the object lives; its destructor at
        // the closing brace creates the file.
        COptionSettei options;
        EXPECT_EQ(options.IsDentakuInput(), 1);
        EXPECT_EQ(options.IsTaniSelect(), 1);
        EXPECT_EQ(options.IsChuushakuBikouSelect(), 1);
        EXPECT_EQ(options.GetNengouMode(), 1);
        EXPECT_EQ(options.GetActiveCellMove(), 0);
        EXPECT_EQ(options.GetFormTextSize(), 0);
        EXPECT_EQ(options.GetUnderlineWidth(), 0);
        EXPECT_FALSE(std::filesystem::exists(file()));  // nothing written before destruction
    }
    // The expected hex takes the same way through bytes and back, which drops the blanks between
    // its groups, so both sides are spelled alike.
    EXPECT_EQ(FileHex(), BytesToHex(HexToBytes(kDefaultFileHex)));

    // A run without any change rewrites the same seven lines.
    { COptionSettei options; }
    EXPECT_EQ(FileHex(), BytesToHex(HexToBytes(kDefaultFileHex)));
}

TEST_F(OptionSetteiTest, ChangedValuesAreWrittenWithTheirTexts)
{
    {
        COptionSettei options;
        EXPECT_EQ(options.ToggleDentakuInput(), 0);
        EXPECT_EQ(options.ToggleChuushakuBikouSelect(), 0);
        options.SetNengouMode(0);
        // The movement value is the distance of the command from 32620: 32628 - 32620 = 8.
        EXPECT_EQ(options.SetActiveCellMoveByCommand(32628), 8);
        options.SetFormTextSize(2);  // no text for an unknown size
        options.SetUnderlineWidth(2);
    }
    // Size 2 has no text, yet its line is not dropped: the key and " = " are followed directly by
    // CR LF, so the file keeps its seven lines.
    EXPECT_EQ(FileHex(), BytesToHex(HexToBytes("936491ec93fc97cd 203d20 30 0d0a"
                                               "925088ca914991f0 203d20 31 0d0a"
                                               "928d8edf94f58d6c914991f0 203d20 30 0d0a"
                                               "944e8d86 203d20 90bc97ef 0d0a"
                                               "8341834e836583428375835a838b93ae8dec 203d20 38 0d0a"
                                               "92a0955b82cc95b68e9a835483438359 203d20 0d0a"
                                               "89ba90fc 203d20 91be90fc 0d0a")));
    // Built after the block above has closed, so it reads the bytes just compared and not the
    // values still held in memory.
    COptionSettei back;
    EXPECT_EQ(back.IsDentakuInput(), 0);
    EXPECT_EQ(back.IsTaniSelect(), 1);
    EXPECT_EQ(back.GetNengouMode(), 0);
    EXPECT_EQ(back.GetActiveCellMove(), 8);
    EXPECT_EQ(back.GetFormTextSize(), 0);  // the empty value leaves the default
    EXPECT_EQ(back.GetUnderlineWidth(), 2);
    back.SetWriteOnDestroy(false);
}

TEST_F(OptionSetteiTest, OddLinesAreReadAsTheRulesSay)
{
    // One file carries all the odd cases. Where a key appears twice the lines work in order: 7 is
    // stored first, then 9 is refused and leaves the 7.
    WriteHex(
        "925088ca914991f0 203d20 31 0d0a"                      // lines in another order
        "936491ec93fc97cd 203d20 3130 0d0a"                    // 電卓入力 = 10 -> contains "0"
        "8341834e836583428375835a838b93ae8dec 203d20 37 0d0a"  // 7 is accepted
        "8341834e836583428375835a838b93ae8dec 203d20 39 0d0a"  // 9 keeps 7
        "8341834e836583428375835a838b93ae8dec 0d0a"            // no "=": ignored
        "92a0955b82cc95b68e9a835483438359 3d 91e5 0d0a"        // 帳票の文字サイズ=大
        "89ba90fc 3d 91be90fc 0d0a"                            // 下線=太線 (no blanks)
        "944e8d86 203d20 3f 0d0a"                              // 年号 = ? -> 元号
        "58595a 203d20 30 0d0a"                                // unknown key
        "928d8edf94f58d6c914991f0 203d20 30");                 // last line without CR LF
    COptionSettei options;
    options.SetWriteOnDestroy(false);
    EXPECT_EQ(options.IsDentakuInput(), 0);
    EXPECT_EQ(options.IsTaniSelect(), 1);
    // The default is 1, so a 0 here proves that the last line counts even without its line end.
    EXPECT_EQ(options.IsChuushakuBikouSelect(), 0);
    EXPECT_EQ(options.GetActiveCellMove(), 7);
    EXPECT_EQ(options.GetFormTextSize(), 1);
    EXPECT_EQ(options.GetUnderlineWidth(), 2);
    EXPECT_EQ(options.GetNengouMode(), 1);
}

TEST_F(OptionSetteiTest, UnderlineWithAnUnknownTextReadsAsThinAndDamagedBytesDoNotCrash)
{
    // The constructor meets all of this at once: -1 and a run of twelve nines, too large for a
    // 32-bit integer, must leave the movement at 0. The last bytes include a NUL and CP932 lead
    // bytes without a proper second byte.
    WriteHex("89ba90fc 203d20 58 0d0a"  // 下線 = X
             "8341834e836583428375835a838b93ae8dec 203d20 2d31 0d0a"  // -1 keeps 0
             "8341834e836583428375835a838b93ae8dec 203d20 393939393939393939393939 0d0a"
             "ff fe 00 81 0d0a 93");
    COptionSettei options;
    options.SetWriteOnDestroy(false);
    // Moves the width away from its default first. Otherwise a 0 afterwards could not tell
    // "unknown text sets thin" from "unknown text changes nothing".
    options.SetUnderlineWidth(1);
    options.ReadText(HexToBytes("89ba90fc 203d20 58"));
    EXPECT_EQ(options.GetUnderlineWidth(), 0);
    // The text given to ReadText has no movement line, so this is still the value left by the
    // damaged file.
    EXPECT_EQ(options.GetActiveCellMove(), 0);
}

TEST_F(OptionSetteiTest, OverlongLinesAreReadWhole)
{
    COptionSettei options;
    options.SetWriteOnDestroy(false);
    // A "0" far into a long line still counts; a long value of the movement is out of range.
    options.ReadText(HexToBytes("925088ca914991f0 203d20 31") + std::string(5000, 'x') + "0\r\n" +
                     HexToBytes("8341834e836583428375835a838b93ae8dec 203d20") + std::string(5000, '5') + "\r\n");
    // The value starts with 1 and its single "0" comes after 5,000 other characters. A reader that
    // cut the line would find no "0" and leave the option on.
    EXPECT_EQ(options.IsTaniSelect(), 0);
    // A reader that kept just the first digit would see 5 here, not a number out of range.
    EXPECT_EQ(options.GetActiveCellMove(), 0);
}

TEST_F(OptionSetteiTest, MovementCommandsAndToggles)
{
    COptionSettei options;
    options.SetWriteOnDestroy(false);
    struct Case { unsigned command; int value; };
    // Each command is set and then asked about at once, because IsActiveCellMoveCommand compares
    // with the movement in force at that moment.
    for (Case c : {Case{32620, 0}, Case{32621, 1}, Case{32624, 4}, Case{32626, 6}, Case{32628, 8}}) {
        EXPECT_EQ(options.SetActiveCellMoveByCommand(c.command), c.value);
        EXPECT_TRUE(options.IsActiveCellMoveCommand(c.command));
    }
    // 32627 would stand for 7, a value the file may hold but no command sets. The call returns the
    // movement still in force, 8 from the last round of the loop.
    EXPECT_EQ(options.SetActiveCellMoveByCommand(32627), 8);  // not a movement command
    EXPECT_FALSE(options.IsActiveCellMoveCommand(32627));
    // 32620 is a movement command, but it stands for 0 while 8 is in force.
    EXPECT_FALSE(options.IsActiveCellMoveCommand(32620));
    options.SetNengouMode(5);
    EXPECT_EQ(options.GetNengouMode(), 5);  // setters store without a range check
    EXPECT_EQ(options.ToggleTaniSelect(), 0);
    EXPECT_EQ(options.ToggleTaniSelect(), 1);
}

TEST_F(OptionSetteiTest, FormTextSizeAndUnderlineTextsRoundTrip)
{
    // Holds the number set, the text expected in the file and the number read back. They differ
    // where a number has no text of its own: underline 5 is written as 細線 and comes back as 0.
    struct Case { int size; const char* sizeHex; int sizeBack; int underline; const char* underlineHex; int underlineBack; };
    const Case cases[] = {
        {0, "8fac", 0, 0, "8dd790fc", 0},  // 小, 細線
        {1, "91e5", 1, 1, "928691be", 1},  // 大, 中太
        {2, "", 0, 2, "91be90fc", 2},      // no text, 太線
        {-1, "", 0, 5, "8dd790fc", 0},     // no text, 細線
    };
    for (const Case& c : cases) {
        {
            COptionSettei options;
            options.SetFormTextSize(c.size);
            options.SetUnderlineWidth(c.underline);
        }
        const std::string hex = FileHex();
        // Both lines are searched as one piece, so the test also fixes that the underline line
        // follows the size line directly.
        EXPECT_NE(hex.find(BytesToHex(HexToBytes(std::string("92a0955b82cc95b68e9a835483438359 203d20") + c.sizeHex +
                                                 "0d0a 89ba90fc 203d20" + c.underlineHex + "0d0a"))),
                  std::string::npos)
            << c.size << " " << c.underline;
        COptionSettei back;
        // This object outlives the remove at the end of the round; if it wrote on destruction, it
        // would put the file back.
        back.SetWriteOnDestroy(false);
        EXPECT_EQ(back.GetFormTextSize(), c.sizeBack);
        EXPECT_EQ(back.GetUnderlineWidth(), c.underlineBack);
        // Lets the next case start from the defaults and not from the file of this one.
        std::filesystem::remove(file());
    }
}

// std::exit destroys static objects before the process ends, so a global object that saved itself
// would do so there. The statement runs in a child process, which keeps the test program alive.
TEST_F(OptionSetteiTest, TheGlobalObjectDoesNotWriteItselfWhenDestroyed)
{
    // The shell writes it at the end of a completed run; a run that ends otherwise writes nothing.
    EXPECT_EXIT(
        {
            GlobalOptionSettei().SetNengouMode(0);
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
    EXPECT_FALSE(std::filesystem::exists(file()));
}

TEST_F(OptionSetteiTest, AFileThatCannotBeWrittenSaysSoAndKeepsTheOldFile)
{
    // A folder in place of the file: the rename over it fails and the folder stays.
    std::filesystem::create_directories(file() / "x");
    {
        // The folder already stands under the file's name while the object is constructed, so
        // loading has to cope with it as well as saving.
        COptionSettei options;
        options.SetNengouMode(0);
    }
    // An ASSERT, because the next line reads element 0. Loading and saving together may give one
    // message, no more.
    ASSERT_EQ(messages.Messages().size(), 1u);
    EXPECT_NE(messages.Messages()[0].text.find("設定は保存されていません"), std::string::npos);
    // The entry inside shows that the folder was not emptied or replaced on the way to the
    // failure.
    EXPECT_TRUE(std::filesystem::exists(file() / "x"));
}

}  // namespace
