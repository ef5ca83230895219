#include <QApplication>

#include "platform/Application.h"
#include "platform/Exceptions.h"
#include "ui/MainForm.h"
#include "ui/ProgramWindows.h"

int main(int, char** argv)
{
    // The program reads no command line: Qt sees the program's name only,
    // from which it takes the application's title.
    int qtArgc = 1;
    char* qtArgv[] = {argv[0], nullptr};
    QApplication application(qtArgc, qtArgv);

    try {
        Application->Initialize();
        // The windows go before the application does.
        ProgramWindows windows;
        Form1->show();
        application.exec();
    } catch (const Exception& error) {
        Application->ShowException(error);
    }
    return 0;
}
