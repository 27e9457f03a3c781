/*
 * Builds the table of drive letters and translates between drive-letter paths and folders. Drives
 * gathers the home folder, the configured values and the mount roots from the environment and the
 * registry, and Build merges them into one list without reading either. Find, Resolve and
 * Containing then work on a list the caller passes in, so a result reflects the moment that list
 * was built.
 */
#include "platform/DriveTable.h"

#include <algorithm>
#include <cstdlib>
#include <map>
#include <system_error>

#include "platform/Registry.h"

namespace fs = std::filesystem;

namespace {

char Upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

std::optional<DriveType> ParseType(const std::string& text)
{
    if (text == "fixed") return DriveType::Fixed;
    if (text == "removable") return DriveType::Removable;
    if (text == "cdrom") return DriveType::CdRom;
    if (text == "network") return DriveType::Network;
    return std::nullopt;
}

}  // namespace

namespace DriveTable {

std::vector<Drive> Build(const fs::path& home,
                         const std::vector<std::pair<char, std::string>>& configured,
                         const std::vector<fs::path>& mountRoots)
{
    // Keyed by letter, which gives both the sorted output and one drive per letter. The order of
    // filling sets the precedence: a configured C replaces home, and media take what is left.
    std::map<char, Drive> table;
    if (!home.empty()) table['C'] = Drive{'C', home, DriveType::Fixed};
    for (const auto& [rawLetter, text] : configured) {
        const char letter = Upper(rawLetter);
        if (letter < 'A' || letter > 'Z') continue;
        // Splits at the first colon, so a folder name may contain colons itself.
        const auto colon = text.find(':');
        if (colon == std::string::npos) continue;
        const auto type = ParseType(text.substr(0, colon));
        const fs::path root(text.substr(colon + 1));
        if (!type || root.empty() || !root.is_absolute()) continue;
        table[letter] = Drive{letter, root, *type};
    }
    std::vector<fs::path> media;
    for (const auto& mountRoot : mountRoots) {
        std::error_code ec;
        // A mount root that is missing or unreadable sets ec and adds nothing; the other roots are
        // still scanned.
        for (fs::directory_iterator it(mountRoot, ec), end; !ec && it != end; it.increment(ec)) {
            std::error_code dirEc;
            if (it->is_directory(dirEc)) media.push_back(it->path());
        }
    }
    // Directory order is unspecified, so sorting by name across the mount roots keeps the letters
    // from depending on it.
    std::sort(media.begin(), media.end(),
              [](const fs::path& a, const fs::path& b) { return a.filename() < b.filename(); });
    // With D and F configured, two media get E and G. Once Z is passed, the remaining media get no
    // letter.
    char next = 'D';
    for (const auto& medium : media) {
        while (next <= 'Z' && table.count(next)) ++next;
        if (next > 'Z') break;
        table[next] = Drive{next, medium, DriveType::Removable};
    }
    std::vector<Drive> drives;
    for (auto& [letter, drive] : table) drives.push_back(drive);
    return drives;
}

std::vector<Drive> Drives()
{
    fs::path home;
    // A HOME that is unset or not absolute leaves home empty, and Build then adds no C of its own.
    if (const char* h = std::getenv("HOME"); h && *h == '/') home = h;
    std::vector<std::pair<char, std::string>> configured;
    for (char letter = 'A'; letter <= 'Z'; ++letter) {
        if (auto value = Registry::GetValue(kDrivesKey, std::string(1, letter)))
            configured.emplace_back(letter, *value);
    }
    std::vector<fs::path> mountRoots;
    // The name becomes one folder below the mount roots; a slash in it would make it several.
    if (const char* user = std::getenv("USER"); user && *user && std::string(user).find('/') == std::string::npos) {
        mountRoots.push_back(fs::path("/media") / user);
        mountRoots.push_back(fs::path("/run/media") / user);
    }
    return Build(home, configured, mountRoots);
}

std::optional<Drive> Find(const std::vector<Drive>& drives, char letter)
{
    letter = Upper(letter);
    for (const auto& d : drives)
        if (d.letter == letter) return d;
    return std::nullopt;
}

std::optional<fs::path> Resolve(const std::vector<Drive>& drives, const std::string& drivePath)
{
    if (drivePath.size() < 3 || drivePath[1] != ':' || drivePath[2] != '\\') return std::nullopt;
    const auto drive = Find(drives, drivePath[0]);
    if (!drive) return std::nullopt;
    fs::path result = drive->root;
    std::size_t pos = 3;
    while (pos < drivePath.size()) {
        // Without a further backslash find gives npos, and min turns that into the end of the
        // text. "D:\a\b" yields "a" from 3 to 4, then "b" from 5 to 6. One trailing backslash is
        // accepted, as pos then equals the size; a doubled one gives an empty part and fails.
        const auto end = std::min(drivePath.find('\\', pos), drivePath.size());
        const std::string part = drivePath.substr(pos, end - pos);
        // ".." would climb out of the drive's folder, and a part starting with "/" would make the
        // append below replace the root altogether.
        if (part.empty() || part == "." || part == ".." || part.find('/') != std::string::npos ||
            part.find('\0') != std::string::npos)
            return std::nullopt;
        result /= part;
        pos = end + 1;
    }
    return result;
}

std::string ListLabel(const Drive& drive)
{
    const char* suffix = nullptr;
    switch (drive.type) {
    case DriveType::Removable:
        suffix = (drive.letter == 'A' || drive.letter == 'B') ? " (フロッピーディスク)" : " (MO 又は取出可能ディスク)";
        break;
    case DriveType::Fixed: suffix = " (ハードディスク)"; break;
    case DriveType::Network: suffix = " (ネットワークドライブ)"; break;
    case DriveType::CdRom: return {};
    }
    return std::string(1, drive.letter) + ":\\" + suffix;
}

std::optional<Drive> Containing(const std::vector<Drive>& drives, const fs::path& path)
{
    // Normalizing works on the text alone, without touching the disk, so "." and ".." are resolved
    // before the comparison.
    const fs::path p = path.lexically_normal();
    std::optional<Drive> best;
    std::size_t bestDepth = 0;
    for (const Drive& d : drives) {
        const fs::path root = d.root.lexically_normal();
        auto ri = root.begin();
        auto pi = p.begin();
        std::size_t depth = 0;
        bool inside = true;
        // Compares whole components, so /home/ann does not hold /home/anna.
        for (; ri != root.end(); ++ri) {
            // A root written with a trailing slash ends in an empty component, which would
            // otherwise fail to match.
            if (ri->empty()) continue;
            if (pi == p.end() || *pi != *ri) {
                inside = false;
                break;
            }
            ++pi;
            ++depth;
        }
        // For /home/ann/usb/x, a root /home/ann has depth 3 and /home/ann/usb depth 4, so the
        // latter wins. At equal depth the earlier drive in the list stays.
        if (inside && (!best || depth > bestDepth)) {
            best = d;
            bestDepth = depth;
        }
    }
    return best;
}

}  // namespace DriveTable
