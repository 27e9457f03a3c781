#include <gtest/gtest.h>
#include <sys/stat.h>

#include "support/TestEnv.h"
#include "updater/ScriptFixture.h"
#include "updater/UpdateInfo.h"

namespace fs = std::filesystem;

class UpdateInfoTest : public DataFolderTest {
protected:
    ReadInfoResult Read(const ScriptLines& s, std::string* error = nullptr)
    {
        s.Write(dir.path() / "info.txt");
        return ReadUpdateInfo(dir.path() / "info.txt", info, error);
    }
    TempDir dir;
    UpdateInfo info;
};

TEST_F(UpdateInfoTest, FixedLinesRecordsAndNotes)
{
    ScriptLines s;
    s.Line(1) = "ミトセ";
    s.Line(2) = "YY";
    s.Line(18) = "01";
    s.Line(19) = "vesoro1.ini";
    s.Line(21) = "back.bmp";
    s.Line(25) = "一行目\t 二行目";
    s.Line(26) = "終わりにタブ\t";
    s.Line(41) = "最後";
    s.records = {"2,1,start,MASTER\\", "", "1,0,prog.exe,", "1,0,表示.dat,SUB\\ソフト\\"};
    ASSERT_EQ(Read(s), ReadInfoResult::Ok);
    EXPECT_EQ(Cp932ToUtf8(info.Title()), "ミトセ");
    EXPECT_EQ(info.uninstallKeys[0], info.Title());
    EXPECT_EQ(info.uninstallKeys[1], "YY");
    EXPECT_EQ(DecimalValue(info.masterFlag), 1);
    EXPECT_EQ(info.iniName, "vesoro1.ini");
    EXPECT_EQ(info.backPicture, "back.bmp");
    EXPECT_EQ(Cp932ToUtf8(info.startNotes), "一行目\r\n二行目");  // the blank after the TAB goes
    EXPECT_EQ(Cp932ToUtf8(info.folderNotes), "終わりにタブ\r\n");  // a last TAB ends the line
    EXPECT_EQ(Cp932ToUtf8(info.systemKeywords[14]), "最後");
    ASSERT_EQ(info.records.size(), 3u);  // the empty line is passed over
    EXPECT_EQ(info.records[0].disk, 2);
    EXPECT_EQ(info.records[0].kind, 1);
    EXPECT_EQ(info.records[0].name, "START");
    EXPECT_EQ(info.records[0].subPath, "MASTER\\");
    EXPECT_EQ(info.records[1].name, "PROG.EXE");
    EXPECT_EQ(info.records[1].subPath, "");
    EXPECT_EQ(Cp932ToUtf8(info.records[2].name), "表示.DAT");  // the trail byte 0x5C is no letter
    EXPECT_EQ(Cp932ToUtf8(info.records[2].subPath), "SUB\\ソフト\\");
}

TEST_F(UpdateInfoTest, ShortScriptAndMissingFile)
{
    std::ofstream(dir.path() / "info.txt", std::ios::binary) << "Title\r\nNULL\r\n";
    ASSERT_EQ(ReadUpdateInfo(dir.path() / "info.txt", info), ReadInfoResult::Ok);
    EXPECT_EQ(info.Title(), "Title");
    EXPECT_EQ(info.defaultFolder, "");
    EXPECT_TRUE(info.records.empty());
    EXPECT_EQ(ReadUpdateInfo(dir.path() / "none.txt", info), ReadInfoResult::Missing);
    EXPECT_EQ(info.Title(), "");
}

TEST_F(UpdateInfoTest, HostileScriptsAreRefusedWhole)
{
    const std::vector<std::vector<std::string>> cases = {
        {"1,0," + std::string(32, 'A') + ","},     // a name over 31 bytes
        {"1,0,A.DAT," + std::string(32, 'B')},     // a sub-path over 31 bytes
        {"1,0,A.DAT"},                             // three fields
        {"1,0,A.DAT,..\\"},                        // leaves the install folder
        {"1,0,A.DAT,SUB\\..\\..\\"},
        {"1,0,A.DAT,\\ROOT\\"},
        {"1,0,A.DAT,C:\\"},
        {"1,0,..\\A.DAT,"},
        {"1,0,/etc/passwd,"},
    };
    for (const auto& records : cases) {
        ScriptLines s;
        s.records = {"1,0,GOOD.DAT,"};
        s.records.insert(s.records.end(), records.begin(), records.end());
        std::string error;
        EXPECT_EQ(Read(s, &error), ReadInfoResult::Refused) << records[0];
        EXPECT_NE(error.find("43 行目"), std::string::npos) << error;
        EXPECT_TRUE(info.records.empty());
        EXPECT_EQ(info.Title(), "");
    }
    ScriptLines s;
    for (int i = 0; i < 101; ++i) s.records.push_back("1,0,F" + std::to_string(i) + ".DAT,");
    std::string error;
    EXPECT_EQ(Read(s, &error), ReadInfoResult::Refused);
    EXPECT_NE(error.find("100 件"), std::string::npos);
    s.records.pop_back();
    EXPECT_EQ(Read(s), ReadInfoResult::Ok);
    EXPECT_EQ(info.records.size(), 100u);
}

// A script that is there but cannot be read as one is refused, never taken for an empty one.
TEST_F(UpdateInfoTest, AScriptThatIsNoFileIsRefused)
{
    ASSERT_EQ(::mkfifo((dir.path() / "info.txt").c_str(), 0600), 0);
    std::string error;
    EXPECT_EQ(ReadUpdateInfo(dir.path() / "info.txt", info, &error), ReadInfoResult::Refused);
    EXPECT_EQ(error, "更新情報 info.txt はファイルではないため、この更新は行えません。");
    fs::remove(dir.path() / "info.txt");
    fs::create_directory(dir.path() / "info.txt");
    EXPECT_EQ(ReadUpdateInfo(dir.path() / "info.txt", info, &error), ReadInfoResult::Refused);
}

// A byte below 0x40 after a lead byte is no second byte of a character: taken as one, a separator
// or a NUL there would hide from the path test what the decoded name holds.
TEST(SplitRelativeScriptPath, ControlBytesAndSeparatorsAreNoTrailBytes)
{
    std::vector<std::string> parts;
    for (const std::string& bad : {std::string("\x81/..\x81/x"), std::string("A\x81\0B", 4), std::string("\x81.\\x"),
                                  std::string("SUB\\\x9f.."), std::string("\xe0\x1f")})
        EXPECT_FALSE(SplitRelativeScriptPath(bad, &parts)) << BytesToHex(bad);
    // Real trail bytes, 0x5C among them, and a lead byte that ends the text.
    EXPECT_TRUE(SplitRelativeScriptPath("\x95\x5c\\\x82\xa0\\\x81", &parts));
    EXPECT_EQ(parts, (std::vector<std::string>{"\x95\x5c", "\x82\xa0", "\x81"}));
}

TEST(TabsToNewlines, Cases)
{
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"a\tbc", "a\r\nc"},
        {"a\t", "a\r\n"},
        {"\t\t", "\r\n"},            // the second TAB is the character after the first
        {"a\t\x82\xa0z", "a\r\nz"},  // a double-byte character goes whole
        {"none", "none"},
    };
    for (const auto& [in, out] : cases) {
        std::string t = in;
        TabsToNewlines(t);
        EXPECT_EQ(t, out) << in;
    }
    std::string many;
    for (int i = 0; i < 101; ++i) many += "x\ty";
    TabsToNewlines(many);
    EXPECT_EQ(std::count(many.begin(), many.end(), '\t'), 1);  // at most 100 times
}

TEST(DecimalValue, AsTheCLibraryConverts)
{
    EXPECT_EQ(DecimalValue("01"), 1);
    EXPECT_EQ(DecimalValue("yes"), 0);
    EXPECT_EQ(DecimalValue(" 2x"), 2);
    EXPECT_EQ(DecimalValue(""), 0);
}
