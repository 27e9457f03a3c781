#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <set>

#include "common/Folders.h"
#include "common/UpdateUnit.h"
#include "platform/DriveTable.h"
#include "platform/FileFaults.h"
#include "platform/FileIo.h"
#include "platform/InstanceLock.h"
#include "platform/Registry.h"
#include "support/KillLoop.h"
#include "support/TestEnv.h"
#include "updater/LzhWriter.h"
#include "updater/ProfileFile.h"
#include "updater/ScriptFixture.h"
#include "updater/UpdateProcedure.h"

namespace fs = std::filesystem;

namespace {

std::string Sjis(const char* utf8) { return Utf8ToCp932(utf8).value(); }

const char* kDone = "システムは正常に更新されました。";
const char* kNotSound = "システムは更新されましたが、材料ファイルの変換は正常に終わっていません。";
const char* kVoiceNotSound = "システムは更新されましたが、音声データの更新は正常に終わっていません。";
const char* kNeitherSound = "システムは更新されましたが、音声データの更新と材料ファイルの変換は正常に終わっていません。";

}  // namespace

// A medium folder with the script and its files, an installed folder with its settings file and
// program, both below one root so that a run can be shown to write nowhere else.
class UpdateProcedureTest : public DataFolderTest {
protected:
    void SetUp() override
    {
        DataFolderTest::SetUp();
        medium = root.path() / "medium";
        install = root.path() / "inst";
        Arrange();
    }
    void Arrange()
    {
        fs::remove_all(install);
        fs::create_directories(medium);
        fs::create_directories(install);
        ini = Sjis("[SYSTEM]\r\nMAKER=1\r\nTITLE=ミトセ キーワード3\r\n\r\n[DIR]\r\nMASTER=MASTER\\\r\nWAV=\r\n");
        WriteFileAtomic(install / "vesoro1.ini", ini);
        WriteFileAtomic(install / "Hobarumitse", "old program");
        script = ScriptLines();
    }
    int Run(const std::string& folder = {})
    {
        ReadUpdateInfo(WriteScript(), info);
        CUpdateProcedure p(info, medium);
        const int result = p.RunUpdate(folder.empty() ? install.string() : folder);
        systemNumber = p.SystemNumber();
        return result;
    }
    fs::path WriteScript()
    {
        script.Write(medium / "info.txt");
        return medium / "info.txt";
    }
    std::vector<std::string> Texts() const
    {
        std::vector<std::string> t;
        for (const auto& m : messages.Messages()) t.push_back(m.text + "|" + m.caption);
        return t;
    }

    TempDir root;
    fs::path medium;
    fs::path install;
    std::string ini;
    ScriptLines script;
    UpdateInfo info;
    int systemNumber = -2;
};

TEST_F(UpdateProcedureTest, FullUpdateCopiesExtractsAndAdjustsSettings)
{
    script.Line(18) = "1";
    script.Line(20) = "1";
    script.records = {
        "1,1,START,",            // START3: keyword 3 is in the title
        "1,1,prog,BIN\\",
        "1,0,readonly.dat,",
        "1,0,MASTER21.EXE,",
        "1,0,zai001-3.mst,MASTER\\1\\",  // into the data folder
        "1,0,wave.lzh,音声\\",
    };
    WriteLzh(medium / "START3.lzh", {{"Hobarumitse", "new program"}});
    WriteLzh(medium / "START1.lzh", {{"WRONG", "x"}});
    WriteLzh(medium / "PROG.LZH", {{"TOOL.DAT", "tool"}, {"SUB\\DEEP.DAT", "deep"}});
    WriteFileAtomic(medium / "READONLY.DAT", "data");
    ::chmod((medium / "READONLY.DAT").c_str(), 0444);
    WriteFileAtomic(install / "readonly.dat", "old");
    ::chmod((install / "readonly.dat").c_str(), 0444);
    WriteFileAtomic(medium / "master21.exe", "m21");
    std::string rec(186, '-');
    rec.replace(0, 14, "400400000107 A");
    WriteFileAtomic(medium / "zai001-3.mst", rec + "\r\n");
    WriteLzh(medium / "wave.lzh", {{"a.wav", "sound"}});
    const fs::path wav = dataFolder() / "WAV";
    fs::create_directory(wav);
    WriteProfileText(install / "vesoro1.ini", "DIR", "WAV", wav.string());
    const std::string iniBefore = ReadWholeFile(install / "vesoro1.ini").value();

    ASSERT_EQ(Run(), 1);
    EXPECT_EQ(Texts(), (std::vector<std::string>{std::string(kDone) + "|確認"}));
    EXPECT_EQ(systemNumber, 3);
    EXPECT_EQ(ReadWholeFile(install / "Hobarumitse").value_or(""), "new program");
    EXPECT_FALSE(fs::exists(install / "WRONG"));
    EXPECT_EQ(ReadWholeFile(install / "BIN" / "TOOL.DAT").value_or(""), "tool");
    EXPECT_EQ(ReadWholeFile(install / "BIN" / "SUB" / "DEEP.DAT").value_or(""), "deep");
    EXPECT_EQ(ReadWholeFile(install / "readonly.dat").value_or(""), "data");  // the existing spelling
    struct stat st{};
    ASSERT_EQ(::stat((install / "readonly.dat").c_str(), &st), 0);
    EXPECT_TRUE(st.st_mode & S_IWUSR);
    EXPECT_EQ(ReadWholeFile(install / "master21.exe").value_or(""), "m21");
    EXPECT_EQ(ReadWholeFile(wav / "a.wav").value_or(""), "sound");
    std::string converted = rec;
    converted.erase(66, 1);
    converted[13] = 'Z';
    EXPECT_EQ(ReadWholeFile(dataFolder() / "MASTER" / "1" / "zai001-3.mst").value_or(""), converted + "\r\n");
    // The settings file differs only in the keys written.
    std::string expected = iniBefore;
    expected.replace(expected.find(Sjis("キーワード3")), Sjis("キーワード3").size(), Sjis("キーワード3 with ﾎﾟｽﾀﾛﾝ"));
    const std::size_t sectionEnd = expected.find("\r\n\r\n[DIR]") + 2;
    expected.insert(sectionEnd, Sjis("ﾃﾞｼﾞﾀｲｻﾞ=1\r\nﾃﾞｼﾞﾀｲｻﾞMST=1\r\n"));
    EXPECT_EQ(BytesToHex(ReadWholeFile(install / "vesoro1.ini").value()), BytesToHex(expected));
    // Nothing beside the two folders.
    std::vector<std::string> top;
    for (const auto& e : fs::directory_iterator(root.path())) top.push_back(e.path().filename().string());
    std::sort(top.begin(), top.end());
    EXPECT_EQ(top, (std::vector<std::string>{"inst", "medium"}));

    // A second digitizer run does not extend the title again.
    messages.Clear();
    script.records.clear();
    ASSERT_EQ(Run(), 1);
    EXPECT_EQ(Cp932ToUtf8(GetProfileText(install / "vesoro1.ini", "SYSTEM", "TITLE", "", 100)),
              "ミトセ キーワード3 with ﾎﾟｽﾀﾛﾝ");
}

// Digitizer settings that could not be written are an undone part: the end names them rather
// than calling the update sound.
TEST_F(UpdateProcedureTest, UnwrittenDigitizerSettingsAreNamedAtTheEnd)
{
    script.Line(20) = "1";  // the digitizer
    const std::string failed = (install / "vesoro1.ini").string() + "の更新に失敗しました。|確認";
    bool seen = false;
    for (int nth = 1; nth < 200 && !seen; ++nth) {
        SCOPED_TRACE(nth);
        Arrange();
        script.Line(20) = "1";  // the digitizer
        messages.Clear();
        InjectFileFault(FileOp::Write, nth, ENOSPC);
        ASSERT_EQ(Run(), 1);
        ClearFileFaults();
        const auto texts = Texts();
        if (std::find(texts.begin(), texts.end(), failed) == texts.end()) continue;
        seen = true;
        EXPECT_EQ(texts.back(),
                  "システムは更新されましたが、ﾃﾞｼﾞﾀｲｻﾞ設定の更新は正常に終わっていません。|確認");
    }
    EXPECT_TRUE(seen) << "no write of the settings file was refused";
}

// A USB stick's FAT or exFAT marks every file executable: a file copied from it keeps the
// execute bits only as a program (a binary, a script) or where it replaces an executable file.
TEST_F(UpdateProcedureTest, ExecuteBitsOnlyForPrograms)
{
    struct Case {
        const char* name;
        std::string content;
        mode_t medium;
        bool installedExecutable;  // an executable file of the name is there already
        mode_t want;
    };
    const Case cases[] = {
        {"data.dat", "plain data", 0755, false, 0644},
        {"tool.sh", "#!/bin/sh\necho\n", 0755, false, 0755},
        {"prog", std::string("\x7f" "ELF\x02\x01", 6), 0755, false, 0755},
        {"old.bin", "new data", 0755, true, 0755},
        {"kept.dat", "#!/bin/sh\n", 0644, false, 0644},
    };
    script.records.clear();
    for (const Case& c : cases) {
        WriteFileAtomic(medium / c.name, c.content);
        ::chmod((medium / c.name).c_str(), c.medium);
        if (c.installedExecutable) {
            WriteFileAtomic(install / c.name, "old");
            ::chmod((install / c.name).c_str(), 0755);
        }
        script.records.push_back(std::string("1,0,") + c.name + ",");
    }
    ASSERT_EQ(Run(), 1);
    EXPECT_EQ(Texts(), (std::vector<std::string>{std::string(kDone) + "|確認"}));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        struct stat st{};
        ASSERT_EQ(::stat((install / c.name).c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, c.want);
        EXPECT_EQ(ReadWholeFile(install / c.name).value_or(""), c.content);
    }
}

TEST_F(UpdateProcedureTest, ChecksOfTheFolderChangeNothing)
{
    WriteFileAtomic(medium / "A.DAT", "a");
    script.records = {"1,0,A.DAT,"};
    struct Case {
        std::string what;
        std::function<void()> arrange;
        std::string folder;
        std::string message;
    };
    const std::string wrongFolder = "ｲﾝｽﾄｰﾙ先ﾌｫﾙﾀﾞが正しくないと思われます。|エラー";
    const std::vector<Case> cases = {
        {"missing folder", [] {}, (root.path() / "none").string(), wrongFolder},
        {"relative text", [] {}, "inst", wrongFolder},
        {"no settings file", [&] { fs::remove(install / "vesoro1.ini"); }, "", wrongFolder},
        {"no program", [&] { fs::remove(install / "Hobarumitse"); }, "", "このバージョンへの更新はできません。|エラー"},
    };
    for (const auto& c : cases) {
        Arrange();
        script.records = {"1,0,A.DAT,"};
        c.arrange();
        messages.Clear();
        const auto before = FolderSnapshot(install);
        EXPECT_EQ(Run(c.folder), 0) << c.what;
        EXPECT_EQ(Texts(), (std::vector<std::string>{c.message})) << c.what;
        EXPECT_EQ(FolderSnapshot(install), before) << c.what;
    }
}

// The script's settings file is written to by the update: it may name only the installed
// system's own settings files, never the program or another file of the install folder.
TEST_F(UpdateProcedureTest, TheScriptNamesOnlyTheSystemsSettingsFile)
{
    WriteFileAtomic(medium / "A.DAT", "a");
    for (const char* name : {"Hobarumitse", "A.DAT", "readme.txt", "cadmode.ini", "../inst/vesoro1.ini"}) {
        SCOPED_TRACE(name);
        Arrange();
        WriteFileAtomic(install / "readme.txt", "[SYSTEM]\r\n");
        WriteFileAtomic(install / "cadmode.ini", "[SYSTEM]\r\n");
        script.Line(19) = name;
        script.Line(20) = "1";
        script.records = {"1,0,A.DAT,"};
        messages.Clear();
        const auto before = FolderSnapshot(install);
        EXPECT_EQ(Run(), 1);
        EXPECT_EQ(Texts(), (std::vector<std::string>{std::string("更新スクリプトの設定ファイル名「") + name +
                                                     "」はミトセの設定ファイル（vesoro1.ini、trimbel1.ini）ではないため、更新できません。|エラー"}));
        EXPECT_EQ(FolderSnapshot(install), before);
    }
    // The system's own names, in any case, are taken.
    Arrange();
    script.Line(19) = "VESORO1.INI";
    script.records = {"1,0,A.DAT,"};
    messages.Clear();
    EXPECT_EQ(Run(), 1);
    EXPECT_EQ(Texts(), (std::vector<std::string>{std::string(kDone) + "|確認"}));
    EXPECT_TRUE(fs::exists(install / "A.DAT"));
}

TEST_F(UpdateProcedureTest, ProgramNamedExeAndTrailingSeparatorAreAccepted)
{
    fs::rename(install / "Hobarumitse", install / "HOBARUMITSE.EXE");
    EXPECT_EQ(Run(install.string() + "/"), 1);
    EXPECT_EQ(Texts(), (std::vector<std::string>{std::string(kDone) + "|確認"}));
}

TEST_F(UpdateProcedureTest, TrimbelVariantFromMaker)
{
    fs::remove(install / "vesoro1.ini");
    script.records = {"1,1,START,"};
    WriteLzh(medium / "START0.lzh", {{"ZERO.DAT", "0"}});
    WriteLzh(medium / "START99.lzh", {{"OTHER.DAT", "99"}});
    WriteFileAtomic(install / "TRIMBEL1.INI", "[SYSTEM]\r\n");
    EXPECT_EQ(Run(), 1);
    EXPECT_EQ(systemNumber, 0);  // MAKER defaults to 1
    EXPECT_TRUE(fs::exists(install / "ZERO.DAT"));
    WriteFileAtomic(install / "TRIMBEL1.INI", "[SYSTEM]\r\nMAKER=2\r\n");
    EXPECT_EQ(Run(), 1);
    EXPECT_EQ(systemNumber, 99);
    EXPECT_TRUE(fs::exists(install / "OTHER.DAT"));
}

TEST_F(UpdateProcedureTest, SystemNumberIsTheFirstKeywordOfTheScript)
{
    CUpdateProcedure p(info, medium);
    script.Line(27) = "電気";
    script.Line(28) = "ミトセ";
    ReadUpdateInfo(WriteScript(), info);
    WriteFileAtomic(install / "vesoro1.ini", Sjis("[SYSTEM]\r\nTITLE=ミトセ 電気\r\n"));
    EXPECT_EQ(p.GetSystemNumber(install / "vesoro1.ini", "vesoro1.ini"), 1);
    WriteFileAtomic(install / "vesoro1.ini", Sjis("[SYSTEM]\r\nTITLE=その他\r\n"));
    EXPECT_EQ(p.GetSystemNumber(install / "vesoro1.ini", "vesoro1.ini"), -1);
    script.Line(29) = "";  // an empty keyword matches every title
    ReadUpdateInfo(WriteScript(), info);
    EXPECT_EQ(p.GetSystemNumber(install / "vesoro1.ini", "vesoro1.ini"), 3);
}

TEST_F(UpdateProcedureTest, RetryAfterUnknownSystemExtractsTheRightArchive)
{
    script.records = {"1,1,START,"};
    WriteLzh(medium / "START3.lzh", {{"THREE.DAT", "3"}});
    const fs::path other = root.path() / "other";
    fs::create_directory(other);
    WriteFileAtomic(other / "vesoro1.ini", Sjis("[SYSTEM]\r\nTITLE=知らない\r\n"));
    WriteFileAtomic(other / "Hobarumitse", "p");
    ReadUpdateInfo(WriteScript(), info);
    CUpdateProcedure p(info, medium);
    EXPECT_EQ(p.RunUpdate(other.string()), 0);
    EXPECT_EQ(Texts(), (std::vector<std::string>{"ｼｽﾃﾑ名称が取得できませんでした。|更新エラー"}));
    messages.Clear();
    EXPECT_EQ(p.RunUpdate(install.string()), 1);  // the same script, as the wizard keeps it
    EXPECT_EQ(Texts(), (std::vector<std::string>{std::string(kDone) + "|確認"}));
    EXPECT_EQ(ReadWholeFile(install / "THREE.DAT").value_or(""), "3");
}

TEST_F(UpdateProcedureTest, FailuresAfterTheChecksEndTheProgram)
{
    WriteLzh(medium / "EVIL.lzh", {{"GOOD.DAT", "g"}, {"../x", "evil"}});
    WriteLzh(medium / "ABS.lzh", {{"/abs", "evil"}});
    WriteLzh(medium / "BAD.lzh", {{"A.DAT", "a", true}});
    WriteFileAtomic(medium / "C.DAT", "c");
    struct Case {
        std::string record;
        std::string message;
    };
    const std::vector<Case> cases = {
        {"1,1,EVIL,", "EVIL.lzh の「../x」は展開先のフォルダの外を指しているため、この書庫は展開しません。|確認"},
        {"1,1,ABS,", "ABS.lzh の「/abs」は展開先のフォルダの外を指しているため、この書庫は展開しません。|確認"},
        {"1,1,BAD,", "BAD.lzh の「A.DAT」が壊れています。|確認"},
        {"1,1,NONE,", "NONE.lzh が見つかりません。|確認"},
        {"1,0,NONE.DAT,",
         (install / "NONE.DAT").string() + "の更新に失敗しました。\n" + (medium / "NONE.DAT").string() + " が見つかりません。|確認"},
    };
    for (const auto& c : cases) {
        messages.Clear();
        script.records = {c.record, "1,0,C.DAT,"};
        const auto before = FolderSnapshot(install);
        EXPECT_EQ(Run(), 1) << c.record;
        EXPECT_EQ(Texts(), (std::vector<std::string>{c.message})) << c.record;
        EXPECT_EQ(FolderSnapshot(install), before) << c.record;
        EXPECT_FALSE(fs::exists(root.path() / "x"));
    }
}

TEST_F(UpdateProcedureTest, FloppyPromptOnlyOnARemovableDrive)
{
    for (const char* n : {"A.DAT", "B.DAT", "C.DAT", "D.DAT"}) WriteFileAtomic(medium / n, n);
    script.records = {"1,0,A.DAT,", "2,0,B.DAT,", "2,0,C.DAT,", "1,0,D.DAT,"};
    // From a fixed folder: never a prompt.
    EXPECT_EQ(Run(), 1);
    EXPECT_EQ(Texts().size(), 1u);

    ASSERT_TRUE(Registry::SetValue(DriveTable::kDrivesKey, "E", "removable:" + medium.string()));
    messages.Clear();
    messages.QueueAnswer(IDOK);
    EXPECT_EQ(Run(), 1);
    EXPECT_EQ(Texts(), (std::vector<std::string>{"2 枚目のｱｯﾌﾟﾃﾞｲﾄFDをｾｯﾄしてください。|確認",
                                                 std::string(kDone) + "|確認"}));
    EXPECT_EQ(messages.Messages()[0].buttons, MsgButtons::OkCancel);

    messages.Clear();
    messages.QueueAnswer(IDCANCEL);
    fs::remove(install / "B.DAT");
    EXPECT_EQ(Run(), 1);
    EXPECT_EQ(Texts(), (std::vector<std::string>{"2 枚目のｱｯﾌﾟﾃﾞｲﾄFDをｾｯﾄしてください。|確認",
                                                 "ｱｯﾌﾟﾃﾞｲﾄを取消しました。|確認"}));
    EXPECT_FALSE(fs::exists(install / "B.DAT"));
}

// A medium that names folders outside the install and data folders, in the installed settings
// file or through a settings file of its own, writes nothing there: the settings files the
// updater reads are never replaced, and [DIR] WAV and MASTER are taken only inside.
TEST_F(UpdateProcedureTest, AHostileMediumWritesNothingOutsideTheInstallAndDataFolders)
{
    const fs::path outside = root.path() / "outside";
    ASSERT_TRUE(Registry::SetValue(DriveTable::kDrivesKey, "O", "fixed:" + outside.string()));
    std::string rec(186, '-');
    rec.replace(0, 14, "400400000107 A");
    const auto arrangeOutside = [&] {
        fs::remove_all(outside);
        fs::create_directories(outside / "1");
        WriteFileAtomic(outside / "1" / "zai001-3.mst", rec + "\r\n");
        WriteFileAtomic(outside / "user.wav", "the user's own");
    };
    const auto iniNaming = [&](const std::string& wav, const std::string& master) {
        return Sjis(("[SYSTEM]\r\nTITLE=ミトセ キーワード3\r\n[DIR]\r\nWAV=" + wav + "\r\nMASTER=" + master + "\r\n").c_str());
    };
    WriteLzh(medium / "wave.lzh", {{"user.wav", "planted"}, {"new.wav", "planted"}});
    const std::string refusedIni = "は更新プログラムが読む設定ファイルのため、更新できません。";
    const std::string outsideMaster = "「" + outside.string() + "/」はインストール先とデータのフォルダの外のため、材料ファイルは変換しません。";
    struct Case {
        std::string what;
        std::function<void()> arrange;
        std::vector<std::string> records;
        std::vector<std::string> expected;  // parts of the messages, in order
    };
    const std::vector<Case> cases = {
        {"a record of the settings file",
         [&] { WriteFileAtomic(medium / "VESORO1.INI", iniNaming(outside.string(), outside.string() + "/")); },
         {"1,0,wave.lzh,音声\\", "1,0,VESORO1.INI,"},
         {refusedIni}},
        {"the settings file in an archive",
         [&] { WriteLzh(medium / "SET.lzh", {{"Vesoro1.Ini", iniNaming("O:\\", "O:\\")}}); },
         {"1,0,wave.lzh,音声\\", "1,1,SET,"},
         {refusedIni}},
        {"absolute folders in the installed settings file",
         [&] { WriteFileAtomic(install / "vesoro1.ini", iniNaming(outside.string(), outside.string() + "/")); },
         {"1,0,wave.lzh,音声\\"},
         {"音声データは更新しません", outsideMaster, kNeitherSound}},
        {"drive-letter folders in the installed settings file",
         [&] { WriteFileAtomic(install / "vesoro1.ini", iniNaming("O:\\", "O:\\")); },
         {"1,0,wave.lzh,音声\\"},
         {"音声データは更新しません", "「O:\\」はインストール先とデータのフォルダの外のため、材料ファイルは変換しません。", kNeitherSound}},
        {"a \"..\" in the installed settings file's folders",
         [&] { WriteFileAtomic(install / "vesoro1.ini", iniNaming("..\\outside", "../outside/")); },
         {"1,0,wave.lzh,音声\\"},
         {"[DIR] WAV の「..\\outside」に「..」が含まれるため、音声データは更新しません。",
          "[DIR] MASTER の「../outside/」に「..」が含まれるため、材料ファイルは変換しません。", kNeitherSound}},
        {"folders through a link of the install folder",
         [&] {
             fs::create_directory_symlink(outside, install / "LNK");
             WriteFileAtomic(install / "vesoro1.ini", iniNaming((install / "LNK").string(), "LNK\\"));
         },
         {"1,0,wave.lzh,音声\\"},
         {"音声データは更新しません", kVoiceNotSound}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Arrange();
        arrangeOutside();
        script.Line(18) = "1";
        script.Line(20) = "1";
        script.records = c.records;
        c.arrange();
        const auto outsideBefore = FolderSnapshot(outside);
        messages.Clear();
        EXPECT_EQ(Run(), 1);
        const auto texts = Texts();
        ASSERT_EQ(texts.size(), c.expected.size()) << ::testing::PrintToString(texts);
        for (std::size_t i = 0; i < texts.size(); ++i) EXPECT_NE(texts[i].find(c.expected[i]), std::string::npos) << texts[i];
        EXPECT_EQ(FolderSnapshot(outside), outsideBefore);
        std::set<std::string> top;
        for (const auto& e : fs::directory_iterator(root.path())) top.insert(e.path().filename().string());
        EXPECT_EQ(top, (std::set<std::string>{"inst", "medium", "outside"}));
        fs::remove(install / "LNK");
    }
}

// A source that fails, found only at the last record, or a failure while the files are put in
// place: the installation is as before the update, and the message names what failed.
TEST_F(UpdateProcedureTest, AnUpdateThatFailsChangesNothing)
{
    WriteFileAtomic(install / "A.DAT", "old a");
    WriteFileAtomic(medium / "A.DAT", "new a");
    WriteLzh(medium / "PACK.lzh", {{"B.DAT", "new b"}, {"SUB\\C.DAT", "new c"}});
    WriteLzh(medium / "BAD.lzh", {{"D.DAT", "d"}, {"E.DAT", "e", true}});
    WriteLzh(medium / "LONG.lzh", {{"H.DAT", "short", false, 4000}});
    struct Case {
        std::string last;
        std::string message;
    };
    const std::vector<Case> cases = {
        {"1,1,BAD,", "BAD.lzh の「E.DAT」が壊れています。"},
        {"1,1,LONG,", "LONG.lzh の「H.DAT」が壊れています。"},
        {"1,0,NONE.DAT,MASTER\\", (dataFolder() / "MASTER" / "NONE.DAT").string() + "の更新に失敗しました。\n" +
                                      (medium / "NONE.DAT").string() + " が見つかりません。"},
        {"1,0,SUB,BIN\\", ""},  // SUB is a folder on the medium: the plain-file record refuses it
        // A link on the medium is not followed, and the system's reason is told in Japanese.
        {"1,0,LINK.DAT,MASTER\\", (dataFolder() / "MASTER" / "LINK.DAT").string() + "の更新に失敗しました。\n" +
                                      (medium / "LINK.DAT").string() + " を読めません。ファイルのあるべき場所にリンクがあります。"},
    };
    fs::create_directory(medium / "SUB");
    fs::create_symlink(medium / "A.DAT", medium / "LINK.DAT");
    InstanceLock(Folders::Home()).TryAcquire();  // the lock file the update takes, there before
    for (const Case& c : cases) {
        SCOPED_TRACE(c.last);
        script.records = {"1,0,A.DAT,", "1,1,PACK,", "1,0,A.DAT,MASTER\\", c.last};
        const auto installBefore = FolderSnapshot(install);
        const auto dataBefore = FolderSnapshot(dataFolder());
        messages.Clear();
        EXPECT_EQ(Run(), 1);
        ASSERT_EQ(Texts().size(), 1u);
        if (!c.message.empty()) EXPECT_EQ(Texts()[0], c.message + "|確認");
        else EXPECT_NE(Texts()[0].find("ファイルではありません"), std::string::npos) << Texts()[0];
        EXPECT_EQ(FolderSnapshot(install), installBefore);
        EXPECT_EQ(FolderSnapshot(dataFolder()), dataBefore);
    }
}

namespace {

// Two media that bring the same files, each tagged with its letter in its first byte: into the
// install folder (a plain file and an archive with folders) and into the data folder (a master
// and a material file that the conversions rewrite).
struct TaggedMedium {
    fs::path folder;
    UpdateInfo info;

    TaggedMedium(const fs::path& at, char tag)
        : folder(at)
    {
        fs::create_directories(folder);
        const std::string pad(4000, tag);
        const std::string t(1, tag);
        WriteFileAtomic(folder / "PROG.DAT", t + pad);
        WriteLzh(folder / "PACK.lzh", {{"X.DAT", t + pad}, {"SUB\\Y.DAT", t + pad}, {"Z.DAT", t}});
        WriteLzh(folder / "MASTERS.lzh", {{"M.mas", t + pad}});
        std::string rec(186, tag);
        rec.replace(6, 8, "000107 A");
        rec.replace(0, 1, t);
        WriteFileAtomic(folder / "zai001-3.mst", rec + "\r\n" + rec + "\r\n");
        ScriptLines script;
        script.Line(1) = "Hobarumitse " + t;  // the update's name, as a start that puts it back says
        script.Line(18) = "1";
        script.records = {"1,0,PROG.DAT,", "1,1,PACK,BIN\\", "1,1,MASTERS,MASTER", "1,0,zai001-3.mst,MASTER\\1\\"};
        script.Write(folder / "info.txt");
        ReadUpdateInfo(folder / "info.txt", info);
    }
    int Run(const fs::path& install) const { return CUpdateProcedure(info, folder).RunUpdate(install.string()); }
};

// The tags of the update's files: one letter when they are of one update, "mixed" when not.
std::string Tags(const fs::path& install, const fs::path& data, std::string* seen = nullptr)
{
    std::set<char> tags;
    std::string all;
    for (const fs::path& f : {install / "PROG.DAT", install / "BIN" / "X.DAT", install / "BIN" / "SUB" / "Y.DAT",
                              install / "BIN" / "Z.DAT", data / "MASTER" / "M.mas", data / "MASTER" / "1" / "zai001-3.mst"}) {
        const std::string bytes = ReadWholeFile(f).value_or("-");
        all += bytes.substr(0, 1);
        tags.insert(bytes[0]);
    }
    if (seen) *seen = all;
    return tags.size() == 1 ? std::string(1, *tags.begin()) : "mixed";
}

// Hidden files an update leaves behind (its staging folders, its work folder, the old files a
// unit kept), below `folder`.
std::vector<std::string> Leftovers(const fs::path& folder)
{
    std::vector<std::string> out;
    for (auto it = fs::recursive_directory_iterator(folder); it != fs::recursive_directory_iterator(); ++it) {
        const std::string name = it->path().filename().string();
        if (name[0] == '.') out.push_back(it->path().string());
    }
    return out;
}

// Whether the fault armed for `op` is still to come: the run is past its last such operation.
bool FaultStillArmed(FileOp op)
{
    for (int i = 0; i < 100000; ++i)
        if (FileFaultHit(op)) return true;
    return false;
}

}  // namespace

TEST_F(UpdateProcedureTest, AFailureAtAnyReadOrWriteLeavesOneUpdatesFiles)
{
    const TaggedMedium a(root.path() / "A", 'A');
    const TaggedMedium b(root.path() / "B", 'B');
    for (FileOp op : {FileOp::Open, FileOp::Read, FileOp::Write}) {
        bool done = false;
        // Every one of the first operations, then ever fewer (the archives are read in many pieces).
        for (int nth = 1; nth < 5000 && !done; nth += std::max(1, nth / 8)) {
            SCOPED_TRACE(::testing::Message() << "operation " << static_cast<int>(op) << ", fault " << nth);
            ASSERT_EQ(a.Run(install), 1);
            ASSERT_EQ(Tags(install, dataFolder()), "A");
            messages.Clear();
            InjectFileFault(op, nth, EIO);
            EXPECT_EQ(b.Run(install), 1);
            done = FaultStillArmed(op);
            ClearFileFaults();
            const std::string tags = Tags(install, dataFolder());
            ASSERT_NE(tags, "mixed");
            const auto texts = Texts();
            ASSERT_FALSE(texts.empty());
            // Either it failed and said which file, or it went through (a material conversion
            // that failed is said and the update goes on, as the conversions do, but is not then
            // called sound).
            bool converted = true;
            for (const std::string& t : texts) converted = converted && t.find("変換が正常に更新されませんでした") == std::string::npos;
            if (tags == "A") EXPECT_EQ(texts.size(), 1u) << texts.back();
            else if (converted) EXPECT_EQ(texts.back(), std::string(kDone) + "|確認");
            else EXPECT_EQ(texts.back(), kNotSound + std::string("|確認"));
            EXPECT_EQ(Leftovers(install), std::vector<std::string>{});
            EXPECT_EQ(Leftovers(dataFolder() / "MASTER"), std::vector<std::string>{});
            EXPECT_FALSE(fs::exists(UpdateUnit::WorkFolder()));
            messages.Clear();
        }
        EXPECT_TRUE(done) << "operation " << static_cast<int>(op);
    }
}

// Killed at any moment, an update leaves its files and the ones before it, never some of each,
// once the next start (here the updater's own) has put right what it found.
TEST_F(UpdateProcedureTest, AnUpdateKilledAnywhereLeavesOneUpdatesFiles)
{
    const TaggedMedium a(root.path() / "A", 'A');
    const TaggedMedium b(root.path() / "B", 'B');
    ASSERT_EQ(a.Run(install), 1);
    const int took = MicrosOf([&] { b.Run(install); });
    ASSERT_EQ(Tags(install, dataFolder()), "B");
    int mixed = 0, putBack = 0;
    // Each run brings the other update than the one installed, so that a start's message can be
    // held against what it left.
    KillAtRandom(KillCount(), 3 * took + 2000, [&](int) { (Tags(install, dataFolder()) == "A" ? b : a).Run(install); },
                 [&](int) {
                     const auto lines = UpdateUnit::Recover();
                     std::string seen;
                     const std::string tags = Tags(install, dataFolder(), &seen);
                     if (tags == "mixed") {
                         ++mixed;
                         ADD_FAILURE() << "program, pack x, y, z, master, material: " << seen;
                     }
                     if (!lines.empty()) {
                         ++putBack;
                         // The update said to be put back is not the one installed.
                         ASSERT_EQ(lines.size(), 1u);
                         const std::string said = tags == "A" ? "B" : "A";
                         EXPECT_EQ(lines[0], "「Hobarumitse " + said + "」の更新は完了していなかったため、更新前の状態に戻しました。")
                             << "installed: " << seen;
                     }
                     EXPECT_EQ(Leftovers(install), std::vector<std::string>{});
                     EXPECT_EQ(Leftovers(dataFolder() / "MASTER"), std::vector<std::string>{});
                     EXPECT_FALSE(fs::exists(UpdateUnit::WorkFolder()));
                 });
    EXPECT_EQ(mixed, 0);
    // Where the kills fell depends on the machine's load: recorded, not asserted.
    RecordProperty("updates_put_back", putBack);
}

namespace {

// A message service that ends the process at a given message, as a kill at that moment would.
class DieAt : public IMessageService {
public:
    explicit DieAt(std::string text) : text_(std::move(text)), scope_(this) {}
    int Show(const MessageRequest& request) override
    {
        if (request.text == text_) ::_exit(0);
        return IDOK;
    }

private:
    std::string text_;
    ScopedMessageService scope_;
};

}  // namespace

// Killed with its files in place but before it committed (here at the message of a material file
// that could not be converted): the next update, or the next start, puts the old files back
// first and says so.
TEST_F(UpdateProcedureTest, AnUpdateKilledInsideItsUnitIsPutBackAndSaidSo)
{
    const TaggedMedium a(root.path() / "A", 'A');
    const TaggedMedium b(root.path() / "B", 'B');
    const fs::path unconvertible = dataFolder() / "MASTER" / "1" / "zai002-3.mst";
    const auto killedInside = [&](const TaggedMedium& m) {
        fs::create_directories(unconvertible.parent_path());
        fs::create_symlink(dataFolder() / "MASTER" / "M.mas", unconvertible);
        const pid_t child = ::fork();
        if (child == 0) {
            DieAt die("材料ｻｲｽﾞ変換が正常に更新されませんでした。");
            m.Run(install);
            ::_exit(1);
        }
        int status = 0;
        ::waitpid(child, &status, 0);
        fs::remove(unconvertible);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        ASSERT_TRUE(fs::exists(UpdateUnit::RecordPath()));
    };
    const std::string putBack = "「Hobarumitse B」の更新は完了していなかったため、更新前の状態に戻しました。";

    ASSERT_NO_FATAL_FAILURE(killedInside(b));
    ASSERT_EQ(Tags(install, dataFolder()), "B");  // in place, not committed
    // No update while the program (or another update) runs on the data folder: its start would
    // put back what the update is doing.
    {
        InstanceLock program(Folders::Home());
        ASSERT_TRUE(program.TryAcquire());
        EXPECT_EQ(b.Run(install), 0);
        EXPECT_EQ(Texts(), (std::vector<std::string>{
                               "ミトセまたは別の更新が実行中のため、更新できません。ミトセを終了してから、もう一度更新して下さい。|エラー"}));
    }
    // The next start puts back what was there: nothing, and the folders the update made go.
    EXPECT_EQ(UpdateUnit::Recover(), std::vector<std::string>{putBack});
    EXPECT_EQ(Tags(install, dataFolder()), "-");
    EXPECT_FALSE(fs::exists(install / "BIN"));
    EXPECT_EQ(Leftovers(install), std::vector<std::string>{});
    EXPECT_FALSE(fs::exists(UpdateUnit::WorkFolder()));

    // So does the next update, before it goes on.
    ASSERT_EQ(a.Run(install), 1);
    ASSERT_NO_FATAL_FAILURE(killedInside(b));
    ASSERT_EQ(Tags(install, dataFolder()), "B");
    messages.Clear();
    EXPECT_EQ(b.Run(install), 1);
    EXPECT_EQ(Texts(), (std::vector<std::string>{putBack + "|確認", std::string(kDone) + "|確認"}));
    EXPECT_EQ(Tags(install, dataFolder()), "B");
    EXPECT_EQ(Leftovers(install), std::vector<std::string>{});
    EXPECT_FALSE(fs::exists(UpdateUnit::WorkFolder()));
}

// What a start finds of an update without its unit's record: only one that had staged and not
// yet begun to replace files is said to be put back; one that never began, or had committed and
// was clearing its work folder when killed, changed nothing to put back and is not named.
TEST_F(UpdateProcedureTest, AStartNamesOnlyAnUpdateItPutBack)
{
    UpdateUnit::Plan plan;
    plan.title = "Hobarumitse B";
    plan.stages = {install / UpdateUnit::kInstallStageName};
    struct Case {
        const char* found;
        bool withPlan, withMark;
        std::vector<std::string> said;
    };
    const std::vector<Case> cases = {
        {"an empty work folder", false, false, {}},
        {"the plan", true, false, {"「Hobarumitse B」の更新は完了していなかったため、更新前の状態に戻しました。"}},
        {"the plan and the mark", true, true, {}},
        {"the mark", false, true, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.found);
        fs::create_directories(UpdateUnit::WorkFolder());
        fs::create_directories(plan.stages[0]);
        if (c.withPlan) {
            ASSERT_TRUE(UpdateUnit::WritePlan(plan));
        }
        if (c.withMark) WriteFileAtomic(UpdateUnit::InstalledMark(), "");
        EXPECT_EQ(UpdateUnit::Recover(), c.said);
        EXPECT_FALSE(fs::exists(UpdateUnit::WorkFolder()));
        EXPECT_EQ(fs::exists(plan.stages[0]), !c.withPlan);  // a staging folder goes by the plan
        fs::remove_all(plan.stages[0]);
    }
}
