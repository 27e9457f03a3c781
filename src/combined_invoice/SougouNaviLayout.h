// The combined-invoice navigator's geometry and texts, without a window: the name, total, item
// name, item total and method boxes from measured text widths, and the amounts as shown.
#pragma once

#include <cstdint>
#include <string>

#include "estimate/KoujiNaviLayout.h"

// Widths of the texts the layout is measured with, in the navigator's font.
struct SougouNaviTextWidths {
    int seikyuumei = 0;  // "請求名"
    int goukei = 0;      // "請求合計"
    int total = 0;       // "+000,000,000,000,000"
    int keisan = 0;      // "単体計算"
};

struct SougouNaviLayout {
    NaviRect name, total, itemName, itemTotal, method;
};

// `w` and `h` the client size, `a` the box height (NaviLineHeight).
SougouNaviLayout ComputeSougouNaviLayout(const SougouNaviTextWidths& t, int w, int h, int a);

// An amount as the total boxes show it: truncated toward zero to whole yen, a ',' every three
// digits ("-1,234,567").
std::string SougouNaviAmountText(std::int64_t value);
// The method box: "単体計算" (UTF-8) for any calculation method but 歩掛計算.
const char* SougouNaviMethodText(int method);
