#include "platform/desktop/X11WindowWatch.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QWindow>

#if MIRVOLA_HAVE_XCB && QT_CONFIG(xcb)

#include <QAbstractNativeEventFilter>
#include <QHash>

#include <cstdint>
#include <utility>

#include "platform/desktop/X11Client.h"
#include "platform/desktop/X11Connection.h"

namespace {

// The program's native top-level window with this id, if it is one.
QWindow* ProgramWindow(xcb_window_t id)
{
    const auto windows = QGuiApplication::topLevelWindows();
    for (QWindow* window : windows) {
        if (window->handle() && window->winId() == id)
            return window;
    }
    return nullptr;
}

class WindowWatch : public QAbstractNativeEventFilter {
public:
    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override
    {
        if (type != "xcb_generic_event_t")
            return false;
        auto* event = static_cast<xcb_generic_event_t*>(message);
        const bool synthetic = event->response_type & 0x80;
        switch (event->response_type & 0x7f) {
        case XCB_CONFIGURE_NOTIFY: {
            auto* configure = reinterpret_cast<xcb_configure_notify_event_t*>(event);
            if (synthetic && configure->event == configure->window && ProgramWindow(configure->window)) {
                // The window manager's notice says where it means the
                // window to be; Qt takes it as it stands. Qt reads it after
                // this filter: the place the server has goes in instead.
                if (const auto truth = X11RootPosition(configure->window)) {
                    configure->x = static_cast<std::int16_t>(truth->x());
                    configure->y = static_cast<std::int16_t>(truth->y());
                }
            } else if (!synthetic) {
                const auto client = frames.constFind(configure->window);
                if (client != frames.cend())
                    TellTruth(*client);
            }
            break;
        }
        case XCB_REPARENT_NOTIFY: {
            auto* reparent = reinterpret_cast<xcb_reparent_notify_event_t*>(event);
            if (reparent->event == reparent->window && ProgramWindow(reparent->window))
                WatchFrames(reparent->window, reparent->parent);
            break;
        }
        case XCB_MAP_NOTIFY: {
            auto* map = reinterpret_cast<xcb_map_notify_event_t*>(event);
            if (map->event == map->window && ProgramWindow(map->window))
                TellTruth(map->window);
            break;
        }
        case XCB_PROPERTY_NOTIFY:
            StateChanged(*reinterpret_cast<xcb_property_notify_event_t*>(event));
            break;
        case XCB_DESTROY_NOTIFY:
            frames.remove(reinterpret_cast<xcb_destroy_notify_event_t*>(event)->window);
            break;
        default:
            break;
        }
        return false;
    }

private:
    // News of what the window manager did, posted: it reaches the window
    // after Qt has read the same event.
    void StateChanged(const xcb_property_notify_event_t& property)
    {
        if (wmState == XCB_ATOM_NONE)
            wmState = X11Atom("WM_STATE");
        QWindow* window = property.atom == wmState ? ProgramWindow(property.window) : nullptr;
        if (!window || !window->isVisible())
            return;
        // Asked now, as the news of an unmap the program asked for may come
        // after it has mapped the window again.
        if (X11Iconic(window))
            QCoreApplication::postEvent(window, new QEvent(X11IconifiedEvent()));
        else if (X11TakenAway(window))
            QCoreApplication::postEvent(window, new QEvent(X11TakenAwayEvent()));
    }

    // Every window between the client and the root: moving any of them
    // moves the client, and only their own events tell.
    void WatchFrames(xcb_window_t client, xcb_window_t parent)
    {
        xcb_connection_t* connection = X11Connection();
        const xcb_window_t root = X11Root();
        frames.removeIf(
            [client](std::pair<const xcb_window_t&, xcb_window_t&> watched) { return watched.second == client; });
        for (int depth = 0; parent != root && parent != XCB_WINDOW_NONE && depth < 8; ++depth) {
            const std::uint32_t mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
            xcb_change_window_attributes(connection, parent, XCB_CW_EVENT_MASK, &mask);
            frames.insert(parent, client);
            const X11Reply<xcb_query_tree_reply_t> tree(
                xcb_query_tree_reply(connection, xcb_query_tree(connection, parent), nullptr), &std::free);
            if (!tree)
                break;
            parent = tree->parent;
        }
        xcb_flush(connection);
    }

    // Where Qt's idea of the window's place is not the server's, the
    // server's goes to Qt as a notice of the window manager's would.
    static void TellTruth(xcb_window_t id)
    {
        QWindow* window = ProgramWindow(id);
        xcb_connection_t* connection = X11Connection();
        const auto truth = X11RootPosition(id);
        if (!window || !truth)
            return;
        const qreal ratio = window->devicePixelRatio();
        const QPoint known(qRound(window->x() * ratio), qRound(window->y() * ratio));
        if ((known - *truth).manhattanLength() == 0)
            return;
        const X11Reply<xcb_get_geometry_reply_t> geometry(
            xcb_get_geometry_reply(connection, xcb_get_geometry(connection, id), nullptr), &std::free);
        if (!geometry)
            return;
        xcb_configure_notify_event_t notice{};
        notice.response_type = XCB_CONFIGURE_NOTIFY;
        notice.event = id;
        notice.window = id;
        notice.x = static_cast<std::int16_t>(truth->x());
        notice.y = static_cast<std::int16_t>(truth->y());
        notice.width = geometry->width;
        notice.height = geometry->height;
        xcb_send_event(connection, false, id, XCB_EVENT_MASK_STRUCTURE_NOTIFY, reinterpret_cast<const char*>(&notice));
        xcb_flush(connection);
    }

    // Each frame window watched, and the program's window inside it.
    QHash<xcb_window_t, xcb_window_t> frames;
    xcb_atom_t wmState = XCB_ATOM_NONE;
};

} // namespace

void WatchX11Windows()
{
    static WindowWatch* watch = nullptr;
    if (watch || !X11Connection())
        return;
    watch = new WindowWatch;
    qGuiApp->installNativeEventFilter(watch);
}

#else

void WatchX11Windows() {}

#endif

QEvent::Type X11IconifiedEvent()
{
    static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
    return type;
}

QEvent::Type X11TakenAwayEvent()
{
    static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
    return type;
}
