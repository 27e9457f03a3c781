#include "common/MessageService.h"

#include <cstdio>
#include <vector>

#include "common/FailureLog.h"
#include "common/FailureMessages.h"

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
// The messages shown in the open group (depth > 0): text, caption and answer.
struct Shown {
    std::string text, caption;
    int answer;
};
int g_groupDepth = 0;
std::vector<Shown> g_shown;
// The next message shown is a failure whatever its icon (ShowFailure).
bool g_failure = false;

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
    const bool failure = g_failure;
    g_failure = false;
    if (g_groupDepth > 0)
        for (const Shown& s : g_shown)
            if (s.text == text && s.caption == caption) return s.answer;
    MessageRequest r{text, caption, icon, buttons, defaultButton};
    // The log holds the failures the user was told: an error (whatever it offers), or a message
    // shown after a step failed with a system error that no message told yet. A question (delete
    // this? overwrite that?) and an entry check (a value refused) are no failures.
    const bool asks =
        buttons == MsgButtons::YesNo || buttons == MsgButtons::YesNoCancel || buttons == MsgButtons::OkCancel;
    // A message a filter drops (one failure told once) reaches no one: it is not logged.
    const bool shown = !CurrentMessageService()->Drops(r);
    if (shown && (icon == MsgIcon::Error || failure))
        FailureLog::AppendFailure("エラー", caption, text);
    else if (shown && !asks && icon != MsgIcon::Information && FailureLog::HoldsSystemLines())
        FailureLog::AppendFailure("警告", caption, text);
    const int answer = CurrentMessageService()->Show(r);
    if (g_groupDepth > 0) g_shown.push_back({text, caption, answer});
    return answer;
}

int ShowFailure(const std::string& text, const std::string& caption, MsgIcon icon)
{
    g_failure = true;
    return ShowMessage(text, caption, icon);
}

std::string WithCause(const std::string& text, std::string_view cause)
{
    if (cause.empty() || text.find(cause) != std::string::npos) return text;
    return text + "\n" + std::string(cause);
}

std::string MessageFileName(const std::filesystem::path& path) { return path.filename().string(); }

MessageGroup::MessageGroup() { ++g_groupDepth; }

MessageGroup::~MessageGroup()
{
    // An inner group belongs to the outermost: what the whole action showed counts.
    if (--g_groupDepth == 0) g_shown.clear();
}

void SetMessageService(IMessageService* service) { g_service = service; }

IMessageService* CurrentMessageService() { return g_service ? g_service : &g_fallback; }
