#include "platform/FrameExtents.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#if MIRVOLA_HAVE_XCB && QT_CONFIG(xcb)

#include <QElapsedTimer>
#include <QThread>

#include <xcb/xcb.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace {

// Window managers that answer do so within a few milliseconds (openbox in
// about 2 ms); one that has not within this time is not going to, and a
// player does not notice the wait.
constexpr int AnswerWaitMs = 50;
constexpr int PollIntervalMs = 2;

template <typename Reply>
using ReplyPtr = std::unique_ptr<Reply, decltype(&std::free)>;

xcb_atom_t Atom(xcb_connection_t* connection, const char* name)
{
    const ReplyPtr<xcb_intern_atom_reply_t> reply(
        xcb_intern_atom_reply(connection,
                              xcb_intern_atom(connection, false, static_cast<std::uint16_t>(std::strlen(name)), name),
                              nullptr),
        &std::free);
    return reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
}

// The 32-bit values of a property, or nothing when it is not there.
std::optional<std::vector<std::uint32_t>> CardinalProperty(xcb_connection_t* connection, xcb_window_t window,
                                                           xcb_atom_t property, xcb_atom_t type, std::uint32_t count)
{
    const ReplyPtr<xcb_get_property_reply_t> reply(
        xcb_get_property_reply(connection, xcb_get_property(connection, false, window, property, type, 0, count),
                               nullptr),
        &std::free);
    if (!reply || reply->format != 32 || reply->type != type)
        return std::nullopt;
    const auto* values = static_cast<const std::uint32_t*>(xcb_get_property_value(reply.get()));
    return std::vector<std::uint32_t>(values, values + xcb_get_property_value_length(reply.get()) / 4);
}

bool WindowManagerAnswersRequests(xcb_connection_t* connection, xcb_window_t root, xcb_atom_t request)
{
    const auto supported =
        CardinalProperty(connection, root, Atom(connection, "_NET_SUPPORTED"), XCB_ATOM_ATOM, 1024);
    return supported && std::find(supported->begin(), supported->end(), request) != supported->end();
}

xcb_connection_t* X11Connection()
{
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}

// The program's windows open on the first screen of the display.
xcb_window_t FirstRoot(xcb_connection_t* connection)
{
    const xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection));
    return screens.rem > 0 ? screens.data->root : xcb_window_t{XCB_WINDOW_NONE};
}

// Set once a window manager that lists the request has left it unanswered:
// it will not answer the next one either.
bool requestsGoUnanswered = false;

} // namespace

std::optional<QMargins> FrameExtentsBeforeShowing(QWidget* window)
{
    xcb_connection_t* connection = X11Connection();
    if (!connection || requestsGoUnanswered)
        return std::nullopt;
    const xcb_window_t root = FirstRoot(connection);
    const xcb_atom_t request = Atom(connection, "_NET_REQUEST_FRAME_EXTENTS");
    const xcb_atom_t extents = Atom(connection, "_NET_FRAME_EXTENTS");
    // Asked before the native window is made: where no request can be
    // answered, the window keeps the way of being placed that a window not
    // yet made has.
    if (root == XCB_WINDOW_NONE || request == XCB_ATOM_NONE || extents == XCB_ATOM_NONE
        || !WindowManagerAnswersRequests(connection, root, request))
        return std::nullopt;
    const auto id = static_cast<xcb_window_t>(window->winId());

    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = id;
    message.type = request;
    xcb_send_event(connection, false, root, XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&message));
    xcb_flush(connection);

    // Qt's own event reader takes the PropertyNotify; reading the property
    // needs no event of our own.
    QElapsedTimer waited;
    waited.start();
    do {
        const auto values = CardinalProperty(connection, id, extents, XCB_ATOM_CARDINAL, 4);
        if (values && values->size() == 4) {
            // The window manager counts device pixels, the window's
            // geometry device-independent ones.
            const qreal ratio = window->devicePixelRatioF();
            const auto scaled = [ratio](std::uint32_t v) { return qRound(v / ratio); };
            const auto& v = *values;
            return QMargins(scaled(v[0]), scaled(v[2]), scaled(v[1]), scaled(v[3]));
        }
        QThread::msleep(PollIntervalMs);
    } while (waited.elapsed() < AnswerWaitMs);
    requestsGoUnanswered = true;
    return std::nullopt;
}

#else

std::optional<QMargins> FrameExtentsBeforeShowing(QWidget*)
{
    return std::nullopt;
}

#endif

bool OnXWayland()
{
    // XWayland names its outputs so; older versions have no extension of
    // their own to ask.
    const QScreen* screen = QGuiApplication::primaryScreen();
    return QGuiApplication::platformName() == QLatin1String("xcb") && screen
        && screen->name().startsWith(QLatin1String("XWAYLAND"));
}
