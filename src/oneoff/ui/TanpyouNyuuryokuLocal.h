// What the one-off input window's grid and command files share: the delay of a later redraw
// and the row-kind test.
#pragma once

#include <initializer_list>

namespace tanpyou_nyuuryoku {

inline constexpr int kLaterRedrawMs = 50;

inline bool Is(int kind, std::initializer_list<int> kinds)
{
    for (int k : kinds)
        if (k == kind) return true;
    return false;
}

}  // namespace tanpyou_nyuuryoku
