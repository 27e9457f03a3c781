/*
 * Checks the headers of a bitmap held in memory and hands back the fields needed to draw it, or
 * nothing at the first test that fails. ParseBmpHeader first makes sure the bytes it is about to
 * read exist, then reads the little-endian fields, then tests them against each other and against
 * the file size. That order matters because Le16 and Le32 do no bounds checks of their own.
 */
#include "platform/BmpHeader.h"

namespace {

std::uint32_t Le32(std::string_view s, size_t at)
{
    std::uint32_t v = 0;
    // Starts at the highest byte, so 28 00 00 00 gives 40. The cast keeps a byte of 0x80 or more
    // from being sign-extended.
    for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(s[at + i]);
    return v;
}

std::uint16_t Le16(std::string_view s, size_t at)
{
    return static_cast<std::uint16_t>(static_cast<unsigned char>(s[at]) |
                                      (static_cast<unsigned char>(s[at + 1]) << 8));
}

constexpr size_t kFileHeader = 14;
constexpr std::int64_t kMaxPixels = std::int64_t(1) << 26;  // 64 M pixels

}  // namespace

std::optional<BmpInfo> ParseBmpHeader(std::string_view f)
{
    if (f.size() < kFileHeader + 12 || f[0] != 'B' || f[1] != 'M') return std::nullopt;
    const std::uint32_t infoSize = Le32(f, kFileHeader);
    if (infoSize != 12 && infoSize != 40 && infoSize != 52 && infoSize != 56 &&
        infoSize != 108 && infoSize != 124)
        return std::nullopt;
    // Past this point the whole info header is present, which makes the fixed offsets below
    // readable: the furthest, 46, ends at byte 50 of at least 54.
    if (f.size() < kFileHeader + infoSize) return std::nullopt;

    BmpInfo info;
    std::int64_t width, height;
    unsigned planes;
    std::uint32_t colorsUsed = 0;
    size_t paletteEntrySize;
    if (infoSize == 12) {  // the old core header
        width = Le16(f, 18);
        height = Le16(f, 20);
        planes = Le16(f, 22);
        info.bitCount = Le16(f, 24);
        paletteEntrySize = 3;
    } else {
        width = static_cast<std::int32_t>(Le32(f, 18));
        height = static_cast<std::int32_t>(Le32(f, 22));
        planes = Le16(f, 26);
        info.bitCount = Le16(f, 28);
        info.compression = Le32(f, 30);
        colorsUsed = Le32(f, 46);
        paletteEntrySize = 4;
    }
    if (planes != 1 || width <= 0 || height == 0) return std::nullopt;
    if (height < 0) {
        info.topDown = true;
        height = -height;
    }
    // Both factors are 64-bit with magnitudes up to 2^31, so neither the product nor the negation
    // above can overflow.
    if (width * height > kMaxPixels) return std::nullopt;
    const int b = info.bitCount;
    if (b != 1 && b != 4 && b != 8 && b != 16 && b != 24 && b != 32) return std::nullopt;
    // 0 plain, 1 RLE8, 2 RLE4, 3 bit fields; each only with the depth it belongs to.
    const std::uint32_t c = info.compression;
    if (c > 3 || (c == 1 && b != 8) || (c == 2 && b != 4) || (c == 3 && b != 16 && b != 32) ||
        (info.topDown && (c == 1 || c == 2)))
        return std::nullopt;

    if (b <= 8) {
        const std::uint32_t max = 1u << b;
        if (colorsUsed > max) return std::nullopt;
        // Zero stands for a full table: 256 entries at 8 bits, 2 at 1 bit.
        info.paletteEntries = colorsUsed ? colorsUsed : max;
    } else {
        info.paletteEntries = 0;  // a table given for a true-colour picture is only a hint
    }
    std::uint64_t tableEnd = kFileHeader + infoSize +
                             std::uint64_t(info.paletteEntries) * paletteEntrySize;
    // Longer info headers hold the masks within their own size, already counted through infoSize.
    if (c == 3 && infoSize == 40) tableEnd += 12;  // the three masks follow the header
    info.pixelOffset = Le32(f, 10);
    if (info.pixelOffset < tableEnd || info.pixelOffset >= f.size()) return std::nullopt;

    if (c == 0 || c == 3) {
        // Rows are padded to 4 bytes: 3 pixels of 24 bits are 72 bits, (72 + 31) / 32 = 3 words,
        // 12 bytes. Run-length data has no fixed row size and skips this test.
        const std::uint64_t stride = ((std::uint64_t(width) * b + 31) / 32) * 4;
        if (info.pixelOffset + stride * std::uint64_t(height) > f.size()) return std::nullopt;
    }
    info.width = static_cast<int>(width);
    info.height = static_cast<int>(height);
    return info;
}
