/*
 * Reads files whole within a size limit, and replaces files by way of a second file that is
 * renamed into place. WriteFileAtomic and CopyFileAtomic both run a ReplacementFile: Create opens
 * the aside file, the caller fills its descriptor, and Commit gives it a name if it has none and
 * renames it over the target. An early return leaves the clean-up to the destructor. Commit also
 * asks FileUnit whether a running unit covers the path, so that the old file can be kept for a
 * rollback. FileFaultHit stands before many of the system calls and sets errno as a real failure
 * would.
 */
#include "platform/FileIo.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <mutex>
#include <random>
#include <set>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "platform/FileFaults.h"
#include "platform/FileUnit.h"
#include "platform/SystemError.h"

namespace {

// The user reads the Japanese text; the step, the file and the system's own text go to the log.
void SetError(std::string* error, const char* what, const std::filesystem::path& path, int err)
{
    // Called even when the caller wants no text, since this call also writes the log. The error
    // number comes in as a value because later calls may change errno.
    const std::string text = LoggedSystemError(std::string(what) + " " + path.string(), err);
    if (error) *error = text;
}

std::filesystem::path FolderOf(const std::filesystem::path& path)
{
    std::filesystem::path dir = path.parent_path();
    // A bare name such as "a.txt" has no parent, and an empty path cannot be opened as a folder.
    return dir.empty() ? std::filesystem::path(".") : dir;
}

constexpr char kTempAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
constexpr std::size_t kTempSuffix = 6;

// ".<name>.tmpXXXXXX", as mkstemp makes them; also ".<name>.tenki", the copies an earlier
// posting to the invoice side made before putting them in place.
bool IsTemporaryName(std::string_view name)
{
    constexpr std::string_view kTenki = ".tenki";
    // The length test asks for at least one character between the dot and the ending: ".a.tenki"
    // has 8 and passes, "..tenki" has 7 and does not.
    if (name.size() > 1 + kTenki.size() && name[0] == '.' && name.substr(name.size() - kTenki.size()) == kTenki)
        return true;
    // The shortest match has 12 characters: a dot, one of the name, ".tmp" and six of the suffix,
    // as in ".a.tmpAbC123".
    if (name.size() < 2 + 4 + kTempSuffix || name[0] != '.') return false;
    std::string_view tail = name.substr(name.size() - 4 - kTempSuffix);
    if (tail.substr(0, 4) != ".tmp") return false;
    // strchr also finds the terminating NUL of the alphabet, so a NUL in the name has to be
    // refused separately.
    for (char c : tail.substr(4))
        if (std::strchr(kTempAlphabet, c) == nullptr || c == '\0') return false;
    return true;
}

std::string TemporaryName(const std::filesystem::path& path)
{
    // One generator per thread needs no lock. Names may still collide, for instance after a fork
    // copies the state; callers create them so that an existing name gives EEXIST, and then try
    // another.
    thread_local std::mt19937_64 rng{std::random_device{}()};
    std::string name = "." + path.filename().string() + ".tmp";
    // sizeof counts the terminating NUL, so one is taken off and the index runs from 0 to 61.
    for (std::size_t i = 0; i < kTempSuffix; ++i) name += kTempAlphabet[rng() % (sizeof kTempAlphabet - 1)];
    return (FolderOf(path) / name).string();
}

// Each folder is cleaned of killed saves' leftovers by the first save into it of a process.
void CleanFolderOnce(const std::filesystem::path& folder)
{
    static std::mutex mutex;
    static std::set<std::string> cleaned;
    static pid_t owner = 0;
    {
        // The lock covers the set and its owner, not the cleaning itself, so a slow folder does
        // not hold up saves into others. A folder is marked before it is cleaned, and is not tried
        // again if that fails.
        std::lock_guard lock(mutex);
        if (owner != ::getpid()) {  // a forked child cleans for itself
            owner = ::getpid();
            cleaned.clear();
        }
        if (!cleaned.insert(folder.string()).second) return;
    }
    RemoveStaleTemporaries(folder);
}

bool WriteAll(int fd, const char* p, std::size_t size)
{
    while (size > 0) {
        // Asked on each round, so a fault counts write calls, not whole files. After a short write
        // the loop goes on with the rest.
        if (FileFaultHit(FileOp::Write)) return false;
        ssize_t n = ::write(fd, p, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        p += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

}  // namespace

// ---------------------------------------------------------------------------------------------

std::optional<std::string> ReadWholeFile(const std::filesystem::path& path, std::size_t limit,
                                         ReadResult* result)
{
    auto fail = [&](ReadResult r) -> std::optional<std::string> {
        if (result) *result = r;
        return std::nullopt;
    };
    // Non-blocking for the open itself: a FIFO must not hang the program.
    int fd = FileFaultHit(FileOp::Open) ? -1 : ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    // errno holds either the system's error or the one a test armed, so both are sorted the same
    // way.
    if (fd < 0) return fail(errno == ENOENT || errno == ENOTDIR ? ReadResult::Missing : ReadResult::Failed);
    struct stat st{};
    if (::fstat(fd, &st) != 0) {
        ::close(fd);
        return fail(ReadResult::Failed);
    }
    // The checks are made on the open descriptor, not the path, so they hold for the very file
    // that is read. A folder can be opened for reading and is turned away here.
    if (!S_ISREG(st.st_mode)) {
        ::close(fd);
        return fail(ReadResult::NotAFile);
    }
    // The sign is tested before the cast, which would turn a negative size into a huge one.
    if (st.st_size < 0 || static_cast<std::uint64_t>(st.st_size) > limit) {
        ::close(fd);
        return fail(ReadResult::TooLarge);
    }
    std::string out;
    out.resize(static_cast<std::size_t>(st.st_size));
    std::size_t have = 0;
    for (;;) {
        // Whether a file read to its length grew meanwhile is asked with a small read aside: most
        // did not, and the buffer is not grown for nothing. One byte more than the limit tells a
        // file that grew while it was read.
        char more[4096];
        const bool full = have == out.size();
        // With a limit of 100 and 100 bytes read, limit - have is 0 and one byte is asked for; if
        // it comes, have becomes 101 and the file is too large. The subtraction cannot wrap,
        // because a round that leaves have above the limit returns.
        const std::size_t want = !full ? out.size() - have : limit - have < sizeof more ? limit - have + 1 : sizeof more;
        ssize_t n = FileFaultHit(FileOp::Read) ? -1 : ::read(fd, full ? more : out.data() + have, want);
        if (n < 0) {
            if (errno == EINTR) continue;
            ::close(fd);
            return fail(ReadResult::Failed);
        }
        if (n == 0) break;
        if (full) out.append(more, static_cast<std::size_t>(n));
        have += static_cast<std::size_t>(n);
        if (have > limit) {
            ::close(fd);
            return fail(ReadResult::TooLarge);
        }
    }
    ::close(fd);
    // A file that shrank while it was read gave fewer bytes than its first size; the unused tail
    // is cut off.
    out.resize(have);
    if (result) *result = ReadResult::Ok;
    return out;
}

bool FileHolds(const std::filesystem::path& path, std::string_view data)
{
    struct stat st{};
    // A different size settles the answer without opening the file. The open below refuses links
    // again, in case one took the file's place after this check.
    if (::lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || static_cast<std::uint64_t>(st.st_size) != data.size())
        return false;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY | O_NOFOLLOW);
    if (fd < 0) return false;
    char buffer[65536];
    std::size_t have = 0;
    bool same = true;
    while (same) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            // The end where the bytes end (a file cut short meanwhile reads as different).
            same = n == 0 && have == data.size();
            break;
        }
        const std::size_t got = static_cast<std::size_t>(n);
        // The length is tested first, so memcmp does not run past the end of data when the file
        // has grown.
        same = have + got <= data.size() && std::memcmp(buffer, data.data() + have, got) == 0;
        have += got;
    }
    ::close(fd);
    return same;
}

// ---------------------------------------------------------------------------------------------
// ReplacementFile

ReplacementFile::~ReplacementFile()
{
    Abandon();
}

bool ReplacementFile::Create(const std::filesystem::path& path, unsigned mode, std::string* error)
{
    // An object can be used again: what an earlier Create left uncommitted is dropped first.
    Abandon();
    path_ = path;
    const std::filesystem::path dir = FolderOf(path);
    CleanFolderOnce(dir);
    // Opened with 0600 so that others cannot read the content early; fchmod then sets the wanted
    // permissions, which the umask does not reduce.
    int fd = FileFaultHit(FileOp::Unnamed) ? -1 : ::open(dir.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    // These errors say that the folder or the kernel has no unnamed files. Others, such as a
    // refused permission or a full disk, would stop a named file as well and are reported.
    if (fd < 0 && (errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL)) {
        // No unnamed files here: a hidden temporary, named from the start.
        for (int tries = 0; tries < 100 && fd < 0; ++tries) {
            std::string name = TemporaryName(path);
            // O_EXCL makes the open fail on a name already there, even a link, so no existing file
            // is opened or emptied.
            fd = ::open(name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
            if (fd >= 0) tempName_ = std::move(name);
            else if (errno != EEXIST) break;
        }
    }
    if (fd < 0) {
        SetError(error, "create", path, errno);
        return false;
    }
    // Held until the rename, so that a cleaner of another process leaves a live temporary alone.
    ::flock(fd, LOCK_EX | LOCK_NB);
    ::fchmod(fd, static_cast<mode_t>(mode));
    fd_ = fd;
    return true;
}

bool ReplacementFile::Name(std::string* error)
{
    // Create had to use a named temporary, so there is nothing to link.
    if (!tempName_.empty()) return true;
    const std::string procPath = "/proc/self/fd/" + std::to_string(fd_);
    for (int tries = 0; tries < 100; ++tries) {
        std::string name = TemporaryName(path_);
        // The /proc entry is a link to the open file, and AT_SYMLINK_FOLLOW makes linkat name that
        // file instead of the entry. The second way needs no /proc but may need a privilege, so it
        // comes after.
        bool named = !FileFaultHit(FileOp::Link) &&
                     ::linkat(AT_FDCWD, procPath.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0;
        int err = errno;
        // EEXIST means that just this name is taken: the second way would meet the same name, so a
        // new one is drawn instead.
        if (!named && err != EEXIST) {
            named = !FileFaultHit(FileOp::Link) && ::linkat(fd_, "", AT_FDCWD, name.c_str(), AT_EMPTY_PATH) == 0;
            err = errno;
        }
        if (named) {
            tempName_ = std::move(name);
            return true;
        }
        if (err != EEXIST) break;
    }
    // Neither way to name an unnamed file works here (no /proc): copy it into a named one.
    struct stat st{};
    if (::fstat(fd_, &st) != 0) {
        SetError(error, "create", path_, errno);
        return false;
    }
    int named = -1;
    std::string name;
    for (int tries = 0; tries < 100 && named < 0; ++tries) {
        name = TemporaryName(path_);
        named = ::open(name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (named < 0 && errno != EEXIST) break;
    }
    if (named < 0) {
        SetError(error, "create", path_, errno);
        return false;
    }
    ::flock(named, LOCK_EX | LOCK_NB);
    ::fchmod(named, st.st_mode & 07777);
    // The copy uses explicit offsets from 0, so it does not matter where the caller's writes left
    // the descriptor's position.
    if (!CopyFileRange(fd_, named, 0, st.st_size)) {
        SetError(error, "write", path_, errno);
        ::unlink(name.c_str());
        ::close(named);
        return false;
    }
    ::close(fd_);
    // From here the named copy is the content that Commit renames; closing the unnamed file freed
    // it.
    fd_ = named;
    tempName_ = std::move(name);
    return true;
}

bool ReplacementFile::Commit(bool sync, std::string* error)
{
    return Commit(sync, sync, error);
}

bool ReplacementFile::CommitLeavingFolder(std::string* error)
{
    return Commit(true, false, error);
}

bool ReplacementFile::Commit(bool sync, bool syncFolder, std::string* error)
{
    // Reached when Create failed or was not called, and on a second Commit, since a successful one
    // resets fd_.
    if (fd_ < 0) {
        SetError(error, "write", path_, EBADF);
        return false;
    }
    if (sync && ::fsync(fd_) != 0) {
        SetError(error, "flush", path_, errno);
        Abandon();
        return false;
    }
    if (sync) NoteFileEvent(FileEvent::SyncFile, path_.string());
    if (!Name(error)) {
        Abandon();
        return false;
    }
    // Within a unit of several files, the old file is kept until the unit ends.
    FileUnit* group = FileUnit::Covering(path_);
    // Must come before the rename, which would take the old file's name away. KeepOld may move the
    // old file aside where links are refused, so a failed rename below has to ask for it back.
    if (group && !group->KeepOld(path_)) {
        SetError(error, "rename", path_, errno);
        Abandon();
        return false;
    }
    if (::rename(tempName_.c_str(), path_.c_str()) != 0) {
        // The error is reported before PutBackAside and Abandon, whose own calls could change
        // errno.
        SetError(error, "rename", path_, errno);
        if (group) group->PutBackAside(path_);
        Abandon();
        return false;
    }
    NoteFileEvent(FileEvent::Rename, path_.string());
    // The temporary name no longer exists after the rename. Left set, it would make a later
    // Abandon unlink whatever file had taken that name since.
    tempName_.clear();
    int fd = fd_;
    // Reset before the close, so that the destructor does not close the same number again, which
    // another thread may have been given by then.
    fd_ = -1;
    if (::close(fd) != 0 && sync) {
        SetError(error, "flush", path_, errno);
        return false;
    }
    if (syncFolder && !SyncFolder(FolderOf(path_))) {
        SetError(error, "flush", path_, errno);
        return false;
    }
    return true;
}

void ReplacementFile::Abandon()
{
    // The name goes while the descriptor still holds the lock. A file without a name disappears
    // with the close, and a second call finds nothing to do.
    if (!tempName_.empty()) ::unlink(tempName_.c_str());
    tempName_.clear();
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
}

unsigned ReplacementMode(const std::filesystem::path& path)
{
    struct stat st{};
    // lstat looks at the link itself, so a link in the file's place gives 0644 and not the
    // permissions of its target. The mask drops the file type bits.
    if (::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode)) return st.st_mode & 07777;
    return 0644;
}

void RemoveStaleTemporaries(const std::filesystem::path& folder)
{
    int dirFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd < 0) return;
    // On success the stream owns dirFd: closedir closes it, and the loop may use it until then. It
    // is closed by hand just when fdopendir fails.
    DIR* dir = ::fdopendir(dirFd);
    if (!dir) {
        ::close(dirFd);
        return;
    }
    std::vector<std::string> stale;
    while (const dirent* e = ::readdir(dir)) {
        if (!IsTemporaryName(e->d_name)) continue;
        // Opened to try the lock: a killed process's lock went with its descriptors, while that of
        // a live save makes flock fail at once. O_NONBLOCK keeps a FIFO with a matching name from
        // blocking.
        int fd = ::openat(dirFd, e->d_name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
        if (fd < 0) continue;
        struct stat st{};
        // Only regular files that no live save holds.
        if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0)
            ::unlinkat(dirFd, e->d_name, 0);
        ::close(fd);
    }
    ::closedir(dir);
}

// ---------------------------------------------------------------------------------------------

std::string PortableFileName(std::string name)
{
    // Compared as unsigned, because bytes of UTF-8 characters from 0x80 up may be negative as char
    // and would count as control characters. "a/b:1" becomes "a_b_1".
    for (char& c : name)
        if (static_cast<unsigned char>(c) < 0x20 || std::strchr("/\\:*?\"<>|", c) != nullptr) c = '_';
    return name;
}

bool SyncFolder(const std::filesystem::path& folder)
{
    const int fd = ::open((folder.empty() ? std::filesystem::path(".") : folder).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool ok = ::fsync(fd) == 0 || errno == EINVAL;
    // Kept over the close, because Commit builds its error text from errno after a false return.
    const int err = errno;
    ::close(fd);
    errno = err;
    if (ok) NoteFileEvent(FileEvent::SyncFolder, folder.string());
    return ok;
}

bool CopyFileRange(int fromFd, int toFd, std::int64_t offset, std::int64_t length)
{
    // Both calls below take these offsets instead of the descriptors' own positions, which stay
    // where they were.
    loff_t in = offset, out = offset;
    std::int64_t left = length;
    // Asked once for a whole copy, however many rounds it takes, and not at all for an empty one.
    if (left > 0 && (FileFaultHit(FileOp::Read) || FileFaultHit(FileOp::Write))) return false;
    while (left > 0) {
        ssize_t n = ::copy_file_range(fromFd, &in, toFd, &out, static_cast<std::size_t>(left), 0);
        if (n > 0) {
            left -= n;
            continue;
        }
        if (n == 0) {
            errno = EIO;  // the source ended early
            return false;
        }
        if (errno == EINTR) continue;
        // These errors lead to the plain copy below; others, such as a full disk, would stop that
        // too and are returned.
        if (errno != EXDEV && errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP && errno != EBADF)
            return false;
        // The kernel cannot copy between these two: through a buffer.
        std::vector<char> buffer(static_cast<std::size_t>(std::min<std::int64_t>(left, 1 << 20)));
        // Goes on from the offsets the kernel reached, so nothing is copied twice. With 3,000,000
        // bytes left and full reads, the rounds take 1,048,576, 1,048,576 and 902,848 bytes, and
        // the outer loop then ends as well.
        while (left > 0) {
            ssize_t r = ::pread(fromFd, buffer.data(), static_cast<std::size_t>(std::min<std::int64_t>(left, static_cast<std::int64_t>(buffer.size()))), in);
            if (r < 0 && errno == EINTR) continue;
            if (r <= 0) {
                if (r == 0) errno = EIO;
                return false;
            }
            // pwrite may take fewer bytes than asked; the rest of the buffer is written before the
            // next read.
            for (ssize_t done = 0; done < r;) {
                ssize_t w = ::pwrite(toFd, buffer.data() + done, static_cast<std::size_t>(r - done), out);
                if (w < 0) {
                    if (errno == EINTR) continue;
                    return false;
                }
                done += w;
                out += w;
            }
            in += r;
            left -= r;
        }
    }
    return true;
}

bool WriteFileAtomic(const std::filesystem::path& path, const void* data, std::size_t size,
                     std::string* error)
{
    ReplacementFile file;
    // The permissions are read before the replacement, while the old file still stands at the
    // path.
    if (!file.Create(path, ReplacementMode(path), error)) return false;
    if (!WriteAll(file.Fd(), static_cast<const char*>(data), size)) {
        SetError(error, "write", path, errno);
        return false;
    }
    return file.Commit(true, error);
}

bool CopyFileAtomic(const std::filesystem::path& from, const std::filesystem::path& to, std::string* error)
{
    int in = ::open(from.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (in < 0) {
        SetError(error, "open", from, errno);
        return false;
    }
    struct stat st{};
    if (::fstat(in, &st) != 0 || !S_ISREG(st.st_mode)) {
        // A fixed error, because fstat succeeds on a folder or device and leaves errno without
        // meaning.
        SetError(error, "open", from, EINVAL);
        ::close(in);
        return false;
    }
    ReplacementFile file;
    bool ok = file.Create(to, ReplacementMode(to), error);
    // The length is the one fstat gave: bytes appended later are left out, and a source cut short
    // fails with EIO, so no partial copy is committed.
    if (ok && !CopyFileRange(in, file.Fd(), 0, st.st_size)) {
        SetError(error, "write", to, errno);
        ok = false;
    }
    ::close(in);
    return ok && file.Commit(true, error);
}
