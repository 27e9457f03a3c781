// A binary file with a current position, in place of the platform's file class. Files rewritten
// whole are held in memory and committed on Close through WriteFileAtomic, so a failed write
// never leaves a short file behind.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

class BinaryFile {
public:
    enum class Access {
        Read,             // an existing file, read only
        ReadWrite,        // an existing file, read and written in place
        ReadWriteCreate,  // as ReadWrite; a missing file is created empty
        Rewrite,          // new content from nothing, write only; replaces the file on Close
        RewriteKeep,      // starts from the old content (when any), read and write; replaces the
                          // file on Close
    };

    BinaryFile() = default;
    ~BinaryFile();
    BinaryFile(const BinaryFile&) = delete;
    BinaryFile& operator=(const BinaryFile&) = delete;

    // Only regular files are opened. A rewrite needs the folder to exist.
    bool Open(const std::filesystem::path& path, Access access);
    // False when the content of a rewrite could not be committed (the old file then stays).
    bool Close();
    bool IsOpen() const { return fd_ >= 0 || buffered_; }

    std::int64_t Position() const { return pos_; }
    void Seek(std::int64_t position) { pos_ = position < 0 ? 0 : position; }
    std::int64_t Length() const;

    // Reads at the position and moves it on by the bytes read; fewer bytes at the end of the
    // file, 0 on an error (then Failed()).
    std::size_t Read(void* buffer, std::size_t size);
    // Writes at the position and moves it on; false on an error.
    bool Write(const void* buffer, std::size_t size);
    // The same at a given offset, leaving the position alone.
    std::size_t ReadAt(std::int64_t offset, void* buffer, std::size_t size);
    bool WriteAt(std::int64_t offset, const void* buffer, std::size_t size);

    // A read or write failed since the file was opened (a short read at the end is no failure).
    bool Failed() const { return failed_; }
    // The system's text for the last failure.
    const std::string& LastError() const { return error_; }

private:
    void Fail(int err);

    int fd_ = -1;
    bool buffered_ = false;
    bool readable_ = false;
    bool writable_ = false;
    bool failed_ = false;
    std::int64_t pos_ = 0;
    std::string buffer_;
    std::filesystem::path path_;
    std::string error_;
};
