// A database file of the system: SQLite underneath, shaped after what the database classes call
// (create with tables, indexes and relations; open shared, exclusive or read-only; table
// definitions; transactions). Rows are reached through DaoRecordset.
//
// Every call that fails throws DaoException; database classes catch it at the call.
//
// Files: the database itself (any name, e.g. "得意先.mdb"), SQLite's "-wal" and "-shm"
// companions, and "<file>-lock", on which opens take an advisory lock (flock): an exclusive
// open holds it exclusively, a shared or read-only open holds it shared. So an exclusive open
// fails while any other open (this process or another) holds the file, and a shared open fails
// while an exclusive one does — as the old engine's exclusive mode behaved.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dao/DaoException.h"
#include "platform/dao/DaoSchema.h"

struct sqlite3;
struct sqlite3_stmt;
class DaoRecordset;
class DaoDatabase;

enum class DaoOpenMode { Shared, Exclusive };

// An existing table's definition, opened by name from an open database.
class DaoTableDef {
public:
    DaoTableDef(DaoDatabase& db, std::string_view table);

    const std::string& Name() const { return name_; }
    int FieldCount() const;
    // Field names in ordinal order.
    std::vector<std::string> FieldNames() const;
    const DaoField& Field(int ordinal) const;
    // Appends a field at the end (next ordinal). Rows already stored hold NULL in it. Not for
    // auto-increment fields, fields of an index, or required fields.
    void AppendField(const DaoField& field);

private:
    DaoDatabase* db_;
    std::string name_;
};

class DaoDatabase {
public:
    DaoDatabase();
    ~DaoDatabase();  // closes
    DaoDatabase(const DaoDatabase&) = delete;
    DaoDatabase& operator=(const DaoDatabase&) = delete;

    // Creates a new database file (error kDatabaseExists when the file exists) and leaves it
    // open exclusively for writing, in WAL mode. Then CreateTable / CreateRelation, then Close.
    void Create(const std::filesystem::path& path, std::string_view locale = kDaoLangGeneral);

    // After a failed creation: closes the file this object created and removes it, so that a
    // half-made file does not stop every later open (the next open creates it again). Does
    // nothing when this object did not create the open file.
    void AbandonCreate() noexcept;

    // Opens an existing file. Read-only opens refuse every write (kReadOnly).
    void Open(const std::filesystem::path& path, DaoOpenMode mode, bool readOnly);

    // Closes every recordset still open on this database, then the file. No-op when closed.
    void Close() noexcept;
    bool IsOpen() const { return db_ != nullptr; }
    // Reads of the file go through a memory map from each open on (a connection that reads
    // its pages again and again gains most). A connection opened for one pass over its rows,
    // then closed, reads better without it: each first touch of a mapped page costs a page
    // fault, more than reading the page. Only speed changes. The choice also holds for this
    // object's later opens: made before Open, the file is never mapped at all, which spares a
    // short write pass (an import) both setting the map up and tearing it down at close.
    void MapFile(bool mapped) noexcept;
    bool IsReadOnly() const { return readOnly_; }
    bool IsExclusive() const { return exclusive_; }
    const std::filesystem::path& Path() const { return path_; }
    // A file on a medium the user takes away (a backup destination): each close that finds no
    // other open of the file removes what the engine and the layer keep beside it (the lock file,
    // the log's index, an empty log), also after a failed open. Holds for this object's later
    // opens; set before Open.
    void LeaveNothingBeside(bool tidy) noexcept { tidy_ = tidy; }

    // Creates a table with its fields (in ordinal order) and indexes; the "create, then append"
    // of a table definition in one step. Key columns of every index are NOT NULL.
    void CreateTable(const DaoTable& table);
    // Creates a relation between two existing tables. Enforced relations are built into the
    // foreign table (rebuilt when needed); not inside a transaction.
    void CreateRelation(const DaoRelation& relation);

    bool TableExists(std::string_view table) const;
    DaoTableDef OpenTableDef(std::string_view table) { return DaoTableDef(*this, table); }
    std::vector<DaoRelation> Relations() const;

    // Transactions: the writes of one user action go into one. Nested calls use savepoints.
    // A rollback leaves open recordsets positioned where they were (re-read from the file).
    void BeginTrans();
    void CommitTrans();
    void Rollback();
    int TransactionDepth() const { return txDepth_; }
    // 0 outside a transaction; inside one, a number that changes with each transaction begun and
    // each rollback. While it stays the same, no other connection has written to the file (the
    // transaction holds the write lock) and no row removed has come back.
    std::uint64_t TransactionSerial() const { return txDepth_ > 0 ? txSerial_ : 0; }

    // Tests only: while one of these lives, every Create or Open fails as if the engine could
    // not start (2000). Scoped, so a failing test cannot leave the engine "missing".
    class EngineFailureForTesting {
    public:
        EngineFailureForTesting();
        ~EngineFailureForTesting();
        EngineFailureForTesting(const EngineFailureForTesting&) = delete;
        EngineFailureForTesting& operator=(const EngineFailureForTesting&) = delete;
    };

    // A damaged file: the first caller after the engine found a damaged page gets true (and
    // reports it); later callers get false, so the damage is reported once per open.
    bool TakeDamageReport() noexcept;

    // How many row writes (AddNew, Edit, Update, Delete) have failed on this database since it
    // was made; a group of writes compares it before and after, so a failure that its caller
    // caught still spoils the group.
    std::uint64_t WriteFailures() const noexcept { return writeFailures_; }

    struct TableInfo {
        std::string name;
        std::vector<DaoField> fields;
        std::vector<DaoIndex> indexes;
        int rowidField = -1;  // ordinal of the auto-increment field that is the row id, or -1
    };
    // The catalogue entry of a table (read-only).
    const TableInfo& Table(std::string_view name) const;  // kItemNotFound when missing

private:
    friend class DaoTableDef;
    friend class DaoRecordset;
    friend class DaoStmt;
    friend struct DaoDatabaseInternals;  // tests and benchmarks that look under the layer
    friend class DaoReadGroup;

    // The layer's own members: the database classes reach rows only through DaoRecordset.
    sqlite3* Handle() const;                              // kGeneric when closed
    void Register(DaoRecordset* rs);
    void Unregister(DaoRecordset* rs);
    // Called before every write: the other recordsets drop their open statements (keeping
    // their position), so no SELECT runs over rows changed under it.
    void BeforeWrite(DaoRecordset* writer) noexcept;
    // Runs one statement with no result rows; maps engine errors to DaoException.
    void Exec(const std::string& sql);
    // Throws the DaoException for the connection's last engine error. A foreign-key failure
    // takes `foreignKeyCode` (kRelatedRecordRequired on add/change, kRelatedRecords on delete).
    // A damaged page is remembered for TakeDamageReport.
    [[noreturn]] void ThrowEngine(int foreignKeyCode = dao_error::kRelatedRecordRequired) const;
    // Refuses a path that is a symbolic link (dangling or not): nothing is opened for writing
    // or created through one.
    static void RefuseLink(const std::filesystem::path& path, const std::filesystem::path& shown);

    void OpenHandle(const std::filesystem::path& path, bool create, bool readOnly, bool immutable = false);
    void TakeLock(const std::filesystem::path& path, bool exclusive, bool readOnly);
    void LoadSchema();
    void RebuildTable(const std::string& table);
    std::string CreateTableSql(const TableInfo& info, const std::string& sqlName) const;
    std::vector<std::string> CreateIndexSql(const TableInfo& info) const;
    void AppendFieldTo(const std::string& table, const DaoField& field);
    bool BeginReadGroup() noexcept;
    void EndReadGroup() noexcept;

    sqlite3* db_ = nullptr;
    int lockFd_ = -1;
    std::string lockPath_;  // of lockFd_
    bool tidy_ = false;     // see LeaveNothingBeside
    bool readOnly_ = false;
    bool exclusive_ = false;
    bool created_ = false;  // this object created the open file
    int txDepth_ = 0;
    std::uint64_t txSerial_ = 0;
    bool readGroup_ = false;
    bool mapped_ = true;  // see MapFile
    std::filesystem::path path_;
    std::map<std::string, TableInfo, std::less<>> tables_;
    std::vector<DaoRecordset*> recordsets_;
    mutable bool damaged_ = false;
    bool damageReported_ = false;
    std::uint64_t writeFailures_ = 0;
};

// One user action's many reads (a walk, a look-up per row) in one read transaction: the engine
// takes and checks its file lock once instead of at every statement, and the reads see one
// state of the file. A write or a transaction begun meanwhile ends the group first. Does nothing
// inside a transaction or another group, or when the file is closed.
class DaoReadGroup {
public:
    explicit DaoReadGroup(DaoDatabase& db) noexcept : db_(db.BeginReadGroup() ? &db : nullptr) {}
    ~DaoReadGroup()
    {
        if (db_ != nullptr) db_->EndReadGroup();
    }
    DaoReadGroup(const DaoReadGroup&) = delete;
    DaoReadGroup& operator=(const DaoReadGroup&) = delete;

private:
    DaoDatabase* db_;
};

// One user action's writes: begins on construction, rolls back on destruction unless
// Commit was called.
class DaoTransaction {
public:
    explicit DaoTransaction(DaoDatabase& db) : db_(&db) { db_->BeginTrans(); }
    ~DaoTransaction()
    {
        if (db_ != nullptr) {
            try {
                db_->Rollback();
            } catch (...) {
            }
        }
    }
    DaoTransaction(const DaoTransaction&) = delete;
    DaoTransaction& operator=(const DaoTransaction&) = delete;

    void Commit()
    {
        DaoDatabase* db = db_;
        db_ = nullptr;
        db->CommitTrans();
    }

private:
    DaoDatabase* db_;
};
