// Record keys from the clock, packed dates and new job file names.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

// Keys from the UTC clock. Each user (a database class, a sheet kind) keeps its own last key and
// passes it in: the result is strictly greater than it, and becomes the new last key.
std::int64_t MakeTimeKey(std::int64_t& lastKey);
// The same packing without the final x10; keys the rows of the calculation sheets.
std::int64_t MakeRowTimeKey(std::int64_t& lastKey);
// Sheets name the same routine so.
inline std::int64_t MakeSheetRowKey(std::int64_t& lastKey) { return MakeRowTimeKey(lastKey); }
// Another packing of the UTC clock, with no guard: two calls in one millisecond are equal.
// Callers that store rows under it use MakeUnusedPlainTimeKey.
std::int64_t MakePlainTimeKey();
// MakePlainTimeKey made unique against the caller's own table and above the last key this
// returned (while that is less than a day ahead of the clock), so keys issued in a tight loop
// rise one millisecond apart without waiting for the clock: while `inUse` says a key is taken,
// the next one is tried.
std::int64_t MakeUnusedPlainTimeKey(const std::function<bool(std::int64_t)>& inUse);

// A user's remembered last key, for owners that prefer an object.
class TimeKeyMaker {
public:
    std::int64_t MakeTimeKey() { return ::MakeTimeKey(last_); }
    std::int64_t MakeRowTimeKey() { return ::MakeRowTimeKey(last_); }
    std::int64_t LastKey() const { return last_; }

private:
    std::int64_t last_ = 0;
};

#pragma pack(push, 1)
// 4 bytes, little-endian: year (16 bits), month, day; all zero is no date.
struct PackedDate {
    std::uint16_t year = 0;
    std::uint8_t month = 0;
    std::uint8_t day = 0;
};
#pragma pack(pop)
static_assert(sizeof(PackedDate) == 4);

inline bool operator==(const PackedDate& a, const PackedDate& b)
{
    return a.year == b.year && a.month == b.month && a.day == b.day;
}

PackedDate ParsePackedDate(const char* text);
// Writes exactly 10 characters and a NUL into out (11 bytes): "%4d/%02d/%02d" with blanks for
// missing or out-of-range parts.
void FormatPackedDate(const PackedDate& date, char out[11]);
std::string FormatPackedDate(const PackedDate& date);
void ClearPackedDate(PackedDate& date);
// Today's local date.
PackedDate TodayPackedDate();

// The 13-character base-32 name (0-9, A-V) of a new job or one-off document from the local clock,
// NUL-terminated in out (at least 14 bytes). Two names in one millisecond are equal.
void MakeJobFileName(char out[14]);
std::string MakeJobFileName();
// A fresh job file name that no file set in DATA, DATA/見積, DATA/請求, TANPATU, TANPATU/見積 or
// TANPATU/請求 uses yet: when the clock's name is taken, the clock is read again a millisecond
// later in name space (the name is raised by one in base 32) until it is free.
std::string MakeUnusedJobFileName();

// The fiscal year of today's local date: the calendar year from April on, the previous one in
// January to March.
int CurrentFiscalYear();
