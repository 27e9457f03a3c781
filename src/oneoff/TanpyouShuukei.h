// The one-off totals of one fiscal year: the documents of every ledger, of one customer or of
// one customer class (the filter of the estimate aggregation), with the quotation and invoice
// totals, as the totals window lists and prints them. Plain code: the window only shows it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "customers/TokuisakiDb.h"
#include "ledger/SekisanShuukei.h"
#include "oneoff/TanpyouDaityouDb.h"

inline constexpr int kTanpyouShuukeiMaxRows = 5000;
// Grid columns 1 to 14; 14 is hidden and holds the key.
inline constexpr int kTanpyouShuukeiColumns = 14;
inline constexpr int kTanpyouShuukeiNyuukinCol = 13;
inline constexpr int kTanpyouShuukeiKeyCol = 14;

// One listed document: the texts of grid columns 1 to 14 as the list shows them (CP932; the
// amounts grouped in whole yen, empty when zero), and the amounts themselves.
struct TanpyouShuukeiRow {
    std::int64_t key = 0;
    std::int64_t amount[3] = {};  // 見積金額, 請求金額, 実行金額
    std::string cell[kTanpyouShuukeiColumns];  // cell[c - 1] is column c

    const std::string& Cell(int col) const { return cell[col - 1]; }
};

struct TanpyouShuukeiResult {
    std::vector<TanpyouShuukeiRow> rows;
    std::int64_t mitsumoriTotal = 0;  // 見積金額合計 of the listed rows
    std::int64_t seikyuuTotal = 0;    // 請求金額合計 of the listed rows
    bool ledgerOpened = false;
};

// "有" or "無" (CP932).
const std::string& NyuukinText(bool paid);

// The row's texts; a customer record with code 0 (not found, deleted, no master) leaves name
// and class empty.
TanpyouShuukeiRow MakeTanpyouShuukeiRow(const TanpyouDaityouRec& row, const TokuisakiRec& customer,
                                        const TokuisakiBunruiRec table[kTokuisakiBunruiSlots]);

// The documents of `year` through the year index that pass the filter; at most `maxRows` are
// listed and totalled, later ones neither. A ledger database that does not open gives an empty
// result (after its own message); a customer master that does not open lists rows without
// names and classes.
TanpyouShuukeiResult LoadTanpyouShuukei(int year, const ShuukeiJouken& filter, int maxRows = kTanpyouShuukeiMaxRows);

// Stores the payment flag of document `key` in the ledger. 1 when stored; 0 when the ledger
// does not open, the row is gone or the write fails (the write reports its own failure).
int WriteTanpyouNyuukin(std::int64_t key, int paid);
