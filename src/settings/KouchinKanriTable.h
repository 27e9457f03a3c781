// The rows of the labour-rate pane: 100 slots of the labour-rate master (slot n is grid row n,
// key 0 an empty slot), the rows deleted or erased since the pane opened, and the standard
// trade shown in the pane's box. The row commands work here; the pane draws the slots.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "common/Keys.h"
#include "settings/KouchinList.h"

class CHyoujunShokushu;

class CKouchinKanriTable {
public:
    static constexpr int kRows = kKouchinSlots;

    enum class LoadResult {
        Listed,           // the master's rows are in the slots
        FilledEmpty,      // the master opened empty: the defaults are in, marked changed
        FilledOpenFailed, // the master did not open: the defaults are shown, not marked changed
    };

    // The default trades of an empty master, from row 3 on.
    static const std::vector<const char*>& DefaultTrades();
    // "労務費(name)" cut to 20 bytes at a character boundary (CP932 in and out).
    static std::string RoumuhiName(const std::string& nameSjis);

    // Clears the slots and lists the master into them; an empty master, or one that does not
    // open, gets 技能者 and 普通作業員 (rates and totals names from 工賃表.mas when it has them)
    // and the default trades under keys 1 to 26.
    LoadResult Load();
    // The standard-trade box starts as a copy of the standard trade, unchanged.
    void SetStandard(const KouchinRec& rec);

    // Rows are 1-based; out-of-range rows read as empty.
    const KouchinRec& Slot(int row) const;
    bool HasKey(int row) const { return Slot(row).key != 0; }
    bool IsChanged() const { return changed_; }
    const KouchinRec& Standard() const { return standard_; }
    bool IsStandardChanged() const { return standardChanged_; }
    // Deleted and erased rows in the order they were taken out, 行番号 = the row they left.
    const std::vector<KouchinRec>& Deleted() const { return deleted_; }

    // An edit of column `col` may start: the name column always, the others once the row has
    // a key (a row gets its name first).
    bool CanEdit(int col, int row) const;

    // A row as read back from the grid: CP932 texts (cut here), rates on the money scale.
    struct RowInput {
        std::string name;
        std::int64_t standard = 0, rateA = 0, rateB = 0, rateC = 0, actual = 0;
        std::string totalName;
    };
    // Takes an edited row into its slot. A row without a key gets a new key and the totals
    // name "労務費(name)". The standard-trade box follows the row of its key. False for a
    // row outside 1–100.
    bool EditRow(int row, const RowInput& input);

    // Insert: a blank row at `row` (1–99), the rows below moving down over the last empty slot
    // below it. False, and nothing changes, when no slot below is empty.
    bool CanInsert(int row) const;
    bool Insert(int row);
    // Moves the row `from` (with a key) to `to`: into an empty row it leaves `from` empty,
    // otherwise the rows between shift one towards `from`.
    bool Move(int from, int to);
    // Copy: the row needs a key and slot 100 must be empty; the copy, with a new key, goes
    // below it (pushing the rows there down).
    bool CanCopy(int row) const;
    bool Copy(int row);
    // Delete rows a–b (the rows below move up) or erase them (the rows stay, emptied); rows with
    // a key go to the deleted list. Both first open the master, and do nothing when it does
    // not open (its message is shown).
    bool Delete(int a, int b);
    bool CanErase(int a, int b) const;
    bool Erase(int a, int b);
    // Puts the deleted entries at `indexes` (into Deleted()) back at their rows, the last taken
    // out first; an occupied row is pushed down. An entry that would push the row in slot 100
    // out of the table stays in the list; returns how many stayed.
    int Restore(std::vector<int> indexes);
    // The row becomes the standard trade shown in the box (never the ordinary labourer, key 2).
    bool Adopt(int row);

    // Cancel: nothing will be written or adopted.
    void Discard();
    // Writes a changed table to the master in one transaction: every slot with a key under its
    // row number, then the deleted rows under 行番号 0. A row that cannot be written shows the
    // engine's message and the others are still written. False, the table kept changed, when
    // nothing was stored: the master did not open, no row was written or the transaction did
    // not commit (the user is told that the changes were not saved).
    bool SaveTable();
    // Hands a changed standard-trade box to the standard trade.
    void HandOverStandard(CHyoujunShokushu& target);

    // The pane's own key maker (its own last key).
    std::int64_t NewKey() { return keys_.MakeTimeKey(); }

private:
    KouchinRec& At(int row) { return slots_[static_cast<std::size_t>(row - 1)]; }
    void FillDefaults();
    void FollowStandard(const KouchinRec& rec);
    static bool MasterOpens();

    KouchinSlots slots_{};
    std::vector<KouchinRec> deleted_;
    bool changed_ = false;
    KouchinRec standard_{};
    bool standardChanged_ = false;
    TimeKeyMaker keys_;
};

// Told when the table could not be saved because the master did not open.
inline constexpr const char* kKouchinNotSavedText = "工賃表の変更は保存されませんでした。";
// Told when restored rows found no room.
inline constexpr const char* kKouchinRestoreRefusedText = "一部／全部が復活できません。";
