/*
 * Supplies the install-folder step with a starting folder and a browsable position. The starting
 * folder comes from the uninstall command in the registry, cut down to its folder part. The walk
 * stores one folder text per drive and turns it into a real path through the drive table only to
 * test or list it. A move is stored only after its target proves to be a directory, so a failed
 * move keeps the old position.
 */
#include "updater/InstallFolderModel.h"

#include <algorithm>

#include "platform/Cp932.h"
#include "platform/Registry.h"

namespace fs = std::filesystem;

// Rewrites `text` in place, and only when it returns true. For "x -fC:\APP\SETUP.LOG -y" the path
// is cut at " -y", "C:" is set aside, and the last separator in "\APP\SETUP.LOG" is at 4, which
// leaves "C:\APP\".
bool ParseUninstallFolder(std::string& text)
{
    const std::size_t f = text.find(" -f");
    if (f == std::string::npos) return false;
    std::string path = text.substr(f + 3);
    const std::size_t cut = path.find(" -");
    if (cut != std::string::npos) path.resize(cut);
    // Drive and folder as the path splitting gives them: the drive, then up to the last separator.
    std::string drive;
    if (path.size() >= 2 && path[1] == ':') {
        drive = path.substr(0, 2);
        path.erase(0, 2);
    }
    std::size_t lastSep = std::string::npos;
    for (std::size_t i = 0; i < path.size(); ++i) {
        const auto c = static_cast<unsigned char>(path[i]);
        if (IsSjisLeadByte(c)) {
            ++i;
            continue;
        }
        if (c == '\\' || c == '/') lastSep = i;
    }
    text = drive + (lastSep == std::string::npos ? std::string() : path.substr(0, lastSep + 1));
    return true;
}

std::optional<std::string> PrefillFromUninstallKey(const std::array<std::string, kUninstallKeyCount>& keys)
{
    for (const std::string& name : keys) {
        // "NULL" ends the list, so names after it are not tried.
        if (name == "NULL") break;
        const std::string key = kUninstallRoot + Cp932ToUtf8(name);
        // An empty name would test the Uninstall root itself instead of an entry.
        if (name.empty() || !Registry::KeyExists(key)) continue;
        std::string command = Registry::GetValue(key, "UninstallString").value_or(std::string());
        command.resize(Utf8FitCp932(command, 255));
        // The first key that exists decides: if its command has no " -f", later keys are not
        // tried.
        if (!ParseUninstallFolder(command)) return std::nullopt;
        if (!command.empty() && command.back() == '\\') command.pop_back();
        return command;
    }
    return std::nullopt;
}

CFolderWalk::CFolderWalk(std::vector<Drive> drives) : drives_(std::move(drives)) {}

std::string CFolderWalk::DriveItem(char letter)
{
    const char lower = (letter >= 'A' && letter <= 'Z') ? static_cast<char>(letter - 'A' + 'a') : letter;
    return std::string("[-") + lower + "-]";
}

std::string CFolderWalk::CurrentText() const
{
    const auto it = folders_.find(drive_);
    // The root is stored as "" but shown as "\", which gives "C:\".
    const std::string folder = it == folders_.end() || it->second.empty() ? std::string("\\") : it->second;
    return std::string(1, drive_) + ":" + folder;
}

std::optional<fs::path> CFolderWalk::Resolve(const std::string& folderText) const
{
    // The stored text starts with a backslash that the prefix already supplies, so "\APP\SUB"
    // loses its first character and becomes "C:\APP\SUB".
    return DriveTable::Resolve(drives_, std::string(1, drive_) + ":\\" +
                                            (folderText.empty() ? std::string() : folderText.substr(1)));
}

std::string CFolderWalk::SelectDrive(char letter)
{
    drive_ = static_cast<char>((letter >= 'a' && letter <= 'z') ? letter - 'a' + 'A' : letter);
    // Choosing a drive again, even the current one, returns it to its root.
    folders_[drive_].clear();
    return CurrentText();
}

std::string CFolderWalk::EnterFolder(const std::string& name)
{
    // Works on a copy, so the stored folder stays intact until the check below succeeds.
    std::string folder = folders_[drive_];
    if (name == "..") {
        // "\APP\SUB" becomes "\APP", then "", and "" stays "".
        const std::size_t sep = folder.rfind('\\');
        folder = sep == std::string::npos ? std::string() : folder.substr(0, sep);
    } else {
        // Names with separators are refused, so one call goes down one level at most.
        if (name.empty() || name == "." || name.find('\\') != std::string::npos || name.find('/') != std::string::npos)
            return CurrentText();
        folder += "\\" + name;
    }
    std::error_code ec;
    const std::optional<fs::path> p = Resolve(folder);
    if (p && fs::is_directory(*p, ec)) folders_[drive_] = folder;
    return CurrentText();
}

std::vector<std::string> CFolderWalk::ListSubFolders() const
{
    std::vector<std::string> names;
    const auto it = folders_.find(drive_);
    const std::optional<fs::path> p = Resolve(it == folders_.end() ? std::string() : it->second);
    std::error_code ec;
    if (p) {
        for (fs::directory_iterator d(*p, ec), end; !ec && d != end; d.increment(ec)) {
            // A separate error code keeps one unreadable entry from ending the loop, which stops
            // on `ec`.
            std::error_code ec2;
            const std::string n = d->path().filename().string();
            if (n.empty() || n[0] == '.' || !d->is_directory(ec2)) continue;
            names.push_back(n);
        }
    }
    std::sort(names.begin(), names.end());
    // Cut after sorting, so the first 999 names in order remain; ".." comes on top, even at the
    // root or when the folder cannot be read.
    if (names.size() > 999) names.resize(999);
    names.insert(names.begin(), "..");
    return names;
}
