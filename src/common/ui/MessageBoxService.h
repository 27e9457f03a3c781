// The message service shown on screen: a QMessageBox with the caption, icon and buttons asked
// for, parented to the active window. Installed by the application at start-up.
#pragma once

#include "common/MessageService.h"

class MessageBoxService : public IMessageService {
public:
    int Show(const MessageRequest& request) override;
};
