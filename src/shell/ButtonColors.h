// Colours of the seven task buttons and their file "ボタン色_1.DAT" in the data folder:
// records of 8 bytes (face COLORREF, text COLORREF, little-endian) in the file order
// 901, 902, 903, 904, 906, 907, 905.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>

#include "common/ColorRef.h"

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
