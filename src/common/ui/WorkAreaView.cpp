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

WorkAreaView::WorkAreaView(int templateId, QWidget* parent)
    : QWidget(parent), templateId_(templateId)
{
    setObjectName(QString::number(templateId));
    setAttribute(Qt::WA_OpaquePaintEvent);
}

bool WorkAreaView::OnCommand(int) { return false; }

bool WorkAreaView::IsCommandEnabled(int) const { return true; }

void WorkAreaView::paintEvent(QPaintEvent*)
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
