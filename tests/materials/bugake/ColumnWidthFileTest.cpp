#include <climits>
#include <csignal>
#include <cstring>
#include <fstream>
#include <gtest/gtest.h>
#include <sys/resource.h>

#include "common/Folders.h"
#include "materials/bugake/ColumnWidthFile.h"
#include "platform/Cp932.h"
#include "platform/FileIo.h"
#include "support/PackedValue.h"
#include "support/TestEnv.h"

namespace {

std::string Sj(const char* utf8) { return Utf8ToCp932(utf8).value(); }

class ColumnWidthFileTest : public DataFolderTest {
protected:
    void Write(const std::string& bytes)
    {
        std::ofstream(GetColumnWidthFilePath(), std::ios::binary) << bytes;
    }
    // Width looked up for a caption in the table read back, or -1 when none matches.
    static double Lookup(const std::vector<ColumnWidthRec>& table, const char* utf8)
    {
        double w = -1;
        return FindColumnWidth(w, Sj(utf8).c_str(), table.data(), static_cast<int>(table.size())) ? w : -1;
    }
};

TEST(ColumnWidthParse, LinesAsTheReaderTakesThem)
{
    struct Case {
        const char* line;
        const char* caption;
        double width;
    } cases[] = {
        {"\"品名\", 120.500000", "品名", 120.5},
        {"\"品名\",95", "品名", 95},
        {"\"品名\"", "品名", 0},                     // no comma: width 0
        {"\"品名", "品名", 0},                       // unclosed caption runs to the line's end
        {"品名\", 30", "", 0},                       // no leading quote: empty entry
        {"\"ab,c\", 12", "ab,c", 12},              // the comma after the caption counts
        {"\"一二三四五六七八九十壱\", 7", "一二三四五六七八九十", 7},  // cut to 20 bytes
        {"\"12345678901234567890１\", 7", "12345678901234567890", 7},
        {"\"1234567890123456789１\", 7", "1234567890123456789", 7},  // never half a character
        {"\"x\", nan", "", 0},                       // not finite: the column keeps its default
        {"\"x\", 1e999", "", 0},
        {"\"x\",   -3.25abc", "x", -3.25},
        {"\"x\", abc", "x", 0},
    };
    for (const Case& c : cases) {
        ColumnWidthRec rec;
        std::memset(&rec, 0x7f, sizeof rec);
        ParseColumnWidthLine(Sj(c.line), rec);
        EXPECT_EQ(SjisFieldText(rec.caption), Sj(c.caption)) << c.line;
        EXPECT_EQ(Val(rec.width), c.width) << c.line;
    }
}

TEST(ColumnWidthParse, CountAndLookUp)
{
    EXPECT_EQ(ParseColumnCount(Sj("欄数=29")), 29);
    EXPECT_EQ(ParseColumnCount(Sj("欄数= 7x")), 7);
    EXPECT_EQ(ParseColumnCount(Sj("欄数=")), 0);
    EXPECT_EQ(ParseColumnCount(Sj("列数=29")), 0);
    EXPECT_EQ(ParseColumnCount(Sj("a=3,欄数=29")), 3);  // the number after the first "="
    EXPECT_EQ(ParseColumnCount(Sj("欄数=99999999999999")), INT_MAX);

    ColumnWidthRec table[3]{};
    ParseColumnWidthLine("\"A\", 1", table[0]);
    ParseColumnWidthLine("\"B\", 2", table[1]);
    ParseColumnWidthLine("\"A\", 3", table[2]);
    double w = 0;
    EXPECT_EQ(FindColumnWidth(w, "A", table, 3), 1);
    EXPECT_EQ(w, 1);  // the first of two equal captions counts
    EXPECT_EQ(FindColumnWidth(w, "B", table, 1), 0);
    EXPECT_EQ(FindColumnWidth(w, "A", nullptr, 3), 0);
    EXPECT_EQ(FindColumnWidth(w, "A", table, 0), 0);
}

TEST_F(ColumnWidthFileTest, CountLargerThanTheLinesAndOtherOrder)
{
    std::string text = Sj("'歩掛材料詳細シートの欄幅") + "\r\n" + Sj("欄数=40") + "\r\n";
    // 29 captions in reverse order.
    for (int i = 29; i >= 1; --i) text += "\"C" + std::to_string(i) + "\", " + std::to_string(i * 2) + ".5\r\n";
    Write(text);
    auto table = LoadColumnWidths(GetColumnWidthFilePath());
    EXPECT_LE(table.size(), 40u);
    for (int i = 1; i <= 29; ++i) EXPECT_EQ(Lookup(table, ("C" + std::to_string(i)).c_str()), i * 2 + 0.5);
    EXPECT_EQ(Lookup(table, ""), -1);  // the entries the file does not fill match nothing

    // A damaged count never makes a table larger than the file.
    Write("x\n" + Sj("欄数=2147483647") + "\n\"A\", 5\n");
    table = LoadColumnWidths(GetColumnWidthFilePath());
    EXPECT_EQ(table.size(), 1u);
    EXPECT_EQ(Lookup(table, "A"), 5);

    for (const std::string& bad : {std::string("only one line"), "x\n" + Sj("欄数=0") + "\n\"A\", 5\n",
                                   "x\n" + Sj("欄数=-3") + "\n\"A\", 5\n"})
    {
        Write(bad);
        EXPECT_TRUE(LoadColumnWidths(GetColumnWidthFilePath()).empty()) << bad;
    }
    std::filesystem::remove(GetColumnWidthFilePath());
    EXPECT_TRUE(LoadColumnWidths(GetColumnWidthFilePath()).empty());
}

TEST_F(ColumnWidthFileTest, WrittenFileIsTheThreePartFormAndReadsBack)
{
    std::vector<ColumnWidthRec> table(2);
    CopySjisField(table[0].caption, Sj("品名"));
    table[0].width = 120;
    CopySjisField(table[1].caption, Sj("規格"));
    table[1].width = 80;
    // The user narrows column 2; out-of-range events change nothing.
    OnColWidthChange(table, 2, 2, [](int c) { return c * 10.25; });
    OnColWidthChange(table, 0, 1, [](int) { return 1.0; });
    OnColWidthChange(table, 2, 3, [](int) { return 1.0; });
    OnColWidthChange(table, 2, 1, [](int) { return 1.0; });
    ASSERT_TRUE(SaveColumnWidths(GetColumnWidthFilePath(), BugakeColumnWidthComment(), table));
    EXPECT_EQ(GetColumnWidthFilePath(), Folders::Home() / "歩掛詳細欄幅.inf");
    EXPECT_EQ(ReadWholeFile(GetColumnWidthFilePath()).value(),
              Sj("'歩掛材料詳細シートの欄幅\r\n欄数=2\r\n\"品名\", 120.000000\r\n\"規格\", 20.500000\r\n"));
    auto back = LoadColumnWidths(GetColumnWidthFilePath());
    EXPECT_EQ(Lookup(back, "規格"), 20.5);
    EXPECT_TRUE(messages.Messages().empty());
}

TEST_F(ColumnWidthFileTest, FailuresToCreateAndToWrite)
{
    std::vector<ColumnWidthRec> table(29);
    for (auto& e : table) CopySjisField(e.caption, Sj("単価（A）"));
    // A file that cannot be created: nothing written, nothing shown.
    EXPECT_FALSE(SaveColumnWidths(dataFolder() / "missing" / "x.inf", BugakeColumnWidthComment(), table));
    EXPECT_TRUE(messages.Messages().empty());

    // A write that fails (the process may write no more than a few bytes to a file).
    Write("old");
    rlimit old{};
    getrlimit(RLIMIT_FSIZE, &old);
    auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = old;
    small.rlim_cur = 16;
    setrlimit(RLIMIT_FSIZE, &small);
    bool ok = SaveColumnWidths(GetColumnWidthFilePath(), BugakeColumnWidthComment(), table);
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);
    EXPECT_FALSE(ok);
    ASSERT_EQ(messages.Messages().size(), 1u);
    EXPECT_EQ(messages.Messages()[0].text,
              GetColumnWidthFilePath().filename().string() + " の書き込みでエラーしました。\nファイルが大きすぎます。");
    EXPECT_EQ(ReadWholeFile(GetColumnWidthFilePath()).value(), "old");  // the old file stays whole
}

}  // namespace
