// String table of the customer master: the tooltips of its pane buttons.
#pragma once

#include "strings/StringEntry.h"

inline constexpr StringEntry kCustomersStrings[] = {
    {320, "変更する得意先をクリックして、変更ボタンをクリック"},
    {321, "ﾌﾘｶﾞﾅの順に並び替える"},
    {322, "ﾌﾘｶﾞﾅと分類を設定して、得意先を抽出する"},
    {500, "空白を入れる行をクリックして、この挿入ボタンをクリック"},
    {501, "移動する行をクリックしてから、この移動ボタンをクリック"},
    {503, "削除する行番号をクリックして、この削除ボタンをクリック"},
    {513, "削除した行を復活する"},
};
