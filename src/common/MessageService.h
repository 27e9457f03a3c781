// Every message box of the system goes through this one service. The UI installs a QMessageBox
// implementation at start-up; tests install a recorder that answers scripted buttons
// (tests/support/RecordingMessageService.h). Model code (databases, files) reports through it
// and so stays free of Qt.
#pragma once

#include <string>

enum class MsgIcon { None, Information, Warning, Error, Question };
enum class MsgButtons { Ok, OkCancel, YesNo, YesNoCancel, RetryCancel };

// Answers, numbered as the platform's dialog results so that stored habits carry over.
enum MsgResult { IDOK = 1, IDCANCEL = 2, IDRETRY = 4, IDYES = 6, IDNO = 7 };

struct MessageRequest {
    std::string text;     // UTF-8
    std::string caption;  // UTF-8
    MsgIcon icon = MsgIcon::None;
    MsgButtons buttons = MsgButtons::Ok;
    int defaultButton = 0;  // 0: the first button
};

class IMessageService {
public:
    virtual ~IMessageService() = default;
    virtual int Show(const MessageRequest& request) = 0;
    // Whether the request would reach no one (a filter that tells one failure once drops the
    // rest): what is not shown is not logged either.
    virtual bool Drops(const MessageRequest& /*request*/) const { return false; }
};

// The product title, the caption of plain errors and notices.
inline constexpr const char* kProductCaption = "ミトセ";

// Shows a message through the installed service and returns the answer.
int ShowMessage(const std::string& text, const std::string& caption = kProductCaption,
                MsgIcon icon = MsgIcon::None, MsgButtons buttons = MsgButtons::Ok,
                int defaultButton = 0);

// Installs a service (not owned); nullptr restores the fallback, which writes to stderr and
// answers the default button (OK, Yes, Retry).
void SetMessageService(IMessageService* service);
IMessageService* CurrentMessageService();

// Installs a service for the life of the object and restores the previous one afterwards.
class ScopedMessageService {
public:
    explicit ScopedMessageService(IMessageService* service) : prev_(CurrentMessageService())
    {
        SetMessageService(service);
    }
    ~ScopedMessageService() { SetMessageService(prev_); }
    ScopedMessageService(const ScopedMessageService&) = delete;
    ScopedMessageService& operator=(const ScopedMessageService&) = delete;

private:
    IMessageService* prev_;
};

// The answer of the first button of a button set (what Enter would choose).
int FirstButtonAnswer(MsgButtons buttons);
