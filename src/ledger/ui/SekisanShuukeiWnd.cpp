#include "ledger/ui/SekisanShuukeiWnd.h"

#include "ids/LedgerIds.h"
#include "ids/ShellIds.h"

CSekisanShuukeiWnd::CSekisanShuukeiWnd(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("SekisanShuukeiWnd"));
    hide();
}

void CSekisanShuukeiWnd::Activate(int show)
{
    setVisible(show != 0);
    setEnabled(show != 0);
    if (show) setFocus();
}

std::vector<MenuEntry> CSekisanShuukeiWnd::MenuSpec()
{
    return {MenuEntry::Command(ShellIds::kCmdCloseWorkArea, QStringLiteral("積算管理の終了")),
            MenuEntry::Command(LedgerIds::kCmdShuukeiOwari, QStringLiteral("集計の終了")),
            MenuEntry::Command(ShellIds::kCmdBreak, QStringLiteral("ブレーク"))};
}

bool CSekisanShuukeiWnd::OnCommand(int) { return false; }

bool CSekisanShuukeiWnd::IsCommandEnabled(int) const { return true; }
