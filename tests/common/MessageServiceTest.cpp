#include <gtest/gtest.h>

#include "common/MessageService.h"

TEST(MessageServiceTest, RecorderAnswersFromItsScriptThenWithTheFirstButton)
{
    RecordingMessageService recorder;
    {
        ScopedMessageService scope(&recorder);
        recorder.QueueAnswer(IDNO);
        EXPECT_EQ(ShowMessage("削除しますか？", "削除の確認", MsgIcon::Question, MsgButtons::YesNo), IDNO);
        EXPECT_EQ(ShowMessage("税率が不正です"), IDOK);
        EXPECT_EQ(ShowMessage("続けますか？", "ミトセ", MsgIcon::Warning, MsgButtons::YesNoCancel), IDYES);
        recorder.SetFallbackAnswer(IDCANCEL);
        EXPECT_EQ(ShowMessage("x", "ミトセ", MsgIcon::None, MsgButtons::OkCancel), IDCANCEL);
    }
    EXPECT_NE(CurrentMessageService(), &recorder);  // the scope put the previous service back
    ASSERT_EQ(recorder.Messages().size(), 4u);
    const MessageRequest& first = recorder.Messages()[0];
    EXPECT_EQ(first.text, "削除しますか？");
    EXPECT_EQ(first.caption, "削除の確認");
    EXPECT_EQ(first.icon, MsgIcon::Question);
    EXPECT_EQ(first.buttons, MsgButtons::YesNo);
    EXPECT_EQ(recorder.Messages()[1].caption, "ミトセ");
    EXPECT_EQ(FirstButtonAnswer(MsgButtons::RetryCancel), IDRETRY);
}
