#include <QApplication>

#include "platform/Application.h"
#include "platform/Exceptions.h"
#include "platform/SilentBuses.h"
#include "ui/MainForm.h"
#include "ui/ProgramWindows.h"

// On a Wayland desktop the program runs on XWayland where there is one: a
// Wayland compositor places every window itself, while an X11 window
// manager keeps the places the windows are designed for. Without an X
// server it runs on Wayland; a player's own QT_QPA_PLATFORM always wins.
static void PreferXWayland()
{
#if defined(Q_OS_LINUX)
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM") && qEnvironmentVariableIsSet("WAYLAND_DISPLAY")
        && qEnvironmentVariableIsSet("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "xcb");
#endif
}

int main(int, char** argv)
{
    PreferXWayland();
    LeaveOutSilentSessionBus(SilentBusWait);
    KeepGtkOffTheAccessibilityBus();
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
