/*
 * Checks how a CAD program is located, remembered and run on one drawing. The first fixture plants
 * plain files as the program and compares the folder taken from the settings file with the one
 * taken from the registry; Load reads both, so a test writes them before calling it. The second
 * fixture builds a whole CAD folder around a runnable program that logs what it saw, which lets a
 * test compare the state during the run with the state afterwards. SetCadDir stores the folder and
 * refreshes the found flag itself, so the launch tests need no Load. The lists a run leaves are
 * then read back through the take-off reader.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <map>

#include "cad/CadKankyou.h"
#include "cad/CadShuukei.h"
#include "common/Folders.h"
#include "platform/Cp932.h"
#include "platform/FileIo.h"
#include "platform/Registry.h"
#include "support/AsOrdinaryUser.h"
#include "support/TestEnv.h"
#include "platform/WindowsFolder.h"

namespace {

class CadKankyouTest : public DataFolderTest {
protected:
    // The program is an ordinary file holding one byte, without execute permission being set,
    // because finding a CAD only needs the file to be there. The tests pass MAIN.EXE, main and
    // main.exe, and each of these names has to be recognised.
    std::filesystem::path MakeCad(const char* name, const char* program = "main.exe")
    {
        const auto folder = dataFolder() / name;
        std::filesystem::create_directories(folder);
        std::ofstream(folder / program) << "x";
        return folder;
    }
    CCadKankyou cad;
};

TEST_F(CadKankyouTest, FolderFromTheSettingsFile)
{
    const auto folder = MakeCad("CADフォルダ", "MAIN.EXE");
    // The settings file holds CP932 bytes while CadFolder() gives UTF-8, so the Japanese folder
    // name proves the conversion on the way in. Dereferencing the result requires a path that
    // CP932 can represent.
    ASSERT_TRUE(WriteFileAtomic(CadSettingsFile(), *Utf8ToCp932(folder.string())));
    cad.Load();
    EXPECT_TRUE(cad.Found());
    EXPECT_EQ(cad.CadFolder(), folder.string());
}

TEST_F(CadKankyouTest, RegistryOpenCommandWhenTheFileNamesNoCad)
{
    const auto empty = dataFolder() / "empty";
    std::filesystem::create_directories(empty);
    // This folder exists but holds no program, so the settings file alone cannot satisfy Load and
    // the registry is consulted next.
    ASSERT_TRUE(WriteFileAtomic(CadSettingsFile(), empty.string()));
    const auto folder = MakeCad("cad2", "main");
    // The value has the shape of a Windows open command: the quoted program, then the quoted
    // placeholder. The CAD folder is the parent of the quoted path, so .../cad2/main gives
    // .../cad2.
    ASSERT_TRUE(Registry::SetValue(kCadOpenCommandKey, "", "\"" + (folder / "main").string() + "\" \"%1\""));
    cad.Load();
    EXPECT_TRUE(cad.Found());
    EXPECT_EQ(cad.CadFolder(), folder.string());
}

TEST_F(CadKankyouTest, NoCadLeavesTheFlagClear)
{
    // Neither source exists yet, so this first Load covers the case of nothing to read.
    cad.Load();
    EXPECT_FALSE(cad.Found());
    const auto folder = dataFolder() / "nocad";
    std::filesystem::create_directories(folder / "main.exe");  // a folder, not a program
    ASSERT_TRUE(WriteFileAtomic(CadSettingsFile(), folder.string()));
    // Without quotes no program path is taken from the command, so this second source fails as
    // well and the folder from the settings file stays in place.
    ASSERT_TRUE(Registry::SetValue(kCadOpenCommandKey, "", "unquoted path"));
    cad.Load();
    EXPECT_FALSE(cad.Found());
    EXPECT_EQ(cad.CadFolder(), folder.string());  // kept as read
}

TEST_F(CadKankyouTest, SetCadDirWritesTheFolderAloneAndLoadKeepsALineFeed)
{
    const auto folder = MakeCad("設定CAD");
    EXPECT_TRUE(cad.SetCadDir(folder.string()));
    EXPECT_TRUE(cad.Found());
    // The bytes must equal the path exactly: a line end added by SetCadDir would become part of
    // the folder name at the next Load, as the line feed case below shows.
    EXPECT_EQ(ReadWholeFile(CadSettingsFile()).value_or(""), *Utf8ToCp932(folder.string()));
    CCadKankyou again;
    again.Load();
    EXPECT_TRUE(again.Found());
    EXPECT_EQ(again.CadFolder(), folder.string());

    // A line feed typed after the folder is part of it: that folder has no CAD.
    ASSERT_TRUE(WriteFileAtomic(CadSettingsFile(), *Utf8ToCp932(folder.string() + "\n")));
    again.Load();
    EXPECT_FALSE(again.Found());
    EXPECT_EQ(again.CadFolder(), folder.string() + "\n");

    // The removed program is noticed at once; the flag keeps the start-up result.
    std::filesystem::remove(folder / "main.exe");
    EXPECT_FALSE(cad.IsCadFound());
    EXPECT_TRUE(cad.Found());
    // Storing the same folder again looks for the program anew, which is what finally clears the
    // flag.
    cad.SetCadDir(folder.string());
    EXPECT_FALSE(cad.Found());
}

TEST_F(CadKankyouTest, ARegistryValueOfMoreThanHundredBytesIsNotRead)
{
    const auto folder = MakeCad("c", "main");
    const std::string command = "\"" + (folder / "main").string() + "\"";
    // The filler brings the value to exactly 99 bytes: the command, one blank, then 99 - size - 1
    // letters. The subtraction is unsigned, so the command must stay at 98 bytes or fewer; a
    // longer data folder path would wrap it to a huge count.
    std::string padded = command + " " + std::string(99 - command.size() - 1, 'x');  // 99 bytes fit
    ASSERT_EQ(padded.size(), 99u);
    ASSERT_TRUE(Registry::SetValue(kCadOpenCommandKey, "", padded));
    cad.Load();
    EXPECT_TRUE(cad.Found());
    // One more letter makes 100 bytes. The quoted program at the front is unchanged, so only the
    // length can make this Load fail.
    ASSERT_TRUE(Registry::SetValue(kCadOpenCommandKey, "", padded + "x"));
    cad.Load();
    EXPECT_FALSE(cad.Found());
}

// Adds a runnable CAD to the data folder. A fatal failure in SetUp keeps the test body from
// running, so the tests can rely on a CAD that was found and on files that exist.
class CadLaunchTest : public CadKankyouTest {
protected:
    void SetUp() override
    {
        CadKankyouTest::SetUp();
        cadFolder = dataFolder() / "CAD";
        for (const char* sub : {"DENKID", "KIKAID", "SETTEI"}) std::filesystem::create_directories(cadFolder / sub);
        const auto built = BuildFolder() / "cad" / "main";
        // A link rather than a copy: the program found in the CAD folder is the one from the build
        // folder.
        std::filesystem::create_symlink(built, cadFolder / "main");
        // Each file exists in three versions with different text. The one in the CAD folder
        // matches neither of the other two, so reading "linked" during the run and "ordinary"
        // after it proves that both copies were made.
        for (const char* name : {"CadWindow.mnu", "CmdPanel.def"}) {
            ASSERT_TRUE(WriteFileAtomic(Folders::Home() / (std::string("qe2") + name), std::string("linked ") + name));
            ASSERT_TRUE(WriteFileAtomic(Folders::Home() / (std::string("recv2") + name), std::string("ordinary ") + name));
            ASSERT_TRUE(WriteFileAtomic(cadFolder / name, "as the CAD left it"));
        }
        // Leftovers of an earlier run. The first two must be empty when the program starts, while
        // SYUUKEI9.CSV must survive and be read with the new lists.
        ASSERT_TRUE(WriteFileAtomic(cadFolder / "DENKID" / "hiroisyuukei.CSV", "old,list\r\n"));
        ASSERT_TRUE(WriteFileAtomic(cadFolder / "KIKAID" / "ki_syuukei_1.CSV", "old,list\r\n"));
        ASSERT_TRUE(WriteFileAtomic(cadFolder / "KIKAID" / "SYUUKEI9.CSV", "K9,kept,s,1,m\r\n"));
        // Tells the program which lists to write: a bracketed path opens a list and the lines
        // below it are its content. This text is UTF-8 with line feeds, whereas the lists come out
        // in CP932 with CR LF. The last path would land in the data folder, outside the CAD
        // folder, and must produce no file.
        ASSERT_TRUE(WriteFileAtomic(cadFolder / "cadlists.txt",
                                    "[DENKID/hiroisyuukei.CSV]\n\"1001\",\"ケーブル\",\"CV 5.5-3C\",12.34,\"本\"\n"
                                    "[KIKAID/SYUUKEI1.CSV]\nK1,弁,25A,2,個\n[../escape.CSV]\nx\n"));
        cad.SetCadDir(cadFolder.string());
        ASSERT_TRUE(cad.Found());
    }
    // Splits the program's log into name and value at the first equals sign, so a value may
    // contain more of them, as CADMODE=1 does. Line ends inside a value are logged as the visible
    // characters \r\n, which keeps an entry on one line. Lines without an equals sign are skipped,
    // and a missing log gives an empty map.
    std::map<std::string, std::string> Log()
    {
        std::map<std::string, std::string> log;
        const std::string text = ReadWholeFile(cadFolder / "standin.log").value_or("");
        size_t start = 0;
        while (start < text.size()) {
            const size_t nl = text.find('\n', start);
            const std::string line = text.substr(start, nl - start);
            const size_t eq = line.find('=');
            if (eq != std::string::npos) log[line.substr(0, eq)] = line.substr(eq + 1);
            start = nl == std::string::npos ? text.size() : nl + 1;
        }
        return log;
    }
    std::filesystem::path cadFolder;
};

TEST_F(CadLaunchTest, RunsTheCadLinkedAndPutsItBack)
{
    // Blanks, quotes, a semicolon and Japanese letters would break up or change if the path went
    // through a shell or were split. The drawing itself is not created; only its path matters
    // here.
    const auto drawing = dataFolder() / "図面" / "plan \"one\"; two.tcf";
    ASSERT_EQ(cad.LaunchCad(drawing), 1);
    auto log = Log();
    EXPECT_EQ(log["argc"], "1");  // the program and exactly one argument
    EXPECT_EQ(log["arg1"], drawing.string());
    EXPECT_EQ(log["cadmode.ini"], "[SYSTEM]\\r\\nCADMODE=1\\r\\n");
    EXPECT_EQ(log["to_cad.atr"], "2\\r\\n");
    EXPECT_EQ(log["CadWindow.mnu"], "linked CadWindow.mnu");
    EXPECT_EQ(log["CmdPanel.def"], "linked CmdPanel.def");
    EXPECT_EQ(log["hiroisyuukei.CSV"], "");
    EXPECT_EQ(log["KIKAID/ki_syuukei_1.CSV"], "");
    EXPECT_EQ(log["KIKAID/SYUUKEI9.CSV"], "K9,kept,s,1,m\\r\\n");  // not emptied

    // The ordinary state is back.
    EXPECT_EQ(ReadWholeFile(CadModeFile()).value_or(""), "[SYSTEM]\r\nCADMODE=0\r\n");
    EXPECT_FALSE(std::filesystem::exists(cadFolder / "SETTEI" / "to_cad.atr"));
    EXPECT_EQ(ReadWholeFile(cadFolder / "CadWindow.mnu").value_or(""), "ordinary CadWindow.mnu");
    EXPECT_EQ(ReadWholeFile(cadFolder / "CmdPanel.def").value_or(""), "ordinary CmdPanel.def");
    EXPECT_FALSE(std::filesystem::exists(dataFolder() / "escape.CSV"));

    // The lists the CAD wrote, in CP932, read in order.
    EXPECT_EQ(ReadWholeFile(cadFolder / "DENKID" / "hiroisyuukei.CSV").value_or(""),
              *Utf8ToCp932("\"1001\",\"ケーブル\",\"CV 5.5-3C\",12.34,\"本\"\r\n"));
    std::vector<CadShuukeiRec> items;
    const auto counts = ReadCadShuukei(CadListFiles(cad.ElectricalListPath(), cad.MechanicalListFolder()), 500,
                                       CadShuukeiKind::Bugake, items);
    // One line from each of three lists: the cable, K1 written by this run, and K9 from the list
    // that was kept.
    EXPECT_EQ(counts.seen, 3);
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(Cp932ToUtf8(SjisFieldText(items[0].name)), "ケーブル");
    EXPECT_EQ(SjisFieldText(items[1].code), "K1");
    EXPECT_EQ(SjisFieldText(items[2].code), "K9");
}

TEST_F(CadLaunchTest, WithoutACadProgramNothingIsTouchedAndAFailedStartStillRestores)
{
    // The flag is still set from SetUp, so the 0 below has to come from a fresh look at the
    // folder.
    std::filesystem::remove(cadFolder / "main");
    const auto before = FolderSnapshot(dataFolder());
    EXPECT_EQ(cad.LaunchCad(dataFolder() / "x.tcf"), 0);
    EXPECT_EQ(FolderSnapshot(dataFolder()), before);
    EXPECT_FALSE(std::filesystem::exists(CadModeFile()));

    // A program that cannot start: the run counts as made and the CAD is put back.
    ASSERT_TRUE(WriteFileAtomic(cadFolder / "MAIN.EXE", "not a program"));
    EXPECT_EQ(cad.LaunchCad(dataFolder() / "x.tcf"), 1);
    EXPECT_EQ(ReadWholeFile(CadModeFile()).value_or(""), "[SYSTEM]\r\nCADMODE=0\r\n");
    EXPECT_FALSE(std::filesystem::exists(cadFolder / "SETTEI" / "to_cad.atr"));
    EXPECT_EQ(ReadWholeFile(cadFolder / "CadWindow.mnu").value_or(""), "ordinary CadWindow.mnu");
    // The fallback "x" tells a missing file from an empty one: the list was emptied before the
    // failed start and must still exist.
    EXPECT_EQ(ReadWholeFile(cadFolder / "DENKID" / "hiroisyuukei.CSV").value_or("x"), "");
}

// A CAD installed where this user cannot write (for all users) leaves its lists in the data
// folder's WORK/CAD, where the take-offs then read them; its own folder is left alone.
TEST_F(CadLaunchTest, ACadFolderThisUserCannotWriteHasItsListsInTheDataFolder)
{
    // Permission bits do not hold back root, for whom the folders below would stay writable and
    // the fallback would not be taken.
    HB_RUN_AS_ORDINARY_USER();
    const auto lists = Folders::Work() / "CAD";
    EXPECT_EQ(CadListFolder(cadFolder), cadFolder);
    const std::filesystem::path folders[] = {cadFolder / "DENKID", cadFolder / "KIKAID", cadFolder / "SETTEI", cadFolder};
    for (const auto& f : folders) std::filesystem::permissions(f, std::filesystem::perms(0555));
    // Writable again at the end, however the test ends, so that the data folder can go.
    struct Restore {
        // The pointer carries no length, so the 4 in the loop must match the array. The array is
        // declared before this object and therefore outlives it.
        const std::filesystem::path* folders;
        ~Restore()
        {
            std::error_code ec;
            // The overload with an error code does not throw on a file system error, which matters
            // in a destructor that may run while a test is already failing.
            for (int i = 0; i < 4; ++i) std::filesystem::permissions(folders[i], std::filesystem::perms(0755), ec);
        }
    } restore{folders};
    EXPECT_EQ(CadListFolder(cadFolder), lists);

    ASSERT_EQ(cad.LaunchCad(dataFolder() / "x.tcf"), 1);
    EXPECT_EQ(cad.ElectricalListPath(), lists / "DENKID" / "hiroisyuukei.CSV");
    EXPECT_EQ(cad.MechanicalListFolder(), lists / "KIKAID");
    EXPECT_NE(ReadWholeFile(lists / "standin.log").value_or("").find("argc=1"), std::string::npos);
    std::vector<CadShuukeiRec> items;
    ReadCadShuukei(CadListFiles(cad.ElectricalListPath(), cad.MechanicalListFolder()), 500, CadShuukeiKind::Bugake, items);
    // The cable and K1 only. K9 stays in the CAD's own folder, which is no longer where the lists
    // are read.
    ASSERT_EQ(items.size(), 2u);  // the lists of this run, not the old ones of the CAD's folder
    EXPECT_EQ(Cp932ToUtf8(SjisFieldText(items[0].name)), "ケーブル");
    EXPECT_EQ(SjisFieldText(items[1].code), "K1");
    EXPECT_EQ(ReadWholeFile(cadFolder / "DENKID" / "hiroisyuukei.CSV").value_or(""), "old,list\r\n");

    // A second run empties the first one's lists before the CAD starts.
    ASSERT_TRUE(WriteFileAtomic(lists / "KIKAID" / "ki_syuukei_2.CSV", "stale\r\n"));
    ASSERT_EQ(cad.LaunchCad(dataFolder() / "x.tcf"), 1);
    // The name followed directly by an equals sign and a line end shows that the stale list was
    // present but empty when the program looked.
    EXPECT_NE(ReadWholeFile(lists / "standin.log").value_or("").find("KIKAID/ki_syuukei_2.CSV=\n"), std::string::npos);
}

}  // namespace
