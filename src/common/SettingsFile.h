// Settings files are rewritten whole; when that fails the user is told that the setting was
// not saved (the old file stays as it was).
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

// Writes `data` as the whole of `path` through the atomic write, unless the file already holds
// exactly those bytes (then nothing is written and the result is true). On failure shows
// `failureMessage` (the path in it shortened to the file's own name) with the cause below it,
// or when that is empty "ディスクがいっぱいです。" for a full disk and otherwise a sentence
// naming the file and saying that the setting was not saved, with the cause; returns false.
// The message goes to the failure log.
bool SaveSettingsFile(const std::filesystem::path& path, std::string_view data,
                      const std::string& failureMessage = {});
