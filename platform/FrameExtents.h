#pragma once

#include <QMargins>

#include <optional>

class QWidget;

// The frame the window manager will put around a window that has not been
// shown yet: left, top, right and bottom, in pixels. Asks an X11 window
// manager (_NET_REQUEST_FRAME_EXTENTS) and waits a moment for its answer;
// creates the native window for that, where the window manager lists the
// request. Nothing where the platform is not X11 or no window manager
// answers in time.
std::optional<QMargins> FrameExtentsBeforeShowing(QWidget* window);

// Whether the X server is XWayland, whose window manager is the Wayland
// compositor's.
bool OnXWayland();
