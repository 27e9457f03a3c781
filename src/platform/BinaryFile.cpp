#include "platform/BinaryFile.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/FileIo.h"

namespace {

// Block memory is kept for the next file of the thread: jobs open many files one after another.
constexpr std::size_t kPooledBlocks = 128;
thread_local std::vector<std::unique_ptr<char[]>> blockPool;

}  // namespace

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
    path_ = path;

    if (access == Access::Rewrite || access == Access::RewriteKeep) {
        std::error_code ec;
        std::filesystem::path dir = path.parent_path();
        if (!dir.empty() && !std::filesystem::is_directory(dir, ec)) {
            Fail(ENOENT);
            return false;
        }
        buffer_.clear();
        if (access == Access::RewriteKeep && std::filesystem::exists(path, ec)) {
            if (!std::filesystem::is_regular_file(path, ec)) {
                Fail(EISDIR);
                return false;
            }
            auto old = ReadWholeFile(path);
            if (!old) {
                Fail(EIO);
                return false;
            }
            buffer_ = std::move(*old);
        }
        buffered_ = true;
        readable_ = access == Access::RewriteKeep;
        writable_ = true;
        return true;
    }

    int flags = O_CLOEXEC;
    if (access == Access::Read) flags |= O_RDONLY;
    else flags |= O_RDWR;
    if (access == Access::ReadWriteCreate) flags |= O_CREAT;
    int fd = ::open(path.c_str(), flags | O_NONBLOCK, 0644);
    if (fd < 0) {
        Fail(errno);
        return false;
    }
    struct stat st{};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        Fail(EINVAL);
        return false;
    }
    // Non-blocking was only for the open itself (a FIFO in a folder must not hang us).
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    fd_ = fd;
    size_ = diskSize_ = st.st_size;
    readable_ = true;
    writable_ = access != Access::Read;
    return true;
}

bool BinaryFile::Close()
{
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
    }
    if (fd_ >= 0) {
        if (!Flush()) ok = false;
        DropBlocks();
        if (::close(fd_) != 0) {
            ok = false;
            Fail(errno);
        }
        fd_ = -1;
    }
    readable_ = writable_ = false;
    return ok;
}

std::int64_t BinaryFile::Length() const
{
    if (buffered_) return static_cast<std::int64_t>(buffer_.size());
    return fd_ < 0 ? 0 : size_;
}

void BinaryFile::Block::MarkDirty(std::uint32_t from, std::uint32_t to)
{
    // Records are mostly written one after another: a range that touches the last one extends it.
    if (!dirty.empty() && dirty.back().first <= from && from <= dirty.back().second) {
        dirty.back().second = std::max(dirty.back().second, to);
        return;
    }
    std::vector<std::pair<std::uint32_t, std::uint32_t>> merged;
    merged.reserve(dirty.size() + 1);
    bool placed = false;
    for (const auto& r : dirty) {
        if (r.second < from) {
            merged.push_back(r);
        } else if (to < r.first) {
            if (!placed) merged.emplace_back(from, to), placed = true;
            merged.push_back(r);
        } else {
            from = std::min(from, r.first);
            to = std::max(to, r.second);
        }
    }
    if (!placed) merged.emplace_back(from, to);
    dirty = std::move(merged);
}

bool BinaryFile::Flush()
{
    if (fd_ < 0) return true;
    std::vector<std::int64_t> indexes;
    for (auto& [index, block] : blocks_)
        if (!block.dirty.empty()) indexes.push_back(index);
    std::sort(indexes.begin(), indexes.end());
    for (std::int64_t index : indexes) {
        Block& block = blocks_[index];
        std::int64_t start = index * kBlockSize;
        for (const auto& [from, to] : block.dirty) {
            std::size_t done = from;
            while (done < to) {
                ssize_t n = ::pwrite(fd_, block.data.get() + done, to - done, start + static_cast<std::int64_t>(done));
                if (n < 0) {
                    if (errno == EINTR) continue;
                    Fail(errno);
                    return false;
                }
                done += static_cast<std::size_t>(n);
            }
            diskSize_ = std::max(diskSize_, start + static_cast<std::int64_t>(to));
        }
        block.dirty.clear();
    }
    return true;
}

BinaryFile::Block* BinaryFile::GetBlock(std::int64_t index)
{
    auto it = blocks_.find(index);
    if (it != blocks_.end()) return &it->second;
    if (blocks_.size() >= kMaxBlocks) {
        // Keep memory bounded: store what was written and start the cache afresh.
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
    std::int64_t start = index * kBlockSize;
    std::size_t done = 0;
    std::size_t want = start < diskSize_ ? static_cast<std::size_t>(std::min(kBlockSize, diskSize_ - start)) : 0;
    while (done < want) {
        ssize_t n = ::pread(fd_, block.data.get() + done, want - done, start + static_cast<std::int64_t>(done));
        if (n < 0) {
            if (errno == EINTR) continue;
            Fail(errno);
            return nullptr;
        }
        if (n == 0) break;
        done += static_cast<std::size_t>(n);
    }
    std::memset(block.data.get() + done, 0, static_cast<std::size_t>(kBlockSize) - done);
    return &blocks_.emplace(index, std::move(block)).first->second;
}

void BinaryFile::DropBlocks()
{
    for (auto& [index, block] : blocks_)
        if (blockPool.size() < kPooledBlocks) blockPool.push_back(std::move(block.data));
    blocks_.clear();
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
        Block* block = GetBlock(at / kBlockSize);
        if (!block) return false;
        std::size_t in = static_cast<std::size_t>(at % kBlockSize);
        std::size_t part = std::min(size - done, static_cast<std::size_t>(kBlockSize) - in);
        std::memcpy(block->data.get() + in, p + done, part);
        block->MarkDirty(static_cast<std::uint32_t>(in), static_cast<std::uint32_t>(in + part));
        done += part;
        // Kept current within the loop: a full cache flushes before this write has ended.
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
