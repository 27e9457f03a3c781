#include "common/SettingsFile.h"

#include <cerrno>
#include <cstring>

#include "common/FailureMessages.h"
#include "common/MessageService.h"
#include "platform/FileIo.h"
#include "platform/SystemError.h"

bool SaveSettingsFile(const std::filesystem::path& path, std::string_view data,
                      const std::string& failureMessage)
{
    // A file that already holds these bytes is left alone: windows write their settings back on
    // every close, and a synced replacement of an unchanged file costs far more than reading it.
    if (FileHolds(path, data)) return true;
    std::string error;
    if (WriteFileAtomic(path, data, &error)) return true;
    if (!failureMessage.empty()) {
        // The file by its own name, with the cause below.
        std::string text = failureMessage;
        const std::string full = path.string();
        if (const auto at = text.find(full); !full.empty() && at != std::string::npos)
            text.replace(at, full.size(), MessageFileName(path));
        ShowFailure(WithCause(text, error));
    } else if (error == SystemErrorText(ENOSPC)) {
        ShowFailure("ディスクがいっぱいです。");
    } else {
        ShowFailure(WithCause("「" + MessageFileName(path) + "」に書き込めませんでした。設定は保存されていません。", error));
    }
    return false;
}
