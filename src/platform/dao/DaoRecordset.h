// A table-type recordset: one table of an open DaoDatabase, walked in the order of its current
// index (ascending or descending per field, as the index was created; row id order when no
// index is current), with Seek, MoveNext, and AddNew / Edit / Update / Delete of the current row.
//
// Walking keeps one ordered SELECT open from the seek point (a key at a time over a non-unique
// index whose last field sorts downwards); it is re-opened from the current row's key only after
// a Seek, a write (here or through another recordset of the database), a rollback or Requery.
//
// Seek compares in the index's order: for a descending field, ">" means "after in the index",
// i.e. a smaller value. "=", ">=" and ">" find the first such row in index order, "<" and "<="
// the last one before the key. A key may give fewer values than the index has fields (a prefix).
//
// Fields are addressed by ordinal, the position in which they were created (an appended field
// takes the next ordinal). Text values are CP932 (see DaoValue); a text longer than the field's
// size in CP932 bytes is refused (kFieldTooSmall).
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dao/DaoDatabase.h"
#include "platform/dao/DaoValue.h"

struct sqlite3_value;

class DaoRecordset {
public:
    DaoRecordset() = default;
    DaoRecordset(DaoDatabase& db, std::string_view table) { Open(db, table); }
    ~DaoRecordset();  // closes
    DaoRecordset(const DaoRecordset&) = delete;
    DaoRecordset& operator=(const DaoRecordset&) = delete;

    // Opens the table; the current row is the first in row id order (none when empty).
    void Open(DaoDatabase& db, std::string_view table);
    void Close() noexcept;
    bool IsOpen() const { return db_ != nullptr; }
    DaoDatabase* Database() const { return db_; }  // null when closed
    const std::string& TableName() const { return table_; }

    // Makes an index current by name ("" for none) and moves to its first row.
    void SetCurrentIndex(std::string_view index);
    const std::string& CurrentIndex() const { return index_; }

    // Operators "<", "<=", "=", ">", ">=", or their codes 0..4 in that order. Returns whether
    // a row was found; it becomes the current row. When none is found there is no current row
    // and IsEOF is true.
    bool Seek(std::string_view op, const DaoValue& key);
    bool Seek(int opCode, const DaoValue& key);
    bool Seek(std::string_view op, const std::vector<DaoValue>& keys);

    // The first row in the current order.
    void MoveFirst();
    // The next row in the current order; kNoCurrentRecord when already past the end.
    void MoveNext();
    // Past the last row, or no current row (empty table, failed seek).
    bool IsEOF();
    // Re-reads from the file: moves to the first row in the current order.
    void Requery() { MoveFirst(); }

    // Editing: AddNew or Edit, SetField..., Update (or CancelUpdate). After AddNew + Update the
    // current row is the one that was current before; MoveLastModified makes the new one current.
    // After Edit + Update the row stays current; when a field of the current index changed, the
    // row has moved and MoveNext goes on from its new place.
    void AddNew();
    void Edit();
    void Update();
    void CancelUpdate();
    // Deletes the current row; there is no current row until the next move (MoveNext goes on
    // to the row after it). Relations with cascading delete remove dependent rows.
    void Delete();
    bool IsEditing() const { return mode_ != Mode::None; }

    DaoValue GetField(int ordinal);
    // A text field of the current row in CP932, into `out` (its storage reused, so a walk reads
    // without allocating): up to its first NUL, cut to at most `maxBytes` bytes at a character
    // boundary. False for NULL (`out` empty). Errors as GetField's.
    bool ReadText(int ordinal, std::string& out, std::size_t maxBytes = std::string::npos);
    // Integer fields first .. first + count - 1 of the current row into `out` (NULL as 0): a
    // record's run of numbers read with one look at the row, not a value each. Errors as
    // GetField's (a text or binary field among them: type mismatch).
    void ReadInts(int first, int count, std::int64_t* out);
    void SetField(int ordinal, const DaoValue& value);
    int FieldCount() const;
    // A walk that needs only some fields reads only those (and the indexes' fields) per row; any
    // other field is still read, by itself, when asked for. Empty: every field (the default).
    void SetReadFields(std::vector<int> ordinals);

    // The row last added or changed through this recordset becomes current.
    void MoveLastModified();
    // The auto-increment value of the last row added through this recordset (0 when none, or
    // when the table has no auto-increment field).
    std::int64_t LastAutoIncrementValue() const { return lastAutoIncrement_; }

private:
    enum class Mode { None, Add, Edit };
    enum class Pos { AtFirst, OnRow, Eof, Deleted };
    friend class DaoDatabase;

    const DaoDatabase::TableInfo& Info() const;
    void RequireOpen() const;
    void RefreshSelect();            // the select list follows appended fields
    void Resolve();                  // AtFirst → OnRow/Eof; OnRow with no cursor → cursor on row
    void ReleaseCursor() noexcept;   // keep the position, drop the statement
    void OnDatabaseWrite() noexcept; // another recordset wrote, or a rollback comes
    sqlite3_stmt* Prepare(const std::string& key, const std::function<std::string()>& build);
    bool StepCursor();               // true: on a row (rowid_ read)
    void OpenResume(bool strict);    // cursor at (strictly after) the saved key and row id
    bool OpenGroup(const char* kind, const std::function<std::string()>& where,
                   const std::function<void(sqlite3_stmt*)>& bind, int eqCount = 0);
    std::string SelectList();
    std::string OrderBy(bool reverse) const;
    std::string Compare(int count, bool forward, bool inclusive) const;
    std::string KeyColumn(int i) const;
    std::string KeysEqual(int count) const;
    void BindValue(sqlite3_stmt* st, int param, const DaoValue& v, int ordinal);
    DaoValue ColumnValue(sqlite3_stmt* st, int column, int ordinal) const;
    void CheckValue(int ordinal, const DaoValue& v) const;
    void ExecWrite(sqlite3_stmt* st, int foreignKeyCode);
    void FinalizeAll() noexcept;
    void ClearKeys() noexcept;
    void CaptureKeys(sqlite3_stmt* st);
    void BindKeys(sqlite3_stmt* st, bool withRowid);
    const DaoField& FieldAt(int ordinal) const;

    DaoDatabase* db_ = nullptr;
    const DaoDatabase::TableInfo* info_ = nullptr;  // the database's catalogue entry (stable)
    std::string table_;
    std::string index_;
    std::vector<int> keyFields_;     // ordinals of the current index's fields
    std::vector<bool> keyDesc_;
    std::string selectList_;
    int selectFieldCount_ = -1;
    std::vector<int> readFields_;    // empty: all
    std::vector<int> column_;        // a field's column in the select list, or -1
    int selectColumns_ = 0;          // row id and fields selected

    Pos pos_ = Pos::AtFirst;
    std::int64_t rowid_ = 0;
    std::vector<sqlite3_value*> keys_;  // current row's key values, as stored (owned copies)
    bool keysStale_ = false;
    sqlite3_stmt* cursor_ = nullptr; // when set, stepped onto rowid_
    bool tail_ = false;              // cursor_ covers only the rows of the saved key so far
    bool groupWise_ = false;         // the current index is walked a key at a time (OpenGroup)
    int eqColumn_ = -1;

    Mode mode_ = Mode::None;
    std::vector<DaoValue> buffer_;
    std::vector<bool> touched_;
    std::int64_t lastModified_ = 0;
    bool haveLastModified_ = false;
    std::int64_t lastAutoIncrement_ = 0;

    std::map<std::string, sqlite3_stmt*> stmts_;
};
