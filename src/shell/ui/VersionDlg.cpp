/*
 * Lays out the version dialog once, in its constructor: an icon beside the text from
 * ProgramVersion(), with the button row below.
 */
#include "shell/ui/VersionDlg.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "common/ui/DialogButtons.h"
#include "ids/ShellIds.h"
#include "shell/ProgramInfo.h"

CVersionDlg::CVersionDlg(QWidget* parent) : QDialog(parent)
{
    setObjectName(QString::number(ShellIds::kDlgVersion));
    setWindowTitle(QStringLiteral("ミトセバージョン"));
    auto* layout = new QVBoxLayout(this);
    auto* row = new QHBoxLayout();
    auto* icon = new QLabel(this);
    icon->setPixmap(QPixmap(QStringLiteral(":/icons/120.png")));
    row->addWidget(icon);
    auto* text = new QLabel(QStringLiteral("ＺＶミトセ Version ") + QString::fromUtf8(ProgramVersion()), this);
    text->setObjectName(QString::number(ShellIds::kCtlVersionText));
    // Stretch 1 gives the text the row's spare width, so widening the dialog does not spread the
    // icon.
    row->addWidget(text, 1);
    layout->addLayout(row);
    layout->addLayout(MakeDialogButtons(this, QStringLiteral("OK"), QString()).layout);
}
