// String table of the settings panes and windows: the tooltips of their pane buttons.
#pragma once

#include "strings/StringEntry.h"

inline constexpr StringEntry kSettingsStrings[] = {
    // row commands of the grid panes
    {500, "空白を入れる行をクリックして、この挿入ボタンをクリック"},
    {501, "移動する行をクリックしてから、この移動ボタンをクリック"},
    {502, "複写する行をクリックして、この複写ボタンをクリック"},
    {503, "削除する行番号をクリックして、この削除ボタンをクリック"},
    {513, "削除した行を復活する"},
    // the labour-rate pane
    {520, "標準とする技能職名をクリックしてから、このボタンをクリック。"},
    {2000, "変更結果を保存して閉じる"},
    {2001, "変更結果を廃棄して閉じる"},
    {2100, "ＭＳ　ＰＡＩＮＴを起動してロゴを作成する"},
    {2101, "作成済みの図形を探して、自社のロゴとする"},
    // the CAD-environment pane
    {2150, "ＣＡＤソフトの存在するディレクトリを探す"},
};
