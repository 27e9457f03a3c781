#include <gtest/gtest.h>

#include "common/Folders.h"
#include "common/KanriBangouFile.h"
#include "platform/FileIo.h"
#include "support/TestEnv.h"

namespace {

TEST(KanriBangouFileNextNumber, Cases)
{
    struct Case { const char* last; const char* next; };
    const Case cases[] = {
        {"0041", "0042"},
        {"H23-0099", "H23-0100"},
        {"999", "1000"},
        {"A99", "A100"},
        {"ABC", "ABC1"},
        {"12-5", "12-6"},
        {"R3-12", "R3-13"},
        {"", ""},
        {"9", "10"},
        {"99999999999", "100000000000"},        // eleven nines still gain a "1"
        {"999999999999", "000000000000"},       // twelve nines wrap to twelve zeros
        {"ABCDEFGHIJ99", "ABCDEFGHIJ00"},
        {"ABCDEFGHIJKL", "ABCDEFGHIJKL"},       // twelve bytes and no digit: no room for "1"
        {"X0", "X1"},
    };
    for (const Case& c : cases) EXPECT_EQ(CKanriBangouFile::NextNumber(c.last), c.next) << c.last;
    // A double-byte character before the digits stays whole: "第9" -> "第10".
    EXPECT_EQ(CKanriBangouFile::NextNumber(HexToBytes("91e6 39")), HexToBytes("91e6 3130"));
}

class KanriBangouFileTest : public DataFolderTest {
protected:
    std::filesystem::path file() const { return Folders::Master() / "管理番号.mas"; }
};

TEST_F(KanriBangouFileTest, RecordingWritesBothLinesTheOtherAsItWasRead)
{
    ASSERT_TRUE(WriteFileAtomic(file(), std::string("Q-0007\r\nR3-12\r\n")));
    {
        CKanriBangouFile numbers;
        numbers.Load();
        EXPECT_EQ(numbers.MakeNextNumber(1), "R3-13");
        EXPECT_EQ(numbers.MakeNextNumber(5), "R3-13");  // any non-zero kind is the invoice side
        EXPECT_EQ(numbers.MakeNextNumber(0), "Q-0008");
        numbers.SetLastNumber("R3-13", 1);
    }
    EXPECT_EQ(BytesToHex(*ReadWholeFile(file())),
              BytesToHex(HexToBytes("512d30303037 0d0a 52332d3133 0d0a")));
}

TEST_F(KanriBangouFileTest, NothingRecordedWritesNothing)
{
    {
        CKanriBangouFile numbers;
        numbers.Load();
        EXPECT_EQ(numbers.MakeNextNumber(0), "");
    }
    EXPECT_FALSE(std::filesystem::exists(file()));
    {
        CKanriBangouFile numbers;
        numbers.Load();
        numbers.SetLastNumber("0001", 0);
    }
    EXPECT_EQ(*ReadWholeFile(file()), std::string("0001\r\n\r\n"));
}

TEST_F(KanriBangouFileTest, OddFilesReadBounded)
{
    struct Case { const char* hex; const char* quotation; const char* invoice; };
    const Case cases[] = {
        {"", "", ""},
        {"41 42", "AB", ""},                                  // one line without CR LF
        {"3132333435363738393031323334 0a 5a 0a", "123456789012", "Z"},  // overlong, LF only
        // eleven bytes and a double-byte character across the cut: the character is dropped
        {"3132333435363738393031 82a0 0d0a 0d0a", "12345678901", ""},
        {"41 00 42 0d0a 43", "A", "C"},                      // a NUL ends the number
        // so does a control byte: ESC, BEL, a lone CR (never a character's second byte)
        {"3132 1b 33 0d0a 34 07 35 0d0a", "12", "4"},
        {"31 82 0d 33 0d0a 39 0d 0d0a", "1", "9"},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(WriteFileAtomic(file(), HexToBytes(c.hex)));
        CKanriBangouFile numbers;
        numbers.Load();
        EXPECT_EQ(numbers.LastNumber(0), c.quotation) << c.hex;
        EXPECT_EQ(numbers.LastNumber(1), c.invoice) << c.hex;
    }
}

TEST_F(KanriBangouFileTest, RecordedNumberIsCutToTwelveBytes)
{
    CKanriBangouFile numbers(file());
    numbers.SetLastNumber("ABCDEFGHIJ9999", 0);
    EXPECT_EQ(numbers.LastNumber(0), "ABCDEFGHIJ99");
    EXPECT_EQ(numbers.MakeNextNumber(0), "ABCDEFGHIJ00");
    numbers.SetLastNumber(HexToBytes("3132333435363738393031 82a0"), 1);
    EXPECT_EQ(numbers.LastNumber(1), "12345678901");
    EXPECT_TRUE(numbers.Save());
    EXPECT_EQ(*ReadWholeFile(file()), std::string("ABCDEFGHIJ99\r\n12345678901\r\n"));
}

TEST_F(KanriBangouFileTest, AFailedWriteIsReported)
{
    std::filesystem::remove_all(Folders::Master());
    {
        CKanriBangouFile numbers;
        numbers.Load();
        numbers.SetLastNumber("1", 0);
    }
    ASSERT_EQ(messages.Messages().size(), 1u);
    EXPECT_NE(messages.Messages()[0].text.find("管理番号.mas"), std::string::npos);
}

}  // namespace
