#include <gtest/gtest.h>

#include "platform/Cp932.h"
#include "platform/FileIo.h"
#include "support/TestEnv.h"
#include "updater/ProfileFile.h"

namespace {

std::string Sjis(const char* utf8) { return Utf8ToCp932(utf8).value(); }

// A settings file as the installed system keeps it: CP932, CR LF, blanks and case as typed.
const std::string kIni = Sjis("[System]\r\nMAKER = 2\r\ntitle=ミトセ 電気\r\n\r\n[DIR]\r\nMASTER=\"C:\\MITOSE\\MASTER\\\"\r\nWAV=\r\n\r\n[OTHER]\r\nTITLE=x\r\n");

}  // namespace

TEST(ProfileFile, LookupAsTheProfileFunctions)
{
    EXPECT_EQ(ProfileLookup(kIni, "SYSTEM", "MAKER", "1", 100), "2");
    EXPECT_EQ(Cp932ToUtf8(ProfileLookup(kIni, "system", "TITLE", "", 100)), "ミトセ 電気");
    EXPECT_EQ(ProfileLookup(kIni, "DIR", "MASTER", "", 64), "C:\\MITOSE\\MASTER\\");
    EXPECT_EQ(ProfileLookup(kIni, "DIR", "WAV", "d", 100), "");
    EXPECT_EQ(ProfileLookup(kIni, "DIR", "NONE", "d", 100), "d");
    EXPECT_EQ(ProfileLookup(kIni, "NONE", "TITLE", "d", 100), "d");
    // A buffer of 5 bytes holds 4: "ミト" is 4 bytes, "ミトセ" would cut into セ.
    EXPECT_EQ(Cp932ToUtf8(ProfileLookup(kIni, "SYSTEM", "TITLE", "", 6)), "ミト");
}

TEST(ProfileFile, WriteChangesOnlyTheKeysWritten)
{
    TempDir dir;
    const auto file = dir.path() / "vesoro1.ini";
    WriteFileAtomic(file, kIni);
    ASSERT_TRUE(WriteProfileText(file, "SYSTEM", "TITLE", Sjis("ミトセ with ﾎﾟｽﾀﾛﾝ")));
    ASSERT_TRUE(WriteProfileText(file, "SYSTEM", Sjis("ﾃﾞｼﾞﾀｲｻﾞ"), "1"));
    ASSERT_TRUE(WriteProfileText(file, "NEW", "K", "v"));
    ASSERT_TRUE(WriteProfileText(file, "DIR", "WAV", "C:\\WAV"));
    const std::string expected = Sjis(
        "[System]\r\nMAKER = 2\r\ntitle=ミトセ with ﾎﾟｽﾀﾛﾝ\r\nﾃﾞｼﾞﾀｲｻﾞ=1\r\n\r\n[DIR]\r\nMASTER=\"C:\\MITOSE\\MASTER\\\"\r\n"
        "WAV=C:\\WAV\r\n\r\n[OTHER]\r\nTITLE=x\r\n[NEW]\r\nK=v\r\n");
    EXPECT_EQ(BytesToHex(ReadWholeFile(file).value()), BytesToHex(expected));
}

TEST(ProfileFile, MissingFileIsCreatedAndLastLineWithoutEnd)
{
    TempDir dir;
    const auto file = dir.path() / "a.ini";
    ASSERT_TRUE(WriteProfileText(file, "S", "K", "1"));
    EXPECT_EQ(ReadWholeFile(file).value(), "[S]\r\nK=1\r\n");
    WriteFileAtomic(file, std::string("[S]\nA=1"));
    ASSERT_TRUE(WriteProfileText(file, "s", "B", "2"));
    EXPECT_EQ(ReadWholeFile(file).value(), "[S]\nA=1\nB=2\n");
    EXPECT_FALSE(WriteProfileText(dir.path() / "none" / "a.ini", "S", "K", "1"));
}
