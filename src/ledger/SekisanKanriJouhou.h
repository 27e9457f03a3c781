// The rules of the job information dialog that need no window: the date checks, the rate texts
// and the labour rates of a price rank from the labour-rate file.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "common/Keys.h"

// The checks of a changed job's dates (year, month, day as typed; 0 for an empty text).
enum class JouhouDateCheck { Ok, SakuseiBad, InsatsuBad, InsatsuBeforeSakusei };
JouhouDateCheck CheckJouhouDates(int sy, int sm, int sd, int py, int pm, int pd);

// A date from its three numbers, as the dialog stores it: written "%4.4d/%2.2d/%2.2d" and read
// back, so zeros give an empty date.
PackedDate JouhouDate(int year, int month, int day);

// The three texts of a stored date ("    /  /  " splits into blanks).
struct JouhouDateTexts {
    std::string year, month, day;
};
JouhouDateTexts SplitJouhouDate(const PackedDate& date);

// A typed number (UTF-8) as the dialog reads it: full-width digits, signs, comma and point read
// as ASCII, leading blanks skipped, then an optional sign and the leading digits; anything else
// (or nothing) counts 0. Values beyond 32 bits saturate.
int ReadJouhouInt(std::string_view utf8);
// A rate cell: every comma removed, at most the first 19 characters looked at, read as above and
// multiplied by 10,000 (yen × 10,000).
std::int64_t ReadJouhouRate(std::string_view utf8);

// 技能 見積, 技能 実行, 普通 見積, 普通 実行 for the rank (0 標準, 1 A, 2 B, 3 C; others 標準)
// from the labour-rate file; a class the file does not have (or a missing file) keeps `current`.
std::array<std::int64_t, 4> RatesFromKouchin(int rank, const std::array<std::int64_t, 4>& current);
