#include "ledger/ui/SekisanIchiranWnd.h"

#include <QPainter>

#include "common/ui/SjisText.h"
#include "ids/LedgerIds.h"
#include "ids/ShellIds.h"
#include "ledger/ui/CabinetWnd.h"
#include "platform/Cp932.h"

using namespace LedgerIds;

namespace {
// The last drawer shown, for the return from estimate input (kept for the life of the program).
HikidashiRec g_lastDrawer;
}  // namespace

CSekisanIchiranWnd::CSekisanIchiranWnd(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("SekisanIchiranWnd"));
    hide();
}

void CSekisanIchiranWnd::Activate(int show, const HikidashiRec* drawer)
{
    if (show) {
        drawer_ = drawer ? *drawer : g_lastDrawer;
        g_lastDrawer = drawer_;
    }
    setVisible(show != 0);
    setEnabled(show != 0);
    if (show) setFocus();
}

std::vector<MenuEntry> CSekisanIchiranWnd::MenuSpec()
{
    using M = MenuEntry;
    std::vector<MenuEntry> cabinet = CCabinetWnd::MenuSpec();
    std::vector<M> menu = {
        M::Command(ShellIds::kCmdCloseWorkArea, QStringLiteral("積算管理の終了")),
        M::Popup(QStringLiteral("編集"),
                 {M::Command(kCmdHenkou, QStringLiteral("変更")), M::Command(kCmdSakujo, QStringLiteral("削除")),
                  M::Command(32106, QStringLiteral("複写")), M::Command(32633, QStringLiteral("見積から請求に転記")),
                  M::Command(31133, QStringLiteral("メモの編集")), M::Separator(),
                  M::Command(32630, QStringLiteral("移替領域に収納する")),
                  M::Command(32631, QStringLiteral("移替領域から取り出す")),
                  M::Command(32632, QStringLiteral("移し替えをキャンセル"))}),
        M::Popup(QStringLiteral("表示"), {M::Command(kCmdNyuuryokuIkou, QStringLiteral("積算入力に移行")),
                                          M::Command(kCmdSougouIkou, QStringLiteral("総合請求に移行")),
                                          M::Command(kCmdCabinetModoru, QStringLiteral("キャビネットに戻る"))}),
        M::Command(32120, QStringLiteral("新規積算")),
    };
    for (const MenuEntry& e : cabinet)
        if (e.text == QStringLiteral("設定")) menu.push_back(e);
    menu.push_back(M::Command(kCmdShuukei, QStringLiteral("集計")));
    menu.push_back(M::Popup(QStringLiteral("保管/復元"), {M::Command(31105, QStringLiteral("工事単独の保管")),
                                                          M::Command(31106, QStringLiteral("工事単独の復元"))}));
    for (const MenuEntry& e : cabinet)
        if (e.text == QStringLiteral("ヘルプ")) menu.push_back(e);
    menu.push_back(M::Command(ShellIds::kCmdBreak, QStringLiteral("ブレーク")));
    return menu;
}

bool CSekisanIchiranWnd::OnCommand(int id)
{
    if (id == kCmdCabinetModoru) {
        emit returnRequested();
        return true;
    }
    return false;
}

bool CSekisanIchiranWnd::IsCommandEnabled(int id) const { return id == kCmdCabinetModoru; }

void CSekisanIchiranWnd::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), palette().window());
    p.drawText(rect(), Qt::AlignCenter, SjisToQString(SjisFieldText(drawer_.name)));
}
