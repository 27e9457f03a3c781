/*
 * Converts between typed number text and values without depending on the locale. Typed input is
 * first narrowed to ASCII, then trimmed, then split by ReadTypedNumber into sign, whole digits and
 * decimals; ReadTypedInteger turns those digits into an integer, and FixedDecimalsText rounds and
 * prints them while they are still characters. GroupThousands works on text that is already plain,
 * and ReadCNumber is a separate path to a double. Failure is an empty optional in the typed
 * readers but 0 in ReadCNumber.
 */
#include "common/NumberText.h"

#include <algorithm>
#include <charconv>

namespace {

// The forms the input method gives, with their ASCII meaning.
struct WideForm {
    std::string_view utf8;
    char ascii;
};
// The sequences are two or three bytes long, so a match must advance by its own length. None
// starts with a UTF-8 continuation byte, so in valid UTF-8 a match cannot begin inside another
// character.
constexpr WideForm kWideForms[] = {
    {"\xEF\xBC\x90", '0'}, {"\xEF\xBC\x91", '1'}, {"\xEF\xBC\x92", '2'}, {"\xEF\xBC\x93", '3'},
    {"\xEF\xBC\x94", '4'}, {"\xEF\xBC\x95", '5'}, {"\xEF\xBC\x96", '6'}, {"\xEF\xBC\x97", '7'},
    {"\xEF\xBC\x98", '8'}, {"\xEF\xBC\x99", '9'},
    {"\xEF\xBC\x8C", ','},   // ，
    {"\xEF\xBC\x8E", '.'},   // ．
    {"\xEF\xBC\x8D", '-'},   // －
    {"\xE2\x88\x92", '-'},   // − (U+2212)
    {"\xEF\xBC\x8B", '+'},   // ＋
    {"\xEF\xBF\xA5", '\\'},  // ￥
    {"\xE3\x80\x80", ' '},   // ideographic space
    {"\xC2\xA5", '\\'},      // ¥ (U+00A5), the yen byte of the code page
};

constexpr std::string_view kYenSign = "\xC2\xA5";

bool IsBlank(char c) { return c == ' ' || c == '\t'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

std::string GroupThousands(std::string_view number)
{
    const std::size_t start = (!number.empty() && number[0] == '-') ? 1 : 0;
    std::size_t end = number.find('.');
    if (end == std::string_view::npos) end = number.size();
    std::string out(number.substr(0, start));
    out.reserve(number.size() + (end - start) / 3);
    const std::size_t digits = end - start;
    for (std::size_t k = 0; k < digits; ++k) {
        // A comma goes in where a multiple of three digits remains. With 7 digits that is at k = 1
        // and k = 4, giving 1,234,567; k > 0 keeps 123456 from starting with a comma.
        if (k > 0 && (digits - k) % 3 == 0) out += ',';
        out += number[start + k];
    }
    out += number.substr(end);
    return out;
}

std::string NarrowNumberText(std::string_view s)
{
    std::string out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size();) {
        if (static_cast<unsigned char>(s[i]) < 0x80) {
            out += s[i++];
            continue;
        }
        // substr shortens itself at the end of the text, so a sequence cut off there does not
        // match and its bytes are copied as they are.
        const auto form = std::find_if(std::begin(kWideForms), std::end(kWideForms),
                                       [&](const WideForm& w) { return s.substr(i, w.utf8.size()) == w.utf8; });
        if (form != std::end(kWideForms)) {
            out += form->ascii;
            i += form->utf8.size();
        } else {
            out += s[i++];  // the bytes of any other character pass through one by one
        }
    }
    return out;
}

std::string_view TrimBlanks(std::string_view s)
{
    while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
    while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
    return s;
}

std::optional<TypedNumber> ReadTypedNumber(std::string_view utf8, bool grouping, bool fullWidth)
{
    if (!fullWidth) {
        // Only ASCII and the yen sign then.
        for (std::size_t i = 0; i < utf8.size(); ++i) {
            if (static_cast<unsigned char>(utf8[i]) < 0x80) continue;
            if (utf8.substr(i, kYenSign.size()) != kYenSign) return std::nullopt;
            // Together with the loop's own step this passes both bytes of the sign; otherwise its
            // second byte would be refused.
            ++i;
        }
    }
    // Narrowing comes before trimming because the ideographic space has to become ' ' before
    // TrimBlanks can remove it.
    const std::string narrow = NarrowNumberText(utf8);
    const std::string_view s = TrimBlanks(narrow);
    TypedNumber n;
    std::size_t i = 0;
    // The sign is accepted before the yen sign, not after it: "-\100" reads as -100, while "\-100"
    // is refused.
    if (i < s.size() && (s[i] == '-' || s[i] == '+')) n.negative = s[i++] == '-';
    if (i < s.size() && s[i] == '\\') ++i;
    // A comma needs a whole digit before it and a digit right after it, so ",5" and "1," are
    // refused. Group sizes are not checked: "1,2,3" reads as 123.
    for (; i < s.size(); ++i) {
        if (IsDigit(s[i])) n.whole += s[i];
        else if (s[i] == ',' && grouping && !n.whole.empty() && i + 1 < s.size() && IsDigit(s[i + 1])) continue;
        else break;
    }
    if (i < s.size() && s[i] == '.')
        for (++i; i < s.size() && IsDigit(s[i]); ++i) n.decimals += s[i];
    // Leftover characters refuse the whole text, as does a lone sign or point. ".5" passes with an
    // empty whole part, and "5." with empty decimals.
    if (i != s.size() || (n.whole.empty() && n.decimals.empty())) return std::nullopt;
    return n;
}

std::optional<std::int64_t> ReadTypedInteger(std::string_view utf8, bool grouping)
{
    const std::optional<TypedNumber> n = ReadTypedNumber(utf8, grouping);
    // 18 digits stay below the 64-bit limit of about 9.2 x 10^18, so the loop below cannot
    // overflow. Leading zeros count towards the 18. "5." is accepted as 5, but "5.0" and ".5" are
    // not.
    if (!n || !n->decimals.empty() || n->whole.empty() || n->whole.size() > 18) return std::nullopt;
    std::int64_t v = 0;
    for (char c : n->whole) v = v * 10 + (c - '0');
    return n->negative ? -v : v;
}

std::string FixedDecimalsText(const TypedNumber& number, std::size_t decimals)
{
    const std::size_t d = decimals;
    std::string fp = number.decimals;
    // The first dropped digit alone decides, and it must be read before resize cuts it off.
    const bool roundUp = fp.size() > d && fp[d] >= '5';
    fp.resize(d, '0');
    std::string digits = number.whole + fp;
    // The carry runs left through the nines over the joined digits, so it crosses the decimal
    // point. {"99", "995"} with 2 decimals: 9999 turns to 0000, a 1 goes in front, and the result
    // is "100.00".
    if (roundUp) {
        std::size_t k = digits.size();
        while (k > 0 && digits[k - 1] == '9') digits[--k] = '0';
        if (k == 0) digits.insert(digits.begin(), '1');
        else ++digits[k - 1];
    }
    std::size_t nz = digits.find_first_not_of('0');
    if (nz == std::string::npos) nz = digits.size();
    // Leading zeros go, but d + 1 digits stay so that one is left before the point: {"007", "5"}
    // with 1 decimal keeps 75 and gives "7.5".
    digits.erase(0, std::min(nz, digits.size() > d + 1 ? digits.size() - d - 1 : 0));
    // An empty whole part is filled up here: {"", "5"} with 2 decimals has digits 50, becomes 050
    // and gives "0.50".
    if (digits.size() < d + 1) digits.insert(0, d + 1 - digits.size(), '0');
    std::string out = digits.substr(0, digits.size() - d);
    if (d > 0) out += "." + digits.substr(digits.size() - d);
    if (number.negative && out.find_first_not_of("0.") != std::string::npos) out.insert(0, "-");
    return out;
}

double ReadCNumber(std::string_view text)
{
    std::size_t at = 0;
    while (at < text.size() && (text[at] == ' ' || (text[at] >= '\t' && text[at] <= '\r'))) ++at;
    // from_chars does not accept a leading '+', so it is skipped by hand.
    if (at < text.size() && text[at] == '+') ++at;
    double value = 0;
    const char* first = text.data() + at;
    // Text after the number is ignored, so "12abc" gives 12. A number outside the range of double
    // gives 0, as unreadable text does.
    if (std::from_chars(first, text.data() + text.size(), value).ec != std::errc()) return 0;
    return value;
}
