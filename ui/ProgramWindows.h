#pragma once

#include <memory>

class QWidget;
class TAboutBox;
class TForm1;
class TOKBottomDlg;
class TfSettings;

// The program's four windows, created hidden in the program's order (the
// main window first, then the About box, the settings dialog and the result
// dialog, each with the main window as its parent) and set in their globals,
// which point at them until they go; the dialogs go first.
// Every window of the program, message boxes included, carries the
// program's icon, which this sets on the application first, with the
// program's menu entry.
// A window whose constructor throws leaves its global null, and the windows
// made before it are destroyed again.
class ProgramWindows {
public:
    ProgramWindows();
    ~ProgramWindows();

    ProgramWindows(const ProgramWindows&) = delete;
    ProgramWindows& operator=(const ProgramWindows&) = delete;

private:
    // One window and the global that names it while it exists.
    template <typename Form>
    class Owned {
    public:
        explicit Owned(Form*& name, QWidget* parent = nullptr)
            : global(name)
        {
            global = nullptr;
            form = std::make_unique<Form>(parent);
            global = form.get();
        }
        ~Owned() { global = nullptr; }

    private:
        Form*& global;
        std::unique_ptr<Form> form;
    };

    Owned<TForm1> main;
    Owned<TAboutBox> about;
    Owned<TfSettings> settings;
    Owned<TOKBottomDlg> result;
};
