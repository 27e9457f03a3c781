// The updater `update`: installs an update from a medium or a folder holding the update files
// into an installed copy of the program. That folder is the one it lies in (a medium bringing
// its own updater) or, as `update FOLDER`, the one named (the installed updater run on a medium).
#include <QApplication>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "common/Folders.h"
#include "common/ui/MessageBoxService.h"
#include "platform/ui/UiSetup.h"
#include "updater/ui/UpDateApp.h"

int main(int argc, char** argv)
{
    InstallFontSubstitutions();
    QApplication app(argc, argv);
    InstallQtTranslations(app);
    QApplication::setApplicationName(QStringLiteral("update"));

    // The arguments left after Qt took its own.
    const QStringList args = QApplication::arguments();
    if (args.size() > 2) {
        std::fprintf(stderr, "usage: update [FOLDER]\n");
        return 2;
    }
    if (args.size() == 2) {
        std::error_code ec;
        const std::filesystem::path folder = std::filesystem::absolute(args[1].toStdString(), ec);
        if (ec || !std::filesystem::is_directory(folder, ec)) {
            std::fprintf(stderr, "update: %s is not a folder\n", args[1].toLocal8Bit().constData());
            return 2;
        }
        Folders::SetProgramFolder(folder.lexically_normal());
    }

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
