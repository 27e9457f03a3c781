// String table of the settings panes and windows: the tooltips of their pane buttons.
#pragma once

#include "strings/StringEntry.h"

inline constexpr StringEntry kSettingsStrings[] = {
    {2000, "変更結果を保存して閉じる"},
    {2001, "変更結果を廃棄して閉じる"},
    {2100, "ＭＳ　ＰＡＩＮＴを起動してロゴを作成する"},
    {2101, "作成済みの図形を探して、自社のロゴとする"},
};
