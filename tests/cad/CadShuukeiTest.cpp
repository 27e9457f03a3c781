#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "cad/CadShuukei.h"
#include "cad/CadZairyouTaiouDb.h"
#include "platform/Cp932.h"
#include "platform/FileIo.h"
#include "support/CadMappingFixture.h"
#include "support/PackedValue.h"
#include "support/TestEnv.h"

namespace {

std::string Sjis(const char* utf8) { return *Utf8ToCp932(utf8); }
std::string U8(const char* field, std::size_t n) { return Cp932ToUtf8(SjisFieldText(field, n)); }

struct LineCase {
    const char* line;  // UTF-8, turned into CP932
    const char* code;
    const char* name;
    const char* spec;
    std::int64_t quantity;
    const char* unit;
};

TEST(CadShuukeiLine, FieldsQuotesWidthsAndQuantities)
{
    const LineCase cases[] = {
        {"\"1001\",\"ケーブル\",\"CV 5.5-3C\",12.34,\"本\"", "1001", "ケーブル", "CV 5.5-3C", 124000, "本"},
        // A comma between quotes still separates; the quotes vanish.
        {"\"1,2\",X", "1", "2", "X", 0, ""},
        {"7", "7", "", "", 0, ""},
        // Quantities: 0.09 added to the size, then cut to a tenth; a negative one by its size.
        {"1,a,b,2,m", "1", "a", "b", 20000, "m"},
        {"1,a,b,2.01,m", "1", "a", "b", 21000, "m"},
        {"1,a,b,2.009,m", "1", "a", "b", 20000, "m"},
        {"1,a,b,0.05,m", "1", "a", "b", 1000, "m"},
        {"1,a,b,-1.25,m", "1", "a", "b", -13000, "m"},
        {"1,a,b,-3,m", "1", "a", "b", -30000, "m"},
        {"1,a,b,,m", "1", "a", "b", 0, "m"},
        {"1,a,b,12.31,m", "1", "a", "b", 124000, "m"},
        {"1,a,b,12.301,m", "1", "a", "b", 123000, "m"},
        {"1,a,b,-2.31,m", "1", "a", "b", -24000, "m"},
        {"1,a,b,999999999.9,m", "1", "a", "b", 9999999999000, "m"},
        // Widths in whole characters; the unit drops every half-width blank.
        {"1,aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaア,s,1,本本本本本", "1", "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa", "s", 10000, "本本本本"},
        {"1,n,s,1,m 2", "1", "n", "s", 10000, "m2"},
        {"1,n,s,1,\" m 2 \"", "1", "n", "s", 10000, "m2"},
        {"ABCDEFGHIJKLMN,n", "ABCDEFGHIJKL", "n", "", 0, ""},
        // A code keeps its blanks; the reader does not trim the name (the caller does).
        {"12  ,n   ,s", "12  ", "n   ", "s", 0, ""},
        // Fields after the fifth are ignored; a CR ends the line.
        {"1,n,s,1,m,extra,more", "1", "n", "s", 10000, "m"},
        {"1,n,s\r,1,m", "1", "n", "s", 0, ""},
    };
    for (const LineCase& c : cases) {
        SCOPED_TRACE(c.line);
        const CadShuukeiRec item = ReadCadShuukeiLine(Sjis(c.line));
        EXPECT_EQ(U8(item.code, sizeof item.code), c.code);
        EXPECT_EQ(U8(item.name, sizeof item.name), c.name);
        EXPECT_EQ(U8(item.spec, sizeof item.spec), c.spec);
        EXPECT_EQ(Val(item.quantity), c.quantity);
        EXPECT_EQ(U8(item.unit, sizeof item.unit), c.unit);
        EXPECT_EQ(Val(item.materialKey), 0);
    }
}

// A quantity a quantity cell would refuse (text, a size beyond 999,999,999.9) is not taken as 0
// or as anything else: the reader gives its text back, and the line stays out of the items with
// 集計表's text naming it; the other lines go through.
TEST(CadShuukeiLine, AQuantityNoCellTakesIsRefusedAndNamed)
{
    for (const char* quantity : {"99999999999", "999999999.95", "-1000000000", "abc", "\"3\"", "1.2.3"}) {
        SCOPED_TRACE(quantity);
        std::string refused;
        const CadShuukeiRec item = ReadCadShuukeiLine(std::string("1,a,b,") + quantity + ",m", &refused);
        EXPECT_EQ(refused, quantity);
        EXPECT_EQ(Val(item.quantity), 0);
    }
    std::string refused = "stale";
    ReadCadShuukeiLine("1,a,b,-3,m", &refused);
    EXPECT_EQ(refused, "");

    std::vector<CadShuukeiRec> items;
    CadShuukeiCounts counts;
    ReadCadShuukeiText(Sjis("1001,ケーブル,CV 5.5-3C,99999999999,本\n1002,電線,,-3,m\n1003,管,VE16,abc,本\n1004,箱,,2,個\n"),
                       500, items, counts);
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(SjisFieldText(items[0].code), "1002");
    EXPECT_EQ(Val(items[0].quantity), -30000);
    EXPECT_EQ(SjisFieldText(items[1].code), "1004");
    EXPECT_EQ(counts.seen, 4);
    EXPECT_EQ(counts.kept, 2);
    EXPECT_EQ(counts.refused, (std::vector<std::string>{"1001 ケーブル CV 5.5-3C（数量「99999999999」）",
                                                        "1003 管 VE16（数量「abc」）"}));
    EXPECT_EQ(CadRefusedLinesText(counts),
              "次の行は数量を読み取れないか範囲外のため、取り込みませんでした。\n"
              "1001 ケーブル CV 5.5-3C（数量「99999999999」）\n1003 管 VE16（数量「abc」）");
    EXPECT_EQ(CadRefusedLinesText(CadShuukeiCounts{}), "");
}

TEST(CadShuukeiLine, ANulEndsTheLineLikeACarriageReturn)
{
    // The field stops on the NUL and stays there: every later field reads empty.
    const std::string line("1,n\0s,1,m", 9);
    char name[kCadNameBytes + 1] = {};
    const std::size_t at = ReadCsvField(line, 2, name, kCadNameBytes);
    EXPECT_EQ(at, 3u);
    EXPECT_EQ(std::string(name), "n");
    const CadShuukeiRec item = ReadCadShuukeiLine(line);
    EXPECT_EQ(SjisFieldText(item.name), "n");
    EXPECT_EQ(SjisFieldText(item.spec), "");
    EXPECT_EQ(Val(item.quantity), 0);
    EXPECT_EQ(SjisFieldText(item.unit), "");
}

TEST(CadShuukeiLine, DoubleByteCutsAndALeadByteAtTheEnd)
{
    // A name of 31 single bytes and one double-byte character: the character does not fit in
    // the 32 bytes, so the 31 stay and nothing after it, not even a later single byte.
    std::string line = "1," + std::string(31, 'n') + Sjis("ア") + "z,s";
    CadShuukeiRec item = ReadCadShuukeiLine(line);
    EXPECT_EQ(SjisFieldText(item.name), std::string(31, 'n'));
    EXPECT_EQ(SjisFieldText(item.spec), "s");

    // A lead byte that ends the line is dropped.
    item = ReadCadShuukeiLine("1,n,s,1,m\x82");
    EXPECT_EQ(SjisFieldText(item.unit), "m");
    // A trail byte equal to the backslash belongs to its character.
    item = ReadCadShuukeiLine("1," + Sjis("ソ表") + ",s");
    EXPECT_EQ(SjisFieldText(item.name), Sjis("ソ表"));

    char name[33] = {};
    TrimTrailingBlanksSjis(std::strcpy(name, (Sjis("名　") + "   ").c_str()));
    EXPECT_EQ(std::string(name), Sjis("名　"));  // a full-width blank is a character
    TrimTrailingBlanksSjis(std::strcpy(name, "   "));
    EXPECT_EQ(std::string(name), "");
}

TEST(CadShuukeiText, CountsSeenAndKeptAndSkipsUncodedLines)
{
    std::string text = "\r\n,name\r\n\"\",x\r\n";  // empty, uncoded and quote-only codes: not counted
    for (int i = 0; i < 12; ++i) text += std::to_string(i) + ",n,s,1,m\r\n";
    text += "dup,n,s,1,m\ndup,n,s,1,m";  // LF ends and a last line without one
    std::vector<CadShuukeiRec> items;
    CadShuukeiCounts counts;
    ReadCadShuukeiText(text, 10, items, counts);
    EXPECT_EQ(counts.seen, 14);
    EXPECT_EQ(counts.kept, 10);
    ASSERT_EQ(items.size(), 10u);
    EXPECT_EQ(SjisFieldText(items[9].code), "9");

    items.clear();
    counts = {};
    ReadCadShuukeiText("a,n  ,s  ,1,m\na,n,s,1,m\n", 500, items, counts);
    ASSERT_EQ(items.size(), 2u);  // never merged
    EXPECT_EQ(SjisFieldText(items[0].name), "n");  // trimmed when kept
    EXPECT_EQ(SjisFieldText(items[0].spec), "s");

    // Lines of any length.
    items.clear();
    counts = {};
    ReadCadShuukeiText("L," + std::string(100000, 'x') + ",s,1,m\n", 500, items, counts);
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(SjisFieldText(items[0].name), std::string(32, 'x'));
    EXPECT_EQ(SjisFieldText(items[0].spec), "s");
}

TEST(CadShuukeiCode, CompareCadCodeAndSameItem)
{
    CadZairyouTaiouRec row;
    CadShuukeiRec item{};
    struct {
        const char* row;
        const char* item;
        int want;
    } cases[] = {
        {"1234", "1234", 0}, {"1234        ", "1234", 0}, {"1234", "1234  ", 0},
        {"1234", "12345", -1}, {"12345", "1234", -1}, {"ABCDEFGHIJKL", "ABCDEFGHIJKL", 0},
    };
    for (const auto& c : cases) {
        std::memset(row.code, 0, sizeof row.code);
        std::memset(item.code, 0, sizeof item.code);
        std::strcpy(row.code, c.row);
        std::strcpy(item.code, c.item);
        EXPECT_EQ(CompareCadCode(row, item, 12), c.want) << c.row << " / " << c.item;
    }
    CopySjisField(row.name, "n");
    CopySjisField(row.spec, "s");
    CopySjisField(item.name, "n");
    CopySjisField(item.spec, "s");
    EXPECT_EQ(IsSameCadItem(row, item), 0);
    CopySjisField(item.spec, "s ");
    EXPECT_EQ(IsSameCadItem(row, item), -1);
}

class CadShuukeiFilesTest : public DataFolderTest {
protected:
};

TEST_F(CadShuukeiFilesTest, ReadsTheListsInOrderAndMatchesByCodeNameAndSpec)
{
    const auto cad = dataFolder() / "cad";
    std::filesystem::create_directories(cad / "DENKID");
    std::filesystem::create_directories(cad / "KIKAID");
    ASSERT_TRUE(WriteFileAtomic(cad / "DENKID" / "hiroisyuukei.CSV", Sjis("E1,電線,IV 2.0,10,m\r\n")));
    ASSERT_TRUE(WriteFileAtomic(cad / "KIKAID" / "syuukei2.csv", Sjis("K2,管,20A,2,本\r\n")));
    ASSERT_TRUE(WriteFileAtomic(cad / "KIKAID" / "SYUUKEI1.CSV", Sjis("K1,弁,25A,1,個\r\nK1,弁,25A,1,個\r\n")));
    ASSERT_TRUE(WriteFileAtomic(cad / "KIKAID" / "ki_syuukei_1.CSV", "X,not,read,1,m\r\n"));
    ASSERT_TRUE(WriteFileAtomic(cad / "KIKAID" / "SYUUKEI3.TXT", "X,not,read,1,m\r\n"));

    {
        CCadZairyouTaiouDb db;
        ASSERT_EQ(db.Open(), 1);
        ASSERT_TRUE(cadfixture::WriteGroup(db));
        // The first row of code K1 has another 規格; the later one matches.
        CadZairyouTaiouRec r = cadfixture::Row(1, "K1", "弁", "20A");
        r.bugakeKey = 901;
        ASSERT_EQ(db.WriteTaiou(r), 1);
        r = cadfixture::Row(2, "K1", "弁", "25A");
        r.bugakeKey = 902;
        r.bugakeTable = 3;
        r.bugakeOrder = 77;
        r.tantaiKey = 502;
        r.tantaiGroupKey = 52;
        r.tantaiOrder = 5;
        r.fukugouKey = 702;
        r.fukugouOrder = 7;
        ASSERT_EQ(db.WriteTaiou(r), 1);
        r = cadfixture::Row(3, "E1", "電線", "IV 2.0");  // mapped to a unit material only
        r.tantaiKey = 503;
        ASSERT_EQ(db.WriteTaiou(r), 1);
        db.Close();
    }

    const auto files = CadListFiles(cad / "DENKID" / "hiroisyuukei.CSV", cad / "KIKAID");
    ASSERT_EQ(files.size(), 3u);
    std::vector<CadShuukeiRec> items;
    CadShuukeiCounts counts = ReadCadShuukei(files, 1000, CadShuukeiKind::Bugake, items);
    EXPECT_EQ(counts.seen, 4);
    EXPECT_EQ(counts.kept, 4);
    ASSERT_EQ(items.size(), 4u);
    EXPECT_EQ(SjisFieldText(items[0].code), "E1");
    EXPECT_EQ(SjisFieldText(items[1].code), "K1");
    EXPECT_EQ(SjisFieldText(items[3].code), "K2");
    EXPECT_EQ(Val(items[0].materialKey), 0);  // a row without a labour-rated material
    for (int i : {1, 2}) {
        EXPECT_EQ(Val(items[i].materialKey), 902);
        EXPECT_EQ(Val(items[i].tableKind), 3);
        EXPECT_EQ(Val(items[i].tablePosition), 77);
        EXPECT_EQ(Val(items[i].tantaiKey), 0);  // only the reader's own kind is taken over
    }
    EXPECT_EQ(Val(items[3].materialKey), 0);

    counts = ReadCadShuukei(files, 2, CadShuukeiKind::Tantai, items);
    EXPECT_EQ(counts.seen, 4);
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(Val(items[0].tantaiKey), 503);
    EXPECT_EQ(Val(items[1].tantaiKey), 502);
    EXPECT_EQ(Val(items[1].tantaiGroupKey), 52);
    EXPECT_EQ(Val(items[1].tablePosition), 5);

    ReadCadShuukei(files, 500, CadShuukeiKind::Fukugou, items);
    EXPECT_EQ(Val(items[1].fukugouKey), 702);
    EXPECT_EQ(Val(items[1].tablePosition), 7);
    EXPECT_TRUE(messages.Messages().empty());
}

TEST_F(CadShuukeiFilesTest, MissingListsAndAnUnopenableMappingLeaveItemsUnmapped)
{
    const auto cad = dataFolder() / "cad";
    std::vector<CadShuukeiRec> items;
    EXPECT_EQ(ReadCadShuukei(CadListFiles(cad / "DENKID" / "hiroisyuukei.CSV", cad / "KIKAID"), 500,
                             CadShuukeiKind::Bugake, items)
                  .seen,
              0);
    std::filesystem::create_directories(cad);
    ASSERT_TRUE(WriteFileAtomic(cad / "list.CSV", "A,n,s,1,m\n"));
    // A folder where the database file belongs: the mapping cannot open.
    std::filesystem::create_directories(dataFolder() / "MASTER" / CCadZairyouTaiouDb::kFileName);
    const CadShuukeiCounts counts = ReadCadShuukei({cad / "list.CSV"}, 500, CadShuukeiKind::Bugake, items);
    EXPECT_EQ(counts.kept, 1);
    EXPECT_EQ(Val(items[0].materialKey), 0);
    EXPECT_FALSE(messages.Messages().empty());
}

}  // namespace
