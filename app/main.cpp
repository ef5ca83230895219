#include <QApplication>

#include "ui/Accessibility.h"
#include "ui/MainForm.h"
#include "ui/Platform.h"
#include "ui/ProgramWindows.h"

int main(int, char** argv)
{
    // The program reads no command line: Qt sees the program's name only,
    // from which it takes the application's title.
    int qtArgc = 1;
    char* qtArgv[] = {argv[0], nullptr};
    QApplication application(qtArgc, qtArgv);
    // Lets the desktop match the window to its menu entry and icon.
    QGuiApplication::setDesktopFileName(QStringLiteral("org.mirvola.Mirvola"));
    InstallFontSubstitutes();
    InstallAccessibleInterfaces();
    InstallQtTranslations();

    try {
        // The windows go before the application does.
        ProgramWindows windows;
        Form1->show();
        application.exec();
    } catch (const Exception& error) {
        ShowException(error);
    }
    return 0;
}
