// Starting other programs (the material-table converter, the CAD, Paint, WordPad). A program
// always gets its arguments as a vector: no shell sees them and no command line is spliced
// together, so a file name with blanks, quotes or semicolons reaches the program as it is.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

// How a finished program ended.
struct ProcessStatus {
    bool exited = false;  // ended by itself; exitCode holds its status
    int exitCode = -1;
    int signal = 0;       // when killed by a signal, its number
    bool Succeeded() const { return exited && exitCode == 0; }
};

// A started program. The object does not end the program when it goes away: a program the
// user works in (Paint) runs on independently.
class ChildProcess {
public:
    ChildProcess() = default;
    ChildProcess(ChildProcess&& other) noexcept;
    ChildProcess& operator=(ChildProcess&& other) noexcept;
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    // Starts `program` with `args` as its arguments (argv[1] on). A program named with a '/'
    // is run from that path; a bare name is looked up in PATH. `workingFolder`, when not empty,
    // becomes the program's current folder. Returns false with `error` set when it could not
    // be started.
    bool Start(const std::filesystem::path& program, const std::vector<std::string>& args,
               const std::filesystem::path& workingFolder = {}, std::string* error = nullptr);

    bool Started() const { return pid_ > 0; }
    pid_t Pid() const { return pid_; }

    // Without blocking: the status once the program has ended, else nothing.
    std::optional<ProcessStatus> Poll();
    // Blocks until the program ends.
    ProcessStatus Wait();
    // Ends the program (SIGTERM) and collects it.
    void Terminate();

private:
    pid_t pid_ = -1;
    std::optional<ProcessStatus> status_;
};

// Starts a program and waits until it ends. Nothing when it could not be started (`error` says
// why).
std::optional<ProcessStatus> RunAndWait(const std::filesystem::path& program,
                                        const std::vector<std::string>& args,
                                        const std::filesystem::path& workingFolder = {},
                                        std::string* error = nullptr);
