/*
 * Turns folder and file texts into paths and tests where paths lie. Relative texts are split by
 * SplitRelativeScriptPath, which works on CP932 bytes, and each part is converted to UTF-8 before
 * it is joined. The resolving and joining functions work on the text alone, while LiesWithin and
 * FindNoCase look at the disk. A path that resolves may therefore still lead elsewhere through a
 * link, which LiesWithin can tell.
 */
#include "updater/UpdatePaths.h"

#include <vector>

#include "platform/Cp932.h"
#include "platform/DriveTable.h"
#include "updater/UpdateInfo.h"

namespace fs = std::filesystem;

bool EqualsNoCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size()) return false;
    auto lower = [](unsigned char c) { return (c >= 'A' && c <= 'Z') ? c - 'A' + 'a' : c; };
    for (std::size_t i = 0; i < a.size(); ++i)
        if (lower(static_cast<unsigned char>(a[i])) != lower(static_cast<unsigned char>(b[i]))) return false;
    return true;
}

std::optional<fs::path> ResolveInstalledPath(const std::string& utf8, const fs::path& base)
{
    if (utf8.find('\0') != std::string::npos) return std::nullopt;
    if (!utf8.empty() && utf8[0] == '/') {
        // Running to pos == size() also covers a last part without a slash. Only a whole ".." part
        // counts: "/a/.." is refused, "/a..b" passes.
        for (std::size_t pos = 0; pos <= utf8.size();) {
            const std::size_t end = std::min(utf8.find('/', pos), utf8.size());
            if (utf8.compare(pos, end - pos, "..") == 0 && end - pos == 2) return std::nullopt;
            pos = end + 1;
        }
        return fs::path(utf8);
    }
    if (utf8.size() >= 2 && utf8[1] == ':') {
        std::string text = utf8;
        // A bare "C:" is looked up as the drive's root, "C:\".
        if (text.size() == 2) text += '\\';
        return DriveTable::Resolve(DriveTable::Drives(), text);
    }
    std::vector<std::string> parts;
    // A character without a CP932 form makes the whole text unresolvable. An empty text gives base
    // itself.
    const std::optional<std::string> cp932 = Utf8ToCp932(utf8);
    if (!cp932 || !SplitRelativeScriptPath(*cp932, &parts)) return std::nullopt;
    fs::path p = base;
    for (const auto& part : parts) p /= fs::path(Cp932ToUtf8(part));
    return p;
}

bool HasDotDotPart(std::string_view utf8)
{
    for (std::size_t pos = 0; pos <= utf8.size();) {
        const std::size_t end = std::min(utf8.find_first_of("/\\", pos), utf8.size());
        if (utf8.substr(pos, end - pos) == "..") return true;
        pos = end + 1;
    }
    return false;
}

bool LiesWithin(const fs::path& path, const std::vector<fs::path>& folders)
{
    std::error_code ec;
    // The path need not exist in full: links are followed in the part that does, and the rest is
    // only normalized.
    const fs::path p = fs::weakly_canonical(path, ec);
    if (ec) return false;
    for (const fs::path& folder : folders) {
        const fs::path f = fs::weakly_canonical(folder, ec);
        if (ec || f.empty()) continue;
        const fs::path rel = p.lexically_relative(f);
        // The folder itself gives "." and counts as inside. Against /data/b, /data/b/c gives "c",
        // but /data/bc gives "../bc" and is outside.
        if (!rel.empty() && *rel.begin() != "..") return true;
    }
    return false;
}

std::optional<fs::path> JoinScriptPath(const fs::path& folder, const std::string& cp932)
{
    std::vector<std::string> parts;
    if (!SplitRelativeScriptPath(cp932, &parts)) return std::nullopt;
    fs::path p = folder;
    for (const auto& part : parts) p /= fs::path(Cp932ToUtf8(part));
    return p;
}

bool IsDataSubPath(const std::string& cp932SubPath)
{
    std::vector<std::string> parts;
    // A sub-path without parts, such as "", names the install folder itself.
    if (!SplitRelativeScriptPath(cp932SubPath, &parts) || parts.empty()) return false;
    const std::string first = Cp932ToUtf8(parts.front());
    for (const char* name : {"DATA", "MASTER", "TANPATU", "WORK", "図面"})
        if (EqualsNoCase(first, name)) return true;
    return false;
}

std::optional<fs::path> FindNoCase(const fs::path& folder, const std::string& name)
{
    std::error_code ec;
    // symlink_status does not follow links, so a link whose target is gone still counts as an
    // entry.
    if (fs::exists(fs::symlink_status(folder / fs::path(name), ec))) return folder / fs::path(name);
    // A folder that cannot be listed ends the loop at once and gives nothing. Among names
    // differing only in case, the listing order decides.
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
        if (EqualsNoCase(it->path().filename().string(), name)) return it->path();
    return std::nullopt;
}
