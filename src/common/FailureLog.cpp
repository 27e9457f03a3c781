#include "common/FailureLog.h"

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <system_error>
#include <unistd.h>
#include <vector>

#include "common/UserFolders.h"
#include "platform/Clock.h"
#include "platform/SystemError.h"

namespace {

// The system's texts of failures not told yet.
constexpr std::size_t kHeldLines = 32;
std::vector<std::string> g_held;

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

void AppendFailure(std::string_view kind, std::string_view caption, std::string_view text)
{
    Append(kind, caption, text);
    std::vector<std::string> lines;
    lines.swap(g_held);
    // A line is "<step> <path>: <system text>"; it belongs to a message that names its file.
    const auto names = [&text](const std::string& line) {
        const std::size_t colon = line.find(": ");
        const std::string head = line.substr(0, colon);
        const std::size_t slash = head.find_last_of('/');
        const std::string file = slash == std::string::npos ? std::string() : head.substr(slash + 1);
        return !file.empty() && text.find(file) != std::string_view::npos;
    };
    bool any = false;
    for (const std::string& line : lines) any = any || names(line);
    for (const std::string& line : lines)
        if (!any || names(line)) Append("システム", "", line);
}

void CatchSystemErrors(bool on)
{
    const SystemErrorSink hold = [](std::string_view line) {
        // A run of failures the user is never told of keeps only its latest lines.
        if (g_held.size() >= kHeldLines) g_held.erase(g_held.begin());
        g_held.emplace_back(line);
    };
    SetSystemErrorSink(on ? hold : nullptr);
    if (!on) g_held.clear();
}

bool HoldsSystemLines() { return !g_held.empty(); }

void DropSystemLines() { g_held.clear(); }

}  // namespace FailureLog
