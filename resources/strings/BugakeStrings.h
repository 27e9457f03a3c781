// String table of the labour-rated material master: the tooltips of its pane buttons and of
// the selector bar.
#pragma once

#include "strings/StringEntry.h"

inline constexpr StringEntry kBugakeStrings[] = {
    {2164, "歩掛材料のリストから選択"},
    {2165, "歩掛材料の区分のリストから選択"},
    {3010, "オープンする大分類をクリックして、このボタンをクリック"},
    {3011, "オープンする中分類をクリックして、このボタンをクリック"},
    {3012, "大分類の画面に戻る"},
};
