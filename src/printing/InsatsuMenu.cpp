/*
 * Holds two print menus as constant tables, each built on the first call and returned by
 * reference, so callers share one copy that lasts until the program ends. An entry with id 0
 * carries no command and only opens its nested items.
 */
#include "printing/InsatsuMenu.h"

#include "ids/PrintingIds.h"

using namespace PrintingIds;

const std::vector<InsatsuMenuEntry>& InsatsuMenu222()
{
    // Order matters: a new entry placed before 原点補正 would move it from fourth place.
    static const std::vector<InsatsuMenuEntry> menu = {
        {kCmdInsatsuEnd, "印刷の終了", {}},
        {kCmdPrinterSetup, "プリンタの設定", {}},
        {kCmdLayoutEdit, "レイアウト編集", {}},
        {kCmdGentenHosei, "原点補正", {}},
        {0, "文字サイズ", {{kCmdLargeText, "大きい文字", {}}, {kCmdSmallText, "小さい文字", {}}}},
        {kCmdKoumutenKeishiki, "工務店形式", {}},
        {0, "ヘルプ↓", {{kCmdUsersGuide, "ミトセユーザーズガイド", {}}, {kCmdHelpIndex, "印刷の操作", {}}}},
        {kCmdBreak, "ブレーク", {}},
    };
    return menu;
}

const std::vector<InsatsuMenuEntry>& InsatsuMenu350()
{
    // Ending the print and editing the layout have ids of their own here.
    static const std::vector<InsatsuMenuEntry> menu = {
        {32897, "単票印刷の終了", {}},
        {kCmdPrinterSetup, "プリンタの設定", {}},
        {32899, "レイアウト編集", {}},
        {kCmdGentenHosei, "原点補正", {}},
        {0, "文字サイズ", {{kCmdLargeText, "大きい文字", {}}, {kCmdSmallText, "小さい文字", {}}}},
        {0, "ヘルプ↓", {{kCmdUsersGuide2, "ミトセユーザーズガイド", {}}, {kCmdHelpIndex, "単票印刷の操作", {}}}},
        {kCmdBreak, "ブレーク", {}},
    };
    return menu;
}
