#include <gtest/gtest.h>

#include "platform/FileIo.h"
#include "platform/Spawn.h"
#include "support/TestEnv.h"

// The child is a shell only on the far side of the spawn: it writes each argument it received
// on its own line, so the test sees exactly what reached the program.
TEST(SpawnTest, ArgumentsReachTheChildVerbatim)
{
    TempDir dir;
    const auto out = dir.path() / "args.txt";
    const std::vector<std::string> tricky = {
        "two words", "\"quoted\"", "it's", "a;b && c", "$HOME", "*", "", "見積 請求.dat", "back\\slash"};
    std::vector<std::string> args = {"-c", "for a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"$0\"",
                                     out.string()};
    args.insert(args.end(), tricky.begin(), tricky.end());
    auto status = RunAndWait("/bin/sh", args);
    ASSERT_TRUE(status);
    EXPECT_TRUE(status->Succeeded());
    std::string expected;
    for (const auto& a : tricky) expected += a + "\n";
    EXPECT_EQ(ReadWholeFile(out).value_or("?"), expected);
}

TEST(SpawnTest, ExitStatusSignalAndWorkingFolder)
{
    TempDir dir;
    auto status = RunAndWait("/bin/sh", {"-c", "exit 3"});
    ASSERT_TRUE(status);
    EXPECT_TRUE(status->exited);
    EXPECT_EQ(status->exitCode, 3);
    EXPECT_FALSE(status->Succeeded());

    status = RunAndWait("/bin/sh", {"-c", "pwd > here.txt"}, dir.path());
    ASSERT_TRUE(status && status->Succeeded());
    EXPECT_EQ(ReadWholeFile(dir.path() / "here.txt").value_or(""), dir.path().string() + "\n");

    // A bare name is looked up in PATH.
    status = RunAndWait("true", {});
    ASSERT_TRUE(status);
    EXPECT_TRUE(status->Succeeded());

    ChildProcess child;
    ASSERT_TRUE(child.Start("/bin/sh", {"-c", "exec sleep 30"}));
    EXPECT_FALSE(child.Poll());
    child.Terminate();
    auto ended = child.Poll();
    ASSERT_TRUE(ended);
    EXPECT_FALSE(ended->exited);
    EXPECT_EQ(ended->signal, SIGTERM);
}

TEST(SpawnTest, MissingProgramIsReportedNotStarted)
{
    TempDir dir;
    std::string error;
    EXPECT_FALSE(RunAndWait(dir.path() / "no such program", {}, {}, &error));
    EXPECT_NE(error.find("no such program"), std::string::npos);
    EXPECT_FALSE(RunAndWait("/bin/sh", {"-c", "true"}, dir.path() / "missing folder", &error));
    // A file that is not executable.
    ASSERT_TRUE(WriteFileAtomic(dir.path() / "plain.txt", std::string_view("text")));
    EXPECT_FALSE(RunAndWait(dir.path() / "plain.txt", {}));
}
