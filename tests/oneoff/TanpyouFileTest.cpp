// The file set of one-off documents: the header byte for byte, its reads (tag, short and missing
// files, nothing created), the record store's modes and kinds, the set operations in a folder of
// look-alike names, refused names, and the invoice cover reset.
#include "support/PackedValue.h"
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sys/stat.h>

#include "common/Folders.h"
#include "common/KagamiNaiyouFile.h"
#include "common/KagamiRec.h"
#include "common/KagamiRireki.h"
#include "oneoff/TanpyouFile.h"
#include "platform/Cp932.h"
#include "platform/FileIo.h"
#include "platform/SystemError.h"
#include "support/TestEnv.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kName = "0A1B2C3D4E5F6";

std::string Zeros(int n)
{
    std::string s;
    for (int i = 0; i < n; ++i) s += "00 ";
    return s;
}

void Put(const fs::path& path, std::string_view bytes) { ASSERT_TRUE(WriteFileAtomic(path, bytes)); }

std::string Get(const fs::path& path) { return ReadWholeFile(path, 1 << 20).value_or("<missing>"); }

class TanpyouFileTest : public DataFolderTest {
protected:
    static fs::path Mitsumori() { return Folders::TanpatuMitsumori(); }
    static fs::path Seikyuu() { return Folders::TanpatuSeikyuu(); }
    static TanpyouJouhouRec Header(int side)
    {
        TanpyouJouhouRec h;
        h.tanpyouCode = 0x0102030405060708;
        CopySjisField(h.fileName, kName);
        h.tokuisakiCode = 0x11223344;
        CopySjisField(h.mitsumoriNo, "M-1");
        CopySjisField(h.seikyuuNo, "S-2");
        h.nendo = 2026;
        CopySjisField(h.kenmei, "ABC");
        h.goukei = 0x12345678;
        h.jikkouGoukei = 0x10;
        h.side = side;
        h.zeiMode = 2;
        h.mitsumoriSakusei = {2026, 4, 1};
        h.tankaRank = 2;
        h.genkaRank = 3;
        return h;
    }
};

TEST_F(TanpyouFileTest, HeaderIsWrittenByteForByte)
{
    const TanpyouJouhouRec h = Header(1);
    ASSERT_EQ(CTanpyouFile::WriteJouhou(&h), 1);
    const std::string expected = HexToBytes(
        "08 07 06 05 04 03 02 01"                                         // +0 単票コード
        "30 41 31 42 32 43 33 44 34 45 35 46 36" + Zeros(4) +             // +8 ファイル名
        "44 33 22 11"                                                     // +25 得意先コード
        "4D 2D 31" + Zeros(10) +                                          // +29 見積番号
        "53 2D 32" + Zeros(10) +                                          // +42 請求番号
        "EA 07 00 00"                                                     // +55 年度
        "41 42 43" + Zeros(34) +                                          // +59 件名
        "78 56 34 12 00 00 00 00"                                         // +96 合計金額
        "10 00 00 00 00 00 00 00"                                         // +104 実行合計
        "01 00 00 00"                                                     // +112 side
        "02 00 00 00"                                                     // +116 tax mode
        "EA 07 04 01" + Zeros(12) +                                       // +120 … +132 dates
        "02 00 03 00"                                                     // +136 ranks
        "54 30 30 38");                                                   // +140 "T008"
    ASSERT_EQ(expected.size(), 144u);
    EXPECT_EQ(BytesToHex(Get(Seikyuu() / (std::string(kName) + ".TJH"))), BytesToHex(expected));
    EXPECT_FALSE(fs::exists(Mitsumori() / (std::string(kName) + ".TJH")));

    TanpyouJouhouRec back;
    ASSERT_EQ(CTanpyouFile::ReadJouhou(&back, kName, 1, 1), 1);
    EXPECT_EQ(std::memcmp(&back, &h, sizeof h), 0);
    EXPECT_TRUE(messages.Messages().empty());
}

TEST_F(TanpyouFileTest, HeaderReadsRefuseWithoutCreating)
{
    const fs::path path = Mitsumori() / (std::string(kName) + ".TJH");
    TanpyouJouhouRec out;
    // Missing: 0, no message, no file left behind.
    EXPECT_EQ(CTanpyouFile::ReadJouhou(&out, kName, 0, 1), 0);
    EXPECT_FALSE(fs::exists(path));
    // Short: 0 without a message.
    TanpyouJouhouRec h = Header(0);
    Put(path, std::string_view(reinterpret_cast<const char*>(&h), 143));
    EXPECT_EQ(CTanpyouFile::ReadJouhou(&out, kName, 0, 1), 0);
    EXPECT_TRUE(messages.Messages().empty());
    // Another tag: 0; the box, with both tags and the path, only when asked for.
    std::memcpy(h.version, "T007", 4);
    Put(path, std::string_view(reinterpret_cast<const char*>(&h), sizeof h));
    EXPECT_EQ(CTanpyouFile::ReadJouhou(&out, kName, 0, 0), 0);
    EXPECT_TRUE(messages.Messages().empty());
    EXPECT_EQ(CTanpyouFile::ReadJouhou(&out, kName, 0, 1), 0);
    ASSERT_EQ(messages.Messages().size(), 1u);
    EXPECT_EQ(Val(messages.Messages()[0].text), "単票情報のバージョンが違います。T007 T008\n" + path.string());
    // Texts without their NUL are bounded in their width.
    h = Header(0);
    std::memset(h.kenmei, 'A', sizeof h.kenmei);
    std::memset(h.fileName, 'B', sizeof h.fileName);
    Put(path, std::string_view(reinterpret_cast<const char*>(&h), sizeof h));
    ASSERT_EQ(CTanpyouFile::ReadJouhou(&out, kName, 0, 0), 1);
    EXPECT_EQ(SjisFieldText(out.kenmei).size(), 36u);
    EXPECT_EQ(SjisFieldText(out.fileName).size(), 16u);
    // A name that is no document name builds no path.
    EXPECT_EQ(CTanpyouFile::ReadJouhou(&out, "../x", 0, 1), 0);
}

// A header in whose place stands something that is no file says what it is: a folder that it is
// one, a FIFO (opened without waiting for a writer) that it is no regular file.
TEST_F(TanpyouFileTest, AHeaderThatIsNoFileSaysWhatItIs)
{
    const fs::path path = Mitsumori() / (std::string(kName) + ".TJH");
    TanpyouJouhouRec out;
    ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
    EXPECT_EQ(CTanpyouFile::ReadJouhou(&out, kName, 0, 1), 0);
    fs::remove(path);
    fs::create_directory(path);
    EXPECT_EQ(CTanpyouFile::ReadJouhou(&out, kName, 0, 1), 0);
    ASSERT_EQ(messages.Messages().size(), 2u);
    EXPECT_EQ(Val(messages.Messages()[0].text), "工事情報ファイルの読み出しでエラーしました\n通常のファイルではありません。");
    EXPECT_EQ(Val(messages.Messages()[1].text),
              "工事情報ファイルの読み出しでエラーしました\n" + SystemErrorText(EISDIR));
}

TEST_F(TanpyouFileTest, HeaderWriteFailureSaysSo)
{
    // A folder where the header belongs cannot be replaced (whoever runs the test).
    const fs::path path = Mitsumori() / (std::string(kName) + ".TJH");
    fs::create_directory(path);
    Put(path / "keep", "x");
    TanpyouJouhouRec h = Header(0);
    EXPECT_EQ(CTanpyouFile::WriteJouhou(&h), 0);
    ASSERT_EQ(messages.Messages().size(), 1u);
    EXPECT_EQ(messages.Messages()[0].text.rfind("単票情報ファイルの作成/書込でエラーしました\n", 0), 0u);
    EXPECT_EQ(Get(path / "keep"), "x");
    // A header naming no document file is refused with the same box, and writes nothing.
    messages.Clear();
    const auto before = FolderSnapshot(Folders::Home());
    CopySjisField(h.fileName, "../../x");
    EXPECT_EQ(CTanpyouFile::WriteJouhou(&h), 0);
    EXPECT_EQ(messages.Messages().size(), 1u);
    EXPECT_EQ(FolderSnapshot(Folders::Home()), before);
}

TEST_F(TanpyouFileTest, RecordStoreModesAndKinds)
{
    char rec[kTanpyouFukugouBytes];
    std::memset(rec, 'x', sizeof rec);
    {
        // Mode 1 creates a missing .TOP empty; a 4-byte read then reads nothing.
        CTanpyouFile f;
        ASSERT_EQ(f.Open(kTanpyouOptionFile, 1, kName, 0), 1);
        std::int32_t v = 7;
        EXPECT_EQ(f.ReadOption(&v, 4), 0);
    }
    EXPECT_EQ(Get(Mitsumori() / (std::string(kName) + ".TOP")), "");
    {
        // The detail and composite writes need a file of their kind.
        CTanpyouFile f;
        ASSERT_EQ(f.Open(kTanpyouKagamiFile, 2, kName, 1), 1);
        EXPECT_EQ(f.WriteMeisai(rec), 0);
        EXPECT_EQ(f.WriteFukugou(rec), 0);
        KagamiRec k{};
        EXPECT_EQ(f.WriteKagami(&k), static_cast<int>(kTanpyouKagamiBytes));
    }
    EXPECT_EQ(Get(Seikyuu() / (std::string(kName) + ".KGM")).size(), kTanpyouKagamiBytes);
    // Mode 2 replaces the file only when closed; the old content stays until then.
    const fs::path tke = Mitsumori() / (std::string(kName) + ".TKE");
    Put(tke, "old");
    {
        CTanpyouFile f;
        ASSERT_EQ(f.Open(kTanpyouMeisaiFile, 2, kName, 0), 1);
        EXPECT_EQ(f.WriteMeisai(rec), static_cast<int>(kTanpyouMeisaiBytes));
        EXPECT_EQ(f.WriteMeisai(rec), static_cast<int>(kTanpyouMeisaiBytes));
        EXPECT_EQ(Get(tke), "old");
        EXPECT_TRUE(f.Close());
    }
    EXPECT_EQ(Get(tke).size(), 2 * kTanpyouMeisaiBytes);
    {
        CTanpyouFile f;
        ASSERT_EQ(f.Open(kTanpyouMeisaiFile, 0, kName, 0), 1);
        EXPECT_EQ(f.ReadMeisai(rec), static_cast<int>(kTanpyouMeisaiBytes));
        EXPECT_EQ(f.ReadMeisai(rec), static_cast<int>(kTanpyouMeisaiBytes));
        EXPECT_EQ(f.ReadMeisai(rec), 0);
        EXPECT_EQ(f.WriteMeisai(rec), 0);  // read mode
    }
    // Closed, missing or badly named: every transfer is 0.
    CTanpyouFile f;
    EXPECT_EQ(f.ReadMeisai(rec), 0);
    EXPECT_EQ(f.Open(kTanpyouFukugouFile, 0, kName, 0), 0);
    EXPECT_EQ(f.Open(kTanpyouMeisaiFile, 1, "ABC.DEF", 0), 0);
    EXPECT_EQ(f.Open(7, 1, kName, 0), 0);
    EXPECT_TRUE(messages.Messages().empty());
}

TEST_F(TanpyouFileTest, SetOperationsTouchExactlyTheSet)
{
    // The set ABC, a longer name with the same start, another name ending alike, and the same
    // name in another case.
    for (const fs::path& folder : {Mitsumori(), Seikyuu()}) {
        for (const char* file : {"ABC.TJH", "ABC.tke", "ABCD.TJH", "XABC.TJH", "abc.TJH"})
            Put(folder / file, std::string(file) + "@" + folder.filename().string());
    }
    Put(Seikyuu() / "ABC.TZL", "invoice only");
    Put(Folders::Tanpatu() / "ABC.DOC", "memo");

    // Copy on one side: ABC's two files under the new name, nothing else.
    auto before = FolderSnapshot(Folders::Tanpatu());
    EXPECT_EQ(CTanpyouFile::CopySet("ABC", "NEW", 0), 1);
    auto after = FolderSnapshot(Folders::Tanpatu());
    EXPECT_EQ(after.size(), before.size() + 2);
    EXPECT_EQ(Get(Mitsumori() / "NEW.TJH"), "ABC.TJH@見積");
    EXPECT_EQ(Get(Mitsumori() / "NEW.tke"), "ABC.tke@見積");
    EXPECT_FALSE(fs::exists(Seikyuu() / "NEW.TJH"));
    // No match copies nothing and answers 1.
    EXPECT_EQ(CTanpyouFile::CopySet("NONE", "NEW2", 0), 1);

    // Posting: the quotation's files overwrite the invoice's, an invoice-only file stays.
    EXPECT_EQ(CTanpyouFile::CopyToInvoice("ABC"), 1);
    EXPECT_EQ(Get(Seikyuu() / "ABC.TJH"), "ABC.TJH@見積");
    EXPECT_EQ(Get(Seikyuu() / "ABC.tke"), "ABC.tke@見積");
    EXPECT_EQ(Get(Seikyuu() / "ABC.TZL"), "invoice only");
    EXPECT_EQ(Get(Seikyuu() / "ABCD.TJH"), "ABCD.TJH@請求");

    // Delete: the set on both sides, never the look-alikes or the memo.
    CTanpyouFile::DeleteSet("ABC");
    for (const fs::path& folder : {Mitsumori(), Seikyuu()}) {
        EXPECT_FALSE(fs::exists(folder / "ABC.TJH"));
        EXPECT_FALSE(fs::exists(folder / "ABC.tke"));
        EXPECT_TRUE(fs::exists(folder / "ABCD.TJH"));
        EXPECT_TRUE(fs::exists(folder / "XABC.TJH"));
        EXPECT_TRUE(fs::exists(folder / "abc.TJH"));
    }
    EXPECT_FALSE(fs::exists(Seikyuu() / "ABC.TZL"));
    EXPECT_TRUE(fs::exists(Folders::Tanpatu() / "ABC.DOC"));

    // Refused names copy nothing (0) and delete nothing.
    before = FolderSnapshot(Folders::Home());
    for (const char* bad : {"", "AB*", "../見積/ABCD", "ABC.TJH", "A B", "12345678901234567"}) {
        EXPECT_EQ(CTanpyouFile::CopySet("ABCD", bad, 0), 0) << bad;
        EXPECT_EQ(CTanpyouFile::CopySet(bad, "ZZZ", 0), 0) << bad;
        EXPECT_EQ(CTanpyouFile::CopyToInvoice(bad), 0) << bad;
        CTanpyouFile::DeleteSet(bad);
    }
    EXPECT_EQ(FolderSnapshot(Folders::Home()), before);
    fs::path memo;
    EXPECT_TRUE(CTanpyouFile::MakeMemoPath(memo, "ABC"));
    EXPECT_EQ(memo, Folders::Tanpatu() / "ABC.DOC");
    EXPECT_FALSE(CTanpyouFile::MakeMemoPath(memo, "../ABC"));
}

TEST_F(TanpyouFileTest, InvoiceCoverResetTakesTheInvoiceDefaults)
{
    KagamiRec rec;
    CopySjisField(rec.honorific, Utf8ToCp932("様").value());
    for (int n = 0; n < 6; ++n) {
        CopySjisField(rec.lines[n].title, "OLD TITLE");
        CopySjisField(rec.lines[n].body, "OLD BODY");
    }
    const fs::path kgm = Seikyuu() / (std::string(kName) + ".KGM");
    const std::string withIndex = std::string(reinterpret_cast<const char*>(&rec), sizeof rec) + HexToBytes("01 00 00 00");
    const auto reset = [&] {
        Put(kgm, withIndex);
        CTanpyouFile::ResetInvoiceKagami(kName);
        const std::string bytes = Get(kgm);
        EXPECT_EQ(bytes.size(), withIndex.size());
        EXPECT_EQ(bytes.substr(sizeof rec), withIndex.substr(sizeof rec));  // the index stays
        KagamiRec out;
        std::memcpy(&out, bytes.data(), sizeof out);
        EXPECT_EQ(SjisFieldText(out.honorific), SjisFieldText(rec.honorific));
        return out;
    };
    // Neither the defaults file nor a title history: six empty lines.
    KagamiRec out = reset();
    for (const KagamiRec::Line& line : out.lines) {
        EXPECT_EQ(SjisFieldText(line.title), "");
        EXPECT_EQ(SjisFieldText(line.body), "");
    }
    // A title history for line 2 only.
    ASSERT_TRUE(CKagamiRireki::Write(KagamiRirekiKind::Koumoku, 1, 2, Utf8ToCp932("工期").value(), {}));
    out = reset();
    EXPECT_EQ(Cp932ToUtf8(SjisFieldText(out.lines[1].title)), "工期");
    EXPECT_EQ(SjisFieldText(out.lines[0].title), "");
    // The defaults file wins over the history.
    KagamiRec defaults;
    CopySjisField(defaults.lines[0].title, Utf8ToCp932("支払条件").value());
    CopySjisField(defaults.lines[0].body, Utf8ToCp932("月末締め翌月末払い").value());
    ASSERT_TRUE(CKagamiNaiyouFile::Write(defaults, 1));
    out = reset();
    EXPECT_EQ(Cp932ToUtf8(SjisFieldText(out.lines[0].title)), "支払条件");
    EXPECT_EQ(SjisFieldText(out.lines[0].body), "");  // the last invoice's own, not this one's
    EXPECT_EQ(SjisFieldText(out.lines[1].title), "");
    // Without a cover record nothing is made.
    fs::remove(kgm);
    CTanpyouFile::ResetInvoiceKagami(kName);
    EXPECT_FALSE(fs::exists(kgm));
    // The quotation side is never touched.
    EXPECT_TRUE(fs::is_empty(Mitsumori()));
}

}  // namespace
