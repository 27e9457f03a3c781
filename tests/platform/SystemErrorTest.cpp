#include "platform/SystemError.h"

#include <cerrno>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "platform/BinaryFile.h"
#include "platform/FileFaults.h"
#include "platform/FileUnit.h"
#include "platform/Spawn.h"
#include "support/TestEnv.h"

namespace {

std::vector<std::string> logged;

// Japanese text only: no ASCII letter (a path or number aside, which the cases hold none of).
bool NoAsciiLetters(const std::string& text)
{
    for (char c : text)
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) return false;
    return !text.empty();
}

class SystemErrorTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        logged.clear();
        SetSystemErrorSink([](std::string_view line) { logged.emplace_back(line); });
    }
    void TearDown() override
    {
        SetSystemErrorSink(nullptr);
        ClearFileFaults();
    }
};

TEST_F(SystemErrorTest, TheUsualErrorsHaveTheirSentenceAndTheRestTheirNumber)
{
    const struct {
        int err;
        const char* text;
    } cases[] = {
        {ENOSPC, "ディスクの空き容量が足りません。"},
        {EACCES, "アクセスが許可されていません。"},
        {EPERM, "アクセスが許可されていません。"},
        {EROFS, "書き込みが禁止されたディスクです。"},
        {ENOENT, "ファイルまたはフォルダーが見つかりません。"},
        {ELOOP, "ファイルのあるべき場所にリンクがあります。"},
        {EIO, "ディスクの読み書きでエラーが起きました。"},
        {EFBIG, "ファイルが大きすぎます。"},
        {EMFILE, "システムのエラーが起きました（エラー番号 24）。"},
    };
    for (const auto& c : cases) EXPECT_EQ(SystemErrorText(c.err), c.text) << c.err;
    EXPECT_TRUE(logged.empty());
    EXPECT_EQ(LoggedSystemError("/m/a.lzh", ELOOP), "ファイルのあるべき場所にリンクがあります。");
    EXPECT_EQ(logged, std::vector<std::string>{"/m/a.lzh: Too many levels of symbolic links"});
}

// One failure of each layer that hands its text to a message: a save, a unit of several files and
// a program to start. Each says it in Japanese.
TEST_F(SystemErrorTest, FailuresOfTheFileLayerAreToldInJapanese)
{
    TempDir dir;
    const auto path = dir.path() / "a.bin";
    BinaryFile f;
    ASSERT_TRUE(f.Open(path, BinaryFile::Access::ReadWriteCreate));
    ASSERT_TRUE(f.WriteAt(0, "abc", 3));
    InjectFileFault(FileOp::Write, 1, ENOSPC);
    EXPECT_FALSE(f.Close());
    EXPECT_EQ(f.LastError(), "ディスクの空き容量が足りません。");
    ASSERT_FALSE(logged.empty());
    EXPECT_NE(logged.back().find("No space left on device"), std::string::npos);

    // A file whose save journal was set aside: not saved before it was read again.
    ASSERT_TRUE(WriteFileAtomic(path, "old"));
    ASSERT_TRUE(WriteFileAtomic(BinaryFile::JournalPath(path), std::string(64, '\0')));
    EXPECT_FALSE(f.Open(path, BinaryFile::Access::Read));
    EXPECT_TRUE(NoAsciiLetters(f.LastError().substr(0, f.LastError().find(".a.bin")))) << f.LastError();
    EXPECT_FALSE(f.Open(path, BinaryFile::Access::ReadWrite));
    EXPECT_TRUE(NoAsciiLetters(f.LastError())) << f.LastError();

    FileUnit first, second;
    std::string error;
    ASSERT_TRUE(first.Begin(dir.path() / ".u1", {{dir.path(), "a."}}, {}, &error));
    EXPECT_FALSE(second.Begin(dir.path() / ".u2", {{dir.path(), "b."}}, {}, &error));
    EXPECT_TRUE(NoAsciiLetters(error)) << error;
    EXPECT_TRUE(first.Commit());

    ChildProcess child;
    EXPECT_FALSE(child.Start({}, {}, {}, &error));
    EXPECT_TRUE(NoAsciiLetters(error)) << error;
}

}  // namespace
