#pragma once

// The program's connection to the X server, for the X11 pieces of the
// platform layer alone: included only where xcb is built in
// (MIRVOLA_HAVE_XCB).

#include <QPoint>

#include <xcb/xcb.h>
#include <xcb/xcb_ewmh.h>

#include <cstdlib>
#include <memory>
#include <optional>

class QWindow;

template <typename Reply>
using X11Reply = std::unique_ptr<Reply, decltype(&std::free)>;

// Qt's own connection; null off X11.
xcb_connection_t* X11Connection();

// The window manager's vocabulary (EWMH) on Qt's connection, its atoms
// asked once; null off X11.
xcb_ewmh_connection_t* X11Ewmh();

xcb_atom_t X11Atom(const char* name);

// The root of the first screen, where the program's windows open.
xcb_window_t X11Root();

// The program's native window, or none before it exists.
xcb_window_t X11Window(const QWindow* window);

// ICCCM's WM_STATE values.
constexpr std::uint32_t X11WithdrawnState = 0;
constexpr std::uint32_t X11IconicState = 3;

// The state the window manager has given the window (WM_STATE), where it
// has given one.
std::optional<std::uint32_t> X11WindowManagerState(xcb_window_t window);

std::optional<std::uint8_t> X11MapState(xcb_window_t window);

// The client area's top-left corner on the root window, in the server's
// pixels.
std::optional<QPoint> X11RootPosition(xcb_window_t window);
