// The routines on single summary rows. They keep no state and know no window: the job summary,
// the posting of a quotation to the invoice side, the combined invoice and the print forms call
// the same ones on the same record. Running totals are GoukeiKingakuRec values (four amounts in
// the order of the row's amounts).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "common/KoujiJouhou.h"
#include "common/SoukatuGyouRec.h"

// The number of '-' in the text up to its NUL: the nesting depth of an item number ("1-2-3"
// is 2). The composition's level of a row is the same count.
int CountHyphens(std::string_view text);

// Adds the row's four amounts to the total, except for a repetition row (kind 8), which
// replaces the running total instead (TakeRepeatAmounts).
void AddRowAmounts(GoukeiKingakuRec& total, const SoukatuGyouRec& row);
// target += source, value by value; returns target.
GoukeiKingakuRec& AddAmounts(GoukeiKingakuRec& target, const GoukeiKingakuRec& source);
// A repetition row's four amounts become the total; any other kind leaves it alone.
void TakeRepeatAmounts(GoukeiKingakuRec& total, const SoukatuGyouRec& row);
// A repetition row multiplies the four values by its count (signed, no rounding; a product
// beyond the 64-bit range is held at its end). Other kinds leave the total alone.
void ApplyRepeatRow(GoukeiKingakuRec& total, const SoukatuGyouRec& row);
// A percentage row (kind 7) gets running × rate / 1,000,000 in each of its four amounts,
// truncated toward zero to whole yen (128-bit product). Other kinds are left alone.
void ApplyRateRow(const GoukeiKingakuRec& running, SoukatuGyouRec& row);
// Kind 0 in all 1040 rows of the table (captions and amounts stay); null stays null.
SoukatuGyouRec* ClearSoukatuRows(SoukatuGyouRec* rows);
// An item row (kind 1): its four amounts and its labour become the per-unit values times the
// count (signed 16-bit), held at the ends of the 64-bit range (RecalcItemRowAmounts keeps the
// low 64 bits instead). Other kinds are left alone.
void RecalcItemRowAmountsHeld(SoukatuGyouRec& row);
// A discount row: all bytes zero, the name (CP932, at most 47 bytes, cut on a character
// boundary), kind 6, then type, method, amount, rate and unit. Its amounts stay zero until the
// summary is totalled.
void MakeNebikiRow(std::string_view name, std::int32_t type, std::int32_t method, std::int64_t amount,
                   std::int64_t rate, std::int64_t unit, SoukatuGyouRec& out);

// Rate expense on a base, both pairs: 見積 = base × rate / 1,000,000 to whole yen (half away
// from zero), then, when `step` is above zero and the result above half of it, half up to the
// step; 実行 the same without the step. 128-bit products, results held inside the 64-bit range.
GoukeiKingakuRec ApplyKeihiRate(std::int64_t rate, const GoukeiKingakuRec& base, std::int64_t step);

// The caption of a new total row of the sub-kind (CP932); the grand total says when its prices
// include the tax (tax mode 2).
std::string SoukatuGoukeiCaption(int subKind, int zeiMode);

// The two readings of the summary rows. The job summary and every document that totals a job's
// summary take the summary's; a combined invoice's job lines, copied from that summary and then
// edited, take their own. They differ only in:
// - item rows: the summary makes per-unit × count; the invoice keeps the amounts the rows hold
//   (its pane recomputes an item when its count is edited);
// - 中計: the summary shows the running grand total; the invoice shows what was added since the
//   last 中計 (items, expenses and tax, less discounts, times repetitions) and starts again;
// - 合計: the summary shows the grand total less a positive advance; the invoice the grand total;
// - a 工事費 or 経費 discount: in the summary it starts that type's percentage base again; in the
//   invoice the base runs from the top;
// - a total row of an unknown sub-kind: the summary zeroes it; the invoice leaves it alone.
enum class SoukatuRules { Summary, InvoiceLines };

// What a summary pass leaves besides the rows.
struct SoukatuTotals {
    GoukeiKingakuRec grand;     // 総合計, a positive advance payment taken off 見積 of each pair
    GoukeiKingakuRec items;     // the direct-work total (直接工事費計)
    GoukeiKingakuRec keihi;     // the expense total (経費計)
    std::int64_t advance = 0;   // the (last) advance row's amount
    std::int64_t kousuu = 0;    // labour hours of the items, repetitions applied
    bool zeiRow = false;        // a tax row was met
    int lastGoukeiRow = 0;      // the last 合計 row (1 … 1040), 0 when none
};

// The one totalling pass over the 1040 summary rows (the summary, the posting, the combined
// invoice's job lines and every document that totals a summary call it). Row by row, top to bottom: item rows get per-unit ×
// count; rate expenses (attributes 2 and 9 on the grand total or, base 4, the items; 7, 6, 8
// chained on the items) round to the header's rate-expense step; total rows take their running
// total and start a new section; discounts (fixed, percentage, remainder below a unit) come off;
// a tax row takes rate × the grand total so far, truncated to whole yen; a repetition row
// multiplies the items; the advance row is remembered. Products are held inside the 64-bit
// range, sums wrap as stored totals always have. Captions and the header are left alone.
// The summary's rules; rate expenses round to the header's rounding record for them.
SoukatuTotals RecomputeSummary(SoukatuGyouRec* rows, const KoujiJouhouRec& header);
// The rules given; rate expenses round to `keihiStep` (0: whole yen only).
SoukatuTotals RecomputeSummary(SoukatuGyouRec* rows, std::int64_t keihiStep, SoukatuRules rules);

// Kind-dependent fields, read and written by value (never through references to packed bytes).
inline std::int32_t RowInt32(const SoukatuGyouRec& row, std::size_t offset);
inline std::int64_t RowInt64(const SoukatuGyouRec& row, std::size_t offset);
inline std::int16_t RowInt16(const SoukatuGyouRec& row, std::size_t offset);
inline void SetRowInt32(SoukatuGyouRec& row, std::size_t offset, std::int32_t v);
inline void SetRowInt64(SoukatuGyouRec& row, std::size_t offset, std::int64_t v);
inline void SetRowInt16(SoukatuGyouRec& row, std::size_t offset, std::int16_t v);

// Whether a row's labour hours are its own: items, repetitions and the direct-work total carry
// them; every other row holds none, and the summary and its prints leave its 工数 blank.
inline bool RowShowsKousuu(const SoukatuGyouRec& row);

#include "platform/LittleEndian.h"

inline bool RowShowsKousuu(const SoukatuGyouRec& row)
{
    return row.kind == kSoukatuKoumoku || row.kind == kSoukatuKurikaeshi ||
           (row.kind == kSoukatuGoukei && GetInt32(reinterpret_cast<const unsigned char*>(&row) + kSoukatuGoukeiType) ==
                                              kGoukeiChokusetsu);
}

inline std::int32_t RowInt32(const SoukatuGyouRec& row, std::size_t offset)
{
    return GetInt32(reinterpret_cast<const unsigned char*>(&row) + offset);
}
inline std::int64_t RowInt64(const SoukatuGyouRec& row, std::size_t offset)
{
    return GetInt64(reinterpret_cast<const unsigned char*>(&row) + offset);
}
inline std::int16_t RowInt16(const SoukatuGyouRec& row, std::size_t offset)
{
    return GetInt16(reinterpret_cast<const unsigned char*>(&row) + offset);
}
inline void SetRowInt32(SoukatuGyouRec& row, std::size_t offset, std::int32_t v)
{
    PutInt32(reinterpret_cast<unsigned char*>(&row) + offset, v);
}
inline void SetRowInt64(SoukatuGyouRec& row, std::size_t offset, std::int64_t v)
{
    PutInt64(reinterpret_cast<unsigned char*>(&row) + offset, v);
}
inline void SetRowInt16(SoukatuGyouRec& row, std::size_t offset, std::int16_t v)
{
    PutInt16(reinterpret_cast<unsigned char*>(&row) + offset, v);
}
