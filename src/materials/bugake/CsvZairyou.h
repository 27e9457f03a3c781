// Labour-rated materials read from a CSV file of the user's: the line splitter, the conversion
// of one line into a material by the user's column assignments, and the import of a file. The
// records go to the window that asked for them; nothing here writes a database or a file.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#pragma pack(push, 1)
struct CsvZairyouRec {
    char name[33];  // 品名
    char spec[37];  // 規格
    char unit[9];   // 単位
    // × 10,000: 定価, 標準単価, 単価（A）..（C）, 標準原価, 原価（A）..（C）, 標準歩掛, 隠蔽,
    // 露出, ピット, ダクト, 埋設, 補助歩掛 (the order of the material record's fields)
    std::int64_t values[16];
};
#pragma pack(pop)
static_assert(sizeof(CsvZairyouRec) == 207);

inline constexpr int kCsvTargetCount = 19;     // 品名, 規格, 単位 and the sixteen values
inline constexpr int kCsvMaxFields = 50;       // fields of a line the import reads
inline constexpr int kCsvMaxRecords = 500;     // records of one import
inline constexpr int kCsvHeadingBytes = 19;    // a column heading as a target box shows it
// A longer line is no material line and is passed over; reading a file stops after the limit.
inline constexpr std::size_t kCsvLineLimit = 65536;
inline constexpr std::uint64_t kCsvFileLimit = std::uint64_t{64} << 20;

// The assigned CSV column (0-based) of each target; -1: none.
using CsvColumnAssignment = std::array<int, kCsvTargetCount>;

// The fields of one CP932 line (without its line break). Commas inside double quotes are text;
// the quotes themselves are dropped, and text around a quoted part belongs to the same field; an
// unclosed quote ends at the line's end. A lead byte is taken with the byte after it (so a trail
// byte is never a quote or a comma); a lead byte ending the line is taken alone. An empty line
// gives one empty field. At most `maxFields` fields are returned; the rest of the line is not
// read.
std::vector<std::string> SplitCsvLine(std::string_view line, std::size_t maxFields = SIZE_MAX);

// Converts the fields of one line into a record: texts cut to their fields at a character
// boundary, values read as money text (an empty field is 0). False, with the record
// unspecified, when a value field holds text that is not a number. Targets without a column,
// or whose column the line does not reach, stay empty or 0.
bool ConvertCsvLine(const std::vector<std::string>& fields, const CsvColumnAssignment& columns,
                    CsvZairyouRec& out);

// The first line of a file (without its line break); nothing when the file does not open or is
// not a regular file (a FIFO is refused, never waited on).
std::optional<std::string> ReadCsvFirstLine(const std::filesystem::path& path);

// Imports a file: every line split into at most 50 fields and converted; lines that do not
// convert are skipped; reading stops at 500 records (and after kCsvFileLimit bytes). Nothing
// when the file does not open or is not a regular file. Texts that are no CP932 are made so.
// `skipFirstLine`: the first line is a heading and is passed over.
std::optional<std::vector<CsvZairyouRec>> ImportCsvZairyou(const std::filesystem::path& path,
                                                          const CsvColumnAssignment& columns,
                                                          bool skipFirstLine = false);

// The test the file page makes before Next: not empty and holding ".csv" or ".CSV".
bool CsvPathQualifies(std::string_view path);
