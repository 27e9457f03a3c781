// One failed save tells the user once. A save writes several files and a disk that refuses one
// write (full, no permission) usually refuses the next as well: each file's own message would
// follow the first, box after box, for what the user meets as one failure. While an object of
// this class lives, the first plain message (OK only) goes through and the plain ones after it
// are dropped; questions are always asked. Saves within a save share the outer one's count.
#pragma once

#include <string>

#include "common/MessageService.h"
#include "platform/SystemError.h"

class OneSaveMessage : public IMessageService {
public:
    // A cause a step gives is its own, never one an earlier action met.
    OneSaveMessage() : prev_(CurrentMessageService())
    {
        SetMessageService(this);
        ClearLastSystemError();
    }
    ~OneSaveMessage() override { SetMessageService(prev_); }
    OneSaveMessage(const OneSaveMessage&) = delete;
    OneSaveMessage& operator=(const OneSaveMessage&) = delete;

    int Show(const MessageRequest& request) override
    {
        if (request.buttons != MsgButtons::Ok) return prev_->Show(request);
        if (said_) return IDOK;
        said_ = true;
        return prev_->Show(request);
    }
    bool Drops(const MessageRequest& request) const override
    {
        return (request.buttons == MsgButtons::Ok && said_) || prev_->Drops(request);
    }
    // Whether the save has told the user something.
    bool Said() const { return said_; }
    // `text` as the save's message, unless one of its steps has told the user already.
    void SayOnce(const std::string& text)
    {
        if (!said_) ShowMessage(text, kProductCaption, MsgIcon::Error);
    }

private:
    IMessageService* prev_;
    bool said_ = false;
};
