#include "wizards/HokanTanpyou.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <system_error>

#include "common/Folders.h"
#include "common/MessageService.h"
#include "common/TanpyouJouhouRec.h"
#include "oneoff/TanpyouHokanListDb.h"
#include "oneoff/TanpyouUnit.h"
#include "platform/Cp932.h"
#include "platform/SystemError.h"
#include "platform/FileIo.h"
#include "platform/FileUnit.h"
#include "platform/JobFileName.h"
#include "wizards/HokanSagyou.h"

namespace fs = std::filesystem;

namespace HokanSagyou {

namespace {

constexpr const char* kSides[2] = {"見積", "請求"};
constexpr int kSeekEqual = 2;
constexpr int kNendoIndex = 3;  // the ledger's 年度キー
constexpr int kListNendo = 2;   // the archive list's 年度キー

template <std::size_t N>
void Bound(char (&text)[N])
{
    text[N - 1] = '\0';
}

std::string Text(const char* text, std::size_t size) { return std::string(text, strnlen(text, size)); }
std::string Name(const TanpyouDaityouRec& row) { return Text(row.fileName, sizeof row.fileName); }
std::string Kenmei(const TanpyouDaityouRec& row) { return Text(row.kenmei, sizeof row.kenmei); }

std::string_view Bytes(const TanpyouDaityouRec& row)
{
    return std::string_view(reinterpret_cast<const char*>(&row), sizeof row);
}

// Puts the list's row of a document back as a unit's record kept it.
bool PutSlipBack(CTanpyouHokanListDb& list, bool hadRow, std::string_view bytes)
{
    TanpyouDaityouRec row{};
    std::memcpy(&row, bytes.data(), sizeof row);
    return hadRow ? list.WriteSlip(row) == 1 : list.DeleteSlip(row.key) == 1;
}

// Backups cut short at the destination of the list `list`, put back with their rows.
bool RecoverSlipDestination(const fs::path& folder, CTanpyouHokanListDb& list, bool restoring)
{
    return RecoverDestination(
        folder, restoring, sizeof(TanpyouDaityouRec),
        [&list](bool hadRow, std::string_view row) { return PutSlipBack(list, hadRow, row); },
        [](const std::string& name) { return name; });
}

}  // namespace

bool CheckTanpyouRow(TanpyouDaityouRec& row)
{
    Bound(row.kenmei);
    Bound(row.fileName);
    Bound(row.mitsumoriNo);
    Bound(row.seikyuuNo);
    return IsValidJobFileName(Name(row));
}

fs::path TanpyouRestoreRecord(const std::string& name) { return TanpyouUnitRecord(TanpyouUnitKind::Restore, name); }

CTanpyouDataCopy::CTanpyouDataCopy(int category, fs::path folder, int year)
    : category_(category), folder_(std::move(folder)), year_(year)
{
}

SideFolders CTanpyouDataCopy::Sides() const
{
    return {{Folders::TanpatuMitsumori(), Folders::TanpatuSeikyuu()}, {folder_ / kSides[0], folder_ / kSides[1]}};
}

void CTanpyouDataCopy::Advance(std::uint64_t bytes)
{
    done_ += bytes * 100;
    if (total_ != 0 && onProgress) onProgress(static_cast<int>(std::min<std::uint64_t>(done_ / total_, 100)));
}

bool CTanpyouDataCopy::LoadSlip(std::int64_t key)
{
    loaded_ = false;
    CTanpyouDaityouDb db;
    if (!db.Open(0)) return false;
    TanpyouDaityouRec row{};
    loaded_ = key != 0 && db.ReadSlip(&row, key) && row.key == key && CheckTanpyouRow(row);
    if (loaded_) row_ = row;
    return loaded_;
}

int CTanpyouDataCopy::CountBackups() const
{
    return static_cast<int>(ReadBackups(1 << 20).size());
}

std::vector<TanpyouDaityouRec> CTanpyouDataCopy::ReadBackups(int limit) const
{
    PutBackCutShortQuietly(folder_);
    std::vector<TanpyouDaityouRec> rows;
    for (const std::string& bytes : ReadRecordFiles(folder_, ".HTR", sizeof(TanpyouDaityouRec), limit)) {
        TanpyouDaityouRec row;
        std::memcpy(&row, bytes.data(), sizeof row);
        if (CheckTanpyouRow(row)) rows.push_back(row);
    }
    return rows;
}

bool CTanpyouDataCopy::BackupOneOffsByYear()
{
    if (!RefuseLinkedFolders(folder_, false)) return false;
    DestinationLock lock;
    if (!lock.Take(folder_)) return false;
    CTanpyouHokanListDb list;
    if (!list.Open(folder_)) {
        ShowMessage(ListOpenErrorText(kHokanListOpenError, list.OpenFailure()));
        return false;
    }
    if (!RecoverSlipDestination(folder_, list, false)) return false;
    CTanpyouDaityouDb db;
    if (!db.Open(0)) return false;
    if (onStatus) onStatus("ファイルを検索中...");
    std::vector<TanpyouDaityouRec> rows;
    if (db.Seek(CTanpyouDaityouDb::kDaityou, kNendoIndex, year_, kSeekEqual)) {
        for (; !db.IsEOF(CTanpyouDaityouDb::kDaityou); db.MoveNext(CTanpyouDaityouDb::kDaityou)) {
            TanpyouDaityouRec row{};
            if (!db.ReadSlip(&row, 0) || row.nendo != year_) break;
            if (CheckTanpyouRow(row)) rows.push_back(row);
        }
    }
    db.Close();
    foundNothing_ = rows.empty();
    total_ = done_ = 0;
    SideListings listings(Sides());
    for (const auto& row : rows) total_ += KeptSize(listings, Name(row), true);
    if (onProgress) onProgress(0);
    if (onStatus && !rows.empty()) onStatus("保管中...");
    const auto advance = [this](std::uint64_t n) { Advance(n); };
    int archived = 0;
    for (const auto& row : rows) {
        if (onName) onName(Kenmei(row));
        // The row as the list has it now, kept by the document's unit with its files.
        TanpyouDaityouRec before{};
        const bool hadRow = row.key != 0 && list.Seek(0, row.key, kSeekEqual) && list.ReadSlip(before) == 1;
        const TanpyouDaityouRec kept = hadRow ? before : row;
        ListRowWrite write{ListRowPayload(hadRow, Bytes(kept)), [&list, &row] { return list.WriteSlip(row) == 1; },
                           [&list, hadRow, kept] { return PutSlipBack(list, hadRow, Bytes(kept)); }};
        if (!BackupDocumentFiles(listings, folder_, Name(row), {}, {}, advance, &write)) return false;
        ++archived;
    }
    return archived > 0;
}

bool CTanpyouDataCopy::BackupOneOff()
{
    if (!loaded_) return false;
    if (!RefuseLinkedFolders(folder_, false)) return false;
    DestinationLock lock;
    if (!lock.Take(folder_)) return false;
    TanpyouDaityouRec row = row_;
    if (!CheckTanpyouRow(row)) return false;
    SideListings listings(Sides());
    total_ = sizeof row + KeptSize(listings, Name(row), true);
    done_ = 0;
    if (onStatus) onStatus("保管中...");
    Advance(sizeof row);
    const auto advance = [this](std::uint64_t n) { Advance(n); };
    return BackupDocumentFiles(listings, folder_, Name(row), Name(row) + ".HTR", Bytes(row), advance);
}

// One document put back whole: its kept files are checked and read aside, its ledger folder and
// its row settled, and only then are the files put in place as one unit (with the single
// restore, the live files the backup lacks removed), and the row written last. A failure on the
// way puts back what was replaced; a kill is put back at the next start.
bool CTanpyouDataCopy::RestoreOne(TanpyouDaityouRec row, CTanpyouDaityouDb& db, SideListings& listings, bool yearly)
{
    if (!CheckTanpyouRow(row)) return false;
    const std::string name = Name(row);
    if (onName) onName(Kenmei(row));
    const auto advance = [this](std::uint64_t n) { Advance(n); };
    StagedFiles staged;
    bool putBack = false;
    if (!StageKeptFiles(listings, folder_, name, staged, advance, {}, &putBack)) return false;
    if (!yearly && putBack) {
        // One document: its row as the backup has it now that a backup cut short there is put
        // back (the row read before would be that backup's).
        const auto bytes = ReadBackupRecord(folder_ / (name + ".HTR"), sizeof row);
        TanpyouDaityouRec now{};
        if (bytes) std::memcpy(&now, bytes->data(), sizeof now);
        if (!bytes || !CheckTanpyouRow(now) || Name(now) != name) {
            ShowMessage("「" + name + "」の保管データが見つかりません。");
            return false;
        }
        row = now;
    }

    const std::int64_t oldFolder = row.folderKey;
    if (!db.Seek(CTanpyouDaityouDb::kFolder, 0, oldFolder, kSeekEqual)) {
        const auto known = folderMap_.find(oldFolder);
        if (known != folderMap_.end()) {
            row.folderKey = known->second;
        } else {
            std::int64_t chosen = 0;
            if (!chooseFolder || !chooseFolder(row, db, chosen)) return false;
            folderMap_[oldFolder] = chosen;
            row.folderKey = chosen;
        }
    }
    if (yearly) {
        // The kept header's key, when it is the header of this document.
        const auto first = ReadWholeFile(Sides().kept[0] / (name + ".TJH"), 4096);
        const auto header = first ? first : ReadWholeFile(Sides().kept[1] / (name + ".TJH"), 4096);
        if (header && header->size() >= sizeof(TanpyouJouhouRec)) {
            TanpyouJouhouRec h;
            std::memcpy(&h, header->data(), sizeof h);
            const std::int64_t code = h.tanpyouCode;
            if (Text(h.fileName, sizeof h.fileName) == name && code != row.key && code != 0) row.key = code;
        }
    }
    // The archive list keeps no 入金: the live row's stays, a new row has none.
    if (yearly) {
        TanpyouDaityouRec live{};
        const bool there = row.key != 0 && db.ReadSlip(&live, row.key) && live.key == row.key;
        row.nyuukin = there ? live.nyuukin : 0;
    }

    // The unit keeps the row as it was: a restore cut short after its row was written puts the
    // row back with the files.
    CTanpyouUnit unit;
    ClearLastSystemError();  // a cause told is this restore's own
    if (!unit.Begin(TanpyouUnitKind::Restore, name, row.key, {0, 1}, &db)) {
        ShowMessage(CopyFailedText());
        return false;
    }
    const auto fail = [&unit, &db](int err) {
        unit.RollBack(&db);
        ShowMessage(CopyFailedText(err));
        return false;
    };
    for (auto& copy : staged.files)
        if (!copy->Commit(true)) return fail(LastSystemError());
    if (!yearly) {
        for (int side = 0; side < 2; ++side) {
            for (const auto& live : JobFiles(listings.live[side], name)) {
                const auto& kept = staged.keptNames[side];
                if (std::find(kept.begin(), kept.end(), live.filename()) != kept.end()) continue;
                if (!unit.Group().Remove(live)) return fail(errno);
            }
        }
    }
    // The row last: one the ledger cannot take (its message shown) leaves the files as they were.
    // A kill from here until the record is gone puts the row back too (the record keeps it).
    if (db.WriteSlip(&row) == 0) {
        unit.RollBack(&db);
        return false;
    }
    // A commit the disk refuses (a late flush) puts the document back and says why.
    ClearLastSystemError();
    return unit.Commit() || fail(LastSystemError());
}

std::vector<std::string> RecoverTanpyouRestores() { return RecoverTanpyouUnits(); }

bool CTanpyouDataCopy::RestoreOneOffsByYear()
{
    if (!RefuseLinkedFolders(folder_, true)) return false;
    DestinationLock lock;
    if (!lock.Take(folder_)) return false;
    CTanpyouDaityouDb db;
    if (!db.Open(1)) return false;
    CTanpyouHokanListDb list;
    if (!list.Open(folder_)) {
        ShowMessage(ListOpenErrorText(kHokanListOpenError, list.OpenFailure()));
        return false;
    }
    // The rows are read only once every backup cut short there is put back, rows and files.
    if (!RecoverSlipDestination(folder_, list, true)) return false;
    if (onStatus) onStatus(std::to_string(year_) + "年度の保管データを検索中...");
    std::vector<TanpyouDaityouRec> rows;
    if (!list.Seek(kListNendo, year_, kSeekEqual)) return false;
    for (; !list.IsEOF(); list.MoveNext()) {
        TanpyouDaityouRec row{};
        if (!list.ReadSlip(row) || row.nendo != year_) break;
        rows.push_back(row);
    }
    list.Close();
    if (rows.empty()) return false;
    total_ = done_ = 0;
    bool refused = false;
    std::vector<TanpyouDaityouRec> good;
    SideListings listings(Sides());
    for (auto row : rows) {
        if (!CheckTanpyouRow(row)) {
            refused = true;  // a name that is no document's: skipped, and the run fails
            continue;
        }
        good.push_back(row);
        total_ += KeptSize(listings, Name(row), false);
    }
    if (onProgress) onProgress(0);
    folderMap_.clear();
    for (const auto& row : good)
        if (!RestoreOne(row, db, listings, true)) return false;
    return !refused;
}

bool CTanpyouDataCopy::RestoreOneOff()
{
    if (!loaded_) return false;
    if (!RefuseLinkedFolders(folder_, true)) return false;
    DestinationLock lock;
    if (!lock.Take(folder_)) return false;
    CTanpyouDaityouDb db;
    if (!db.Open(1)) return false;
    TanpyouDaityouRec row = row_;
    if (!CheckTanpyouRow(row)) return false;
    SideListings listings(Sides());
    total_ = sizeof row + KeptSize(listings, Name(row), false);
    done_ = 0;
    folderMap_.clear();
    Advance(sizeof row);
    return RestoreOne(row, db, listings, false);
}

}  // namespace HokanSagyou
