// The print window's option file: bytes written from a known request and odd files read back.
#include <gtest/gtest.h>

#include "estimate/print/ShoshikiNaiyouFile.h"
#include "platform/FileIo.h"
#include "printing/InsatsuShoshiki.h"
#include "support/PackedValue.h"
#include "support/TestEnv.h"

namespace {

void Put(const std::filesystem::path& p, const std::string& bytes) { ASSERT_TRUE(WriteFileAtomic(p, bytes)); }

using ShoshikiNaiyouFileTest = DataFolderTest;

}  // namespace

TEST_F(ShoshikiNaiyouFileTest, OptionsFileBytesAndPositions)
{
    InsatsuShijiRec r;
    r.noAmounts = 1;
    r.noDate = 1;  // never stored: the print window always sends 0
    r.noNumber = 1;
    r.noDescriptionUnderline = 1;
    ASSERT_TRUE(CShoshikiNaiyouFile::Write(&r, 0));
    const std::string expected = HexToBytes(
        "8be08a7a82c882b53d31 0d0a"      // 金額なし=1
        "93fa957482c882b53d30 0d0a"      // 日付なし=0
        "94f58d6c82c882b53d30 0d0a"      // 備考なし=0
        "8d5482a682a082e83d30 0d0a"      // 控えあり=0
        "94d48d8682c882b53d31 0d0a"      // 番号なし=1
        "83568393837b838b82a082e83d30 0d0a"  // シンボルあり=0
        "8ddd928682c882b53d30 0d0a"      // 在中なし=0
        "8ea98ed097a03d30 0d0a"          // 自社裏=0
        "89ba90fc82c882b53d31 0d0a"      // 下線なし=1
        "4e6f82c882b53d31 0d0a");        // Noなし=1
    EXPECT_EQ(BytesToHex(ReadWholeFile(dataFolder() / "書式内容.txt").value()), BytesToHex(expected));
    EXPECT_EQ(MakeShoshikiNaiyouPath(1), dataFolder() / "請求書式内容.txt");

    struct Case {
        const char* text;
        int noAmounts, noDate, noRemarks, noNumber, noUnderline;
    } cases[] = {
        // keys are not compared; the first line goes to no amounts whatever its key
        {"X=1\nY=0\nZ=1\n", 1, 0, 1, 0, 0},
        // an empty second line gives 0; a line without a final digit gives 0
        {"a=1\r\n\r\nb=x\r\n", 1, 0, 0, 0, 0},
        // lines 5 and 10 disagree: line 10 wins
        {"0\n0\n0\n0\n1\n0\n0\n0\n1\n0\n", 0, 0, 0, 0, 1},
        {"0\n0\n0\n0\n0\n0\n0\n0\n0\n1", 0, 0, 0, 1, 0},
    };
    for (const Case& c : cases) {
        Put(dataFolder() / "請求書式内容.txt", c.text);
        InsatsuShijiRec in;
        in.noRemarks = 7;  // every read field is overwritten
        EXPECT_EQ(CShoshikiNaiyouFile::Read(&in, 1), 1) << c.text;
        EXPECT_EQ(Val(in.noAmounts), Val(c.noAmounts)) << c.text;
        EXPECT_EQ(Val(in.noDate), Val(c.noDate)) << c.text;
        EXPECT_EQ(Val(in.noRemarks), Val(c.noRemarks)) << c.text;
        EXPECT_EQ(Val(in.noNumber), Val(c.noNumber)) << c.text;
        EXPECT_EQ(Val(in.noDescriptionUnderline), Val(c.noUnderline)) << c.text;
    }
    std::filesystem::remove(dataFolder() / "請求書式内容.txt");
    InsatsuShijiRec untouched;
    untouched.symbols = 1;
    EXPECT_EQ(CShoshikiNaiyouFile::Read(&untouched, 1), 0);
    EXPECT_EQ(Val(untouched.symbols), 1);
}
