// Whole-file reads and writes. A file the program rewrites whole is written aside (an unnamed
// file where the system has them, else a hidden temporary in the same folder) and renamed over
// the old one, so a failed or killed write never leaves a short file, and nothing is ever written
// through a link that stands in the file's place.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

// Size limits of whole-file reads, by use: a larger file is refused as damaged.
inline constexpr std::size_t kSettingsFileLimit = std::size_t{1} << 20;  // settings and masters' text
inline constexpr std::size_t kPictureFileLimit = std::size_t{64} << 20;  // background pictures

enum class ReadResult { Ok, Missing, NotAFile, TooLarge, Failed };

// The whole content of a regular file of at most `limit` bytes, or nothing: a missing file, a
// folder, a FIFO or a device (refused without blocking), a larger file, a read error. `result`
// (when given) says which.
std::optional<std::string> ReadWholeFile(const std::filesystem::path& path,
                                         std::size_t limit = kSettingsFileLimit,
                                         ReadResult* result = nullptr);

// Whether `path` is a regular file (not a link) that holds exactly `data`. Savers that rewrite a
// file whole ask it first: a synced replacement of a file that already holds the bytes changes
// nothing but costs far more than reading it. A file that cannot be read counts as different.
bool FileHolds(const std::filesystem::path& path, std::string_view data);

// Writes `data` as the whole content of `path` and syncs it and its name to the disk. On failure the old file
// is untouched and `error` (when given) says why.
bool WriteFileAtomic(const std::filesystem::path& path, const void* data, std::size_t size,
                     std::string* error = nullptr);

inline bool WriteFileAtomic(const std::filesystem::path& path, std::string_view data,
                            std::string* error = nullptr)
{
    return WriteFileAtomic(path, data.data(), data.size(), error);
}

// Copies the regular file `from` (a link there is refused, not followed) to `to` in the same way.
bool CopyFileAtomic(const std::filesystem::path& from, const std::filesystem::path& to,
                    std::string* error = nullptr);

// Copies `length` bytes at `offset` of one open file to the same offset of another (in the kernel
// where it can). False on a read or write error (errno tells).
bool CopyFileRange(int fromFd, int toFd, std::int64_t offset, std::int64_t length);

// The new content of a file, written aside and put in the file's place whole by Commit. Until
// then the old file is untouched; a replacement abandoned (or a process killed) leaves nothing
// behind, but for the instant between naming and renaming, whose leftovers the next process to
// save into the folder removes (RemoveStaleTemporaries).
class ReplacementFile {
public:
    ReplacementFile() = default;
    ~ReplacementFile();
    ReplacementFile(const ReplacementFile&) = delete;
    ReplacementFile& operator=(const ReplacementFile&) = delete;

    // Starts the replacement of `path` (its folder must exist) with the given permissions.
    bool Create(const std::filesystem::path& path, unsigned mode, std::string* error = nullptr);
    int Fd() const { return fd_; }
    bool IsOpen() const { return fd_ >= 0; }
    // Puts the content in the file's place (replacing a link there, never writing through it);
    // `sync` writes it to the disk before the rename and the folder after it. On failure the replacement is abandoned.
    bool Commit(bool sync, std::string* error = nullptr);
    // Commit(true) but for the folder's sync, which the caller makes once for several files.
    bool CommitLeavingFolder(std::string* error = nullptr);
    void Abandon();

private:
    bool Name(std::string* error);
    bool Commit(bool sync, bool syncFolder, std::string* error);

    int fd_ = -1;
    std::filesystem::path path_;
    std::string tempName_;  // set once the content has a name in the folder
};

// The permissions a replacement of `path` keeps: those of the regular file there, else 0644.
unsigned ReplacementMode(const std::filesystem::path& path);

// Removes the hidden temporaries (".<name>.tmpXXXXXX") that killed saves left in the folder;
// one that a live save holds is kept. Saves call it once per folder and process.
void RemoveStaleTemporaries(const std::filesystem::path& folder);

// Syncs the folder's entries (names created, renamed or removed) to the disk. A file system that
// cannot sync a folder says so with EINVAL: it has nothing to sync.
bool SyncFolder(const std::filesystem::path& folder);

// `name` (UTF-8) with every character that a file name may not hold on FAT, exFAT or a Windows
// share (/ \ : * ? " < > | and control characters) replaced by '_'.
std::string PortableFileName(std::string name);

// Paths are UTF-8 on disk: builds a path from UTF-8 text (never from a wide string).
inline std::filesystem::path Utf8Path(std::string_view utf8)
{
    return std::filesystem::path(std::string(utf8));
}
