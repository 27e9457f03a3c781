// The routines on single summary rows. They keep no state and know no window: the job summary,
// the posting of a quotation to the invoice side, the combined invoice and the print forms call
// the same ones on the same record. Running totals are GoukeiKingakuRec values (four amounts in
// the order of the row's amounts).
#pragma once

#include <cstdint>
#include <string_view>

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
// A discount row: all bytes zero, the name (CP932, at most 47 bytes, cut on a character
// boundary), kind 6, then type, method, amount, rate and unit. Its amounts stay zero until the
// summary is totalled.
void MakeNebikiRow(std::string_view name, std::int32_t type, std::int32_t method, std::int64_t amount,
                   std::int64_t rate, std::int64_t unit, SoukatuGyouRec& out);

// Kind-dependent fields, read and written by value (never through references to packed bytes).
inline std::int32_t RowInt32(const SoukatuGyouRec& row, std::size_t offset);
inline std::int64_t RowInt64(const SoukatuGyouRec& row, std::size_t offset);
inline std::int16_t RowInt16(const SoukatuGyouRec& row, std::size_t offset);
inline void SetRowInt32(SoukatuGyouRec& row, std::size_t offset, std::int32_t v);
inline void SetRowInt64(SoukatuGyouRec& row, std::size_t offset, std::int64_t v);
inline void SetRowInt16(SoukatuGyouRec& row, std::size_t offset, std::int16_t v);

#include "platform/LittleEndian.h"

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
