// Money typed or shown in dialogs: currency text with fixed Japanese rules (optional '-',
// digits with optional ',' grouping, '.' decimal point, no trailing zeros). Values are money
// scale (x 10,000).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// 50000 -> "5", 35000 -> "3.5", 12345678 -> "1,234.5678" (grouping on), -5 -> "-0.0005".
std::string FormatCurrencyText(std::int64_t value, bool grouping = true);

// Parses UTF-8 currency text: blanks around it, a leading '-' or '+', digits (full-width ones
// too) with grouping commas, at most one '.' and decimals rounded half away from zero to four
// places. Nothing for anything else or a value beyond the 64-bit money range.
std::optional<std::int64_t> ParseCurrencyText(std::string_view utf8);
