#include "common/CurrencyText.h"

#include <cstdio>
#include <cstring>
#include <limits>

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

std::string Assemble(std::int64_t value, bool grouped)
{
    std::string whole, frac;
    SplitValue(value, whole, frac);
    std::string out;
    if (value < 0) out.push_back('-');
    for (std::size_t i = 0; i < whole.size(); ++i) {
        if (grouped && i > 0 && (whole.size() - i) % 3 == 0) out.push_back(',');
        out.push_back(whole[i]);
    }
    if (!frac.empty()) {
        out.push_back('.');
        out += frac;
    }
    return out;
}

// Full-width forms the user's input method gives, mapped to their ASCII meaning.
struct WideChar {
    std::string_view utf8;
    char ascii;
};
constexpr WideChar kWide[] = {
    {"\xEF\xBC\x90", '0'}, {"\xEF\xBC\x91", '1'}, {"\xEF\xBC\x92", '2'}, {"\xEF\xBC\x93", '3'},
    {"\xEF\xBC\x94", '4'}, {"\xEF\xBC\x95", '5'}, {"\xEF\xBC\x96", '6'}, {"\xEF\xBC\x97", '7'},
    {"\xEF\xBC\x98", '8'}, {"\xEF\xBC\x99", '9'},
    {"\xEF\xBC\x8C", ','},   // ，
    {"\xEF\xBC\x8E", '.'},   // ．
    {"\xEF\xBC\x8D", '-'},   // －
    {"\xE2\x88\x92", '-'},   // −
    {"\xEF\xBC\x8B", '+'},   // ＋
    {"\xEF\xBF\xA5", '\\'},  // ￥
    {"\xE3\x80\x80", ' '},   // ideographic space
};

// The text in ASCII, or nothing when it holds a character money cannot contain.
std::optional<std::string> Narrow(std::string_view text, bool fullWidth)
{
    std::string out;
    std::size_t i = 0;
    while (i < text.size()) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        if (c < 0x80) {
            out.push_back(static_cast<char>(c));
            ++i;
            continue;
        }
        if (text.compare(i, 2, "\xC2\xA5") == 0) {  // ¥ counts as the yen sign in any input
            out.push_back('\\');
            i += 2;
            continue;
        }
        bool found = false;
        if (fullWidth) {
            for (const auto& w : kWide) {
                if (text.compare(i, w.utf8.size(), w.utf8) == 0) {
                    out.push_back(w.ascii);
                    i += w.utf8.size();
                    found = true;
                    break;
                }
            }
        }
        if (!found) return std::nullopt;
    }
    return out;
}

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

}  // namespace

std::string CurrencyText(std::int64_t value) { return Assemble(value, false); }

std::string GroupedCurrencyText(std::int64_t value) { return Assemble(value, true); }

void FormatCurrencyText(std::int64_t value, char out[32])
{
    std::string s = CurrencyText(value);
    std::memcpy(out, s.c_str(), s.size() + 1);
}

std::optional<std::int64_t> ParseCurrencyText(std::string_view text, unsigned accept)
{
    std::optional<std::string> narrow = Narrow(text, (accept & kCurrencyFullWidth) != 0);
    if (!narrow) return std::nullopt;
    std::string_view s(*narrow);
    while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
    while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);

    bool negative = false;
    if (!s.empty() && (s.front() == '-' || s.front() == '+')) {
        negative = s.front() == '-';
        s.remove_prefix(1);
    }
    if (!s.empty() && s.front() == '\\') s.remove_prefix(1);

    // Scaled magnitude, capped just above the range so that it cannot overflow.
    const i128 limit = static_cast<i128>(std::numeric_limits<std::int64_t>::max()) + 1;
    i128 whole = 0;
    int digits = 0;
    std::size_t i = 0;
    for (; i < s.size(); ++i) {
        char c = s[i];
        if (c >= '0' && c <= '9') {
            whole = whole * 10 + (c - '0');
            if (whole * 10000 > limit) return std::nullopt;
            ++digits;
        } else if (c == ',' && (accept & kCurrencyGrouping) && digits > 0 && i + 1 < s.size() &&
                   s[i + 1] >= '0' && s[i + 1] <= '9') {
            continue;
        } else {
            break;
        }
    }
    i128 frac = 0;  // the first four decimals, scaled
    bool roundUp = false;
    if (i < s.size() && s[i] == '.') {
        ++i;
        int n = 0;
        for (; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i, ++n, ++digits) {
            if (n < 4) frac = frac * 10 + (s[i] - '0');
            else if (n == 4) roundUp = s[i] >= '5';
        }
        for (; n < 4; ++n) frac *= 10;
    }
    if (i != s.size() || digits == 0) return std::nullopt;

    i128 mag = whole * 10000 + frac + (roundUp ? 1 : 0);
    i128 v = negative ? -mag : mag;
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
