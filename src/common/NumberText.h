// Numbers as the user types and reads them: the one place that groups thousands and that turns
// the full-width digits and signs of the input method into ASCII, so that a grid cell, a money
// field of a dialog and the calculator take the same typed amounts.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// Inserts ',' before every group of three digits of the whole part of a plain number text,
// counted from the decimal point; a leading '-' and the decimals are not grouped:
// "-1234567.5" gives "-1,234,567.5".
std::string GroupThousands(std::string_view number);

// Full-width digits, '＋', '－', '−' (U+2212), '．', '，', '￥' and the ideographic space
// become their ASCII forms, and '¥' (U+00A5) becomes the yen byte '\'. Every other character
// is kept as it is.
std::string NarrowNumberText(std::string_view utf8);

// The text without the blanks (spaces and tabs) at either end.
std::string_view TrimBlanks(std::string_view s);

// A typed number taken apart: its sign and its whole and decimal digits as typed (leading and
// trailing zeros kept).
struct TypedNumber {
    bool negative = false;
    std::string whole;
    std::string decimals;
};

// Reads a typed number (UTF-8): blanks around it, an optional sign, an optional yen sign,
// digits with ',' between the whole digits when `grouping` allows it, and an optional '.' with
// decimals; at least one digit. Full-width forms count as ASCII when `fullWidth` allows them
// ('¥' always does). Nothing when the text is anything else.
std::optional<TypedNumber> ReadTypedNumber(std::string_view utf8, bool grouping = true, bool fullWidth = true);

// Reads a typed whole number (UTF-8) as ReadTypedNumber reads it, without decimals and with 18
// digits at most: the one reader of every integer cell and integer field, so full-width digits
// count as ASCII in all of them. Nothing when the text is anything else; the caller refuses it
// with its own message and checks its own range.
std::optional<std::int64_t> ReadTypedInteger(std::string_view utf8, bool grouping = false);

// The number as a plain text with exactly `decimals` decimals: the digits past them round half
// away from zero in decimal digits (no binary drift), missing ones are zeros, the whole part
// keeps one digit at least and a result of zero has no sign. {"1234", "5678"} with 2 gives
// "1234.57"; {"5", ""} with 2 "5.00"; {-, "0", "004"} with 2 "0.00".
std::string FixedDecimalsText(const TypedNumber& number, std::size_t decimals);

// The number at the start of a text as the C library reads it in its "C" locale (blanks, a sign,
// digits, a '.' and an exponent), whatever locale the program runs in: the decimal point of
// stored and typed numbers is always '.'. 0 when the text does not start with a number.
double ReadCNumber(std::string_view text);
