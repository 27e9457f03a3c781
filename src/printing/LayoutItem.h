// One placed element of a user-editable print layout (cover sheet, cover page, envelope): kind,
// position, box width and font, in 0.01 mm from the form's print origin. Stored as-is in the
// layout files, so the record is packed and its field order fixed.
#pragma once

#include <cstdint>

#pragma pack(push, 1)
struct LayoutItemRec {
    std::int32_t kind = 0;        // 0: empty slot
    std::int32_t x = 0;           // negative: not printed
    std::int32_t y = 0;           // downward
    std::int32_t length = 0;      // box width: text fitting, underline, logo and seal box
    std::int32_t fontStyle = 0;   // 1 gothic, else mincho
    std::int32_t fontHeight = 0;  // the box height for the logo and the seal box
    std::int32_t fontWidth = 0;   // 0: the face's natural width
};
#pragma pack(pop)
static_assert(sizeof(LayoutItemRec) == 28);

// One row of a form's built-in layout table: {kind, x, y, length, height}. An x of
// kDefaultCentred or kDefaultLogo marks a row whose place follows from the bound company's text or
// logo, worked out by the form.
struct LayoutDefaultRow {
    int kind, x, y, length, height;
};
inline constexpr int kDefaultCentred = -1000000;
inline constexpr int kDefaultLogo = -2000000;
