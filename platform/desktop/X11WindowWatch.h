#pragma once

#include <QEvent>

// Watches the program's windows on the X server for its whole run. It keeps
// what Qt knows of their places true to the server: the window's client
// area as X has it, which is where menus and lists open and what a screen
// reader is told. Qt 6.4 takes the place from the window manager's own
// notice, which icewm 3.3 sends off by its border (a few pixels at the
// first showing, its title bar's height at the next), and learns nothing
// when a window manager moves only the frame (weston 10's XWayland one
// places every frame after the window has mapped). And it tells a window
// what the window manager did to it that Qt does not (the events below).
// Does nothing off X11; watching twice is once.
void WatchX11Windows();

// The event a shown window of the program gets where the window manager
// has iconified it (WM_STATE), once the server has it so.
QEvent::Type X11IconifiedEvent();

// The event a shown window of the program gets where the window manager
// has taken it away without a word: withdrawn and its frame unmapped,
// neither iconified nor told, while the program keeps it mapped (i3 4.22's
// scratchpad, which has it so until the player brings it back from there,
// and on its other workspaces).
QEvent::Type X11TakenAwayEvent();
