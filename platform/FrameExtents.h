#pragma once

#include <QEvent>
#include <QMargins>
#include <QPoint>

#include <optional>

class QWindow;

// Keeps what Qt knows of its windows' places on X11 true to the X server,
// for the program's whole run: the window's client area as X has it, which
// is where menus and lists open and what a screen reader is told. Qt 6.4
// takes the place from the window manager's own notice, which icewm 3.3
// sends off by its border (a few pixels at the first showing, its title
// bar's height at the next), and learns nothing when a window manager moves
// only the frame (weston 10's XWayland one places every frame after the
// window has mapped). Does nothing off X11; installing it twice is once.
void KeepWindowPlacesTrue();

// Where the X server has the window's client area, in device-independent
// pixels; nothing off X11 or before the native window exists.
std::optional<QPoint> X11ClientPosition(const QWindow* window);

// Whether the window manager's frame around the window stands at the
// screen's top-left corner, as the X server has it; false where the window
// has no frame.
bool X11FrameAtScreenOrigin(const QWindow* window);

// The same in the X server's own pixels: at a scale factor other than 1 a
// device-independent place stands for more than one of them.
std::optional<QPoint> X11ClientServerPosition(const QWindow* window);

// Puts the client area's top-left corner of a window that has yet to map
// there, in the X server's pixels: for a place that a device-independent
// one, scaled and rounded, does not reach.
void X11MoveBeforeMapping(QWindow* window, QPoint serverPixels);

// Whether the window manager has the window iconified now (its WM_STATE),
// whatever news of it Qt has yet to read.
bool X11Iconic(const QWindow* window);

// Whether the window and every window it is in are mapped on the X server
// now.
bool X11Viewable(const QWindow* window);

// The event a shown window of the program gets, once KeepWindowPlacesTrue
// has been called, where the window manager has taken it away without a
// word: withdrawn and its frame unmapped, neither iconified nor told, while
// the program keeps it mapped (i3 4.22's scratchpad, which has it so until
// the player brings it back from there, and on its other workspaces).
QEvent::Type X11TakenAwayEvent();

// Keeps the window off the task bar where the window manager honours
// _NET_WM_STATE_SKIP_TASKBAR: for a dialog that the main window's entry
// stands for. Called before the window maps.
void SkipTaskbar(QWindow* window);

// Asks the window manager to take the window out of maximised and full
// screen, as a pager does, whatever Qt knows of its state: for a window
// manager that grants those without saying so (weston 10's XWayland one
// sets no _NET_WM_STATE), and so makes Qt's own request a no-op.
void AskForNormalState(const QWindow* window);

// The frame that the desktop draws around a shown window, as far as the
// window can tell: on X11 as the server has it now (Qt 6.4 keeps the frame
// margins it first reckoned, and kwin 5.27's XWayland window manager lays
// out its frame after that, before the window shows), else Qt's frame
// margins; less the shadow that weston 10's XWayland window manager draws
// inside its frame window, 32 px wide.
QMargins DrawnFrameMargins(const QWindow* window);

// Whether the X server is XWayland, whose window manager is the Wayland
// compositor's.
bool OnXWayland();

// Whether the window manager is weston's XWayland one (weston 10): it puts a
// window's frame, not its client area, where the window asks to be, and
// places a transient window itself, wherever the program put it.
bool OnWestonXWayland();

// Whether the window manager is i3 (4.22): it tiles the main window and
// floats the dialogs, tells no frame extents, puts a floating window's frame
// where the window asks its client area to be, whatever gravity it asks
// with, and has a scratchpad that takes a window away unmapped, neither
// iconified nor told.
bool OnI3();
