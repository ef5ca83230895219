#include "ui/ProgramWindows.h"

#include <QApplication>
#include <QIcon>
#include <QtGlobal>

#include "platform/desktop/Desktop.h"
#include "platform/desktop/X11WindowWatch.h"
#include "ui/AboutForm.h"
#include "ui/MainForm.h"
#include "ui/ResultDlg.h"
#include "ui/SettingsForm.h"

// The icon lives in this static library, so its resources are registered
// by hand before the first use (at global scope, as Q_INIT_RESOURCE needs).
static void InitResources()
{
    Q_INIT_RESOURCE(mirvola);
}

// The program's icon in every size it is drawn in: 16 to 256 pixels, with
// the classic 32 x 32, 16-colour picture at 32.
static QIcon ProgramIcon()
{
    InitResources();
    QIcon icon(QStringLiteral(":/mirvola.xpm"));
    for (const int size : {16, 48, 64, 128, 256})
        icon.addFile(QStringLiteral(":/icons/mirvola-%1.png").arg(size), QSize(size, size));
    return icon;
}

// What the desktop shows of the program before its first window: its icon
// and its menu entry, by which the desktop matches windows to both; and
// where it has the windows, which Qt is to know as the X server does.
static void SetProgramIdentity()
{
    QApplication::setWindowIcon(ProgramIcon());
    QGuiApplication::setDesktopFileName(QStringLiteral("org.mirvola.Mirvola"));
    WatchX11Windows();
    // Found before the first window maps: its questions to the X server
    // then never come while the window manager frames a window (weston 14's
    // XWayland window manager, busy with them, left the main window's frame
    // in the screen's corner now and then).
    ThisDesktop();
}

// Members are built in declaration order, which is the program's order;
// the identity is set before the first of them. The dialogs are the main
// window's, so Qt makes them transient for it.
ProgramWindows::ProgramWindows()
    : main((SetProgramIdentity(), Form1))
    , about(AboutBox, Form1)
    , settings(fSettings, Form1)
    , result(OKBottomDlg, Form1)
{
}

ProgramWindows::~ProgramWindows() = default;
