#pragma once

#include <QPoint>

#include <optional>

class QDialog;
class QWidget;

// Where a dialog stood: its client area's top-left corner as the X server
// had it, in device-independent pixels and in the server's own, which tell
// apart what the former, at a scale factor other than 1, do not.
struct DialogPlace {
    QPoint place;
    QPoint serverPixels;
};

// The application's main window: its one shown QMainWindow, or nothing.
QWidget* ApplicationMainWindow();

// Runs the dialog's modal loop (QDialog::exec) with its native window kept
// with the main window's: the dialog's parent, or else the application's
// main window. Qt makes a dialog with a parent transient for the parent's
// window, so the desktop groups them (no stray warnings); the dialog is kept
// off the task bar, where the main window's entry stands for it, and is
// never left iconified, maximised, full screen or hidden on its own while it
// blocks. Iconifying the dialog iconifies the main window instead, and the
// two come back together, also where the desktop brought back only the main
// window, or where a Wayland compositor hid the dialog without telling it:
// the main window's activation brings it back. Taken away alone by an X11
// window manager without a word (i3's scratchpad), it shows again at once.
// A fixed-size dialog that the desktop has made larger, told or not, shows
// again at its size and place. Returns what exec returns. A `lastPlace`
// given is where the dialog was put to show (PlaceForShowingAgain), to the
// X server's pixel; where the dialog last stood still at its size in the
// normal state goes there; where it never stood on X11, `lastPlace` is left
// as it was.
int ExecTiedToMainWindow(QDialog* dialog, std::optional<DialogPlace>* lastPlace = nullptr);

// Has a hidden window show again with its client area's top-left corner at
// `place`.
void PlaceForShowingAgain(QWidget* window, QPoint place);
