// Jobs copied to a backup destination and back with their ledger rows: all jobs of a fiscal year
// (an archive list at the destination) or one job (its row in a .HDR file). Every name that comes
// back from a destination is checked before a path is built from it, a job's files are chosen by
// listing with the exact "<name>." prefix, and a job is restored whole: its files are written
// aside and put in place only when all of them were read and its drawer is known.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/KoujiFileSet.h"
#include "common/SekisanDaityouRec.h"
#include "platform/FileIo.h"

class CSekisanDaityouDb;

namespace HokanSagyou {

// True when one of the three creation dates has a month 1-12 and a day 1-31.
bool HasCreationDate(const SekisanDaityouRec& row);

// Makes a row read from outside safe to use: texts NUL-bounded. False when its file name is not a
// job file name.
bool CheckRow(SekisanDaityouRec& row);

// The regular files of job `name` directly in `folder`, by listing ("<name>." and any extension).
std::vector<std::filesystem::path> JobFiles(const std::filesystem::path& folder, const std::string& name);

// The live and the kept folders of the two sides (見積, 請求) of a job or a one-off document.
struct SideFolders {
    std::filesystem::path live[2];
    std::filesystem::path kept[2];
};

// The four folders of the sides, each listed once for a run (KoujiFolderListing): a run over
// the jobs or documents of a year asks them for each one's files instead of listing them again.
struct SideListings {
    explicit SideListings(const SideFolders& sides)
        : live{KoujiFolderListing(sides.live[0]), KoujiFolderListing(sides.live[1])},
          kept{KoujiFolderListing(sides.kept[0]), KoujiFolderListing(sides.kept[1])}
    {
    }
    KoujiFolderListing live[2];
    KoujiFolderListing kept[2];
};
// The regular files of job `name` in the listed folder.
std::vector<std::filesystem::path> JobFiles(KoujiFolderListing& folder, const std::string& name);

// A yearly backup's row in the destination's list, written within the job's unit after its
// files: the unit's record keeps the row as it was (ListRowPayload), so that a backup cut short
// anywhere puts the list back with the files, and a restore never reads one backup's row with
// another's files.
struct ListRowWrite {
    std::string before;            // the record's payload
    std::function<bool()> write;   // this backup's row
    std::function<bool()> undo;    // the row as it was
};
// The payload that keeps a list row as it was: the row before when there was one, else the row
// written (its key, for its removal).
std::string ListRowPayload(bool hadRow, std::string_view row);
// The same read back; false when it is none.
bool ReadListRowPayload(std::string_view payload, bool& hadRow, std::string& row, std::size_t size);

// Copies the files of `name` from the live sides to the kept sides of the destination `folder`,
// with the record file `recordName` (a job's .HDR, a document's .HTR) when given, and the list
// row `row` when given, all as one unit: a failure (its message shown) leaves the older backup
// whole.
bool BackupDocumentFiles(SideListings& sides, const std::filesystem::path& folder, const std::string& name,
                         const std::string& recordName, std::string_view record,
                         const std::function<void(std::uint64_t)>& advance, const ListRowWrite* row = nullptr);

// Before a yearly backup writes the destination `folder` or a yearly restore reads its list:
// every backup cut short there is put back, its list row through `putRowBack` (the payload's
// row, whether it was there before) and then its files, and what a backup that committed left
// while it cleared up goes. False, with a message that names the job and says why, when one
// cannot be put back (its record unreadable, its files not found, the medium refusing): its
// record and what it kept then stay, and nothing is backed up or restored.
// `shown` names a job in those messages (its 件名 where the list has it).
bool RecoverDestination(const std::filesystem::path& folder, bool restoring, std::size_t rowSize,
                        const std::function<bool(bool hadRow, std::string_view row)>& putRowBack,
                        const std::function<std::string(const std::string& name)>& shown);

// Before a destination's backups of single jobs or documents are listed: each backup cut short
// there is put back, so that the list shows the backup before it (on a medium without links a
// cut can leave its record file moved aside). Quietly: one that cannot be put back, or a
// destination another run holds, is left for the restore to report.
void PutBackCutShortQuietly(const std::filesystem::path& folder);

// One backup or restore at a destination at a time (two copies of the program, on one machine or
// sharing a stick or a network folder), held while a run writes or reads it; nothing is left
// beside the lists (the folder itself is locked).
class DestinationLock {
public:
    DestinationLock() = default;
    ~DestinationLock();
    DestinationLock(const DestinationLock&) = delete;
    DestinationLock& operator=(const DestinationLock&) = delete;
    // False, with a message, when another run holds `folder`.
    bool Take(const std::filesystem::path& folder);

private:
    int fd_ = -1;
};

// A backup's record file (.HDR, .HTR) of exactly `size` bytes, read only when it is a plain file.
std::optional<std::string> ReadBackupRecord(const std::filesystem::path& path, std::size_t size);

// Whether the destination `folder` and its sides are real folders, not links to elsewhere
// (a stick formatted with links): false, with a message, when one is a link.
bool RefuseLinkedFolders(const std::filesystem::path& folder, bool restoring);

// The kept files of `name`, checked and written aside for the live sides, not yet in place. A
// backup of it cut short at the destination is rolled back first; `shown` names it in the message
// when that cannot be done (else `name`).
struct StagedFiles {
    std::vector<std::unique_ptr<ReplacementFile>> files;
    std::vector<std::filesystem::path> keptNames[2];
};
// `putBack` (when given) tells whether a backup cut short was put back: a row read from the
// destination before is then that backup's, and is read again.
bool StageKeptFiles(SideListings& sides, const std::filesystem::path& folder, const std::string& name,
                    StagedFiles& staged, const std::function<void(std::uint64_t)>& advance,
                    std::string_view shown = {}, bool* putBack = nullptr);
// The bytes of the files of `name` on both sides, live or kept.
std::uint64_t KeptSize(SideListings& sides, const std::string& name, bool live);

// The record files (".HDR", ".HTR") directly in `folder` that are plain files of exactly `size`
// bytes, in name order, at most `limit` of them.
std::vector<std::string> ReadRecordFiles(const std::filesystem::path& folder, const char* extension, std::size_t size,
                                         int limit);

class CSekisanDataCopy {
public:
    // `year` is the year of a run over all jobs of a year; a run over one job leaves it 0.
    CSekisanDataCopy(std::filesystem::path folder, int year);

    std::function<void(int)> onProgress;
    std::function<void(const std::string&)> onName;    // the job in hand (its 工事件名１)
    std::function<void(const std::string&)> onStatus;  // a status line during the run
    // A restored job's drawer is gone: the drawer chosen for it, or false to stop the restore.
    std::function<bool(const SekisanDaityouRec& row, CSekisanDaityouDb& db, std::int64_t& drawer)> chooseDrawer;

    // One job: its ledger row by key (backup), or the backups kept at the destination (restore).
    bool LoadJob(std::int64_t key);
    int CountBackups() const;
    std::vector<SekisanDaityouRec> ReadBackups(int limit) const;
    void SetRow(const SekisanDaityouRec& row)
    {
        row_ = row;
        loaded_ = true;
    }
    bool Loaded() const { return loaded_; }
    const SekisanDaityouRec& Row() const { return row_; }

    bool BackupJobsByYear();
    // The last yearly backup found nothing of the year to keep (false then said no copy failed).
    bool FoundNothing() const { return foundNothing_; }
    bool RestoreJobsByYear();
    bool BackupJob();
    bool RestoreJob();

private:
    std::filesystem::path LiveSide(int side) const;
    std::filesystem::path KeptSide(int side) const;
    SideFolders Sides() const;
    bool BackupFiles(SideListings& listings, const std::string& name, const ListRowWrite* row = nullptr);
    bool RestoreOne(SekisanDaityouRec row, CSekisanDaityouDb& db, SideListings& listings, bool adoptHeaderKey);
    void Advance(std::uint64_t bytes);

    std::filesystem::path folder_;
    int year_;
    SekisanDaityouRec row_{};
    bool loaded_ = false;
    bool foundNothing_ = false;
    bool pendingHeader_ = false;  // BackupFiles writes row_ as the job's .HDR too
    std::map<std::int64_t, std::int64_t> drawerMap_;  // old drawer -> chosen drawer, per run
    std::uint64_t total_ = 0;
    std::uint64_t done_ = 0;  // bytes × 100
};

}  // namespace HokanSagyou
