#include "common/MessageService.h"

#include <cstdio>

#include "common/FailureLog.h"

namespace {

class FallbackService : public IMessageService {
public:
    int Show(const MessageRequest& r) override
    {
        std::fprintf(stderr, "[%s] %s\n", r.caption.c_str(), r.text.c_str());
        return FirstButtonAnswer(r.buttons);
    }
};

FallbackService g_fallback;
IMessageService* g_service = nullptr;

}  // namespace

int FirstButtonAnswer(MsgButtons buttons)
{
    switch (buttons) {
    case MsgButtons::YesNo:
    case MsgButtons::YesNoCancel:
        return IDYES;
    case MsgButtons::RetryCancel:
        return IDRETRY;
    case MsgButtons::Ok:
    case MsgButtons::OkCancel:
        break;
    }
    return IDOK;
}

int ShowMessage(const std::string& text, const std::string& caption, MsgIcon icon,
                MsgButtons buttons, int defaultButton)
{
    MessageRequest r{text, caption, icon, buttons, defaultButton};
    // A warning that asks the user to choose (delete this? overwrite that?) is a question, not a
    // failure; an error stays an error whatever it offers.
    const bool asks =
        buttons == MsgButtons::YesNo || buttons == MsgButtons::YesNoCancel || buttons == MsgButtons::OkCancel;
    if (icon == MsgIcon::Error)
        FailureLog::Append("エラー", caption, text);
    else if (icon == MsgIcon::Warning)
        FailureLog::Append(asks ? "質問" : "警告", caption, text);
    return CurrentMessageService()->Show(r);
}

void SetMessageService(IMessageService* service) { g_service = service; }

IMessageService* CurrentMessageService() { return g_service ? g_service : &g_fallback; }
