// A job's save, its posting to the invoice side and its restore from a backup, each as one unit:
// the job's files in the folders it touches and its ledger row read afterwards as before the
// unit or as after it, whatever moment the program was killed at. The unit's record (in the
// DATA folder, ".<file name>.unit") keeps the ledger row as it was; the next start rolls back
// every unit it finds there, files and row, and says so.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "common/SekisanDaityouRec.h"
#include "platform/FileUnit.h"

class CSekisanDaityouDb;

enum class KoujiUnitKind : std::uint8_t { Save = 1, Posting = 2, Restore = 3, Copy = 4 };

class CKoujiUnit {
public:
    // Opens the unit over job `fileName`'s files in the given folder kinds (kKoujiFolderMitsumori,
    // kKoujiFolderSeikyuu). The ledger row of `key` (when not 0) is kept as it is now and put back
    // by a rollback; a row that is not there yet is removed by one. `db` (open for writing, when
    // given) reads it, else the ledger is opened for the moment. A unit that keeps no row (key
    // 0) or whose row is not there yet (a copy's) names the job in the message after a kill by
    // `name` (CP932), when given, else by its file name. False, with nothing changed, when the record could not be written or another
    // unit is open.
    bool Begin(KoujiUnitKind kind, std::string_view fileName, std::int64_t key, const std::vector<int>& folderKinds,
               CSekisanDaityouDb* db = nullptr, std::string_view name = {});
    // A save of the estimate input: the job's files on its side (0 quotation, else invoice) and
    // its ledger row. A save begun within another unit of the job is covered by that one.
    bool BeginSave(std::string_view fileName, std::int64_t key, int side, CSekisanDaityouDb* db = nullptr)
    {
        return key != 0 && Begin(KoujiUnitKind::Save, fileName, key, {side == 0 ? 0 : 1}, db);
    }
    // The same for a save that does not write the ledger row: the row is neither read nor kept
    // (the ledger is not opened), and `name`, the job's name, stands for it in that message.
    bool BeginSaveFiles(std::string_view fileName, std::int64_t key, int side, std::string_view name)
    {
        return key != 0 && Begin(KoujiUnitKind::Save, fileName, 0, {side == 0 ? 0 : 1}, nullptr, name);
    }
    // The last Begin could not open the unit though the job needs one (neither covered by another
    // unit nor without a key): its record, the ledger or a leftover unit refused. A save then
    // writes nothing, as none of it could be put back.
    bool Refused() const { return refused_; }
    // Why, when the unit's record said so (Japanese, for the message), else empty.
    const std::string& RefusedBecause() const { return because_; }
    // A unit still open when it goes is rolled back, row and files.
    ~CKoujiUnit();
    bool Commit() { return group_.Commit(); }
    // Puts the files and the row back as they were at Begin.
    bool RollBack(CSekisanDaityouDb* db = nullptr);
    bool IsOpen() const { return group_.IsOpen(); }
    FileUnit& Group() { return group_; }

private:
    bool BeginUnit(KoujiUnitKind kind, std::string_view fileName, std::int64_t key, const std::vector<int>& folderKinds,
                   CSekisanDaityouDb* db, std::string_view name);

    FileUnit group_;
    bool refused_ = false;
    std::string because_;
};

// What a job's save says when nothing else has said why it did not go through (its unit could
// not begin or close): the cause below, when the unit's record gave one.
std::string KoujiSaveFailedText(const CKoujiUnit& unit);

// The record of a job's unit.
std::filesystem::path KoujiUnitRecord(std::string_view fileName);

// At the start: rolls back every unit a killed program left (files, then the ledger row), removes
// what finished units left in the job folders, and returns one line per job put back, or that
// could not be put back (its record and what it kept then stay), for the message that says so.
std::vector<std::string> RecoverKoujiUnits();
// The message shown at the start when RecoverKoujiUnits put jobs back.
std::string KoujiUnitRecoveryMessage(const std::vector<std::string>& lines);
