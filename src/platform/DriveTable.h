// The drive letters the wizards offer, mapped onto folders of this machine. A letter is a folder
// with a type: C: is the user's home folder (a fixed disk); each medium mounted under
// /media/$USER or /run/media/$USER is a removable drive with the next free letter from D: on, in
// the order of the mount names; the user can add or override letters in the program's key store
// (key kDrivesKey, one value per letter "D": "<type>:<folder>", type fixed, removable, cdrom or
// network).
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

enum class DriveType { Fixed, Removable, CdRom, Network };

struct Drive {
    char letter = 0;  // 'A'..'Z'
    std::filesystem::path root;
    DriveType type = DriveType::Fixed;
};

namespace DriveTable {

inline constexpr const char* kDrivesKey = "HKEY_CURRENT_USER\\Software\\Hobarumitse\\Drives";

// The letters of this machine, in letter order, at most one per letter.
std::vector<Drive> Drives();

// The table from its parts: home as C:, the configured letters (override), the mounted media
// found below each mount root. Configured texts that do not parse are passed over.
std::vector<Drive> Build(const std::filesystem::path& home,
                         const std::vector<std::pair<char, std::string>>& configured,
                         const std::vector<std::filesystem::path>& mountRoots);

// The drive of a letter (upper or lower case), or nothing.
std::optional<Drive> Find(const std::vector<Drive>& drives, char letter);

// The folder a drive-letter path names ("D:\ミトセ保管\歩掛材料", backslashes, UTF-8): the drive's
// root with the parts below it. Nothing for an unknown letter, a text that is not a drive path,
// or a part that is empty, "." or "..".
std::optional<std::filesystem::path> Resolve(const std::vector<Drive>& drives,
                                             const std::string& drivePath);

// The line of a drive in the drive lists of the backup and CSV dialogs: its root ("C:\\") and a
// suffix by type, " (フロッピーディスク)" for removable A and B, " (MO 又は取出可能ディスク)" for
// later removable letters, " (ハードディスク)", " (ネットワークドライブ)"; empty for a CD-ROM.
std::string ListLabel(const Drive& drive);

// The drive whose folder holds `path` (the deepest one when folders nest), or nothing.
std::optional<Drive> Containing(const std::vector<Drive>& drives, const std::filesystem::path& path);

}  // namespace DriveTable
