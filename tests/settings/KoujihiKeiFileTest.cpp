/*
 * Checks two small fixed-size settings files in the MASTER folder byte by byte: a four-byte number
 * and a 15-byte record. Both readers follow one rule: a missing or too short file leaves the
 * caller's variable as it was, and of a longer file only the leading bytes count. The tests
 * therefore put a known value into the variable before a read that should fail.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include "platform/FileIo.h"
#include "settings/KoujihiKeiFile.h"
#include "settings/ShikyuuhinKitei.h"
#include "support/PackedValue.h"
#include "support/AsOrdinaryUser.h"
#include "support/TestEnv.h"

namespace {

class SmallSettingsFileTest : public DataFolderTest {};

TEST_F(SmallSettingsFileTest, DirectCostTotalIsFourLittleEndianBytes)
{
    const auto path = dataFolder() / "MASTER" / "工事費計設定.mas";
    EXPECT_EQ(CKoujihiKeiFile::FilePath(), path);
    CKoujihiKeiFile file;
    std::int32_t value = 7;
    EXPECT_EQ(file.Read(value), 0);  // missing
    EXPECT_EQ(value, 7);
    ASSERT_TRUE(WriteFileAtomic(path, HexToBytes("0100")));  // 2 bytes read as missing
    EXPECT_EQ(file.Read(value), 0);
    EXPECT_EQ(value, 7);

    EXPECT_EQ(file.Write(1), 1);
    EXPECT_EQ(ReadWholeFile(path).value_or(""), HexToBytes("01000000"));
    // Negative values are stored in two's complement: -2 is 0xfffffffe, so the file holds fe ff ff
    // ff, and the read below must bring the sign back.
    EXPECT_EQ(file.Write(-2), 1);
    EXPECT_EQ(ReadWholeFile(path).value_or(""), HexToBytes("feffffff"));
    EXPECT_EQ(file.Read(value), 1);
    EXPECT_EQ(value, -2);
    ASSERT_TRUE(WriteFileAtomic(path, HexToBytes("00000000 99")));  // a longer file: its first 4 bytes
    EXPECT_EQ(file.Read(value), 1);
    EXPECT_EQ(value, 0);

    EXPECT_TRUE(file.Open(1));
    EXPECT_TRUE(file.Close());
}

TEST_F(SmallSettingsFileTest, DirectCostTotalWriteFailureReturnsZeroAndKeepsTheOldFile)
{
    HB_RUN_AS_ORDINARY_USER();  // root writes everything
    const auto master = dataFolder() / "MASTER";
    ASSERT_TRUE(WriteFileAtomic(master / "工事費計設定.mas", HexToBytes("01000000")));
    // Only the folder loses its write permission. The file keeps its own, so writing in place
    // would still succeed; the expected 0 depends on the writer having to create or replace an
    // entry in the folder.
    std::filesystem::permissions(master, std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    CKoujihiKeiFile file;
    EXPECT_EQ(file.Write(0), 0);
    // Permission is given back before the test ends, as files cannot be removed from a folder
    // without it.
    std::filesystem::permissions(master, std::filesystem::perms::owner_all);
    EXPECT_EQ(ReadWholeFile(master / "工事費計設定.mas").value_or(""), HexToBytes("01000000"));
    EXPECT_TRUE(messages.Messages().empty());  // the caller decides what to say
}

TEST_F(SmallSettingsFileTest, SuppliedGoodsDefaultsAreTheWholeFifteenByteRecord)
{
    const auto path = dataFolder() / "MASTER" / "支給品規定値.OPT";
    EXPECT_EQ(ShikyuuhinKiteiPath(), path);
    ShikyuuhinKiteiRec rec{};
    rec.option = 0xF0C1;
    EXPECT_FALSE(LoadShikyuuhinKitei(rec));  // missing: unchanged
    EXPECT_EQ(Val(rec.option), 0xF0C1);
    // One byte short is enough to reject the whole record, although its two option bytes are
    // present.
    ASSERT_TRUE(WriteFileAtomic(path, HexToBytes("0203 4142 000000000000000000 00")));  // 14 bytes
    EXPECT_FALSE(LoadShikyuuhinKitei(rec));
    EXPECT_EQ(Val(rec.option), 0xF0C1);

    // Amount as the word, unit price printed, quantity as one set; the other bits kept.
    rec.option = WithOptionField(rec.option, shikyuuhin::kKingakuMask, shikyuuhin::kKingakuJiku);
    rec.option = WithOptionField(rec.option, shikyuuhin::kTankaMask, 0x10);
    rec.option = WithOptionField(rec.option, shikyuuhin::kSuuryouMask, 1);
    EXPECT_EQ(Val(rec.option), 0xF2D1);
    SetShikyuuhinJiku(rec, HexToBytes("8e78 8b8b 9569 8c8b"));  // four double-byte characters
    ASSERT_TRUE(SaveShikyuuhinKitei(rec));
    // Two option bytes, low byte first, then 12 text bytes and the terminator; eight bytes of text
    // leave four zeros.
    EXPECT_EQ(BytesToHex(ReadWholeFile(path).value_or("")),
              BytesToHex(HexToBytes("d1f2 8e788b8b95698c8b 00000000 00")));

    // The terminator's place holds 53 here, and the load must put zero there, or the text would
    // have no end after its twelve bytes.
    ASSERT_TRUE(WriteFileAtomic(path, HexToBytes("0302 414243444546474849505152 53 ffff")));  // unterminated, longer
    ShikyuuhinKiteiRec back{};
    EXPECT_TRUE(LoadShikyuuhinKitei(back));
    EXPECT_EQ(Val(back.option), 0x0203);
    EXPECT_EQ(ShikyuuhinJiku(back), "ABCDEFGHIPQR");
    EXPECT_EQ(back.terminator, 0);

    // The last character would take bytes 12 and 13, so it is dropped whole and 11 bytes remain.
    SetShikyuuhinJiku(back, std::string(11, 'x') + HexToBytes("8e78"));  // a character across byte 12
    EXPECT_EQ(ShikyuuhinJiku(back), std::string(11, 'x'));
}

}  // namespace
