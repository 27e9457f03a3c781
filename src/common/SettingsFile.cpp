#include "common/SettingsFile.h"

#include <cerrno>
#include <cstring>

#include "common/MessageService.h"
#include "platform/FileIo.h"

bool SaveSettingsFile(const std::filesystem::path& path, std::string_view data,
                      const std::string& failureMessage)
{
    std::string error;
    if (WriteFileAtomic(path, data, &error)) return true;
    if (!failureMessage.empty()) {
        ShowMessage(failureMessage);
    } else if (error.find(std::strerror(ENOSPC)) != std::string::npos) {
        ShowMessage("ディスクがいっぱいです。");
    } else {
        ShowMessage("「" + path.filename().string() +
                    "」に書き込めませんでした。設定は保存されていません。");
    }
    return false;
}
