/*
 * Records each request and runs the hook before looking for an answer, so the hook can still queue
 * one.
 */
#include "support/RecordingMessageService.h"

int RecordingMessageService::Show(const MessageRequest& request)
{
    messages_.push_back(request);
    if (onShow_) onShow_(request);
    if (!answers_.empty()) {
        const int a = answers_.front();
        answers_.pop_front();
        return a;
    }
    return fallback_ ? fallback_ : FirstButtonAnswer(request.buttons);
}
