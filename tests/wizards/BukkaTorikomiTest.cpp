// The price-book import on CP932 fixtures: class names into the mapping database, materials
// into the table 建設物価 with their categories, keys, units, rows and prices.
#include <fstream>
#include <gtest/gtest.h>

#include "common/Folders.h"
#include "materials/bugake/CategoryRows.h"
#include "materials/bugake/ZairyouDb.h"
#include "platform/Cp932.h"
#include "platform/FileFaults.h"
#include "platform/FileIo.h"
#include "platform/SystemError.h"
#include "platform/dao/DaoDatabase.h"
#include "support/DaoInternals.h"
#include "support/PackedValue.h"
#include "support/TestEnv.h"
#include "wizards/BukkaTaiouDb.h"
#include "wizards/BukkaTorikomi.h"

namespace fs = std::filesystem;
using namespace BukkaTorikomi;

namespace {

std::string Sjis(const std::string& utf8) { return Utf8ToCp932(utf8).value(); }
std::string Utf8(const char* field, std::size_t size) { return Cp932ToUtf8(SjisFieldText(field, size)); }

constexpr std::int64_t kYen = 10000;

class BukkaTorikomiTest : public DataFolderTest {
protected:
    void SetUp() override
    {
        DataFolderTest::SetUp();
        root_ = dataFolder() / "cdrom";
        fs::create_directories(root_);
    }
    void WriteLines(const std::string& name, const std::vector<std::string>& utf8Lines)
    {
        std::ofstream out(root_ / name, std::ios::binary);
        for (const auto& line : utf8Lines) out << Sjis(line) << "\r\n";
    }
    void WriteClasses()
    {
        WriteLines("Chubri", {R"("4012","電線・ケーブル")", R"("5001","配管材料")"});
        WriteLines("Syobri", {R"("4012010","4012","ＶＶＦケーブル")", R"("5001001","5001","鋼管")"});
        ASSERT_EQ(ImportBunrui(root_, nullptr, nullptr), BunruiResult::Done);
    }
    int Import(const std::vector<std::string>& lines, int mode = 0)
    {
        WriteLines("BUKKA", lines);
        CBukkaTaiouDb names;
        names.Open();
        CTorikomiBukka import;
        import.priceMode = mode;
        return import.ImportFile(root_ / "BUKKA", names);
    }
    static std::string Line(const char* code, const char* name, const char* spec, const char* unit, const char* price)
    {
        return std::string("\"") + code + "\",\"" + name + "\",\"" + spec + "\",a,b,c,\"" + unit + "\",d,e," + price;
    }
    static ZairyouShousaiRec Detail(std::int64_t key)
    {
        CZairyouDb db;
        EXPECT_TRUE(db.Open(2, 0));
        ZairyouShousaiRec r{};
        EXPECT_TRUE(db.ReadDetail(r, key)) << key;
        return r;
    }
    // Every row of the table, for "nothing changed".
    static std::string Dump()
    {
        CZairyouDb db;
        EXPECT_TRUE(db.Open(2, 0));
        std::string out;
        for (int division = 1; division <= 6; ++division) {
            if (!db.Seek(0, 2, division, 2)) continue;
            std::vector<ZairyouDaibunruiRec> majors;
            while (!db.IsEOF(0)) {
                ZairyouDaibunruiRec r{};
                if (!db.ReadMajor(r, 0) || r.kubun != division) break;
                majors.push_back(r);
                if (db.MoveNext(0)) break;
            }
            for (const auto& m : majors) {
                out.append(reinterpret_cast<const char*>(&m), sizeof m);
                for (const auto& c : ReadMiddlesOf(db, m.key)) {
                    out.append(reinterpret_cast<const char*>(&c), sizeof c);
                    for (const auto& d : ReadDetailsOf(db, c.key)) out.append(reinterpret_cast<const char*>(&d), sizeof d);
                }
            }
        }
        return out;
    }

    // A trigger that refuses every new row of `table` in the database file `file`, as a full disk
    // refuses the pages a new row needs.
    static void RefuseNewRows(const fs::path& file, const char* table)
    {
        DaoDatabase raw;
        raw.Open(file, DaoOpenMode::Exclusive, false);
        DaoDatabaseInternals::Exec(raw, std::string("CREATE TRIGGER refuse_new BEFORE INSERT ON \"") + table +
                                            "\" BEGIN SELECT RAISE(ABORT, 'refused'); END");
    }

    fs::path root_;
};

}  // namespace

TEST(BukkaTorikomiRules, DivisionsByPrefix)
{
    const std::pair<const char*, int> cases[] = {{"00", 5}, {"09", 5}, {"10", 4}, {"16", 4}, {"17", 6}, {"18", 6},
                                                 {"19", 4}, {"20", 3}, {"34", 3}, {"35", 6}, {"36", 3}, {"37", 6},
                                                 {"38", 6}, {"39", 3}, {"40", 1}, {"49", 1}, {"50", 2}, {"59", 2},
                                                 {"60", 6}, {"99", 6}, {"4A", 6}};
    for (const auto& [code, division] : cases) EXPECT_EQ(KubunFromCode(code), division) << code;
}

TEST(BukkaTorikomiRules, LinesParseByTheirFields)
{
    BukkaLineRec r;
    EXPECT_EQ(CTorikomiBukka::ParseLine(Sjis(R"("40120100001","ＶＶＦ","2.0mm",a,b,c,"12",d,e,000012500x9)"), r), 1);
    EXPECT_EQ(std::string(r.code), "40120100001");
    EXPECT_EQ(Utf8(r.name, sizeof r.name), "ＶＶＦ");
    EXPECT_EQ(std::string(r.spec), "2.0mm");
    EXPECT_EQ(Utf8(r.unit, sizeof r.unit), "3.3㎡");
    EXPECT_EQ(std::string(r.price), "000012500");

    const struct {
        const char* line;
        int result;
    } results[] = {
        {"x\"4012\"", -1},                               // not quoted
        {"", -1},                                        // an empty line
        {R"("","name")", 0},                             // an empty code: skipped
        {R"("4012010000A","n")", -1},                    // a letter in the code
        {R"("40120100",)", -1},                          // the line ends inside the code
        {R"("40120100001","n","s")", 1},                 // ends before field 7: what was read
        {R"("40120100001","n","s",a,b,c,"00",d,e,1)", 1},
    };
    for (const auto& c : results) EXPECT_EQ(CTorikomiBukka::ParseLine(c.line, r), c.result) << c.line;
    EXPECT_EQ(std::string(r.unit), "");  // unit "00"
    EXPECT_EQ(std::string(r.price), "1");
    std::string code = "\"4012010000";
    code += '\x82';
    code += "\"";
    EXPECT_EQ(CTorikomiBukka::ParseLine(code, r), -1);

    // Names and 規格 texts are cut at a character boundary; prices at 11 digits.
    const std::string longName = "a" + std::string(40, 'x');
    const std::string dbcs = "Ａ" + std::string("ＢＣＤＥＦＧＨＩＪＫＬＭＮＯＰＱ");  // 16 characters, 32 bytes
    ASSERT_EQ(CTorikomiBukka::ParseLine(Sjis("\"40120100001\",\"a" + dbcs + "\",\"" + longName + "\",a,b,c,\"05\",d,e,123456789012345"), r), 1);
    EXPECT_EQ(Utf8(r.name, sizeof r.name), "a" + std::string("ＡＢＣＤＥＦＧＨＩＪＫＬＭＮＯ"));
    EXPECT_EQ(std::string(r.spec), longName.substr(0, 36));
    EXPECT_EQ(Utf8(r.unit, sizeof r.unit), "ｍ");
    EXPECT_EQ(std::string(r.price), "12345678901");
}

TEST(BukkaTorikomiRules, UnitsKeysAndTheRankSplit)
{
    EXPECT_EQ(Cp932ToUtf8(UnitName("01")), "Kg");
    EXPECT_EQ(Cp932ToUtf8(UnitName("48")), "ﾌﾞｯｼｪﾙ");
    EXPECT_EQ(Cp932ToUtf8(UnitName("99")), "％");
    EXPECT_EQ(UnitName("00"), "");
    EXPECT_EQ(UnitName("0"), "");
    EXPECT_EQ(KeyFromCode("40120100001"), 40120100001);
    EXPECT_EQ(KeyFromCode("0012"), 12);

    // 80 % of the old standard becomes 80 % of the new price.
    EXPECT_EQ(SplitRank(800 * kYen, 1000 * kYen, 1250 * kYen), 1000 * kYen);
    EXPECT_EQ(SplitRank(0, 1000 * kYen, 1250 * kYen), 1250 * kYen);
    EXPECT_EQ(SplitRank(800 * kYen, 0, 1250 * kYen), 1250 * kYen);
    // Half up to 0.1 yen.
    EXPECT_EQ(SplitRank(1, 2, 1000), 1000);
    EXPECT_EQ(SplitRank(1, 3, 1000), 0);
    EXPECT_EQ(SplitRank(2, 3, 1000), 1000);
    // A rank at its standard follows the price to the 0.01 yen.
    EXPECT_EQ(SplitRank(5, 5, 1234500), 1234500);
    // A product past 64 bits: 9e14 × 1e13 ÷ 1e15.
    EXPECT_EQ(SplitRank(900000000000000, 1000000000000000, 10000000000000), 9000000000000);
    EXPECT_EQ(SplitRank(999999999999900, 999999999999999, 999999999999900), 1000000000000000);
}

TEST_F(BukkaTorikomiTest, ClassNamesGoIntoTheMappingDatabaseWithTheMarker)
{
    EXPECT_FALSE(BunruiImported());
    WriteLines("Chubri", {R"("4012","電線・ケーブル")", R"("1712","その他の資材")",
                          "\"4013\",\"" + std::string("あいうえおかきくけこさしすせそたちつ") + "\""});
    // A small class whose middle class the disk does not hold is passed over; the step goes on.
    WriteLines("Syobri", {R"("9999001","9999","孤立")", R"("4012010","4012","ＶＶＦケーブル")"});
    std::uint64_t total = 0, advanced = 0;
    ASSERT_EQ(ImportBunrui(
                  root_, [&](std::uint64_t t) { total = t; }, [&](std::uint64_t n) { advanced += n; }),
              BunruiResult::Done);
    EXPECT_EQ(advanced, total);
    EXPECT_TRUE(BunruiImported());
    EXPECT_EQ(BytesToHex(ReadWholeFile(CBukkaTaiouDb::Folder() / kMarkerName).value()), "01 00 00 00");

    CBukkaTaiouDb db;
    ASSERT_TRUE(db.Open());
    BukkaChuubunruiRec c;
    ASSERT_TRUE(db.ReadChuubunrui(c, "4012"));
    EXPECT_EQ(Utf8(c.name, sizeof c.name), "電線・ケーブル");
    EXPECT_EQ(std::string(c.parentCode), "40");
    EXPECT_EQ(Val(c.division), 1);
    ASSERT_TRUE(db.ReadChuubunrui(c, "1712"));
    EXPECT_EQ(Val(c.division), 6);
    ASSERT_TRUE(db.ReadChuubunrui(c, "4013"));
    EXPECT_EQ(Utf8(c.name, sizeof c.name), "あいうえおかきくけこさしすせそ");  // 30 bytes
    BukkaShoubunruiRec s;
    ASSERT_TRUE(db.ReadShoubunrui(s, "4012010"));
    EXPECT_EQ(Utf8(s.name, sizeof s.name), "ＶＶＦケーブル");
    EXPECT_EQ(std::string(s.parentCode), "4012");
    db.Close();

    // A second import replaces names and adds new classes; the marker stays 1.
    WriteLines("Chubri", {R"("4012","電線")", R"("4020","照明器具")"});
    ASSERT_EQ(ImportBunrui(root_, nullptr, nullptr), BunruiResult::Done);
    ASSERT_TRUE(db.Open());
    ASSERT_TRUE(db.ReadChuubunrui(c, "4012"));
    EXPECT_EQ(Utf8(c.name, sizeof c.name), "電線");
    EXPECT_TRUE(db.ReadChuubunrui(c, "4020"));
    EXPECT_TRUE(BunruiImported());
}

TEST_F(BukkaTorikomiTest, MissingFilesAndABadMarkerAreRefused)
{
    EXPECT_EQ(ImportBunrui(root_, nullptr, nullptr), BunruiResult::NoChubri);
    WriteLines("CHUBRI", {R"("4012","電線")"});  // matched without case
    EXPECT_EQ(ImportBunrui(root_, nullptr, nullptr), BunruiResult::NoSyobri);
    ASSERT_EQ(messages.Messages().size(), 2u);
    EXPECT_EQ(messages.Messages()[0].text, "建設物価の中分類名称ファイル(Chubri)が見つかりません。");
    EXPECT_EQ(messages.Messages()[1].text, "建設物価の小分類名称ファイル(Syobri)が見つかりません。");
    EXPECT_EQ(messages.Messages()[1].caption, "取り込みエラー");

    // A marker of another value or shorter than 4 bytes counts as absent; a lower-case folder is
    // the same folder.
    fs::create_directories(Folders::Home() / "kenbukka");
    ASSERT_TRUE(WriteFileAtomic(Folders::Home() / "kenbukka" / kMarkerName, std::string("\x02\0\0\0", 4)));
    EXPECT_FALSE(BunruiImported());
    ASSERT_TRUE(WriteFileAtomic(Folders::Home() / "kenbukka" / kMarkerName, std::string("\x01\0\0", 3)));
    EXPECT_FALSE(BunruiImported());
    ASSERT_TRUE(WriteMarker());
    EXPECT_TRUE(BunruiImported());
    EXPECT_FALSE(fs::exists(Folders::Home() / "KENBUKKA"));
}

TEST_F(BukkaTorikomiTest, MaterialsFileTheirCategoriesByKeyWithRowsAndPrices)
{
    WriteClasses();
    {
        // A major category of division 1 already holds row 1.
        CZairyouDb db;
        ASSERT_TRUE(db.Open(2, 0));
        ZairyouDaibunruiRec m{};
        m.key = 1234;
        m.kubun = 1;
        CopySjisField(m.name, Sjis("既存"));
        m.row = 1;
        ASSERT_TRUE(db.WriteMajor(m));
    }
    EXPECT_EQ(Import({Line("40120100001", "ＶＶＦケーブル", "2.0mm 3C", "05", "000012500"),
                      Line("40120100002", "ＶＶＦケーブル", "1.6mm 2C", "00", "8000"),
                      Line("40129990001", "雑材", "", "12", "100"),
                      Line("99990010001", "特殊材", "", "31", "1")}),
              1);
    CZairyouDb db;
    ASSERT_TRUE(db.Open(2, 0));
    ZairyouDaibunruiRec major{};
    ASSERT_TRUE(db.ReadMajor(major, 4012));
    EXPECT_EQ(Utf8(major.name, sizeof major.name), "電線・ケーブル");
    EXPECT_EQ(Val(major.kubun), 1);
    EXPECT_EQ(Val(major.row), 2);
    ASSERT_TRUE(db.ReadMajor(major, 9999));
    EXPECT_EQ(Utf8(major.name, sizeof major.name), "不明");
    EXPECT_EQ(Val(major.kubun), 6);
    EXPECT_EQ(Val(major.row), 1);
    ZairyouChuubunruiRec middle{};
    ASSERT_TRUE(db.ReadMiddle(middle, 4012010));
    EXPECT_EQ(Utf8(middle.name, sizeof middle.name), "ＶＶＦケーブル");
    EXPECT_EQ(Val(middle.parentKey), 4012);
    EXPECT_EQ(Val(middle.row), 1);
    ASSERT_TRUE(db.ReadMiddle(middle, 4012999));
    EXPECT_EQ(Utf8(middle.name, sizeof middle.name), "不明");
    EXPECT_EQ(Val(middle.row), 2);
    db.Close();

    const ZairyouShousaiRec a = Detail(40120100001);
    EXPECT_EQ(Val(a.parentKey), 4012010);
    EXPECT_EQ(Utf8(a.name, sizeof a.name), "ＶＶＦケーブル");
    EXPECT_EQ(Utf8(a.spec, sizeof a.spec), "2.0mm 3C");
    EXPECT_EQ(Utf8(a.unit, sizeof a.unit), "ｍ");
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(Val(a.prices[i]), 125 * kYen) << i;
        EXPECT_EQ(Val(a.costs[i]), 0) << i;
    }
    EXPECT_EQ(Val(a.row), 1);
    const ZairyouShousaiRec b = Detail(40120100002);
    EXPECT_EQ(Val(b.row), 2);
    EXPECT_EQ(Utf8(b.unit, sizeof b.unit), "");
    EXPECT_EQ(Val(b.prices[0]), 80 * kYen);
    EXPECT_EQ(Utf8(Detail(40129990001).unit, 9), "3.3㎡");
    EXPECT_EQ(Val(Detail(40129990001).row), 1);

    // The same disk again changes nothing.
    const std::string before = Dump();
    EXPECT_EQ(Import({Line("40120100001", "ＶＶＦケーブル", "2.0mm 3C", "05", "000012500"),
                      Line("40120100002", "ＶＶＦケーブル", "1.6mm 2C", "00", "8000"),
                      Line("40129990001", "雑材", "", "12", "100"),
                      Line("99990010001", "特殊材", "", "31", "1")}),
              1);
    EXPECT_EQ(Dump(), before);
}

TEST_F(BukkaTorikomiTest, AnExistingMaterialKeepsItsValuesAndSplitsItsRanks)
{
    WriteClasses();
    ASSERT_EQ(Import({Line("40120100001", "ＶＶＦ", "", "05", "100000")}), 1);
    {
        CZairyouDb db;
        ASSERT_TRUE(db.Open(2, 0));
        ZairyouShousaiRec r{};
        ASSERT_TRUE(db.ReadDetail(r, 40120100001));
        r.prices[0] = 1000 * kYen;
        r.prices[1] = 800 * kYen;
        r.prices[2] = 0;
        r.costs[0] = 700 * kYen;
        r.costs[1] = 350 * kYen;
        r.labour[0] = 12345;
        r.kubun = 3;
        r.row = 7;
        ASSERT_TRUE(db.WriteDetail(r));
    }
    // Mode 0: the price into 標準単価, the ranks split, the costs cleared.
    ASSERT_EQ(Import({Line("40120100001", "ＶＶＦ", "", "05", "125000")}, 0), 1);
    ZairyouShousaiRec r = Detail(40120100001);
    EXPECT_EQ(Val(r.prices[0]), 1250 * kYen);
    EXPECT_EQ(Val(r.prices[1]), 1000 * kYen);
    EXPECT_EQ(Val(r.prices[2]), 1250 * kYen);
    EXPECT_EQ(Val(r.costs[0]), 0);
    EXPECT_EQ(Val(r.costs[1]), 0);
    EXPECT_EQ(Val(r.labour[0]), 12345);
    EXPECT_EQ(Val(r.kubun), 3);
    EXPECT_EQ(Val(r.row), 7);

    // Mode 1: the price into 標準原価, the prices cleared.
    {
        CZairyouDb db;
        ASSERT_TRUE(db.Open(2, 0));
        r.costs[0] = 1000 * kYen;
        r.costs[3] = 900 * kYen;
        ASSERT_TRUE(db.WriteDetail(r));
    }
    ASSERT_EQ(Import({Line("40120100001", "ＶＶＦ", "", "05", "50000")}, 1), 1);
    r = Detail(40120100001);
    EXPECT_EQ(Val(r.costs[0]), 500 * kYen);
    EXPECT_EQ(Val(r.costs[1]), 500 * kYen);  // was 0: takes the price
    EXPECT_EQ(Val(r.costs[3]), 450 * kYen);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(Val(r.prices[i]), 0) << i;
}

TEST_F(BukkaTorikomiTest, TheResultSaysWhetherMaterialsWentInAndRefusalsKeepWhatCameBefore)
{
    WriteClasses();
    // A trailing line with an empty code does not hide the import.
    EXPECT_EQ(Import({Line("40120100001", "ａ", "", "05", "100"), R"("","")"}), 1);
    EXPECT_EQ(Import({R"("","")"}), 0);
    // A line that is not the book's stops the import; the lines before it stay.
    EXPECT_EQ(Import({Line("50010010001", "ｂ", "", "05", "100"), "not the book", Line("50010010002", "ｃ", "", "05", "100")}), -1);
    CZairyouDb db;
    ASSERT_TRUE(db.Open(2, 0));
    ZairyouShousaiRec r{};
    EXPECT_TRUE(db.ReadDetail(r, 50010010001));
    EXPECT_FALSE(db.ReadDetail(r, 50010010002));
}

TEST_F(BukkaTorikomiTest, TheMaterialFileIsTheFirstPlainFileWithoutExtension)
{
    EXPECT_FALSE(MaterialFile(root_));
    WriteLines("Chubri", {"x"});
    WriteLines("readme.txt", {"x"});
    fs::create_directories(root_ / "ADIR");
    EXPECT_FALSE(MaterialFile(root_));
    WriteLines("ZDENKI", {"x"});
    WriteLines("DENKI", {"x"});
    EXPECT_EQ(MaterialFile(root_), root_ / "DENKI");
}

TEST(BukkaTorikomiLines, LongLinesGoOnAsTheNextAndSizesAddUp)
{
    TempDir dir;
    const std::string longLine(300, 'a');
    {
        std::ofstream out(dir.path() / "f", std::ios::binary);
        out << "ab\r\n" << longLine << "\n" << "tail";
    }
    LineReader reader;
    ASSERT_TRUE(reader.Open(dir.path() / "f"));
    std::vector<std::string> lines;
    std::uint64_t sizes = 0;
    while (auto line = reader.Next()) {
        lines.push_back(*line);
        sizes += reader.LastSize();
    }
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0], "ab");
    EXPECT_EQ(lines[1], std::string(255, 'a'));
    EXPECT_EQ(lines[2], std::string(45, 'a'));
    EXPECT_EQ(lines[3], "tail");
    EXPECT_EQ(sizes, fs::file_size(dir.path() / "f"));
}

// A refused write stops the class step: one message with the cause, the names as they were before
// the step (the rows written before the refused one too), no marker; a refused marker is told.
TEST_F(BukkaTorikomiTest, ARefusedClassWriteStopsTheStepWithItsCause)
{
    WriteClasses();
    fs::remove(CBukkaTaiouDb::Folder() / kMarkerName);
    RefuseNewRows(CBukkaTaiouDb::Folder() / CBukkaTaiouDb::kFileName, "小分類表");
    WriteLines("Chubri", {R"("4012","電線")"});
    WriteLines("Syobri", {R"("4012020","4012","ＣＶケーブル")"});
    messages.Clear();
    EXPECT_EQ(ImportBunrui(root_, nullptr, nullptr), BunruiResult::WriteRefused);
    ASSERT_EQ(messages.Messages().size(), 1u);
    EXPECT_EQ(messages.Messages()[0].text.rfind(std::string(kBunruiRefusedText) + "\n建設物価対応表に書き込めません。\n", 0), 0u)
        << messages.Messages()[0].text;
    EXPECT_EQ(messages.Messages()[0].caption, kErrorCaption);
    EXPECT_FALSE(BunruiImported());
    {
        CBukkaTaiouDb db;
        ASSERT_TRUE(db.Open());
        BukkaChuubunruiRec c;
        ASSERT_TRUE(db.ReadChuubunrui(c, "4012"));
        EXPECT_EQ(Utf8(c.name, sizeof c.name), "電線・ケーブル");
    }

    // The names go in, the marker does not: the step is not done.
    {
        DaoDatabase raw;
        raw.Open(CBukkaTaiouDb::Folder() / CBukkaTaiouDb::kFileName, DaoOpenMode::Exclusive, false);
        DaoDatabaseInternals::Exec(raw, "DROP TRIGGER refuse_new");
    }
    messages.Clear();
    InjectFileFault(FileOp::Write, 1, ENOSPC);
    EXPECT_EQ(ImportBunrui(root_, nullptr, nullptr), BunruiResult::WriteRefused);
    ClearFileFaults();
    ASSERT_EQ(messages.Messages().size(), 1u);
    EXPECT_EQ(messages.Messages()[0].text.rfind(std::string(kMarkerRefusedText) + "\n", 0), 0u) << messages.Messages()[0].text;
    EXPECT_NE(messages.Messages()[0].text.find(SystemErrorText(ENOSPC)), std::string::npos) << messages.Messages()[0].text;
    EXPECT_FALSE(BunruiImported());
}

// A mapping database that cannot be made is one message with its cause, and so is a material table
// that cannot be opened: never "not a price-book file" about a valid file.
TEST_F(BukkaTorikomiTest, ADatabaseThatCannotBeOpenedIsOneMessageWithItsCause)
{
    WriteLines("Chubri", {R"("4012","電線")"});
    WriteLines("Syobri", {R"("4012010","4012","ＶＶＦ")"});
    WriteLines("BUKKA", {Line("40120100001", "ＶＶＦ", "", "05", "100")});
    ASSERT_TRUE(WriteFileAtomic(Folders::Home() / CBukkaTaiouDb::kFolderName, std::string("x")));  // no folder can be made
    EXPECT_EQ(ImportBunrui(root_, nullptr, nullptr), BunruiResult::NoDatabase);
    ASSERT_EQ(messages.Messages().size(), 1u);
    EXPECT_EQ(messages.Messages()[0].text.rfind("分類名称の取り込み先が作成できません。\n建設物価対応表を作成できません。\n", 0), 0u)
        << messages.Messages()[0].text;
    EXPECT_GT(messages.Messages()[0].text.size(),
              std::string("分類名称の取り込み先が作成できません。\n建設物価対応表を作成できません。\n").size());

    messages.Clear();
    fs::create_directories(Folders::Master() / CZairyouDb::kFileNames[2]);  // no table can be made there
    CBukkaTaiouDb names;
    CTorikomiBukka import;
    EXPECT_EQ(import.ImportFile(root_ / "BUKKA", names), CTorikomiBukka::kTold);
    EXPECT_EQ(messages.Messages().size(), 1u);
}

// A refused material write stops the import: one message naming the line, with the cause; the
// rows before it are taken back, so nothing of the file is stored.
TEST_F(BukkaTorikomiTest, ARefusedMaterialWriteTakesTheFileBack)
{
    WriteClasses();
    ASSERT_EQ(Import({Line("40120100001", "ＶＶＦ", "", "05", "100000")}), 1);
    const std::string before = Dump();
    RefuseNewRows(Folders::Master() / CZairyouDb::kFileNames[2], "材料詳細");
    messages.Clear();
    WriteLines("BUKKA", {Line("40120100001", "ＶＶＦ", "", "05", "125000"), Line("40120100002", "ＶＶＦ", "", "05", "1")});
    CBukkaTaiouDb names;
    ASSERT_TRUE(names.Open());
    CTorikomiBukka import;
    EXPECT_EQ(import.ImportFile(root_ / "BUKKA", names), CTorikomiBukka::kTold);
    EXPECT_EQ(import.MaterialsWritten(), 0);
    ASSERT_EQ(messages.Messages().size(), 1u);
    EXPECT_EQ(messages.Messages()[0].text.rfind(
                  "2 行目の資材データを書き込めなかったため、取り込みを取り消しました。資材データは取り込まれていません。\n", 0),
              0u)
        << messages.Messages()[0].text;
    EXPECT_EQ(messages.Messages()[0].caption, kErrorCaption);
    EXPECT_EQ(Dump(), before);
}

// A class the names do not hold goes to the division of its code, where its materials are looked
// for.
TEST_F(BukkaTorikomiTest, AnUnnamedClassGoesToTheDivisionOfItsCode)
{
    WriteClasses();
    ASSERT_EQ(Import({Line("40990010001", "照明", "", "31", "100"), Line("17120010001", "雑", "", "31", "100")}), 1);
    CZairyouDb db;
    ASSERT_TRUE(db.Open(2, 0));
    ZairyouDaibunruiRec major{};
    ASSERT_TRUE(db.ReadMajor(major, 4099));
    EXPECT_EQ(Utf8(major.name, sizeof major.name), "不明");
    EXPECT_EQ(Val(major.kubun), 1);
    ASSERT_TRUE(db.ReadMajor(major, 1712));
    EXPECT_EQ(Val(major.kubun), 6);
}
