#include "common/Era.h"

namespace {

constexpr const char* kReiwa = "令和";
constexpr const char* kHeisei = "平成";
constexpr const char* kGannen = "元";

// Digits at the start of the text (after blanks and an optional sign); 0 when none.
int LeadingNumber(std::string_view s)
{
    std::size_t i = 0;
    while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
    bool negative = false;
    if (i < s.size() && (s[i] == '-' || s[i] == '+')) negative = s[i++] == '-';
    long v = 0;
    for (; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i) {
        v = v * 10 + (s[i] - '0');
        if (v > 1000000) break;  // no year is longer; keeps the sum in range
    }
    return static_cast<int>(negative ? -v : v);
}

}  // namespace

std::optional<EraYear> MakeEraYear(int year, int month, int day)
{
    // Compare as yyyymmdd; an unknown day takes the month's last day or first day so that the
    // month decides on its own.
    auto at = [&](int d) { return year * 10000 + month * 100 + d; };
    if (at(day == 0 ? 31 : day) >= 20190501) return EraYear{kReiwa, year - 2018};
    if (at(day == 0 ? 31 : day) >= 19890108) return EraYear{kHeisei, year - 1988};
    return std::nullopt;
}

std::string EraYearText(int year, int month, int day)
{
    std::optional<EraYear> era = MakeEraYear(year, month, day);
    if (!era) return std::to_string(year);
    return std::string(era->name) + (era->year == 1 ? std::string(kGannen) : std::to_string(era->year));
}

int WesternYearFromYearText(std::string_view utf8)
{
    std::string_view rest = utf8;
    while (!rest.empty() && (rest.front() == ' ' || rest.front() == '\t')) rest.remove_prefix(1);
    int base = 0;
    if (rest.substr(0, std::string_view(kReiwa).size()) == kReiwa) base = 2018;
    else if (rest.substr(0, std::string_view(kHeisei).size()) == kHeisei) base = 1988;
    if (base == 0) return LeadingNumber(rest);
    rest.remove_prefix(std::string_view(kReiwa).size());  // both names are two characters
    if (rest.substr(0, std::string_view(kGannen).size()) == kGannen) return base + 1;
    return base + LeadingNumber(rest);
}

std::string FiscalYearTitle(int fiscalYear)
{
    if (fiscalYear >= 2019) return std::string(kReiwa) + std::to_string(fiscalYear - 2018) + "年度";
    if (fiscalYear >= 1989) return std::string(kHeisei) + std::to_string(fiscalYear - 1988) + "年度";
    return std::to_string(fiscalYear) + "年度";
}
