/*
 * Builds the menu bar of the unit material master for one of its four panes and finds the place of
 * the list print entry in it. The edit popup is chosen first, then set into the part all panes
 * share, and the entries that differ by pane follow. The ids are what the view and its panes
 * receive as commands, so an id changed here must change in their handlers too.
 */
#include "materials/unit/ui/TantaiZaiMenus.h"

// An id that is none of the group, symbol or detail menus gets the work field menu.
std::vector<MenuEntry> TantaiZaiMenu(int menuId)
{
    using M = MenuEntry;
    const bool group = menuId == kTantaiMenuGroup;
    const bool symbol = menuId == kTantaiMenuSymbol;
    const bool shousai = menuId == kTantaiMenuShousai;
    std::vector<MenuEntry> edit;
    if (shousai) {
        edit = {M::Command(32100, QStringLiteral("空白行を挿入")), M::Command(32103, QStringLiteral("行を削除")),
                M::Command(32102, QStringLiteral("行を消去"))};
    } else if (symbol) {
        // The ids shared with the other levels, such as 32100 and 32103, stay the same while the
        // captions change; each pane applies them to its own rows or frames.
        edit = {M::Command(32100, QStringLiteral("空白枠を挿入")), M::Command(32103, QStringLiteral("単体シンボルを削除")),
                M::Command(32102, QStringLiteral("単体シンボルを消去")), M::Command(32110, QStringLiteral("変更")),
                M::Command(32106, QStringLiteral("複写")), M::Command(32105, QStringLiteral("移動")),
                M::Command(32104, QStringLiteral("単体シンボルを復活")), M::Separator(),
                M::Command(32630, QStringLiteral("移替領域に収納する")),
                M::Command(32631, QStringLiteral("移替領域から取り出す")),
                M::Command(32632, QStringLiteral("移替をキャンセルする"))};
    } else if (group) {
        edit = {M::Command(32100, QStringLiteral("空白枠を挿入")), M::Command(32103, QStringLiteral("グループを削除")),
                M::Command(32102, QStringLiteral("グループを消去")), M::Command(32110, QStringLiteral("変更")),
                M::Command(32106, QStringLiteral("複写")),           M::Command(32105, QStringLiteral("移動")),
                M::Command(32104, QStringLiteral("グループを復活")), M::Separator(),
                M::Command(32630, QStringLiteral("移替領域に収納する")),
                M::Command(32631, QStringLiteral("移替領域から取り出す")),
                M::Command(32632, QStringLiteral("移替をキャンセルする"))};
    } else {
        // Work fields have neither the change command 32110 nor the transfer area commands
        // 32630-32632 that groups and symbols have.
        edit = {M::Command(32100, QStringLiteral("空白行を挿入")), M::Command(32103, QStringLiteral("工事分野を削除")),
                M::Command(32102, QStringLiteral("工事分野を消去")), M::Command(32106, QStringLiteral("複写")),
                M::Command(32105, QStringLiteral("移動")), M::Command(32104, QStringLiteral("工事分野を復活"))};
    }
    // These four entries take the indexes 0-3 in every menu; what is added after them decides
    // where list print lands.
    std::vector<MenuEntry> menu = {
        M::Command(900, QStringLiteral("単体材料保守の終了")),
        M::Popup(QStringLiteral("編集↓"), edit),
        M::Popup(QStringLiteral("表示↓"),
                 {M::Command(32711, QStringLiteral("工事分野に移行")), M::Command(32712, QStringLiteral("単体グループﾟに移行")),
                  M::Command(32713, QStringLiteral("単体シンボルに移行")), M::Command(32714, QStringLiteral("単体詳細に移行")),
                  M::Separator(), M::Command(32701, QStringLiteral("ｽﾌﾟﾚｯﾄﾞｼｰﾄの表示修復"))}),
        M::Popup(QStringLiteral("設定↓"), {InputAidsPopup(), ActiveCellMovePopup()}),
    };
    // Returns early, so none of the entries below, list print among them, reaches the detail menu.
    if (shousai) {
        // The unit detail has no list print and no backup.
        menu.push_back(M::Popup(QStringLiteral("ヘルプ↓"), {M::Command(31125, QStringLiteral("ミトセユーザーズガイド")),
                                                            M::Command(57670, QStringLiteral("単体材料の保守の操作"))}));
        menu.push_back(M::Command(32000, QStringLiteral("ブレーク")));
        return menu;
    }
    if (group) menu.push_back(M::Command(32761, QStringLiteral("新規作成")));
    if (symbol) menu.push_back(M::Command(32762, QStringLiteral("新規作成")));
    // Lands at index 4 for work fields, and at 5 for groups and symbols, where the new entry 32761
    // or 32762 comes before it. The price popup is added after it and so doesn't move it.
    menu.push_back(M::Command(31104, QStringLiteral("一覧印刷")));
    if (symbol)
        menu.push_back(M::Popup(QStringLiteral("単価↓"),
                                {M::Command(32766, QStringLiteral("原価を％で増減")),
                                 M::Command(32767, QStringLiteral("単価を％で増減")),
                                 M::Command(32768, QStringLiteral("原価から単価を算出")),
                                 M::Command(32769, QStringLiteral("単価から原価を算出")), M::Separator(),
                                 M::Command(32770, QStringLiteral("原価を元に戻す")),
                                 M::Command(32771, QStringLiteral("単価を元に戻す"))}));
    // Listed for groups and symbols too, but CTantaiZaiHoshuView::IsCommandEnabled allows both
    // commands only on the work field pane.
    menu.push_back(M::Popup(QStringLiteral("保管/復元↓"), {M::Command(32973, QStringLiteral("単体材料の保管")),
                                                           M::Command(32975, QStringLiteral("単体材料の復元"))}));
    menu.push_back(M::Popup(QStringLiteral("ヘルプ↓"), {M::Command(31125, QStringLiteral("ミトセユーザーズガイド")),
                                                        M::Command(57670, QStringLiteral("単体材料の保守の操作"))}));
    menu.push_back(M::Command(32000, QStringLiteral("ブレーク")));
    return menu;
}

// Builds the menu afresh and searches it, so the index follows any change made to TantaiZaiMenu.
// Only the top level is searched: list print moved into a popup would no longer be found. The
// detail menu gives -1.
int TantaiListPrintMenuIndex(int menuId)
{
    const std::vector<MenuEntry> menu = TantaiZaiMenu(menuId);
    for (std::size_t i = 0; i < menu.size(); ++i)
        if (menu[i].id == 31104) return static_cast<int>(i);
    return -1;
}
