#include <gtest/gtest.h>

#include "support/RecordingMessageService.h"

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
