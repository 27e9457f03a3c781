// String table of the combined invoice: the tooltips of its panes.
#pragma once

#include "strings/StringEntry.h"

inline constexpr StringEntry kSougouSeikyuuStrings[] = {
    // constituent jobs pane (the row buttons use the shared 500, 501, 503 and 513)
    {6018, "請求する工事内容の画面に移る"},
    {6019, "総合請求の総括画面に移る"},
    {6020, "請求する工事見積を取出す"},
};
