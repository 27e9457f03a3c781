// One running copy of the program per user: an advisory lock on a file named after the lock,
// in $XDG_RUNTIME_DIR (else the temporary folder, the name followed by "-<user id>"). The
// system drops the lock when the process ends, however it ends, so a crash never leaves the
// program locked out.
#pragma once

#include <filesystem>
#include <string>

class InstanceLock {
public:
    static constexpr const char* kProgramLockName = "HOBARUMITSE_MUTEX";

    explicit InstanceLock(std::string name = kProgramLockName);
    ~InstanceLock();
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;

    // Takes the lock without waiting. False when another holder (another process or another
    // lock object) has it, or when the lock file cannot be opened.
    bool TryAcquire();
    bool Held() const { return fd_ >= 0; }
    void Release();

    const std::filesystem::path& FilePath() const { return path_; }
    // The folder that holds lock files.
    static std::filesystem::path Folder();

private:
    std::filesystem::path path_;
    int fd_ = -1;
};
