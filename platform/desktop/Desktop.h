#pragma once

#include <QMargins>

class QWindow;

// What the desktop the program runs on is and does, asked once, the first
// time it is wanted (after the application object exists): every window
// manager's and compositor's quirk that the program mends is a field here,
// set where that desktop is found, and the code that mends it reads the
// field, never the desktop's name.
struct Desktop {
    enum class Display {
        // An X server: the program can ask it where its windows are, and
        // is told when the window manager iconifies one (WM_STATE).
        X11,
        // A Wayland compositor, or a platform without a window manager
        // (offscreen): a window learns only the states it is configured
        // with, and a minimise never reaches it.
        Wayland,
    };
    Display display = Display::Wayland;

    // The X server is XWayland: its window manager is the compositor's,
    // whose task bar leaves transient dialogs out by itself (and
    // kwin_wayland 5.27 centres on the screen a transient dialog that asks
    // to be left out, wherever the dialog was put).
    bool xwayland = false;

    // The window manager lists _NET_FRAME_EXTENTS, and a window without it
    // has yet to be framed; elsewhere the frame is measured from the window
    // that holds the client.
    bool tellsFrameExtents = false;

    // It puts a window's frame, not its client area, where the window asks
    // to be shown again, whatever gravity it asks with (i3 4.22, weston's
    // XWayland window manager).
    bool placesTheFrameWhereAsked = false;

    // It ignores any place a window asks for once framed, and maps a
    // window it has framed before where it last heard of it, which may be
    // the window's place in its frame (weston 14's XWayland window
    // manager): a window is placed only by being made anew where it is to
    // stand. It keeps a maximise to itself, too.
    bool placesOnlyNewWindows = false;

    // It places a window that is transient for another by itself, wherever
    // the program put it, and anew at each showing (weston's XWayland
    // window manager).
    bool placesTransientWindowsItself = false;

    // It may map a new window and leave its frame in the screen's corner,
    // where nobody asked for it (weston 14's XWayland window manager checks
    // the place asked against a stale record of the frame's and skips the
    // move).
    bool mayLeaveNewFramesInTheCorner = false;

    // It never hides a window asked to be iconified: it refuses the window
    // with the focus, and marks any other iconic (WM_STATE) while it shows
    // it still (sway 1.7's XWayland, on wlroots 0.15's window
    // manager): a dialog asked to go stays, and takes no main window along.
    bool neverHidesIconifiedWindows = false;

    // The shadow the window manager draws inside its frame window (weston
    // 10's XWayland window manager, 32 px wide), which is no frame the
    // player sees.
    int shadowInsideFrame = 0;
};

// The desktop of this run.
const Desktop& ThisDesktop();

// The frame that the desktop draws around a shown window, as far as the
// window can tell: on X11 as the server has it now (Qt 6.4 keeps the frame
// margins it first reckoned, and kwin 5.27's XWayland window manager lays
// out its frame after that, before the window shows), else Qt's frame
// margins; less the shadow drawn inside it.
QMargins DrawnFrameMargins(const QWindow* window);
