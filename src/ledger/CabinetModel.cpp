/*
 * Holds one cabinet and its thirty drawer slots in memory over the ledger database, which is
 * opened anew for each operation. Edits go to the database first, and the slots in memory follow
 * when the write has succeeded; a slot whose key is 0 is empty. The cabinet shown and the slot
 * selected are kept between runs in a small file. Deleting a drawer also removes its jobs' files,
 * so it runs through a file unit whose record lets a later start either undo or finish it.
 */
#include "ledger/CabinetModel.h"

#include <cstring>

#include "common/Folders.h"
#include "common/KoujiFile.h"
#include "common/KoujiFileSet.h"
#include "platform/Cp932.h"
#include "platform/FileIo.h"
#include "platform/FileUnit.h"
#include "common/MessageService.h"
#include "platform/SystemError.h"
#include "platform/JobFileName.h"
#include "platform/LittleEndian.h"

namespace {

constexpr int kSeekEq = 2;
constexpr int kSeekGt = 3;
constexpr int kSeekGe = 4;

void LoadDrawersFrom(CSekisanDaityouDb& db, std::int64_t cabinetKey, HikidashiRec (&slots)[kCabinetSlots])
{
    // All slots are emptied first, so callers also use this with key 0 or a closed database just
    // to clear them.
    for (HikidashiRec& s : slots) s.key = 0;
    if (cabinetKey == 0 || !db.IsOpen()) return;
    if (!db.Seek(CSekisanDaityouDb::kHikidashi, 1, cabinetKey, kSeekEq)) return;
    for (int guard = 0; !db.IsEOF(CSekisanDaityouDb::kHikidashi); ++guard) {
        HikidashiRec r;
        // The scan relies on the index keeping a cabinet's rows together and ends at the first row
        // of another one.
        if (!db.ReadHikidashi(r) || r.cabinetKey != cabinetKey) break;
        // Positions count from 0 here, while slot numbers elsewhere count from 1. A position
        // outside the table is skipped, and of two rows with the same position the later one is
        // shown.
        if (r.position >= 0 && r.position < kCabinetSlots) slots[r.position] = r;
        if (!db.MoveNext(CSekisanDaityouDb::kHikidashi)) break;
    }
}

}  // namespace

std::filesystem::path CabinetInfPath() { return Folders::Data() / "CABINET.INF"; }

CabinetInf ReadCabinetInf(const std::filesystem::path& path)
{
    CabinetInf inf;
    std::optional<std::string> bytes = ReadWholeFile(path, 4096);
    // The 8-byte key is required and the slot after it is optional; a file of 8 to 11 bytes gives
    // the key and leaves the slot at its default.
    if (!bytes || bytes->size() < 8) return inf;
    std::memcpy(&inf.cabinetKey, bytes->data(), 8);
    if (bytes->size() >= 12) std::memcpy(&inf.selectedSlot, bytes->data() + 8, 4);
    return inf;
}

bool WriteCabinetInf(const std::filesystem::path& path, const CabinetInf& inf)
{
    char bytes[12];
    std::memcpy(bytes, &inf.cabinetKey, 8);  // the host is little-endian, as the file
    PutInt32(bytes + 8, inf.selectedSlot);
    return WriteFileAtomic(path, bytes, sizeof bytes);
}

bool IsValidLedgerDate(const PackedDate& date)
{
    // An empty date of all zeros fails here, which is how callers tell whether a job has that
    // document. The day is not looked at.
    return date.year > 1990 && date.month >= 1 && date.month <= 12;
}

int CountDrawerJobs(std::int64_t drawerKey)
{
    CSekisanDaityouDb db;
    // A database that cannot be opened also gives 0, so the result alone does not prove that the
    // drawer is empty.
    if (!db.Open(0)) return 0;
    int count = 0;
    if (db.Seek(CSekisanDaityouDb::kDaityou, 1, drawerKey, kSeekEq)) {
        while (!db.IsEOF(CSekisanDaityouDb::kDaityou)) {
            SekisanDaityouRec r;
            if (!db.ReadDaityou(r, 0) || r.hikidashiKey != drawerKey) break;
            // One valid date is enough, and a job with all three still counts once.
            if (IsValidLedgerDate(r.mitsumoriSakusei) || IsValidLedgerDate(r.seikyuuSakusei) ||
                IsValidLedgerDate(r.sougouSakusei))
                ++count;
            if (!db.MoveNext(CSekisanDaityouDb::kDaityou)) break;
        }
    }
    db.Close();
    return count;
}

namespace {

constexpr const char* kDrawerUnitSuffix = ".drawer";

// The payload of a drawer deletion's unit: the drawer's key and name (for the start's message).
std::string PackDrawer(const HikidashiRec& drawer)
{
    // The key's raw bytes come first, then the whole fixed-size name field; UnpackDrawer accepts
    // exactly this length and nothing else.
    std::string out(reinterpret_cast<const char*>(&drawer.key), sizeof drawer.key);
    out.append(drawer.name, sizeof drawer.name);
    return out;
}

bool UnpackDrawer(std::string_view in, HikidashiRec& drawer)
{
    if (in.size() != sizeof drawer.key + sizeof drawer.name) return false;
    std::memcpy(&drawer.key, in.data(), sizeof drawer.key);
    std::memcpy(drawer.name, in.data() + sizeof drawer.key, sizeof drawer.name);
    TerminateSjisField(drawer.name);
    return true;
}

}  // namespace

std::filesystem::path DrawerUnitRecord(std::int64_t drawerKey)
{
    // Drawer 42 gives the name ".42.drawer" in the data folder.
    return Folders::Data() / ("." + std::to_string(drawerKey) + kDrawerUnitSuffix);
}

bool IsDrawerUnitRecordName(const std::string& name)
{
    const std::string suffix = kDrawerUnitSuffix;
    // At least one character must stand between the leading dot and the suffix, so ".4.drawer"
    // matches and "..drawer" does not. Whether that part is a number is not checked.
    return name.size() > 1 + suffix.size() && name[0] == '.' &&
           name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// Works in three steps: collect the drawer's jobs, move their files out of the way, then delete
// the rows. A true result means that the ledger has committed the deletion; a failure after the
// unit has begun rolls the files back first.
bool DeleteDrawerData(std::int64_t drawerKey)
{
    CSekisanDaityouDb db;
    if (!db.Open(1)) return false;
    HikidashiRec drawer;
    if (!db.FindHikidashi(drawerKey, drawer)) return false;  // gone already: its jobs are left alone
    // Collect first: deleting under an open scan would have it re-seek after every row.
    std::vector<SekisanDaityouRec> rows;
    if (db.Seek(CSekisanDaityouDb::kDaityou, 1, drawerKey, kSeekEq)) {
        while (!db.IsEOF(CSekisanDaityouDb::kDaityou)) {
            SekisanDaityouRec r;
            if (!db.ReadDaityou(r, 0) || r.hikidashiKey != drawerKey) break;
            rows.push_back(r);
            if (!db.MoveNext(CSekisanDaityouDb::kDaityou)) break;
        }
    }
    db.EndReads();
    // The folders of each job's valid sides. Names come from rows that a restored archive may
    // have brought: only a valid job name ever reaches the file store, which then matches the
    // exact "<name>." prefix.
    struct JobFiles {
        std::string name;
        bool folder[2] = {false, false};
    };
    std::vector<JobFiles> jobs;
    std::vector<FileUnit::Member> members;
    for (const SekisanDaityouRec& r : rows) {
        JobFiles j{SjisFieldText(r.fileName)};
        // Only the files of such a job are passed over; its row is still in the list and goes with
        // the drawer.
        if (!IsValidJobFileName(j.name)) continue;
        // The first folder depends on one date, while the second is used if either of the other
        // two dates is valid.
        j.folder[0] = IsValidLedgerDate(r.mitsumoriSakusei);
        j.folder[1] = IsValidLedgerDate(r.seikyuuSakusei) || IsValidLedgerDate(r.sougouSakusei);
        // The dot closes the name, so job "A1" covers "A1.x" but not "A12.x".
        for (int f = 0; f < 2; ++f)
            if (j.folder[f]) members.push_back({KoujiFolder(f == 0 ? kKoujiFolderMitsumori : kKoujiFolderSeikyuu), j.name + "."});
        jobs.push_back(std::move(j));
    }
    // The drawer, its rows and their files as one unit. The files go first, kept aside by the
    // unit; the drawer and its rows then go in one transaction of the ledger, which decides: a
    // kill before it puts the files back at the next start, one after it finishes the deletion
    // there (the record tells the start which drawer to look for).
    FileUnit unit;
    std::string error;
    // The unit must have its record and copies in place before the first file is removed,
    // otherwise nothing could be put back.
    if (!unit.Begin(DrawerUnitRecord(drawerKey), std::move(members), PackDrawer(drawer), &error)) {
        ShowMessage("引き出しの削除ができません！\n" + error);
        return false;
    }
    // Each folder listed once for the drawer, not once a job.
    KoujiFolderListing folders[2] = {KoujiFolderListing(KoujiFolder(kKoujiFolderMitsumori)),
                                     KoujiFolderListing(KoujiFolder(kKoujiFolderSeikyuu))};
    bool removed = true;
    bool touched[2] = {false, false};
    for (const JobFiles& j : jobs)
        for (int f = 0; f < 2 && removed; ++f)
            if (j.folder[f]) {
                removed = DeleteListedJobFiles(folders[f], j.name);
                touched[f] = true;
            }
    // The removals reach the disk before the ledger's commit, which a power loss keeps (a folder
    // that is not there had nothing removed).
    for (int f = 0; f < 2; ++f) {
        std::error_code ec;
        removed = removed && (!touched[f] || SyncFolder(folders[f].Folder()) || !std::filesystem::exists(folders[f].Folder(), ec));
    }
    if (!removed) {
        // The error is fetched before the rollback, whose own file work could replace it.
        const int err = LastSystemError();
        unit.RollBack();
        ShowMessage(std::string("引き出しの削除ができません！\n") + (err ? SystemErrorText(err) : ""));
        return false;
    }
    // Any false ends the group as failed, so the drawer does not go without its jobs.
    const bool deleted = db.WriteGroup([&] {
        if (!db.DeleteHikidashi(drawerKey)) return false;
        for (const SekisanDaityouRec& r : rows)
            if (!db.DeleteDaityou(r.key)) return false;
        return true;
    });
    if (!deleted) {
        unit.RollBack();
        return false;
    }
    // The ledger has it deleted: a record that cannot go now is finished by the next start.
    if (!unit.Commit()) unit.LeaveToStart();
    return true;
}

// Settles a deletion that was cut short by asking the ledger whether the drawer still exists: if
// so, the files are put back, otherwise the rest of the record is cleared away. The first value
// returned tells whether the matter is settled, the second is the message for the user.
RecoveredDrawer RecoverDrawerDeletion(const std::filesystem::path& record)
{
    HikidashiRec drawer;
    const auto payload = FileUnit::ReadPayload(record);
    const bool known = payload && UnpackDrawer(*payload, drawer);
    std::string name = known ? Cp932ToUtf8(SjisFieldText(drawer.name)) : std::string();
    const std::string what = "引き出し「" + name + "」の削除";
    // An unreadable record is left untouched, and so is one whose payload has the wrong size,
    // since the drawer's key is needed to decide.
    if (!known || !FileUnit::ReadsRecord(record))
        return {false, what + "は完了していませんが、記録を読めないため元に戻せませんでした。"};
    CSekisanDaityouDb db;
    if (!db.Open(0)) return {false, what + "は完了していませんが、積算管理データベースを開けないため元に戻せませんでした。"};
    HikidashiRec found;
    const bool there = db.FindHikidashi(drawer.key, found);
    db.Close();
    // The drawer's row stands for the whole group, because it was to go in the same transaction as
    // its jobs.
    if (there) {
        // The ledger kept the drawer and its jobs: their files come back.
        if (!FileUnit::FindsFiles(record) || !FileUnit::RollBackRecord(record))
            return {false, what + "は完了していませんが、削除前のファイルを戻せませんでした。"};
        return {true, what + "は完了していなかったため、削除前の状態に戻しました。"};
    }
    // The ledger's commit went through: the deletion stands, and what the unit kept goes with
    // the other leftovers.
    std::error_code ec;
    // Errors are ignored here, as the outcome is already fixed by the ledger.
    std::filesystem::remove(record, ec);
    std::filesystem::remove(FileUnit::LeftoverMark(record), ec);
    return {true, what + "を最後まで行いました。"};
}

void DrawerNameFromCustomer(const char* customerName, char out[25])
{
    std::memset(out, 0, 25);
    // Reads at most 61 bytes, so a full customer field without a terminator is fine.
    std::string_view name(customerName, strnlen(customerName, 61));
    // A CP932 character can take two bytes, so the cut is left to SjisFitLength. The 25th byte
    // stays 0 as the terminator.
    const std::size_t n = SjisFitLength(name, 24);
    std::memcpy(out, name.data(), n);
}

// ---- the model

CabinetModel::CabinetModel() { Clear(); }

void CabinetModel::Clear()
{
    cabinet_ = CabinetRec{};
    for (HikidashiRec& s : slots_) s = HikidashiRec{};
}

int CabinetModel::FirstEmptySlot() const
{
    // The result 0 stands both for no cabinet and for a full one.
    if (!HasCabinet()) return 0;
    for (int i = 1; i <= kCabinetSlots; ++i)
        if (!SlotHasDrawer(i)) return i;
    return 0;
}

void CabinetModel::LoadInitialCabinet()
{
    Clear();
    const CabinetInf inf = ReadCabinetInf(CabinetInfPath());
    // Slot 0 means no selection; a stored value such as 31 falls back to it.
    selectedSlot = inf.selectedSlot >= 0 && inf.selectedSlot <= kCabinetSlots ? inf.selectedSlot : 0;
    if (inf.cabinetKey > 0) LoadCabinet(inf.cabinetKey);
    // Covers a missing file as well as a remembered cabinet that is no longer in the ledger.
    if (!HasCabinet()) LoadFirstCabinet();
}

void CabinetModel::LoadCabinet(std::int64_t key)
{
    // Key 0 leaves the present cabinet and its drawers as they are.
    if (key == 0) return;
    CSekisanDaityouDb db;
    // Reset before the open, so a failed open or an unknown key ends with no cabinet and empty
    // slots, not with the old one.
    cabinet_.key = 0;
    if (db.Open(0)) {
        CabinetRec r;
        if (db.FindCabinet(key, r)) cabinet_ = r;
        LoadDrawersFrom(db, cabinet_.key, slots_);
    } else {
        LoadDrawersFrom(db, 0, slots_);
    }
    db.Close();
}

void CabinetModel::LoadFirstCabinet()
{
    CSekisanDaityouDb db;
    cabinet_.key = 0;
    if (db.Open(0)) {
        CabinetRec r;
        // Takes the first row found at or after key 0; an empty table leaves the model without a
        // cabinet.
        if (db.Seek(CSekisanDaityouDb::kCabinet, 0, 0, kSeekGe) && !db.IsEOF(CSekisanDaityouDb::kCabinet) &&
            db.ReadCabinet(r))
            cabinet_ = r;
        LoadDrawersFrom(db, cabinet_.key, slots_);
    } else {
        LoadDrawersFrom(db, 0, slots_);
    }
    db.Close();
}

void CabinetModel::LoadDrawers()
{
    CSekisanDaityouDb db;
    // Without a cabinet the database stays closed, and the call below only empties the slots.
    if (HasCabinet()) db.Open(0);
    LoadDrawersFrom(db, cabinet_.key, slots_);
    db.Close();
}

std::vector<CabinetRec> CabinetModel::ListCabinets()
{
    std::vector<CabinetRec> out;
    CSekisanDaityouDb db;
    if (!db.Open(0)) return out;
    if (db.Seek(CSekisanDaityouDb::kCabinet, 0, 0, kSeekGt)) {
        while (!db.IsEOF(CSekisanDaityouDb::kCabinet)) {
            CabinetRec r;
            // A failed read ends the list early, and the cabinets read so far are still returned.
            if (!db.ReadCabinet(r)) break;
            out.push_back(r);
            if (!db.MoveNext(CSekisanDaityouDb::kCabinet)) break;
        }
    }
    db.Close();
    return out;
}

void CabinetModel::SaveInf() const
{
    if (!HasCabinet()) return;  // the old file stays
    WriteCabinetInf(CabinetInfPath(), {cabinet_.key, selectedSlot});
}

bool CabinetModel::CreateCabinet(const std::string& nameCp932)
{
    CabinetRec r;
    CopySjisField(r.name, nameCp932.substr(0, SjisFitLength(nameCp932, 24)));
    CSekisanDaityouDb db;
    if (!db.Open(1)) return false;
    const bool ok = db.WriteCabinet(r) != 0;
    db.Close();
    if (!ok) return false;
    cabinet_ = r;
    // A new cabinet has no drawers yet, so the slots are emptied without a read.
    for (HikidashiRec& s : slots_) s.key = 0;
    return true;
}

bool CabinetModel::RenameCabinet(const std::string& nameCp932)
{
    if (!HasCabinet()) return false;
    // What is shown changes only once it is written.
    CabinetRec renamed = cabinet_;
    // The whole field is cleared so that no bytes of a longer old name remain behind a shorter new
    // one.
    std::memset(renamed.name, 0, sizeof renamed.name);
    CopySjisField(renamed.name, nameCp932.substr(0, SjisFitLength(nameCp932, 24)));
    CSekisanDaityouDb db;
    if (!db.Open(1)) return false;
    const bool ok = db.WriteCabinet(renamed) != 0;
    db.Close();
    if (ok) cabinet_ = renamed;
    return ok;
}

bool CabinetModel::AddDrawer(HikidashiRec rec)
{
    // A key passed in by the caller is dropped, because this record is to become a drawer of its
    // own.
    rec.key = 0;
    CSekisanDaityouDb db;
    if (!db.Open(1)) return false;
    const bool ok = db.WriteHikidashi(rec) != 0;
    db.Close();
    // The slots are read again whether or not the write succeeded, as the drawer's place comes
    // from its stored position.
    LoadDrawers();
    return ok;
}

bool CabinetModel::ChangeDrawer(int slot, const HikidashiRec& rec)
{
    if (slot < 1 || slot > kCabinetSlots) return false;
    // A pending move is dropped first, since its source could be the drawer being changed.
    EndMove();
    HikidashiRec changed = rec;
    CSekisanDaityouDb db;
    if (!db.Open(1)) return false;
    const bool ok = db.WriteHikidashi(changed) != 0;
    db.Close();
    // The record goes into the slot given, so the caller must pass the slot that matches its
    // position.
    if (ok) slots_[slot - 1] = changed;
    return ok;
}

bool CabinetModel::DeleteDrawer(int slot)
{
    if (!SlotHasDrawer(slot)) return false;
    EndMove();
    // A drawer whose row could not be deleted stays shown.
    const bool ok = DeleteDrawerData(slots_[slot - 1].key);
    if (ok) slots_[slot - 1].key = 0;
    return ok;
}

bool CabinetModel::BeginMove()
{
    if (!SlotHasDrawer(selectedSlot)) return false;
    // The source is kept apart from the selection, which may change before the drop.
    moveSource_ = selectedSlot;
    moveMode_ = true;
    return true;
}

bool CabinetModel::DropMove(int target)
{
    // Copied before EndMove, so the source is still known once the move is over. Each drop ends
    // the move, even one that is refused.
    const int source = moveSource_;
    EndMove();
    // Dropping a drawer on its own slot is refused too, because that slot is occupied.
    if (!SlotHasDrawer(source) || target < 1 || target > kCabinetSlots || SlotHasDrawer(target)) return false;
    HikidashiRec moved = slots_[source - 1];
    // Slots count from 1 and positions from 0: slot 7 is position 6.
    moved.position = target - 1;
    CSekisanDaityouDb db;
    if (!db.Open(1)) return false;
    const bool ok = db.WriteHikidashi(moved) != 0;
    db.Close();
    if (!ok) return false;
    slots_[target - 1] = moved;
    slots_[source - 1].key = 0;
    return true;
}

// Only a copy goes into the transfer area, together with its cabinet; the drawer itself stays in
// its slot and in the ledger. A drawer already waiting there is refused by its key.
bool CabinetModel::PutSelectedIntoTransfer()
{
    if (!SlotHasDrawer(selectedSlot)) return false;
    const HikidashiRec& d = slots_[selectedSlot - 1];
    for (const UtsushikaeRec& e : transfer_)
        if (e.hikidashi.key == d.key) return false;
    transfer_.push_back({d, cabinet_});
    return true;
}

std::vector<int> CabinetModel::TransferCandidates() const
{
    std::vector<int> out;
    // Returns indexes into the transfer list, in the form TakeFromTransfer expects. They are good
    // only until the next take, which moves later entries up by one.
    for (std::size_t i = 0; i < transfer_.size(); ++i)
        if (transfer_[i].cabinet.key != cabinet_.key) out.push_back(static_cast<int>(i));
    return out;
}

bool CabinetModel::TakeFromTransfer(int index)
{
    // The target is the selected slot, which must exist and be empty in the cabinet now shown.
    if (!HasCabinet() || selectedSlot < 1 || selectedSlot > kCabinetSlots || SlotHasDrawer(selectedSlot)) return false;
    if (index < 0 || index >= static_cast<int>(transfer_.size())) return false;
    HikidashiRec taken = transfer_[index].hikidashi;
    // The record keeps its key and changes only cabinet and position, so jobs that refer to the
    // drawer by key stay with it.
    taken.cabinetKey = cabinet_.key;
    taken.position = selectedSlot - 1;
    CSekisanDaityouDb db;
    if (!db.Open(1)) return false;
    const bool ok = db.WriteHikidashi(taken) != 0;
    db.Close();
    if (!ok) return false;  // stays in the transfer area
    slots_[selectedSlot - 1] = taken;
    transfer_.erase(transfer_.begin() + index);
    return true;
}
