// The raw side of a benchmark whose program path stores a file whole and crash-safe: the same
// bytes written beside the file, synced, and renamed over it (what an old-or-new replace costs
// at the least), and a plain read of a whole file.
#pragma once

#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <string_view>
#include <unistd.h>

inline void RawReplaceFile(const std::filesystem::path& path, std::string_view bytes)
{
    const std::string aside = path.string() + ".raw";
    const int fd = ::open(aside.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0 || ::write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size()) || ::fsync(fd) != 0)
        std::abort();
    ::close(fd);
    if (::rename(aside.c_str(), path.c_str()) != 0) std::abort();
}

inline std::size_t RawReadFile(const std::filesystem::path& path, std::string& into)
{
    const int fd = ::open(path.c_str(), O_RDONLY);
    if (fd < 0) std::abort();
    into.resize(static_cast<std::size_t>(::lseek(fd, 0, SEEK_END)));
    const ssize_t n = ::pread(fd, into.data(), into.size(), 0);
    ::close(fd);
    if (n < 0) std::abort();
    return static_cast<std::size_t>(n);
}
