#include "common/ui/WorkAreaView.h"

#include <QPainter>

#include "common/StringTable.h"
#include "ids/ShellIds.h"

namespace {
WorkAreaBackgroundPainter g_backgroundPainter = nullptr;
}

void SetWorkAreaBackgroundPainter(WorkAreaBackgroundPainter painter)
{
    g_backgroundPainter = painter;
}

CWorkAreaView::CWorkAreaView(int templateId, QWidget* parent)
    : QWidget(parent), templateId_(templateId)
{
    setObjectName(QString::number(templateId));
    setAttribute(Qt::WA_OpaquePaintEvent);
}

bool CWorkAreaView::OnCommand(int) { return false; }

bool CWorkAreaView::IsCommandEnabled(int) const { return true; }

void CWorkAreaView::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    if (paintsBackground_ && g_backgroundPainter)
        g_backgroundPainter(p, rect());
    else
        p.fillRect(rect(), palette().window());
}

std::vector<MenuEntry> PlainWorkAreaMenu(int templateId)
{
    const QString name = QString::fromStdString(ResString(templateId));
    return {MenuEntry::Command(ShellIds::kCmdCloseWorkArea, name + QStringLiteral("の終了")),
            MenuEntry::Command(ShellIds::kCmdBreak, QStringLiteral("ブレーク"))};
}
