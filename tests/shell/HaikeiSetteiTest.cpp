/*
 * Writes background settings files in code page 932, loads them, and checks the values, the
 * picture bytes and what Save writes back. A Load has to come before Save, which otherwise writes
 * nothing, and Reset clears an object so that the next Load shows what the file really holds. The
 * last tests need no settings: they check where copies of a picture are placed in an area, and
 * which bitmap headers are accepted, using bitmaps built in memory.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cerrno>

#include "cad/CadKankyou.h"
#include "common/Folders.h"
#include "platform/BmpHeader.h"
#include "platform/Cp932.h"
#include "platform/FileFaults.h"
#include "platform/FileIo.h"
#include "shell/HaikeiSettei.h"
#include "support/TestEnv.h"

namespace {

// The result is dereferenced unchecked, so the text must have a code page 932 form.
std::string Sjis(const char* utf8) { return *Utf8ToCp932(utf8); }

// Overwrites four bytes, lowest first, whatever the byte order of the machine: 300 becomes 2C 01
// 00 00. The string must already reach to at + 4.
void PutLe32(std::string& s, size_t at, uint32_t v)
{
    for (int i = 0; i < 4; ++i) s[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
}

// A whole 24-bit bitmap file of w x h pixels.
std::string MakeBmp(int w, int h, int bits = 24, uint32_t colorsUsed = 0, uint32_t paletteEntries = 0)
{
    // Rows are padded to whole 4-byte units: 3 pixels of 24 bits are 72 bits, (72 + 31) / 32 = 3
    // units, so 12 bytes.
    const uint32_t stride = ((w * bits + 31) / 32) * 4;
    // Pixels follow the 14-byte file header, the 40-byte info header and the palette, so at 54
    // when there is no palette.
    const uint32_t offset = 14 + 40 + paletteEntries * 4;
    std::string f(offset + stride * h, '\0');
    f[0] = 'B';
    f[1] = 'M';
    PutLe32(f, 2, static_cast<uint32_t>(f.size()));
    PutLe32(f, 10, offset);
    PutLe32(f, 14, 40);
    PutLe32(f, 18, w);
    PutLe32(f, 22, h);
    f[26] = 1;
    f[28] = static_cast<char>(bits);
    // The claimed colour count is set apart from the entries really present, so that a test can
    // make the two disagree.
    PutLe32(f, 46, colorsUsed);
    return f;
}

class HaikeiSetteiTest : public DataFolderTest {
protected:
    // The shared instances outlive a single test, so they are cleared before it starts; the tests
    // below work on the separate member s.
    void SetUp() override
    {
        DataFolderTest::SetUp();
        TheHaikeiSettei().Reset();
        TheCadKankyou().Reset();
    }
    void TearDown() override
    {
        TheHaikeiSettei().Reset();
        DataFolderTest::TearDown();
    }
    CHaikeiSettei s;
};

TEST_F(HaikeiSetteiTest, ReadsKeysInAnyOrderAndWritesTheFiveLines)
{
    const std::string crlf = "\r\n";
    const std::string picture = (dataFolder() / "pic.bmp").string();
    ASSERT_TRUE(WriteFileAtomic(picture, MakeBmp(4, 3)));
    ASSERT_TRUE(WriteFileAtomic(HaikeiSettingsFile(),
                                Sjis("背景配置 = 敷詰") + crlf + Sjis("使用者 = 山田電設株式会社") + crlf +
                                    Sjis("休憩配置 = 何か") + crlf + Sjis("背景ファイル = ") + picture + crlf));
    s.Load();
    EXPECT_EQ(s.CompanyName(), Sjis("山田電設株式会社"));
    EXPECT_EQ(s.BackgroundPath(), picture);
    EXPECT_EQ(s.Background().placement, HaikeiPlacement::Tile);
    EXPECT_TRUE(s.Background().IsBitmap());
    EXPECT_EQ(s.BreakPicture().placement, HaikeiPlacement::Centre);  // an unknown word

    ASSERT_TRUE(s.Save());
    // The file is built from the values in memory: the unknown word has become the one for
    // centred, and the empty break picture still gets its line.
    EXPECT_EQ(BytesToHex(*ReadWholeFile(HaikeiSettingsFile())),
              BytesToHex(Sjis("使用者 = 山田電設株式会社") + crlf + Sjis("背景ファイル = ") + picture +
                         crlf + Sjis("背景配置 = 敷詰") + crlf + Sjis("休憩ファイル = ") + crlf +
                         Sjis("休憩配置 = 中央") + crlf));
}

TEST_F(HaikeiSetteiTest, OldSectionFormsTakeTheNextLine)
{
    // In this form a bracketed name stands alone and the whole next line is its value, without an
    // equals sign.
    ASSERT_TRUE(WriteFileAtomic(HaikeiSettingsFile(), Sjis("[使用者]\r\n佐藤設備\r\n[背景]\r\nC:\\pic.bmp\r\n[配置]\r\n調整\r\n")));
    s.Load();
    EXPECT_EQ(s.CompanyName(), Sjis("佐藤設備"));
    EXPECT_EQ(s.BackgroundPath(), "C:\\pic.bmp");
    EXPECT_EQ(s.Background().placement, HaikeiPlacement::Stretch);
    EXPECT_FALSE(s.Background().IsBitmap());  // no such file: the plain colour
}

TEST_F(HaikeiSetteiTest, MissingFilesKeepDefaultsAndNothingIsWrittenUnlessLoaded)
{
    // Having nothing to write counts as success, not as an error.
    EXPECT_TRUE(s.Save());
    EXPECT_FALSE(std::filesystem::exists(HaikeiSettingsFile()));  // never read: never written
    // A Load that finds no file still counts as loaded, so the Save below creates the file from
    // the defaults.
    s.Load();
    EXPECT_EQ(s.CompanyName(), "");
    EXPECT_EQ(s.DealerName(), "");
    EXPECT_EQ(s.Background().placement, HaikeiPlacement::Stretch);
    ASSERT_TRUE(s.Save());
    EXPECT_TRUE(std::filesystem::exists(HaikeiSettingsFile()));
}

TEST_F(HaikeiSetteiTest, LimitsCutAtCharacterBoundaries)
{
    // 17 double-byte characters: 34 bytes, stored as the first 16 (32 bytes).
    const std::string name = Sjis("あいうえおかきくけこさしすせそたち");
    // The dealer's first line ends at the first control character, at most 40 bytes.
    ASSERT_TRUE(WriteFileAtomic(DealerFile(), Sjis("販売店　東京システム") + "\tx\r\nsecond"));
    ASSERT_TRUE(WriteFileAtomic(HaikeiSettingsFile(), Sjis("使用者 = ") + name + "\r\n"));
    s.Load();
    EXPECT_EQ(s.CompanyName(), name.substr(0, 32));
    // The tab ends the text. The full-width space is a double-byte character, not a control
    // character, and stays.
    EXPECT_EQ(s.DealerName(), Sjis("販売店　東京システム"));

    ASSERT_TRUE(WriteFileAtomic(DealerFile(), std::string(39, 'a') + Sjis("東")));
    s.Load();
    EXPECT_EQ(s.DealerName(), std::string(39, 'a'));  // the double-byte character would pass 40
}

TEST_F(HaikeiSetteiTest, AFullLengthPathSurvivesSaveAndLoad)
{
    const std::string path = "/" + std::string(75, 'p') + ".bmp";  // 80 bytes
    s.Load();
    s.SetBackground(path, HaikeiPlacement::Tile);
    ASSERT_TRUE(s.Save());
    // Clears the values in memory, so what is compared below must have come through the file.
    s.Reset();
    s.Load();
    EXPECT_EQ(s.BackgroundPath(), path);
    EXPECT_EQ(s.Background().placement, HaikeiPlacement::Tile);
}

// A picture path (or the settings file itself) naming a FIFO or a device: start-up goes on at
// once with the plain colour instead of blocking or reading without end.
TEST_F(HaikeiSetteiTest, APicturePathNamingAFifoOrADeviceGivesNoPicture)
{
    const auto fifo = programFolder() / "pipe.bmp";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    // Opening a FIFO that has no writer blocks a plain read, and /dev/zero never reaches an end;
    // each would hang Load in its own way.
    for (const std::string& path : {fifo.string(), std::string("/dev/zero")}) {
        SCOPED_TRACE(path);
        ASSERT_TRUE(WriteFileAtomic(HaikeiSettingsFile(), Sjis("背景ファイル = ") + path + "\r\n"));
        s.Reset();
        s.Load();
        // The path is kept as written even though no picture is taken from it.
        EXPECT_EQ(s.BackgroundPath(), path);
        EXPECT_FALSE(s.Background().IsBitmap());
        EXPECT_TRUE(s.Background().bytes.empty());
    }
    // mkfifo fails on a name that exists, so the ordinary settings file has to go first.
    std::filesystem::remove(HaikeiSettingsFile());
    ASSERT_EQ(mkfifo(HaikeiSettingsFile().c_str(), 0600), 0);
    s.Reset();
    s.Load();
    EXPECT_TRUE(s.BackgroundPath().empty());
}

TEST_F(HaikeiSetteiTest, WriteErrorShowsTheMessage)
{
    // Without this Load the Save below would return true without trying to write.
    s.Load();
    // A folder in the way of the file: the rename over it fails.
    std::filesystem::create_directory(HaikeiSettingsFile());
    // With an entry inside, the folder cannot be removed as an empty one could, so it stays in the
    // way.
    std::filesystem::create_directory(HaikeiSettingsFile() / "x");
    EXPECT_FALSE(s.Save());
    ASSERT_EQ(messages.Messages().size(), 1u);
    EXPECT_EQ(messages.Messages()[0].text.rfind("背景設定ファイルの書き込みエラー\n", 0), 0u) << messages.Messages()[0].text;  // with its cause
}

// Saved at every exit: a file that already holds the settings is not written again, so a full disk
// with nothing changed says nothing; a change still meets the refusal and says so.
TEST_F(HaikeiSetteiTest, AnUnchangedFileIsNotWrittenAgain)
{
    s.Load();
    ASSERT_TRUE(s.Save());
    // Set only after the first Save has put the file in place; from here a write that is tried
    // fails as on a full disk.
    RefuseFileOp(FileOp::Write, ENOSPC);
    EXPECT_TRUE(s.Save());
    EXPECT_TRUE(messages.Messages().empty());
    s.SetBackground("C:\\pic.bmp", HaikeiPlacement::Tile);
    EXPECT_FALSE(s.Save());
    EXPECT_EQ(messages.Messages().size(), 1u);
    // Lifts the refusal so that it does not reach file writes in later tests.
    ClearFileFaults();
}

TEST(HaikeiProductTitle, FollowsTheCadLink)
{
    EXPECT_STREQ(CHaikeiSettei::ProductTitle(false), "ＺＶミトセ-積算");
    EXPECT_STREQ(CHaikeiSettei::ProductTitle(true), "ＺＶミトセ-連動");
}

TEST(PicturePlacements, TileCentreStretch)
{
    // 100 x 80 tiled over 250 x 200: 3 columns x 3 rows.
    const auto tiles = PicturePlacements(250, 200, 100, 80, HaikeiPlacement::Tile);
    // Counts are rounded up: 250 / 100 and 200 / 80 both give 3. The last copy starts at 2 x 100
    // and 2 x 80, and runs past the right and bottom edges.
    ASSERT_EQ(tiles.size(), 9u);
    EXPECT_EQ(tiles.back().x, 200);
    EXPECT_EQ(tiles.back().y, 160);
    // Larger than the area and centred: from the top-left corner.
    const auto big = PicturePlacements(250, 200, 300, 100, HaikeiPlacement::Centre);
    ASSERT_EQ(big.size(), 1u);
    // Centring would give (250 - 300) / 2 = -25, which is held at 0. The height fits, so y is (200
    // - 100) / 2 = 50.
    EXPECT_EQ(big[0].x, 0);
    EXPECT_EQ(big[0].y, 50);
    const auto stretched = PicturePlacements(250, 200, 10, 10, HaikeiPlacement::Stretch);
    EXPECT_EQ(stretched[0].w, 250);
    EXPECT_EQ(stretched[0].h, 200);
}

TEST(BmpHeader, OnlyWholeConsistentHeadersAreAccepted)
{
    EXPECT_TRUE(ParseBmpHeader(MakeBmp(3, 2)));
    // 8 bits could index 256 colours, but the header claims 16 and 16 are present, so the smaller
    // count is the one reported.
    const auto pal = ParseBmpHeader(MakeBmp(5, 5, 8, 16, 16));
    ASSERT_TRUE(pal);
    EXPECT_EQ(pal->paletteEntries, 16u);

    std::string truncated = MakeBmp(64, 64);
    // One byte short of the last row is already too short.
    truncated.resize(truncated.size() - 1);
    std::string offsetOutside = MakeBmp(3, 2);
    PutLe32(offsetOutside, 10, 1u << 30);
    std::string offsetInHeader = MakeBmp(3, 2);
    // Offset 20 lies inside the 54 bytes of headers, so pixels would overlap them.
    PutLe32(offsetInHeader, 10, 20);
    // 4 bits can index 16 colours at most. All 17 entries are present, so only the count is wrong.
    std::string paletteTooBig = MakeBmp(4, 4, 4, 17, 17);
    std::string paletteOutside = MakeBmp(2, 2, 8, 0, 0);  // 256 entries claimed, none present
    std::string badPlanes = MakeBmp(3, 2);
    badPlanes[26] = 2;
    std::string hugeSize = MakeBmp(3, 2);
    // In 32-bit arithmetic this width times 24 wraps to -24; adding 31 gives 7 and a row of 0
    // bytes, which would seem to fit the file.
    PutLe32(hugeSize, 18, 0x7FFFFFFF);
    std::string badInfo = MakeBmp(3, 2);
    // An info header of 1000 bytes cannot fit in this 78-byte file.
    PutLe32(badInfo, 14, 1000);
    for (const std::string& f : {truncated, offsetOutside, offsetInHeader, paletteTooBig,
                                 paletteOutside, badPlanes, hugeSize, badInfo, std::string("BM"),
                                 std::string("GIF89a") + std::string(100, '\0')})
        EXPECT_FALSE(ParseBmpHeader(f)) << BytesToHex(f.substr(0, 32));
}

}  // namespace
