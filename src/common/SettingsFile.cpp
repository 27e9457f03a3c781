#include "common/SettingsFile.h"

#include <cerrno>
#include <cstring>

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
        ShowMessage(failureMessage);
    } else if (error == SystemErrorText(ENOSPC)) {
        ShowMessage("ディスクがいっぱいです。");
    } else {
        ShowMessage("「" + path.filename().string() +
                    "」に書き込めませんでした。設定は保存されていません。");
    }
    return false;
}
