// A colour as the files store it (0x00BBGGRR), shared by the task buttons and their colour file.
#pragma once

#include <cstdint>

using ColorRef = std::uint32_t;
constexpr ColorRef MakeColorRef(int r, int g, int b)
{
    return static_cast<ColorRef>(r & 0xFF) | (static_cast<ColorRef>(g & 0xFF) << 8) |
           (static_cast<ColorRef>(b & 0xFF) << 16);
}
constexpr int ColorRefRed(ColorRef c) { return c & 0xFF; }
constexpr int ColorRefGreen(ColorRef c) { return (c >> 8) & 0xFF; }
constexpr int ColorRefBlue(ColorRef c) { return (c >> 16) & 0xFF; }

// The system's button-face colour, the default face of a task button.
inline constexpr ColorRef kButtonFaceColor = MakeColorRef(212, 208, 200);
