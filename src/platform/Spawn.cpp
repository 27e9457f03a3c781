/*
 * Launches a program through posix_spawn and follows it to its end through waitpid. Start records
 * the pid; Poll and Wait turn the first wait result into status_, and later calls answer from that
 * cache, because a child can be collected only once. Terminate builds on both, and RunAndWait
 * chains Start and Wait.
 */
#include "platform/Spawn.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <spawn.h>
#include <sys/wait.h>
#include <utility>

#include "platform/SystemError.h"

extern char** environ;

namespace {

// An exit with code 3 gives exited true and exitCode 3; a death by SIGTERM leaves exited false and
// exitCode -1, with signal 15.
ProcessStatus FromWaitStatus(int ws)
{
    ProcessStatus s;
    if (WIFEXITED(ws)) {
        s.exited = true;
        s.exitCode = WEXITSTATUS(ws);
    } else if (WIFSIGNALED(ws)) {
        s.signal = WTERMSIG(ws);
    }
    return s;
}

}  // namespace

// The source's pid becomes -1, so only the new object waits for the child.
ChildProcess::ChildProcess(ChildProcess&& other) noexcept
    : pid_(std::exchange(other.pid_, -1)), status_(std::move(other.status_))
{
}

ChildProcess& ChildProcess::operator=(ChildProcess&& other) noexcept
{
    pid_ = std::exchange(other.pid_, -1);
    status_ = std::move(other.status_);
    return *this;
}

bool ChildProcess::Start(const std::filesystem::path& program, const std::vector<std::string>& args,
                         const std::filesystem::path& workingFolder, std::string* error)
{
    pid_ = -1;
    status_.reset();
    const std::string prog = program.string();
    if (prog.empty()) {
        if (error) *error = "起動するプログラムが指定されていません。";
        return false;
    }
    std::vector<char*> argv;
    // Two slots beyond args: argv[0] and the closing null that posix_spawn needs. The pointers
    // borrow from prog and args, which must stay unchanged until the spawn returns.
    argv.reserve(args.size() + 2);
    argv.push_back(const_cast<char*>(prog.c_str()));
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    const std::string folder = workingFolder.string();
    if (!folder.empty()) posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());

    // The child starts with default signal handling whatever this process has set.
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    sigset_t none, all;
    sigemptyset(&none);
    sigfillset(&all);
    posix_spawnattr_setsigmask(&attr, &none);
    posix_spawnattr_setsigdefault(&attr, &all);
    // The mask and the default set take effect only with these flags.
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

    pid_t pid = -1;
    const bool searchPath = prog.find('/') == std::string::npos;
    int rc = searchPath ? posix_spawnp(&pid, prog.c_str(), &actions, &attr, argv.data(), environ)
                        : posix_spawn(&pid, prog.c_str(), &actions, &attr, argv.data(), environ);
    posix_spawnattr_destroy(&attr);
    posix_spawn_file_actions_destroy(&actions);
    // posix_spawn returns its error number instead of setting errno, so rc itself is reported.
    if (rc != 0) {
        const std::string text = LoggedSystemError(prog, rc);
        if (error) *error = prog + ": " + text;
        return false;
    }
    pid_ = pid;
    return true;
}

std::optional<ProcessStatus> ChildProcess::Poll()
{
    if (status_ || pid_ <= 0) return status_;
    int ws = 0;
    pid_t r;
    do {
        r = ::waitpid(pid_, &ws, WNOHANG);
    } while (r < 0 && errno == EINTR);
    // waitpid gives 0 while the child still runs, which leaves status_ empty.
    if (r == pid_) status_ = FromWaitStatus(ws);
    else if (r < 0) status_ = ProcessStatus{};  // already collected elsewhere: treat as ended
    return status_;
}

ProcessStatus ChildProcess::Wait()
{
    if (status_) return *status_;
    if (pid_ <= 0) return ProcessStatus{};
    int ws = 0;
    pid_t r;
    do {
        r = ::waitpid(pid_, &ws, 0);
    } while (r < 0 && errno == EINTR);
    // A failed wait caches the default status, for which Succeeded() is false.
    status_ = r == pid_ ? FromWaitStatus(ws) : ProcessStatus{};
    return *status_;
}

void ChildProcess::Terminate()
{
    // Poll comes first because a collected child's pid may already belong to another process,
    // which the signal would then hit.
    if (pid_ <= 0 || Poll()) return;
    ::kill(pid_, SIGTERM);
    Wait();
}

std::optional<ProcessStatus> RunAndWait(const std::filesystem::path& program,
                                        const std::vector<std::string>& args,
                                        const std::filesystem::path& workingFolder,
                                        std::string* error)
{
    ChildProcess child;
    if (!child.Start(program, args, workingFolder, error)) return std::nullopt;
    return child.Wait();
}
