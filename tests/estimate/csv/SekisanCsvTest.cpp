// The estimate CSV against bytes written out here from the cell tables: a job whose item has
// result rows of all three methods, output in each display mode.
#include <cstdlib>
#include <ctime>
#include <cstring>
#include <filesystem>
#include <optional>
#include <gtest/gtest.h>
#include <vector>

#include "common/SoukatuGyouRec.h"
#include "estimate/csv/SekisanCsv.h"
#include "platform/Clock.h"
#include "platform/Cp932.h"
#include "platform/FileIo.h"
#include "platform/LittleEndian.h"
#include "support/KoujiFixture.h"
#include "support/JapanClock.h"
#include "support/TestEnv.h"

using fixture::M;

namespace {

// Checks the estimate CSV byte by byte. The fixture fixes the clock, builds the header,
// composition rows and summary rows in memory, and writes three result files for item 101, while
// item 102 gets none. A test hands these over as a job that points into the fixture and compares
// the output with text spelled out from literals. Mode 0 takes the first total and amounts, modes
// 1 and 2 the second, and the mode also decides which result file fills the item sections.
constexpr const char* kFile = "0123456789ABC";

// The literals here are UTF-8 but the CSV is CP932, so job names and expected texts are converted
// before they are compared.
std::string Sj(std::string_view utf8) { return Utf8ToCp932(utf8).value(); }

// Fills amount[0] and amount[2], the two slots the display modes choose between; amount[1] keeps
// its default.
SoukatuGyouRec Soukatu(int kind, std::string_view name, std::int64_t pair1, std::int64_t pair2,
                       std::string_view bikou = {})
{
    SoukatuGyouRec r;
    fixture::Set(r.name, name);
    fixture::Set(r.bikou, bikou);
    r.amount[0] = pair1;
    r.amount[2] = pair2;
    r.kind = kind;
    return r;
}

// Takes the record by value and returns the changed copy, so a patched row can sit directly inside
// an initializer list. The offset counts bytes from the start of the record.
template <typename Rec>
Rec WithInt32(Rec r, std::size_t offset, std::int32_t v)
{
    PutInt32(reinterpret_cast<unsigned char*>(&r) + offset, v);
    return r;
}

template <typename Rec>
Rec WithByte(Rec r, std::size_t offset, std::uint8_t v)
{
    reinterpret_cast<unsigned char*>(&r)[offset] = v;
    return r;
}

class SekisanCsvTest : public DataFolderTest {
protected:
    void SetUp() override
    {
        DataFolderTest::SetUp();
        // 2026-03-31 20:00 UTC is already 1 April in Japan: the head must show the local date.
        clock_.emplace(Clock::FromUtc(2026, 3, 31, 20, 0));

        header_ = fixture::Header(kFile, 0, "本社ビル\"新築\"", "電気設備工事", "M-1", "");
        header_.mitsumoriGoukei1 = M(1234567);
        header_.mitsumoriGoukei2 = M(1200000.5);

        // Index 2 stays a default row, so the output has to step over a gap to reach item 102 at
        // index 3.
        kousei_.resize(1000);
        KoujiKouseiRec heading;
        heading.kind = 2;
        fixture::Set(heading.name, "電気設備");
        kousei_[0] = heading;
        kousei_[1] = fixture::Koumoku(101, "1-1", "幹線\"A\"", 2);
        // These two totals close the item section: 47060 in mode 0, 60000 in modes 1 and 2. The
        // closing line is not a sum of the printed rows, since mode 1 lists a 合計 of 200000 and
        // still ends with 60000.
        kousei_[1].bugakeMitsumori = M(47060);
        kousei_[1].resultMitsumori = M(60000);
        kousei_[3] = fixture::Koumoku(102, "1-2", "照明", 4);  // no result files at all

        // Index 3 is left at its default and must give no line between 諸経費 and the remark row.
        soukatu_.resize(kSoukatuRows);
        soukatu_[0] = Soukatu(2, "1 電気設備", 0, 0);
        soukatu_[1] = Soukatu(1, "1-1 幹線\"A\"", M(250000), M(225000), "備考1");
        // The offset constants count from the start of the record, so the start of param is taken
        // off. This count is 16 bits wide and prints with the unit 式; the repeat row below has a
        // 32-bit count and brings its own unit.
        PutInt16(soukatu_[1].param + (kSoukatuCount - kSoukatuParam), 2);
        soukatu_[2] = Soukatu(3, "諸経費", M(12345.5), M(12000));
        soukatu_[4] = Soukatu(4, "", 0, 0, "注記");
        soukatu_[5] = Soukatu(6, "出精値引", M(5000), M(4000));
        soukatu_[6] = Soukatu(8, "上記合計の繰返し", M(750000), M(700000));
        PutInt32(soukatu_[6].param + (kSoukatuRepeatCount - kSoukatuParam), 3);
        fixture::SetText(reinterpret_cast<char*>(soukatu_[6].param + (kSoukatuRepeatUnit - kSoukatuParam)), 9, "回");
        soukatu_[7] = Soukatu(7, "消費税", M(75000.5), M(70000));

        // Written out of row order: the rows come out by their row numbers.
        using fixture::Kekka;
        // Row 2 is expected with its amount marked ※. Rows 4 and 5 both have the free flag, yet
        // 5000 prints and -2000 leaves the cell blank, while row 6, without the flag, prints 0.
        // Row 8 holds a positive 1060 and comes out as △1060.
        const std::vector<SekisanKekkaRec> bsk = {
            Kekka(9, kKekkaKurikaeshi, "上記合計の繰返し", "", "回", M(2), M(46000), M(92000)),
            Kekka(1, kKekkaZairyou, "電線", "IV 2.0", "m", M(100.5), M(120), M(12060)),
            WithByte(Kekka(2, kKekkaZairyou, "ボックス", "", "個", M(3), 0, 0), 191, 2),
            Kekka(3, kKekkaRoumu, "電工", "", "人", M(1.5), M(20000), M(30000)),
            WithInt32(Kekka(4, kKekkaChuushaku, "運搬費", "", "", 0, 0, M(5000)), kKekkaFreeFlag, 1),
            WithInt32(Kekka(5, kKekkaChuushaku, "調整", "", "", 0, 0, M(-2000)), kKekkaFreeFlag, 1),
            Kekka(6, kKekkaChuushaku, "注記行"),
            Kekka(7, kKekkaGoukei, "合計", "", "", 0, 0, M(47060)),
            Kekka(8, kKekkaNebiki, "値引", "", "", 0, 0, M(1060)),
        };
        // A fatal failure in SetUp keeps the test body from running, so a fixture file that was
        // not written is not mistaken for a wrong CSV.
        ASSERT_TRUE(fixture::WriteItem(KoujiFileKind::BSK, kFile, 0, 101, bsk));
        using fixture::Tantai;
        // Row 2 expects the mark ＊ where the other two methods use ※. Row 3 has a remark but no
        // name, and still prints as a line.
        const std::vector<TantaiKekkaRec> tsk = {
            Tantai(7, kTantaiKeihi, "諸経費", "", "式", M(1), 0, M(10000)),
            Tantai(1, kTantaiZairyou, "分電盤", "", "面", M(1), M(200000), M(200000)),
            WithByte(Tantai(2, kTantaiZairyou, "サービス品", "規格A", "個", M(2), 0, 0), kTantaiKyoukyuu, 2),
            [] { TantaiKekkaRec r = Tantai(3, kTantaiChuushaku, ""); fixture::Set(r.bikou, "備考"); return r; }(),
            Tantai(4, kTantaiGoukei, "合計", "", "", 0, 0, M(200000)),
            Tantai(5, kTantaiNebiki, "値引", "", "", 0, 0, M(5000)),
            Tantai(6, kTantaiKurikaeshi, "繰返し", "", "回", M(2), M(195000), M(390000)),
            Tantai(8, 0, "消された行"),  // kind 0 on file: not a row
        };
        ASSERT_TRUE(fixture::WriteItem(KoujiFileKind::TSK, kFile, 0, 101, tsk));
        // Kinds 6 and 7 leave the unit price blank, while row 2 prints its zero unit price as 0.
        const std::vector<SekisanKekkaRec> fsk = {
            Kekka(1, 1, "照明器具A", "型式\"X\"", "台", M(4), M(15000), M(60000)),
            WithByte(Kekka(2, 1, "照明器具B", "", "台", M(1), 0, 0), 179, 2),
            Kekka(3, 2, "注釈"),
            Kekka(4, 3, "小       計", "", "", 0, 0, M(60000)),
            Kekka(5, 4, "値引", "", "", 0, 0, M(1000)),
            Kekka(6, 5, "繰返し", "", "回", M(2), M(59000), M(118000)),
            Kekka(7, 6, "手入力", "", "式", M(1), 0, M(3000)),
            Kekka(8, 7, "諸経費", "", "式", M(1), 0, M(5000)),
        };
        ASSERT_TRUE(fixture::WriteItem(KoujiFileKind::FSK, kFile, 0, 101, fsk));
    }

    void TearDown() override
    {
        // Released before the base class tears down, the reverse of the order in SetUp.
        clock_.reset();
        DataFolderTest::TearDown();
    }

    // The job points into the fixture's own records and vectors, so it must not outlive the test,
    // and later changes to header_ or kousei_ show through it.
    SekisanCsvJob Job(int mode)
    {
        SekisanCsvJob job;
        job.header = &header_;
        job.side = 0;
        job.customerName = Sj("株式会社\"テスト\"");
        job.jishaName = Sj("自社電設");
        job.displayMode = mode;
        job.soukatu = soukatu_.data();
        job.kousei = kousei_.data();
        return job;
    }

    KoujiJouhouRec header_;
    std::vector<KoujiKouseiRec> kousei_;
    std::vector<SoukatuGyouRec> soukatu_;
    std::optional<JapanClock> clock_;
};

// Builds the wanted text in UTF-8 and converts it once at the end. Texts are quoted with inner
// quotes doubled, numbers are bare, and empty cells are mostly left without quotes.
std::string Expected(int mode)
{
    const bool pair2 = mode != 0;
    std::string s;
    s += "\"本社ビル\"\"新築\"\" 電気設備工事\",\"合計";
    s += pair2 ? "1200000.5" : "1234567";
    // The fixed time is 05:00 on 1 April in Japan, written without leading zeros.
    s += "\"\r\n\"2026.4.1\"\r\n\"提出先:株式会社\"\"テスト\"\"\",\"作成元:自社電設\"\r\n\r\n";
    s += "\"工事総括\"\r\n\"名称\",\"数量\",\"単位\",\"単価\",\"金額\",\"備考\"\r\n";
    s += "\"1 電気設備\",,,,,\"\"\r\n";
    s += pair2 ? "\"1-1 幹線\"\"A\"\"\",2,\"式\",,225000,\"備考1\"\r\n" : "\"1-1 幹線\"\"A\"\"\",2,\"式\",,250000,\"備考1\"\r\n";
    s += pair2 ? "\"諸経費\",1,\"式\",,12000,\"\"\r\n" : "\"諸経費\",1,\"式\",,12345.5,\"\"\r\n";
    s += ",,,,,\"注記\"\r\n";
    s += pair2 ? "\"出精値引\",,,,4000,\"\"\r\n" : "\"出精値引\",,,,5000,\"\"\r\n";
    s += pair2 ? "\"上記合計の繰返し\",3,\"回\",,700000,\"\"\r\n" : "\"上記合計の繰返し\",3,\"回\",,750000,\"\"\r\n";
    s += pair2 ? "\"消費税\",,,,70000,\"\"\r\n" : "\"消費税\",,,,75000.5,\"\"\r\n";
    const std::string cols = "\"名称\",\"規格\",\"数量\",\"単位\",\"単価\",\"金額\",\"備考\"\r\n";
    s += "\r\n\"工事項目内訳:1-1 幹線\"\"A\"\"\"\r\n" + cols;
    if (mode == 0) {
        s += "\"電線\",\"IV 2.0\",100.5,\"m\",120,12060,\"\"\r\n"
             "\"ボックス\",,3,\"個\",0,※0,\"\"\r\n"
             "\"電工\",,1.5,\"人\",,30000,\"\"\r\n"
             "\"運搬費\",,,,,5000,\"\"\r\n"
             "\"調整\",,,,,,\"\"\r\n"
             "\"注記行\",,,,,0,\"\"\r\n"
             "\"合計\",,,,,47060,\"\"\r\n"
             "\"値引\",,,,,△1060,\"\"\r\n"
             "\"上記合計の繰返し\",,2,\"回\",46000,92000,\"\"\r\n"
             "\"幹線\"\"A\"\"合計(歩掛計算)\",,,,,47060,\"\"\r\n";
    } else if (mode == 1) {
        s += "\"分電盤\",,1,\"面\",200000,200000,\"\"\r\n"
             "\"サービス品\",\"規格A\",2,\"個\",0,＊0,\"\"\r\n"
             "\"\",,,,,,\"備考\"\r\n"
             "\"合計\",,,,,200000,\"\"\r\n"
             "\"値引\",,,,,△5000,\"\"\r\n"
             "\"繰返し\",,2,\"回\",195000,390000,\"\"\r\n"
             "\"諸経費\",,1,\"式\",,10000,\"\"\r\n"
             "\"幹線\"\"A\"\"合計(単体計算)\",,,,,60000,\"\"\r\n";
    } else {
        s += "\"照明器具A\",\"型式\"\"X\"\"\",4,\"台\",15000,60000,\"\"\r\n"
             "\"照明器具B\",,1,\"台\",0,※0,\"\"\r\n"
             "\"注釈\",,,,,0,\"\"\r\n"
             "\"小       計\",,,,,60000,\"\"\r\n"
             "\"値引\",,,,,△1000,\"\"\r\n"
             "\"繰返し\",,2,\"回\",59000,118000,\"\"\r\n"
             "\"手入力\",,1,\"式\",,3000,\"\"\r\n"
             "\"諸経費\",,1,\"式\",,5000,\"\"\r\n"
             "\"幹線\"\"A\"\"合計(複合計算)\",,,,,60000,\"\"\r\n";
    }
    const char* method = mode == 0 ? "歩掛計算" : mode == 1 ? "単体計算" : "複合計算";
    // Item 102 has no result files in any mode, so its section is just the title, the column line
    // and a zero total naming the method.
    s += "\r\n\"工事項目内訳:1-2 照明\"\r\n" + cols + "\"照明合計(" + method + ")\",,,,,0,\"\"\r\n";
    return Sj(s);
}

TEST_F(SekisanCsvTest, EachDisplayModeMatchesTheCellTablesByteForByte)
{
    const std::filesystem::path out = dataFolder() / "out";
    std::filesystem::create_directories(out);
    for (int mode : {0, 1, 2}) {
        SCOPED_TRACE(mode);
        // A file of the same name is replaced whole.
        ASSERT_TRUE(WriteFileAtomic(out / "0123456789ABC.CSV", std::string(100000, 'x')));
        // The 100000 bytes already there are far longer than the CSV, so a write that did not cut
        // the old file would leave a tail of x and fail the comparison.
        ASSERT_TRUE(CSekisanCsv(Job(mode)).WriteCsv(out));
        // A missing file becomes an empty string, which fails the comparison below instead of
        // stopping on an empty optional.
        const std::string bytes = ReadWholeFile(out / "0123456789ABC.CSV").value_or("");
        EXPECT_EQ(bytes, Expected(mode)) << Cp932ToUtf8(bytes);
    }
    // Item 102's absent result files must pass without a message in all three modes.
    EXPECT_TRUE(messages.Messages().empty());
}

TEST_F(SekisanCsvTest, AJobWithoutItemsGivesTheHeadAndSummaryOnly)
{
    for (KoujiKouseiRec& r : kousei_)
        if (r.kind == 1) r.kind = 3;  // headings only
    const std::string text = CSekisanCsv(Job(0)).Build();
    const std::string full = Expected(0);
    // The search matches the CRLF of the blank line before the first item section. The cut
    // therefore keeps the line end of the last summary row and drops the blank line, which belongs
    // to the section.
    EXPECT_EQ(text, full.substr(0, full.find(Sj("\r\n\"工事項目内訳"))));
}

TEST_F(SekisanCsvTest, AFileThatCannotBeCreatedIsReportedAndNothingIsWritten)
{
    const std::filesystem::path missing = dataFolder() / "no" / "such";
    EXPECT_FALSE(CSekisanCsv(Job(0)).WriteCsv(missing));
    // Fatal on purpose, because the next lines index the first message.
    ASSERT_EQ(messages.Messages().size(), 1u);
    EXPECT_EQ(messages.Messages()[0].text, "CSVファイルを作成できません。\n書き込み禁止か、ディスクが挿入されていません。");
    EXPECT_EQ(messages.Messages()[0].caption, "CSVファイルエラー");
    // The parent is checked, so creating even part of the missing path would fail.
    EXPECT_FALSE(std::filesystem::exists(dataFolder() / "no"));

    // A file name that is not a job file name never becomes a path.
    fixture::Set(header_.fileName, "../evil");
    // The folder exists this time, so the refusal comes from the name. Messages add up within the
    // test, hence two below.
    EXPECT_FALSE(CSekisanCsv(Job(0)).WriteCsv(dataFolder()));
    EXPECT_EQ(messages.Messages().size(), 2u);
}

}  // namespace
