#include "platform/InstanceLock.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

InstanceLock::InstanceLock(const std::filesystem::path& folder, const std::string& name)
    : path_(folder / name)
{
}

InstanceLock::~InstanceLock() { Release(); }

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
