// The program's entry: the Qt set-up that must precede the first widget, the message boxes on
// screen, then the application object's start-up, the event loop and its shut-down.
#include <QApplication>
#include <QIcon>
#include <cstdio>

#include "common/OptionSettei.h"
#include "common/ui/MessageBoxService.h"
#include "platform/HeapSettings.h"
#include "platform/ui/Ime.h"
#include "platform/ui/UiSetup.h"
#include "shell/ProgramInfo.h"
#include "shell/StartupSequence.h"
#include "shell/ui/SekisanApp.h"

int main(int argc, char** argv)
{
    // Before the first allocation that matters; a refused setting leaves the library's own.
    SetProgramHeapThresholds();
    // Answered before anything else: no display, no data folder.
    if (const auto answer = CommandLineAnswer(std::vector<std::string>(argv, argv + argc))) {
        std::fputs(answer->c_str(), stdout);
        return 0;
    }
    InstallFontSubstitutions();
    QApplication app(argc, argv);
    // Qt has taken its own options out of argv; whatever is left is not understood, and starting
    // as if it had not been given would hide a mistyped option.
    if (const auto unknown = UnknownArgumentMessage(std::vector<std::string>(argv, argv + argc))) {
        std::fputs(unknown->c_str(), stderr);
        return 2;
    }
    InstallQtTranslations(app);
    KeepInputMethodOutOfNumberFields(app);
    ShowLabelsAsPlainText(app);
    QApplication::setApplicationName(QStringLiteral("hobarumitse"));
    // The desktop matches the window to its entry (hobarumitse.desktop) by this name.
    QGuiApplication::setDesktopFileName(QStringLiteral("hobarumitse"));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/icons/120.png")));

    MessageBoxService messageBoxes;
    SetMessageService(&messageBoxes);

    // The options are read when their object is made, before start-up.
    COptionSettei& options = GlobalOptionSettei();

    int exitCode = 0;
    {
        CSekisanApp theApp;
        // The settings objects write their files after the program's last statement, before
        // the data folder is let go (and never by a copy that did not get it).
        theApp.SetAtExit([&theApp, &options] { SaveSettingsAtExit(theApp.SettingsLoaded(), options); });
        if (theApp.InitInstance()) exitCode = QApplication::exec();
        exitCode = theApp.ExitInstance(exitCode);
    }
    SetMessageService(nullptr);
    return exitCode;
}
