// String table of the composite material master: the tooltips of its division bar and of the
// composites' back button (the other pane buttons share the labour-rated master's texts).
#pragma once

#include "strings/StringEntry.h"

inline constexpr StringEntry kFukugouStrings[] = {
    {3013, "中分類の画面に戻る"},
    {3300, "複合材料の区分を切り替える"},
};
