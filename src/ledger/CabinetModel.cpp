#include "ledger/CabinetModel.h"

#include <cstring>

#include "common/Folders.h"
#include "common/KoujiFile.h"
#include "common/KoujiFileSet.h"
#include "platform/Cp932.h"
#include "platform/FileIo.h"
#include "platform/JobFileName.h"
#include "platform/LittleEndian.h"

namespace {

constexpr int kSeekEq = 2;
constexpr int kSeekGt = 3;
constexpr int kSeekGe = 4;

void LoadDrawersFrom(CSekisanDaityouDb& db, std::int64_t cabinetKey, HikidashiRec (&slots)[kCabinetSlots])
{
    for (HikidashiRec& s : slots) s.key = 0;
    if (cabinetKey == 0 || !db.IsOpen()) return;
    if (!db.Seek(CSekisanDaityouDb::kHikidashi, 1, cabinetKey, kSeekEq)) return;
    for (int guard = 0; !db.IsEOF(CSekisanDaityouDb::kHikidashi); ++guard) {
        HikidashiRec r;
        if (!db.ReadHikidashi(r) || r.cabinetKey != cabinetKey) break;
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
    return date.year > 1990 && date.month >= 1 && date.month <= 12;
}

int CountDrawerJobs(std::int64_t drawerKey)
{
    CSekisanDaityouDb db;
    if (!db.Open(0)) return 0;
    int count = 0;
    if (db.Seek(CSekisanDaityouDb::kDaityou, 1, drawerKey, kSeekEq)) {
        while (!db.IsEOF(CSekisanDaityouDb::kDaityou)) {
            SekisanDaityouRec r;
            if (!db.ReadDaityou(r, 0) || r.hikidashiKey != drawerKey) break;
            if (IsValidLedgerDate(r.mitsumoriSakusei) || IsValidLedgerDate(r.seikyuuSakusei) ||
                IsValidLedgerDate(r.sougouSakusei))
                ++count;
            if (!db.MoveNext(CSekisanDaityouDb::kDaityou)) break;
        }
    }
    db.Close();
    return count;
}

bool DeleteDrawerData(std::int64_t drawerKey)
{
    CSekisanDaityouDb db;
    if (!db.Open(1)) return false;
    if (!db.DeleteHikidashi(drawerKey)) {
        db.Close();
        return false;
    }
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
    // Each folder listed once for the drawer, not once a job.
    KoujiFolderListing folders[2] = {KoujiFolderListing(KoujiFolder(kKoujiFolderMitsumori)),
                                     KoujiFolderListing(KoujiFolder(kKoujiFolderSeikyuu))};
    for (SekisanDaityouRec& r : rows) {
        if (!db.DeleteDaityou(r.key)) continue;
        // Names come from rows that a restored archive may have brought: only a valid job name
        // ever reaches the file store, which then matches the exact "<name>." prefix.
        const std::string name = SjisFieldText(r.fileName);
        if (!IsValidJobFileName(name)) continue;
        if (IsValidLedgerDate(r.mitsumoriSakusei)) DeleteListedJobFiles(folders[0], name);
        if (IsValidLedgerDate(r.seikyuuSakusei) || IsValidLedgerDate(r.sougouSakusei))
            DeleteListedJobFiles(folders[1], name);
    }
    db.Close();
    return true;
}

void DrawerNameFromCustomer(const char* customerName, char out[25])
{
    std::memset(out, 0, 25);
    std::string_view name(customerName, strnlen(customerName, 61));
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
    if (!HasCabinet()) return 0;
    for (int i = 1; i <= kCabinetSlots; ++i)
        if (!SlotHasDrawer(i)) return i;
    return 0;
}

void CabinetModel::LoadInitialCabinet()
{
    Clear();
    const CabinetInf inf = ReadCabinetInf(CabinetInfPath());
    selectedSlot = inf.selectedSlot >= 0 && inf.selectedSlot <= kCabinetSlots ? inf.selectedSlot : 0;
    if (inf.cabinetKey > 0) LoadCabinet(inf.cabinetKey);
    if (!HasCabinet()) LoadFirstCabinet();
}

void CabinetModel::LoadCabinet(std::int64_t key)
{
    if (key == 0) return;
    CSekisanDaityouDb db;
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
    for (HikidashiRec& s : slots_) s.key = 0;
    return true;
}

bool CabinetModel::RenameCabinet(const std::string& nameCp932)
{
    if (!HasCabinet()) return false;
    // What is shown changes only once it is written.
    CabinetRec renamed = cabinet_;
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
    rec.key = 0;
    CSekisanDaityouDb db;
    if (!db.Open(1)) return false;
    const bool ok = db.WriteHikidashi(rec) != 0;
    db.Close();
    LoadDrawers();
    return ok;
}

bool CabinetModel::ChangeDrawer(int slot, const HikidashiRec& rec)
{
    if (slot < 1 || slot > kCabinetSlots) return false;
    EndMove();
    HikidashiRec changed = rec;
    CSekisanDaityouDb db;
    if (!db.Open(1)) return false;
    const bool ok = db.WriteHikidashi(changed) != 0;
    db.Close();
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
    moveSource_ = selectedSlot;
    moveMode_ = true;
    return true;
}

bool CabinetModel::DropMove(int target)
{
    const int source = moveSource_;
    EndMove();
    if (!SlotHasDrawer(source) || target < 1 || target > kCabinetSlots || SlotHasDrawer(target)) return false;
    HikidashiRec moved = slots_[source - 1];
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
    for (std::size_t i = 0; i < transfer_.size(); ++i)
        if (transfer_[i].cabinet.key != cabinet_.key) out.push_back(static_cast<int>(i));
    return out;
}

bool CabinetModel::TakeFromTransfer(int index)
{
    if (!HasCabinet() || selectedSlot < 1 || selectedSlot > kCabinetSlots || SlotHasDrawer(selectedSlot)) return false;
    if (index < 0 || index >= static_cast<int>(transfer_.size())) return false;
    HikidashiRec taken = transfer_[index].hikidashi;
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
