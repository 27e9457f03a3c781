#include "platform/BinaryFile.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

namespace {

// Block memory is kept for the next file of the thread: jobs open many files one after another.
constexpr std::size_t kPooledBlocks = 128;
thread_local std::vector<std::unique_ptr<char[]>> blockPool;

constexpr std::size_t kDefaultCacheBlocks = 512;
std::size_t cacheBlocks = kDefaultCacheBlocks;

// A file kept whole in memory by RewriteKeep is small (options, cover settings).
constexpr std::size_t kKeptFileLimit = std::size_t{64} << 20;

bool IsFolder(const std::filesystem::path& dir)
{
    struct stat st{};
    return ::stat((dir.empty() ? std::filesystem::path(".") : dir).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace

void BinaryFile::SetCacheBlockLimit(std::size_t blocks)
{
    cacheBlocks = blocks == 0 ? kDefaultCacheBlocks : blocks;
}

BinaryFile::~BinaryFile()
{
    Close();
}

void BinaryFile::Fail(int err)
{
    failed_ = true;
    error_ = std::strerror(err);
}

bool BinaryFile::Open(const std::filesystem::path& path, Access access)
{
    Close();
    failed_ = false;
    error_.clear();
    pos_ = 0;
    size_ = diskSize_ = 0;
    create_ = false;
    path_ = path;

    if (access == Access::Rewrite || access == Access::RewriteKeep) {
        if (!IsFolder(path.parent_path())) {
            Fail(ENOENT);
            return false;
        }
        buffer_.clear();
        struct stat st{};
        if (access == Access::RewriteKeep && ::lstat(path.c_str(), &st) == 0) {
            // The old content is read only from the file itself, never through a link.
            if (!S_ISREG(st.st_mode)) {
                Fail(S_ISLNK(st.st_mode) ? ELOOP : EISDIR);
                return false;
            }
            auto old = ReadWholeFile(path, kKeptFileLimit);
            if (!old) {
                Fail(EIO);
                return false;
            }
            buffer_ = std::move(*old);
        }
        buffered_ = true;
        readable_ = access == Access::RewriteKeep;
        writable_ = true;
        open_ = true;
        return true;
    }

    // Non-blocking for the open itself: a FIFO in a folder must not hang us. Writing never
    // follows a link (O_NOFOLLOW refuses one, dangling or not).
    int flags = O_CLOEXEC | O_NONBLOCK | O_NOCTTY;
    flags |= access == Access::Read ? O_RDONLY : O_RDWR | O_NOFOLLOW;
    int fd = ::open(path.c_str(), flags);
    if (fd < 0) {
        int err = errno;
        struct stat st{};
        if (err == ENOENT && access == Access::ReadWriteCreate && IsFolder(path.parent_path()) &&
            ::lstat(path.c_str(), &st) != 0) {
            // Created whole on Close, so a killed save leaves no empty file either.
            create_ = true;
            readable_ = writable_ = open_ = true;
            return true;
        }
        Fail(err);
        return false;
    }
    struct stat st{};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        Fail(EINVAL);
        return false;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    fd_ = fd;
    size_ = diskSize_ = st.st_size;
    readable_ = true;
    writable_ = access != Access::Read;
    open_ = true;
    return true;
}

bool BinaryFile::Close()
{
    if (!open_) return true;
    bool ok = true;
    if (buffered_) {
        std::string err;
        if (!WriteFileAtomic(path_, buffer_.data(), buffer_.size(), &err)) {
            ok = false;
            failed_ = true;
            error_ = err;
        }
        buffered_ = false;
        buffer_.clear();
        buffer_.shrink_to_fit();
    } else if (writable_ && (!dirty_.empty() || side_.IsOpen() || create_)) {
        // A save that failed on its way is not stored at all.
        if (failed_) {
            ok = false;
        } else if (!Flush()) {
            ok = false;
        } else {
            std::string err;
            if (!side_.Commit(false, &err)) {
                ok = false;
                failed_ = true;
                error_ = err;
            }
        }
        side_.Abandon();
    }
    DropBlocks();
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    open_ = readable_ = writable_ = create_ = false;
    return ok;
}

std::int64_t BinaryFile::Length() const
{
    if (buffered_) return static_cast<std::int64_t>(buffer_.size());
    return open_ ? size_ : 0;
}

std::vector<BinaryFile::Range> BinaryFile::DirtyRanges()
{
    std::sort(dirty_.begin(), dirty_.end());
    std::vector<Range> ranges;
    for (std::int64_t index : dirty_) {
        Block& block = blocks_.at(index);
        auto& d = block.dirty;
        std::sort(d.begin(), d.end());
        const std::int64_t start = index * kBlockSize;
        for (std::size_t i = 0; i < d.size();) {
            std::uint32_t from = d[i].first, to = d[i].second;
            for (++i; i < d.size() && d[i].first <= to; ++i) to = std::max(to, d[i].second);
            ranges.push_back({start + from, to - from, block.data.get() + from});
        }
    }
    return ranges;
}

bool BinaryFile::StartSideCopy(const std::vector<Range>& ranges)
{
    // The side copy starts from the file as it is now, so that a change made meanwhile through
    // another handle (a deleted mark) stays where this save writes nothing; a file that is gone
    // or is no longer a regular file gives way to the content as it was opened.
    int from = fd_;
    std::int64_t fromSize = diskSize_;
    int current = fd_ >= 0 ? ::open(path_.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY) : -1;
    struct stat st{};
    if (current >= 0 && ::fstat(current, &st) == 0 && S_ISREG(st.st_mode)) {
        from = current;
        fromSize = st.st_size;
    }
    unsigned mode = 0644;
    if (fd_ >= 0 && ::fstat(fd_, &st) == 0) mode = st.st_mode & 07777;
    std::string err;
    bool ok = side_.Create(path_, mode, &err);
    if (!ok) {
        failed_ = true;
        error_ = err;
    }
    // Everything this save does not write.
    std::int64_t at = 0;
    for (std::size_t i = 0; ok && at < fromSize; ++i) {
        std::int64_t to = i < ranges.size() ? std::min(fromSize, ranges[i].offset) : fromSize;
        if (to > at && !CopyFileRange(from, side_.Fd(), at, to - at)) {
            Fail(errno);
            ok = false;
        }
        if (i < ranges.size()) at = std::max(at, ranges[i].offset + static_cast<std::int64_t>(ranges[i].size));
        else at = fromSize;
    }
    if (current >= 0) ::close(current);
    if (!ok) return false;
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    diskSize_ = fromSize;
    size_ = std::max(size_, fromSize);
    return true;
}

bool BinaryFile::WriteRanges(const std::vector<Range>& ranges)
{
    const int fd = side_.Fd();
    std::vector<iovec> iov;
    for (std::size_t i = 0; i < ranges.size();) {
        // Ranges that touch (across blocks too) go in one call.
        std::size_t j = i;
        iov.clear();
        while (j < ranges.size() && iov.size() < IOV_MAX &&
               (j == i || ranges[j].offset == ranges[j - 1].offset + static_cast<std::int64_t>(ranges[j - 1].size))) {
            iov.push_back({const_cast<char*>(ranges[j].data), ranges[j].size});
            ++j;
        }
        std::int64_t offset = ranges[i].offset;
        std::size_t k = 0;
        while (k < iov.size()) {
            ssize_t n = ::pwritev(fd, iov.data() + k, static_cast<int>(iov.size() - k), offset);
            if (n < 0) {
                if (errno == EINTR) continue;
                Fail(errno);
                return false;
            }
            offset += n;
            // Step over what went; a short write goes on inside the vector.
            for (std::size_t left = static_cast<std::size_t>(n); k < iov.size() && left > 0;) {
                if (left >= iov[k].iov_len) {
                    left -= iov[k].iov_len;
                    ++k;
                } else {
                    iov[k].iov_base = static_cast<char*>(iov[k].iov_base) + left;
                    iov[k].iov_len -= left;
                    left = 0;
                }
            }
        }
        diskSize_ = std::max(diskSize_, offset);
        i = j;
    }
    for (std::int64_t index : dirty_) blocks_.at(index).dirty.clear();
    dirty_.clear();
    return true;
}

bool BinaryFile::Flush()
{
    if (!open_ || buffered_ || !writable_) return true;
    if (dirty_.empty() && !(create_ && !side_.IsOpen())) return true;
    std::vector<Range> ranges = DirtyRanges();
    if (!side_.IsOpen() && !StartSideCopy(ranges)) return false;
    return WriteRanges(ranges);
}

BinaryFile::Block* BinaryFile::GetBlock(std::int64_t index)
{
    if (index == lastIndex_) return last_;
    auto it = blocks_.find(index);
    Block* block = it != blocks_.end() ? &it->second : LoadBlock(index);
    if (block) {
        lastIndex_ = index;
        last_ = block;
    }
    return block;
}

BinaryFile::Block* BinaryFile::LoadBlock(std::int64_t index)
{
    if (blocks_.size() >= cacheBlocks) {
        // Keep memory bounded: move what was written out and start the cache afresh.
        if (!Flush()) return nullptr;
        DropBlocks();
    }
    Block block;
    if (!blockPool.empty()) {
        block.data = std::move(blockPool.back());
        blockPool.pop_back();
    } else {
        block.data.reset(new char[kBlockSize]);
    }
    const int fd = ReadFd();
    std::int64_t start = index * kBlockSize;
    std::size_t done = 0;
    std::size_t want = start < diskSize_ ? static_cast<std::size_t>(std::min(kBlockSize, diskSize_ - start)) : 0;
    while (done < want) {
        ssize_t n = ::pread(fd, block.data.get() + done, want - done, start + static_cast<std::int64_t>(done));
        if (n < 0) {
            if (errno == EINTR) continue;
            Fail(errno);
            blockPool.push_back(std::move(block.data));
            return nullptr;
        }
        if (n == 0) break;
        done += static_cast<std::size_t>(n);
    }
    std::memset(block.data.get() + done, 0, static_cast<std::size_t>(kBlockSize) - done);
    return &blocks_.emplace(index, std::move(block)).first->second;
}

void BinaryFile::MarkDirty(std::int64_t index, Block* block, std::uint32_t from, std::uint32_t to)
{
    auto& d = block->dirty;
    if (d.empty()) dirty_.push_back(index);
    // Records are mostly written one after another: a range that touches the last one extends it.
    if (!d.empty() && d.back().first <= from && from <= d.back().second) d.back().second = std::max(d.back().second, to);
    else d.emplace_back(from, to);
}

void BinaryFile::DropBlocks()
{
    for (auto& [index, block] : blocks_)
        if (blockPool.size() < kPooledBlocks) blockPool.push_back(std::move(block.data));
    blocks_.clear();
    dirty_.clear();
    lastIndex_ = -1;
    last_ = nullptr;
}

std::size_t BinaryFile::ReadAt(std::int64_t offset, void* buffer, std::size_t size)
{
    if (!readable_ || offset < 0) {
        if (IsOpen() && !readable_) Fail(EBADF);
        return 0;
    }
    if (buffered_) {
        if (offset >= static_cast<std::int64_t>(buffer_.size())) return 0;
        std::size_t n = std::min(size, buffer_.size() - static_cast<std::size_t>(offset));
        std::memcpy(buffer, buffer_.data() + offset, n);
        return n;
    }
    if (offset >= size_) return 0;
    std::size_t n = static_cast<std::size_t>(std::min<std::int64_t>(static_cast<std::int64_t>(size), size_ - offset));
    char* p = static_cast<char*>(buffer);
    for (std::size_t done = 0; done < n;) {
        std::int64_t at = offset + static_cast<std::int64_t>(done);
        Block* block = GetBlock(at / kBlockSize);
        if (!block) return 0;
        std::size_t in = static_cast<std::size_t>(at % kBlockSize);
        std::size_t part = std::min(n - done, static_cast<std::size_t>(kBlockSize) - in);
        std::memcpy(p + done, block->data.get() + in, part);
        done += part;
    }
    return n;
}

bool BinaryFile::WriteAt(std::int64_t offset, const void* buffer, std::size_t size)
{
    if (!writable_ || offset < 0) {
        if (IsOpen()) Fail(EBADF);
        return false;
    }
    if (buffered_) {
        std::size_t end = static_cast<std::size_t>(offset) + size;
        if (end > buffer_.size()) buffer_.resize(end, '\0');
        std::memcpy(buffer_.data() + offset, buffer, size);
        return true;
    }
    const char* p = static_cast<const char*>(buffer);
    for (std::size_t done = 0; done < size;) {
        std::int64_t at = offset + static_cast<std::int64_t>(done);
        std::int64_t index = at / kBlockSize;
        Block* block = GetBlock(index);
        if (!block) return false;
        std::size_t in = static_cast<std::size_t>(at % kBlockSize);
        std::size_t part = std::min(size - done, static_cast<std::size_t>(kBlockSize) - in);
        std::memcpy(block->data.get() + in, p + done, part);
        MarkDirty(index, block, static_cast<std::uint32_t>(in), static_cast<std::uint32_t>(in + part));
        done += part;
        // Kept current within the loop: a full cache moves blocks out before this write has ended.
        size_ = std::max(size_, offset + static_cast<std::int64_t>(done));
    }
    return true;
}

std::size_t BinaryFile::Read(void* buffer, std::size_t size)
{
    std::size_t n = ReadAt(pos_, buffer, size);
    pos_ += static_cast<std::int64_t>(n);
    return n;
}

bool BinaryFile::Write(const void* buffer, std::size_t size)
{
    if (!WriteAt(pos_, buffer, size)) return false;
    pos_ += static_cast<std::int64_t>(size);
    return true;
}
