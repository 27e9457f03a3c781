#include <fstream>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "materials/bugake/CsvZairyou.h"
#include "platform/Cp932.h"
#include "support/PackedValue.h"
#include "support/TestEnv.h"

namespace {

std::string Sj(const char* utf8) { return Utf8ToCp932(utf8).value(); }

using Fields = std::vector<std::string>;

TEST(CsvSplit, TableOfLines)
{
    struct Case {
        std::string line;
        Fields fields;
    } cases[] = {
        {"\"a,b\",c", {"a,b", "c"}},
        {"x\"y,z\"w", {"xy,zw"}},        // quotes dropped, the comma kept, one field
        {"a\"\"b", {"ab"}},              // two quotes add nothing
        {"", {""}},
        {"a,", {"a", ""}},
        {",,", {"", "", ""}},
        {"a,\"b,c", {"a", "b,c"}},       // an unclosed quote ends at the line's end
        {Sj("ソ,表\"示\""), {Sj("ソ"), Sj("表示")}},  // 0x5C trail bytes are text
        {"\x81,x", {"\x81,x"}},          // a byte after a lead byte is never a comma...
        {"\x81\"x,y", {"\x81\"x", "y"}}, // ...nor a quote
        {"ab\x82", {"ab\x82"}},          // a lead byte ending the line is taken alone
        {"a,b\x82", {"a", "b\x82"}},
    };
    for (const Case& c : cases) EXPECT_EQ(SplitCsvLine(c.line), c.fields) << BytesToHex(c.line);

    std::string sixty;
    for (int i = 0; i < 60; ++i) sixty += (i ? "," : "") + std::to_string(i);
    Fields fifty = SplitCsvLine(sixty, kCsvMaxFields);
    ASSERT_EQ(fifty.size(), 50u);
    EXPECT_EQ(fifty.back(), "49");
    EXPECT_EQ(SplitCsvLine(sixty).size(), 60u);
}

CsvColumnAssignment None()
{
    CsvColumnAssignment a;
    a.fill(-1);
    return a;
}

TEST(CsvConvert, FieldsIntoARecord)
{
    CsvColumnAssignment cols = None();
    cols[0] = 0;
    cols[1] = 1;
    cols[2] = 2;
    cols[3] = 3;   // 定価
    cols[4] = 5;   // 標準単価 from column 5
    cols[18] = 4;  // 補助歩掛
    CsvZairyouRec rec;

    ASSERT_TRUE(ConvertCsvLine(SplitCsvLine(Sj("ＶＶＦケーブル,2.0-3C,ｍ,\"1,234\",0.035,98.5")), cols, rec));
    EXPECT_EQ(SjisFieldText(rec.name), Sj("ＶＶＦケーブル"));
    EXPECT_EQ(SjisFieldText(rec.spec), "2.0-3C");
    EXPECT_EQ(SjisFieldText(rec.unit), Sj("ｍ"));
    EXPECT_EQ(Val(rec.values[0]), 12340000);
    EXPECT_EQ(Val(rec.values[1]), 985000);
    EXPECT_EQ(Val(rec.values[15]), 350);
    EXPECT_EQ(Val(rec.values[2]), 0);

    // Empty values give 0; columns this line does not reach stay empty or 0.
    ASSERT_TRUE(ConvertCsvLine(SplitCsvLine("a,,,"), cols, rec));
    EXPECT_EQ(SjisFieldText(rec.name), "a");
    EXPECT_EQ(Val(rec.values[0]), 0);
    EXPECT_EQ(Val(rec.values[15]), 0);

    // A value that does not parse fails the line.
    EXPECT_FALSE(ConvertCsvLine(SplitCsvLine(Sj("品名,規格,単位,定価,補助,単価")), cols, rec));
    EXPECT_FALSE(ConvertCsvLine(SplitCsvLine("a,b,c,12x"), cols, rec));

    // Texts cut to 32, 36 and 8 bytes at a character boundary.
    std::string longName = Sj("あいうえおかきくけこさしすせそたち");  // 34 bytes
    std::string longUnit = "1234567" + Sj("ﾒ") + "9";                 // half-width kana is one byte
    ASSERT_TRUE(ConvertCsvLine({longName, std::string(40, 's'), "1234567" + Sj("米")}, cols, rec));
    EXPECT_EQ(SjisFieldText(rec.name), longName.substr(0, 32));
    EXPECT_EQ(SjisFieldText(rec.spec), std::string(36, 's'));
    EXPECT_EQ(SjisFieldText(rec.unit), "1234567");  // never half of 米
    ASSERT_TRUE(ConvertCsvLine({"n", "s", longUnit}, cols, rec));
    EXPECT_EQ(SjisFieldText(rec.unit), longUnit.substr(0, 8));
}

class CsvImportTest : public DataFolderTest {
protected:
    std::filesystem::path Write(const std::string& bytes)
    {
        auto path = dataFolder() / "in.csv";
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }
};

TEST_F(CsvImportTest, HeadingsLimitsAndUnreachableColumns)
{
    std::string text = Sj("品名,規格,単位,定価") + "\r\n";
    for (int i = 0; i < 700; ++i) text += "m" + std::to_string(i) + ",s,u," + std::to_string(i) + "\r\n";
    auto path = Write(text);
    EXPECT_EQ(ReadCsvFirstLine(path), Sj("品名,規格,単位,定価"));

    CsvColumnAssignment texts = None();
    texts[0] = 0, texts[1] = 1, texts[2] = 2;
    auto records = ImportCsvZairyou(path, texts).value();
    ASSERT_EQ(records.size(), 500u);
    EXPECT_EQ(SjisFieldText(records[0].name), Sj("品名"));  // headings are a material like any other
    EXPECT_EQ(SjisFieldText(records[499].name), "m498");

    CsvColumnAssignment withPrice = texts;
    withPrice[3] = 3;
    records = ImportCsvZairyou(path, withPrice).value();
    ASSERT_EQ(records.size(), 500u);
    EXPECT_EQ(SjisFieldText(records[0].name), "m0");  // the heading line does not convert
    EXPECT_EQ(Val(records[499].values[0]), 499 * 10000);

    // A field past the fiftieth is never read, even when assigned.
    std::string wide;
    for (int i = 0; i < 60; ++i) wide += (i ? "," : "") + std::to_string(i + 1);
    CsvColumnAssignment far = texts;
    far[3] = 49;
    far[4] = 55;
    records = ImportCsvZairyou(Write(wide + "\n"), far).value();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(Val(records[0].values[0]), 50 * 10000);
    EXPECT_EQ(Val(records[0].values[1]), 0);

    EXPECT_FALSE(ImportCsvZairyou(dataFolder() / "none.csv", texts));
    EXPECT_FALSE(ReadCsvFirstLine(dataFolder() / "none.csv"));
}

// Files that are not what they seem: a FIFO is refused at once (it used to hang the program), a
// line far longer than any material line is passed over without being held whole, and texts
// that are no CP932 come in as the database will store them.
TEST_F(CsvImportTest, FifosHugeLinesAndBytesThatAreNoText)
{
    CsvColumnAssignment texts = None();
    texts[0] = 0, texts[1] = 1, texts[2] = 2;
    const auto fifo = dataFolder() / "pipe.csv";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    EXPECT_FALSE(ReadCsvFirstLine(fifo));
    EXPECT_FALSE(ImportCsvZairyou(fifo, texts));
    EXPECT_FALSE(ImportCsvZairyou(dataFolder(), texts));  // a folder

    const std::string huge(kCsvLineLimit * 3, 'x');
    auto records = ImportCsvZairyou(Write("a,b,c\n" + huge + "\nd,e,f"), texts).value();
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(SjisFieldText(records[1].name), "d");

    // 0x92 0x28: a lead byte whose next byte cannot be its trail; 0x85 0x40: unassigned; 0xFF.
    records = ImportCsvZairyou(Write(std::string("\x92(") + "," + Sj("電線") + "\x85\x40,\xFF\n"), texts).value();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(SjisFieldText(records[0].name), "?(");
    EXPECT_EQ(SjisFieldText(records[0].spec), Sj("電線") + "?@");
    EXPECT_EQ(SjisFieldText(records[0].unit), "?");
}

TEST(CsvPath, QualifiesByCaseSensitiveSubstring)
{
    EXPECT_TRUE(CsvPathQualifies("/a/b.csv"));
    EXPECT_TRUE(CsvPathQualifies("/a/B.CSV"));
    EXPECT_TRUE(CsvPathQualifies("/x.csv/data.txt"));
    EXPECT_FALSE(CsvPathQualifies("/a/b.Csv"));
    EXPECT_FALSE(CsvPathQualifies(""));
}

}  // namespace
