// Definitions of tables, fields, indexes and relations, as the database classes declare them
// when they create a file. Names come only from the code's own constants.
#pragma once

#include <string>
#include <vector>

enum class DaoType { Byte, Integer, Long, Currency, Text, LongBinary };

struct DaoField {
    std::string name;
    DaoType type = DaoType::Long;
    // Text: the largest number of CP932 bytes the field takes. Other types: informative only.
    int size = 0;
    // Long only, and only as the single field of the table's primary index: the engine gives
    // each added row the next number (never reused).
    bool autoIncrement = false;
    // Text: whether an empty string may be stored (refused by default, as the old engine did).
    bool allowZeroLength = false;
    // A value must be given when a row is added or changed.
    bool required = false;
};

struct DaoIndexField {
    std::string name;
    bool descending = false;
};

struct DaoIndex {
    std::string name;  // unique within its table
    std::vector<DaoIndexField> fields;
    bool primary = false;
    bool unique = false;  // primary implies unique
    // Recorded with the definition. Every key column of an index is NOT NULL regardless, so
    // a row without a key value is refused rather than left out of the index.
    bool required = false;
    bool ignoreNulls = false;
};

// Index attributes by name, for building an index: dao_index::kPrimary | dao_index::kRequired …
namespace dao_index {
using Flags = unsigned;
inline constexpr Flags kNone = 0;
inline constexpr Flags kDescending = 0x1;  // of a one-field index: its field sorts downwards
inline constexpr Flags kPrimary = 0x2;     // implies kUnique
inline constexpr Flags kUnique = 0x4;
inline constexpr Flags kRequired = 0x8;
inline constexpr Flags kIgnoreNulls = 0x10;
// The table's primary key as every table here declares it.
inline constexpr Flags kPrimaryKey = kPrimary | kUnique | kRequired | kIgnoreNulls;
}  // namespace dao_index

struct DaoTable {
    std::string name;
    std::vector<DaoField> fields;  // in ordinal order
    std::vector<DaoIndex> indexes;
};

// Relation attribute bits, numbered as the old engine's so that stored values carry over.
namespace dao_relation {
inline constexpr long kUnique = 0x1;
inline constexpr long kDontEnforce = 0x2;
inline constexpr long kUpdateCascade = 0x100;
inline constexpr long kDeleteCascade = 0x1000;
inline constexpr long kLeftJoin = 0x1000000;   // 16777216
inline constexpr long kRightJoin = 0x2000000;
}  // namespace dao_relation

// A relation from a primary table's field to a foreign table's field. Enforced relations
// become FOREIGN KEY constraints of the foreign table (ON DELETE CASCADE with kDeleteCascade,
// ON UPDATE CASCADE with kUpdateCascade); with kDontEnforce it is only recorded.
struct DaoRelation {
    std::string name;
    std::string table;  // primary table
    std::string field;
    std::string foreignTable;
    std::string foreignField;
    long attributes = 0;
};

// The locale string the old engine took when creating a database. Text is stored as UTF-8 and
// ordered by code point here; the string is only recorded in the file.
inline constexpr const char* kDaoLangGeneral = ";LANGID=0x0409;CP=1252;COUNTRY=0";
