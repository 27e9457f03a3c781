/*
 * Checks and converts what is typed for a job: dates, whole numbers and labour rates. Dates pass
 * through their text form in both directions, and rates are read by the same routine as plain
 * numbers before they are scaled. Nothing is kept between calls; RatesFromKouchin reads the rate
 * file anew each time.
 */
#include "ledger/SekisanKanriJouhou.h"

#include <cstdio>
#include <limits>

#include "common/CardText.h"
#include "common/NumberText.h"
#include "settings/KouchinFile.h"

JouhouDateCheck CheckJouhouDates(int sy, int sm, int sd, int py, int pm, int pd)
{
    // The creation date is required. Days are held against 31 whatever the month.
    if (sy == 0 || sm < 1 || sm > 12 || sd < 1 || sd > 31) return JouhouDateCheck::SakuseiBad;
    // A print date with any part 0 counts as not entered and passes.
    if (py != 0 && pm != 0 && pd != 0) {
        if (pm < 1 || pm > 12 || pd < 1 || pd > 31) return JouhouDateCheck::InsatsuBad;
        // The first part that differs decides. For a job created 2024/3/15, a print date of
        // 2024/4/1 passes by its month, 2024/3/14 fails by its day, and the same day passes.
        if (py != sy ? py < sy : pm != sm ? pm < sm : pd < sd) return JouhouDateCheck::InsatsuBeforeSakusei;
    }
    return JouhouDateCheck::Ok;
}

PackedDate JouhouDate(int year, int month, int day)
{
    // Three ints of up to 11 characters, two slashes and the terminator need 36 bytes at most.
    char text[40];
    std::snprintf(text, sizeof text, "%4.4d/%2.2d/%2.2d", year, month, day);
    return ParsePackedDate(text);
}

JouhouDateTexts SplitJouhouDate(const PackedDate& date)
{
    char text[11];
    FormatPackedDatePadded(date, text);
    const std::string s(text, 10);
    auto trimmed = [](std::string part) {
        const auto first = part.find_first_not_of(' ');
        return first == std::string::npos ? std::string() : part.substr(first);
    };
    return {trimmed(s.substr(0, 4)), trimmed(s.substr(5, 2)), trimmed(s.substr(8, 2))};
}

int ReadJouhouInt(std::string_view utf8)
{
    const std::string narrow = NarrowNumberText(utf8);
    const std::string_view text = narrow;
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
    std::int64_t value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        value = value * 10 + (text[i] - '0');
        // Tested after each digit, so the 64-bit value cannot overflow however long the text is.
        // 2147483648 becomes 2147483647, or -2147483647 after a minus.
        if (value > std::numeric_limits<std::int32_t>::max()) {
            value = std::numeric_limits<std::int32_t>::max();
            break;
        }
    }
    return static_cast<int>(negative ? -value : value);
}

std::int64_t ReadJouhouRate(std::string_view utf8)
{
    std::string plain;
    for (char c : NarrowNumberText(utf8))
        if (c != ',') plain.push_back(c);
    if (plain.size() > 19) plain.resize(19);
    // Widened before the multiplication, as the product can pass 32 bits: "1,234" gives
    // 12,340,000.
    return static_cast<std::int64_t>(ReadJouhouInt(plain)) * 10000;
}

std::array<std::int64_t, 4> RatesFromKouchin(int rank, const std::array<std::int64_t, 4>& current)
{
    const RoumuKouchinPair pair = ReadRoumuKouchin();
    std::array<std::int64_t, 4> rates = current;
    auto byRank = [rank](const RoumuKouchinRec& r) {
        return rank == 1 ? r.rateA : rank == 2 ? r.rateB : rank == 3 ? r.rateC : r.standard;
    };
    // Each class fills two places: the estimate rate follows the rank, the actual rate is the same
    // for every rank.
    if (pair.hasGinousha) {
        rates[0] = byRank(pair.ginousha);
        rates[1] = pair.ginousha.actual;
    }
    if (pair.hasFutsuu) {
        rates[2] = byRank(pair.futsuu);
        rates[3] = pair.futsuu.actual;
    }
    return rates;
}
