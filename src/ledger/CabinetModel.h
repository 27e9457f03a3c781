// The cabinet shown in the estimate ledger: its 30 drawer slots, the selection, the move of a
// drawer inside the cabinet and the transfer area that carries drawers to another cabinet. The
// window draws this and forwards the user's actions; every write goes to the ledger database.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "common/Keys.h"
#include "ledger/CabinetGeometry.h"
#include "ledger/SekisanDaityouDb.h"

#pragma pack(push, 1)
// One entry of the transfer area: the drawer as it was put in, and the cabinet it came from.
struct UtsushikaeRec {
    HikidashiRec hikidashi;
    CabinetRec cabinet;
};
#pragma pack(pop)
static_assert(sizeof(UtsushikaeRec) == 86);

// The cabinet and slot the window showed last (DATA/CABINET.INF, 12 bytes).
struct CabinetInf {
    std::int64_t cabinetKey = 0;
    std::int32_t selectedSlot = 0;
};
std::filesystem::path CabinetInfPath();
// A missing or short file reads as key 0; without the last 4 bytes the slot stays 0.
CabinetInf ReadCabinetInf(const std::filesystem::path& path);
// Written whole through the atomic write; a failure is not reported.
bool WriteCabinetInf(const std::filesystem::path& path, const CabinetInf& inf);

// A creation date counts when its year is above 1990 and its month 1 to 12.
bool IsValidLedgerDate(const PackedDate& date);
// The jobs of a drawer that have at least one valid creation date (0 when the ledger cannot be
// opened).
int CountDrawerJobs(std::int64_t drawerKey);
// Deletes the drawer row, its ledger rows and the files of each job in the folders of its valid
// sides, as one unit: all of them or (failed, said why) none. A row whose file name fails the
// job-name check keeps its files.
bool DeleteDrawerData(std::int64_t drawerKey);
// The record of a drawer deletion's unit (in the DATA folder), and whether a name is one's.
std::filesystem::path DrawerUnitRecord(std::int64_t drawerKey);
bool IsDrawerUnitRecordName(const std::string& name);
// At the start, for a record a killed deletion left: while the ledger still has the drawer, its
// jobs' files are put back; when it has not, the deletion is finished. The line says which (or
// that neither could be done: the record then stays).
struct RecoveredDrawer {
    bool done = false;
    std::string line;
};
RecoveredDrawer RecoverDrawerDeletion(const std::filesystem::path& record);
// The drawer name made from a customer name: at most 24 bytes, cut at a character boundary.
void DrawerNameFromCustomer(const char* customerName, char out[25]);

class CabinetModel {
public:
    CabinetModel();

    const CabinetRec& Cabinet() const { return cabinet_; }
    bool HasCabinet() const { return cabinet_.key != 0; }
    const HikidashiRec& Slot(int slot) const { return slots_[slot - 1]; }
    HikidashiRec& Slot(int slot) { return slots_[slot - 1]; }
    bool SlotHasDrawer(int slot) const { return slot >= 1 && slot <= kCabinetSlots && slots_[slot - 1].key != 0; }
    // The lowest-numbered empty slot of the shown cabinet, or 0.
    int FirstEmptySlot() const;

    int selectedSlot = 0;
    int contextSlot = 0;

    // Loading, each with a database of its own opened read-only.
    void LoadInitialCabinet();  // from CABINET.INF, else the first cabinet, else none
    void LoadCabinet(std::int64_t key);
    void LoadFirstCabinet();
    void LoadDrawers();
    void Clear();
    // Every cabinet in key order (creation order); empty when the database cannot be opened.
    static std::vector<CabinetRec> ListCabinets();
    // Writes CABINET.INF when a cabinet is shown.
    void SaveInf() const;

    // Each change below is written first and shown only once written: false (the database showed
    // why) leaves what is shown as it was.
    // Creates a cabinet row with that name and shows it with empty slots; false when the write
    // failed (the database showed why).
    bool CreateCabinet(const std::string& nameCp932);
    // The shown cabinet takes the name (even empty) and is written.
    bool RenameCabinet(const std::string& nameCp932);
    // Writes a new drawer (key 0 in `rec`) and reloads the slots.
    bool AddDrawer(HikidashiRec rec);
    // Writes a changed drawer into its slot.
    bool ChangeDrawer(int slot, const HikidashiRec& rec);
    // Deletes the drawer of a slot with its jobs; a drawer whose row could not be deleted stays.
    bool DeleteDrawer(int slot);

    // Move inside the cabinet.
    bool MoveMode() const { return moveMode_; }
    int MoveSource() const { return moveSource_; }
    bool BeginMove();  // from the selected slot; false when it holds no drawer
    void EndMove() { moveMode_ = false; moveSource_ = 0; }
    // Drops the moved drawer on `target`; only an empty target moves it. Ends the move mode.
    bool DropMove(int target);

    // Transfer area.
    const std::vector<UtsushikaeRec>& TransferArea() const { return transfer_; }
    // Puts the selected drawer in (once per drawer); false when nothing was added.
    bool PutSelectedIntoTransfer();
    // The indexes of the entries that come from another cabinet than the shown one.
    std::vector<int> TransferCandidates() const;
    // Puts entry `index` into the selected (empty) slot and removes it from the area.
    bool TakeFromTransfer(int index);
    void CancelTransfer() { transfer_.clear(); }

private:
    CabinetRec cabinet_;
    HikidashiRec slots_[kCabinetSlots];
    bool moveMode_ = false;
    int moveSource_ = 0;
    std::vector<UtsushikaeRec> transfer_;
};
