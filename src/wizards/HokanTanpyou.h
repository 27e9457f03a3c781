// One-off documents copied to a backup destination and back with their ledger rows: all
// documents of a fiscal year (the archive list 単票保管リスト.mdb at the destination) or one
// document (its row in a .HTR file). The same safe forms as the jobs': every name that comes back
// is checked before a path is built from it, files are chosen by the exact "<name>." prefix, and
// a document is restored whole: its files are written aside, put in place as one unit, and its
// ledger row is written only after that.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "oneoff/TanpyouDaityouDb.h"
#include "wizards/HokanData.h"

namespace HokanSagyou {

inline constexpr const char* kHokanListOpenError = "単票保管リストをオープンできません。";

// Makes a row read from outside safe to use: texts NUL-bounded. False when its file name is not a
// document file name.
bool CheckTanpyouRow(TanpyouDaityouRec& row);

// The record of a one-off document's restore while it puts files in place.
std::filesystem::path TanpyouRestoreRecord(const std::string& name);
// At the start (through RecoverFileSetRestores): puts back, row and files, every document whose
// restore a killed program left half done, clears what a restore killed after its end kept, and
// returns one line per document put back.
std::vector<std::string> RecoverTanpyouRestores();

class CTanpyouDataCopy {
public:
    // category 8 (all documents of `year`) or 10 (one document).
    CTanpyouDataCopy(int category, std::filesystem::path folder, int year);

    std::function<void(int)> onProgress;
    std::function<void(const std::string&)> onName;    // the document in hand (its 件名)
    std::function<void(const std::string&)> onStatus;  // a status line during the run
    // A restored document's ledger folder is gone: the folder chosen for it (dialog 531), or
    // false to stop the restore.
    std::function<bool(const TanpyouDaityouRec& row, CTanpyouDaityouDb& db, std::int64_t& folder)> chooseFolder;

    bool LoadSlip(std::int64_t key);
    // The .HTR backups at the destination: plain files of exactly one row.
    int CountBackups() const;
    std::vector<TanpyouDaityouRec> ReadBackups(int limit) const;
    void SetRow(const TanpyouDaityouRec& row)
    {
        row_ = row;
        loaded_ = true;
    }
    bool Loaded() const { return loaded_; }
    const TanpyouDaityouRec& Row() const { return row_; }

    bool BackupOneOffsByYear();
    // The last yearly backup found nothing of the year to keep (false then said no copy failed).
    bool FoundNothing() const { return foundNothing_; }
    bool RestoreOneOffsByYear();
    bool BackupOneOff();
    bool RestoreOneOff();

private:
    SideFolders Sides() const;
    bool RestoreOne(TanpyouDaityouRec row, CTanpyouDaityouDb& db, SideListings& listings, bool yearly);
    void Advance(std::uint64_t bytes);

    [[maybe_unused]] int category_;  // the category it was made for: 8 a year, 10 one document
    std::filesystem::path folder_;
    int year_;
    TanpyouDaityouRec row_{};
    bool loaded_ = false;
    bool foundNothing_ = false;
    std::map<std::int64_t, std::int64_t> folderMap_;  // old ledger folder -> chosen one, per run
    std::uint64_t total_ = 0;
    std::uint64_t done_ = 0;  // bytes × 100
};

}  // namespace HokanSagyou
