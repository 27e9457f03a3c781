#include "common/CurrencyText.h"

#include <cstdio>
#include <cstring>
#include <limits>

#include "common/NumberText.h"

namespace {

using i128 = __int128;

// Whole-yen digits (no sign) and the decimals without trailing zeros (may be empty).
void SplitValue(std::int64_t value, std::string& whole, std::string& frac)
{
    // Through unsigned so that the most negative value has a magnitude too.
    std::uint64_t mag = value < 0 ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
    whole = std::to_string(mag / 10000);
    unsigned f = static_cast<unsigned>(mag % 10000);
    frac.clear();
    if (f != 0) {
        char buf[8];
        std::snprintf(buf, sizeof buf, "%04u", f);
        frac = buf;
        while (!frac.empty() && frac.back() == '0') frac.pop_back();
    }
}

std::string Assemble(std::int64_t value)
{
    std::string whole, frac;
    SplitValue(value, whole, frac);
    std::string out;
    if (value < 0) out.push_back('-');
    out += whole;
    if (!frac.empty()) {
        out.push_back('.');
        out += frac;
    }
    return out;
}

}  // namespace

std::string CurrencyText(std::int64_t value) { return Assemble(value); }

std::string GroupedCurrencyText(std::int64_t value) { return GroupThousands(Assemble(value)); }

void FormatCurrencyText(std::int64_t value, char out[32])
{
    std::string s = CurrencyText(value);
    std::memcpy(out, s.c_str(), s.size() + 1);
}

std::optional<std::int64_t> ParseCurrencyText(std::string_view text, unsigned accept)
{
    const std::optional<TypedNumber> n =
        ReadTypedNumber(text, (accept & kCurrencyGrouping) != 0, (accept & kCurrencyFullWidth) != 0);
    if (!n) return std::nullopt;
    std::string_view whole = n->whole;
    while (!whole.empty() && whole.front() == '0') whole.remove_prefix(1);
    // More whole digits than the range holds; fewer cannot overflow the 128-bit sum below.
    if (whole.size() > 15) return std::nullopt;
    i128 mag = 0;
    for (char c : whole) mag = mag * 10 + (c - '0');
    i128 frac = 0;  // the first four decimals, scaled
    for (std::size_t k = 0; k < 4; ++k) frac = frac * 10 + (k < n->decimals.size() ? n->decimals[k] - '0' : 0);
    // Decimals past the fourth round half away from zero.
    const bool roundUp = n->decimals.size() > 4 && n->decimals[4] >= '5';
    mag = mag * 10000 + frac + (roundUp ? 1 : 0);
    const i128 v = n->negative ? -mag : mag;
    if (v > std::numeric_limits<std::int64_t>::max() || v < std::numeric_limits<std::int64_t>::min())
        return std::nullopt;
    return static_cast<std::int64_t>(v);
}

std::string ShowYenSign(std::string_view utf8)
{
    std::string out;
    out.reserve(utf8.size() + 4);
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        char c = utf8[i];
        if (c == kYenSignByte && i + 1 < utf8.size() &&
            ((utf8[i + 1] >= '0' && utf8[i + 1] <= '9') || utf8[i + 1] == '-')) {
            out += kYenSign;
        } else {
            out.push_back(c);
        }
    }
    return out;
}
