/*
 * Builds the entries of an environment-settings menu from its number. The exit, help and break
 * entries are shared by all the menus, and the rest depends on whether the number belongs to a
 * grid pane, the CAD-material window or neither. The command ids given here are the ones that come
 * back to the view and its panes.
 */
#include "settings/ui/KankyouSetteiMenus.h"

#include <QString>

std::vector<MenuEntry> KankyouSetteiMenu(int menuId)
{
    using M = MenuEntry;
    const M close = M::Command(900, QStringLiteral("環境設定の終了"));
    const M help = M::Popup(QStringLiteral("ヘルプ↓"), {M::Command(31121, QStringLiteral("ミトセユーザーズガイド")),
                                                         M::Command(57670, QStringLiteral("画面上の操作方法"))});
    const M brk = M::Command(32000, QStringLiteral("ブレーク"));
    // Any other number, known or not, gets the general menu, the one place where backup and
    // restore are offered; the view refuses both while a pane is open.
    if (menuId != 130 && menuId != 131 && menuId != 132)
        return {close,
                M::Popup(QStringLiteral("保管/復元↓"), {M::Command(32702, QStringLiteral("環境設定の保管")),
                                                         M::Command(32703, QStringLiteral("環境設定の復元"))}),
                help, brk};
    // The CAD-material window edits groups and subgroups rather than moving rows.
    const M edit = menuId == 132
                       ? M::Popup(QStringLiteral("編集↓"),
                                  {M::Command(1394, QStringLiteral("グループの登録")),
                                   M::Command(1395, QStringLiteral("サブグループの登録")), M::Separator(),
                                   M::Command(32104, QStringLiteral("削除行の復活"))})
                       : M::Popup(QStringLiteral("編集↓"),
                                  {M::Command(32100, QStringLiteral("空白行を挿入")),
                                   M::Command(32103, QStringLiteral("行を削除")),
                                   M::Command(32102, QStringLiteral("行を消去")),
                                   M::Command(32105, QStringLiteral("移動")), M::Separator(),
                                   M::Command(32104, QStringLiteral("削除/消去行の復活"))});
    // Menus 130 and 131 come out identical, and 132 differs from them in its edit popup alone.
    return {
        close,
        edit,
        M::Popup(QStringLiteral("表示↓"), {M::Command(32701, QStringLiteral("ｽﾌﾟﾚｯﾄﾞｼｰﾄの表示修復"))}),
        M::Popup(QStringLiteral("設定↓"),
                 {InputAidsPopup(),
                  ActiveCellMovePopup()}),
        help,
        brk,
    };
}
