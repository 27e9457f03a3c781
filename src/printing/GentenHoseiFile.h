// The print-origin corrections of MASTER/原点補正.DAT: one shift in 0.01 mm per form and paper,
// added to the page origin by the owning views.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

#include "printing/InsatsuShoshiki.h"

#pragma pack(push, 1)
struct GentenHoseiRec {
    std::int32_t form = 0;
    std::int16_t paper = 0;
    std::int32_t horizontal = 0;  // 横補正量, added to x
    std::int32_t vertical = 0;    // 縦補正量, added to y
};
#pragma pack(pop)
static_assert(sizeof(GentenHoseiRec) == 14);

struct GentenHosei {
    int horizontal = 0;
    int vertical = 0;
};

class CGentenHoseiFile {
public:
    static std::filesystem::path Path();
    // The first whole record of the form and paper; {0, 0} when there is none or no file.
    static GentenHosei Read(FormId form, int paper);
    // Replaces the first record of the form and paper, else appends one. A partial record left
    // at the end of the file is dropped (it never read back whole). False when not stored.
    static bool Write(FormId form, int paper, int horizontal, int vertical);
};
