#include "common/CurrencyText.h"

#include <limits>

std::string FormatCurrencyText(std::int64_t value, bool grouping)
{
    const bool negative = value < 0;
    // Through unsigned so that the most negative value has a magnitude.
    std::uint64_t mag = negative ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
    std::string whole = std::to_string(mag / 10000);
    unsigned frac = static_cast<unsigned>(mag % 10000);
    std::string out;
    if (grouping) {
        for (std::size_t i = 0; i < whole.size(); ++i) {
            if (i > 0 && (whole.size() - i) % 3 == 0) out += ',';
            out += whole[i];
        }
    } else {
        out = whole;
    }
    if (frac != 0) {
        std::string f = std::to_string(frac);
        f.insert(0, 4 - f.size(), '0');
        while (f.back() == '0') f.pop_back();
        out += '.' + f;
    }
    return negative ? "-" + out : out;
}

std::optional<std::int64_t> ParseCurrencyText(std::string_view utf8)
{
    // Full-width digits, signs, comma and point become their ASCII forms; blanks are trimmed.
    std::string s;
    for (std::size_t i = 0; i < utf8.size();) {
        unsigned char c = static_cast<unsigned char>(utf8[i]);
        if (c == 0xEF && i + 2 < utf8.size()) {
            unsigned char b1 = static_cast<unsigned char>(utf8[i + 1]);
            unsigned char b2 = static_cast<unsigned char>(utf8[i + 2]);
            // U+FF01..U+FF5E map to U+0021..U+007E.
            if ((b1 == 0xBC && b2 >= 0x81) || (b1 == 0xBD && b2 <= 0x9E)) {
                unsigned full = 0xF000 | ((b1 & 0x3F) << 6) | (b2 & 0x3F);
                char ascii = static_cast<char>(full - 0xFF01 + 0x21);
                if ((ascii >= '0' && ascii <= '9') || ascii == '-' || ascii == '+' || ascii == ',' ||
                    ascii == '.') {
                    s += ascii;
                    i += 3;
                    continue;
                }
            }
        }
        if (c == 0xE3 && i + 2 < utf8.size() && static_cast<unsigned char>(utf8[i + 1]) == 0x80 &&
            static_cast<unsigned char>(utf8[i + 2]) == 0x80) {
            s += ' ';  // ideographic space
            i += 3;
            continue;
        }
        s += static_cast<char>(c);
        ++i;
    }
    std::size_t b = s.find_first_not_of(" \t");
    if (b == std::string::npos) return std::nullopt;
    std::size_t e = s.find_last_not_of(" \t");
    std::string_view t(s.data() + b, e - b + 1);

    bool negative = false;
    if (t.front() == '-' || t.front() == '+') {
        negative = t.front() == '-';
        t.remove_prefix(1);
    }
    if (t.empty()) return std::nullopt;

    unsigned __int128 whole = 0;
    int digits = 0, fracDigits = 0;
    unsigned frac = 0;
    bool point = false, roundUp = false;
    for (std::size_t i = 0; i < t.size(); ++i) {
        char c = t[i];
        if (c >= '0' && c <= '9') {
            ++digits;
            if (!point) {
                whole = whole * 10 + static_cast<unsigned>(c - '0');
                if (whole > (static_cast<unsigned __int128>(1) << 64)) return std::nullopt;
            } else if (fracDigits < 4) {
                frac = frac * 10 + static_cast<unsigned>(c - '0');
                ++fracDigits;
            } else if (fracDigits == 4) {
                roundUp = c >= '5';
                ++fracDigits;
            }
        } else if (c == ',' && !point && digits > 0) {
            continue;
        } else if (c == '.' && !point) {
            point = true;
        } else {
            return std::nullopt;
        }
    }
    if (digits == 0) return std::nullopt;
    while (fracDigits < 4) {
        frac *= 10;
        ++fracDigits;
    }
    unsigned __int128 mag = whole * 10000 + frac + (roundUp ? 1 : 0);
    const unsigned __int128 limit = static_cast<unsigned __int128>(std::numeric_limits<std::int64_t>::max());
    if (mag > limit + (negative ? 1 : 0)) return std::nullopt;
    if (negative) return static_cast<std::int64_t>(0 - static_cast<std::uint64_t>(mag));
    return static_cast<std::int64_t>(mag);
}
