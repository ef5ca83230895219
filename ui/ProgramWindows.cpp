#include "ui/ProgramWindows.h"

#include <QtGlobal>

#include "ui/AboutForm.h"
#include "ui/MainForm.h"
#include "ui/ResultDlg.h"
#include "ui/SettingsForm.h"

// The icon lives in this static library, so its resources are registered
// by hand before the first window asks for them (at global scope, as
// Q_INIT_RESOURCE needs).
static void InitResources()
{
    Q_INIT_RESOURCE(mirvola);
}

// Members are built in declaration order, which is the program's order.
ProgramWindows::ProgramWindows()
    : main((InitResources(), Form1))
    , about(AboutBox)
    , settings(fSettings)
    , result(OKBottomDlg)
{
}

ProgramWindows::~ProgramWindows() = default;
