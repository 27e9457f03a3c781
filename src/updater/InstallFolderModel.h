// The model of the install-folder step: the folder named by the installed system's uninstall
// entry, and the drive-and-folder walk of the two lists. The walk keeps a current folder per
// drive of its own (drive-letter texts such as "C:\APP"), so choosing folders changes nothing
// of the process.
#pragma once

#include <array>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/DriveTable.h"
#include "updater/UpdateInfo.h"

inline constexpr const char* kUninstallRoot = "HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\";

// The folder of the file that follows the first " -f" of an uninstall command, up to the next
// " -" (drive and folder, the file name dropped): "x -f C:\APP\SETUP.LOG -y" gives "C:\APP\".
// False when there is no " -f".
bool ParseUninstallFolder(std::string& text);

// The folder the first uninstall entry of the script names (keys in script order, at most 15,
// up to the first "NULL"), one trailing backslash removed; nothing when no entry opens or its
// command names no folder. Key names are CP932 as the script holds them; the result is UTF-8.
std::optional<std::string> PrefillFromUninstallKey(const std::array<std::string, kUninstallKeyCount>& keys);

class CFolderWalk {
public:
    explicit CFolderWalk(std::vector<Drive> drives);

    const std::vector<Drive>& Drives() const { return drives_; }
    // "[-c-]" for drive C.
    static std::string DriveItem(char letter);

    // Makes `letter` current with its root as its folder; the path box text ("C:\").
    std::string SelectDrive(char letter);
    // Enters `name` below the current folder ("..": one level up, staying at the root); a
    // folder that cannot be entered leaves the current one. The path box text.
    std::string EnterFolder(const std::string& name);
    // ".." then the sub-folders of the current folder, sorted, at most 999.
    std::vector<std::string> ListSubFolders() const;

    char CurrentDrive() const { return drive_; }
    std::string CurrentText() const;

private:
    std::optional<std::filesystem::path> Resolve(const std::string& folderText) const;

    std::vector<Drive> drives_;
    char drive_ = 'C';
    std::map<char, std::string> folders_;  // per drive, "" or "\APP\SUB"
};
