#pragma once

class QDialog;
class DialogPlacement;

// Runs the dialog's modal loop (QDialog::exec) with its native window kept
// with the main window's, its parent. Qt makes a dialog with a parent
// transient for the parent's window, so the desktop groups them (no stray
// warnings); the dialog is kept off the task bar, where the main window's
// entry stands for it, and is never left iconified, maximised, full screen
// or hidden on its own while it blocks. Iconifying the dialog iconifies the
// main window instead, and the two come back together, also where the
// desktop brought back only the main window, or where a Wayland compositor
// hid the dialog without telling it: the main window's activation brings it
// back. Taken away alone by an X11 window manager without a word (i3's
// scratchpad), it shows again at once. A fixed-size dialog that the desktop
// has made larger, told or not, shows again at its size and place, which
// `placement` remembers (a message box, shown once, has one of its own).
// Returns what exec returns.
int ExecTiedToMainWindow(QDialog* dialog, DialogPlacement* placement = nullptr);
