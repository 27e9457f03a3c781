// Small helpers shared by the database classes that keep fixed records: schema shorthands,
// copying fields between a recordset and a record's fixed CP932 and binary fields, the
// guarded call (catch the engine error, drop the open edit, show the message), grouped writes,
// the messages built from an engine error, and fresh plain time keys.
//
// A database class declares each table once: a field enumeration and a DaoField list in the
// same order (checked by DeclareTable), used to create the table and to read and write through
// the enumeration's names; indexes take dao_index flags by name.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "common/Keys.h"
#include "platform/dao/DaoException.h"
#include "platform/dao/DaoSchema.h"
#include "platform/dao/DaoValue.h"

class DaoDatabase;
class DaoRecordset;

namespace dao_field {

// Schema shorthands: the field of the given type; text with its size in bytes.
DaoField Currency(std::string name);
DaoField Integer(std::string name);
DaoField Long(std::string name);
DaoField Byte(std::string name);
DaoField Text(std::string name, int size, bool allowZeroLength = false);
DaoField Binary(std::string name, int size);
// An index on one field, with dao_index flags.
DaoIndex Index(std::string name, std::string field, dao_index::Flags flags = dao_index::kNone);

// A table from its field list (in the order of its field enumeration, whose last enumerator
// `Count` closes it) and its indexes; a list that does not match its enumeration does not build.
template <auto Count, std::size_t N>
DaoTable DeclareTable(std::string name, const DaoField (&fields)[N], std::vector<DaoIndex> indexes = {})
{
    static_assert(std::is_enum_v<decltype(Count)> && static_cast<std::size_t>(Count) == N,
                  "the field list follows its enumeration");
    return DaoTable{std::move(name), std::vector<DaoField>(fields, fields + N), std::move(indexes)};
}

// The message a failed guarded call shows: a fixed sentence, the sentence with the engine's
// text below it, the engine's text run on between two texts, the engine's text alone, or
// nothing.
class Failure {
public:
    enum class Form { Sentence, SentenceAndEngine, AroundEngine, Engine, Silent };
    Failure(const char* sentence) : form_(Form::Sentence), sentence_(sentence) {}  // NOLINT: implicit on purpose
    Failure(std::string sentence) : form_(Form::Sentence), sentence_(std::move(sentence)) {}  // NOLINT
    static Failure WithEngine(std::string sentence) { return Failure(Form::SentenceAndEngine, std::move(sentence)); }
    static Failure AroundEngine(std::string before, std::string after)
    {
        Failure f(Form::AroundEngine, std::move(before));
        f.after_ = std::move(after);
        return f;
    }
    static Failure EngineText() { return Failure(Form::Engine, {}); }
    static Failure Silent() { return Failure(Form::Silent, {}); }
    // The text for `e`; empty when nothing is shown.
    std::string Text(const DaoException& e) const;

private:
    Failure(Form form, std::string sentence) : form_(form), sentence_(std::move(sentence)) {}
    Form form_;
    std::string sentence_;
    std::string after_;  // AroundEngine: the text after the engine's
};

// After a failed call on `rs`: drops its open add or edit, marks an open write group failed,
// and shows the message — except that a damaged file is reported once, with the layer's
// message, in place of the call's own.
void Fail(DaoRecordset* rs, const Failure& failure, const DaoException& e);

// The guarded call of every database class: runs `body`; when the database layer throws,
// Fail(rs, failure, e) and the result is the body's type's zero (0, false, empty).
template <class Body>
auto Guarded(DaoRecordset* rs, const Failure& failure, Body&& body) -> std::invoke_result_t<Body&>
{
    try {
        return body();
    } catch (const DaoException& e) {
        Fail(rs, failure, e);
        if constexpr (!std::is_void_v<std::invoke_result_t<Body&>>) return {};
    }
}
template <class Body>
auto Guarded(DaoRecordset& rs, const Failure& failure, Body&& body)
{
    return Guarded(&rs, failure, std::forward<Body>(body));
}

// Grouped writes, one way for every database class: runs `body` (writes through the class
// whose connection `db` is) in one DaoTransaction. `body` returns whether its writes went
// through; when it returns false, throws, any guarded call inside it fails, or any row write on
// `db` inside it fails (even one its caller caught), the whole group is rolled back,
// kGroupRolledBackText is shown with the engine's description of the first failure in it as its
// cause (when one was met), and the result is false. Groups nest (the inner one becomes a
// savepoint of the outer).
inline constexpr const char* kGroupRolledBackText =
    "書き込みに失敗したため、まとめて行った変更をすべて取り消しました。";
bool WriteGroup(DaoDatabase& db, const std::function<bool()>& body);
// Whether a write group is open on this thread (guarded calls then report their failure to it).
bool InWriteGroup();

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
// A damaged file ends every walk and is reported once (see Fail). A null recordset (no such
// table) finds nothing and is at its end.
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

}  // namespace dao_field
