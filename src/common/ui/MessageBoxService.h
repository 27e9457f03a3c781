// The message service shown on screen: a QMessageBox with the caption, icon and buttons asked
// for, parented to the active window. Installed by the application at start-up.
#pragma once

#include <QMetaObject>

#include "common/MessageService.h"

class MessageBoxService : public IMessageService {
public:
    // The system's own texts behind what the boxes tell go to the failure log while it lives.
    MessageBoxService();
    ~MessageBoxService() override;
    MessageBoxService(const MessageBoxService&) = delete;
    MessageBoxService& operator=(const MessageBoxService&) = delete;

    int Show(const MessageRequest& request) override;

private:
    QMetaObject::Connection idle_;
};
