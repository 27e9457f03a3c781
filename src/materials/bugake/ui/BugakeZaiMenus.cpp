/*
 * Builds the menu bar of the work area for one of three menu ids. The common entries are fixed,
 * and the id decides which transfer and copy commands the edit popup gets and whether list
 * printing appears. The entries carry only ids and captions; whether one is enabled is decided by
 * the panes and the view when asked.
 */
#include "materials/bugake/ui/BugakeZaiMenus.h"

std::vector<MenuEntry> BugakeZaiMenu(int menuId)
{
    using M = MenuEntry;
    const bool major = menuId == kBugakeMenuMajor;
    const bool middle = menuId == kBugakeMenuMiddle;
    // This list ends in a separator because a further group follows for each of the three ids.
    std::vector<MenuEntry> edit = {
        M::Command(32100, QStringLiteral("空白行を挿入")), M::Command(32103, QStringLiteral("行を削除")),
        M::Command(32102, QStringLiteral("行を消去")),     M::Command(32106, QStringLiteral("複写")),
        M::Command(32105, QStringLiteral("移動")),         M::Command(32104, QStringLiteral("削除／消去行の復活")),
        M::Separator(),
    };
    // Moving rows through the transfer area is offered for middle categories and materials. Only
    // the middle menu gets a second separator, since only there does the copy group below follow
    // as well.
    if (!major) {
        edit.push_back(M::Command(32630, QStringLiteral("移替領域に収納する")));
        edit.push_back(M::Command(32631, QStringLiteral("移替領域から取り出す")));
        edit.push_back(M::Command(32632, QStringLiteral("移し替えをキャンセル")));
        if (middle) edit.push_back(M::Separator());
    }
    if (major || middle) {
        edit.push_back(M::Command(31122, QStringLiteral("材料表間コピー領域に収納する")));
        edit.push_back(M::Command(31123, QStringLiteral("材料表間コピー領域から取り出す")));
        edit.push_back(M::Command(31124, QStringLiteral("材料表間のコピーをｷｬﾝｾﾙする")));
    }
    std::vector<MenuEntry> menu = {
        M::Command(900, QStringLiteral("歩掛材料保守の終了")),
        M::Popup(QStringLiteral("編集↓"), edit),
        M::Popup(QStringLiteral("表示↓"),
                 {M::Command(31001, QStringLiteral("大分類に移行")), M::Command(31002, QStringLiteral("中分類に移行")),
                  M::Command(31003, QStringLiteral("材料詳細に移行")), M::Separator(),
                  M::Command(32701, QStringLiteral("ｽﾌﾟﾚｯﾄﾞｼｰﾄの表示修復"))}),
        M::Popup(QStringLiteral("設定↓"),
                 {InputAidsPopup(),
                  ActiveCellMovePopup()}),
    };
    // The list printing is the fifth entry where a list can be printed: the list-print dialog
    // opens below it.
    if (!major) menu.push_back(M::Command(32704, QStringLiteral("一覧印刷")));
    // Added for each id, the import included, although the view enables 31010 only at the major
    // level.
    menu.push_back(M::Popup(QStringLiteral("外部材料"), {M::Command(31010, QStringLiteral("建設物価データベース"))}));
    menu.push_back(M::Popup(QStringLiteral("保管/復元↓"), {M::Command(31021, QStringLiteral("全歩掛材料の保管")),
                                                           M::Command(31022, QStringLiteral("全歩掛材料の復元"))}));
    menu.push_back(M::Popup(QStringLiteral("ヘルプ↓"), {M::Command(31125, QStringLiteral("ミトセユーザーズガイド")),
                                                        M::Command(57670, QStringLiteral("歩掛材料の保守の操作"))}));
    menu.push_back(M::Command(32000, QStringLiteral("ブレーク")));
    return menu;
}
