#include "common/FolderList.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace {
const std::string kRoot = "/";

std::string Name(const std::string& line) { return line.substr(line.find_first_not_of(' ') == std::string::npos ? line.size() : line.find_first_not_of(' ')); }
}  // namespace

int GetIndentDepth(const std::string& line)
{
    size_t n = 0;
    while (n < line.size() && line[n] == ' ') ++n;
    return static_cast<int>(n / 2);
}

std::vector<std::string> BuildFolderListLines(const std::string& path)
{
    std::vector<std::string> lines{kRoot};
    if (path.empty() || path[0] != '/') return lines;
    int level = 0;
    std::filesystem::path folder(kRoot);
    for (const auto& part : std::filesystem::path(path).relative_path()) {
        const std::string name = part.string();
        if (name.empty() || name == ".") continue;
        ++level;
        lines.push_back(std::string(2 * level, ' ') + name);
        folder /= part;
    }
    std::vector<std::string> subs;
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(folder, ec)) {
        const std::string name = e.path().filename().string();
        if (name.empty() || name[0] == '.' || !e.is_directory(ec)) continue;
        subs.push_back(name);
    }
    std::sort(subs.begin(), subs.end());
    for (const std::string& s : subs) lines.push_back(std::string(2 * (level + 1), ' ') + s);
    return lines;
}

std::string FolderOfLine(const std::vector<std::string>& lines, int n)
{
    if (n <= 0 || n >= static_cast<int>(lines.size())) return kRoot;
    const int depth = GetIndentDepth(lines[n]);
    std::string path = kRoot;
    int want = 1;  // the next ancestor level to take
    for (int i = 1; i < n; ++i) {
        const int d = GetIndentDepth(lines[i]);
        if (d < depth && d == want) {
            path += Name(lines[i]) + "/";
            ++want;
        }
    }
    return path + Name(lines[n]);
}
