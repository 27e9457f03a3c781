// A binary file with a current position, in place of the platform's file class. Files rewritten
// whole are held in memory and committed on Close through WriteFileAtomic, so a failed write
// never leaves a short file behind. Other files are read and written through a cache of 64 KiB
// blocks, so that many small record transfers cost few system calls: written blocks reach the
// file when the cache fills, on Flush and on Close, whose result reports a failed write.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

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
    // False when written content could not be stored (a rewrite then leaves the old file).
    bool Close();
    // Writes the cached blocks to the file (a rewrite is stored only by Close).
    bool Flush();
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
    struct Block {
        std::unique_ptr<char[]> data;
        // The byte ranges written, sorted and apart: only these go to the file, so bytes that
        // were merely read are never written back.
        std::vector<std::pair<std::uint32_t, std::uint32_t>> dirty;
        void MarkDirty(std::uint32_t from, std::uint32_t to);
    };
    static constexpr std::int64_t kBlockSize = 65536;
    static constexpr std::size_t kMaxBlocks = 512;

    void Fail(int err);
    Block* GetBlock(std::int64_t index);
    void DropBlocks();

    int fd_ = -1;
    bool buffered_ = false;
    bool readable_ = false;
    bool writable_ = false;
    bool failed_ = false;
    std::int64_t pos_ = 0;
    std::int64_t size_ = 0;      // the file's length, cached writes included
    std::int64_t diskSize_ = 0;  // the length on disk
    std::unordered_map<std::int64_t, Block> blocks_;
    std::string buffer_;
    std::filesystem::path path_;
    std::string error_;
};
