/*
 * Builds a pane's whole menu bar as a list of entries chosen by its menu id. Entries common to
 * several menus are made once, the edit, display and settings popups are assembled from them, and
 * the id decides what is added, swapped or left out. The order is more than looks: the bar's
 * entries are also found by position, so an insertion near the front moves what opens below them.
 */
#include "materials/composite/ui/FukugouZaiMenus.h"

std::vector<MenuEntry> FukugouZaiMenu(int menuId)
{
    using M = MenuEntry;
    const bool major = menuId == kFukugouMenuMajor;
    const bool kousei = menuId == kFukugouMenuKousei;
    const M insert = M::Command(32100, QStringLiteral("空白行を挿入"));
    const M del = M::Command(32103, QStringLiteral("行を削除"));
    const M erase = M::Command(32102, QStringLiteral("行を消去"));
    const M move = M::Command(32105, QStringLiteral("移動"));
    std::vector<MenuEntry> edit;
    if (kousei) {
        edit = {insert, del, erase, move};
    } else {
        edit = {insert, del, erase, M::Command(32106, QStringLiteral("複写")), move, M::Separator(),
                M::Command(32104, QStringLiteral("削除／消去行の復活")), M::Separator()};
        // The transfer entries carry rows to another parent, so the major menu offers the price
        // recalculation in their place.
        if (major) {
            edit.push_back(M::Command(31007, QStringLiteral("複合単価の再計算")));
        } else {
            edit.push_back(M::Command(32630, QStringLiteral("移替領域に収納する")));
            edit.push_back(M::Command(32631, QStringLiteral("移替領域から取り出す")));
            edit.push_back(M::Command(32632, QStringLiteral("移し替えをキャンセル")));
        }
    }
    const M third = menuId == kFukugouMenuDetail ? M::Command(31004, QStringLiteral("複合構成に移行"))
                                                 : M::Command(31003, QStringLiteral("材料詳細に移行"));
    // The removal below goes by position: it relies on the remark master being the last item of
    // the first popup.
    std::vector<MenuEntry> aids = {InputAidsPopup(), ActiveCellMovePopup()};
    // The composition offers no remark master.
    if (kousei) aids[0].items.pop_back();
    std::vector<MenuEntry> menu = {
        M::Command(900, QStringLiteral("複合材料保守の終了")),
        M::Popup(QStringLiteral("編集↓"), edit),
        M::Popup(QStringLiteral("表示↓"),
                 {M::Command(31001, QStringLiteral("大分類に移行")), M::Command(31002, QStringLiteral("中分類に移行")),
                  third, M::Separator(), M::Command(32701, QStringLiteral("ｽﾌﾟﾚｯﾄﾞｼｰﾄの表示修復"))}),
        M::Popup(QStringLiteral("設定↓"), aids),
    };
    // The composition gets neither block, so its help popup comes fifth in the bar and the other
    // menus' help popup sixth.
    if (major) {
        menu.push_back(M::Popup(QStringLiteral("保管/復元↓"), {M::Command(31005, QStringLiteral("全複合材料の保管")),
                                                               M::Command(31006, QStringLiteral("全複合材料の復元"))}));
    } else if (!kousei) {
        // The fifth entry: the list-print dialog opens below it.
        menu.push_back(M::Command(32704, QStringLiteral("一覧印刷")));
    }
    menu.push_back(M::Popup(QStringLiteral("ヘルプ↓"), {M::Command(31125, QStringLiteral("ミトセユーザーズガイド")),
                                                        M::Command(57670, QStringLiteral("複合材料の保守の操作"))}));
    menu.push_back(M::Command(32000, QStringLiteral("ブレーク")));
    return menu;
}
