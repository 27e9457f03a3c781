// Whole-file reads and writes. A file the program rewrites whole goes to a temporary file in
// the same folder and is renamed over the old one, so a failed write never leaves a short file.
#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

// Writes `data` as the whole content of `path`. On failure the old file is untouched and
// `error` (when given) says why.
bool WriteFileAtomic(const std::filesystem::path& path, const void* data, std::size_t size,
                     std::string* error = nullptr);

inline bool WriteFileAtomic(const std::filesystem::path& path, std::string_view data,
                            std::string* error = nullptr)
{
    return WriteFileAtomic(path, data.data(), data.size(), error);
}

// The whole content of a file, or nothing when it cannot be opened or read.
std::optional<std::string> ReadWholeFile(const std::filesystem::path& path);

// Paths are UTF-8 on disk: builds a path from UTF-8 text (never from a wide string).
inline std::filesystem::path Utf8Path(std::string_view utf8)
{
    return std::filesystem::path(std::string(utf8));
}
