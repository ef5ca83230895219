#pragma once

class QDialog;
class QWidget;

// The application's main window: its one shown QMainWindow, or nothing.
QWidget* ApplicationMainWindow();

// Runs the dialog's modal loop (QDialog::exec) with its native window tied
// to the main window's, whoever owns the dialog: transient for it (except
// on XWayland), so the desktop groups them (no task-bar entry of its own,
// no stray warnings), and never iconified, maximised or hidden on its own
// while it blocks.
// Iconifying the dialog iconifies the main window instead, and the two come
// back together; maximising, full screen, or Qt's own Wayland title bar
// minimising it, puts it back as it was. Returns what exec returns.
int ExecTiedToMainWindow(QDialog* dialog);
