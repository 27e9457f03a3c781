// Small helpers shared by the database classes that keep fixed records: schema shorthands,
// copying fields between a recordset and a record's fixed CP932 and binary fields, the
// messages built from an engine error, and fresh plain time keys.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "common/Keys.h"
#include "platform/dao/DaoException.h"
#include "platform/dao/DaoSchema.h"
#include "platform/dao/DaoValue.h"

class DaoRecordset;

namespace daofield {

// Schema shorthands: the field of the given type; text with its size in bytes.
DaoField Currency(std::string name);
DaoField Integer(std::string name);
DaoField Long(std::string name);
DaoField Byte(std::string name);
DaoField Text(std::string name, int size, bool allowZeroLength = false);
DaoField Binary(std::string name, int size);
// An index on one field.
DaoIndex Index(std::string name, std::string field, bool descending, bool primary, bool unique,
               bool required, bool ignoreNulls);

// Makes `index` current and seeks "=" the key; true when a row was found (and is current).
bool SeekEqual(DaoRecordset& rs, std::string_view index, const DaoValue& key);
// Add-or-update by key: edits the row of `key` in `index`, or adds a row and sets the key field
// (ordinal `keyOrdinal`). True when a row was added.
bool EditOrAdd(DaoRecordset& rs, std::string_view index, const DaoValue& key, int keyOrdinal = 0);
// Drops an add or edit that a failed write left open, so the recordset stays usable.
void CancelEdit(DaoRecordset* rs) noexcept;

// Seek operator codes 0 "<" .. 4 ">=".
inline bool IsSeekOp(int op) { return op >= 0 && op <= 4; }

// The walking calls with the databases' rule for engine errors: a failed seek finds nothing
// (1 found, 0 not), a failed move ends the walk (1 moved, 0 not), a failed end test is the end.
// A null recordset (no such table) finds nothing and is at its end.
int SeekIndex(DaoRecordset* rs, std::string_view index, const DaoValue& key, int op);
int MoveNextRow(DaoRecordset* rs);
void MoveNextUnlessEOF(DaoRecordset* rs);
int AtEOF(DaoRecordset* rs);

// A text field of the current row into a fixed field: at most size-1 bytes, cut at a character
// boundary, NUL-terminated, the rest zero.
void GetText(DaoRecordset& rs, int ordinal, char* field, std::size_t size);
template <std::size_t N>
void GetText(DaoRecordset& rs, int ordinal, char (&field)[N])
{
    GetText(rs, ordinal, field, N);
}
// A long binary field into a fixed buffer: a shorter value is zero-filled, a longer one cut.
void GetBinary(DaoRecordset& rs, int ordinal, void* out, std::size_t size);
template <std::size_t N>
void GetBinary(DaoRecordset& rs, int ordinal, unsigned char (&out)[N])
{
    GetBinary(rs, ordinal, out, N);
}

// A fixed text field of a record as a value: its bytes up to the first NUL.
template <std::size_t N>
DaoValue TextOf(const char (&field)[N])
{
    std::size_t n = 0;
    while (n < N && field[n] != '\0') ++n;
    return DaoValue::Text(std::string_view(field, n));
}
// Text of a fixed-length field: blank-padded to the field's size, as such fields are stored.
DaoValue PaddedText(std::string_view text, std::size_t size);

// A date as the databases keep it: the 10-character text of FormatPackedDate, read back with
// ParsePackedDate (a missing value is no date).
DaoValue DateText(const PackedDate& date);
PackedDate GetDate(DaoRecordset& rs, int ordinal);

// "<sentence>\n<engine text>".
std::string WithEngineText(std::string_view sentence, const DaoException& e);
// The message of a failed creation: the sentence, then the missing-engine sentence (with a
// full stop when `fullStop`) when the engine could not start, else `otherwise`.
std::string CreateFailureText(std::string_view sentence, const DaoException& e, std::string_view otherwise,
                              bool fullStop = false);

// A plain time key that no row of the recordset's table holds yet under its primary index:
// the clock's key, raised by one until it is free (two rows of one millisecond, or a key a
// restored row already took, never land on an existing row). Leaves that index current.
std::int64_t FreshPlainKey(DaoRecordset& rs, std::string_view primaryIndex);

}  // namespace daofield
