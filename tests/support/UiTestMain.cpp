// Shared main of the widget tests: an offscreen QApplication with the program's fonts.
#include <QApplication>
#include <cstdlib>
#include <gtest/gtest.h>

#include "platform/ui/Ime.h"
#include "platform/ui/UiSetup.h"

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    ::testing::InitGoogleTest(&argc, argv);
    InstallFontSubstitutions();
    QApplication app(argc, argv);
    KeepInputMethodOutOfNumberFields(app);
    ShowLabelsAsPlainText(app);
    return RUN_ALL_TESTS();
}
