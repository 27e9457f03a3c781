// A one-off document's save, its posting to the invoice side, its restore from a backup, and a new
// document made or copied, each as one unit: the document's files on the sides it touches and its ledger row read afterwards as
// before the unit or as after it, whatever moment the program was killed at. The unit's record
// (in the TANPATU folder, ".<file name>.unit", a restore's ".<file name>.restore") keeps the
// ledger row as it was; the next start rolls back every unit it finds there, files and row, and
// says so.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "oneoff/TanpyouDaityouDb.h"
#include "platform/FileUnit.h"

enum class TanpyouUnitKind : std::uint8_t { Save = 1, Posting = 2, Restore = 3, New = 4, Copy = 5 };

class CTanpyouUnit {
public:
    // Opens the unit over document `fileName`'s files on the given sides (0 見積, 1 請求). The
    // ledger row of `key` (when not 0) is kept as it is now and put back by a rollback; a row
    // that is not there yet is removed by one. `db` (open for writing, when given) reads it, else
    // the ledger is opened for the moment. A unit that keeps no row (key 0, or a row not there
    // yet) names the document in the message after a kill by `name` (CP932), when given, else by
    // its file name, and with `number`, when given, by its 管理番号 too. False, with nothing
    // changed, when the name is no document file name, the record could not be written or
    // another unit is open.
    bool Begin(TanpyouUnitKind kind, std::string_view fileName, std::int64_t key, const std::vector<int>& sides,
               CTanpyouDaityouDb* db = nullptr, std::string_view name = {}, std::string_view number = {});
    // A unit still open when it goes is rolled back, row and files.
    ~CTanpyouUnit();
    bool Commit() { return group_.Commit(); }
    // Puts the files and the row back as they were at Begin.
    bool RollBack(CTanpyouDaityouDb* db = nullptr);
    bool IsOpen() const { return group_.IsOpen(); }
    FileUnit& Group() { return group_; }

private:
    FileUnit group_;
};

// The record of a document's unit of that kind.
std::filesystem::path TanpyouUnitRecord(TanpyouUnitKind kind, std::string_view fileName);

// At the start: rolls back every unit of a one-off document that a killed program left (the row,
// then the files), removes what finished units left in the documents' folders, and returns one
// line per document put back for the message that says so.
std::vector<std::string> RecoverTanpyouUnits();
