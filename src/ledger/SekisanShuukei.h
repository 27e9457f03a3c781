// The aggregation of one fiscal year of the ledger: the rows of all jobs, of one customer's jobs
// or of one customer class's, across every cabinet, with the quotation and invoice totals, as
// the aggregation window lists and prints them. Plain code: the window only shows it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "common/Keys.h"
#include "common/SekisanDaityouRec.h"
#include "customers/TokuisakiDb.h"

inline constexpr int kShuukeiMaxRows = 5000;
// The grid's columns; 15 and 16 are hidden (工事件名２'s length, the key).
inline constexpr int kShuukeiColumns = 16;

// What is aggregated: kind 0 all rows, 1 one customer, 2 one customer class.
struct ShuukeiJouken {
    int kind = 0;
    std::int32_t tokuisakiCode = 0;
    std::string tokuisakiName;  // CP932, at most 60 bytes
    std::int32_t bunruiCode = 0;
    std::string bunruiName;     // CP932, at most 12 bytes
};

// One listed row: the texts of grid columns 1 to 16 (CP932) and what printing needs beside them.
struct ShuukeiRow {
    std::int64_t key = 0;
    std::string cell[kShuukeiColumns];  // cell[c - 1] is column c
    std::string kenmei1, kenmei2;       // CP932
    bool nyuukin = false;
};

struct ShuukeiResult {
    std::vector<ShuukeiRow> rows;
    std::int64_t mitsumoriTotal = 0;  // 見積金額合計
    std::int64_t seikyuuTotal = 0;    // 請求金額合計
    int matched = 0;                  // matching rows, also those beyond the 5000 listed
    bool ledgerOpened = false;
    bool Cut() const { return matched > static_cast<int>(rows.size()); }
};

// A date counts when its month is 1-12 and its day 1-31, whatever the year.
bool IsShuukeiDateSet(const PackedDate& date);
// Kind 0 passes every row; kind 1 a row of that customer code; kind 2 a row whose customer was
// found (`customer.code` equals the row's) and belongs to the class; other kinds nothing. The
// one-off totals filter their rows by the same rule.
bool MatchesCriterion(const ShuukeiJouken& jouken, std::int32_t rowCustomerCode, const TokuisakiRec& customer);
bool MatchesCriterion(const ShuukeiJouken& jouken, const SekisanDaityouRec& row, const TokuisakiRec& customer);
// The class table entry's name (CP932) for a code, else empty.
std::string GetBunruiName(const TokuisakiBunruiRec table[kTokuisakiBunruiSlots], std::int32_t code);
// "%4.4d.%2.2d.%2.2d" for a year 1901 to 2998, else empty.
std::string ShuukeiDateText(const PackedDate& date);
// A listed amount: whole yen with thousands commas (CP932/ASCII).
std::string ShuukeiAmountText(std::int64_t amount);
// The key as it goes into the hidden column and back.
std::string ShuukeiKeyText(std::int64_t key);
std::int64_t ParseShuukeiKeyText(const std::string& text);
// The row's texts, as the list shows them.
ShuukeiRow MakeShuukeiRow(const SekisanDaityouRec& row, const TokuisakiRec& customer,
                          const TokuisakiBunruiRec table[kTokuisakiBunruiSlots]);

// Walks the year's rows through the year index. The ledger that does not open gives an empty
// result (its own message is shown); a customer master that does not open lists rows without
// customer names. At most `maxRows` rows are listed and totalled.
ShuukeiResult FillShuukei(int year, const ShuukeiJouken& jouken, int maxRows = kShuukeiMaxRows);
