/*
 * Checks the records of two companies, the contractor-form flag and the logos against the files
 * they are kept in. Company texts are set by field number, but the file has its own order of 14
 * lines per company, so Save and Load translate between the two. Fields hold a fixed number of
 * bytes, and longer text is cut without splitting a double-byte character. The flag is shared
 * state, so its test sets it before use and puts it back to 0. A logo is loaded, judged and then
 * drawn on a device that records the calls.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>

#include "platform/Cp932.h"
#include "platform/FileFaults.h"
#include "platform/FileIo.h"
#include "platform/RecordingFormDevice.h"
#include "settings/JishaJouhou.h"
#include "support/TestEnv.h"

namespace {

std::string Sjis(const char* utf8) { return Utf8ToCp932(utf8).value(); }

class JishaJouhouTest : public DataFolderTest {
protected:
    std::filesystem::path file() const { return dataFolder() / "自社情報.inf"; }
    static std::string Field(const JishaJouhouRec& rec, int field) { return JishaFieldText(rec, field); }
};

TEST_F(JishaJouhouTest, SaveWritesTwentyEightLinesInTheFileOrder)
{
    CJishaJouhou j;
    JishaJouhouRec& a = j.Rec(0);
    SetJishaField(a, 0, "AB");        // company name
    SetJishaField(a, 12, "123-4567");  // postal code: third line
    SetJishaField(a, 7, "03");        // telephone: sixth line
    SetJishaField(a, 8, "1234");      // its second part
    SetJishaField(a, 11, Sjis("印"));  // print name: last line
    SetJishaField(j.Rec(1), 6, "Q");  // company 2's qualification: line 12 of its block
    ASSERT_TRUE(j.Save());
    // Company 1: name, representative, 〒, address 1 and 2, tel, tel 2, fax, fax 2, business 1
    // and 2, qualification, print name, then an empty line; company 2 likewise.
    const std::string expected = HexToBytes(
        "41420d0a 0d0a 3132332d343536370d0a 0d0a 0d0a 30330d0a 313233340d0a 0d0a 0d0a 0d0a 0d0a 0d0a"
        "88f30d0a 0d0a"
        "0d0a 0d0a 0d0a 0d0a 0d0a 0d0a 0d0a 0d0a 0d0a 0d0a 0d0a 510d0a 0d0a 0d0a");
    EXPECT_EQ(BytesToHex(ReadWholeFile(file()).value_or("")), BytesToHex(expected));

    CJishaJouhou back;
    back.Load();
    // Three bytes are compared so that the terminator after "AB" is checked too.
    EXPECT_EQ(std::memcmp(back.Rec(0).jishaMei, "AB", 3), 0);
    for (int f = 0; f < kJishaFieldCount; ++f) {
        EXPECT_EQ(Field(back.Rec(0), f), Field(j.Rec(0), f)) << f;
        EXPECT_EQ(Field(back.Rec(1), f), Field(j.Rec(1), f)) << f;
    }
}

TEST_F(JishaJouhouTest, ClearBlankFillsEveryFieldBehindATerminator)
{
    JishaJouhouRec rec;
    std::memset(&rec, 'x', sizeof rec);
    CJishaJouhou::Clear(rec);
    // The terminator comes first, so the field reads as empty although spaces fill it to its last
    // byte. The name has 37 bytes, the postal code 11.
    EXPECT_EQ(rec.jishaMei[0], '\0');
    EXPECT_EQ(std::string(rec.jishaMei + 1, 36), std::string(36, ' '));
    EXPECT_EQ(rec.yuubinBangou[0], '\0');
    EXPECT_EQ(std::string(rec.yuubinBangou + 1, 10), std::string(10, ' '));
    for (int f = 0; f < kJishaFieldCount; ++f) EXPECT_EQ(Field(rec, f), "");
}

TEST_F(JishaJouhouTest, OddFilesReadBackFieldByField)
{
    const std::string name36 = std::string(34, 'N') + Sjis("社");  // 36 bytes
    // 45 bytes for a 36-byte name: the other 9 must be dropped, and the next line must still land
    // in field 1.
    std::string overlong(45, 'L');
    overlong += "\r\nR\r\n123456789012345\r\n";
    // The two-byte character would take bytes 36 and 37, one more than fits, so it goes whole and
    // 35 bytes stay.
    std::string acrossCut(35, 'M');
    acrossCut += Sjis("字") + "\r\n";
    struct Case {
        const char* what;
        std::string file;
        std::string name1, postal1, tel1, name2;
    } cases[] = {
        {"missing", "", "", "", "", ""},
        {"only company 1's thirteen lines", "A\r\nB\r\n1\r\n\r\n\r\n03\r\n", "A", "1", "03", ""},
        {"ends in the middle of a line", "A\r\nB\r\n12", "A", "12", "", ""},
        {"LF line ends", "A\nB\n1\n\n\n\n\n\n\n\n\n\n\n\nZ\n", "A", "1", "", "Z"},
        {"overlong line cut to its field", overlong, std::string(36, 'L'),
         "1234567890", "", ""},
        {"double-byte character across the cut", acrossCut, std::string(35, 'M'), "",
         "", ""},
        {"36 bytes ending in a double-byte character", name36 + "\r\n", name36, "", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove(file());
        if (!c.file.empty()) {
            ASSERT_TRUE(WriteFileAtomic(file(), c.file));
        }
        CJishaJouhou& j = TheJishaJouhou();
        SetJishaField(j.Rec(1), 0, "old");  // a reload starts from cleared records
        j.Load();
        EXPECT_EQ(Field(j.Rec(0), 0), c.name1);
        EXPECT_EQ(Field(j.Rec(0), 12), c.postal1);
        EXPECT_EQ(Field(j.Rec(0), 7), c.tel1);
        EXPECT_EQ(Field(j.Rec(1), 0), c.name2);
        if (std::string(c.what).rfind("overlong", 0) == 0) {
            EXPECT_EQ(Field(j.Rec(0), 1), "R");  // nothing spilled over
        }
    }
}

TEST_F(JishaJouhouTest, SetFieldCutsAtACharacterBoundaryAndReportsChanges)
{
    JishaJouhouRec rec;
    CJishaJouhou::Clear(rec);
    // Nine digits and a two-byte character make 11 bytes for a field of 10, so the character is
    // left out whole. The result tells whether the stored text changed, hence false when the same
    // nine digits are set again.
    EXPECT_TRUE(SetJishaField(rec, 12, "123456789" + Sjis("〒")));  // 10-byte postal code
    EXPECT_EQ(Field(rec, 12), "123456789");
    EXPECT_FALSE(SetJishaField(rec, 12, "123456789"));
    EXPECT_TRUE(SetJishaField(rec, 12, ""));
    EXPECT_EQ(JishaFieldSize(12), 11u);
    EXPECT_EQ(JishaFieldSize(7), 21u);
}

TEST_F(JishaJouhouTest, ContractorFormFlagIsTwoLittleEndianBytes)
{
    const auto path = dataFolder() / "工務店形式.inf";
    KoumutenKeishiki() = 0;
    // No file (the empty string here), one byte and three bytes each leave the flag at 0; the file
    // has to be exactly two bytes long to count.
    for (const char* odd : {"", "01", "010000"}) {
        std::filesystem::remove(path);
        if (*odd) {
            ASSERT_TRUE(WriteFileAtomic(path, HexToBytes(odd)));
        }
        LoadKoumutenKeishiki();
        EXPECT_EQ(KoumutenKeishiki(), 0) << odd;
    }
    ASSERT_TRUE(WriteFileAtomic(path, HexToBytes("0100")));
    LoadKoumutenKeishiki();
    EXPECT_EQ(KoumutenKeishiki(), 1);
    KoumutenKeishiki() = -2;
    ASSERT_TRUE(SaveKoumutenKeishiki());
    // -2 is 0xFFFE in 16 bits, stored low byte first as fe ff.
    EXPECT_EQ(ReadWholeFile(path).value_or(""), HexToBytes("feff"));
    // Saved again unchanged (at every exit): nothing is written, so a full disk refuses nothing.
    RefuseFileOp(FileOp::Write, ENOSPC);
    EXPECT_TRUE(SaveKoumutenKeishiki());
    // A changed flag has to be written, so the refused write now makes the save fail, and the file
    // keeps its earlier two bytes.
    KoumutenKeishiki() = 3;
    EXPECT_FALSE(SaveKoumutenKeishiki());
    ClearFileFaults();
    EXPECT_EQ(ReadWholeFile(path).value_or(""), HexToBytes("feff"));
    KoumutenKeishiki() = 0;
}

// ---- logos

class JishaLogoTest : public DataFolderTest {};

// A bitmap of `w` x `h` pixels at 24 bits, all one colour.
std::string Bitmap24(int w, int h)
{
    // Each pixel row is padded to a multiple of 4 bytes, as BMP requires: 100 pixels take 300
    // bytes and need no padding, while 1 pixel takes 3 and is padded to 4.
    const int stride = (w * 3 + 3) / 4 * 4;
    auto le32 = [](std::uint32_t v) {
        std::string s;
        for (int i = 0; i < 4; ++i) s += static_cast<char>((v >> (8 * i)) & 0xFF);
        return s;
    };
    // 54 is the 14-byte file header plus the 40-byte info header. The length 4 is passed because
    // the literal holds zero bytes, and a plain conversion would stop at the first of them.
    std::string s = "BM" + le32(54 + stride * h) + le32(0) + le32(54) + le32(40) + le32(w) + le32(h) +
                     std::string("\x01\x00\x18\x00", 4) + le32(0) + le32(stride * h) + le32(0) + le32(0) +
                     le32(0) + le32(0);
    s.append(static_cast<std::size_t>(stride * h), '\x40');
    return s;
}

TEST_F(JishaLogoTest, BlankLogoIsTheWhite64By64EightBitFile)
{
    const std::string blank = CJishaLogo::BlankLogo();
    // 54 header bytes, 256 colour entries of 4 bytes and 64 x 64 pixels of one byte make 54 + 1024
    // + 4096 = 5174.
    ASSERT_EQ(blank.size(), 5174u);
    EXPECT_EQ(BytesToHex(blank.substr(0, 54)),
              BytesToHex(HexToBytes("424d 36140000 0000 0000 36040000"                   // file header
                                    "28000000 40000000 40000000 0100 0800 00000000 00100000"  // info header
                                    "ce0e0000 d80e0000 00000000 00000000")));
    // Colour table entries: blue, green, red, 0.
    struct Entry {
        int index;
        const char* hex;
    } entries[] = {{0, "00000000"},   {1, "40000000"},   {3, "ff000000"},   {4, "00200000"},
                   {28, "00ff0000"},  {32, "00002000"},  {100, "00206000"}, {224, "0000ff00"},
                   {254, "80ffff00"}, {255, "ffffff00"}};
    for (const Entry& e : entries)
        EXPECT_EQ(BytesToHex(blank.substr(54 + 4 * e.index, 4)), BytesToHex(HexToBytes(e.hex))) << e.index;
    // Pixels start at 54 + 1024 = 1078, and 0xff points each of them at entry 255, which is white.
    EXPECT_EQ(blank.substr(1078), std::string(4096, '\xff'));
}

TEST_F(JishaLogoTest, LoadKeepsOnlySoundBitmaps)
{
    const auto path = CJishaLogo::FilePath(1);
    EXPECT_EQ(path, dataFolder() / "自社ロゴ２.bmp");
    std::string good = Bitmap24(100, 50);
    std::string hugePalette = CJishaLogo::BlankLogo();
    hugePalette[46] = '\x01';
    hugePalette[47] = '\x01';  // 257 colours used for 8 bits
    std::string pastEnd = good;
    // The pixel offset goes from 54 to 0x7fff = 32767, far beyond the 15054 bytes of the file.
    pastEnd[10] = '\xff';
    pastEnd[11] = '\x7f';  // pixels start past the end
    struct Case {
        const char* what;
        std::string bytes;
        bool loaded;
    } cases[] = {
        {"good", good, true},
        {"blank logo", CJishaLogo::BlankLogo(), true},
        {"short", good.substr(0, 30), false},
        {"headers only", good.substr(0, 54), false},
        {"image cut short", good.substr(0, good.size() - 1), false},
        {"huge palette", hugePalette, false},
        {"pixels past the end", pastEnd, false},
        {"not a bitmap", "GIF89a" + std::string(100, '\0'), false},
    };
    RecordingFormDevice device;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(WriteFileAtomic(path, c.bytes));
        CJishaLogo logo;
        logo.Load(1);
        EXPECT_EQ(logo.IsLoaded(), c.loaded);
        int w = -1, h = -1;
        // With nothing loaded the size is given as 128 x 128, and DrawScaled makes no call.
        logo.GetSize(w, h);
        EXPECT_EQ(w, c.loaded ? (c.bytes == good ? 100 : 64) : 128);
        EXPECT_EQ(h, c.loaded ? (c.bytes == good ? 50 : 64) : 128);
        device.Clear();
        logo.DrawScaled(device, 10, 20, 500, 500);
        EXPECT_EQ(device.Calls().size(), c.loaded ? 1u : 0u);
    }
    std::filesystem::remove(path);
    CJishaLogo missing;
    missing.Load(1);
    EXPECT_FALSE(missing.IsLoaded());
}

// The picture's width is the smaller of the given width and the given height times 100/50, but at
// least ten units per pixel. That floor wins over the box, so a 500 wide box gets a 1000 wide
// picture.
TEST_F(JishaLogoTest, DrawScaledRaisesTheScaleToAtLeastTenTimes)
{
    ASSERT_TRUE(WriteFileAtomic(CJishaLogo::FilePath(0), Bitmap24(100, 50)));
    CJishaLogo logo;
    logo.Load(0);
    RecordingFormDevice device;
    // 500 x 500: width term 500, height term 1000; 500 raised to 1000 → 1000 x 500 units, top at -y.
    logo.DrawScaled(device, 700, 300, 500, 500);
    // 5000 x 10000: terms 5000 and 20000 → 5000 x 2500.
    logo.DrawScaled(device, 0, 0, 5000, 10000);
    ASSERT_EQ(device.Calls().size(), 2u);
    RecordingFormDevice expected;
    expected.DrawPicture(logo.Bytes(), FormRect{700, -300, 1700, -800});
    expected.DrawPicture(logo.Bytes(), FormRect{0, 0, 5000, -2500});
    EXPECT_EQ(device.Calls(), expected.Calls());
}

TEST_F(JishaLogoTest, BuiltInLogoIsASound128PixelSquare)
{
    const std::string builtIn = CJishaLogo::BuiltInLogo();
    // The parsed header is dereferenced below, so an unusable bitmap has to end the test here.
    ASSERT_TRUE(CJishaLogo::IsUsableBitmap(builtIn));
    const auto info = ParseBmpHeader(builtIn);
    EXPECT_EQ(info->width, 128);
    EXPECT_EQ(info->height, 128);
}

}  // namespace
