#include "platform/InstanceLock.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <sys/file.h>
#include <system_error>
#include <unistd.h>

namespace {
bool RuntimeFolderSet()
{
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    std::error_code ec;
    return runtime && *runtime == '/' && std::filesystem::is_directory(runtime, ec);
}

// The runtime folder is the user's own. A temporary folder is shared by every user: there the
// name carries the user id, or one user's lock file (readable by that user alone) would keep
// everybody else from starting, long after that user's program ended.
std::filesystem::path LockFilePath(const std::string& name)
{
    if (RuntimeFolderSet()) return InstanceLock::Folder() / name;
    return InstanceLock::Folder() / (name + "-" + std::to_string(::getuid()));
}
}  // namespace

InstanceLock::InstanceLock(std::string name) : path_(LockFilePath(name)) {}

InstanceLock::~InstanceLock() { Release(); }

std::filesystem::path InstanceLock::Folder()
{
    if (RuntimeFolderSet()) return std::getenv("XDG_RUNTIME_DIR");
    std::error_code ec;
    std::filesystem::path tmp = std::filesystem::temp_directory_path(ec);
    return ec ? std::filesystem::path("/tmp") : tmp;
}

bool InstanceLock::TryAcquire()
{
    if (fd_ >= 0) return true;
    // Close-on-exec: a program started from here (Paint, the CAD) must not keep the lock alive
    // after this process ends.
    int fd = ::open(path_.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    // A lock file that is not ours to write still locks read-only.
    if (fd < 0 && errno == EACCES) fd = ::open(path_.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) return false;
    int r;
    do {
        r = ::flock(fd, LOCK_EX | LOCK_NB);
    } while (r != 0 && errno == EINTR);
    if (r != 0) {
        ::close(fd);
        return false;
    }
    fd_ = fd;
    return true;
}

void InstanceLock::Release()
{
    if (fd_ < 0) return;
    // The file stays: removing it would let a later starter lock a different file than a
    // process that opened the old one a moment before.
    ::flock(fd_, LOCK_UN);
    ::close(fd_);
    fd_ = -1;
}
