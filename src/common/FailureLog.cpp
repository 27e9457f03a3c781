#include "common/FailureLog.h"

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <system_error>
#include <unistd.h>

#include "common/UserFolders.h"
#include "platform/Clock.h"
#include "platform/SystemError.h"

namespace {

std::filesystem::path StateHome()
{
    // XDG asks for a relative value to be ignored.
    if (const char* xdg = std::getenv("XDG_STATE_HOME"); xdg && *xdg == '/') return xdg;
    return Folders::UserHome() / ".local" / "state";
}

void Rotate(const std::filesystem::path& log)
{
    std::error_code ec;
    const auto size = std::filesystem::file_size(log, ec);
    if (ec || size < FailureLog::kRotateBytes) return;
    const std::filesystem::path first = log.string() + ".1";
    const std::filesystem::path second = log.string() + ".2";
    std::filesystem::rename(first, second, ec);  // replaces the oldest
    std::filesystem::rename(log, first, ec);
}

}  // namespace

namespace FailureLog {

std::filesystem::path Path() { return StateHome() / "hobarumitse" / "hobarumitse.log"; }

void Append(std::string_view kind, std::string_view caption, std::string_view text)
{
    const std::filesystem::path log = Path();
    std::error_code ec;
    std::filesystem::create_directories(log.parent_path(), ec);
    Rotate(log);

    const ClockTime t = Clock::NowLocal();
    char stamp[32];
    std::snprintf(stamp, sizeof stamp, "%04d-%02d-%02d %02d:%02d:%02d", t.year, t.month, t.day, t.hour,
                  t.minute, t.second);
    std::string entry = std::string(stamp) + " " + std::string(kind) + " [" + std::string(caption) + "] ";
    for (char c : text) {
        entry += c;
        if (c == '\n') entry += "    ";
    }
    entry += '\n';
    // One write of the whole entry in append mode: two copies of the program (two data folders)
    // never interleave within an entry. Readable by the user alone, like the other settings.
    const int fd = ::open(log.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) return;
    (void)!::write(fd, entry.data(), entry.size());
    ::close(fd);
}

void CatchSystemErrors(bool on)
{
    const SystemErrorSink toLog = [](std::string_view line) { Append("システム", "", line); };
    SetSystemErrorSink(on ? toLog : nullptr);
}

}  // namespace FailureLog
