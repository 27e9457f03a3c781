#include "platform/BinaryFile.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <set>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

#include "platform/FileFaults.h"
#include "platform/FileUnit.h"
#include "platform/SystemError.h"

namespace {

// Block memory is kept for the next file of the thread: jobs open many files one after another.
constexpr std::size_t kPooledBlocks = 128;
thread_local std::vector<std::unique_ptr<char[]>> blockPool;

constexpr std::size_t kDefaultCacheBlocks = 512;
constexpr std::int64_t kMaxLoadRun = 16;  // blocks read in one call at most
std::size_t cacheBlocks = kDefaultCacheBlocks;

// A file kept whole in memory by RewriteKeep is small (options, cover settings).
constexpr std::size_t kKeptFileLimit = std::size_t{64} << 20;

bool IsFolder(const std::filesystem::path& dir)
{
    struct stat st{};
    return ::stat((dir.empty() ? std::filesystem::path(".") : dir).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// The journal: a header (magic, the file's old length), then one batch per move of blocks out:
// its length, the count of ranges, each range's offset and length, their old bytes, its length
// again and an end mark, written last. A batch cut short by a kill was never followed by a write
// to the file.
constexpr char kJournalMagic[8] = {'H', 'B', 'J', 'N', 'L', 0, 0, 1};
constexpr char kBatchEnd[8] = {'H', 'B', 'J', 'N', 'L', 'E', 'N', 'D'};
constexpr std::size_t kJournalHead = 16;

void PutInt(std::string& out, std::int64_t v)
{
    out.append(reinterpret_cast<const char*>(&v), sizeof v);
}

std::int64_t GetInt(const char* p)
{
    std::int64_t v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

bool PreadAll(int fd, char* p, std::size_t size, std::int64_t offset)
{
    for (std::size_t done = 0; done < size;) {
        ssize_t n = ::pread(fd, p + done, size - done, offset + static_cast<std::int64_t>(done));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        if (n == 0) {
            std::memset(p + done, 0, size - done);
            break;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

bool PwriteAll(int fd, const char* p, std::size_t size, std::int64_t offset)
{
    if (size > 0 && FileFaultHit(FileOp::Write)) return false;
    for (std::size_t done = 0; done < size;) {
        ssize_t n = ::pwrite(fd, p + done, size - done, offset + static_cast<std::int64_t>(done));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

// Writes the pieces one after the other from `offset` (IOV_MAX of them per call), going on after a
// short write. False (errno set) on an error.
bool PwritevAll(int fd, std::vector<iovec>& iov, std::int64_t offset)
{
    std::size_t k = 0;
    while (k < iov.size() && iov[k].iov_len == 0) ++k;
    while (k < iov.size()) {
        const int parts = static_cast<int>(std::min<std::size_t>(iov.size() - k, IOV_MAX));
        ssize_t n = FileFaultHit(FileOp::Write) ? -1 : ::pwritev(fd, iov.data() + k, parts, offset);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            if (n == 0) errno = EIO;
            return false;
        }
        offset += n;
        // Step over what went; a short write goes on inside the vector.
        for (std::size_t left = static_cast<std::size_t>(n); k < iov.size() && (left > 0 || iov[k].iov_len == 0);) {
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
    return true;
}

// Changed ranges at most this far apart go to the file (and their old bytes to the journal) in
// one call each, with the file's own bytes between them read first and written back unchanged:
// a job item saved again changes most of its rows, but seldom every byte of them. Only while the
// ranges so joined are short on average: long ones cost less as calls of their own than copied
// twice more.
constexpr std::int64_t kJoinGap = 4096;
constexpr std::int64_t kJoinRun = 32768;
// The file's bytes held for that at most: per span, and per batch of the journal.
constexpr std::int64_t kSpanLimit = std::int64_t{4} << 20;
constexpr std::size_t kOldBytesLimit = std::size_t{16} << 20;

// The most a journal of a file of `size` bytes can need: the old bytes of what each save
// overwrote, a range once per save, for the saves one unit holds. One beyond it is no journal of
// this file (a damaged or planted one) and is not read into memory.
std::int64_t JournalLimit(std::int64_t size)
{
    constexpr std::int64_t kSaves = 64, kSlack = std::int64_t{64} << 10, kCeiling = std::int64_t{1} << 30;
    return std::min(kCeiling, (std::max<std::int64_t>(size, 0) + kSlack) * kSaves);
}

// A journal found on the disk (not this process's own) is played back only within that limit.
bool WithinJournalLimit(int journal, int file)
{
    struct stat st{}, fileSt{};
    if (::fstat(journal, &st) != 0 || ::fstat(file, &fileSt) != 0) return false;
    if (S_ISREG(st.st_mode) && st.st_size <= JournalLimit(fileSt.st_size)) return true;
    errno = EFBIG;
    return false;
}

// Puts the old bytes of the complete batches back (the latest batch first, so the oldest bytes
// win) and the old length. A journal without a complete batch leaves the file alone. False
// (errno set) when the journal is not one or the file could not be written.
bool PlayBack(int journal, int file, std::int64_t from = 0, std::int64_t truncateTo = -1)
{
    struct stat st{};
    if (::fstat(journal, &st) != 0) return false;
    struct stat fileSt{};
    if (::fstat(file, &fileSt) != 0) return false;
    std::string j(static_cast<std::size_t>(st.st_size), '\0');
    if (!PreadAll(journal, j.data(), j.size(), 0)) return false;
    if (j.size() < kJournalHead) return true;
    if (std::memcmp(j.data(), kJournalMagic, sizeof kJournalMagic) != 0) {
        errno = EINVAL;
        return false;
    }
    const std::int64_t oldSize = GetInt(j.data() + 8);
    // A save only ever grows its file: a journal that claims a longer old file, or old bytes
    // beyond the old length, is not this file's and would grow it without bound.
    if (oldSize < 0 || oldSize > fileSt.st_size) {
        errno = EINVAL;
        return false;
    }
    std::vector<std::pair<std::size_t, std::size_t>> batches;
    for (std::size_t at = kJournalHead; at + 8 <= j.size();) {
        std::int64_t len = GetInt(j.data() + at);
        if (len < 0 || static_cast<std::uint64_t>(len) > j.size() - at - 8) break;
        std::size_t end = at + 8 + static_cast<std::size_t>(len);
        if (j.size() - end < 16 || GetInt(j.data() + end) != len ||
            std::memcmp(j.data() + end + 8, kBatchEnd, sizeof kBatchEnd) != 0)
            break;
        if (static_cast<std::int64_t>(at) >= from) batches.emplace_back(at + 8, static_cast<std::size_t>(len));
        at = end + 16;
    }
    if (batches.empty()) return truncateTo < 0 || ::ftruncate(file, truncateTo) == 0;
    // Every batch is checked before the first byte goes back: a damaged one leaves the file alone.
    struct Entry {
        std::int64_t offset;
        const char* bytes;
        std::size_t size;
    };
    std::vector<Entry> entries;  // in the order they go back: the latest batch first, within it the last range first
    for (auto b = batches.rbegin(); b != batches.rend(); ++b) {
        const char* p = j.data() + b->first;
        const std::size_t size = b->second;
        std::int64_t count = size >= 8 ? GetInt(p) : -1;
        if (count < 0 || static_cast<std::uint64_t>(count) > (size - 8) / 16) {
            errno = EINVAL;
            return false;
        }
        std::size_t data = 8 + 16 * static_cast<std::size_t>(count);
        const std::size_t first = entries.size();
        for (std::int64_t i = 0; i < count; ++i) {
            std::int64_t offset = GetInt(p + 8 + 16 * i), len = GetInt(p + 16 + 16 * i);
            if (offset < 0 || len < 0 || static_cast<std::uint64_t>(len) > size - data || offset > oldSize ||
                len > oldSize - offset) {
                errno = EINVAL;
                return false;
            }
            entries.push_back({offset, p + data, static_cast<std::size_t>(len)});
            data += static_cast<std::size_t>(len);
        }
        std::reverse(entries.begin() + static_cast<std::ptrdiff_t>(first), entries.end());
    }
    for (const Entry& e : entries)
        if (!PwriteAll(file, e.bytes, e.size, e.offset)) return false;
    return ::ftruncate(file, truncateTo >= 0 ? truncateTo : oldSize) == 0;
}

bool SameState(const struct stat& a, const struct stat& b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino && a.st_size == b.st_size &&
           a.st_mtim.tv_sec == b.st_mtim.tv_sec && a.st_mtim.tv_nsec == b.st_mtim.tv_nsec &&
           a.st_ctim.tv_sec == b.st_ctim.tv_sec && a.st_ctim.tv_nsec == b.st_ctim.tv_nsec;
}

// Files whose save journal could not be read and was set aside: not written until read again.
std::mutex unreadLock;
std::set<std::string>& UnreadFiles()
{
    static std::set<std::string> files;
    return files;
}

void MarkUnread(const std::filesystem::path& path)
{
    std::lock_guard<std::mutex> lock(unreadLock);
    UnreadFiles().insert(path.native());
}

void MarkRead(const std::filesystem::path& path)
{
    std::lock_guard<std::mutex> lock(unreadLock);
    if (!UnreadFiles().empty()) UnreadFiles().erase(path.native());
}

bool IsUnread(const std::filesystem::path& path)
{
    std::lock_guard<std::mutex> lock(unreadLock);
    return !UnreadFiles().empty() && UnreadFiles().count(path.native()) != 0;
}

bool SyncData(int fd, const std::filesystem::path& path)
{
    if (::fdatasync(fd) != 0) return false;
    NoteFileEvent(FileEvent::SyncFile, path.string());
    return true;
}

bool Remove(const std::filesystem::path& path)
{
    if (::unlink(path.c_str()) != 0) return false;
    NoteFileEvent(FileEvent::Remove, path.string());
    return true;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Read sessions

struct BinaryFile::Kept {
    int fd = -1;
    struct stat st{};
    std::unordered_map<std::int64_t, Block> blocks;
    BinaryFile* borrower = nullptr;  // the open using it now
    bool stale = false;              // written meanwhile: not kept when its open closes
    bool writable = false;           // the descriptor was opened for writing: a save may borrow it
};

struct BinaryFile::KeptFiles {
    std::unordered_map<std::string, std::unique_ptr<Kept>> files;
    std::size_t blocks = 0;  // of the files not borrowed

    static void Release(Kept& k)
    {
        if (k.fd >= 0) ::close(k.fd);
        k.fd = -1;
        for (auto& [index, block] : k.blocks)
            if (blockPool.size() < kPooledBlocks) blockPool.push_back(std::move(block.data));
        k.blocks.clear();
    }
    void Forget(const std::string& key)
    {
        auto it = files.find(key);
        if (it == files.end()) return;
        Kept& k = *it->second;
        if (k.borrower) {
            k.stale = true;
            return;
        }
        blocks -= k.blocks.size();
        Release(k);
        files.erase(it);
    }
};

BinaryFile::KeptFiles*& BinaryFile::Session()
{
    thread_local KeptFiles* session = nullptr;
    return session;
}

BinaryReadSession::BinaryReadSession()
{
    if (BinaryFile::Session()) return;
    BinaryFile::Session() = new BinaryFile::KeptFiles;
    outer_ = true;
}

BinaryReadSession::~BinaryReadSession()
{
    if (!outer_) return;
    BinaryFile::KeptFiles* kept = BinaryFile::Session();
    BinaryFile::Session() = nullptr;
    for (auto& [key, k] : kept->files) {
        // A file still open takes its descriptor and blocks over and closes them itself.
        if (k->borrower) k->borrower->kept_ = nullptr;
        else BinaryFile::KeptFiles::Release(*k);
    }
    delete kept;
}

bool BinaryFile::BorrowKept(const std::filesystem::path& path, bool write)
{
    KeptFiles& kept = *Session();
    auto it = kept.files.find(path.native());
    if (it == kept.files.end()) return false;
    Kept& k = *it->second;
    // Opened twice at once: the second open reads on its own.
    if (k.borrower) return false;
    // A save needs a descriptor open for writing; within a unit it journals for the unit.
    if (write && (!k.writable || FileUnit::Covering(path))) return false;
    struct stat st{};
    if (::stat(path.c_str(), &st) != 0 || !SameState(st, k.st)) {
        kept.Forget(path.native());
        return false;
    }
    kept.blocks -= k.blocks.size();
    blocks_ = std::move(k.blocks);
    k.blocks.clear();
    k.borrower = this;
    kept_ = &k;
    fd_ = k.fd;
    size_ = diskSize_ = st.st_size;
    readable_ = true;
    writable_ = write;
    open_ = true;
    return true;
}

void BinaryFile::ReturnKept(bool stored)
{
    Kept& k = *kept_;
    kept_ = nullptr;
    k.borrower = nullptr;
    KeptFiles& kept = *Session();
    // After a save the blocks hold what was stored, and the file's state is its own new one.
    if (stored && writable_ && ::fstat(fd_, &k.st) != 0) stored = false;
    // Blocks only read ahead are not kept: they would count against the limit for nothing.
    for (auto it = blocks_.begin(); it != blocks_.end();) {
        if (it->second.used) {
            ++it;
            continue;
        }
        if (blockPool.size() < kPooledBlocks) blockPool.push_back(std::move(it->second.data));
        it = blocks_.erase(it);
    }
    lastIndex_ = -1;
    last_ = nullptr;
    if (!stored || k.stale || failed_ || kept.blocks + blocks_.size() > BinaryReadSession::kBlockLimit) {
        // The descriptor and blocks are closed with this open.
        k.fd = -1;
        k.blocks.clear();
        kept.files.erase(path_.native());
        return;
    }
    k.blocks = std::move(blocks_);
    blocks_.clear();
    kept.blocks += k.blocks.size();
    fd_ = -1;
}

// ---------------------------------------------------------------------------------------------
// Opens of the same file

namespace {
// The opens of the thread that hold a descriptor of their file.
thread_local std::vector<BinaryFile*> openFiles;
}  // namespace

void BinaryFile::Register()
{
    struct stat st{};
    if (registered_ || fd_ < 0 || ::fstat(fd_, &st) != 0) return;
    dev_ = st.st_dev;
    ino_ = st.st_ino;
    openFiles.push_back(this);
    registered_ = true;
}

void BinaryFile::Unregister()
{
    if (!registered_) return;
    registered_ = false;
    openFiles.erase(std::remove(openFiles.begin(), openFiles.end(), this), openFiles.end());
}

void BinaryFile::NotifyOthers(std::int64_t offset, std::int64_t end)
{
    if (!registered_ || openFiles.size() < 2) return;
    for (BinaryFile* other : openFiles)
        if (other != this && other->dev_ == dev_ && other->ino_ == ino_) other->Overwritten(offset, end);
}

void BinaryFile::Overwritten(std::int64_t offset, std::int64_t end)
{
    if (fd_ < 0) return;
    struct stat st{};
    if (::fstat(fd_, &st) == 0) {
        // The file as it is now: what it holds beyond this open's view is read as it is.
        diskSize_ = std::max<std::int64_t>(diskSize_, st.st_size);
        size_ = std::max(size_, diskSize_);
        end = std::min<std::int64_t>(end, st.st_size);
    }
    for (auto& [index, block] : blocks_) {
        const std::int64_t start = index * kBlockSize;
        const std::int64_t from = std::max(offset, start), to = std::min(end, start + kBlockSize);
        if (from >= to) continue;
        // Byte by byte within the block: those this open changed stay its own.
        std::vector<char> mine(static_cast<std::size_t>(to - from), 0);
        for (const auto& [a, b] : block.dirty) {
            const std::int64_t x = std::max<std::int64_t>(start + a, from), y = std::min<std::int64_t>(start + b, to);
            for (std::int64_t i = x; i < y; ++i) mine[static_cast<std::size_t>(i - from)] = 1;
        }
        for (std::int64_t i = from; i < to;) {
            if (mine[static_cast<std::size_t>(i - from)]) {
                ++i;
                continue;
            }
            std::int64_t j = i;
            while (j < to && !mine[static_cast<std::size_t>(j - from)]) ++j;
            if (!PreadAll(fd_, block.data.get() + (i - start), static_cast<std::size_t>(j - i), i)) Fail(errno);
            i = j;
        }
    }
}

bool PlayJournalOnto(const std::filesystem::path& journalPath, const std::filesystem::path& path)
{
    int journal = ::open(journalPath.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (journal < 0) return errno == ENOENT;
    if (BinaryFile::KeptFiles* kept = BinaryFile::Session()) kept->Forget(path.native());
    int file = ::open(path.c_str(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    struct stat st{};
    bool ok;
    if (file >= 0 && ::fstat(file, &st) == 0 && S_ISREG(st.st_mode))
        ok = WithinJournalLimit(journal, file) && PlayBack(journal, file);
    else ok = file < 0 && errno == ENOENT;  // the file is gone: nothing to put back
    if (file >= 0) ::close(file);
    ::close(journal);
    return ok;
}

std::filesystem::path BinaryFile::JournalPath(const std::filesystem::path& path)
{
    return path.parent_path() / ("." + path.filename().string() + ".jnl");
}

bool BinaryFile::RecoverJournal(const std::filesystem::path& path)
{
    const std::filesystem::path jp = JournalPath(path);
    int journal = ::open(jp.c_str(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (journal < 0) return errno == ENOENT || errno == ENOTDIR;
    struct stat st{};
    if (::fstat(journal, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(journal);
        return false;
    }
    // A live save holds its journal locked.
    if (::flock(journal, LOCK_EX | LOCK_NB) != 0) {
        ::close(journal);
        return true;
    }
    bool ok = true;
    if (KeptFiles* kept = Session()) kept->Forget(path.native());
    int file = ::open(path.c_str(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    bool damaged = false;
    if (file >= 0 && ::fstat(file, &st) == 0 && S_ISREG(st.st_mode)) {
        ok = WithinJournalLimit(journal, file) && PlayBack(journal, file);
        damaged = !ok && errno == EINVAL;
        // The old bytes on the disk before the journal goes.
        ok = ok && ::fdatasync(file) == 0;
    } else {
        ok = file < 0 && errno == ENOENT;  // the file is gone: nothing to put back
    }
    if (file >= 0) ::close(file);
    // Removed only once played back: a journal removed earlier would leave the file half saved.
    if (ok) ::unlink(jp.c_str());
    // One that cannot be read is set aside, so that it blocks no later save; the caller says so.
    if (damaged) ::rename(jp.c_str(), (jp.string() + ".damaged").c_str());
    ::close(journal);
    if (damaged) errno = EBADMSG;
    return ok;
}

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
    errorCode_ = err;
    error_ = LoggedSystemError(path_.string(), err);
}

bool BinaryFile::Open(const std::filesystem::path& path, Access access)
{
    Close();
    failed_ = false;
    error_.clear();
    errorCode_ = 0;
    pos_ = 0;
    size_ = diskSize_ = 0;
    create_ = false;
    path_ = path;
    const bool inPlace = access == Access::Read || access == Access::ReadWrite || access == Access::ReadWriteCreate;
    // A file whose journal was found damaged is read again before anything is saved over it.
    if (access != Access::Read && IsUnread(path)) {
        failed_ = true;
        errorCode_ = ESTALE;
        error_ = "保存途中の記録が壊れていたファイルです。読み直すまで保存できません。開き直してから保存してください。";
        return false;
    }
    if (KeptFiles* kept = Session()) {
        if (inPlace && BorrowKept(path, access != Access::Read)) {
            if (access == Access::Read) MarkRead(path);
            Register();
            return true;
        }
        if (access != Access::Read) kept->Forget(path.native());
    }
    // A save killed in its middle is undone first, so the file reads back as before it.
    if (!RecoverJournal(path)) {
        if (errno == EBADMSG) {
            MarkUnread(path);
            failed_ = true;
            errorCode_ = EBADMSG;
            error_ = "保存途中の記録を読めませんでした。記録は " + JournalPath(path).filename().string() +
                     ".damaged として残しました。";
            return false;
        }
        if (access != Access::Read && access != Access::Rewrite) {
            Fail(EBUSY);
            return false;
        }
    }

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
        } else if (access == Access::Rewrite && ::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
                   static_cast<std::size_t>(st.st_size) <= kKeptFileLimit) {
            // A file saved again is about as long as before: one allocation in place of a
            // growing copy for every record written.
            buffer_.reserve(static_cast<std::size_t>(st.st_size));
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
    int fd = FileFaultHit(FileOp::Open) ? -1 : ::open(path.c_str(), flags);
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
        if (err == ENOENT && (access == Access::Read || access == Access::ReadWrite)) {
            // A file not made yet (a new job's first opening) is no failure of the system: the
            // caller decides, and says so when it is one; nothing goes to the log.
            failed_ = true;
            errorCode_ = err;
            error_ = SystemErrorText(err);
            return false;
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
    if (access == Access::Read) MarkRead(path);
    Register();
    if (KeptFiles* kept = Session(); kept && (access == Access::Read || !FileUnit::Covering(path))) {
        std::unique_ptr<Kept>& k = kept->files[path.native()];
        if (!k) {
            k = std::make_unique<Kept>();
            k->fd = fd;
            k->st = st;
            k->borrower = this;
            k->writable = writable_;
            kept_ = k.get();
        }
    }
    return true;
}

bool BinaryFile::Close()
{
    if (!open_) return true;
    bool ok = true;
    if (buffered_) {
        std::string err;
        // A file saved again with the bytes it holds is left alone (the window's close saves
        // once more what the end of the work has just saved).
        if (!FileHolds(path_, buffer_) && !WriteFileAtomic(path_, buffer_.data(), buffer_.size(), &err)) {
            ok = false;
            failed_ = true;
            error_ = err;
        }
        buffered_ = false;
        buffer_.clear();
        buffer_.shrink_to_fit();
    } else if (writable_ && fd_ >= 0 && !create_ && (!dirty_.empty() || journal_ >= 0)) {
        // In place: removing the journal is the commit; a save that failed is undone.
        if (failed_ || !Flush()) {
            ok = false;
            RollBack();
        } else if (journal_ >= 0 && !FileUnit::Covering(path_) &&
                   (!SyncData(fd_, path_) || !Remove(JournalPath(path_)) || !SyncFolder(path_.parent_path()))) {
            // The new bytes reach the disk before the journal that could take them back goes, and
            // the journal's removal before the save counts as done: a journal back after a power
            // loss would undo it.
            Fail(errno);
            ok = false;
            RollBack();
        }
        CloseJournal();
    } else if (writable_ && (!dirty_.empty() || side_.IsOpen() || create_)) {
        // A save that failed on its way is not stored at all.
        if (failed_) {
            ok = false;
        } else if (!Flush()) {
            ok = false;
        } else {
            std::string err;
            // A new file is on the disk before its name is, and its name before the save counts
            // as done: a power loss must not leave an empty file that the job already lists.
            if (!side_.Commit(true, &err)) {
                ok = false;
                failed_ = true;
                error_ = err;
            }
        }
        side_.Abandon();
    }
    Unregister();
    if (kept_) ReturnKept(ok);
    DropBlocks();
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    open_ = readable_ = writable_ = create_ = false;
    return ok;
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
    Unregister();
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    diskSize_ = fromSize;
    size_ = std::max(size_, fromSize);
    return true;
}

void BinaryFile::CloseJournal()
{
    if (journal_ >= 0) ::close(journal_);
    journal_ = -1;
}

bool BinaryFile::RollBack()
{
    if (journal_ < 0) return true;
    if (FileUnit* unit = FileUnit::Covering(path_)) {
        // Only this save's batches: the unit's earlier saves of the file stay.
        const FileUnit::Session session = unit->SessionOf(path_);
        // A journal whose head never got written stays as short as it is: grown to the head's
        // length it would read as a damaged journal, and the unit could not be rolled back.
        struct stat js{};
        const std::int64_t keep = ::fstat(journal_, &js) == 0 ? std::min<std::int64_t>(session.start, js.st_size) : session.start;
        if (!PlayBack(journal_, fd_, session.start, session.oldSize)) return false;
        NotifyOthers(0, INT64_MAX);
        return ::ftruncate(journal_, keep) == 0;
    }
    if (!PlayBack(journal_, fd_)) return false;
    NotifyOthers(0, INT64_MAX);
    // The old bytes on the disk before the journal goes.
    if (::fdatasync(fd_) != 0) return false;
    ::unlink(JournalPath(path_).c_str());
    return true;
}

bool BinaryFile::WriteJournal(const std::vector<Range>& ranges, const std::vector<Span>& spans, const char* old)
{
    std::string head;
    bool created = false;  // the journal is new: its name goes to the disk with its first batch
    // Within a unit of several files, the unit keeps the journal until it ends, and needs none
    // for a file it keeps whole already (created or replaced within it).
    FileUnit* unit = FileUnit::Covering(path_);
    // The unit's record is on the disk before the first change it covers.
    if (unit && !unit->EnsureRecord()) {
        Fail(errno);
        return false;
    }
    const std::filesystem::path journalPath = unit ? unit->JournalFor(path_) : JournalPath(path_);
    if (journalPath.empty()) return true;
    if (journal_ < 0 && unit) {
        struct stat st{};
        if (::fstat(fd_, &st) != 0) {
            Fail(errno);
            return false;
        }
        FileUnit::Session& session = unit->SessionOf(path_);
        session.oldSize = st.st_size;
        int fd = ::open(journalPath.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
        struct stat js{};
        if (fd < 0 || ::fstat(fd, &js) != 0) {
            Fail(errno);
            if (fd >= 0) ::close(fd);
            return false;
        }
        if (js.st_size >= static_cast<off_t>(kJournalHead)) {
            // An earlier save of the file within the unit: its batches go on, and the old length
            // stays the one the file had when the unit began.
            char h[kJournalHead];
            if (!PreadAll(fd, h, sizeof h, 0)) {
                Fail(errno);
                ::close(fd);
                return false;
            }
            journal_ = fd;
            journalOldSize_ = GetInt(h + 8);
            journalEnd_ = session.start = js.st_size;
        } else {
            journal_ = fd;
            journalOldSize_ = session.oldSize;
            journalEnd_ = 0;
            session.start = kJournalHead;
            head.append(kJournalMagic, sizeof kJournalMagic);
            PutInt(head, journalOldSize_);
            created = true;
        }
    }
    if (journal_ < 0) {
        struct stat st{};
        if (::fstat(fd_, &st) != 0) {
            Fail(errno);
            return false;
        }
        journalOldSize_ = st.st_size;
        int fd = ::open(journalPath.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd < 0 && errno == EEXIST) {
            // A save through another handle is under way (deleted marks set meanwhile): its
            // journal covers the file (a kill of that save may take these few bytes back with it).
            int live = ::open(journalPath.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
            bool held = live >= 0 && ::flock(live, LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK;
            if (live >= 0) ::close(live);
            if (held) return true;
            errno = EEXIST;
        }
        if (fd < 0) {
            Fail(errno);
            return false;
        }
        ::flock(fd, LOCK_EX | LOCK_NB);
        journal_ = fd;
        journalEnd_ = 0;
        head.append(kJournalMagic, sizeof kJournalMagic);
        PutInt(head, journalOldSize_);
        created = true;
    }
    // Only bytes the file had before this save: what lies beyond goes with the old length. The
    // old bytes of a span read already are taken from what was read, the others copied from the
    // file.
    struct Entry {
        std::int64_t offset, len;
        const char* old;
    };
    std::vector<Entry> entries;
    std::int64_t bytes = 0;
    for (const Span& span : spans) {
        for (std::size_t i = span.first; i < span.last; ++i) {
            const Range& r = ranges[i];
            if (r.offset >= journalOldSize_) continue;
            std::int64_t len = std::min<std::int64_t>(r.offset + static_cast<std::int64_t>(r.size), journalOldSize_) - r.offset;
            if (i > span.first && !entries.empty() && entries.back().offset + entries.back().len == r.offset)
                entries.back().len += len;
            else
                entries.push_back({r.offset, len, span.gaps ? old + span.oldAt + (r.offset - span.offset) : nullptr});
            bytes += len;
        }
    }
    if (entries.empty() && journalEnd_ > 0) return true;
    const std::int64_t payload = 8 + 16 * static_cast<std::int64_t>(entries.size()) + bytes;
    PutInt(head, payload);
    PutInt(head, static_cast<std::int64_t>(entries.size()));
    for (const Entry& e : entries) {
        PutInt(head, e.offset);
        PutInt(head, e.len);
    }
    // The head and the old bytes held in memory go in one call, up to an entry copied from the
    // file: that one goes from file to journal inside the kernel where it can.
    std::int64_t at = journalEnd_;
    std::int64_t pending = at;
    std::vector<iovec> iov{{head.data(), head.size()}};
    at += static_cast<std::int64_t>(head.size());
    bool ok = true;
    for (std::size_t i = 0; ok && i < entries.size(); ++i) {
        const Entry& e = entries[i];
        if (e.old) {
            iov.push_back({const_cast<char*>(e.old), static_cast<std::size_t>(e.len)});
            at += e.len;
            continue;
        }
        ok = PwritevAll(journal_, iov, pending);
        iov.clear();
        loff_t in = e.offset, out = at;
        std::int64_t left = e.len;
        while (ok && left > 0) {
            ssize_t n = ::copy_file_range(fd_, &in, journal_, &out, static_cast<std::size_t>(left), 0);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) {
                std::string buf(static_cast<std::size_t>(left), '\0');
                ok = PreadAll(fd_, buf.data(), buf.size(), in) && PwriteAll(journal_, buf.data(), buf.size(), out);
                break;
            }
            left -= n;
        }
        at += e.len;
        pending = at;
    }
    ok = ok && PwritevAll(journal_, iov, pending);
    // The end mark last: a batch without it was never followed by a write to the file.
    std::string tail;
    PutInt(tail, payload);
    tail.append(kBatchEnd, sizeof kBatchEnd);
    ok = ok && PwriteAll(journal_, tail.data(), tail.size(), at);
    // On the disk before the first byte it guards is overwritten: a power loss may otherwise keep
    // the file's new bytes and lose the old ones (a journal of zeros).
    ok = ok && SyncData(journal_, journalPath) && (!created || SyncFolder(journalPath.parent_path()));
    if (!ok) {
        Fail(errno ? errno : EIO);
        return false;
    }
    journalEnd_ = at + static_cast<std::int64_t>(tail.size());
    return true;
}

std::vector<BinaryFile::Span> BinaryFile::Spans(const std::vector<Range>& ranges, bool joinGaps)
{
    std::vector<Span> spans;
    for (std::size_t i = 0; i < ranges.size();) {
        Span span{i, i + 1, ranges[i].offset, ranges[i].offset + static_cast<std::int64_t>(ranges[i].size)};
        std::size_t pieces = 1;
        std::int64_t gapCount = 0;
        for (std::size_t j = i + 1; j < ranges.size(); ++j) {
            const std::int64_t gap = ranges[j].offset - span.end;
            const std::int64_t end = ranges[j].offset + static_cast<std::int64_t>(ranges[j].size);
            const std::int64_t gaps = gapCount + (gap > 0);
            if (gap < 0 || (gap > 0 && (!joinGaps || gap > kJoinGap)) || pieces + (gap > 0) + 1 > IOV_MAX ||
                (gaps > 0 && (end - span.offset > kSpanLimit || end - span.offset > (gaps + 1) * kJoinRun)))
                break;
            pieces += (gap > 0) + 1;
            gapCount = gaps;
            span.gaps = gaps > 0;
            span.last = j + 1;
            span.end = end;
        }
        spans.push_back(span);
        i = span.last;
    }
    return spans;
}

bool BinaryFile::ReadSpans(std::vector<Span>& spans, std::string& old)
{
    std::size_t total = 0;
    for (Span& span : spans) {
        if (!span.gaps) continue;
        span.oldAt = total;
        total += static_cast<std::size_t>(span.end - span.offset);
    }
    old.resize(total);
    for (const Span& span : spans) {
        if (span.gaps && !PreadAll(fd_, old.data() + span.oldAt, static_cast<std::size_t>(span.end - span.offset), span.offset)) {
            Fail(errno);
            return false;
        }
    }
    return true;
}

bool BinaryFile::WriteSpans(int fd, const std::vector<Range>& ranges, const std::vector<Span>& spans, const std::string& old)
{
    std::vector<iovec> iov;
    for (const Span& span : spans) {
        iov.clear();
        std::int64_t at = span.offset;
        for (std::size_t i = span.first; i < span.last; ++i) {
            const Range& r = ranges[i];
            if (r.offset > at) {
                // The file's own bytes, as read just before.
                iov.push_back({const_cast<char*>(old.data() + span.oldAt + (at - span.offset)),
                               static_cast<std::size_t>(r.offset - at)});
            }
            iov.push_back({const_cast<char*>(r.data), r.size});
            at = r.offset + static_cast<std::int64_t>(r.size);
        }
        if (!PwritevAll(fd, iov, span.offset)) {
            Fail(errno);
            return false;
        }
        if (fd == fd_) NotifyOthers(span.offset, span.end);
        diskSize_ = std::max(diskSize_, span.end);
    }
    return true;
}

void BinaryFile::Written()
{
    for (std::int64_t index : dirty_) blocks_.at(index).dirty.clear();
    dirty_.clear();
}

bool BinaryFile::Flush()
{
    if (!open_ || buffered_ || !writable_) return true;
    if (dirty_.empty() && !(create_ && !side_.IsOpen())) return true;
    std::vector<Range> ranges = DirtyRanges();
    std::string old;
    if (fd_ >= 0 && !create_) {
        if (failed_) return false;
        std::vector<Span> spans = Spans(ranges, true);
        for (std::size_t s = 0; s < spans.size();) {
            // The bytes held at a time stay bounded: each group of spans has its own batch.
            std::size_t e = s;
            for (std::size_t held = 0; e < spans.size(); ++e) {
                const std::size_t len = spans[e].gaps ? static_cast<std::size_t>(spans[e].end - spans[e].offset) : 0;
                if (e > s && held + len > kOldBytesLimit) break;
                held += len;
            }
            std::vector<Span> group(spans.begin() + static_cast<std::ptrdiff_t>(s), spans.begin() + static_cast<std::ptrdiff_t>(e));
            // The old bytes are in the journal before the new ones reach the file.
            if (!ReadSpans(group, old) || !WriteJournal(ranges, group, old.data()) || !WriteSpans(fd_, ranges, group, old))
                return false;
            s = e;
        }
        Written();
        return true;
    }
    if (!side_.IsOpen() && !StartSideCopy(ranges)) return false;
    if (!WriteSpans(side_.Fd(), ranges, Spans(ranges, false), old)) return false;
    Written();
    return true;
}

BinaryFile::Block* BinaryFile::GetBlock(std::int64_t index)
{
    if (index == lastIndex_) return last_;
    auto it = blocks_.find(index);
    Block* block = it != blocks_.end() ? &it->second : LoadBlock(index);
    if (block) {
        block->used = true;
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
    // A file gone through in order (a job read or saved whole) is read a run of blocks per call,
    // the run doubling with the blocks cached behind this one (1, 2, 4, 8 before it): here a
    // call costs as much as copying a block.
    std::int64_t run = 1;
    while (run < kMaxLoadRun && blocks_.find(index - run) != blocks_.end()) run *= 2;
    const std::int64_t start = index * kBlockSize;
    std::int64_t count = 1;
    while (count < run && blocks_.size() + static_cast<std::size_t>(count) < cacheBlocks &&
           (index + count) * kBlockSize < diskSize_ && blocks_.find(index + count) == blocks_.end())
        ++count;
    std::unique_ptr<char[]> data[kMaxLoadRun];
    for (std::int64_t k = 0; k < count; ++k) {
        if (!blockPool.empty()) {
            data[k] = std::move(blockPool.back());
            blockPool.pop_back();
        } else {
            data[k].reset(new char[kBlockSize]);
        }
    }
    const int fd = ReadFd();
    std::size_t done = 0;
    const std::size_t want = start < diskSize_ ? static_cast<std::size_t>(std::min(count * kBlockSize, diskSize_ - start)) : 0;
    while (done < want) {
        iovec iov[kMaxLoadRun];
        int parts = 0;
        for (std::size_t at = done; at < want; at += iov[parts++].iov_len) {
            const std::size_t in = at % kBlockSize;
            iov[parts] = {data[at / kBlockSize].get() + in, std::min(static_cast<std::size_t>(kBlockSize) - in, want - at)};
        }
        ssize_t n = FileFaultHit(FileOp::Read) ? -1 : ::preadv(fd, iov, parts, start + static_cast<std::int64_t>(done));
        if (n < 0) {
            if (errno == EINTR) continue;
            Fail(errno);
            for (std::int64_t k = 0; k < count; ++k) blockPool.push_back(std::move(data[k]));
            return nullptr;
        }
        if (n == 0) break;
        done += static_cast<std::size_t>(n);
    }
    Block* first = nullptr;
    for (std::int64_t k = 0; k < count; ++k) {
        const std::size_t from = static_cast<std::size_t>(k) * kBlockSize;
        const std::size_t filled = done > from ? std::min(done - from, static_cast<std::size_t>(kBlockSize)) : 0;
        std::memset(data[k].get() + filled, 0, static_cast<std::size_t>(kBlockSize) - filled);
        Block block;
        block.data = std::move(data[k]);
        Block* b = &blocks_.emplace(index + k, std::move(block)).first->second;
        if (k == 0) first = b;
    }
    return first;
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

std::size_t BinaryFile::ReadAtBlocks(std::int64_t offset, void* buffer, std::size_t size)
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

bool BinaryFile::WriteAtBlocks(std::int64_t offset, const void* head, std::size_t headSize, const void* body,
                               std::size_t bodySize)
{
    if (!writable_ || offset < 0) {
        if (IsOpen()) Fail(EBADF);
        return false;
    }
    const std::size_t size = headSize + bodySize;
    // The joined bytes [from, from + n) as at most two spans of the pieces.
    const auto spans = [&](std::size_t from, std::size_t n, auto&& each) {
        if (from < headSize) {
            const std::size_t h = std::min(n, headSize - from);
            if (!each(static_cast<const char*>(head) + from, h, std::size_t{0})) return false;
            if (h < n) return each(static_cast<const char*>(body), n - h, h);
            return true;
        }
        return each(static_cast<const char*>(body) + (from - headSize), n, std::size_t{0});
    };
    if (buffered_) {
        std::size_t end = static_cast<std::size_t>(offset) + size;
        if (end > buffer_.size()) buffer_.resize(end, '\0');
        char* to = buffer_.data() + offset;
        spans(0, size, [&](const char* src, std::size_t n, std::size_t at) {
            if (n != 0) std::memcpy(to + at, src, n);  // an empty write may come without bytes
            return true;
        });
        return true;
    }
    for (std::size_t done = 0; done < size;) {
        std::int64_t at = offset + static_cast<std::int64_t>(done);
        std::int64_t index = at / kBlockSize;
        Block* block = GetBlock(index);
        if (!block) return false;
        std::size_t in = static_cast<std::size_t>(at % kBlockSize);
        std::size_t part = std::min(size - done, static_cast<std::size_t>(kBlockSize) - in);
        char* to = block->data.get() + in;
        // Bytes the file already holds are not written again: a job saved whole after a small
        // edit journals and writes only what changed. Past the file's end they are written, so
        // the file grows as it should.
        const bool changed = at + static_cast<std::int64_t>(part) > diskSize_ ||
                             !spans(done, part, [&](const char* src, std::size_t n, std::size_t from) {
                                 return std::memcmp(to + from, src, n) == 0;
                             });
        if (changed) {
            spans(done, part, [&](const char* src, std::size_t n, std::size_t from) {
                std::memcpy(to + from, src, n);
                return true;
            });
            MarkDirty(index, block, static_cast<std::uint32_t>(in), static_cast<std::uint32_t>(in + part));
        }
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
