/*
 * Builds the lines of a folder tree that is open along one path, and turns a line back into its
 * folder. The level of a folder is held only in the blanks before its name, so the code that
 * writes the lines and the code that reads them must agree on two blanks per level. PartsBelow
 * splits the path for both the list and the index of the current line, which keeps the two in
 * step.
 */
#include "common/FolderList.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace {
const std::string kRoot = "/";

std::string Name(const std::string& line) { return line.substr(line.find_first_not_of(' ') == std::string::npos ? line.size() : line.find_first_not_of(' ')); }

// The names of the folders of `path` below `root`; empty when the path is not below it.
std::vector<std::string> PartsBelow(const std::string& root, const std::string& path)
{
    std::vector<std::string> parts;
    if (root.empty() || root[0] != '/' || path.empty() || path[0] != '/') return parts;
    const std::filesystem::path r = std::filesystem::path(root).lexically_normal();
    const std::filesystem::path p = std::filesystem::path(path).lexically_normal();
    auto ri = r.begin();
    auto pi = p.begin();
    // Compares whole names, so "/home/user2" does not count as below "/home/user".
    for (; ri != r.end(); ++ri, ++pi) {
        if (ri->empty()) continue;  // the trailing separator of "/home/"
        if (pi == p.end() || *pi != *ri) return {};
    }
    for (; pi != p.end(); ++pi) {
        const std::string name = pi->string();
        if (name.empty() || name == ".") continue;
        if (name == "..") return {};
        parts.push_back(name);
    }
    return parts;
}
}  // namespace

int GetIndentDepth(const std::string& line)
{
    size_t n = 0;
    while (n < line.size() && line[n] == ' ') ++n;
    return static_cast<int>(n / 2);
}

std::vector<std::string> BuildFolderListLines(const std::string& path) { return BuildFolderListLines(kRoot, path); }

std::vector<std::string> BuildFolderListLines(const std::string& root, const std::string& path)
{
    std::vector<std::string> lines{root};
    if (root.empty() || root[0] != '/' || path.empty() || path[0] != '/') return lines;
    // Follows the parts down as their lines are added; with no parts it stays at the root, whose
    // sub-folders are then listed.
    std::filesystem::path folder(root);
    int level = 0;
    for (const std::string& name : PartsBelow(root, path)) {
        ++level;
        lines.push_back(std::string(2 * level, ' ') + name);
        folder /= name;
    }
    std::vector<std::string> subs;
    std::error_code ec;
    // A folder that cannot be opened yields no entries, and the list ends with the path's own
    // lines. Names with a leading "." are dropped here only, so a hidden folder within the path
    // still has its line.
    for (const auto& e : std::filesystem::directory_iterator(folder, ec)) {
        const std::string name = e.path().filename().string();
        if (name.empty() || name[0] == '.' || !e.is_directory(ec)) continue;
        subs.push_back(name);
    }
    std::sort(subs.begin(), subs.end());
    for (const std::string& s : subs) lines.push_back(std::string(2 * (level + 1), ' ') + s);
    return lines;
}

int CurrentFolderLine(const std::string& root, const std::string& path)
{
    // Each part takes one line after the root, so their count is the index: 2 for "/home/user"
    // below "/".
    return static_cast<int>(PartsBelow(root, path).size());
}

std::string FolderOfLine(const std::vector<std::string>& lines, int n)
{
    if (lines.empty()) return kRoot;
    const std::string& root = lines[0];
    if (n <= 0 || n >= static_cast<int>(lines.size())) return root;
    const int depth = GetIndentDepth(lines[n]);
    std::string path = root;
    if (path.empty() || path.back() != '/') path += '/';
    int want = 1;  // the next ancestor level to take
    // Takes the first line found at each level, which is right only because the list opens a
    // single path. With "/", "home", "user", "docs", "mail" and n = 4, it picks "home" and "user",
    // passes "docs" as no shallower than "mail", and gives "/home/user/mail".
    for (int i = 1; i < n; ++i) {
        const int d = GetIndentDepth(lines[i]);
        if (d < depth && d == want) {
            path += Name(lines[i]) + "/";
            ++want;
        }
    }
    return path + Name(lines[n]);
}
