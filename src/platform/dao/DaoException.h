// Errors of the database layer. Every failure of the engine (SQLite) or of a rule of the layer
// surfaces as a DaoException carrying a numeric code and a description for the user. The codes
// keep the numbering the database classes test for (2000: the engine cannot start).
#pragma once

#include <stdexcept>
#include <string>

namespace dao_error {
inline constexpr int kEngineCannotStart = 2000;  // the engine cannot be initialised
inline constexpr int kGeneric = 3000;            // any other engine failure (its text follows)
inline constexpr int kNoCurrentRecord = 3021;    // no current row (end, failed seek)
inline constexpr int kUpdateWithoutEdit = 3020;  // Update/SetField without AddNew or Edit
inline constexpr int kDuplicateKey = 3022;       // a unique or primary index would hold a twin
inline constexpr int kFileNotFound = 3024;       // the database file does not exist
inline constexpr int kDiskFull = 3026;           // no space left
inline constexpr int kReadOnly = 3027;           // write on a read-only open
inline constexpr int kFileInUse = 3045;          // exclusive open while someone has the file
inline constexpr int kCannotOpen = 3051;         // the file cannot be opened (rights, path)
inline constexpr int kNullInKey = 3058;          // an index key column left without a value
inline constexpr int kTableExists = 3010;        // a table of that name exists already
inline constexpr int kNoCurrentIndex = 3019;     // Seek without a current index
inline constexpr int kFieldTooSmall = 3163;      // text longer than the field's size
inline constexpr int kRecordDeleted = 3167;      // the current row was deleted
inline constexpr int kRelatedRecords = 3200;     // delete refused: rows of another table refer
inline constexpr int kRelatedRecordRequired = 3201;  // add/change refused: no parent row
inline constexpr int kDatabaseExists = 3204;     // create over an existing file
inline constexpr int kInvalidArgument = 3001;    // a bad operator, ordinal or value
inline constexpr int kNotSupported = 3251;       // an operation this layer does not offer
inline constexpr int kLocked = 3260;             // another connection holds a write lock
inline constexpr int kItemNotFound = 3265;       // no table, field or index of that name
inline constexpr int kValueRequired = 3314;      // a required field left without a value
inline constexpr int kZeroLength = 3315;         // empty text in a field that refuses it
inline constexpr int kUnrecognizedFormat = 3343; // not a database of this layer
inline constexpr int kDamaged = 3049;            // the engine found a damaged page
inline constexpr int kNumericOverflow = 3349;    // number out of the field type's range
inline constexpr int kOpenedExclusively = 3356;  // shared open while someone holds it exclusively
inline constexpr int kTypeMismatch = 3421;       // value of the wrong kind for the field
}  // namespace dao_error

class DaoException : public std::runtime_error {
public:
    DaoException(int code, std::string description, int sqliteCode = 0);

    // The layer's error code (see dao_error).
    int Code() const { return code_; }
    // Text for the user (UTF-8), as a message box shows it.
    const std::string& Description() const { return description_; }
    // The engine's extended result code when the error came from SQLite, else 0.
    int SqliteCode() const { return sqliteCode_; }

private:
    int code_;
    std::string description_;
    int sqliteCode_;
};

// The sentence that the creating database classes add to their message when the engine cannot
// start (code 2000).
inline constexpr const char* kEngineNotInstalledText = "データベースエンジンがインストールされていません";

// `text`, followed by kEngineNotInstalledText when `e` is the engine's start failure.
inline std::string WithEngineMissing(std::string text, const DaoException& e)
{
    if (e.Code() == dao_error::kEngineCannotStart) text += kEngineNotInstalledText;
    return text;
}
