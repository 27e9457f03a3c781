// The update script "info.txt" beside the updater: 41 fixed lines (uninstall keys, default
// folder, flags, pictures, notes, system keywords), then one record per file of the update.
// Texts stay CP932 bytes as they stand in the file; the windows decode them for the screen.
#pragma once

#include <array>
#include <filesystem>
#include <string>
#include <vector>

struct UpdateFileRecord {
    int disk = 0;          // floppy disk that holds the file (1 = the first)
    int kind = 0;          // 1 = LHA archive (name without ".lzh"), else a plain file
    std::string name;      // upper-cased, at most 31 bytes
    std::string subPath;   // target folder below the install folder ("" = the folder itself)
};

inline constexpr int kUninstallKeyCount = 15;
inline constexpr int kSystemKeywordCount = 15;
inline constexpr int kMaxUpdateRecords = 100;
inline constexpr std::size_t kMaxRecordField = 31;  // bytes of a name or sub-path

struct UpdateInfo {
    std::array<std::string, kUninstallKeyCount> uninstallKeys;  // lines 1-15 (line 1 is the title)
    std::string defaultFolder;    // 16
    std::string unused17;         // 17
    std::string masterFlag;       // 18: "1" converts the material files
    std::string iniName;          // 19: settings file of the installed system, or "NULL"
    std::string digitizerFlag;    // 20: "1" writes the digitizer keys and the voice data
    std::string backPicture;      // 21
    std::string startPicture;     // 22
    std::string folderPicture;    // 23
    std::string confirmPicture;   // 24
    std::string startNotes;       // 25
    std::string folderNotes;      // 26
    std::array<std::string, kSystemKeywordCount> systemKeywords;  // 27-41
    std::vector<UpdateFileRecord> records;

    const std::string& Title() const { return uninstallKeys[0]; }
};

enum class ReadInfoResult { Ok, Missing, Refused };

// Reads the script. Missing: there is no such file; Refused: it is no regular file (a FIFO, a
// folder), larger than a script can be or unreadable, or a record line is malformed (a
// field over 31 bytes, fewer than four fields, a name or sub-path that would leave its folder)
// or there are more than 100 records. Anything but Ok leaves `info` empty; `error` (UTF-8)
// then says what is wrong with a refused script.
ReadInfoResult ReadUpdateInfo(const std::filesystem::path& file, UpdateInfo& info,
                              std::string* error = nullptr);

// Notes lines: a TAB and the character after it become CR LF, at most 100 times; a TAB that
// ends the text becomes its line end.
void TabsToNewlines(std::string& text);

// The C library's decimal conversion: leading blanks, a sign, digits; anything else counts 0.
int DecimalValue(const std::string& text);

// A relative script path ("MASTER\", "SUB\FILE.DAT") as folder parts, or nothing when it could
// leave the folder it is joined to: absolute, a drive prefix, an empty, "." or ".." part inside,
// a NUL, or a byte below 0x40 after a lead byte (no second byte of a character).
// Backslashes and slashes both separate; a 0x5C trail byte of a double-byte character does not.
bool SplitRelativeScriptPath(const std::string& text, std::vector<std::string>* parts);
