// A binary file with a current position, in place of the platform's file class. Files rewritten
// whole are held in memory and committed on Close through WriteFileAtomic. Other files are read
// and written through a cache of 64 KiB blocks, so that many small record transfers cost few
// system calls. A file that exists is changed in place under a rollback journal beside it
// (".<name>.jnl"): before cached blocks go to the file, the old bytes of the ranges they overwrite
// are appended to the journal in one call and the journal is synced to the disk (its folder too,
// when the journal is new), so that no power loss leaves overwritten bytes without their old
// ones; Close syncs the file and removes the journal, and that is the commit. A journal left by a
// killed or failed save is played back (old bytes written back, old length restored) by the next
// Open of the file, whatever its access. One that cannot be read is set aside and that Open
// fails; until the file has been opened for reading again, no open for writing is allowed, so
// that a reader that got nothing does not save its nothing over the file. A file still to be
// created is written aside and put in place whole on Close. Files are never written or created
// through a link.
//
// Several opens of one file in the program see each other's writes: a save moving blocks out
// updates what the other open handles of the file hold of those bytes (never bytes they changed
// themselves), so neither a read of theirs nor their skipping of bytes "already there" works from
// a stale copy.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <memory>
#include <sys/types.h>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/FileIo.h"

class BinaryFile {
public:
    enum class Access {
        Read,             // an existing file, read only
        ReadWrite,        // an existing file, read and written in place under a journal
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
    // Moves the cached blocks out of memory (to the file under its journal, or to the side copy
    // of a file still to be created).
    bool Flush();
    bool IsOpen() const { return open_; }

    std::int64_t Position() const { return pos_; }
    void Seek(std::int64_t position) { pos_ = position < 0 ? 0 : position; }
    std::int64_t Length() const { return buffered_ ? static_cast<std::int64_t>(buffer_.size()) : open_ ? size_ : 0; }

    // Reads at the position and moves it on by the bytes read; fewer bytes at the end of the
    // file, 0 on an error (then Failed()).
    std::size_t Read(void* buffer, std::size_t size);
    // Writes at the position and moves it on; false on an error.
    bool Write(const void* buffer, std::size_t size);
    // The same at a given offset, leaving the position alone.
    std::size_t ReadAt(std::int64_t offset, void* buffer, std::size_t size)
    {
        // A record mostly lies in the block used last: taken from it without a call. Only an open
        // that reads has blocks (the one that does not, a rewrite, is held in memory whole), so
        // this path needs no check of the access.
        if (lastIndex_ >= 0 && offset >= 0 && size <= static_cast<std::size_t>(kBlockSize)) {
            const std::int64_t in = offset - lastIndex_ * kBlockSize;
            if (in >= 0 && in + static_cast<std::int64_t>(size) <= kBlockSize && offset + static_cast<std::int64_t>(size) <= size_) {
                if (size != 0) std::memcpy(buffer, last_->data.get() + in, size);
                return size;
            }
        }
        return ReadAtBlocks(offset, buffer, size);
    }
    bool WriteAt(std::int64_t offset, const void* buffer, std::size_t size)
    {
        return WriteAt(offset, buffer, size, nullptr, 0);
    }
    // Two pieces written one after the other from `offset`, as one write of their bytes joined
    // (a record's link and its payload, without joining them in a copy first).
    bool WriteAt(std::int64_t offset, const void* head, std::size_t headSize, const void* body, std::size_t bodySize)
    {
        // The same for a write within the block used last and the bytes the file holds: bytes
        // written as they are go nowhere.
        if (lastIndex_ >= 0 && writable_ && offset >= 0 && headSize <= static_cast<std::size_t>(kBlockSize) &&
            bodySize <= static_cast<std::size_t>(kBlockSize)) {
            const std::int64_t in = offset - lastIndex_ * kBlockSize;
            const std::int64_t end = in + static_cast<std::int64_t>(headSize + bodySize);
            if (in >= 0 && end <= kBlockSize && offset + (end - in) <= diskSize_) {
                char* to = last_->data.get() + in;
                if ((headSize == 0 || std::memcmp(to, head, headSize) == 0) &&
                    (bodySize == 0 || std::memcmp(to + headSize, body, bodySize) == 0))
                    return true;
                if (headSize != 0) std::memcpy(to, head, headSize);
                if (bodySize != 0) std::memcpy(to + headSize, body, bodySize);
                MarkDirty(lastIndex_, last_, static_cast<std::uint32_t>(in), static_cast<std::uint32_t>(end));
                return true;
            }
        }
        return WriteAtBlocks(offset, head, headSize, body, bodySize);
    }

    // A read or write failed since the file was opened (a short read at the end is no failure).
    bool Failed() const { return failed_; }
    // The system's text for the last failure.
    const std::string& LastError() const { return error_; }
    // The error number of the last failure: EBADMSG when this open found the file's save journal
    // unreadable (and set it aside), ESTALE when the file is not to be written before it was
    // read again.
    int ErrorCode() const { return errorCode_; }

    // The blocks the cache keeps before it moves them out (512, 32 MiB); tests make it small so
    // that a save moves blocks out in its middle. 0 restores the default.
    static void SetCacheBlockLimit(std::size_t blocks);

    // The journal of a save of `path`, and its play-back: a journal that a live save holds is left
    // alone, one cut short while it was written (the file not yet touched) is dropped. False when
    // a journal is there and could not be played back.
    static std::filesystem::path JournalPath(const std::filesystem::path& path);
    static bool RecoverJournal(const std::filesystem::path& path);

private:
    friend class BinaryReadSession;
    friend bool PlayJournalOnto(const std::filesystem::path& journal, const std::filesystem::path& path);
    struct Kept;
    struct KeptFiles;
    static KeptFiles*& Session();
    bool BorrowKept(const std::filesystem::path& path, bool write);
    void ReturnKept(bool stored);
    struct Block {
        std::unique_ptr<char[]> data;
        // The byte ranges written, in the order written (a range touching the last one extends
        // it); sorted and merged when moved out. Only these go to the file, so bytes that were
        // merely read never overwrite a change made meanwhile through another handle.
        std::vector<std::pair<std::uint32_t, std::uint32_t>> dirty;
        // Asked for since it was read (not merely read ahead): a read session keeps only these.
        bool used = false;
    };
    struct Range {
        std::int64_t offset;
        std::size_t size;
        const char* data;
    };
    // Ranges [first, last) that go to the file in one write. Ranges a few bytes apart share one:
    // the file's bytes between them (and under them, for the journal) are read first, into
    // `old` at `oldAt`, and written back unchanged between the new ones.
    struct Span {
        std::size_t first, last;
        std::int64_t offset, end;
        bool gaps = false;
        std::size_t oldAt = 0;
    };
    static constexpr std::int64_t kBlockSize = 65536;

    void Fail(int err);
    std::size_t ReadAtBlocks(std::int64_t offset, void* buffer, std::size_t size);
    bool WriteAtBlocks(std::int64_t offset, const void* head, std::size_t headSize, const void* body, std::size_t bodySize);
    Block* GetBlock(std::int64_t index);
    Block* LoadBlock(std::int64_t index);
    void MarkDirty(std::int64_t index, Block* block, std::uint32_t from, std::uint32_t to);
    std::vector<Range> DirtyRanges();
    static std::vector<Span> Spans(const std::vector<Range>& ranges, bool joinGaps);
    bool ReadSpans(std::vector<Span>& spans, std::string& old);
    bool StartSideCopy(const std::vector<Range>& ranges);
    // Another open of the same file wrote these bytes: the blocks held of them take them, but
    // for the bytes this open changed itself.
    void Overwritten(std::int64_t offset, std::int64_t end);
    void NotifyOthers(std::int64_t offset, std::int64_t end);
    void Register();
    void Unregister();
    bool WriteSpans(int fd, const std::vector<Range>& ranges, const std::vector<Span>& spans, const std::string& old);
    void Written();
    bool WriteJournal(const std::vector<Range>& ranges, const std::vector<Span>& spans, const char* old);
    bool RollBack();
    void DropBlocks();
    int ReadFd() const { return side_.IsOpen() ? side_.Fd() : fd_; }
    void CloseJournal();

    bool open_ = false;
    int fd_ = -1;             // the file as opened (−1 for a file still to be created)
    ReplacementFile side_;    // the side copy of a created file, from the first move of blocks out on
    int journal_ = -1;        // the journal of this save, from the first move of blocks out on
    std::int64_t journalEnd_ = 0;
    std::int64_t journalOldSize_ = 0;  // the file's length before this save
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
    int errorCode_ = 0;
    Kept* kept_ = nullptr;  // what a read session keeps of this file, while this open borrows it
    // The file's identity while open on a descriptor (for the other opens of the same file).
    dev_t dev_ = 0;
    ino_t ino_ = 0;
    bool registered_ = false;
};

// While one lives on the thread, a file opened for reading or saved in place keeps its descriptor
// and its blocks after Close, for the next Open of the same path: an operation that reads (and
// saves) the same job files once per job item then opens and reads each of them once. Each save
// still stores and commits on its own Close; a save that fails keeps nothing. A file replaced
// whole, created, saved within a unit or played back from a journal is read afresh at its next
// Open, and so is one replaced, resized or changed by other means (its identity, length and time
// are checked at each Open). A session begun inside another one is part of it.
class BinaryReadSession {
public:
    BinaryReadSession();
    ~BinaryReadSession();
    BinaryReadSession(const BinaryReadSession&) = delete;
    BinaryReadSession& operator=(const BinaryReadSession&) = delete;

    // What a session keeps at most (blocks of all its files); a file beyond it is not kept.
    static constexpr std::size_t kBlockLimit = 1024;

private:
    bool outer_ = false;
};
