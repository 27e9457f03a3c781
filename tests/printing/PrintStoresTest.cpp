// The format tables, the paper choices and the origin corrections: bytes written from known
// values (hex from the record layouts) and odd files read back.
#include <gtest/gtest.h>

#include "common/Folders.h"
#include "common/KoujiFile.h"
#include "platform/Cp932.h"
#include "platform/FileIo.h"
#include "printing/GentenHoseiFile.h"
#include "printing/InsatsuShoshiki.h"
#include "support/PackedValue.h"
#include "support/TestEnv.h"

namespace {

std::string Sj(const char* utf8) { return Utf8ToCp932(utf8).value(); }

void Put(const std::filesystem::path& p, const std::string& bytes) { ASSERT_TRUE(WriteFileAtomic(p, bytes)); }

class PrintStoresTest : public DataFolderTest {
protected:
    void SetUp() override
    {
        DataFolderTest::SetUp();
        ResetShoshikiTables();
    }
    void TearDown() override
    {
        ResetShoshikiTables();
        DataFolderTest::TearDown();
    }
};

}  // namespace

TEST_F(PrintStoresTest, TablesHoldTheFormatsAndPaperTexts)
{
    const InsatsuShoshikiRec* est = ShoshikiTable(kDocMitsumori);
    EXPECT_EQ(SjisFieldText(est[9].name1), Sj("材料一覧表"));
    EXPECT_EQ(SjisFieldText(est[9].name2), Sj("Ａ３ 横"));
    EXPECT_EQ(Val(est[9].form), 22);
    EXPECT_EQ(Val(est[17].allowedPapers), kPaperKaku2 | kPaperKaku3 | kPaperChou3);
    EXPECT_EQ(Val(ShoshikiTable(kDocSeikyuu)[19].form), 0);
    // Form 30 takes 長３ except in the combined-invoice table.
    EXPECT_EQ(Val(ShoshikiTable(kDocSougouSeikyuu)[6].allowedPapers), kPaperKaku2 | kPaperKaku3);
    EXPECT_EQ(Val(ShoshikiTable(kDocSougouSeikyuu)[9].form), 0);

    EXPECT_EQ(MakePaperText(kPaperA4, 1), Sj("Ａ４ 縦"));
    EXPECT_EQ(MakePaperText(kPaperKaku2, 0), Sj("角２ 横"));
    EXPECT_EQ(MakePaperText(kPaperHagaki, 1), Sj(" 縦"));
    EXPECT_EQ(PrinterPaperOf(kPaperChou3), PrinterPaper::B5);
    EXPECT_EQ(PrinterPaperOf(kPaperKaku2), PrinterPaper::B4);
    EXPECT_EQ(MappingModeOf(kPaperB4), MappingMode::LoMetric);
    EXPECT_EQ(MappingModeOf(kPaperA3), MappingMode::LoMetric);
    EXPECT_EQ(MappingModeOf(kPaperKaku2), MappingMode::HiMetric);
    EXPECT_EQ(Val(GetEnvelopeSize(kPaperKaku3, 1).width), 21600);
    EXPECT_EQ(Val(GetEnvelopeSize(kPaperKaku3, 0).width), 27700);
    EXPECT_EQ(Val(GetEnvelopeSize(kPaperA4, 0).width), 0);
}

TEST_F(PrintStoresTest, RequestKeepsItsFieldOffsets)
{
    EXPECT_EQ(offsetof(InsatsuShijiRec, paperText), 13u);
    EXPECT_EQ(offsetof(InsatsuShijiRec, form), 26u);
    EXPECT_EQ(offsetof(InsatsuShijiRec, paper), 34u);
    EXPECT_EQ(offsetof(InsatsuShijiRec, orientation), 38u);
    EXPECT_EQ(offsetof(InsatsuShijiRec, noAmounts), 40u);
    EXPECT_EQ(offsetof(InsatsuShijiRec, pageRange), 76u);
    EXPECT_EQ(offsetof(InsatsuShijiRec, noDescriptionUnderline), 100u);
    EXPECT_EQ(sizeof(InsatsuShijiRec), 104u);
}

TEST_F(PrintStoresTest, PaperFileBytes)
{
    ShoshikiTable(kDocMitsumori)[17].chosenPaper = kPaperChou3;
    ASSERT_TRUE(SaveShoshikiYoushi(kDocMitsumori));
    const std::string expected = HexToBytes(
        "01000000 04000000  02000000 04000000  03000000 04000000  04000000 04000000"
        "07000000 04000000  08000000 04000000  05000000 04000000  06000000 04000000"
        "15000000 04000000  16000000 08000000  17000000 02000000  18000000 08000000"
        "23000000 02000000  19000000 04000000  1a000000 04000000  1b000000 04000000"
        "1c000000 04000000  1e000000 40000000  1f000000 10000000  20000000 10000000");
    EXPECT_EQ(BytesToHex(ReadWholeFile(dataFolder() / "見積書式用紙.DAT").value()), BytesToHex(expected));

    ASSERT_TRUE(SaveShoshikiYoushi(kDocSougouSeikyuu));
    const std::string combined = ReadWholeFile(dataFolder() / "総合請求用紙.DAT").value();
    ASSERT_EQ(combined.size(), 160u);
    EXPECT_EQ(BytesToHex(combined.substr(64, 16)), BytesToHex(HexToBytes("20000000 10000000 00000000 00000000")));

    // Read back into fresh tables.
    ResetShoshikiTables();
    ASSERT_TRUE(LoadShoshikiYoushi(kDocMitsumori));
    EXPECT_EQ(Val(ShoshikiTable(kDocMitsumori)[17].chosenPaper), kPaperChou3);
}

TEST_F(PrintStoresTest, OddPaperFilesChangeOnlyMatchingWholeRecords)
{
    // Record 0 B5 (taken); record 1 names form 1, not 2 (left); record 2 A3 outside B5/A4
    // (left); record 3 two papers at once (left); record 4 half a record (left).
    Put(dataFolder() / "見積書式用紙.DAT",
        HexToBytes("01000000 01000000  01000000 01000000  03000000 08000000  04000000 05000000  07000000"));
    ASSERT_TRUE(LoadShoshikiYoushi(kDocMitsumori));
    const InsatsuShoshikiRec* t = ShoshikiTable(kDocMitsumori);
    EXPECT_EQ(Val(t[0].chosenPaper), kPaperB5);
    for (int i = 1; i <= 4; ++i) EXPECT_EQ(Val(t[i].chosenPaper), kPaperA4) << i;

    // 長３ for form 32 (its mask has none) is refused; for 30 of the invoice table taken.
    Put(dataFolder() / "請求書式用紙.DAT", std::string(16 * 8, '\0') +
                                                 HexToBytes("1e000000 40000000 1f000000 20000000 20000000 40000000"));
    ASSERT_TRUE(LoadShoshikiYoushi(kDocSeikyuu));
    EXPECT_EQ(Val(ShoshikiTable(kDocSeikyuu)[16].chosenPaper), kPaperChou3);
    EXPECT_EQ(Val(ShoshikiTable(kDocSeikyuu)[17].chosenPaper), kPaperKaku3);
    EXPECT_EQ(Val(ShoshikiTable(kDocSeikyuu)[18].chosenPaper), kPaperKaku2);

    EXPECT_FALSE(LoadShoshikiYoushi(kDocSougouSeikyuu));  // no file: the table stays
    EXPECT_EQ(Val(ShoshikiTable(kDocSougouSeikyuu)[0].chosenPaper), kPaperA4);
}

TEST_F(PrintStoresTest, CorrectionFileReplacesTheFirstMatchAndDropsAPartialTail)
{
    const auto path = dataFolder() / "MASTER" / "原点補正.DAT";
    EXPECT_EQ(Val(CGentenHoseiFile::Read(1, kPaperA4).horizontal), 0);  // no file
    ASSERT_TRUE(CGentenHoseiFile::Write(1, kPaperA4, 150, -20));
    EXPECT_EQ(BytesToHex(ReadWholeFile(path).value()), BytesToHex(HexToBytes("01000000 0400 96000000 ecffffff")));

    // Two records of form 5 / B5 and a partial record behind them.
    Put(path, HexToBytes("05000000 0100 01000000 02000000"
                         "07000000 0400 03000000 04000000"
                         "05000000 0100 05000000 06000000"
                         "0900"));
    EXPECT_EQ(Val(CGentenHoseiFile::Read(5, kPaperB5).horizontal), 1);
    EXPECT_EQ(Val(CGentenHoseiFile::Read(9, kPaperA3).vertical), 0);
    ASSERT_TRUE(CGentenHoseiFile::Write(5, kPaperB5, -1, 300));
    ASSERT_TRUE(CGentenHoseiFile::Write(22, kPaperA3, 10, 0));
    EXPECT_EQ(BytesToHex(ReadWholeFile(path).value()),
              BytesToHex(HexToBytes("05000000 0100 ffffffff 2c010000"
                                    "07000000 0400 03000000 04000000"
                                    "05000000 0100 05000000 06000000"
                                    "16000000 0800 0a000000 00000000")));
    EXPECT_EQ(Val(CGentenHoseiFile::Read(22, kPaperA3).horizontal), 10);
    EXPECT_EQ(Val(CGentenHoseiFile::Read(5, kPaperB5).vertical), 300);
    // A stored correction far outside any page is read within the layouts' bounds.
    ASSERT_TRUE(CGentenHoseiFile::Write(5, kPaperB5, 0x7FFFFFFF, -0x7FFFFFFF - 1));
    EXPECT_EQ(Val(CGentenHoseiFile::Read(5, kPaperB5).horizontal), 1000000);
    EXPECT_EQ(Val(CGentenHoseiFile::Read(5, kPaperB5).vertical), -1000000);
}

TEST_F(PrintStoresTest, PaperChoiceRewritesTheFileOnlyAfterAChange)
{
    const auto file = dataFolder() / "見積書式用紙.DAT";
    CShoshikiYoushiChoice choice(kDocMitsumori);
    ASSERT_TRUE(choice.SaveIfChanged(true));  // shown and hidden: nothing written
    EXPECT_FALSE(std::filesystem::exists(file));

    choice.OnPaperChoice(0, kPaperA4);  // the paper it already has
    EXPECT_FALSE(choice.PapersChanged());
    choice.OnPaperChoice(19, kPaperChou3);  // form 32 does not take 長３
    EXPECT_FALSE(choice.PapersChanged());
    EXPECT_EQ(choice.PaperInEffect(19), kPaperChou3);  // the radio still decides the request
    choice.ClearCheck();
    EXPECT_EQ(choice.PaperInEffect(19), kPaperKaku2);

    choice.OnPaperChoice(17, kPaperChou3);
    EXPECT_TRUE(choice.PapersChanged());
    ASSERT_TRUE(choice.SaveIfChanged(false));  // no job attached: nothing written
    EXPECT_FALSE(std::filesystem::exists(file));
    ASSERT_TRUE(choice.SaveIfChanged(true));
    EXPECT_EQ(ReadWholeFile(file)->substr(17 * 8, 8), HexToBytes("1e000000 40000000"));
    // The table is process-wide: the next window of the kind starts with 長３.
    EXPECT_EQ(CShoshikiYoushiChoice(kDocMitsumori).PaperInEffect(17), kPaperChou3);
}
