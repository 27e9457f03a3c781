#include <QApplication>
#include <QMainWindow>

#include "platform/ui/UiSetup.h"

int main(int argc, char** argv)
{
    InstallFontSubstitutions();
    QApplication app(argc, argv);
    InstallQtTranslations(app);
    QMainWindow w;
    w.setWindowTitle(QStringLiteral("ミトセ - メインメニュー"));
    w.showMaximized();
    return app.exec();
}
