// The raw side of a benchmark whose program path stores a file whole and crash-safe: the same
// bytes written beside the file, synced, renamed over it and the folder synced (what an old-or-new
// replace that outlives a power loss costs at the least), and a plain read of a whole file.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <string_view>
#include <unistd.h>

inline void RawSyncFolder(const std::filesystem::path& folder)
{
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY);
    if (fd < 0 || ::fsync(fd) != 0) std::abort();
    ::close(fd);
}

// `syncFolder` false: the caller syncs the folder once for several files.
inline void RawReplaceFile(const std::filesystem::path& path, std::string_view bytes, bool syncFolder = true)
{
    const std::string aside = path.string() + ".raw";
    const int fd = ::open(aside.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0 || ::write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size()) || ::fsync(fd) != 0)
        std::abort();
    ::close(fd);
    if (::rename(aside.c_str(), path.c_str()) != 0) std::abort();
    if (syncFolder) RawSyncFolder(path.parent_path());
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

// An overwrite of `size` bytes at `offset` of an open file, old-or-new as the job store keeps a
// save: the old bytes copied to a new journal beside the file (where they go back to and how
// many first), the journal and its folder synced, the new bytes written, the file synced, the
// journal removed and the folder synced again (so that no journal comes back after a power loss).
inline void RawJournaledWrite(int fd, int folder, const std::string& journal, const char* bytes, std::size_t size,
                              off_t offset)
{
    const int j = ::open(journal.c_str(), O_RDWR | O_CREAT | O_EXCL, 0600);
    if (j < 0) std::abort();
    const std::int64_t head[2] = {static_cast<std::int64_t>(offset), static_cast<std::int64_t>(size)};
    if (::pwrite(j, head, sizeof head, 0) != static_cast<ssize_t>(sizeof head)) std::abort();
    loff_t in = offset, out = sizeof head;
    for (std::size_t left = size; left > 0;) {
        const ssize_t n = ::copy_file_range(fd, &in, j, &out, left, 0);
        if (n <= 0) std::abort();
        left -= static_cast<std::size_t>(n);
    }
    if (::fdatasync(j) != 0 || ::fsync(folder) != 0) std::abort();
    if (::pwrite(fd, bytes, size, offset) != static_cast<ssize_t>(size)) std::abort();
    if (::fdatasync(fd) != 0 || ::unlink(journal.c_str()) != 0 || ::fsync(folder) != 0) std::abort();
    ::close(j);
}

// What a unit of several files adds around its saves, at the least: a record written aside,
// synced, renamed into place and its folder synced before the first change; at the commit the
// record removed and its folder synced.
inline void RawUnitBegin(const std::filesystem::path& record, std::string_view bytes)
{
    RawReplaceFile(record, bytes);
}

inline void RawUnitCommit(const std::filesystem::path& record)
{
    if (::unlink(record.c_str()) != 0) std::abort();
    RawSyncFolder(record.parent_path());
}
