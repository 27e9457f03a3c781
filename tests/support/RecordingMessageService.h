// A message service for tests: records every request and answers from a script, then with
// `fallbackAnswer` (0: the first button's answer). It installs itself for its own lifetime, so
// a test that fails half-way cannot leave it in place.
#pragma once

#include <deque>
#include <functional>
#include <vector>

#include "common/MessageService.h"

class RecordingMessageService : public IMessageService {
public:
    RecordingMessageService() : scope_(this) {}

    int Show(const MessageRequest& request) override;

    void QueueAnswer(int answer) { answers_.push_back(answer); }
    void SetFallbackAnswer(int answer) { fallback_ = answer; }
    const std::vector<MessageRequest>& Messages() const { return messages_; }
    void Clear() { messages_.clear(); answers_.clear(); }
    // Runs as each message is shown, before it is answered (the world changing while a box is up).
    void SetOnShow(std::function<void(const MessageRequest&)> onShow) { onShow_ = std::move(onShow); }

private:
    std::vector<MessageRequest> messages_;
    std::deque<int> answers_;
    int fallback_ = 0;
    std::function<void(const MessageRequest&)> onShow_;
    ScopedMessageService scope_;
};
