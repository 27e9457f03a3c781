#include "platform/dao/DaoDatabase.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sqlite3.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/FileIo.h"
#include "platform/SystemError.h"
#include "platform/dao/DaoRecordset.h"
#include "platform/dao/DaoSql.h"

namespace {

bool g_simulateEngineFailure = false;

// What the user reads of an engine failure, from its result code.
std::string EngineErrorText(int rc)
{
    switch (rc & 0xff) {
    case SQLITE_BUSY: return "データベースがほかの処理で使用中です。";
    case SQLITE_LOCKED: return "データベースがロックされています。";
    case SQLITE_READONLY: return "データベースが読み取り専用です。";
    case SQLITE_FULL: return "ディスクの空き容量が足りません。";
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB: return "データベースが破損しています。";
    case SQLITE_CANTOPEN: return "データベースのファイルを開けません。";
    case SQLITE_PERM:
    case SQLITE_AUTH: return "アクセスが許可されていません。";
    case SQLITE_IOERR: return "ディスクの読み書きでエラーが起きました。";
    default: return "データベース エンジンのエラーです（コード " + std::to_string(rc) + "）。";
    }
}

// The most of a database file read through a memory map; the masters stay far below it.
constexpr long long kMmapBytes = 256LL * 1024 * 1024;

// Field attribute bits of the layer's own catalogue tables.
constexpr int kFieldAutoIncrement = 1;
constexpr int kFieldAllowZeroLength = 2;
constexpr int kFieldRequired = 4;
constexpr int kIndexPrimary = 1;
constexpr int kIndexUnique = 2;
constexpr int kIndexRequired = 4;
constexpr int kIndexIgnoreNulls = 8;

// The catalogue: field types, sizes and ordinals, index and relation definitions, kept in the
// file itself so that any copy of the file carries them.
constexpr const char* kCatalogue =
    "CREATE TABLE \"_dao_info\"(key TEXT PRIMARY KEY NOT NULL, value TEXT);"
    "CREATE TABLE \"_dao_field\"(tbl TEXT NOT NULL, ord INTEGER NOT NULL, name TEXT NOT NULL,"
    " type INTEGER NOT NULL, size INTEGER NOT NULL, attrs INTEGER NOT NULL, PRIMARY KEY(tbl, ord));"
    "CREATE TABLE \"_dao_index\"(tbl TEXT NOT NULL, name TEXT NOT NULL, seq INTEGER NOT NULL,"
    " attrs INTEGER NOT NULL, PRIMARY KEY(tbl, name));"
    "CREATE TABLE \"_dao_index_field\"(tbl TEXT NOT NULL, idx TEXT NOT NULL, pos INTEGER NOT NULL,"
    " name TEXT NOT NULL, descending INTEGER NOT NULL, PRIMARY KEY(tbl, idx, pos));"
    "CREATE TABLE \"_dao_relation\"(name TEXT PRIMARY KEY NOT NULL, tbl TEXT NOT NULL,"
    " fld TEXT NOT NULL, ftbl TEXT NOT NULL, ffld TEXT NOT NULL, attrs INTEGER NOT NULL);";

const char* SqlType(DaoType t)
{
    switch (t) {
    case DaoType::Byte: return "TINYINT";
    case DaoType::Integer: return "SMALLINT";
    case DaoType::Long: return "INTEGER";
    case DaoType::Currency: return "BIGINT";
    case DaoType::Text: return "TEXT";
    case DaoType::LongBinary: return "BLOB";
    }
    return "BLOB";
}

std::string LockPath(const std::filesystem::path& path)
{
    return path.string() + "-lock";
}

// True when `path` names the file open as `fd`.
bool NamesFile(const std::string& path, int fd)
{
    struct stat held {}, named {};
    return ::fstat(fd, &held) == 0 && ::lstat(path.c_str(), &named) == 0 && held.st_ino == named.st_ino &&
           held.st_dev == named.st_dev;
}

// The database and its journal companions (the lock file stays: another open may hold it).
void RemoveFiles(const std::filesystem::path& path) noexcept
{
    std::error_code ec;
    std::filesystem::remove(path, ec);
    std::filesystem::remove(path.string() + "-wal", ec);
    std::filesystem::remove(path.string() + "-shm", ec);
}

}  // namespace

// A prepared statement finalized at scope end.
class DaoStmt {
public:
    DaoStmt(DaoDatabase& db, const std::string& sql) : db_(db)
    {
        if (sqlite3_prepare_v2(db.Handle(), sql.c_str(), -1, &st_, nullptr) != SQLITE_OK) {
            db.ThrowEngine();
        }
    }
    ~DaoStmt() { sqlite3_finalize(st_); }
    DaoStmt(const DaoStmt&) = delete;
    DaoStmt& operator=(const DaoStmt&) = delete;
    void Text(int i, std::string_view s)
    {
        sqlite3_bind_text(st_, i, s.data(), static_cast<int>(s.size()), SQLITE_TRANSIENT);
    }
    void Int(int i, std::int64_t v) { sqlite3_bind_int64(st_, i, v); }
    bool Step()
    {
        int rc = sqlite3_step(st_);
        if (rc == SQLITE_ROW) return true;
        if (rc == SQLITE_DONE) return false;
        db_.ThrowEngine();
    }
    void Run()
    {
        Step();
        sqlite3_reset(st_);
    }
    std::string ColText(int i) const
    {
        const unsigned char* t = sqlite3_column_text(st_, i);
        return t ? std::string(reinterpret_cast<const char*>(t),
                               static_cast<std::size_t>(sqlite3_column_bytes(st_, i)))
                 : std::string();
    }
    std::int64_t ColInt(int i) const { return sqlite3_column_int64(st_, i); }

private:
    DaoDatabase& db_;
    sqlite3_stmt* st_ = nullptr;
};


// ---------------------------------------------------------------------------------------------

DaoException::DaoException(int code, std::string description, int sqliteCode)
    : std::runtime_error(description), code_(code), description_(std::move(description)),
      sqliteCode_(sqliteCode)
{
}

std::int64_t DaoValue::AsInt64() const
{
    if (kind_ == Kind::Int) return int_;
    if (kind_ == Kind::Null) return 0;
    throw DaoException(dao_error::kTypeMismatch, "データ型が一致しません。");
}

const std::string& DaoValue::AsText() const
{
    if (kind_ == Kind::Int) {
        throw DaoException(dao_error::kTypeMismatch, "データ型が一致しません。");
    }
    return str_;  // empty for NULL
}

// ---------------------------------------------------------------------------------------------

DaoDatabase::DaoDatabase() = default;

DaoDatabase::~DaoDatabase()
{
    Close();
}

DaoDatabase::EngineFailureForTesting::EngineFailureForTesting()
{
    g_simulateEngineFailure = true;
}

DaoDatabase::EngineFailureForTesting::~EngineFailureForTesting()
{
    g_simulateEngineFailure = false;
}

bool DaoDatabase::TakeDamageReport() noexcept
{
    if (!damaged_ || damageReported_) return false;
    damageReported_ = true;
    return true;
}

void DaoDatabase::RefuseLink(const std::filesystem::path& path, const std::filesystem::path& shown)
{
    std::error_code ec;
    if (std::filesystem::is_symlink(std::filesystem::symlink_status(path, ec))) {
        throw DaoException(dao_error::kCannotOpen,
                           "ファイル '" + shown.string() + "' を開けません。シンボリック リンクは使用できません。");
    }
}

static void CheckEngine()
{
    if (g_simulateEngineFailure || sqlite3_initialize() != SQLITE_OK) {
        throw DaoException(dao_error::kEngineCannotStart,
                           "データベース エンジンを初期化できません。");
    }
}

void DaoDatabase::TakeLock(const std::filesystem::path& path, bool exclusive, bool readOnly)
{
    std::string lockPath = LockPath(path);
    // A planted link (dangling or not) in place of the lock file is refused: O_NOFOLLOW keeps
    // the open from writing, or creating, whatever the link names.
    RefuseLink(lockPath, path);
    int fd = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0666);
    if (fd < 0 && errno == ELOOP) RefuseLink(lockPath, path);
    if (fd < 0) fd = ::open(lockPath.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0 && errno == ELOOP) RefuseLink(lockPath, path);
    if (fd < 0) {
        // A read-only medium where no lock file exists or can be made: nothing can write
        // there, so a read-only open goes on unguarded.
        if (readOnly) return;
        throw DaoException(dao_error::kCannotOpen,
                           "ファイル '" + path.string() + "' を開けません。ロック ファイルを作成できません。");
    }
    const int how = (exclusive ? LOCK_EX : LOCK_SH) | LOCK_NB;
    bool locked = ::flock(fd, how) == 0;
    // A close that removed the lock file between this open and this lock (LeaveNothingBeside)
    // leaves this one holding a file no one else finds: it is taken again by its name.
    for (int tries = 0; locked && tries < 3 && !NamesFile(lockPath, fd); ++tries) {
        ::close(fd);
        fd = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0666);
        if (fd < 0 && readOnly) return;
        if (fd < 0)
            throw DaoException(dao_error::kCannotOpen,
                               "ファイル '" + path.string() + "' を開けません。ロック ファイルを作成できません。");
        locked = ::flock(fd, how) == 0;
    }
    if (!locked) {
        ::close(fd);
        if (exclusive) {
            throw DaoException(dao_error::kFileInUse,
                               "ファイル '" + path.string() + "' は既に使用中です。");
        }
        throw DaoException(dao_error::kOpenedExclusively,
                           "データベース '" + path.string() +
                               "' はほかのユーザーが排他モードで開いているため、開けません。");
    }
    lockFd_ = fd;
    lockPath_ = lockPath;
}

namespace {

// The file as the engine's URI names it, every byte beyond the plain ones escaped, so a name
// with '?', '#' or '%' still names that file.
std::string FileUri(const std::filesystem::path& path)
{
    static const char kHex[] = "0123456789ABCDEF";
    std::string uri = "file:";
    for (const unsigned char c : path.string()) {
        if (std::isalnum(c) || c == '/' || c == '.' || c == '_' || c == '-' || c == '~') {
            uri += static_cast<char>(c);
        } else {
            uri += '%';
            uri += kHex[c >> 4];
            uri += kHex[c & 0xf];
        }
    }
    return uri;
}

// A write-ahead log beside the file with rows in it: the file alone is not the whole data.
bool LogHoldsRows(const std::filesystem::path& path)
{
    struct stat st {};
    return ::lstat((path.string() + "-wal").c_str(), &st) == 0 && st.st_size > 0;
}

}  // namespace

void DaoDatabase::OpenHandle(const std::filesystem::path& path, bool create, bool readOnly, bool immutable)
{
    int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOFOLLOW;  // the engine's own guard against a link
    if (create) flags |= SQLITE_OPEN_CREATE;
    sqlite3* h = nullptr;
    if (immutable) {
        const int rc = sqlite3_open_v2((FileUri(path) + "?immutable=1").c_str(), &h,
                                       SQLITE_OPEN_READONLY | SQLITE_OPEN_URI | SQLITE_OPEN_NOFOLLOW, nullptr);
        if (rc != SQLITE_OK) {
            const std::string engine = h ? sqlite3_errmsg(h) : sqlite3_errstr(rc);
            sqlite3_close_v2(h);
            LogSystemText(path.string(), engine);
            throw DaoException(dao_error::kCannotOpen,
                               "ファイル '" + path.string() + "' を開けません。" + EngineErrorText(rc), rc);
        }
        db_ = h;
        sqlite3_extended_result_codes(db_, 1);
        Exec("PRAGMA query_only=ON");
        if (mapped_) Exec("PRAGMA mmap_size=" + std::to_string(kMmapBytes));
        return;
    }
    // A reader too opens the engine for writing where it may (query_only below keeps it from
    // writing rows): the write-ahead journal and its index, which even a read makes, are then
    // folded back and removed by whichever connection closes last, as a writer's are; a
    // connection that can only read leaves them behind. A linked file, or one that cannot be
    // opened so, is read as before.
    int rc = sqlite3_open_v2(path.string().c_str(), &h, flags, nullptr);
    if (rc != SQLITE_OK && readOnly) {
        sqlite3_close_v2(h);
        h = nullptr;
        rc = sqlite3_open_v2(path.string().c_str(), &h, SQLITE_OPEN_READONLY, nullptr);
    }
    if (rc != SQLITE_OK) {
        // The user reads why in Japanese (the system's error where the engine kept one); the
        // engine's own English text goes to the failure log.
        const std::string engine = h ? sqlite3_errmsg(h) : sqlite3_errstr(rc);
        // The file was found before: a "no such file" the engine kept is from a companion it
        // looked for (its journal), not the cause.
        const int err = h ? sqlite3_system_errno(h) : 0;
        sqlite3_close_v2(h);
        LogSystemText(path.string(), engine);
        throw DaoException(dao_error::kCannotOpen,
                           "ファイル '" + path.string() + "' を開けません。" +
                               (err != 0 && err != ENOENT ? SystemErrorText(err) : EngineErrorText(rc)),
                           rc);
    }
    db_ = h;
    sqlite3_extended_result_codes(db_, 1);
    sqlite3_busy_timeout(db_, 3000);
    Exec("PRAGMA foreign_keys=ON");
    if (readOnly) {
        Exec("PRAGMA query_only=ON");
    } else {
        Exec("PRAGMA journal_mode=WAL");
        // A commit is on the disk when it returns (the log synced at each commit): a unit that
        // spans job files and a ledger row must not come back after a power loss with the files
        // new and the row old.
        Exec("PRAGMA synchronous=FULL");
    }
    // Reads of the main file through a memory map (walks in index order gain most); writes
    // still go through the WAL and the engine's own file calls, and the locking is unchanged.
    // The engine's default is no map, so an unmapped open needs no statement.
    if (mapped_) Exec("PRAGMA mmap_size=" + std::to_string(kMmapBytes));
}

void DaoDatabase::MapFile(bool mapped) noexcept
{
    mapped_ = mapped;
    if (db_ == nullptr) return;
    char sql[48];
    std::snprintf(sql, sizeof sql, "PRAGMA mmap_size=%lld", mapped ? kMmapBytes : 0LL);
    // A failure leaves the reads as they were: the same rows, only at another speed.
    sqlite3_exec(db_, sql, nullptr, nullptr, nullptr);
}

void DaoDatabase::Create(const std::filesystem::path& path, std::string_view locale)
{
    Close();
    CheckEngine();
    std::error_code ec;
    RefuseLink(path, path);
    if (std::filesystem::exists(path, ec)) {
        throw DaoException(dao_error::kDatabaseExists,
                           "データベース '" + path.string() + "' は既に存在します。");
    }
    try {
        TakeLock(path, true, false);
        OpenHandle(path, true, false);
        path_ = path;
        readOnly_ = false;
        exclusive_ = true;
        Exec(std::string("BEGIN;") + kCatalogue);
        DaoStmt info(*this, "INSERT INTO \"_dao_info\"(key, value) VALUES('locale', ?1)");
        info.Text(1, locale);
        info.Run();
        Exec("COMMIT");
        created_ = true;
    } catch (...) {
        bool opened = db_ != nullptr;
        Close();
        if (opened) RemoveFiles(path);
        throw;
    }
}

void DaoDatabase::AbandonCreate() noexcept
{
    if (!created_) return;
    std::filesystem::path path = path_;
    Close();
    RemoveFiles(path);
}

void DaoDatabase::Open(const std::filesystem::path& path, DaoOpenMode mode, bool readOnly)
{
    Close();
    CheckEngine();
    std::error_code ec;
    if (!readOnly) RefuseLink(path, path);
    if (!std::filesystem::is_regular_file(path, ec)) {
        throw DaoException(dao_error::kFileNotFound,
                           "ファイル '" + path.string() + "' が見つかりません。");
    }
    try {
        TakeLock(path, mode == DaoOpenMode::Exclusive, readOnly);
        OpenHandle(path, false, readOnly);
        path_ = path;
        readOnly_ = readOnly;
        exclusive_ = mode == DaoOpenMode::Exclusive;
        try {
            LoadSchema();
        } catch (const DaoException& e) {
            // A write-ahead file on a medium nothing can write (a write-protected stick) leaves
            // the engine no room for the index it keeps beside the file, so even a read is
            // refused: with no log rows beside it, the file alone is the data and is read as
            // one that cannot change.
            const int rc = e.SqliteCode() & 0xff;
            if (!readOnly || (rc != SQLITE_READONLY && rc != SQLITE_CANTOPEN) || LogHoldsRows(path)) throw;
            sqlite3_close_v2(db_);
            db_ = nullptr;
            OpenHandle(path, false, true, true);
            LoadSchema();
        }
    } catch (const DaoException& e) {
        Close();
        if (e.SqliteCode() == SQLITE_NOTADB || e.Code() == dao_error::kItemNotFound ||
            e.Code() == dao_error::kDamaged) {
            throw DaoException(dao_error::kUnrecognizedFormat,
                               "データベースの形式 '" + path.string() + "' を認識できません。",
                               e.SqliteCode());
        }
        throw;
    }
}

void DaoDatabase::Close() noexcept
{
    std::vector<DaoRecordset*> open = recordsets_;
    for (DaoRecordset* rs : open) rs->Close();
    recordsets_.clear();
    if (db_ != nullptr) {
        if (txDepth_ > 0 || readGroup_) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close_v2(db_);
        db_ = nullptr;
    }
    txDepth_ = 0;
    readGroup_ = false;
    if (lockFd_ >= 0) {
        // No other open of the file: the engine's index and an empty log go (a log with rows is
        // the file's own until the next open folds it in), the lock file last, while held.
        if (tidy_ && ::flock(lockFd_, LOCK_EX | LOCK_NB) == 0 && NamesFile(lockPath_, lockFd_)) {
            const std::string file = lockPath_.substr(0, lockPath_.size() - std::strlen("-lock"));
            struct stat wal {};
            ::unlink((file + "-shm").c_str());
            if (::lstat((file + "-wal").c_str(), &wal) == 0 && S_ISREG(wal.st_mode) && wal.st_size == 0)
                ::unlink((file + "-wal").c_str());
            ::unlink(lockPath_.c_str());
        }
        ::close(lockFd_);  // releases the flock
        lockFd_ = -1;
    }
    tables_.clear();
    readOnly_ = false;
    exclusive_ = false;
    created_ = false;
    damaged_ = false;
    damageReported_ = false;
}

sqlite3* DaoDatabase::Handle() const
{
    if (db_ == nullptr) {
        throw DaoException(dao_error::kGeneric, "データベースが開かれていません。");
    }
    return db_;
}

void DaoDatabase::Exec(const std::string& sql)
{
    char* err = nullptr;
    int rc = sqlite3_exec(Handle(), sql.c_str(), nullptr, nullptr, &err);
    sqlite3_free(err);
    if (rc != SQLITE_OK) ThrowEngine();
}

void DaoDatabase::ThrowEngine(int foreignKeyCode) const
{
    int rc = db_ ? sqlite3_extended_errcode(db_) : SQLITE_MISUSE;
    using namespace dao_error;
    switch (rc) {
    case SQLITE_CONSTRAINT_UNIQUE:
    case SQLITE_CONSTRAINT_PRIMARYKEY:
    case SQLITE_CONSTRAINT_ROWID:
        throw DaoException(kDuplicateKey,
                           "インデックス、主キー、またはリレーションシップで値が重複するため、"
                           "テーブルを変更できませんでした。",
                           rc);
    case SQLITE_CONSTRAINT_NOTNULL:
        throw DaoException(kNullInKey, "インデックスまたは主キーには Null 値を使用できません。", rc);
    case SQLITE_CONSTRAINT_FOREIGNKEY:
        if (foreignKeyCode == kRelatedRecords) {
            throw DaoException(kRelatedRecords,
                               "関連するレコードが別のテーブルにあるため、レコードを削除できません。",
                               rc);
        }
        throw DaoException(kRelatedRecordRequired,
                           "関連するレコードが必要なため、レコードを追加または変更できません。", rc);
    default:
        break;
    }
    // Beyond a refused key (which the callers tell in their own words) the user reads the
    // engine's failure in Japanese; its own English text goes to the failure log.
    LogSystemText(path_.string(), db_ ? sqlite3_errmsg(db_) : "no connection");
    switch (rc & 0xff) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        throw DaoException(kLocked, "ほかのユーザーがロックしているため、更新できません。", rc);
    case SQLITE_READONLY:
        throw DaoException(kReadOnly,
                           "データベースまたはオブジェクトが読み取り専用のため、更新できません。", rc);
    case SQLITE_CORRUPT:
        damaged_ = true;
        throw DaoException(kDamaged, "データベース '" + path_.string() + "' は破損しています。", rc);
    case SQLITE_NOTADB:
        throw DaoException(kUnrecognizedFormat,
                           "データベースの形式 '" + path_.string() + "' を認識できません。", rc);
    case SQLITE_FULL:
        throw DaoException(kDiskFull, "ディスクの空き容量が足りません。", rc);
    case SQLITE_IOERR: {
        // The engine's own files (its write-ahead log's index) on a full medium: said as such.
        const int err = db_ ? sqlite3_system_errno(db_) : 0;
        if (err == ENOSPC || err == EDQUOT) throw DaoException(kDiskFull, "ディスクの空き容量が足りません。", rc);
        break;
    }
    case SQLITE_CANTOPEN:
        throw DaoException(kCannotOpen, "ファイル '" + path_.string() + "' を開けません。", rc);
    default:
        break;
    }
    throw DaoException(kGeneric, EngineErrorText(rc), rc);
}

// ---------------------------------------------------------------------------------------------
// Catalogue

void DaoDatabase::LoadSchema()
{
    tables_.clear();
    // The catalogue in one read transaction: the file is locked and checked once for all of it,
    // not once per statement (every open pays this). Nothing is written in it, so its end loses
    // nothing whichever way it goes.
    Exec("BEGIN");
    struct EndRead {
        sqlite3* db;
        ~EndRead()
        {
            if (sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK)
                sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        }
    } endRead{db_};
    {
        // A database of another program (no catalogue of ours) is not taken as one. The engine's
        // own schema answers without a statement; a file it cannot read fails here as a
        // statement would.
        const int rc = sqlite3_table_column_metadata(db_, "main", "_dao_field", nullptr, nullptr, nullptr,
                                                     nullptr, nullptr, nullptr);
        if (rc == SQLITE_ERROR) throw DaoException(dao_error::kItemNotFound, "_dao_field");
        if (rc != SQLITE_OK) ThrowEngine();
    }
    {
        DaoStmt st(*this, "SELECT tbl, name, type, size, attrs FROM \"_dao_field\" ORDER BY tbl, ord");
        while (st.Step()) {
            TableInfo& t = tables_[st.ColText(0)];
            t.name = st.ColText(0);
            DaoField f;
            f.name = st.ColText(1);
            f.type = static_cast<DaoType>(st.ColInt(2));
            f.size = static_cast<int>(st.ColInt(3));
            int a = static_cast<int>(st.ColInt(4));
            f.autoIncrement = (a & kFieldAutoIncrement) != 0;
            f.allowZeroLength = (a & kFieldAllowZeroLength) != 0;
            f.required = (a & kFieldRequired) != 0;
            if (f.autoIncrement) t.rowidField = static_cast<int>(t.fields.size());
            t.fields.push_back(std::move(f));
        }
    }
    {
        DaoStmt st(*this, "SELECT tbl, name, attrs FROM \"_dao_index\" ORDER BY tbl, seq");
        while (st.Step()) {
            auto it = tables_.find(st.ColText(0));
            if (it == tables_.end()) continue;
            DaoIndex ix;
            ix.name = st.ColText(1);
            int a = static_cast<int>(st.ColInt(2));
            ix.primary = (a & kIndexPrimary) != 0;
            ix.unique = (a & kIndexUnique) != 0;
            ix.required = (a & kIndexRequired) != 0;
            ix.ignoreNulls = (a & kIndexIgnoreNulls) != 0;
            it->second.indexes.push_back(std::move(ix));
        }
    }
    {
        DaoStmt st(*this,
                "SELECT tbl, idx, name, descending FROM \"_dao_index_field\" ORDER BY tbl, idx, pos");
        while (st.Step()) {
            auto it = tables_.find(st.ColText(0));
            if (it == tables_.end()) continue;
            std::string idx = st.ColText(1);
            for (DaoIndex& ix : it->second.indexes) {
                if (ix.name == idx) ix.fields.push_back({st.ColText(2), st.ColInt(3) != 0});
            }
        }
    }
    // A file may come from outside: a catalogue that does not describe its tables soundly (a
    // field named twice, an unknown type, an index without fields or on a missing field) is
    // not taken as a database of this layer.
    for (const auto& [name, t] : tables_) {
        for (std::size_t i = 0; i < t.fields.size(); ++i) {
            const DaoField& f = t.fields[i];
            bool bad = f.type < DaoType::Byte || f.type > DaoType::LongBinary;
            for (std::size_t j = 0; j < i && !bad; ++j) bad = t.fields[j].name == f.name;
            if (bad) throw DaoException(dao_error::kItemNotFound, name + "." + f.name);
        }
        for (const DaoIndex& ix : t.indexes) {
            bool bad = ix.fields.empty();
            for (const DaoIndexField& f : ix.fields) {
                bad = bad || std::none_of(t.fields.begin(), t.fields.end(),
                                          [&](const DaoField& x) { return x.name == f.name; });
            }
            if (bad) throw DaoException(dao_error::kItemNotFound, name + "." + ix.name);
        }
    }
}

bool DaoDatabase::TableExists(std::string_view table) const
{
    return tables_.find(table) != tables_.end();
}

const DaoDatabase::TableInfo& DaoDatabase::Table(std::string_view name) const
{
    auto it = tables_.find(name);
    if (it == tables_.end()) {
        throw DaoException(dao_error::kItemNotFound,
                           "項目 '" + std::string(name) + "' がこのコレクションに見つかりません。");
    }
    return it->second;
}

std::vector<DaoRelation> DaoDatabase::Relations() const
{
    std::vector<DaoRelation> out;
    DaoStmt st(const_cast<DaoDatabase&>(*this),
            "SELECT name, tbl, fld, ftbl, ffld, attrs FROM \"_dao_relation\" ORDER BY rowid");
    while (st.Step()) {
        out.push_back({st.ColText(0), st.ColText(1), st.ColText(2), st.ColText(3), st.ColText(4),
                       static_cast<long>(st.ColInt(5))});
    }
    return out;
}

static bool IsKeyField(const DaoDatabase::TableInfo& info, const std::string& field)
{
    for (const DaoIndex& ix : info.indexes) {
        for (const DaoIndexField& f : ix.fields) {
            if (f.name == field) return true;
        }
    }
    return false;
}

std::string DaoDatabase::CreateTableSql(const TableInfo& info, const std::string& sqlName) const
{
    std::string sql = "CREATE TABLE " + dao_sql::Quote(sqlName) + "(";
    for (std::size_t i = 0; i < info.fields.size(); ++i) {
        const DaoField& f = info.fields[i];
        if (i) sql += ", ";
        sql += dao_sql::Quote(f.name);
        sql += ' ';
        if (static_cast<int>(i) == info.rowidField) {
            sql += "INTEGER PRIMARY KEY AUTOINCREMENT";
            continue;
        }
        sql += SqlType(f.type);
        if (f.required || IsKeyField(info, f.name)) sql += " NOT NULL";
    }
    for (const DaoRelation& r : Relations()) {
        if (r.foreignTable != info.name || (r.attributes & dao_relation::kDontEnforce)) continue;
        sql += ", FOREIGN KEY(" + dao_sql::Quote(r.foreignField) + ") REFERENCES " +
               dao_sql::Quote(r.table) + "(" + dao_sql::Quote(r.field) + ")";
        if (r.attributes & dao_relation::kDeleteCascade) sql += " ON DELETE CASCADE";
        if (r.attributes & dao_relation::kUpdateCascade) sql += " ON UPDATE CASCADE";
    }
    sql += ")";
    return sql;
}

std::vector<std::string> DaoDatabase::CreateIndexSql(const TableInfo& info) const
{
    std::vector<std::string> out;
    for (const DaoIndex& ix : info.indexes) {
        if (info.rowidField >= 0 && ix.fields.size() == 1 &&
            ix.fields[0].name == info.fields[info.rowidField].name) {
            continue;  // the row id itself orders this index
        }
        std::string sql = (ix.primary || ix.unique) ? "CREATE UNIQUE INDEX " : "CREATE INDEX ";
        sql += dao_sql::Quote(info.name + "." + ix.name) + " ON " + dao_sql::Quote(info.name) + "(";
        for (std::size_t i = 0; i < ix.fields.size(); ++i) {
            if (i) sql += ", ";
            sql += dao_sql::Quote(ix.fields[i].name) + (ix.fields[i].descending ? " DESC" : " ASC");
        }
        sql += ")";
        out.push_back(std::move(sql));
    }
    return out;
}

void DaoDatabase::CreateTable(const DaoTable& table)
{
    Handle();
    if (TableExists(table.name)) {
        throw DaoException(dao_error::kTableExists, "テーブル '" + table.name + "' は既に存在します。");
    }
    TableInfo info;
    info.name = table.name;
    info.fields = table.fields;
    info.indexes = table.indexes;
    auto hasField = [&](const std::string& n) {
        return std::any_of(info.fields.begin(), info.fields.end(),
                           [&](const DaoField& f) { return f.name == n; });
    };
    for (std::size_t i = 0; i < info.fields.size(); ++i) {
        for (std::size_t j = 0; j < i; ++j) {
            if (info.fields[i].name == info.fields[j].name) {
                throw DaoException(dao_error::kInvalidArgument,
                                   "フィールド名 '" + info.fields[i].name + "' が重複しています。");
            }
        }
    }
    for (DaoIndex& ix : info.indexes) {
        if (ix.primary) ix.unique = true;
        if (ix.fields.empty()) {
            throw DaoException(dao_error::kInvalidArgument, "インデックス '" + ix.name + "' にフィールドがありません。");
        }
        for (const DaoIndexField& f : ix.fields) {
            if (!hasField(f.name)) {
                throw DaoException(dao_error::kItemNotFound,
                                   "項目 '" + f.name + "' がこのコレクションに見つかりません。");
            }
        }
    }
    for (std::size_t i = 0; i < info.fields.size(); ++i) {
        const DaoField& f = info.fields[i];
        if (!f.autoIncrement) continue;
        bool isPrimary = f.type == DaoType::Long && info.rowidField < 0 &&
                         std::any_of(info.indexes.begin(), info.indexes.end(), [&](const DaoIndex& ix) {
                             return ix.primary && ix.fields.size() == 1 && ix.fields[0].name == f.name;
                         });
        if (!isPrimary) {
            throw DaoException(dao_error::kNotSupported,
                               "オートナンバー型フィールド '" + f.name +
                                   "' は、主キーの唯一のフィールドである長整数型に限られます。");
        }
        info.rowidField = static_cast<int>(i);
    }

    BeforeWrite(nullptr);
    DaoTransaction tx(*this);
    Exec(CreateTableSql(info, info.name));
    for (const std::string& sql : CreateIndexSql(info)) Exec(sql);
    {
        DaoStmt st(*this, "INSERT INTO \"_dao_field\"(tbl, ord, name, type, size, attrs) VALUES(?1,?2,?3,?4,?5,?6)");
        for (std::size_t i = 0; i < info.fields.size(); ++i) {
            const DaoField& f = info.fields[i];
            st.Text(1, info.name);
            st.Int(2, static_cast<std::int64_t>(i));
            st.Text(3, f.name);
            st.Int(4, static_cast<int>(f.type));
            st.Int(5, f.size);
            st.Int(6, (f.autoIncrement ? kFieldAutoIncrement : 0) |
                          (f.allowZeroLength ? kFieldAllowZeroLength : 0) | (f.required ? kFieldRequired : 0));
            st.Run();
        }
    }
    {
        DaoStmt st(*this, "INSERT INTO \"_dao_index\"(tbl, name, seq, attrs) VALUES(?1,?2,?3,?4)");
        DaoStmt sf(*this,
                "INSERT INTO \"_dao_index_field\"(tbl, idx, pos, name, descending) VALUES(?1,?2,?3,?4,?5)");
        for (std::size_t i = 0; i < info.indexes.size(); ++i) {
            const DaoIndex& ix = info.indexes[i];
            st.Text(1, info.name);
            st.Text(2, ix.name);
            st.Int(3, static_cast<std::int64_t>(i));
            st.Int(4, (ix.primary ? kIndexPrimary : 0) | (ix.unique ? kIndexUnique : 0) |
                          (ix.required ? kIndexRequired : 0) | (ix.ignoreNulls ? kIndexIgnoreNulls : 0));
            st.Run();
            for (std::size_t p = 0; p < ix.fields.size(); ++p) {
                sf.Text(1, info.name);
                sf.Text(2, ix.name);
                sf.Int(3, static_cast<std::int64_t>(p));
                sf.Text(4, ix.fields[p].name);
                sf.Int(5, ix.fields[p].descending ? 1 : 0);
                sf.Run();
            }
        }
    }
    tx.Commit();
    tables_[info.name] = std::move(info);
}

void DaoDatabase::CreateRelation(const DaoRelation& r)
{
    const TableInfo& primary = Table(r.table);
    const TableInfo& foreign = Table(r.foreignTable);
    auto has = [](const TableInfo& t, const std::string& n) {
        return std::any_of(t.fields.begin(), t.fields.end(), [&](const DaoField& f) { return f.name == n; });
    };
    if (!has(primary, r.field) || !has(foreign, r.foreignField)) {
        throw DaoException(dao_error::kItemNotFound, "リレーションシップ '" + r.name + "' のフィールドが見つかりません。");
    }
    for (const DaoRelation& old : Relations()) {
        if (old.name == r.name) {
            throw DaoException(dao_error::kInvalidArgument,
                               "リレーションシップ '" + r.name + "' は既に存在します。");
        }
    }
    bool enforced = (r.attributes & dao_relation::kDontEnforce) == 0;
    if (enforced && txDepth_ > 0) {
        throw DaoException(dao_error::kNotSupported,
                           "トランザクションの中ではリレーションシップを作成できません。");
    }
    BeforeWrite(nullptr);
    // The foreign table is rebuilt with its new constraint; the rows are copied over with the
    // constraint checks off, then checked in one pass.
    if (enforced) Exec("PRAGMA foreign_keys=OFF");
    try {
        DaoTransaction tx(*this);
        DaoStmt st(*this, "INSERT INTO \"_dao_relation\"(name, tbl, fld, ftbl, ffld, attrs) VALUES(?1,?2,?3,?4,?5,?6)");
        st.Text(1, r.name);
        st.Text(2, r.table);
        st.Text(3, r.field);
        st.Text(4, r.foreignTable);
        st.Text(5, r.foreignField);
        st.Int(6, r.attributes);
        st.Run();
        if (enforced) {
            RebuildTable(r.foreignTable);
            DaoStmt check(*this, "PRAGMA foreign_key_check(" + dao_sql::Quote(r.foreignTable) + ")");
            if (check.Step()) {
                throw DaoException(dao_error::kRelatedRecordRequired,
                                   "テーブル '" + r.foreignTable +
                                       "' に関連するレコードのない行があるため、リレーションシップを作成できません。");
            }
        }
        tx.Commit();
    } catch (...) {
        if (enforced) sqlite3_exec(db_, "PRAGMA foreign_keys=ON", nullptr, nullptr, nullptr);
        throw;
    }
    if (enforced) Exec("PRAGMA foreign_keys=ON");
}

void DaoDatabase::RebuildTable(const std::string& table)
{
    const TableInfo& info = Table(table);
    std::string tmp = table + "._dao_rebuild";
    Exec(CreateTableSql(info, tmp));
    Exec("INSERT INTO " + dao_sql::Quote(tmp) + " SELECT * FROM " + dao_sql::Quote(table));
    Exec("DROP TABLE " + dao_sql::Quote(table));
    Exec("ALTER TABLE " + dao_sql::Quote(tmp) + " RENAME TO " + dao_sql::Quote(table));
    for (const std::string& sql : CreateIndexSql(info)) Exec(sql);
}

void DaoDatabase::AppendFieldTo(const std::string& table, const DaoField& field)
{
    const TableInfo& info = Table(table);
    for (const DaoField& f : info.fields) {
        if (f.name == field.name) {
            throw DaoException(dao_error::kInvalidArgument, "フィールド名 '" + field.name + "' が重複しています。");
        }
    }
    if (field.autoIncrement || field.required) {
        throw DaoException(dao_error::kNotSupported,
                           "既存のテーブルにはこの種類のフィールドを追加できません。");
    }
    BeforeWrite(nullptr);
    for (DaoRecordset* rs : recordsets_) {
        if (rs->table_ == table) rs->FinalizeAll();
    }
    DaoTransaction tx(*this);
    Exec("ALTER TABLE " + dao_sql::Quote(table) + " ADD COLUMN " + dao_sql::Quote(field.name) + " " +
         SqlType(field.type));
    DaoStmt st(*this, "INSERT INTO \"_dao_field\"(tbl, ord, name, type, size, attrs) VALUES(?1,?2,?3,?4,?5,?6)");
    st.Text(1, table);
    st.Int(2, static_cast<std::int64_t>(info.fields.size()));
    st.Text(3, field.name);
    st.Int(4, static_cast<int>(field.type));
    st.Int(5, field.size);
    st.Int(6, field.allowZeroLength ? kFieldAllowZeroLength : 0);
    st.Run();
    tx.Commit();
    tables_[table].fields.push_back(field);
}

// ---------------------------------------------------------------------------------------------
// Transactions and recordsets

bool DaoDatabase::BeginReadGroup() noexcept
{
    if (db_ == nullptr || txDepth_ > 0 || readGroup_ || !sqlite3_get_autocommit(db_)) return false;
    readGroup_ = sqlite3_exec(db_, "BEGIN", nullptr, nullptr, nullptr) == SQLITE_OK;
    return readGroup_;
}

void DaoDatabase::EndReadGroup() noexcept
{
    if (!readGroup_) return;
    readGroup_ = false;
    if (db_ == nullptr || sqlite3_get_autocommit(db_)) return;
    // Nothing was written in the group, so a failed commit loses nothing.
    if (sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) {
        sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    }
}

void DaoDatabase::BeginTrans()
{
    if (txDepth_ == 0) {
        EndReadGroup();
        Exec(readOnly_ ? "BEGIN" : "BEGIN IMMEDIATE");
        ++txSerial_;
    } else {
        Exec("SAVEPOINT dao_" + std::to_string(txDepth_));
    }
    ++txDepth_;
}

void DaoDatabase::CommitTrans()
{
    if (txDepth_ == 0) {
        throw DaoException(dao_error::kInvalidArgument, "トランザクションが開始されていません。");
    }
    if (txDepth_ > 1) {
        Exec("RELEASE dao_" + std::to_string(txDepth_ - 1));
        --txDepth_;
        return;
    }
    try {
        Exec("COMMIT");
        txDepth_ = 0;
    } catch (...) {
        Rollback();
        throw;
    }
}

void DaoDatabase::Rollback()
{
    if (txDepth_ == 0) return;
    BeforeWrite(nullptr);  // open statements would be aborted by the rollback
    ++txSerial_;           // rows removed meanwhile may be back
    if (txDepth_ > 1) {
        std::string sp = "dao_" + std::to_string(txDepth_ - 1);
        --txDepth_;
        Exec("ROLLBACK TO " + sp + "; RELEASE " + sp);
        return;
    }
    txDepth_ = 0;
    sqlite3_exec(Handle(), "ROLLBACK", nullptr, nullptr, nullptr);
}

void DaoDatabase::Register(DaoRecordset* rs)
{
    recordsets_.push_back(rs);
}

void DaoDatabase::Unregister(DaoRecordset* rs)
{
    recordsets_.erase(std::remove(recordsets_.begin(), recordsets_.end(), rs), recordsets_.end());
}

void DaoDatabase::BeforeWrite(DaoRecordset* writer) noexcept
{
    for (DaoRecordset* rs : recordsets_) {
        if (rs != writer) rs->OnDatabaseWrite();
    }
    // A write inside a read group would turn it into a write transaction left open.
    EndReadGroup();
}

// ---------------------------------------------------------------------------------------------

DaoTableDef::DaoTableDef(DaoDatabase& db, std::string_view table) : db_(&db), name_(table)
{
    db.Table(table);
}

int DaoTableDef::FieldCount() const
{
    return static_cast<int>(db_->Table(name_).fields.size());
}

std::vector<std::string> DaoTableDef::FieldNames() const
{
    std::vector<std::string> out;
    for (const DaoField& f : db_->Table(name_).fields) out.push_back(f.name);
    return out;
}

const DaoField& DaoTableDef::Field(int ordinal) const
{
    const auto& fields = db_->Table(name_).fields;
    if (ordinal < 0 || ordinal >= static_cast<int>(fields.size())) {
        throw DaoException(dao_error::kItemNotFound, "項目がこのコレクションに見つかりません。");
    }
    return fields[static_cast<std::size_t>(ordinal)];
}

void DaoTableDef::AppendField(const DaoField& field)
{
    db_->AppendFieldTo(name_, field);
}
