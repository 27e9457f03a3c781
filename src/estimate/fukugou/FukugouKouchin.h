// The labour-rate table of the composite labour-rate dialog: the rows of the labour-rate master
// 工賃表.mdb by their row number (1 … 100), the two rates changed in place, and the master written
// back only when a rate really changed.
#pragma once

#include <cstdint>
#include <vector>

#include "settings/KouchinDb.h"

class CFukugouKouchinTable {
public:
    static constexpr int kRows = 100;

    CFukugouKouchinTable();

    // Entry n holds the master row whose row number is n; rows numbered 0 or above 100 are left
    // out. False when the master could not be opened (the table stays empty).
    bool Load();
    // Entry `row` (1 … 100), null key for none.
    const KouchinRec& Entry(int row) const { return entries_[static_cast<std::size_t>(row - 1)]; }
    bool HasEntry(int row) const { return row >= 1 && row <= kRows && Entry(row).key != 0; }
    // Column 2 標準工賃, 3 実行工賃 of an entry; a value equal to the stored one changes nothing.
    // Whether it changed.
    bool SetRate(std::int64_t value, int column, int row);
    bool Changed() const { return changed_; }
    // Writes every entry back when a rate changed; clears the flag after a complete write. False
    // when the master could not be opened or a row not written.
    bool Write();

private:
    std::vector<KouchinRec> entries_;
    bool changed_ = false;
};
