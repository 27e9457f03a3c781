/*
 * Walks, searches and edits the rows of one table through cached SQLite statements, keeping a
 * position that outlives the statement it came from. A walk reads from a live SELECT, the cursor;
 * before a write or a change of index the cursor is dropped, and the row id plus the row's index
 * key are saved so the walk can be reopened at that place. Moves and seeks only set the state, and
 * the lazy resolving step turns it into a live row, the end, or a deleted row. Writes collect
 * values in a buffer between AddNew or Edit and Update, with text in CP932 towards callers and
 * UTF-8 in the file.
 */
#include "platform/dao/DaoRecordset.h"

#include <exception>
#include <functional>
#include <limits>
#include <sqlite3.h>

#include "platform/Cp932.h"
#include "platform/dao/DaoSql.h"

namespace {

bool IsAscii(std::string_view s)
{
    for (char c : s) {
        if (static_cast<unsigned char>(c) >= 0x80) return false;
    }
    return true;
}

// Bytes below 0x80 are copied as they stand, so plain ASCII text skips the conversion; ToCp932
// takes the same short cut the other way.
std::string ToUtf8(std::string_view cp932)
{
    return IsAscii(cp932) ? std::string(cp932) : Cp932ToUtf8(cp932);
}

// Stored text back to CP932, into `out` (its storage reused). A character with no CP932 code
// (only another tool could have stored one) becomes '?', so the rest of the text is still read.
// The result is always whole characters.
void ToCp932(std::string_view utf8, std::string& out)
{
    if (IsAscii(utf8)) {
        out.assign(utf8);
        return;
    }
    if (Utf8ToCp932(utf8, out)) return;
    out.clear();
    std::string part;
    // Each round converts the part before the first character that has no CP932 code, adds '?' and
    // goes on behind that character. With "A", a four-byte character and "B", bad is 1, the lead
    // byte gives skip 4, and the rest from byte 5 on is "B", so the result is "A?B".
    while (!utf8.empty()) {
        std::size_t bad = 0;
        if (Utf8ToCp932(utf8, part, &bad)) {
            out += part;
            break;
        }
        if (bad > 0 && Utf8ToCp932(utf8.substr(0, bad), part)) out += part;
        out += '?';
        // The lead byte tells the length of the character to skip; a stray continuation byte
        // counts as one byte, so the loop advances in every round.
        std::size_t skip = 1;
        unsigned char lead = static_cast<unsigned char>(utf8[bad]);
        if (lead >= 0xF0) skip = 4;
        else if (lead >= 0xE0) skip = 3;
        else if (lead >= 0xC0) skip = 2;
        // A character cut off at the end of the text would put next past the end, where substr
        // throws; the empty view ends the loop instead.
        std::size_t next = bad + skip;
        utf8 = next < utf8.size() ? utf8.substr(next) : std::string_view();
    }
}

// The numbers are the positions of the operators in kOps of the numeric Seek. Their order matters:
// Seek treats codes below 2 as searches backwards and the others as searches forwards.
int SeekCode(std::string_view op)
{
    if (op == "<") return 0;
    if (op == "<=") return 1;
    if (op == "=") return 2;
    if (op == ">") return 3;
    if (op == ">=") return 4;
    return -1;
}

[[noreturn]] void ThrowNoCurrent()
{
    throw DaoException(dao_error::kNoCurrentRecord, "カレント レコードがありません。");
}

}  // namespace

DaoRecordset::~DaoRecordset()
{
    Close();
}

// The table is looked up before anything is registered, so an unknown name throws and leaves the
// recordset closed. info_ points into the database's catalogue and is not a copy. No row is read
// here: the position is only marked as "first row", which Resolve fetches when it is needed.
void DaoRecordset::Open(DaoDatabase& db, std::string_view table)
{
    Close();
    info_ = &db.Table(table);  // throws when missing
    db_ = &db;
    table_ = std::string(table);
    db.Register(this);
    index_.clear();
    keyFields_.clear();
    keyDesc_.clear();
    pos_ = Pos::AtFirst;
    keysStale_ = false;
    mode_ = Mode::None;
    haveLastModified_ = false;
    lastAutoIncrement_ = 0;
}

// The statements are finalized while the database is still known, since they belong to its
// connection. A second call, or one on a recordset that was never opened, does nothing.
void DaoRecordset::Close() noexcept
{
    if (db_ == nullptr) return;
    FinalizeAll();
    ClearKeys();
    db_->Unregister(this);
    db_ = nullptr;
    mode_ = Mode::None;
}

void DaoRecordset::RequireOpen() const
{
    if (db_ == nullptr) {
        throw DaoException(dao_error::kGeneric, "レコードセットが開かれていません。");
    }
}

// Code that needs the table definition comes through here, so a closed recordset throws and does
// not follow an old info_.
const DaoDatabase::TableInfo& DaoRecordset::Info() const
{
    RequireOpen();
    return *info_;
}

const DaoField& DaoRecordset::FieldAt(int ordinal) const
{
    const auto& fields = Info().fields;
    if (ordinal < 0 || ordinal >= static_cast<int>(fields.size())) {
        throw DaoException(dao_error::kItemNotFound,
                           "項目 " + std::to_string(ordinal) + " がこのコレクションに見つかりません。");
    }
    return fields[static_cast<std::size_t>(ordinal)];
}

int DaoRecordset::FieldCount() const
{
    return static_cast<int>(Info().fields.size());
}

// ---------------------------------------------------------------------------------------------
// Statements

void DaoRecordset::FinalizeAll() noexcept
{
    // cursor_ only borrows a statement that stmts_ owns, so it is reset here and finalized once,
    // in the loop. The position is not saved: a caller that wants to keep it calls ReleaseCursor
    // first.
    if (cursor_ != nullptr) sqlite3_reset(cursor_);
    cursor_ = nullptr;
    tail_ = false;
    for (auto& [k, st] : stmts_) sqlite3_finalize(st);
    stmts_.clear();
    // No field count equals -1, so the next RefreshSelect is bound to build the select list again.
    selectFieldCount_ = -1;
}

// The saved keys are copies made by sqlite3_value_dup, which this object owns and must free
// itself.
void DaoRecordset::ClearKeys() noexcept
{
    for (sqlite3_value* v : keys_) sqlite3_value_free(v);
    keys_.clear();
}

// The statement cached under `key`; `build` makes its SQL text only the first time.
sqlite3_stmt* DaoRecordset::Prepare(const std::string& key, const std::function<std::string()>& build)
{
    // The key alone decides which statement comes back, so two different SQL texts must never
    // share one. Many texts contain selectList_, which is why a change of that list has to go with
    // FinalizeAll. The returned statement may have run before; whoever used it last must have
    // reset it, or the new bindings are refused.
    auto it = stmts_.find(key);
    if (it != stmts_.end()) return it->second;
    std::string sql = build();
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v3(db_->Handle(), sql.c_str(), -1, SQLITE_PREPARE_PERSISTENT, &st, nullptr) !=
        SQLITE_OK) {
        db_->ThrowEngine();
    }
    stmts_.emplace(key, st);
    return st;
}

// Builds the column list and, with it, column_, which maps a field ordinal to its result column or
// to -1 when the walk does not read it. The row id is always column 0. With fields A, B, C, D, an
// index on A and only ordinal 2 asked for, the list is rowid, A, C; column_ is {1, -1, 2, -1} and
// selectColumns_ is 3.
std::string DaoRecordset::SelectList()
{
    const auto& info = Info();
    // An empty readFields_ means that every field is read; ordinals outside the table are passed
    // over without an error.
    std::vector<bool> wanted(info.fields.size(), readFields_.empty());
    for (int o : readFields_)
        if (o >= 0 && static_cast<std::size_t>(o) < wanted.size()) wanted[static_cast<std::size_t>(o)] = true;
    // The indexes' fields always: a walk keeps its place by them whichever index is current.
    for (const DaoIndex& ix : info.indexes)
        for (const DaoIndexField& f : ix.fields)
            for (std::size_t i = 0; i < info.fields.size(); ++i)
                if (info.fields[i].name == f.name) wanted[i] = true;
    std::string s = "SELECT rowid";
    column_.assign(info.fields.size(), -1);
    selectColumns_ = 1;
    for (std::size_t i = 0; i < info.fields.size(); ++i) {
        if (!wanted[i]) continue;
        s += ", " + dao_sql::Quote(info.fields[i].name);
        column_[i] = selectColumns_++;
    }
    return s;
}

// Limits which fields a walk carries along; GetField fetches the others one at a time. The cursor
// is released first because saving its key needs the old column_ map, and the cached statements go
// because their text holds the old list. The position survives.
void DaoRecordset::SetReadFields(std::vector<int> ordinals)
{
    RequireOpen();
    ReleaseCursor();
    FinalizeAll();
    readFields_ = std::move(ordinals);
    selectFieldCount_ = -1;  // the select list is made again
}

// Gives the order of the current index, or its exact opposite for searches backwards. For A
// ascending and B descending it is A ASC, B DESC, rowid DESC, and reversed A DESC, B ASC, rowid
// ASC. Without an index only the row id is left.
std::string DaoRecordset::OrderBy(bool reverse) const
{
    const auto& fields = Info().fields;
    std::string s = " ORDER BY ";
    bool lastDesc = false;
    for (std::size_t i = 0; i < keyFields_.size(); ++i) {
        lastDesc = keyDesc_[i];
        s += dao_sql::Quote(fields[static_cast<std::size_t>(keyFields_[i])].name);
        s += (keyDesc_[i] != reverse) ? " DESC, " : " ASC, ";
    }
    // Rows with equal keys follow row id order, in the direction of the last key field, so the
    // whole order is total and a scan can resume after any row.
    s += (lastDesc != reverse) ? "rowid DESC" : "rowid ASC";
    return s;
}

// The rows at or after (forward) / at or before (!forward) a key in index order: the first
// `count` key fields against parameters ?1..?count.
std::string DaoRecordset::Compare(int count, bool forward, bool inclusive) const
{
    std::vector<std::string> cols;
    std::vector<bool> desc;
    for (int i = 0; i < count; ++i) {
        cols.push_back(KeyColumn(i));
        desc.push_back(keyDesc_[static_cast<std::size_t>(i)]);
    }
    // Walking forward means greater values in an ascending field and smaller ones in a descending
    // field; walking backward swaps the two.
    auto op = [&](bool d, bool incl) {
        std::string o = (forward != d) ? ">" : "<";
        if (incl) o += "=";
        return o;
    };
    bool uniform = true;
    for (bool d : desc) uniform = uniform && d == desc.front();
    if (cols.size() == 1) return cols[0] + " " + op(desc[0], inclusive) + " ?1";
    // When all fields run the same way, a row-value comparison such as (A, B) >= (?1, ?2) compares
    // field by field from the left, just as the index orders them.
    if (uniform) {
        std::string l = "(", r = "(";
        for (std::size_t i = 0; i < cols.size(); ++i) {
            if (i) {
                l += ", ";
                r += ", ";
            }
            l += cols[i];
            r += "?" + std::to_string(i + 1);
        }
        return l + ") " + op(desc[0], inclusive) + " " + r + ")";
    }
    // Mixed directions: spelled out field by field.
    std::size_t n = cols.size();
    // Built from the last field outwards. Only the last field may take the inclusive operator,
    // since an earlier field that is equal passes the decision on to the next one. For A ascending
    // and B descending, forward and exclusive, the result is (A > ?1 OR (A = ?1 AND B < ?2)).
    std::string expr = cols[n - 1] + " " + op(desc[n - 1], inclusive) + " ?" + std::to_string(n);
    for (std::size_t i = n - 1; i-- > 0;) {
        std::string p = "?" + std::to_string(i + 1);
        expr = "(" + cols[i] + " " + op(desc[i], false) + " " + p + " OR (" + cols[i] + " = " + p +
               " AND " + expr + "))";
    }
    return expr;
}

// Binds a caller's value by the type of the field it is meant for. Leaving the switch by break
// means that kind and field do not go together and ends in the type mismatch below.
void DaoRecordset::BindValue(sqlite3_stmt* st, int param, const DaoValue& v, int ordinal)
{
    const DaoField& f = FieldAt(ordinal);
    switch (v.kind()) {
    case DaoValue::Kind::Null:
        sqlite3_bind_null(st, param);
        return;
    case DaoValue::Kind::Int:
        if (f.type == DaoType::Text || f.type == DaoType::LongBinary) break;
        sqlite3_bind_int64(st, param, v.AsInt64());
        return;
    case DaoValue::Kind::Text:
        if (f.type == DaoType::Text) {
            std::string u = ToUtf8(v.AsText());
            // SQLite has to copy the bytes, because the converted string is gone before the
            // statement runs.
            sqlite3_bind_text(st, param, u.data(), static_cast<int>(u.size()), SQLITE_TRANSIENT);
            return;
        }
        // Text given to a LongBinary field is stored as its raw bytes, without conversion to
        // UTF-8; for a number field the check below refuses it.
        [[fallthrough]];
    case DaoValue::Kind::Binary:
        if (f.type != DaoType::LongBinary) break;
        sqlite3_bind_blob(st, param, v.AsBytes().data(), static_cast<int>(v.AsBytes().size()),
                          SQLITE_TRANSIENT);
        return;
    }
    throw DaoException(dao_error::kTypeMismatch, "データ型が一致しません。(" + f.name + ")");
}

namespace {
// The text is fetched before the length, because fetching may convert the value and the length
// must be that of the converted form. The view is valid only until the statement is stepped or
// reset; NULL gives an empty view.
std::string_view ColumnText(sqlite3_stmt* st, int column)
{
    const char* t = reinterpret_cast<const char*>(sqlite3_column_text(st, column));
    return std::string_view(t ? t : "", static_cast<std::size_t>(sqlite3_column_bytes(st, column)));
}
}  // namespace

// Takes both the result column and the field ordinal, since the two differ as soon as a walk reads
// only some fields. The result holds its own data where the text is converted, so callers fetch it
// before they reset the statement.
DaoValue DaoRecordset::ColumnValue(sqlite3_stmt* st, int column, int ordinal) const
{
    if (sqlite3_column_type(st, column) == SQLITE_NULL) return DaoValue();
    const DaoField& f = Info().fields[static_cast<std::size_t>(ordinal)];
    switch (f.type) {
    case DaoType::Text: {
        std::string text;
        ToCp932(ColumnText(st, column), text);
        return DaoValue::Text(std::move(text));
    }
    case DaoType::LongBinary: {
        const void* b = sqlite3_column_blob(st, column);
        std::size_t n = static_cast<std::size_t>(sqlite3_column_bytes(st, column));
        // SQLite returns a null pointer for a blob of zero length, so an empty string stands in
        // and the value stays empty binary, distinct from NULL.
        return DaoValue::Binary(std::string_view(static_cast<const char*>(b ? b : ""), n));
    }
    default:
        return DaoValue(sqlite3_column_int64(st, column));
    }
}

// Saves the index key of the row that the statement stands on. The values are duplicated because a
// column's value dies with the next step or reset. The statement must have been made from
// selectList_, which contains the fields of every index, so column_ is never -1 here.
void DaoRecordset::CaptureKeys(sqlite3_stmt* st)
{
    ClearKeys();
    for (int k : keyFields_)
        keys_.push_back(sqlite3_value_dup(sqlite3_column_value(st, column_[static_cast<std::size_t>(k)])));
}

// The key takes ?1 to ?n and the row id, when wanted, ?n+1: for an index of two fields the row id
// is ?3. The values go back just as SQLite stored them, with no conversion in between.
void DaoRecordset::BindKeys(sqlite3_stmt* st, bool withRowid)
{
    int n = static_cast<int>(keys_.size());
    for (int i = 0; i < n; ++i) sqlite3_bind_value(st, i + 1, keys_[static_cast<std::size_t>(i)]);
    if (withRowid) sqlite3_bind_int64(st, n + 1, rowid_);
}

// Moves to the next row of the walk and sets rowid_. At the end it returns false with cursor_
// null, and the caller sets pos_. While tail_ is set, the end of one statement is not the end of
// the walk: the rows of greater keys are opened and the loop steps again.
bool DaoRecordset::StepCursor()
{
    for (;;) {
        int rc = sqlite3_step(cursor_);
        if (rc == SQLITE_ROW) {
            rowid_ = sqlite3_column_int64(cursor_, 0);
            return true;
        }
        sqlite3_reset(cursor_);
        cursor_ = nullptr;
        if (rc != SQLITE_DONE) {
            // A move that fails (a damaged page) ends the walk: no current row, so every
            // read-until-the-end loop stops after the rows it already had.
            tail_ = false;
            pos_ = Pos::Eof;
            db_->ThrowEngine();
        }
        if (!tail_) return false;
        // The rows of the saved key are done: the rows of greater keys follow.
        tail_ = false;
        int n = static_cast<int>(keyFields_.size());
        // In a walk that goes key by key, OpenGroup replaces keys_ with the next greater key and
        // sets tail_ again, so this branch repeats until no greater key is left.
        if (groupWise_) {
            if (!OpenGroup("greater", [&] { return Compare(n, true, false); }, [&](sqlite3_stmt* st) { BindKeys(st, false); }))
                return false;
            continue;
        }
        // keys_ still holds the key the walk was resumed at, since stepping does not touch it.
        // tail_ stays false this time, so the end of this statement ends the walk.
        cursor_ = Prepare(index_ + "\x1f" "greater", [&] { return std::string(selectList_ + " FROM " + dao_sql::Quote(table_) + " WHERE " +
                              Compare(n, true, false) + OrderBy(false)); });
        BindKeys(cursor_, false);
    }
}

// The current index's `i`th field as a column name, and its first `count` fields equal to the
// parameters ?1..?count.
std::string DaoRecordset::KeyColumn(int i) const
{
    return dao_sql::Quote(Info().fields[static_cast<std::size_t>(keyFields_[static_cast<std::size_t>(i)])].name);
}

// For two fields this gives A = ?1 AND B = ?2, and for a count of 0 an empty string. Plain
// equality is enough because key columns are NOT NULL; a NULL would match nothing.
std::string DaoRecordset::KeysEqual(int count) const
{
    std::string s;
    for (int i = 0; i < count; ++i) {
        if (i) s += " AND ";
        s += KeyColumn(i) + " = ?" + std::to_string(i + 1);
    }
    return s;
}

// Resuming a walk at a row takes two index ranges, each a plain seek: the rows of the same key
// from the row id on, then the rows of greater keys. (One row-value range over key and row id
// would scan every row of an equal key.)
void DaoRecordset::OpenResume(bool strict)
{
    // With strict the walk goes on after the saved row, without it at the row itself. For an
    // ascending year index at year 2023, row id 7, strict reads year = 2023 with rowid > 7 and
    // afterwards, through tail_, year > 2023. The comparison of the row id has to follow the
    // direction that OrderBy gives it.
    int n = static_cast<int>(keyFields_.size());
    // The literals are split because a hex escape takes in every hex digit that follows: written
    // in one piece, \x1f would swallow the first letter of "after" or "from".
    cursor_ = Prepare(index_ + (strict ? "\x1f" "after" : "\x1f" "from"), [&] {
        bool rowidDesc = !keyDesc_.empty() && keyDesc_.back();
        std::string where = KeysEqual(n);
        if (n > 0) where += " AND ";
        where += std::string("rowid ") + (rowidDesc ? "<" : ">") + (strict ? "" : "=") + " ?" +
                 std::to_string(n + 1);
        return selectList_ + " FROM " + dao_sql::Quote(table_) + " WHERE " + where + OrderBy(false);
    });
    BindKeys(cursor_, true);
    // Without an index the range over the row id already covers the rest of the table, so there is
    // no second part.
    tail_ = n > 0;
}

// A non-unique index whose last field sorts downwards keeps a key's rows in ascending row id,
// against the walk's order (rows of equal keys in row id order in the last field's direction).
// One ordered statement over several keys makes the engine sort each key's rows as it comes to
// them, and giving the first row of a key sorts every row of it: a walk that stops at the end of
// its key (a year's rows) paid for sorting the whole next key. Such a walk therefore goes a key
// at a time: the first key the condition admits, found in the index alone, then that key's rows,
// which one index range gives in order. Same rows, same order.
bool DaoRecordset::OpenGroup(const char* kind, const std::function<std::string()>& where,
                             const std::function<void(sqlite3_stmt*)>& bind, int eqCount)
{
    // On success keys_ holds the key found and cursor_ is ready to step through its rows; on false
    // no cursor is open. `kind` tells the cached key statements apart, so each different condition
    // needs its own. The key statement selects nothing but key columns, which the index can supply
    // without touching the rows.
    int n = static_cast<int>(keyFields_.size());
    sqlite3_stmt* st = Prepare(index_ + "\x1f" "key " + kind, [&] {
        std::string s = "SELECT ", order;
        for (int i = 0; i < n; ++i) {
            if (i) {
                s += ", ";
                order += ", ";
            }
            s += KeyColumn(i);
            order += KeyColumn(i) + (keyDesc_[static_cast<std::size_t>(i)] ? " DESC" : " ASC");
        }
        // For an equality seek, an extra column behind the n key columns tells whether the key
        // found starts with the values sought. With keys 4 and 6, a seek for 5 finds 6, the column
        // is 0 and the seek fails.
        if (eqCount > 0) s += ", (" + KeysEqual(eqCount) + ")";
        s += " FROM " + dao_sql::Quote(table_);
        std::string w = where();
        if (!w.empty()) s += " WHERE " + w;
        return s + " ORDER BY " + order + " LIMIT 1";
    });
    bind(st);
    int rc = sqlite3_step(st);
    bool found = rc == SQLITE_ROW && (eqCount == 0 || sqlite3_column_int(st, n) != 0);
    // The key has to be copied before the reset below, which makes the column values invalid.
    if (found) {
        ClearKeys();
        for (int i = 0; i < n; ++i) keys_.push_back(sqlite3_value_dup(sqlite3_column_value(st, i)));
    }
    sqlite3_reset(st);
    if (rc != SQLITE_ROW && rc != SQLITE_DONE) {
        pos_ = Pos::Eof;
        db_->ThrowEngine();
    }
    if (!found) return false;
    cursor_ = Prepare(index_ + "\x1f" "group", [&] {
        return selectList_ + " FROM " + dao_sql::Quote(table_) + " WHERE " + KeysEqual(n) + OrderBy(false);
    });
    BindKeys(cursor_, false);
    // Makes StepCursor look for the next key once the rows of this one are used up.
    tail_ = true;
    return true;
}

// Gives up the running SELECT but keeps the place: row id and key of the current row are enough
// for Resolve to open the walk there again. The key comes from the live row, so it is not stale.
void DaoRecordset::ReleaseCursor() noexcept
{
    if (cursor_ == nullptr) return;
    if (pos_ == Pos::OnRow) {
        CaptureKeys(cursor_);
        keysStale_ = false;
    }
    sqlite3_reset(cursor_);
    cursor_ = nullptr;
    tail_ = false;
}

// The saved key can no longer be relied on after a write, so Resolve will read the row again by
// its row id before it reopens the walk.
void DaoRecordset::OnDatabaseWrite() noexcept
{
    ReleaseCursor();
    if (pos_ == Pos::OnRow) keysStale_ = true;  // the row may have changed or gone
}

// Brings the position to a usable state: the lazy "first row" is fetched, and a current row
// whose statement was dropped gets one again, opened at its key.
void DaoRecordset::RefreshSelect()
{
    // A field appended to the table changes the field count, and then every cached statement has
    // an outdated column list. The place is saved before the list is rebuilt, because
    // ReleaseCursor still needs the old column_ map.
    if (Info().fields.size() != static_cast<std::size_t>(selectFieldCount_)) {
        ReleaseCursor();
        FinalizeAll();
        selectList_ = SelectList();
        selectFieldCount_ = static_cast<int>(Info().fields.size());
    }
}

// Afterwards the position is a row with a live cursor, the end, or a deleted row, and no longer
// "first row". Reads, edits and moves call this before they use cursor_. A row whose cursor is
// still open costs nothing more.
void DaoRecordset::Resolve()
{
    RefreshSelect();
    if (pos_ == Pos::AtFirst) {
        if (groupWise_) {
            pos_ = OpenGroup("first", [] { return std::string(); }, [](sqlite3_stmt*) {}) && StepCursor() ? Pos::OnRow : Pos::Eof;
            keysStale_ = false;
            return;
        }
        cursor_ = Prepare(index_ + "\x1f" "first", [&] { return std::string(selectList_ + " FROM " + dao_sql::Quote(table_) + OrderBy(false)); });
        pos_ = StepCursor() ? Pos::OnRow : Pos::Eof;
        keysStale_ = false;
        return;
    }
    if (pos_ != Pos::OnRow || cursor_ != nullptr) return;
    // The key is missing or may be outdated, so it is read again by row id. If the row is gone,
    // keys_ keeps the old key, from which MoveNext can still go on.
    if (keysStale_ || keys_.size() != keyFields_.size()) {
        sqlite3_stmt* pt = Prepare("\x1f" "point", [&] { return std::string(selectList_ + " FROM " + dao_sql::Quote(table_) + " WHERE rowid = ?1"); });
        sqlite3_bind_int64(pt, 1, rowid_);
        int rc = sqlite3_step(pt);
        if (rc == SQLITE_ROW) CaptureKeys(pt);
        sqlite3_reset(pt);
        if (rc != SQLITE_ROW) {
            if (rc != SQLITE_DONE) {
                pos_ = Pos::Eof;
                db_->ThrowEngine();
            }
            pos_ = Pos::Deleted;
            return;
        }
        keysStale_ = false;
    }
    // The resumed walk includes the saved row, so its first step must return that very row id. If
    // row 7 has vanished and row 9 comes instead, rowid_ is put back to 7 and the position becomes
    // deleted; the next MoveNext then opens after 7 and still returns row 9 rather than skipping
    // it.
    OpenResume(false);
    std::int64_t want = rowid_;
    if (!StepCursor() || rowid_ != want) {
        if (cursor_ != nullptr) sqlite3_reset(cursor_);
        cursor_ = nullptr;
        tail_ = false;
        rowid_ = want;
        pos_ = Pos::Deleted;
    }
}

// ---------------------------------------------------------------------------------------------
// Index, seek, moves

void DaoRecordset::SetCurrentIndex(std::string_view index)
{
    // An empty name selects row id order. The cursor is released before the key fields change,
    // since it saves its key by the old ones. An unknown name throws before index or position are
    // altered, though a pending add or edit is already dropped by then.
    const auto& info = Info();
    ReleaseCursor();
    mode_ = Mode::None;
    std::vector<int> fields;
    std::vector<bool> desc;
    const DaoIndex* found = nullptr;
    if (!index.empty()) {
        for (const DaoIndex& ix : info.indexes) {
            if (ix.name == index) found = &ix;
        }
        if (found == nullptr) {
            throw DaoException(dao_error::kItemNotFound,
                               "項目 '" + std::string(index) + "' がこのコレクションに見つかりません。");
        }
        for (const DaoIndexField& f : found->fields) {
            for (std::size_t i = 0; i < info.fields.size(); ++i) {
                if (info.fields[i].name == f.name) fields.push_back(static_cast<int>(i));
            }
            desc.push_back(f.descending);
        }
    }
    index_ = std::string(index);
    // Primary and unique indexes hold one row per key, so there is nothing to sort within a key
    // and the ordinary single statement does.
    groupWise_ = found != nullptr && !found->primary && !found->unique && !desc.empty() && desc.back();
    keyFields_ = std::move(fields);
    keyDesc_ = std::move(desc);
    ClearKeys();
    pos_ = Pos::AtFirst;
}

bool DaoRecordset::Seek(int opCode, const DaoValue& key)
{
    static const char* const kOps[] = {"<", "<=", "=", ">", ">="};
    if (opCode < 0 || opCode > 4) {
        throw DaoException(dao_error::kInvalidArgument, "比較演算子が正しくありません。");
    }
    return Seek(kOps[opCode], std::vector<DaoValue>{key});
}

bool DaoRecordset::Seek(std::string_view op, const DaoValue& key)
{
    return Seek(op, std::vector<DaoValue>{key});
}

// Fewer values than the index has fields are allowed and compare only the leading fields. A
// successful seek sets the place from which MoveNext goes on in index order, and it does not stop
// where the key ends. When nothing is found the position is the end and the result false.
bool DaoRecordset::Seek(std::string_view op, const std::vector<DaoValue>& keys)
{
    RequireOpen();
    int code = SeekCode(op);
    if (code < 0) throw DaoException(dao_error::kInvalidArgument, "比較演算子が正しくありません。");
    if (keyFields_.empty()) {
        throw DaoException(dao_error::kNoCurrentIndex, "カレント インデックスがないため、この操作は無効です。");
    }
    if (keys.empty() || keys.size() > keyFields_.size()) {
        throw DaoException(dao_error::kInvalidArgument, "キーの数が正しくありません。");
    }
    RefreshSelect();
    ReleaseCursor();
    mode_ = Mode::None;  // a pending add or edit is dropped
    int m = static_cast<int>(keys.size());
    // Forward seeks on such an index go through OpenGroup; code 3, ">", is the one that leaves out
    // the key itself. The name combines operator and number of keys, so "=" with one value is
    // "2:1".
    if (code >= 2 && groupWise_) {
        std::string kind = std::to_string(code) + ":" + std::to_string(m);
        keysStale_ = false;
        bool found = OpenGroup(
            kind.c_str(), [&] { return Compare(m, true, code != 3); },
            [&](sqlite3_stmt* st) {
                for (int i = 0; i < m; ++i)
                    BindValue(st, i + 1, keys[static_cast<std::size_t>(i)], keyFields_[static_cast<std::size_t>(i)]);
            },
            code == 2 ? m : 0);
        pos_ = found && StepCursor() ? Pos::OnRow : Pos::Eof;
        return pos_ == Pos::OnRow;
    }
    std::string kind = index_ + "\x1f" + std::to_string(code) + ":" + std::to_string(m);
    sqlite3_stmt* st = Prepare(kind, [&] {
        std::string from = " FROM " + dao_sql::Quote(table_) + " WHERE ";
        // A search backwards reads the index in reverse and takes one row. With keys 10, 20, 20
        // and 30 in an ascending index, "<=" 25 gives the second of the two rows with 20, and "<"
        // 20 gives the row with 10.
        if (code < 2) {
            return selectList_ + from + Compare(m, false, code == 1) + OrderBy(true) + " LIMIT 1";
        }
        std::string select = selectList_;
        if (code == 2) {
            // A column telling whether the first row found has the key itself.
            select += ", (" + KeysEqual(m) + ")";
        }
        // Even "=" asks for rows at or after the key and checks the first one afterwards: a
        // condition of plain equality would end the walk at the last row of that key.
        return select + from + Compare(m, true, code != 3) + OrderBy(false);
    });
    for (int i = 0; i < m; ++i) BindValue(st, i + 1, keys[static_cast<std::size_t>(i)], keyFields_[static_cast<std::size_t>(i)]);

    keysStale_ = false;
    if (code >= 2) {
        cursor_ = st;
        if (!StepCursor()) {
            pos_ = Pos::Eof;
            return false;
        }
        // The select list fills columns 0 to selectColumns_ - 1, so this is the added column. A
        // value of 0 means that the first row found lies behind the key.
        if (code == 2 && sqlite3_column_int(st, selectColumns_) == 0) {
            sqlite3_reset(st);
            cursor_ = nullptr;
            pos_ = Pos::Eof;
            return false;
        }
        pos_ = Pos::OnRow;
        return true;
    }
    int rc = sqlite3_step(st);
    if (rc == SQLITE_ROW) {
        rowid_ = sqlite3_column_int64(st, 0);
        // The statement yields a single row in reverse order and cannot serve as the cursor of a
        // forward walk. Row id and key are saved instead, and Resolve opens a forward walk there
        // when the row is read.
        CaptureKeys(st);
    }
    sqlite3_reset(st);
    if (rc == SQLITE_ROW) {
        pos_ = Pos::OnRow;
        return true;
    }
    pos_ = Pos::Eof;
    if (rc != SQLITE_DONE) db_->ThrowEngine();
    return false;
}

// Reads nothing yet: the first row is fetched by the next call that needs it, so a Seek right
// after this costs no extra query.
void DaoRecordset::MoveFirst()
{
    RequireOpen();
    ReleaseCursor();
    mode_ = Mode::None;
    pos_ = Pos::AtFirst;
}

void DaoRecordset::MoveNext()
{
    RequireOpen();
    mode_ = Mode::None;
    // From a position of "first row", this fetches the first row and the step below goes on to the
    // second. After the end there is nothing to move from, which is an error and not a silent
    // stop.
    Resolve();
    if (pos_ == Pos::Eof) ThrowNoCurrent();
    if (pos_ == Pos::OnRow) {
        pos_ = StepCursor() ? Pos::OnRow : Pos::Eof;
        return;
    }
    // The current row was deleted: go on after its old place.
    if (keys_.size() != keyFields_.size()) {
        // There is no saved key that fits the current index, for example when MoveLastModified
        // chose a row that has since gone, so the old place cannot be found and the walk ends.
        pos_ = Pos::Eof;
        return;
    }
    OpenResume(true);
    pos_ = StepCursor() ? Pos::OnRow : Pos::Eof;
    keysStale_ = false;
}

// Only an unread first row needs a query here. A deleted current row does not count as the end, so
// a loop may delete a row, call MoveNext and then test this.
bool DaoRecordset::IsEOF()
{
    RequireOpen();
    if (pos_ == Pos::AtFirst) Resolve();
    return pos_ == Pos::Eof;
}

// Only the row id of the written row is known, so its key is marked stale and Resolve looks it up.
// If the row has been deleted since, the error comes with the next read, not here.
void DaoRecordset::MoveLastModified()
{
    RequireOpen();
    if (!haveLastModified_) ThrowNoCurrent();
    ReleaseCursor();
    mode_ = Mode::None;
    rowid_ = lastModified_;
    pos_ = Pos::OnRow;
    keysStale_ = true;
}

// ---------------------------------------------------------------------------------------------
// Fields and edits

DaoValue DaoRecordset::GetField(int ordinal)
{
    FieldAt(ordinal);
    std::size_t o = static_cast<std::size_t>(ordinal);
    // While adding, a field that was not set reads as NULL. While editing, only the fields set so
    // far come from the buffer and the others still from the stored row.
    if (mode_ == Mode::Add || (mode_ == Mode::Edit && touched_[o])) return buffer_[o];
    Resolve();
    if (pos_ == Pos::Deleted) {
        throw DaoException(dao_error::kRecordDeleted, "レコードは削除されています。");
    }
    if (pos_ != Pos::OnRow) ThrowNoCurrent();
    if (column_[o] >= 0) return ColumnValue(cursor_, column_[o], ordinal);
    // A field the walk does not read: the current row's, by itself.
    sqlite3_stmt* one = Prepare("\x1f" "field" + std::to_string(ordinal), [&] {
        return "SELECT " + dao_sql::Quote(Info().fields[o].name) + " FROM " + dao_sql::Quote(table_) + " WHERE rowid = ?1";
    });
    // The row is addressed by its row id and the cursor is left alone, so the walk is not
    // disturbed. No row found means that it was deleted after the cursor had read it.
    sqlite3_bind_int64(one, 1, rowid_);
    const int rc = sqlite3_step(one);
    if (rc != SQLITE_ROW) {
        sqlite3_reset(one);
        if (rc != SQLITE_DONE) db_->ThrowEngine();
        throw DaoException(dao_error::kRecordDeleted, "レコードは削除されています。");
    }
    DaoValue v = ColumnValue(one, 0, ordinal);
    sqlite3_reset(one);
    return v;
}

// Reads `count` neighbouring number fields while resolving the position only once. Checking the
// first and the last ordinal covers those in between. A pending edit, a missing row, a column the
// walk does not read, or a text or binary field sends the whole range through GetField.
void DaoRecordset::ReadInts(int first, int count, std::int64_t* out)
{
    if (count <= 0) return;
    FieldAt(first);
    FieldAt(first + count - 1);
    bool direct = mode_ == Mode::None && (Resolve(), pos_ == Pos::OnRow);
    for (int i = 0; direct && i < count; ++i) {
        const DaoType t = Info().fields[static_cast<std::size_t>(first + i)].type;
        direct = column_[static_cast<std::size_t>(first + i)] >= 0 && t != DaoType::Text && t != DaoType::LongBinary;
    }
    if (!direct) {  // every other case, with GetField's errors
        for (int i = 0; i < count; ++i) out[i] = GetField(first + i).AsInt64();
        return;
    }
    // The walk's own columns; the engine reads NULL as 0, as AsInt64 does.
    for (int i = 0; i < count; ++i) out[i] = sqlite3_column_int64(cursor_, column_[static_cast<std::size_t>(first + i)]);
}

// Returns false for NULL. The text ends at its first NUL byte, and with maxBytes it is cut between
// characters: two double-byte characters, 4 bytes, with a limit of 3 leave 2 bytes.
bool DaoRecordset::ReadText(int ordinal, std::string& out, std::size_t maxBytes)
{
    const DaoField& f = FieldAt(ordinal);
    const std::size_t o = static_cast<std::size_t>(ordinal);
    const bool buffered = mode_ == Mode::Add || (mode_ == Mode::Edit && touched_[o]);
    bool isNull = false;
    bool whole = true;  // whole characters
    if (!buffered && f.type == DaoType::Text && (Resolve(), pos_ == Pos::OnRow) && column_[o] >= 0) {
        // The walk's own column, converted straight into the caller's storage. The engine's
        // text is NUL-terminated and NULL has no text, so one call gives both, and only the
        // text up to its first NUL is converted (what the caller keeps).
        const char* t = reinterpret_cast<const char*>(sqlite3_column_text(cursor_, column_[o]));
        isNull = t == nullptr;
        if (isNull) out.clear();
        else ToCp932(std::string_view(t), out);
    } else {
        // Every other case, with GetField's errors.
        const DaoValue v = GetField(ordinal);
        isNull = v.IsNull();
        out = v.AsText();
        if (const std::size_t nul = out.find('\0'); nul != std::string::npos) out.resize(nul);
        whole = false;  // a value set here may end in half a character
    }
    // A converted text is whole characters: only a longer one needs the walk that finds its cut.
    if (maxBytes != std::string::npos && (out.size() > maxBytes || !whole))
        out.resize(SjisFitLength(out, maxBytes));
    return !isNull;
}

// Checks a value when it is set, so the error comes from the field at fault and not from the later
// Update. NULL passes here, because whether a field needs a value is known only in Update.
void DaoRecordset::CheckValue(int ordinal, const DaoValue& v) const
{
    const DaoField& f = FieldAt(ordinal);
    if (v.IsNull()) return;
    auto mismatch = [&] {
        throw DaoException(dao_error::kTypeMismatch, "データ型が一致しません。(" + f.name + ")");
    };
    auto range = [&](std::int64_t lo, std::int64_t hi) {
        if (v.kind() != DaoValue::Kind::Int) mismatch();
        if (v.AsInt64() < lo || v.AsInt64() > hi) {
            throw DaoException(dao_error::kNumericOverflow, "数値フィールドがオーバーフローしました。(" + f.name + ")");
        }
    };
    switch (f.type) {
    case DaoType::Byte: range(0, 255); break;
    case DaoType::Integer: range(-32768, 32767); break;
    case DaoType::Long: range(std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()); break;
    // The range is that of the 64-bit integer itself, so for this type only the kind of the value
    // can fail.
    case DaoType::Currency: range(std::numeric_limits<std::int64_t>::min(), std::numeric_limits<std::int64_t>::max()); break;
    case DaoType::Text:
        if (v.kind() != DaoValue::Kind::Text) mismatch();
        // The size counts CP932 bytes, not characters: a field of size 10 holds five double-byte
        // characters. A size of 0 sets no limit.
        if (f.size > 0 && v.AsText().size() > static_cast<std::size_t>(f.size)) {
            throw DaoException(dao_error::kFieldTooSmall,
                               "フィールド '" + f.name + "' のサイズが小さすぎるため、データを格納できません。");
        }
        if (v.AsText().empty() && !f.allowZeroLength) {
            throw DaoException(dao_error::kZeroLength,
                               "フィールド '" + f.name + "' には長さ 0 の文字列を入力できません。");
        }
        break;
    case DaoType::LongBinary:
        if (v.kind() == DaoValue::Kind::Int) mismatch();
        break;
    }
}

// CheckValue also refuses a bad ordinal, so a negative one never reaches the buffer. A value that
// is refused leaves the buffer as it was and the add or edit still pending.
void DaoRecordset::SetField(int ordinal, const DaoValue& value)
{
    if (mode_ == Mode::None) {
        throw DaoException(dao_error::kUpdateWithoutEdit, "AddNew または Edit を実行せずに更新しようとしました。");
    }
    CheckValue(ordinal, value);
    std::size_t o = static_cast<std::size_t>(ordinal);
    if (o >= buffer_.size()) {
        buffer_.resize(o + 1);
        touched_.resize(o + 1, false);
    }
    buffer_[o] = value;
    touched_[o] = true;
}

namespace {
// Counts a row write that leaves by an exception on its database (see WriteFailures).
class WriteFailureCount {
public:
    explicit WriteFailureCount(std::uint64_t* counter) : counter_(counter) {}
    ~WriteFailureCount()
    {
        // Comparing with the number at construction tells an exception that left this write from
        // one already under way. Normally 0 becomes 1 and is counted; a write run by a destructor
        // during unwinding starts at 1, and if it succeeds it ends at 1 and is not counted.
        if (counter_ != nullptr && std::uncaught_exceptions() > uncaught_) ++*counter_;
    }
    WriteFailureCount(const WriteFailureCount&) = delete;
    WriteFailureCount& operator=(const WriteFailureCount&) = delete;

private:
    std::uint64_t* counter_;
    int uncaught_ = std::uncaught_exceptions();
};
}  // namespace

// Only prepares an empty buffer: nothing is written before Update, and the current row stays where
// it is. The counter is set up before the first check, so a refusal counts as a failed write too;
// on a closed recordset there is no database to count on.
void DaoRecordset::AddNew()
{
    const WriteFailureCount count(db_ ? &db_->writeFailures_ : nullptr);
    RequireOpen();
    if (db_->IsReadOnly()) {
        throw DaoException(dao_error::kReadOnly, "データベースまたはオブジェクトが読み取り専用のため、更新できません。");
    }
    std::size_t n = Info().fields.size();
    buffer_.assign(n, DaoValue());
    touched_.assign(n, false);
    mode_ = Mode::Add;
}

// Needs an existing current row, whose row id Update will use. The buffer starts empty and is not
// filled from the row, because only the fields that are set get written.
void DaoRecordset::Edit()
{
    const WriteFailureCount count(db_ ? &db_->writeFailures_ : nullptr);
    RequireOpen();
    if (db_->IsReadOnly()) {
        throw DaoException(dao_error::kReadOnly, "データベースまたはオブジェクトが読み取り専用のため、更新できません。");
    }
    Resolve();
    if (pos_ == Pos::Deleted) throw DaoException(dao_error::kRecordDeleted, "レコードは削除されています。");
    if (pos_ != Pos::OnRow) ThrowNoCurrent();
    std::size_t n = Info().fields.size();
    buffer_.assign(n, DaoValue());
    touched_.assign(n, false);
    mode_ = Mode::Edit;
}

void DaoRecordset::CancelUpdate()
{
    mode_ = Mode::None;
}

// The reset comes before the check so that a failed statement, too, is ready to be bound again. It
// does not lose the error, since SQLite keeps it on the connection for ThrowEngine.
void DaoRecordset::ExecWrite(sqlite3_stmt* st, int foreignKeyCode)
{
    int rc = sqlite3_step(st);
    sqlite3_reset(st);
    if (rc != SQLITE_DONE) db_->ThrowEngine(foreignKeyCode);
}

// Checks the buffer first, then drops open cursors, then writes, so a missing value is reported
// before anything is touched. An error on the way leaves the add or edit pending, except when the
// edited row turns out to be deleted.
void DaoRecordset::Update()
{
    const WriteFailureCount count(db_ ? &db_->writeFailures_ : nullptr);
    RequireOpen();
    if (mode_ == Mode::None) {
        throw DaoException(dao_error::kUpdateWithoutEdit, "AddNew または Edit を実行せずに更新しようとしました。");
    }
    const auto& info = Info();
    const std::size_t n = info.fields.size();
    for (std::size_t i = 0; i < n; ++i) {
        // SQLite assigns the auto-increment field itself, so it may stay empty even when it is
        // marked required.
        if (!info.fields[i].required || static_cast<int>(i) == info.rowidField) continue;
        // A new row lacks a value when the field was never set or was set to NULL. An edited row
        // lacks one only when it was set to NULL, since untouched fields keep what is stored.
        bool missing = (mode_ == Mode::Add && (!touched_[i] || buffer_[i].IsNull())) ||
                       (mode_ == Mode::Edit && touched_[i] && buffer_[i].IsNull());
        if (missing) {
            throw DaoException(dao_error::kValueRequired,
                               "フィールド '" + info.fields[i].name + "' には値が必要です。");
        }
    }
    if (mode_ == Mode::Edit && info.rowidField >= 0 && touched_[static_cast<std::size_t>(info.rowidField)]) {
        throw DaoException(dao_error::kNotSupported,
                           "オートナンバー型フィールド '" + info.fields[static_cast<std::size_t>(info.rowidField)].name +
                               "' は更新できません。");
    }
    // The mask names the set of fields to write, so each combination gets its own cached
    // statement. With four fields of which 0 and 2 are set it is "1010", and the statements are
    // "I1010" and "U1010".
    std::string mask(n, '0');
    for (std::size_t i = 0; i < n; ++i) {
        if (touched_[i]) mask[i] = '1';
    }
    // The select list is brought up to date before the write statement is prepared, as rebuilding
    // it finalizes all cached statements. This recordset's own cursor is then released, and
    // BeforeWrite has the others do the same.
    RefreshSelect();
    ReleaseCursor();
    db_->BeforeWrite(this);
    if (mode_ == Mode::Add) {
        sqlite3_stmt* st = Prepare("I" + mask, [&] {
            std::string cols, vals;
            int q = 0;
            for (std::size_t i = 0; i < n; ++i) {
                if (!touched_[i]) continue;
                if (q) {
                    cols += ", ";
                    vals += ", ";
                }
                cols += dao_sql::Quote(info.fields[i].name);
                vals += "?" + std::to_string(++q);
            }
            // When no field was set, the row is still added, with the defaults of the table.
            return "INSERT INTO " + dao_sql::Quote(table_) +
                   (q ? " (" + cols + ") VALUES (" + vals + ")" : std::string(" DEFAULT VALUES"));
        });
        int p = 0;
        for (std::size_t i = 0; i < n; ++i) {
            if (touched_[i]) BindValue(st, ++p, buffer_[i], static_cast<int>(i));
        }
        ExecWrite(st, dao_error::kRelatedRecordRequired);
        // The current position does not move to the new row; MoveLastModified goes there by this
        // row id.
        lastModified_ = sqlite3_last_insert_rowid(db_->Handle());
        haveLastModified_ = true;
        if (info.rowidField >= 0) lastAutoIncrement_ = lastModified_;
        mode_ = Mode::None;
        return;
    }
    // An edit in which no field was set writes nothing but still ends as a success, with the
    // current row as the last modified one.
    if (mask.find('1') != std::string::npos) {
        sqlite3_stmt* st = Prepare("U" + mask, [&] {
            std::string sets;
            int q = 0;
            for (std::size_t i = 0; i < n; ++i) {
                if (!touched_[i]) continue;
                if (q) sets += ", ";
                sets += dao_sql::Quote(info.fields[i].name) + " = ?" + std::to_string(++q);
            }
            // For the mask "1010" the two values take ?1 and ?2 and the row id ?3.
            return "UPDATE " + dao_sql::Quote(table_) + " SET " + sets + " WHERE rowid = ?" + std::to_string(q + 1);
        });
        int p = 0;
        for (std::size_t i = 0; i < n; ++i) {
            if (touched_[i]) BindValue(st, ++p, buffer_[i], static_cast<int>(i));
        }
        sqlite3_bind_int64(st, p + 1, rowid_);
        ExecWrite(st, dao_error::kRelatedRecordRequired);
        // If the key went from 10 to 50, the next MoveNext goes on after 50, because Resolve reads
        // the new key before it reopens the walk.
        keysStale_ = true;  // the row may have moved in the index
        if (sqlite3_changes(db_->Handle()) == 0) {
            // Deleted since Edit (through another recordset or connection): nothing was stored.
            mode_ = Mode::None;
            throw DaoException(dao_error::kRecordDeleted, "レコードは削除されています。");
        }
    }
    lastModified_ = rowid_;
    haveLastModified_ = true;
    mode_ = Mode::None;
}

// Drops a pending add or edit, then removes the current row. A refusal because other rows refer to
// it leaves the position on the row, since the state changes only after the statement has
// succeeded.
void DaoRecordset::Delete()
{
    const WriteFailureCount count(db_ ? &db_->writeFailures_ : nullptr);
    RequireOpen();
    if (db_->IsReadOnly()) {
        throw DaoException(dao_error::kReadOnly, "データベースまたはオブジェクトが読み取り専用のため、更新できません。");
    }
    mode_ = Mode::None;
    Resolve();
    if (pos_ == Pos::Deleted) throw DaoException(dao_error::kRecordDeleted, "レコードは削除されています。");
    if (pos_ != Pos::OnRow) ThrowNoCurrent();
    // Must come while the row still exists: it saves the row's key, from which MoveNext continues
    // after the deletion.
    ReleaseCursor();
    db_->BeforeWrite(this);
    sqlite3_stmt* st = Prepare("\x1f" "delete", [&] { return std::string("DELETE FROM " + dao_sql::Quote(table_) + " WHERE rowid = ?1"); });
    sqlite3_bind_int64(st, 1, rowid_);
    ExecWrite(st, dao_error::kRelatedRecords);
    pos_ = Pos::Deleted;
}
