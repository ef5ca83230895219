/*
 * Works out once which display server and window manager the program runs under, and keeps the
 * answer as a set of traits for the rest of the run. The frame margins of a window are then
 * computed from those traits, with Qt's own figure as the last resort.
 */
#include "platform/desktop/Desktop.h"

#include <QGuiApplication>
#include <QWindow>

#include "platform/desktop/X11Client.h"

namespace {

Desktop Detect()
{
    Desktop desktop;
    const auto server = QGuiApplication::platformName() == QLatin1String("xcb") ? AskX11Server() : std::nullopt;
    if (!server)
        return desktop;
    desktop.display = Desktop::Display::X11;
    desktop.xwayland = server->xwayland;
    desktop.tellsFrameExtents = server->tellsFrameExtents;
    const bool i3 = server->windowManager == "i3";
    const bool westonXWayland = server->xwayland && server->windowManager == "Weston WM";
    desktop.placesTheFrameWhereAsked = i3 || westonXWayland;
    desktop.placesOnlyNewWindows = westonXWayland;
    desktop.placesTransientWindowsItself = westonXWayland;
    desktop.mayLeaveNewFramesInTheCorner = westonXWayland;
    desktop.shadowInsideFrame = westonXWayland ? 32 : 0;
    // wlroots names its XWayland window manager alike in every compositor
    // built on it; sway tells the programs it runs its IPC socket.
    const bool swayXWayland = server->xwayland && server->windowManager == "wlroots wm"
        && qEnvironmentVariableIsSet("SWAYSOCK");
    desktop.neverHidesIconifiedWindows = swayXWayland;
    return desktop;
}

} // namespace

const Desktop& ThisDesktop()
{
    // Detection runs on the first call only, so that call must come once the application object
    // has its platform.
    static const Desktop desktop = Detect();
    return desktop;
}

QMargins DrawnFrameMargins(const QWindow* window)
{
    if (!window)
        return {};
    const Desktop& desktop = ThisDesktop();
    std::optional<QMargins> server;
    if (desktop.display == Desktop::Display::X11) {
        server = X11ToldFrameMargins(window);
        // A window that has its native handle but no told extents counts as frameless where the
        // window manager does tell them; otherwise the outermost frame is measured.
        if (!server)
            server = desktop.tellsFrameExtents && window->handle() ? QMargins() : X11OutermostFrameMargins(window);
    }
    const QMargins frame = server.value_or(window->frameMargins());
    const int shadow = desktop.shadowInsideFrame;
    // With a shadow of 32, margins of 38 left and 60 top become 6 and 28; a left margin of 5
    // leaves the frame as it is.
    if (shadow == 0 || frame.left() < shadow || frame.top() < shadow)
        return frame;
    return frame - QMargins(shadow, shadow, shadow, shadow);
}
