/*
 * Runs start-up and shut-down with steps that only note their names, so the order and the early
 * ends can be compared as plain lists. Run and Shutdown are called on the same sequence object,
 * because how far Run came decides which settings are written at the end. The other tests cover
 * the boxes for missing components, the global layout values set for each system kind, and the
 * command-line arguments that are answered or refused before the program starts.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/LayoutGlobals.h"
#include "shell/ProgramInfo.h"
#include "shell/RequiredComponents.h"
#include "shell/StartupSequence.h"
#include "support/TestEnv.h"

namespace {

// The steps hold a pointer to this object, so it must stay in place and outlive them.
struct Recorder {
    std::vector<std::string> calls;
    // What the four steps that can fail will return. They are read when a step runs, and with all
    // of them true the start goes through to the menu.
    bool components = true, dataFolder = true, lock = true, frame = true;

    StartupSteps Steps()
    {
        StartupSteps s;
        // The name is noted before the result is returned, so a step that fails is still in the
        // list.
        s.checkRequiredComponents = [this] { calls.push_back("components"); return components; };
        s.checkDataFolder = [this] { calls.push_back("data"); return dataFolder; };
        s.acquireInstanceLock = [this] { calls.push_back("lock"); return lock; };
        s.applyLayout = [this] { calls.push_back("layout"); };
        s.createWorkFolders = [this] { calls.push_back("folders"); };
        s.loadGlobalSettings = [this] { calls.push_back("settings"); };
        s.registerDocTemplates = [this] { calls.push_back("templates"); };
        s.createMainFrame = [this] { calls.push_back("frame"); return frame; };
        s.openMainMenu = [this] { calls.push_back("menu"); };
        return s;
    }
    ShutdownSteps Exit()
    {
        ShutdownSteps s;
        s.writeContractorForm = [this] { calls.push_back("contractor"); };
        s.writeStandardTrade = [this] { calls.push_back("trade"); };
        s.writeAtExit = [this] { calls.push_back("atexit"); };
        s.releaseInstanceLock = [this] { calls.push_back("unlock"); };
        return s;
    }
};

using Calls = std::vector<std::string>;

TEST(StartupSequence, RunsInOrderAndShutsDownInOrder)
{
    Recorder r;
    StartupSequence seq;
    EXPECT_TRUE(seq.Run(r.Steps()));
    seq.Shutdown(r.Exit());
    EXPECT_EQ(r.calls, (Calls{"components", "data", "lock", "layout", "folders", "settings", "templates",
                              "frame", "menu", "contractor", "trade", "atexit", "unlock"}));
    // Still true after the unlock step: it tells that this run got the lock, not that the lock is
    // held now.
    EXPECT_TRUE(seq.DataFolderHeld());
}

TEST(StartupSequence, EarlyEndsWriteNoSettings)
{
    // The four flags stand in the order in which their steps run, and in each case exactly one is
    // false.
    struct Case {
        bool components, dataFolder, lock, frame;
        Calls expected;
    } cases[] = {
        {false, true, true, true, {"components", "unlock"}},
        // A data folder that cannot be written: nothing in it is touched, not even the lock.
        {true, false, true, true, {"components", "data", "unlock"}},
        // A second instance: nothing else runs, and shut-down leaves every file alone.
        {true, true, false, true, {"components", "data", "lock", "unlock"}},
        // The frame failed after the settings were read: they are written back as usual.
        {true, true, true, false,
         {"components", "data", "lock", "layout", "folders", "settings", "templates", "frame", "contractor",
          "trade", "atexit", "unlock"}},
    };
    for (const Case& c : cases) {
        Recorder r;
        r.components = c.components;
        r.dataFolder = c.dataFolder;
        r.lock = c.lock;
        r.frame = c.frame;
        // A new sequence for each case, since Shutdown depends on what the Run before it reached.
        StartupSequence seq;
        EXPECT_FALSE(seq.Run(r.Steps()));
        // Shutdown also follows a failed Run. The unlock step runs even when the lock was never
        // asked for, so a real one must cope with having nothing to release.
        seq.Shutdown(r.Exit());
        EXPECT_EQ(r.calls, c.expected);
    }
}

TEST(StartupSequence, GlobalSettingsLoadInTheirOrder)
{
    Calls calls;
    GlobalSettingsLoaders l;
    l.background = [&] { calls.push_back("background"); };
    l.unitTable = [&] { calls.push_back("units"); };
    l.standardTrade = [&] { calls.push_back("trade"); };
    l.ownCompany = [&] { calls.push_back("company"); };
    l.contractorForm = [&] { calls.push_back("contractor"); };
    l.cadLink = [&] { calls.push_back("cad"); };
    LoadGlobalSettings(l);
    EXPECT_EQ(calls, (Calls{"background", "units", "trade", "company", "contractor", "cad"}));
    // Loaders left empty have to be skipped; calling an empty std::function throws.
    LoadGlobalSettings(GlobalSettingsLoaders{});  // owners not landed yet: nothing to call
}

class RequiredComponentsTest : public DataFolderTest {};

TEST_F(RequiredComponentsTest, BothMissingShowTwoBoxesGridFirst)
{
    EXPECT_TRUE(DatabaseEngineUsable());
    EXPECT_TRUE(CheckRequiredComponents(true, true));
    EXPECT_TRUE(messages.Messages().empty());
    // The first failure does not end the check, so the user learns of both missing parts in one
    // start.
    EXPECT_FALSE(CheckRequiredComponents(false, false));
    ASSERT_EQ(messages.Messages().size(), 2u);
    EXPECT_EQ(messages.Messages()[0].text, "SS32X25.OCX がレジストリに登録されていません。");
    EXPECT_EQ(messages.Messages()[1].text, "Dao350.dllがインストールされていません。");
    EXPECT_EQ(messages.Messages()[0].icon, MsgIcon::Error);
    EXPECT_EQ(messages.Messages()[1].icon, MsgIcon::Error);
    messages.Clear();
    // The first argument stands for the grid and the second for the database engine, so only the
    // second box is shown here.
    EXPECT_FALSE(CheckRequiredComponents(true, false));
    EXPECT_EQ(messages.Messages().size(), 1u);
}

TEST(LayoutGlobals, OldSystemsGetTheTightLayout)
{
    // Kinds 1 to 4 get rows of 16.0 with text moved by 1 and heights by -2; the kinds on either
    // side keep 18.0, 0 and 0.
    const struct {
        int kind;
        double row;
        int offset, adjust;
    } cases[] = {{0, 18.0, 0, 0}, {1, 16.0, 1, -2}, {2, 16.0, 1, -2}, {3, 16.0, 1, -2},
                 {4, 16.0, 1, -2}, {5, 18.0, 0, 0}, {6, 18.0, 0, 0}};
    // The values are globals that keep their last setting. Kind 5 comes right after a tight kind,
    // so it passes only if the call puts all three back instead of leaving them alone.
    for (const auto& c : cases) {
        EXPECT_EQ(ApplyOsLayoutAdjustments(c.kind), c.kind);
        EXPECT_EQ(DefaultGridRowHeight, c.row) << c.kind;
        EXPECT_EQ(LayoutTextOffset, c.offset) << c.kind;
        EXPECT_EQ(LayoutHeightAdjust, c.adjust) << c.kind;
    }
    // Being last, this also leaves the normal layout in the globals for tests that run later.
    EXPECT_EQ(ApplyOsLayoutAdjustments(GetWindowsKind()), 0);  // this system: 18.0 / 0 / 0
    EXPECT_EQ(DefaultGridRowHeight, 18.0);
}

}  // namespace

// --version and --help are answered before anything starts; other arguments go on to Qt. The
// version is the build's, the one the version dialog shows.
TEST(CommandLineAnswerTest, VersionAndHelpAreAnsweredOtherArgumentsStart)
{
    const std::string version = std::string("Hobarumitse ") + ProgramVersion() + "\n";
    EXPECT_NE(std::string(ProgramVersion()).find('.'), std::string::npos);
    EXPECT_EQ(CommandLineAnswer({"Hobarumitse", "--version"}), version);
    // The short form is found behind other options, so the position of the argument does not
    // matter.
    EXPECT_EQ(CommandLineAnswer({"Hobarumitse", "-platform", "offscreen", "-v"}), version);
    for (const char* help : {"--help", "-h"}) {
        const auto text = CommandLineAnswer({"Hobarumitse", help});
        // Stops here when there is no answer, because the lines below dereference it.
        ASSERT_TRUE(text);
        EXPECT_EQ(text->rfind("使い方: Hobarumitse", 0), 0u);
        EXPECT_NE(text->find(ProgramVersion()), std::string::npos);
    }
    // No value means that the program should go on and start.
    EXPECT_EQ(CommandLineAnswer({"Hobarumitse"}), std::nullopt);
    EXPECT_EQ(CommandLineAnswer({"Hobarumitse", "-platform", "xcb"}), std::nullopt);
}

// What Qt leaves of the arguments is refused, naming the first: a mistyped option does not start
// the program as if it had not been given.
TEST(CommandLineAnswerTest, ArgumentsLeftAfterQtAreRefusedByName)
{
    // The first entry is the program's own name and is not checked; a wholly empty list is
    // accepted too.
    EXPECT_EQ(UnknownArgumentMessage({"Hobarumitse"}), std::nullopt);
    EXPECT_EQ(UnknownArgumentMessage({}), std::nullopt);
    // A leading dash makes it an option in the message, and the x after it is not mentioned.
    EXPECT_EQ(UnknownArgumentMessage({"Hobarumitse", "--bogus", "x"}),
              "Hobarumitse: 不明なオプションです: --bogus\n使い方は Hobarumitse --help で表示します。\n");
    EXPECT_EQ(UnknownArgumentMessage({"Hobarumitse", "見積.KJH"}),
              "Hobarumitse: 不明な引数です: 見積.KJH\n使い方は Hobarumitse --help で表示します。\n");
    // A single dash with nothing after it is called an argument, not an option.
    EXPECT_EQ(UnknownArgumentMessage({"Hobarumitse", "-"}),
              "Hobarumitse: 不明な引数です: -\n使い方は Hobarumitse --help で表示します。\n");
}
