// The backup and restore wizard's model: its categories, the destination folder on a drive of
// the drive table, the drive page's choices and checks, and the copy of a category's file set to
// the destination and back. No window here: the wizard's pages call these.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/DriveTable.h"
#include "platform/FileIo.h"

namespace HokanSagyou {

enum Mode { kHokan = 1, kFukugen = 2 };

inline constexpr int kFirstCategory = 1;
inline constexpr int kLastCategory = 11;

// The category's folder name below ミトセ保管, or empty outside 1..11.
std::string CategoryFolderName(int category);
// Categories 6, 8, 9 and 10 copy ledger rows with their files, the others whole files.
bool IsDataCategory(int category);
bool IsYearCategory(int category);    // 6 and 8
bool IsSingleCategory(int category);  // 9 and 10

// "C:\ミトセ保管\<folder name>", or empty outside 1..11.
std::string DefaultFolder(int category);

// The fiscal year of today's UTC date (January to March belong to the year before).
int DefaultFiscalYear();

// True when the folder exists and can be read and written; otherwise creates it with its parents.
// False as soon as one part cannot be made.
bool MakeDirs(const std::filesystem::path& folder);

// One line of the drive list: the drive's root and the suffix of its type.
struct DriveEntry {
    char letter = 0;
    std::string text;
};
// The drives the category may use, in the table's order: removable (A and B only for the single
// categories), fixed and network drives; CD-ROMs are never offered.
std::vector<DriveEntry> DriveEntries(const std::vector<Drive>& drives, int category);

// The prompt to insert a medium, for a removable drive; empty for other drives.
std::string InsertPrompt(const Drive& drive, int mode);
// The same with the medium's words of the wizard: "<floppy>A: ドライブに挿入して、…".
std::string InsertPromptWith(const Drive& drive, const char* floppy, const char* mo);

// Leaving the drive page: builds the destination from the default folder on the chosen drive
// (with "<year>年度" for the yearly categories), prepares it (backup) or checks it (restore), and
// shows the refusal's message. `folder` gets the drive-letter text, `resolved` the real folder.
struct DriveChoice {
    int mode = 0;
    int category = 0;
    char letter = 0;
    int year = 0;
    std::string defaultFolder;
};
bool LeaveDrivePage(const std::vector<Drive>& drives, const DriveChoice& choice, std::string& folder,
                    std::filesystem::path& resolved);

// --- file sets -------------------------------------------------------------------------------

struct SetFile {
    std::filesystem::path live;  // the file in use
    std::string name;            // its name in the destination folder
    bool database = false;       // copied with the engine's own backup, never byte by byte
    std::uint64_t limit = 0;     // the largest copy the program reads of it (0: a database, any)
};
// The category's files in their copying order; empty for the data categories.
std::vector<SetFile> FileSet(int category);
// The full path of the index-th file of the set, false past its end.
bool GetSetFile(int category, int index, std::filesystem::path& path);

// Copies one category's file set between the data folder and a destination folder, with the
// progress of the whole run (0..100) and the name of the file in hand reported as it goes.
class CFileSetCopy {
public:
    enum class Result { Done, NothingCopied, Failed };

    CFileSetCopy(int category, std::filesystem::path folder);

    std::function<void(int)> onProgress;
    std::function<void(const std::string&)> onFile;

    // The bytes the run will copy (live files for a backup, the destination's copies for a
    // restore).
    std::uint64_t ComputeTotalSize(int mode);

    // Each file of the set that exists is put in the destination whole; the first failure ends
    // the run (the copies made before it stay, the one that failed leaves the earlier copy).
    Result Backup();
    // NothingCopied when the folder holds none of the set's files.
    // Every copy found is first written aside next to the file it replaces and checked (a
    // database must be whole); only when all are ready are they put in place, as one unit. A
    // failure leaves every live file as it was; a kill is put back by RecoverFileSetRestores.
    // Copies that are links or not plain files are refused.
    Result Restore();

    int FilesCopied() const { return copied_; }
    const std::string& FailedName() const { return failedName_; }

private:
    void Advance(std::uint64_t bytes);

    int category_;
    std::filesystem::path folder_;
    std::uint64_t total_ = 0;
    std::uint64_t done_ = 0;  // bytes × 100
    int copied_ = 0;
    std::string failedName_;
};

// Copies the regular file `from` (a link in its place refused) block by block into a replacement
// of `target`, reporting each block; the caller commits it (or abandons it) when it wants.
bool CopyAside(const std::filesystem::path& from, ReplacementFile& to, const std::filesystem::path& target,
               const std::function<void(std::uint64_t)>& advance);

// The record of a category's restore while it puts files in place.
std::filesystem::path FileSetRestoreRecord(int category);
// At the start: puts back the files of every restore (of a category's set or of a one-off
// document) that a killed program left half done, clears what a restore killed after its end kept,
// and returns one line per restore put back for the message that says so.
std::vector<std::string> RecoverFileSetRestores();

// The messages of the copy, as the page shows them.
inline constexpr const char* kCopyErrorMessage = "ファイルのコピー中、エラーがありました";
// kCopyErrorMessage with its cause on a line of its own: the system's error `err`, else the one
// the failing step of the file layer told (LastSystemError), else none.
std::string CopyFailedText(int err = 0);
std::string CopyFailedText(std::string_view cause);
// The same naming the file that was not copied and why.
std::string CopyErrorText(std::string_view name, std::string_view reason);
// Why a file larger than the program takes of its kind is not copied.
std::string TooLargeText(std::uint64_t size, std::uint64_t limit);
// A backup destination's list that cannot be opened: `message`, then the cause on its own line.
std::string ListOpenErrorText(std::string_view message, std::string_view cause);

}  // namespace HokanSagyou
