/*
 * Returns two fixed popup menus as plain data, built anew on each call, so a caller may change its
 * own without affecting another.
 */
#include "common/ui/MenuSpec.h"

MenuEntry InputAidsPopup()
{
    return MenuEntry::Popup(QStringLiteral("入力補助"),
                            {MenuEntry::Command(32611, QStringLiteral("電卓による数値入力")),
                             MenuEntry::Command(32612, QStringLiteral("単位マスターから選択")),
                             MenuEntry::Command(32613, QStringLiteral("注釈・備考マスターから選択"))});
}

MenuEntry ActiveCellMovePopup()
{
    // The ids skip 32627, so they cannot be computed from an entry's place in the list: the last
    // entry has index 7 but id 32620 + 8.
    return MenuEntry::Popup(QStringLiteral("ｱｸﾃｨﾌﾞｾﾙの移動方向"),
                            {MenuEntry::Command(32620, QStringLiteral("なにもしない")),
                             MenuEntry::Command(32621, QStringLiteral("上のセル")),
                             MenuEntry::Command(32622, QStringLiteral("下のセル")),
                             MenuEntry::Command(32623, QStringLiteral("左のセル")),
                             MenuEntry::Command(32624, QStringLiteral("右のセル")),
                             MenuEntry::Command(32625, QStringLiteral("次のセル（左から右、上から下）")),
                             MenuEntry::Command(32626, QStringLiteral("前のセル（右から左、下から上）")),
                             MenuEntry::Command(32628, QStringLiteral("次の行の最初のセル"))});
}
