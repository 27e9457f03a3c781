// Money as text in dialogs, grids and printouts. Amounts are int64 x 10,000 (Money.h); the text
// follows fixed Japanese rules: an optional '-', the whole-yen digits, and a '.' with only the
// decimals that are not zero (1234.5 yen is "1234.5", 980 yen "980").
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// The plain text: no grouping. Cells write values so and read them back with
// ParseCurrencyText, exactly.
std::string CurrencyText(std::int64_t value);
// The same with a ',' before every group of three digits of the whole-yen part, counted from
// the decimal point; the '-' and the decimals are not grouped: -1234567.5 gives
// "-1,234,567.5".
std::string GroupedCurrencyText(std::int64_t value);

// Writes CurrencyText into a buffer of at least 32 bytes (the longest text is 26 bytes).
void FormatCurrencyText(std::int64_t value, char out[32]);

// What a money input accepts besides ASCII digits, sign and '.'.
enum CurrencyInput : unsigned {
    kCurrencyPlain = 0,
    kCurrencyGrouping = 1,   // ',' between the whole-yen digits
    kCurrencyFullWidth = 2,  // full-width digits, signs, '．', '，', '￥' and blanks
    kCurrencyAnyInput = kCurrencyGrouping | kCurrencyFullWidth,
};

// Reads money typed by the user (UTF-8): blanks around it, an optional sign, an optional yen
// sign, digits and an optional '.' with decimals. Decimals past the fourth round half away
// from zero. Nothing when the text is empty, is not a number, or is out of range.
std::optional<std::int64_t> ParseCurrencyText(std::string_view text,
                                              unsigned accept = kCurrencyAnyInput);

// The money sign. Files and records keep the byte 0x5C in front of an amount (the yen sign of
// the Japanese code page); the screen and printouts show "¥".
inline constexpr char kYenSignByte = '\x5C';
inline constexpr const char* kYenSign = "\xC2\xA5";  // U+00A5
// Turns every backslash that stands before an amount (a digit or '-') in decoded text into "¥".
std::string ShowYenSign(std::string_view utf8);
