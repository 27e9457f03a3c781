// String table of the one-off manager: the tooltips of its pane buttons, year spin and side
// selector.
#pragma once

#include "strings/StringEntry.h"

inline constexpr StringEntry kOneoffStrings[] = {
    {1431, "積算年度を増減"},
    {1442, "種別（見積、請求）をリストから選択"},
    {1554, "メモを付加する案件をクリックしてから、このボタンをクリック"},
    {1610, "請求に転記する見積案件をクリックしてから、このボタンをクリック"},
    {5011, "新しい単票台帳を作成"},
    {5012, "現在開かれている台帳を変更"},
    {5013, "現在開かれている台帳を削除する"},
    {5014, "新規単票を作成して、単票台帳に登録する"},
    {5015, "現在指定されている単票を変更"},
    {5016, "現在指定されている単票を複写"},
    {5017, "現在指定されている単票を削除"},
};
