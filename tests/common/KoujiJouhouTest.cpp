/*
 * Checks how the 380-byte job header is laid out, written, read back and refused, by comparing
 * record memory with the raw bytes on disk. A sample record goes through CKoujiFile into the
 * folder picked by its side, and the file is then read independently of that class. Other tests
 * plant damaged or outdated files first and look at what ReadHeader makes of them. Refusals are
 * judged by the return value together with the messages recorded so far, so the order of calls
 * within a test matters.
 */
#include "common/KoujiJouhou.h"

#include <cstring>

#include "common/Folders.h"
#include "common/KoujiFile.h"
#include "common/KoujiTestFiles.h"
#include "platform/Cp932.h"

namespace {

class KoujiJouhouTest : public DataFolderTest {
protected:
    // Fields not set here keep the constructor's state, zero apart from the tag, so a test can
    // predict the whole image.
    static KoujiJouhouRec Sample(const char* name, int side)
    {
        KoujiJouhouRec rec;
        // Eight different bytes make the stored order visible: the file must begin 08 07 06 and
        // end the number with 01.
        rec.koujiCode = 0x0102030405060708;
        CopySjisField(rec.fileName, name);
        rec.tokuisakiCode = 42;
        CopySjisField(rec.koujiMei1, std::string(36, 'x'));
        rec.side = side;
        rec.zeiMode = kZeiUchizeikomi;
        rec.mitsumoriSakusei = {2026, 4, 1};
        rec.tankaRank = 2;
        rec.hasuuSettei[2] = {2, 1, 1000000};
        return rec;
    }
};

TEST_F(KoujiJouhouTest, NewHeaderIsAllZeroWithTheTag)
{
    KoujiJouhouRec rec;
    std::string bytes(reinterpret_cast<const char*>(&rec), sizeof rec);
    std::string expected(380, '\0');
    expected.replace(376, 4, "J012");
    EXPECT_EQ(bytes, expected);
}

// The header lands in the folder of its own side, at the offsets of the layout.
TEST_F(KoujiJouhouTest, WriteNewHeaderUsesTheRecordsNameAndSide)
{
    KoujiJouhouRec rec = Sample("JOB1", kKoujiSideSeikyuu);
    ASSERT_TRUE(CKoujiFile::WriteNewHeader(&rec));
    EXPECT_FALSE(std::filesystem::exists(Folders::Mitsumori() / "JOB1.KJH"));
    std::string bytes = ReadBytes(Folders::Seikyuu() / "JOB1.KJH");
    ASSERT_EQ(bytes.size(), 380u);
    // The code takes 8 bytes and the name 17, so 42 (2a) starts at the odd offset 25; alignment
    // padding would shift it.
    EXPECT_EQ(BytesToHex(bytes.substr(0, 29)),
              "08 07 06 05 04 03 02 01 4a 4f 42 31 00 00 00 00 00 00 00 00 00 00 00 00 00 2a 00 00 00");
    EXPECT_EQ(bytes.substr(59, 37), std::string(36, 'x') + '\0');
    // The last four bytes are the date: 2026 is 0x07EA, stored as ea 07, then month 4 and day 1 in
    // one byte each.
    EXPECT_EQ(BytesToHex(bytes.substr(276, 16)), "01 00 00 00 00 00 00 00 02 00 00 00 ea 07 04 01");
    EXPECT_EQ(BytesToHex(bytes.substr(304, 2)), "02 00");
    // 1000000 is 0x0F4240, hence 40 42 0f.
    EXPECT_EQ(BytesToHex(bytes.substr(344, 16)), "02 00 00 00 01 00 00 00 40 42 0f 00 00 00 00 00");
    EXPECT_EQ(bytes.substr(376), "J012");
    EXPECT_TRUE(messages.Messages().empty());

    KoujiJouhouRec back;
    ASSERT_TRUE(CKoujiFile::ReadHeader(&back, "JOB1", 1));
    EXPECT_EQ(std::memcmp(&back, bytes.data(), 380), 0);
}

TEST_F(KoujiJouhouTest, ReadHeaderRefusesShortFilesSilentlyAndOtherVersionsWithAMessage)
{
    KoujiJouhouRec rec = Sample("OLD", 0);
    std::string bytes(reinterpret_cast<const char*>(&rec), sizeof rec);
    std::filesystem::path path = Folders::Mitsumori() / "OLD.KJH";

    // One byte short of a full header, tag cut, must count as unreadable without a message.
    WriteBytes(path, bytes.substr(0, 379));
    KoujiJouhouRec out;
    EXPECT_FALSE(CKoujiFile::ReadHeader(&out, "OLD", 0));
    EXPECT_FALSE(CKoujiFile::ReadHeader(&out, "MISSING", 0));
    EXPECT_TRUE(messages.Messages().empty());

    // Full length again with only the tag changed, so the message can come from nothing but the
    // version check.
    WriteBytes(path, bytes.substr(0, 376) + "J011");
    EXPECT_FALSE(CKoujiFile::ReadHeader(&out, "OLD", 0));
    ASSERT_EQ(messages.Messages().size(), 1u);
    EXPECT_EQ(messages.Messages()[0].text, "積算情報のバージョンが違います。");
    EXPECT_EQ(messages.Messages()[0].buttons, MsgButtons::Ok);
}

// Texts of a stored header are bounded inside their fields however they were written.
TEST_F(KoujiJouhouTest, ReadHeaderBoundsUnterminatedTexts)
{
    KoujiJouhouRec rec;
    std::memset(rec.koujiMei2, 'y', sizeof rec.koujiMei2);
    rec.bikou[35] = '\x82';  // a lead byte cut from its trail byte at the field's end
    // Fills bytes 0 to 34 only, leaving the lead byte at 35; 'z' then takes the terminator's place
    // at 36.
    std::memset(rec.bikou, 'b', 35);
    rec.bikou[36] = 'z';
    std::string bytes(reinterpret_cast<const char*>(&rec), sizeof rec);
    WriteBytes(Folders::Mitsumori() / "TXT.KJH", bytes);
    KoujiJouhouRec out;
    ASSERT_TRUE(CKoujiFile::ReadHeader(&out, "TXT", 0));
    EXPECT_EQ(SjisFieldText(out.koujiMei2), std::string(36, 'y'));
    // Ending the text at byte 36 would leave the lone lead byte last, so it must go too: 35
    // characters remain, not 36.
    EXPECT_EQ(SjisFieldText(out.bikou), std::string(35, 'b'));
}

TEST_F(KoujiJouhouTest, SaveHeaderRewritesAndReportsFileErrors)
{
    KoujiJouhouRec rec = Sample("SAVE1", 0);
    std::filesystem::path path = Folders::Mitsumori() / "SAVE1.KJH";
    // The old header holds no valid tag, so the save must succeed without accepting what it
    // overwrites.
    std::string old(384, '\x55');
    old.replace(380, 4, "tail");
    WriteBytes(path, old);
    ASSERT_TRUE(CKoujiFile::SaveHeader(&rec, "SAVE1", 0));
    std::string bytes = ReadBytes(path);
    EXPECT_EQ(bytes.substr(0, 380), std::string(reinterpret_cast<const char*>(&rec), 380));
    EXPECT_EQ(bytes.substr(380), "tail");  // content beyond the header is kept

    std::filesystem::remove_all(Folders::Seikyuu());
    EXPECT_FALSE(CKoujiFile::SaveHeader(&rec, "SAVE1", 1));
    // The second record's side still has its folder, so its failure is due to the name, not to the
    // removal above.
    KoujiJouhouRec invoice = Sample("NEW1", 1), climbing = Sample("../NEW1", 0);
    EXPECT_FALSE(CKoujiFile::WriteNewHeader(&invoice));
    EXPECT_FALSE(CKoujiFile::WriteNewHeader(&climbing));
    ASSERT_EQ(messages.Messages().size(), 3u);
    // rfind from position 0 tests the beginning only; the next check requires a cause after the
    // line break.
    EXPECT_EQ(messages.Messages()[0].text.rfind("工事情報ファイル保存でエラーしました\n", 0), 0u);
    EXPECT_GT(messages.Messages()[0].text.size(), std::strlen("工事情報ファイル保存でエラーしました\n"));
    EXPECT_EQ(messages.Messages()[1].text.rfind("工事情報ファイルの作成/書込でエラーしました\n", 0), 0u);
    EXPECT_EQ(messages.Messages()[2].text.rfind("工事情報ファイルの作成/書込でエラーしました\n", 0), 0u);
    EXPECT_FALSE(std::filesystem::exists(Folders::Data() / "NEW1.KJH"));
}

}  // namespace
