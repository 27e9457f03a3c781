// String table of the print subsystem: tooltips of the preview's and the address windows' buttons.
#pragma once

#include "strings/StringEntry.h"

inline constexpr StringEntry kPrintingStrings[] = {
    {2182, "印刷書式の選択画面に戻る"},
    {2183, "現在表示されているページを印刷"},
    {2184, "次のページに進む"},
    {2185, "前のページに戻る"},
    {2178, "拡大して表示"},
    {2179, "縮小して表示"},
    {2227, "宛先を削除する"},
    {2228, "はがきを印刷する"},
    {2229, "タックシールを印刷する"},
    {2303, "元の画面に戻る"},
};
