// One running copy of the program per data folder: an advisory lock (flock) on a file named
// after the lock inside the folder it guards. It holds whatever the environment, and two users
// with their own folders never meet. The system drops the lock when the process ends, however
// it ends, so a crash never leaves the program locked out.
#pragma once

#include <filesystem>
#include <string>

class InstanceLock {
public:
    static constexpr const char* kProgramLockName = "HOBARUMITSE_MUTEX";

    // Guards `folder`, which must exist by the time the lock is taken.
    explicit InstanceLock(const std::filesystem::path& folder, const std::string& name = kProgramLockName);
    ~InstanceLock();
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;

    // Takes the lock without waiting. False when another holder (another process or another
    // lock object) has it, or when the lock file cannot be opened.
    bool TryAcquire();
    bool Held() const { return fd_ >= 0; }
    void Release();

    const std::filesystem::path& FilePath() const { return path_; }

private:
    std::filesystem::path path_;
    int fd_ = -1;
};
