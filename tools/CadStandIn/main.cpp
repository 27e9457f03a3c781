// Stand-in for the companion CAD. The CAD link starts it as "main" in the CAD folder with one
// drawing path. It records what it was given and the linked state it found (cadmode.ini in the
// Windows folder, SETTEI/to_cad.atr, the menu files, the lists emptied before the run) in
// "standin.log", then writes the aggregated lists the take-offs read from "cadlists.txt" beside
// it, in CP932 with CR LF line ends, and exits. Log and lists go where the CAD link reads the
// lists: its own folder, or the data folder's WORK/CAD when it lies where this user cannot write
// (installed for all users).
//
// cadlists.txt is UTF-8: a line "[DENKID/hiroisyuukei.CSV]" or "[KIKAID/SYUUKEI1.CSV]" starts a
// list file (a path below the CAD folder), the lines after it are its lines; "exit=N" on a line of
// its own sets the exit status.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "cad/CadKankyou.h"
#include "platform/Cp932.h"
#include "platform/FileIo.h"
#include "platform/WindowsFolder.h"

namespace {

std::string Escaped(const std::string& text)
{
    std::string out;
    for (char c : text) {
        if (c == '\r') out += "\\r";
        else if (c == '\n') out += "\\n";
        else if (c == '\\') out += "\\\\";
        else out += c;
    }
    return out;
}

std::string FileState(const std::filesystem::path& path)
{
    const std::optional<std::string> text = ReadWholeFile(path);
    return text ? Escaped(*text) : std::string("(none)");
}

// A list path from the fixture stays inside the CAD folder.
bool IsInside(const std::filesystem::path& relative)
{
    if (relative.empty() || relative.is_absolute()) return false;
    for (const auto& part : relative)
        if (part == "..") return false;
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    const std::filesystem::path folder = std::filesystem::path(argv[0]).parent_path();
    const std::filesystem::path lists = CadListFolder(folder);
    std::string log;
    log += "argc=" + std::to_string(argc - 1) + "\n";
    for (int i = 1; i < argc; ++i) log += "arg" + std::to_string(i) + "=" + Escaped(argv[i]) + "\n";
    log += "cadmode.ini=" + FileState(WindowsFolder() / "cadmode.ini") + "\n";
    log += "to_cad.atr=" + FileState(folder / "SETTEI" / "to_cad.atr") + "\n";
    log += "CadWindow.mnu=" + FileState(folder / "CadWindow.mnu") + "\n";
    log += "CmdPanel.def=" + FileState(folder / "CmdPanel.def") + "\n";
    log += "hiroisyuukei.CSV=" + FileState(lists / "DENKID" / "hiroisyuukei.CSV") + "\n";
    std::error_code ec;
    std::vector<std::string> kikai;
    for (const auto& e : std::filesystem::directory_iterator(lists / "KIKAID", ec))
        kikai.push_back(e.path().filename().string() + "=" + FileState(e.path()));
    std::sort(kikai.begin(), kikai.end());
    for (const std::string& k : kikai) log += "KIKAID/" + k + "\n";
    std::filesystem::create_directories(lists, ec);
    WriteFileAtomic(lists / "standin.log", log);

    int status = 0;
    const std::optional<std::string> fixture = ReadWholeFile(folder / "cadlists.txt");
    if (!fixture) return status;
    std::filesystem::path current;
    std::string content;
    auto flush = [&] {
        if (current.empty()) return;
        std::filesystem::create_directories((lists / current).parent_path(), ec);
        const std::optional<std::string> bytes = Utf8ToCp932(content);
        if (!bytes || !WriteFileAtomic(lists / current, *bytes)) std::fprintf(stderr, "main: cannot write %s\n", current.c_str());
        content.clear();
    };
    std::string_view rest(*fixture);
    while (!rest.empty()) {
        const std::size_t nl = rest.find('\n');
        std::string line(rest.substr(0, nl));
        rest.remove_prefix(nl == std::string_view::npos ? rest.size() : nl + 1);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.size() > 2 && line.front() == '[' && line.back() == ']') {
            flush();
            current = std::filesystem::path(line.substr(1, line.size() - 2));
            if (!IsInside(current)) current.clear();
        } else if (line.rfind("exit=", 0) == 0) {
            status = std::atoi(line.c_str() + 5);
        } else if (!current.empty()) {
            content += line + "\r\n";
        }
    }
    flush();
    return status;
}
