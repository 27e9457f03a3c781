// The text, date and money parsers: typed amounts, packed dates, era years, CP932 text and typed
// numbers.
// Oracle: whatever a parser accepts, the matching writer writes so that it reads back the same.
#include <cstring>
#include <string>

#include "FuzzSupport.h"
#include "common/CurrencyText.h"
#include "common/Era.h"
#include "common/Keys.h"
#include "common/NumberText.h"
#include "platform/Cp932.h"

namespace {

void Currency(std::string_view text)
{
    for (unsigned accept : {unsigned(kCurrencyPlain), unsigned(kCurrencyAnyInput)}) {
        auto value = ParseCurrencyText(text, accept);
        if (!value) continue;
        std::string plain = CurrencyText(*value);
        FUZZ_CHECK(ParseCurrencyText(plain, kCurrencyPlain) == value);
        FUZZ_CHECK(ParseCurrencyText(GroupedCurrencyText(*value), kCurrencyGrouping) == value);
        char buf[32];
        FormatCurrencyText(*value, buf);
        FUZZ_CHECK(plain == buf);
    }
    ShowYenSign(text);
}

// A number typed with full-width forms reads as its narrowed text does.
void Typed(std::string_view text)
{
    const bool grouping = !text.empty() && (text.back() & 1);
    auto typed = ReadTypedNumber(text, grouping, true);
    if (typed) FUZZ_CHECK(ReadTypedNumber(NarrowNumberText(text), grouping, false).has_value());
    TrimBlanks(text);
}

void Date(std::string_view text)
{
    std::string z(text);  // the parser reads a C string
    PackedDate d = ParsePackedDate(z.c_str());
    char out[11];
    FormatPackedDate(d, out);
    FUZZ_CHECK(out[10] == '\0' && std::strlen(out) == 10);
    if (d.year >= 1 && d.year <= 9999 && d.month >= 1 && d.month <= 12 && d.day >= 1 && d.day <= 31)
        FUZZ_CHECK(ParsePackedDate(out) == d);
}

void EraText(std::string_view text)
{
    WesternYearFromYearText(text);
    if (text.size() < 4) return;
    int year = 1 + (static_cast<unsigned char>(text[0]) | static_cast<unsigned char>(text[1]) << 8) % 9999;
    int month = 1 + static_cast<unsigned char>(text[2]) % 12;
    int day = static_cast<unsigned char>(text[3]) % 32;
    FUZZ_CHECK(WesternYearFromYearText(EraYearText(year, month, day)) == year);
    FiscalYearTitle(year);
}

void Cp932(std::string_view text)
{
    // CP932 in: decoding never fails and gives text that encodes again.
    std::string utf8 = Cp932ToUtf8(text);
    FUZZ_CHECK(SjisFitLength(text, text.size() / 2) <= text.size() / 2);
    std::string field(text.substr(0, 64));
    field.resize(16);
    TerminateSjisField(field.data(), field.size());
    FUZZ_CHECK(field.back() == '\0');
    SjisFind(text, "\x95\x5C");
    // UTF-8 in: the bytes that encoding gives are stable (a few characters share a code, so the
    // decoded text may differ: U+2212 and U+FF0D are both 0x817C), and the counted length is the
    // encoded length.
    std::size_t bad = 0;
    if (auto cp = Utf8ToCp932(text, &bad)) {
        FUZZ_CHECK(Utf8ToCp932(Cp932ToUtf8(*cp)) == cp);
        FUZZ_CHECK(Cp932Length(text) == cp->size());
        std::size_t fit = Utf8FitCp932(text, cp->size() / 2);
        FUZZ_CHECK(fit <= text.size());
        auto part = Utf8ToCp932(text.substr(0, fit));
        FUZZ_CHECK(part && part->size() <= cp->size() / 2);
        char buf[21];
        CopySjisField(buf, *cp);
        FUZZ_CHECK(SjisFieldText(buf).size() <= 20);
    } else {
        FUZZ_CHECK(bad <= text.size());
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    auto [which, rest] = fuzz::Select(data, size, 5);
    switch (which) {
    case 0: Currency(rest); break;
    case 1: Date(rest); break;
    case 2: EraText(rest); break;
    case 3: Cp932(rest); break;
    default: Typed(rest); break;
    }
    return 0;
}
