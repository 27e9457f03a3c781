#include <gtest/gtest.h>
#include <sys/stat.h>

#include "platform/DriveTable.h"
#include "platform/FileIo.h"
#include "platform/Registry.h"
#include "support/TestEnv.h"
#include "updater/LzhWriter.h"
#include "updater/ProfileFile.h"
#include "updater/ScriptFixture.h"
#include "updater/UpdateProcedure.h"

namespace fs = std::filesystem;

namespace {

std::string Sjis(const char* utf8) { return Utf8ToCp932(utf8).value(); }

const char* kDone = "システムは正常に更新されました。";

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
        {"named ini outside", [&] { script.Line(19) = "../inst/vesoro1.ini"; }, "", wrongFolder},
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
        {"1,0,NONE.DAT,", (install / "NONE.DAT").string() + "の更新に失敗しました。|確認"},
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
