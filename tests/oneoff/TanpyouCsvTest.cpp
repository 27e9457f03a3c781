// A one-off document as CSV: the head with the local date, one line per used row by kind, empty
// lines for the empty rows between (and before) used ones, quotes doubled, CP932 with CR LF, the
// file replaced whole; a folder that cannot take the file gets the message and nothing.
#include "support/PackedValue.h"
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <optional>

#include "common/Money.h"
#include "oneoff/TanpyouCsv.h"
#include "platform/Clock.h"
#include "platform/Cp932.h"
#include "platform/FileIo.h"
#include "support/JapanClock.h"
#include "support/TestEnv.h"

namespace {

constexpr std::int64_t Y = kYen;
constexpr const char* kFile = "0A1B2C3D4E5F6";

std::string S(std::string_view utf8) { return Utf8ToCp932(utf8).value(); }

std::string Hex(const std::string& bytes)
{
    static const char* digits = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : bytes) {
        if (!out.empty()) out += ' ';
        out += digits[c >> 4];
        out += digits[c & 15];
    }
    return out;
}

TanpyouMeisaiRec Row(int kind, const char* name, std::int64_t qty, const char* unit, std::int64_t price,
                     std::int64_t amount, const char* spec = "", const char* bikou = "")
{
    TanpyouMeisaiRec r;
    r.kind = kind;
    CopySjisField(r.name, S(name));
    CopySjisField(r.spec, S(spec));
    CopySjisField(r.unit, S(unit));
    CopySjisField(r.bikou, S(bikou));
    r.suuryou = qty;
    r.uriTanka = price;
    r.uriKingaku = amount;
    r.genTanka = price / 2;
    r.genKingaku = amount / 2;
    return r;
}

class TanpyouCsvTest : public DataFolderTest {
protected:
    void SetUp() override
    {
        DataFolderTest::SetUp();
        // 2026-03-31 20:00 UTC is already 1 April in Japan: the head shows the local date.
        clock_.emplace(Clock::FromUtc(2026, 3, 31, 20, 0));

        CopySjisField(header_.fileName, kFile);
        CopySjisField(header_.kenmei, S("電灯\"改修\"工事"));
        header_.goukei = 123455 * Y / 10;
        // Row 1 empty; rows 4 and 5 empty between used rows; the rows after row 11 empty.
        rows_.resize(kTanpyouRows);
        rows_[1] = Row(kTanpyouMaterial, "電線", 1005 * Y / 10, "m", 120 * Y, 12060 * Y, "IV \"2.0\"", "備考");
        rows_[2] = Row(kTanpyouTakenIn, "見積書A", Y, "式", 5000 * Y, 5000 * Y);
        rows_[5] = Row(kTanpyouTotal, "計", 0, "", 0, 17060 * Y);
        rows_[6] = Row(kTanpyouDiscount, "値引き", 0, "", 0, -1060 * Y);
        rows_[7] = Row(kTanpyouRepeat, "上記繰り返し", 2 * Y, "回", 16000 * Y, 32000 * Y);
        rows_[8] = Row(kTanpyouComment, "注釈", 0, "", 0, 0, "", "メモ");
        rows_[9] = Row(kTanpyouTax, "消費税", 0, "", 0, 3200 * Y);
        rows_[10] = Row(kTanpyouComposite, "複合A", 3 * Y, "組", 1000 * Y, 3000 * Y);
    }
    void TearDown() override
    {
        clock_.reset();
        DataFolderTest::TearDown();
    }

    bool Write(const std::filesystem::path& folder)
    {
        return WriteTanpyouCsv(folder, header_, rows_, S("山田\"電気\""), S("自社電設"));
    }

    TanpyouJouhouRec header_;
    std::vector<TanpyouMeisaiRec> rows_;
    std::optional<JapanClock> clock_;
};

TEST_F(TanpyouCsvTest, EveryRowKindEmptyLinesAndQuotesMatchTheBytes)
{
    const std::filesystem::path out = dataFolder() / "out";
    std::filesystem::create_directories(out);
    // A file of the same name is replaced whole.
    ASSERT_TRUE(WriteFileAtomic(out / "0A1B2C3D4E5F6.CSV", std::string(100000, 'x')));
    ASSERT_TRUE(Write(out));
    const std::string bytes = ReadWholeFile(out / "0A1B2C3D4E5F6.CSV").value_or("");

    const std::string expected = S(
        "\"電灯\"\"改修\"\"工事\",\"合計12345.5\"\r\n"
        "\"2026.4.1\"\r\n"
        "\"提出先:山田\"\"電気\"\"\",\"作成元:自社電設\"\r\n"
        "\r\n"
        "\"名称\",\"規格\",\"数量\",\"単位\",\"単価\",\"金額\",\"備考\"\r\n"
        "\r\n"
        "\"電線\",\"IV \"\"2.0\"\"\",100.5,\"m\",120,12060,\"備考\"\r\n"
        "\"見積書A\",\"\",1,\"式\",,5000,\"\"\r\n"
        "\r\n"
        "\r\n"
        "\"計\",\"\",,,,17060,\"\"\r\n"
        "\"値引き\",\"\",,,,-1060,\"\"\r\n"
        "\"上記繰り返し\",\"\",2,\"回\",16000,32000,\"\"\r\n"
        "\"注釈\",\"\",,,,,\"メモ\"\r\n"
        "\"消費税\",\"\",,,,3200,\"\"\r\n"
        "\"複合A\",\"\",3,\"組\",,3000,\"\"\r\n");
    EXPECT_EQ(Hex(bytes), Hex(expected)) << Cp932ToUtf8(bytes);
    // The material line in CP932 as written out by hand: the 規格's quotes doubled, CR LF.
    EXPECT_NE(Hex(bytes).find("22 93 64 90 FC 22 2C 22 49 56 20 22 22 32 2E 30 22 22 22 2C 31 30 30 2E 35 2C 22 6D "
                              "22 2C 31 32 30 2C 31 32 30 36 30 2C 22 94 F5 8D 6C 22 0D 0A"),
              std::string::npos);
    EXPECT_TRUE(messages.Messages().empty());
}

TEST_F(TanpyouCsvTest, AFolderThatCannotTakeTheFileIsReportedAndNothingIsWritten)
{
    // A plain file where the folder should be: no user, root included, can write below it.
    const std::filesystem::path notAFolder = dataFolder() / "plain";
    ASSERT_TRUE(WriteFileAtomic(notAFolder, "x"));
    EXPECT_FALSE(Write(notAFolder));
    EXPECT_FALSE(Write(dataFolder() / "no" / "such"));
    ASSERT_EQ(messages.Messages().size(), 2u);
    EXPECT_EQ(messages.Messages()[0].text, "CSVファイルを作成できません。\n書き込み禁止か、ディスクが挿入されていません。");
    EXPECT_EQ(messages.Messages()[0].caption, "CSVファイルエラー");
    EXPECT_EQ(ReadWholeFile(notAFolder).value_or(""), "x");
    EXPECT_FALSE(std::filesystem::exists(dataFolder() / "no"));

    // A name that is not a document's file name never becomes a path.
    CopySjisField(header_.fileName, "../evil");
    EXPECT_FALSE(Write(dataFolder()));
    EXPECT_EQ(messages.Messages().size(), 3u);
    EXPECT_FALSE(std::filesystem::exists(dataFolder().parent_path() / "evil.CSV"));
}

}  // namespace
