#pragma once

#include <QByteArray>
#include <QMargins>
#include <QPoint>

#include <optional>

class QWindow;

// The program as a client of the X server and its window manager (ICCCM,
// EWMH): what it asks about its windows and what it asks for them. Off X11,
// or before a window's native window exists, each question has no answer
// and each request does nothing.

// Where the X server has the window's client area, in device-independent
// pixels.
std::optional<QPoint> X11ClientPosition(const QWindow* window);

// The same in the X server's own pixels: at a scale factor other than 1 a
// device-independent place stands for more than one of them.
std::optional<QPoint> X11ClientServerPosition(const QWindow* window);

// The frame around the window's client area as the window manager tells
// it (_NET_FRAME_EXTENTS, which leaves out mutter's invisible borders),
// in device-independent pixels; none until it has told it.
std::optional<QMargins> X11ToldFrameMargins(const QWindow* window);

// The frame as the window just below the root that holds the client has
// it around the client, X's own borders included; none while that has yet
// to take the client in.
std::optional<QMargins> X11OutermostFrameMargins(const QWindow* window);

// Whether the window manager's frame around the window stands at the
// screen's top-left corner; false where the window has no frame.
bool X11FrameAtScreenOrigin(const QWindow* window);

// Puts the client area's top-left corner of a window that has yet to map
// there, in the X server's pixels: for a place that a device-independent
// one, scaled and rounded, does not reach.
void X11MoveBeforeMapping(QWindow* window, QPoint serverPixels);

// Whether the window manager has the window iconified now (its WM_STATE),
// whatever news of it Qt has yet to read.
bool X11Iconic(const QWindow* window);

// Whether the window and every window it is in are mapped now.
bool X11Viewable(const QWindow* window);

// Whether the window manager has taken the window away without a word:
// withdrawn (WM_STATE) inside a frame it has unmapped, while the program
// keeps the window mapped, as i3 4.22's scratchpad has it.
bool X11TakenAway(const QWindow* window);

// Keeps the window off the task bar where the window manager honours
// _NET_WM_STATE_SKIP_TASKBAR. Called before the window maps.
void X11SkipTaskbar(QWindow* window);

// Asks the window manager to take the window out of maximised and full
// screen, as a pager does, whatever Qt knows of its state: Qt's own
// request is a no-op where the window manager granted those untold.
void X11AskForNormalState(const QWindow* window);

// What the X server and its window manager say of themselves.
struct X11Server {
    // The server is XWayland, whose window manager is the compositor's.
    bool xwayland = false;
    // The name the window manager gives itself (EWMH), empty where it
    // gives none.
    QByteArray windowManager;
    // It lists _NET_FRAME_EXTENTS as supported.
    bool tellsFrameExtents = false;
};
std::optional<X11Server> AskX11Server();
