// The default cover descriptions and the pickers' histories: bytes written from a known record
// (hex from the three-lines-per-entry layout) and odd files read back.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "common/Folders.h"
#include "platform/Cp932.h"
#include "platform/FileIo.h"
#include "printing/InsatsuShoshiki.h"
#include "common/KagamiNaiyouFile.h"
#include "common/KagamiRec.h"
#include "common/KoujiFile.h"
#include "common/KagamiRireki.h"
#include "support/TestEnv.h"

namespace {

std::string Sj(const char* utf8) { return Utf8ToCp932(utf8).value(); }

void Put(const std::filesystem::path& p, const std::string& bytes) { ASSERT_TRUE(WriteFileAtomic(p, bytes)); }

// A record whose every field holds something, so a test sees what a read left alone.
KagamiRec Filled()
{
    KagamiRec rec;
    CopySjisField(rec.year, Sj("令和7"));
    CopySjisField(rec.month, "12");
    CopySjisField(rec.day, "14");
    CopySjisField(rec.honorific, Sj("御中"));
    CopySjisField(rec.nameLabel, Sj("工事名"));
    for (auto& line : rec.lines) {
        CopySjisField(line.title, "OLD TITLE");
        CopySjisField(line.body, "OLD BODY");
    }
    return rec;
}

using KagamiStoresTest = DataFolderTest;

}  // namespace

TEST_F(KagamiStoresTest, DescriptionsFileBytesFromAKnownRecord)
{
    KagamiRec rec = Filled();
    CopySjisField(rec.lines[0].title, Sj("工事場所"));
    CopySjisField(rec.lines[0].body, Sj("東京都"));
    CopySjisField(rec.lines[1].title, Sj("支払条件"));
    CopySjisField(rec.lines[1].body, Sj("現金"));
    for (int i = 2; i < 6; ++i) {
        rec.lines[i].title[0] = '\0';
        rec.lines[i].body[0] = '\0';
    }
    ASSERT_TRUE(CKagamiNaiyouFile::Write(rec, 0));

    // "*鏡内容" = 2a 8b be 93 e0 97 65; each entry: head line, tab + title, tab + body, CR LF.
    std::string expected = HexToBytes(
        "2a8bbe93e09765 31 0d0a  09 8d488e968fea8f8a 0d0a  09 938c8b9e9373 0d0a"
        "2a8bbe93e09765 32 0d0a  09 8e7895a58ff08c8f 0d0a  09 8cbb8be0 0d0a");
    for (char n = '3'; n <= '6'; ++n) expected += HexToBytes("2a8bbe93e09765") + n + HexToBytes("0d0a 09 0d0a 09 0d0a");
    const auto quotation = ReadWholeFile(Folders::Home() / Utf8Path("鏡内容.txt"));
    ASSERT_TRUE(quotation);
    EXPECT_EQ(BytesToHex(*quotation), BytesToHex(expected));
    EXPECT_FALSE(std::filesystem::exists(Folders::Home() / Utf8Path("鏡請求内容.txt")));

    // The invoice side has its own file; reading it back gives the six entries and leaves the
    // record's first 25 bytes alone.
    ASSERT_TRUE(CKagamiNaiyouFile::Write(rec, 1));
    EXPECT_EQ(ReadWholeFile(Folders::Home() / Utf8Path("鏡請求内容.txt")), expected);
    KagamiRec back = Filled();
    CopySjisField(back.year, "2025");
    ASSERT_EQ(CKagamiNaiyouFile::Read(&back, 1), 1);
    EXPECT_EQ(SjisFieldText(back.year), "2025");
    EXPECT_EQ(SjisFieldText(back.honorific), Sj("御中"));
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(SjisFieldText(back.lines[i].title), SjisFieldText(rec.lines[i].title)) << i;
        EXPECT_EQ(SjisFieldText(back.lines[i].body), SjisFieldText(rec.lines[i].body)) << i;
    }
}

TEST_F(KagamiStoresTest, OddDescriptionFilesFillWhatTheyHave)
{
    const std::string head = Sj("*鏡内容");
    // 13 bytes of title with a double-byte character across byte 12; 37 bytes of body with one
    // across byte 36.
    std::string longBody = "A";
    for (int i = 0; i < 18; ++i) longBody += Sj("表");
    struct Case {
        const char* what;
        std::string file;
        std::vector<std::pair<std::string, std::string>> expected;  // entries 1.. (the rest empty)
    } cases[] = {
        {"two entries only",
         head + "1\r\n\tA1\r\n\tB1\r\n" + head + "2\r\n\tA2\r\n\tB2\r\n",
         {{"A1", "B1"}, {"A2", "B2"}}},
        {"LF-only and empty lines",
         head + "1\n\tA1\n\n" + head + "2\r\n\r\n\tB2",
         {{"A1", ""}, {"", "B2"}}},
        {"long lines cut before a character that does not fit",
         head + "1\r\n\tABC" + Sj("工事場所現金") + "\r\n\t" + longBody + "\r\n",
         {{"ABC" + Sj("工事場所"), longBody.substr(0, 35)}}},
        {"ends inside the first title", head + "1\r\n\tTI", {{"TI", ""}}},
        {"no tab: the first whole character is dropped",
         head + "1\r\n" + Sj("工事") + "\r\nXBODY\r\n",
         {{Sj("事"), "BODY"}}},
        {"a control byte ends a text", head + "1\r\n\tA\x1b" "B\r\n\tC\rD\r\n", {{"A", "C"}}},
        {"empty file", "", {}},
    };
    for (const Case& c : cases) {
        Put(Folders::Home() / Utf8Path("鏡内容.txt"), c.file);
        KagamiRec rec = Filled();
        ASSERT_EQ(CKagamiNaiyouFile::Read(&rec, 0), 1) << c.what;
        EXPECT_EQ(SjisFieldText(rec.nameLabel), Sj("工事名")) << c.what;
        for (std::size_t i = 0; i < 6; ++i) {
            const auto want = i < c.expected.size() ? c.expected[i] : std::pair<std::string, std::string>{};
            EXPECT_EQ(SjisFieldText(rec.lines[i].title), want.first) << c.what << " entry " << i + 1;
            EXPECT_EQ(SjisFieldText(rec.lines[i].body), want.second) << c.what << " entry " << i + 1;
        }
    }

    // A missing file: 0, nothing changed.
    std::filesystem::remove(Folders::Home() / Utf8Path("鏡内容.txt"));
    KagamiRec rec = Filled();
    EXPECT_EQ(CKagamiNaiyouFile::Read(&rec, 0), 0);
    EXPECT_EQ(SjisFieldText(rec.lines[5].body), "OLD BODY");
}

TEST_F(KagamiStoresTest, HistoriesByNameAndTheirFirstTwentyLines)
{
    EXPECT_EQ(CKagamiRireki::Path(KagamiRirekiKind::Koumoku, 0, 1), Folders::Master() / Utf8Path("鏡項目_M1.TTL"));
    EXPECT_EQ(CKagamiRireki::Path(KagamiRirekiKind::Honbun, 1, 6), Folders::Master() / Utf8Path("鏡本文_S6.HBN"));
    EXPECT_TRUE(CKagamiRireki::Path(KagamiRirekiKind::Honbun, 1, 7).empty());
    EXPECT_TRUE(CKagamiRireki::Path(KagamiRirekiKind::Koumoku, 0, 0).empty());

    // 25 lines, two of them empty among the first 20: those 20 lines give 18 entries.
    std::string file;
    for (int i = 1; i <= 25; ++i) file += (i == 3 || i == 10 ? std::string() : "T" + std::to_string(i)) + "\r\n";
    Put(CKagamiRireki::Path(KagamiRirekiKind::Honbun, 0, 4), file);
    const auto entries = CKagamiRireki::Read(KagamiRirekiKind::Honbun, 0, 4);
    ASSERT_EQ(entries.size(), 18u);
    EXPECT_EQ(entries.front(), "T1");
    EXPECT_EQ(entries[2], "T4");
    EXPECT_EQ(entries.back(), "T20");
    EXPECT_TRUE(CKagamiRireki::Read(KagamiRirekiKind::Honbun, 1, 4).empty());  // other side: no file

    ASSERT_TRUE(CKagamiRireki::Write(KagamiRirekiKind::Koumoku, 1, 2, Sj("新"), {"T1", "T2"}));
    EXPECT_EQ(ReadWholeFile(CKagamiRireki::Path(KagamiRirekiKind::Koumoku, 1, 2)),
              HexToBytes("9056 0d0a 5431 0d0a 5432 0d0a"));
    EXPECT_EQ(CKagamiRireki::Bytes("", {"T1"}), "T1\r\n");

    // The newest title: the first line, only when it is not empty.
    std::string title = "unchanged";
    EXPECT_FALSE(CKagamiRireki::ReadLastTitle(0, 3, &title));  // no file
    Put(CKagamiRireki::Path(KagamiRirekiKind::Koumoku, 0, 3), "\r\nT2\r\n");
    EXPECT_FALSE(CKagamiRireki::ReadLastTitle(0, 3, &title));
    EXPECT_EQ(title, "unchanged");
    Put(CKagamiRireki::Path(KagamiRirekiKind::Koumoku, 0, 3), Sj("工事場所") + "\n");
    EXPECT_TRUE(CKagamiRireki::ReadLastTitle(0, 3, &title));
    EXPECT_EQ(title, Sj("工事場所"));
}

TEST_F(KagamiStoresTest, CoverRecordThroughTheJobStore)
{
    KagamiRec rec;
    CopySjisField(rec.year, std::string("2026"));
    CopySjisField(rec.month, std::string("12"));
    CopySjisField(rec.day, std::string("14"));
    CopySjisField(rec.honorific, Sj("御中"));
    CopySjisField(rec.nameLabel, Sj("工事名"));
    CopySjisField(rec.lines[0].title, Sj("件名"));
    CopySjisField(rec.lines[5].body, Sj("テスト"));
    ASSERT_TRUE(WriteKagamiFile(rec, 1, "JOB1", kDocMitsumori));

    std::string expected(329, '\0');
    auto at = [&](std::size_t offset, const std::string& hex) {
        const std::string b = HexToBytes(hex);
        expected.replace(offset, b.size(), b);
    };
    at(0, "32303236");        // year "2026"
    at(7, "3132");            // month
    at(10, "3134");           // day
    at(13, "8ce49286");       // 御中
    at(18, "8d488e9696bc");   // 工事名
    at(25, "8c8f96bc");       // title 1 件名
    at(38 + 50 * 5, "836583588367");  // body 6 テスト
    at(325, "01000000");      // own company 2
    EXPECT_EQ(BytesToHex(ReadWholeFile(Folders::Mitsumori() / "JOB1.KGM").value()), BytesToHex(expected));

    // The invoice side keeps .SKM in DATA/請求.
    ASSERT_TRUE(WriteKagamiFile(rec, 0, "JOB1", kDocSougouSeikyuu));
    EXPECT_TRUE(std::filesystem::exists(Folders::Seikyuu() / "JOB1.SKM"));

    KagamiRec back;
    int index = 0;
    ASSERT_TRUE(ReadKagamiFile(&back, &index, "JOB1", kDocMitsumori));
    EXPECT_EQ(index, 1);
    EXPECT_EQ(SjisFieldText(back.lines[5].body), Sj("テスト"));

    // 325 bytes without the index keep the index; unterminated texts from elsewhere are bounded.
    std::string foreign(325, 'A');
    Put(Folders::Mitsumori() / "JOB2.KGM", foreign);
    index = 1;
    ASSERT_TRUE(ReadKagamiFile(&back, &index, "JOB2", kDocMitsumori));
    EXPECT_EQ(index, 1);
    EXPECT_EQ(SjisFieldText(back.year), "AAAAAA");
    EXPECT_EQ(SjisFieldText(back.lines[0].body).size(), 36u);

    // A short record is no record: nothing changes.
    Put(Folders::Mitsumori() / "JOB3.KGM", std::string(100, 'B'));
    EXPECT_FALSE(ReadKagamiFile(&back, &index, "JOB3", kDocMitsumori));
    EXPECT_EQ(SjisFieldText(back.year), "AAAAAA");
    EXPECT_FALSE(ReadKagamiFile(&back, &index, "NONE", kDocMitsumori));
}

// The print window writes its cover on every close: the same bytes leave the file as it is (the
// same file), another index or a longer file on disk is written again.
TEST_F(KagamiStoresTest, UnchangedCoverIsNotRewritten)
{
    const std::filesystem::path p = Folders::Mitsumori() / "JOB1.KGM";
    const auto inode = [&p] {
        struct stat st{};
        return ::stat(p.c_str(), &st) == 0 ? st.st_ino : 0;
    };
    const KagamiRec rec = Filled();
    ASSERT_TRUE(WriteKagamiFile(rec, 1, "JOB1", kDocMitsumori));
    const auto first = inode();
    ASSERT_NE(first, 0u);
    ASSERT_TRUE(WriteKagamiFile(rec, 1, "JOB1", kDocMitsumori));
    EXPECT_EQ(inode(), first);
    const std::string written = ReadWholeFile(p).value();
    ASSERT_EQ(written.size(), 329u);

    ASSERT_TRUE(WriteKagamiFile(rec, 0, "JOB1", kDocMitsumori));
    EXPECT_EQ(BytesToHex(ReadWholeFile(p).value().substr(325)), "00 00 00 00");
    ASSERT_TRUE(WriteKagamiFile(rec, 1, "JOB1", kDocMitsumori));
    EXPECT_EQ(ReadWholeFile(p).value(), written);
    // A file that holds the record and more is no match: the record is written over its start.
    Put(p, written + "tail");
    ASSERT_TRUE(WriteKagamiFile(rec, 0, "JOB1", kDocMitsumori));
    EXPECT_EQ(BytesToHex(ReadWholeFile(p).value().substr(325, 4)), "00 00 00 00");
}
