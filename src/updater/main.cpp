// The updater `update`: installs an update from its own folder (a medium or a folder holding
// the update files) into an installed copy of the program.
#include <QApplication>

#include "common/ui/MessageBoxService.h"
#include "platform/ui/UiSetup.h"
#include "updater/ui/UpDateApp.h"

int main(int argc, char** argv)
{
    InstallFontSubstitutions();
    QApplication app(argc, argv);
    InstallQtTranslations(app);
    QApplication::setApplicationName(QStringLiteral("update"));

    MessageBoxService messageBoxes;
    SetMessageService(&messageBoxes);
    int exitCode = 0;
    {
        CUpDateApp theApp;
        if (theApp.InitInstance()) exitCode = QApplication::exec();
    }
    SetMessageService(nullptr);
    return exitCode;
}
