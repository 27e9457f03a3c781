// How supplied goods (支給品) print: the option bits and the word of the amount column that a
// take-off row carries, and whose last choice is the default in MASTER/支給品規定値.OPT (the
// 15 bytes of the record, nothing else).
#pragma once

#include <bit>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

static_assert(std::endian::native == std::endian::little, "records are stored little-endian");

#pragma pack(push, 1)
struct ShikyuuhinKiteiRec {
    std::uint16_t option;  // bits 0-2 quantity and unit, 4-5 unit price, 8-10 amount; others kept
    char jiku[12];         // CP932 word printed in the amount column (amount = 任意字句)
    char terminator;       // always 0
};
#pragma pack(pop)
static_assert(sizeof(ShikyuuhinKiteiRec) == 15);

// Supply kinds of a material row.
enum : std::uint8_t { kJikyuuhin = 0, kShikyuuhin = 1, kServiceHin = 2 };

namespace shikyuuhin {
// Option fields: masks and values.
inline constexpr std::uint16_t kSuuryouMask = 0x0007;  // 2 print, 1 as one set (１式), 0 none
inline constexpr std::uint16_t kTankaMask = 0x0030;    // 0x10 print, 0 none
inline constexpr std::uint16_t kKingakuMask = 0x0700;  // 0x300 print, 0x100 zero yen, 0x200 word, 0 none
inline constexpr std::uint16_t kKingakuJiku = 0x0200;
}  // namespace shikyuuhin

// `option` with the field under `mask` set to `value`, the other bits kept.
inline std::uint16_t WithOptionField(std::uint16_t option, std::uint16_t mask, std::uint16_t value)
{
    return static_cast<std::uint16_t>((option & ~mask) | (value & mask));
}

// The word as CP932 text, and stored cut to 12 bytes at a character boundary with NULs after it.
std::string ShikyuuhinJiku(const ShikyuuhinKiteiRec& rec);
void SetShikyuuhinJiku(ShikyuuhinKiteiRec& rec, std::string_view cp932);

std::filesystem::path ShikyuuhinKiteiPath();  // MASTER / 支給品規定値.OPT
// Replaces `rec` with the file's first 15 bytes when it has that many; true then. The word is
// bounded by the terminator, which is forced.
bool LoadShikyuuhinKitei(ShikyuuhinKiteiRec& rec);
// Writes the record as the whole file; false (with a message that the setting was not saved)
// when it could not be written, and the old file stays.
bool SaveShikyuuhinKitei(const ShikyuuhinKiteiRec& rec);
