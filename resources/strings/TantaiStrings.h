// String table of the unit material master: the tooltips of its pane buttons.
#pragma once

#include "strings/StringEntry.h"

inline constexpr StringEntry kTantaiStrings[] = {
    {601, "空枠を入れる場所をｌクリックして、この挿入ボタンをクリック"},
    {602, "変更するグループをクリックして、この変更ボタンをクリック"},
    {603, "複写するグループをクリックして、この複写ボタンをクリック"},
    {604, "移動するグループをクリックして、この移動ボタンをクリック"},
    {605, "削除するグループをクリックして、削除ボタンをクリック"},
    {3120, "オープンする工事分野をクリックして、このボタンをクリック"},
    {3121, "オープンする単体グループをクリックして、このボタンをクリック"},
    {3122, "工事分野の画面に戻る"},
};
