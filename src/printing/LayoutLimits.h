// The bounds every stored print layout is read within: a layout file holds a few hundred bytes,
// and positions and font sizes stay far inside what the drawing's 32-bit arithmetic can add and
// multiply, whatever a damaged file says.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "printing/LayoutItem.h"

inline constexpr std::size_t kLayoutFileLimit = 64 * 1024;
inline constexpr std::int32_t kLayoutPlaceLimit = 1000000;  // 10 m in 0.01 mm
inline constexpr std::int32_t kLayoutFontLimit = 100000;    // 1 m

// A position or length, and a font size, brought into range (also from a wider sum the editor made).
inline std::int32_t LayoutPlace(std::int64_t v)
{
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(v, -kLayoutPlaceLimit, kLayoutPlaceLimit));
}
inline std::int32_t LayoutFont(std::int64_t v)
{
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(v, -kLayoutFontLimit, kLayoutFontLimit));
}

// A stored item keeps its kind (an unknown kind draws nothing) and has its numbers brought into
// range.
inline void BoundLayoutItem(LayoutItemRec& it)
{
    it.x = LayoutPlace(it.x);
    it.y = LayoutPlace(it.y);
    it.length = LayoutPlace(it.length);
    it.fontHeight = LayoutFont(it.fontHeight);
    it.fontWidth = LayoutFont(it.fontWidth);
}
