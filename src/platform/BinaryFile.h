// A binary file with a current position, in place of the platform's file class. Files rewritten
// whole are held in memory and committed on Close through WriteFileAtomic. Other files are read
// and written through a cache of 64 KiB blocks, so that many small record transfers cost few
// system calls. A file changed in place is saved old-or-new: written blocks go to a side copy of
// the file (never to the file itself), which Close puts in the file's place whole, so a failed or
// killed save leaves the file as it was. Files are never written or created through a link.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/FileIo.h"

class BinaryFile {
public:
    enum class Access {
        Read,             // an existing file, read only
        ReadWrite,        // an existing file, read and written; replaced whole on Close
        ReadWriteCreate,  // as ReadWrite; a missing file is created (on Close)
        Rewrite,          // new content from nothing, write only; replaces the file on Close
        RewriteKeep,      // starts from the old content (when any), read and write; replaces the
                          // file on Close
    };

    BinaryFile() = default;
    ~BinaryFile();
    BinaryFile(const BinaryFile&) = delete;
    BinaryFile& operator=(const BinaryFile&) = delete;

    // Only regular files are opened, and for writing never through a link (a link is refused).
    // A rewrite or a created file needs the folder to exist.
    bool Open(const std::filesystem::path& path, Access access);
    // Stores what was written: false when it could not be stored, and then the file stays as it
    // was before it was opened.
    bool Close();
    // Moves the cached blocks out of memory into the side copy (the file itself changes only on
    // Close).
    bool Flush();
    bool IsOpen() const { return open_; }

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

    // The blocks the cache keeps before it moves them out (512, 32 MiB); tests make it small so
    // that a save moves blocks out in its middle. 0 restores the default.
    static void SetCacheBlockLimit(std::size_t blocks);

private:
    struct Block {
        std::unique_ptr<char[]> data;
        // The byte ranges written, in the order written (a range touching the last one extends
        // it); sorted and merged when moved out. Only these go to the file, so bytes that were
        // merely read never overwrite a change made meanwhile through another handle.
        std::vector<std::pair<std::uint32_t, std::uint32_t>> dirty;
    };
    struct Range {
        std::int64_t offset;
        std::size_t size;
        const char* data;
    };
    static constexpr std::int64_t kBlockSize = 65536;

    void Fail(int err);
    Block* GetBlock(std::int64_t index);
    Block* LoadBlock(std::int64_t index);
    void MarkDirty(std::int64_t index, Block* block, std::uint32_t from, std::uint32_t to);
    std::vector<Range> DirtyRanges();
    bool StartSideCopy(const std::vector<Range>& ranges);
    bool WriteRanges(const std::vector<Range>& ranges);
    void DropBlocks();
    int ReadFd() const { return side_.IsOpen() ? side_.Fd() : fd_; }

    bool open_ = false;
    int fd_ = -1;             // the file as opened (−1 for a file still to be created)
    ReplacementFile side_;    // the side copy, from the first move of blocks out of memory on
    bool buffered_ = false;
    bool readable_ = false;
    bool writable_ = false;
    bool create_ = false;     // the file is missing and is created on Close
    bool failed_ = false;
    std::int64_t pos_ = 0;
    std::int64_t size_ = 0;      // the file's length, cached writes included
    std::int64_t diskSize_ = 0;  // the length of what blocks are read from
    std::unordered_map<std::int64_t, Block> blocks_;
    // Record transfers mostly stay within one block: the last one found is asked first.
    std::int64_t lastIndex_ = -1;
    Block* last_ = nullptr;
    // Blocks written since the last move out, in the order first written.
    std::vector<std::int64_t> dirty_;
    std::string buffer_;
    std::filesystem::path path_;
    std::string error_;
};
