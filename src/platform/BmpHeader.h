// Windows bitmap files (.bmp) read from disk: the header is checked before anything is drawn,
// so a damaged or hostile file draws nothing instead of reading outside its bytes.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

struct BmpInfo {
    int width = 0;
    int height = 0;             // rows, always positive
    bool topDown = false;       // negative height in the file
    int bitCount = 0;           // 1, 4, 8, 16, 24 or 32
    std::uint32_t compression = 0;
    std::uint32_t paletteEntries = 0;  // colour-table entries (0 for 16 bits and more)
    std::uint32_t pixelOffset = 0;
};

// The header of a bitmap file when it is whole and consistent: "BM", a known info-header
// size, one plane, a known bit depth, a colour table no larger than the depth allows and
// inside the file, pixel data that starts and (uncompressed) ends inside the file, and a
// size that a picture of this system can have. Anything else gives nothing.
std::optional<BmpInfo> ParseBmpHeader(std::string_view file);
