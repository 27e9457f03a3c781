#include <gtest/gtest.h>

#include <ctime>

#include "common/FailureLog.h"
#include "common/OneSaveMessage.h"
#include "common/FailureMessages.h"
#include "platform/BinaryFile.h"
#include "platform/Clock.h"
#include "platform/FileFaults.h"
#include "platform/FileIo.h"
#include "support/RecordingMessageService.h"
#include "support/Environment.h"
#include "support/TestEnv.h"

TEST(MessageServiceTest, RecorderAnswersFromItsScriptThenWithTheFirstButton)
{
    IMessageService* const before = CurrentMessageService();
    std::vector<MessageRequest> seen;
    {
        RecordingMessageService recorder;  // installs itself
        recorder.QueueAnswer(IDNO);
        EXPECT_EQ(ShowMessage("削除しますか？", "削除の確認", MsgIcon::Question, MsgButtons::YesNo), IDNO);
        EXPECT_EQ(ShowMessage("税率が不正です"), IDOK);
        EXPECT_EQ(ShowMessage("続けますか？", "ミトセ", MsgIcon::Warning, MsgButtons::YesNoCancel), IDYES);
        recorder.SetFallbackAnswer(IDCANCEL);
        EXPECT_EQ(ShowMessage("x", "ミトセ", MsgIcon::None, MsgButtons::OkCancel), IDCANCEL);
        seen = recorder.Messages();
    }
    EXPECT_EQ(CurrentMessageService(), before);  // the previous service is back
    ASSERT_EQ(seen.size(), 4u);
    const MessageRequest& first = seen[0];
    EXPECT_EQ(first.text, "削除しますか？");
    EXPECT_EQ(first.caption, "削除の確認");
    EXPECT_EQ(first.icon, MsgIcon::Question);
    EXPECT_EQ(first.buttons, MsgButtons::YesNo);
    EXPECT_EQ(seen[1].caption, "ミトセ");
    EXPECT_EQ(FirstButtonAnswer(MsgButtons::RetryCancel), IDRETRY);
}

// Failures shown are also kept in the log, with their time, and so are the questions asked
// under a warning sign, as questions; notices and plain questions are not.
// At 1 MB the log moves aside, and only two old ones are kept.
TEST(FailureLogTest, ErrorsAreLoggedWithTheirTimeAndTheLogRotates)
{
    TempDir state;
    ScopedEnv env("XDG_STATE_HOME", state.path().c_str());
    const auto log = state.path() / "hobarumitse" / "hobarumitse.log";
    EXPECT_EQ(FailureLog::Path(), log);
    Clock::Freeze(Clock::FromUtc(2026, 4, 1, 9, 30, 5));
    ScopedEnv tz("TZ", "UTC");
    tzset();
    RecordingMessageService recorder;
    ShowMessage("保存しました。", "ミトセ", MsgIcon::Information);
    ShowMessage("削除しますか？", "削除の確認", MsgIcon::Question, MsgButtons::YesNo);
    ShowMessage("ファイル「a.KJH」に書き込めません。\n空き容量を確かめてください。", "ミトセ", MsgIcon::Error);
    ShowMessage("データベースが壊れています。", "得意先", MsgIcon::Warning);
    // A confirmation drawn with the warning sign is a question; an error that offers a retry is
    // still an error.
    ShowMessage("「a.pdf」は既にあります。\n置き換えますか？", "ミトセ", MsgIcon::Warning, MsgButtons::YesNo);
    ShowMessage("削除しますか？", "削除の確認", MsgIcon::Warning, MsgButtons::OkCancel);
    ShowMessage("ディスクがありません。", "保管エラー", MsgIcon::Error, MsgButtons::RetryCancel);
    Clock::Unfreeze();
    EXPECT_EQ(recorder.Messages().size(), 7u);  // shown as before
    // Questions and a warning that no failed step stands behind (a refused entry) are no failures.
    EXPECT_EQ(ReadWholeFile(log).value_or(""),
              "2026-04-01 09:30:05 エラー [ミトセ] ファイル「a.KJH」に書き込めません。\n"
              "    空き容量を確かめてください。\n"
              "2026-04-01 09:30:05 エラー [保管エラー] ディスクがありません。\n");

    const std::string full(FailureLog::kRotateBytes, 'x');
    for (const char* old : {"first", "second", "third"}) {
        ASSERT_TRUE(WriteFileAtomic(log, std::string(old) + full));
        ShowMessage("次", "ミトセ", MsgIcon::Error);
    }
    const std::string fresh = ReadWholeFile(log).value_or("");
    EXPECT_EQ(fresh.substr(19), " エラー [ミトセ] 次\n");  // a fresh log with one entry
    const std::size_t limit = 2 * FailureLog::kRotateBytes;
    EXPECT_EQ(ReadWholeFile(log.string() + ".1", limit).value_or("").substr(0, 5), "third");
    EXPECT_EQ(ReadWholeFile(log.string() + ".2", limit).value_or("").substr(0, 6), "second");
    EXPECT_FALSE(std::filesystem::exists(log.string() + ".3"));
}

// A log that cannot be written costs nothing: the message is shown all the same.
TEST(FailureLogTest, AnUnwritableLogDoesNotStopTheMessage)
{
    ScopedEnv env("XDG_STATE_HOME", "/dev/null/state");
    RecordingMessageService recorder;
    EXPECT_EQ(ShowMessage("書き込めません。", "ミトセ", MsgIcon::Error), IDOK);
    EXPECT_EQ(recorder.Messages().size(), 1u);
}

// The message a user reads tells a system error in Japanese; the system's own text behind it goes
// to the log, while the on-screen service (which turns the catching on) lives.
TEST(FailureLogTest, TheSystemsOwnTextOfAFailureGoesToTheLogOnly)
{
    TempDir state;
    ScopedEnv env("XDG_STATE_HOME", state.path().c_str());
    TempDir dir;
    const auto save = [&] {
        std::string error;
        InjectFileFault(FileOp::Write, 1, ENOSPC);
        EXPECT_FALSE(WriteFileAtomic(dir.path() / "a.KJH", "x", &error));
        ClearFileFaults();
        return error;
    };
    EXPECT_EQ(save(), "ディスクの空き容量が足りません。");
    EXPECT_FALSE(std::filesystem::exists(FailureLog::Path()));  // nothing catches it

    FailureLog::CatchSystemErrors(true);
    RecordingMessageService recorder;
    EXPECT_EQ(save(), "ディスクの空き容量が足りません。");
    // Held until a message tells the failure: a failure never told is not in the log.
    EXPECT_FALSE(std::filesystem::exists(FailureLog::Path()));
    FailureLog::DropSystemLines();
    save();
    ShowMessage("「a.KJH」に書き込めませんでした。", "ミトセ", MsgIcon::Warning);
    FailureLog::CatchSystemErrors(false);
    const std::string log = ReadWholeFile(FailureLog::Path()).value_or("");
    // The message, then the step and the file with it, so that the log tells which file failed.
    const std::string line = "システム [] write " + (dir.path() / "a.KJH").string() + ": No space left on device\n";
    EXPECT_NE(log.find("警告 [ミトセ] 「a.KJH」に書き込めませんでした。\n"), std::string::npos) << log;
    EXPECT_LT(log.find("警告 [ミトセ]"), log.find(line)) << log;
    EXPECT_EQ(log.find(line), log.rfind(line)) << "the dropped line stays out: " << log;
}

// One action, two files refused, one told: the message takes the line of the file it names; a
// message naming none of the held files takes them all.
TEST(FailureLogTest, AMessageTakesTheSystemLinesOfTheFileItNames)
{
    TempDir state;
    ScopedEnv env("XDG_STATE_HOME", state.path().c_str());
    TempDir dir;
    RecordingMessageService recorder;
    const auto refuse = [&](const char* name) {
        InjectFileFault(FileOp::Write, 1, ENOSPC);
        EXPECT_FALSE(WriteFileAtomic(dir.path() / name, "x"));
        ClearFileFaults();
    };
    FailureLog::CatchSystemErrors(true);
    refuse("材料区分.INF");
    refuse("歩掛詳細欄幅.inf");
    ShowMessage("「歩掛詳細欄幅.inf」に書き込めませんでした。", "ミトセ", MsgIcon::Warning);
    std::string log = ReadWholeFile(FailureLog::Path()).value_or("");
    EXPECT_NE(log.find("歩掛詳細欄幅.inf: No space"), std::string::npos) << log;
    EXPECT_EQ(log.find("材料区分.INF"), std::string::npos) << log;

    // A message that one save's filter drops (its failure told already) is not in the log.
    {
        OneSaveMessage save;
        ShowFailure("「歩掛詳細欄幅.inf」に書き込めませんでした。");
        ShowFailure("「材料区分.INF」に書き込めませんでした。");
    }
    log = ReadWholeFile(FailureLog::Path()).value_or("");
    EXPECT_EQ(log.find("「材料区分.INF」"), std::string::npos) << log;

    refuse("a.KKS");
    ShowMessage("変更を保存できませんでした。", "ミトセ");
    FailureLog::CatchSystemErrors(false);
    log = ReadWholeFile(FailureLog::Path()).value_or("");
    EXPECT_NE(log.find("警告 [ミトセ] 変更を保存できませんでした。"), std::string::npos) << log;
    EXPECT_NE(log.find("a.KKS: No space"), std::string::npos) << log;
}

// One failed save shows its group of messages once, however many of its steps meet the same
// failure, each message with its cause and the file by its own name; what was shown is in the
// log as a failure, whatever its icon. Outside a group a message is shown each time.
TEST(FailureLogTest, OneFailedSaveShowsItsGroupOnceWithItsCausesAndLogsIt)
{
    TempDir state;
    ScopedEnv env("XDG_STATE_HOME", state.path().c_str());
    TempDir dir;
    const std::filesystem::path file = dir.path() / "DATA" / "見積" / "JOB0000000001.BZH";
    RecordingMessageService recorder;
    const auto failStep = [&] {
        std::string error;
        InjectFileFault(FileOp::Write, 1, ENOSPC);
        std::filesystem::create_directories(file.parent_path());
        EXPECT_FALSE(WriteFileAtomic(file, "x", &error));
        ClearFileFaults();
        ShowFailure(WithCause(MessageFileName(file) + " の書き込みでエラーしました。", error));
        ShowFailure(WithCause("積算結果ファイルに書き込めません。", error));
    };
    {
        MessageGroup save;
        failStep();
        {
            MessageGroup inner;  // a step's own group belongs to the save's
            failStep();
        }
        failStep();
    }
    ASSERT_EQ(recorder.Messages().size(), 2u);
    EXPECT_EQ(recorder.Messages()[0].text, "JOB0000000001.BZH の書き込みでエラーしました。\nディスクの空き容量が足りません。");
    EXPECT_EQ(recorder.Messages()[1].text, "積算結果ファイルに書き込めません。\nディスクの空き容量が足りません。");
    const std::string log = ReadWholeFile(FailureLog::Path()).value_or("");
    EXPECT_NE(log.find("エラー [ミトセ] JOB0000000001.BZH の書き込みでエラーしました。\n    ディスクの空き容量が足りません。\n"),
              std::string::npos)
        << log;
    EXPECT_NE(log.find("エラー [ミトセ] 積算結果ファイルに書き込めません。"), std::string::npos) << log;

    // The next save is a group of its own: told again.
    {
        MessageGroup next;
        failStep();
    }
    EXPECT_EQ(recorder.Messages().size(), 4u);
    // A cause already in the text is not told twice.
    EXPECT_EQ(WithCause("a\nb", "b"), "a\nb");
    EXPECT_EQ(WithCause("a", ""), "a");
}

// A file that is simply not made yet (a new job opened for the first time) is no failure: its
// open leaves nothing in the log. A refused creation names its file.
TEST(FailureLogTest, AFileNotMadeYetIsNotLoggedAndARefusedCreationNamesItsFile)
{
    TempDir state;
    ScopedEnv env("XDG_STATE_HOME", state.path().c_str());
    TempDir dir;
    FailureLog::CatchSystemErrors(true);
    for (BinaryFile::Access access : {BinaryFile::Access::Read, BinaryFile::Access::ReadWrite}) {
        BinaryFile f;
        EXPECT_FALSE(f.Open(dir.path() / "新規.KJH", access));
        EXPECT_EQ(f.ErrorCode(), ENOENT);
    }
    EXPECT_FALSE(std::filesystem::exists(FailureLog::Path()));

    // The creation refused (a file stands where its folder should be, which stops root too).
    ASSERT_TRUE(WriteFileAtomic(dir.path() / "MASTER", "x"));
    std::string error;
    EXPECT_FALSE(WriteFileAtomic(dir.path() / "MASTER" / "工事費計設定.mas", "x", &error));
    {
        RecordingMessageService recorder;
        ShowFailure(WithCause("「工事費計設定.mas」に書き込めませんでした。", error));
    }
    FailureLog::CatchSystemErrors(false);
    const std::string log = ReadWholeFile(FailureLog::Path()).value_or("");
    EXPECT_NE(log.find("create " + (dir.path() / "MASTER" / "工事費計設定.mas").string() + ": Not a directory"),
              std::string::npos)
        << log;
}
