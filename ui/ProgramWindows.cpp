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

template <typename Form>
ProgramWindows::Owned<Form>::Owned(Form*& global)
    : global(global)
{
    global = nullptr;
    form = std::make_unique<Form>();
    global = form.get();
}

template <typename Form>
ProgramWindows::Owned<Form>::Owned::~Owned()
{
    global = nullptr;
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
