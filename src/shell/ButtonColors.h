// Colours of the seven task buttons and their file "ボタン色_1.DAT" in the data folder:
// records of 8 bytes (face COLORREF, text COLORREF, little-endian) in the file order
// 901, 902, 903, 904, 906, 907, 905.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>

// A colour as 0x00BBGGRR.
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

struct ButtonColor {
    ColorRef face = kButtonFaceColor;
    ColorRef text = 0;
    bool operator==(const ButtonColor&) const = default;
};

// Indexed by slot (901, 902, 905, 903, 904, 906, 907).
using ButtonColorTable = std::array<ButtonColor, 7>;

std::filesystem::path ButtonColorFile();  // data folder / "ボタン色_1.DAT"

// Fills `table` from the file; missing records (or a missing file) keep what `table` holds.
void LoadButtonColors(ButtonColorTable& table);
// Rewrites the file with the seven records; false when it could not be written.
bool SaveButtonColors(const ButtonColorTable& table);
