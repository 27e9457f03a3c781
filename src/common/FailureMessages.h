// How a failure is told: once per action, with its cause, naming a file by its own name, and
// logged as the user read it. Shown through the one message service (MessageService.h).
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "common/MessageService.h"

// A failure told to the user: shown as ShowMessage shows it, and logged as an error whatever its
// icon, so that the failure log holds what the user read.
int ShowFailure(const std::string& text, const std::string& caption = kProductCaption,
                MsgIcon icon = MsgIcon::None);

// The text of a failure with its cause (a sentence of SystemErrorText) on a line of its own;
// the text alone when the cause is empty or the text holds it already.
std::string WithCause(const std::string& text, std::string_view cause);

// A file as a message names it: by its own name, not the folders of the machine above it.
std::string MessageFileName(const std::filesystem::path& path);

// A step's message as the cause of its action's own: while an object lives, the plain messages
// (OK only) of the steps it covers are caught instead of shown, and the action then tells one
// message of its own with the first of them as its cause (WithCause(text, Caught())). Questions
// are asked as ever.
class CaughtStepMessages : public IMessageService {
public:
    CaughtStepMessages() : prev_(CurrentMessageService()) { SetMessageService(this); }
    ~CaughtStepMessages() override { Release(); }
    CaughtStepMessages(const CaughtStepMessages&) = delete;
    CaughtStepMessages& operator=(const CaughtStepMessages&) = delete;

    int Show(const MessageRequest& request) override
    {
        if (request.buttons != MsgButtons::Ok) return prev_->Show(request);
        caught_.push_back(request);
        return IDOK;
    }
    // Caught: its text reaches the user, if at all, inside the action's own message.
    bool Drops(const MessageRequest& request) const override
    {
        return request.buttons == MsgButtons::Ok || prev_->Drops(request);
    }
    // The first message caught, the cause of the action's own; empty when none.
    std::string Caught() const { return caught_.empty() ? std::string() : caught_.front().text; }
    // Stops catching: what follows is shown.
    void Release()
    {
        if (CurrentMessageService() == this) SetMessageService(prev_);
    }
    // Stops catching and shows what was caught as it was asked for (an action that went through
    // has no message of its own to carry them).
    void ShowCaught()
    {
        Release();
        for (const MessageRequest& r : caught_) ShowMessage(r.text, r.caption, r.icon, r.buttons, r.defaultButton);
        caught_.clear();
    }

private:
    IMessageService* prev_;
    std::vector<MessageRequest> caught_;
};

// Messages with no one to show them to (a save at a logout that allows no dialog, a retry the user
// already let go): each is answered with its default button and shown to no one; a failure is
// still logged.
class UnshownMessages : public IMessageService {
public:
    int Show(const MessageRequest& request) override
    {
        return request.defaultButton ? request.defaultButton : FirstButtonAnswer(request.buttons);
    }
};

// The messages of one action (a save and the steps it calls): while a group is open, a message
// already shown in it (same text and caption) is not shown again and its first answer is given
// back, so that a failed save shows each of its messages once however many of its steps meet
// the same failure. Groups nest; the outermost one holds what was shown.
class MessageGroup {
public:
    MessageGroup();
    ~MessageGroup();
    MessageGroup(const MessageGroup&) = delete;
    MessageGroup& operator=(const MessageGroup&) = delete;
};
