/*
 * Asks the X server directly where the program's windows stand, what frame surrounds them and what
 * state the window manager has put them in, and corrects Qt where its idea of a window's place
 * differs. One half is an event filter that edits or sends configure notices as X events arrive;
 * the other is a set of free functions that each query the server on call. Both rest on the same
 * small helpers for atoms, properties and coordinates, most of which wait for a server reply.
 * Where the platform is not X11 the functions answer false, nothing or do nothing, and a second
 * set of bodies gives the same answers in builds without xcb. Server pixels and Qt's
 * device-independent pixels are both in use, so results are divided by the window's ratio where
 * they leave in Qt's units.
 */
#include "platform/FrameExtents.h"

#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QWindow>

#if MIRVOLA_HAVE_XCB && QT_CONFIG(xcb)

#include <QAbstractNativeEventFilter>
#include <QHash>

#include <xcb/xcb.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <utility>

namespace {

// xcb hands replies over as malloc'ed memory that the caller must free, hence std::free as the
// deleter. A null reply is fine to hold, as unique_ptr then skips the deleter.
template <typename Reply>
using ReplyPtr = std::unique_ptr<Reply, decltype(&std::free)>;

// Null before the application object exists and on platforms other than xcb. The public functions
// test for this first, which is what makes them harmless elsewhere.
xcb_connection_t* X11Connection()
{
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

// Interns the name, creating the atom if the server does not know it yet (the false argument).
// Each call waits for a server round trip, and a failed one gives XCB_ATOM_NONE.
xcb_atom_t Atom(xcb_connection_t* connection, const char* name)
{
    const ReplyPtr<xcb_intern_atom_reply_t> reply(
        xcb_intern_atom_reply(connection,
                              xcb_intern_atom(connection, false, static_cast<std::uint16_t>(std::strlen(name)), name),
                              nullptr),
        &std::free);
    return reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
}

// The program's windows open on the first screen of the display.
xcb_window_t FirstRoot(xcb_connection_t* connection)
{
    const xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection));
    return screens.rem > 0 ? screens.data->root : xcb_window_t{XCB_WINDOW_NONE};
}

// A window's property of this type, up to length 32-bit units; null where
// the server has none.
ReplyPtr<xcb_get_property_reply_t> Property(xcb_connection_t* connection, xcb_window_t window, xcb_atom_t property,
                                            xcb_atom_t type, std::uint32_t length)
{
    // A property that is not set still brings a reply, with format 0 and no value, and one of
    // another type brings a reply with an empty value. Null means the request itself failed, as
    // for a window that is gone. Callers therefore check format or length before reading.
    return {xcb_get_property_reply(connection, xcb_get_property(connection, false, window, property, type, 0, length),
                                   nullptr),
            &std::free};
}

// The client area's top-left corner on the root window, in the server's
// pixels.
std::optional<QPoint> RootPosition(xcb_connection_t* connection, xcb_window_t window)
{
    // Translates the client's own (0, 0) into root coordinates, so the answer holds however many
    // frames lie between. It is empty where the window no longer exists.
    const ReplyPtr<xcb_translate_coordinates_reply_t> reply(
        xcb_translate_coordinates_reply(
            connection, xcb_translate_coordinates(connection, window, FirstRoot(connection), 0, 0), nullptr),
        &std::free);
    return reply ? std::optional(QPoint(reply->dst_x, reply->dst_y)) : std::nullopt;
}

constexpr std::uint32_t WithdrawnState = 0;
constexpr std::uint32_t IconicState = 3;

// The state the window manager has given the window (ICCCM's WM_STATE),
// where it has given one.
std::optional<std::uint32_t> WindowManagerState(xcb_connection_t* connection, xcb_window_t window)
{
    // This property's type is the same atom as its name, so wmState is passed for both.
    const xcb_atom_t wmState = Atom(connection, "WM_STATE");
    const auto reply = Property(connection, window, wmState, wmState, 1);
    // The length is in bytes: 4 is the one 32-bit state value that is read below.
    if (!reply || reply->format != 32 || xcb_get_property_value_length(reply.get()) < 4)
        return std::nullopt;
    return *static_cast<const std::uint32_t*>(xcb_get_property_value(reply.get()));
}

// Tells unmapped, unviewable (mapped, but inside an ancestor that is not) and viewable apart;
// empty where the query fails.
std::optional<std::uint8_t> MapState(xcb_connection_t* connection, xcb_window_t window)
{
    const ReplyPtr<xcb_get_window_attributes_reply_t> attributes(
        xcb_get_window_attributes_reply(connection, xcb_get_window_attributes(connection, window), nullptr),
        &std::free);
    return attributes ? std::optional(attributes->map_state) : std::nullopt;
}

// The program's native top-level window with this id, if it is one.
QWindow* ProgramWindow(xcb_window_t id)
{
    const auto windows = QGuiApplication::topLevelWindows();
    for (QWindow* window : windows) {
        // handle() is tested first because winId() would create a native window for a QWindow that
        // has none yet.
        if (window->handle() && window->winId() == id)
            return window;
    }
    return nullptr;
}

// Sees X events before Qt does and keeps Qt's window positions equal to the server's. It remembers
// which frame windows enclose which client, since a moved frame sends no real configure event for
// the client inside. It also posts X11TakenAwayEvent to a window that the window manager has
// withdrawn.
class PlaceKeeper : public QAbstractNativeEventFilter {
public:
    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override
    {
        if (type != "xcb_generic_event_t")
            return false;
        auto* event = static_cast<xcb_generic_event_t*>(message);
        // The top bit marks an event sent by another client through SendEvent; the lower seven
        // bits hold the event type, so both must be masked apart.
        const bool synthetic = event->response_type & 0x80;
        switch (event->response_type & 0x7f) {
        case XCB_CONFIGURE_NOTIFY: {
            auto* configure = reinterpret_cast<xcb_configure_notify_event_t*>(event);
            // With event equal to window, the notice was reported on the window itself and not
            // through its parent.
            if (synthetic && configure->event == configure->window && ProgramWindow(configure->window)) {
                // The window manager's notice says where it means the
                // window to be; Qt takes it as it stands. Qt reads it after
                // this filter: the place the server has goes in instead.
                if (const auto truth = RootPosition(Connection(), configure->window)) {
                    // The event is changed in place, and returning false below lets Qt go on to
                    // read the changed copy.
                    configure->x = static_cast<std::int16_t>(truth->x());
                    configure->y = static_cast<std::int16_t>(truth->y());
                }
            } else if (!synthetic) {
                // A real move of a watched frame leads to the client inside it. Windows not in the
                // table, the clients among them, are passed over.
                const auto client = frames.constFind(configure->window);
                if (client != frames.cend())
                    TellTruth(*client);
            }
            break;
        }
        case XCB_REPARENT_NOTIFY: {
            auto* reparent = reinterpret_cast<xcb_reparent_notify_event_t*>(event);
            // A new parent makes the recorded chain of frames stale, so it is built afresh from
            // that parent.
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
        case XCB_PROPERTY_NOTIFY: {
            auto* property = reinterpret_cast<xcb_property_notify_event_t*>(event);
            // Interned at the first property event and kept, which saves a round trip on each
            // later one.
            if (wmState == XCB_ATOM_NONE)
                wmState = Atom(Connection(), "WM_STATE");
            // TakenAway comes last as it alone asks the server; the cheap tests before it drop
            // unrelated properties and windows the program has hidden. The event is posted, so its
            // receiver runs after this filter has returned, and Qt owns and deletes it.
            if (QWindow* window = ProgramWindow(property->window);
                window && window->isVisible() && property->atom == wmState && TakenAway(property->window))
                QCoreApplication::postEvent(window, new QEvent(X11TakenAwayEvent()));
            break;
        }
        case XCB_DESTROY_NOTIFY:
            // Ids can be used again by the server, so a destroyed frame must not go on pointing to
            // its old client.
            frames.remove(reinterpret_cast<xcb_destroy_notify_event_t*>(event)->window);
            break;
        default:
            break;
        }
        // Qt must still handle the event in all cases; true would keep it from Qt.
        return false;
    }

private:
    static xcb_connection_t* Connection() { return X11Connection(); }

    // Withdrawn by the window manager while the program has it mapped,
    // inside a frame the window manager has unmapped: asked now, as the
    // news of an unmap the program asked for may come after it has mapped
    // the window again.
    static bool TakenAway(xcb_window_t id)
    {
        xcb_connection_t* connection = Connection();
        // An empty optional equals neither value, so a failed query counts as not taken away. A
        // window the program itself unmapped is XCB_MAP_STATE_UNMAPPED and gives false too.
        return WindowManagerState(connection, id) == WithdrawnState
            && MapState(connection, id) == XCB_MAP_STATE_UNVIEWABLE;
    }

    // Every window between the client and the root: moving any of them
    // moves the client, and only their own events tell.
    void WatchFrames(xcb_window_t client, xcb_window_t parent)
    {
        xcb_connection_t* connection = Connection();
        const xcb_window_t root = FirstRoot(connection);
        // Old entries go first: after a reparent straight to the root the loop below adds none,
        // and the client is left with no watched frames.
        frames.removeIf(
            [client](std::pair<const xcb_window_t&, xcb_window_t&> watched) { return watched.second == client; });
        // Climbs from the parent to just below the root, at most eight levels, so that an odd tree
        // cannot hold the event loop for long.
        for (int depth = 0; parent != root && parent != XCB_WINDOW_NONE && depth < 8; ++depth) {
            const std::uint32_t mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
            // Event masks are kept per X connection, so selecting events on the window manager's
            // window leaves the window manager's own selection alone.
            xcb_change_window_attributes(connection, parent, XCB_CW_EVENT_MASK, &mask);
            frames.insert(parent, client);
            const ReplyPtr<xcb_query_tree_reply_t> tree(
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
        // Runs when a frame moves or the window is mapped. It ends quietly if the window has gone
        // in the meantime.
        QWindow* window = ProgramWindow(id);
        xcb_connection_t* connection = Connection();
        const auto truth = RootPosition(connection, id);
        if (!window || !truth)
            return;
        const qreal ratio = window->devicePixelRatio();
        // Compared in server pixels: at a ratio of 1.5 an x() of 100 stands for 150, so a server x
        // of 150 needs no notice and 170 does.
        const QPoint known(qRound(window->x() * ratio), qRound(window->y() * ratio));
        if ((known - *truth).manhattanLength() == 0)
            return;
        // A configure notice carries the size as well as the place, so the current size must go in
        // beside the corrected position.
        const ReplyPtr<xcb_get_geometry_reply_t> geometry(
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
        // The server marks this event as sent, so it comes back through the filter's synthetic
        // branch. That branch does not call TellTruth, which keeps the notice from setting off
        // another.
        xcb_send_event(connection, false, id, XCB_EVENT_MASK_STRUCTURE_NOTIFY, reinterpret_cast<const char*>(&notice));
        xcb_flush(connection);
    }

    // Each frame window watched, and the program's window inside it.
    QHash<xcb_window_t, xcb_window_t> frames;
    // XCB_ATOM_NONE means not interned yet; the filter asks again as long as it stays so.
    xcb_atom_t wmState = XCB_ATOM_NONE;
};

} // namespace

// Whether the window manager says it supports the EWMH feature.
static bool Supported(xcb_connection_t* connection, const char* name)
{
    const xcb_atom_t wanted = Atom(connection, name);
    // Reads at most 1024 atoms of the list; a feature listed beyond that would count as
    // unsupported.
    const auto supported =
        Property(connection, FirstRoot(connection), Atom(connection, "_NET_SUPPORTED"), XCB_ATOM_ATOM, 1024);
    if (!supported || supported->format != 32)
        return false;
    const auto* atoms = static_cast<const xcb_atom_t*>(xcb_get_property_value(supported.get()));
    // Bytes to atoms: 400 bytes are 100 entries.
    const int count = xcb_get_property_value_length(supported.get()) / 4;
    return std::find(atoms, atoms + count, wanted) != atoms + count;
}

// The window just below the root that holds the client: the window
// manager's frame, or the client itself where it has none.
static std::optional<xcb_window_t> OutermostFrame(xcb_connection_t* connection, xcb_window_t client)
{
    const xcb_window_t root = FirstRoot(connection);
    xcb_window_t frame = client;
    // With client, wrapper, frame and root nested in that order, two steps up end at the frame.
    // The walk stops after eight steps with the window it has reached, and a failed query gives
    // nothing instead of a half-climbed answer.
    for (int depth = 0; depth < 8; ++depth) {
        const ReplyPtr<xcb_query_tree_reply_t> tree(
            xcb_query_tree_reply(connection, xcb_query_tree(connection, frame), nullptr), &std::free);
        if (!tree)
            return std::nullopt;
        if (tree->parent == root || tree->parent == XCB_WINDOW_NONE)
            break;
        frame = tree->parent;
    }
    return frame;
}

// The frame around the window's client area: as the window manager tells
// it (_NET_FRAME_EXTENTS, which leaves out mutter's invisible borders; none
// until it has told it), else from the window just below the root that
// holds it (none while that has yet to take the client in).
static std::optional<QMargins> ServerFrameMargins(const QWindow* window)
{
    // Tries the window manager's own figures, then measures the windows. An empty result lets
    // DrawnFrameMargins fall back on Qt's margins, while zero margins are an answer in themselves.
    xcb_connection_t* connection = X11Connection();
    if (!connection || !window || !window->handle())
        return std::nullopt;
    const qreal ratio = window->devicePixelRatio();
    // Each side is rounded by itself: at a ratio of 2, a top of 37 becomes 18.5 and then 19.
    const auto scaled = [ratio](const QMargins& margins) {
        return QMargins(qRound(margins.left() / ratio), qRound(margins.top() / ratio),
                        qRound(margins.right() / ratio), qRound(margins.bottom() / ratio));
    };
    const auto extents = Property(connection, static_cast<xcb_window_t>(window->winId()),
                                  Atom(connection, "_NET_FRAME_EXTENTS"), XCB_ATOM_CARDINAL, 4);
    if (extents && extents->format == 32 && xcb_get_property_value_length(extents.get()) == 16) {
        // Left, right, top, bottom.
        const auto* values = static_cast<const std::uint32_t*>(xcb_get_property_value(extents.get()));
        // The property's order differs from that of QMargins (left, top, right, bottom), hence the
        // indices 0, 2, 1, 3. Values 1, 2, 30, 4 give left 1, top 30, right 2, bottom 4.
        return scaled(QMargins(static_cast<int>(values[0]), static_cast<int>(values[2]), static_cast<int>(values[1]),
                               static_cast<int>(values[3])));
    }
    // Supported but not set yet: zero is returned here, since measuring the frame window would
    // count invisible borders as frame.
    if (Supported(connection, "_NET_FRAME_EXTENTS"))
        return QMargins();
    const auto found = OutermostFrame(connection, static_cast<xcb_window_t>(window->winId()));
    if (!found)
        return std::nullopt;
    const xcb_window_t frame = *found;
    const ReplyPtr<xcb_get_geometry_reply_t> outer(
        xcb_get_geometry_reply(connection, xcb_get_geometry(connection, frame), nullptr), &std::free);
    const ReplyPtr<xcb_get_geometry_reply_t> inner(
        xcb_get_geometry_reply(connection, xcb_get_geometry(connection, static_cast<xcb_window_t>(window->winId())),
                               nullptr),
        &std::free);
    const auto client = RootPosition(connection, static_cast<xcb_window_t>(window->winId()));
    const auto frameAt = RootPosition(connection, frame);
    if (!outer || !inner || !client || !frameAt)
        return std::nullopt;
    // Borders of X's own included, in device-independent pixels.
    const int border = outer->border_width;
    // A window's origin lies inside its X border, so the border is added back. With the client at
    // (110, 140), the frame at (101, 101) and a border of 1, left is 10 and top 40. A frame 818
    // wide around a client 800 wide then leaves 818 + 2 - 800 - 10 = 10 on the right.
    const int left = client->x() - frameAt->x() + border;
    const int top = client->y() - frameAt->y() + border;
    const QMargins margins(left, top, outer->width + 2 * border - inner->width - left,
                           outer->height + 2 * border - inner->height - top);
    // The figures come from separate queries, so a move or resize between them can make a side
    // negative; such a result is dropped for zero margins.
    if (margins.left() < 0 || margins.top() < 0 || margins.right() < 0 || margins.bottom() < 0)
        return QMargins();
    return scaled(margins);
}

// Calls after the first successful one do nothing, and one made before there is an X11 connection
// leaves a later call free to install the filter. Frames are learned only from reparent events, so
// a window framed earlier is not followed until it is reparented again.
void KeepWindowPlacesTrue()
{
    static PlaceKeeper* keeper = nullptr;
    if (keeper || !X11Connection())
        return;
    // Installing a filter does not hand over ownership; the keeper lives as long as the process.
    keeper = new PlaceKeeper;
    qGuiApp->installNativeEventFilter(keeper);
}

std::optional<QPoint> X11ClientServerPosition(const QWindow* window)
{
    xcb_connection_t* connection = X11Connection();
    if (!connection || !window || !window->handle())
        return std::nullopt;
    return RootPosition(connection, static_cast<xcb_window_t>(window->winId()));
}

// Rounding loses the exact pixel at a ratio other than 1: at 2, server positions 101 and 102 both
// become 51. X11ClientServerPosition keeps them apart.
std::optional<QPoint> X11ClientPosition(const QWindow* window)
{
    const auto position = X11ClientServerPosition(window);
    if (!position)
        return std::nullopt;
    const qreal ratio = window->devicePixelRatio();
    return QPoint(qRound(position->x() / ratio), qRound(position->y() / ratio));
}

bool X11FrameAtScreenOrigin(const QWindow* window)
{
    xcb_connection_t* connection = X11Connection();
    if (!connection || !window || !window->handle())
        return false;
    const auto frame = OutermostFrame(connection, static_cast<xcb_window_t>(window->winId()));
    // A client without a frame gives false even if it stands at the origin itself.
    if (!frame || *frame == static_cast<xcb_window_t>(window->winId()))
        return false;
    // An empty position does not equal QPoint(), so a failed query is false as well.
    return RootPosition(connection, *frame) == QPoint();
}


// Takes server pixels as they are, without the ratio, so a place from X11ClientServerPosition can
// be restored to the pixel. Qt is not told of the move here.
void X11MoveBeforeMapping(QWindow* window, QPoint serverPixels)
{
    xcb_connection_t* connection = X11Connection();
    if (!connection || !window || !window->handle())
        return;
    // The values must follow the order of the mask bits, x before y. Negative coordinates keep
    // their meaning through the cast, as the server reads the low 16 bits as signed.
    const std::uint32_t place[] = {static_cast<std::uint32_t>(serverPixels.x()),
                                   static_cast<std::uint32_t>(serverPixels.y())};
    xcb_configure_window(connection, static_cast<xcb_window_t>(window->winId()),
                         XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y, place);
    xcb_flush(connection);
}

bool X11Iconic(const QWindow* window)
{
    xcb_connection_t* connection = X11Connection();
    if (!connection || !window || !window->handle())
        return false;
    // A window without WM_STATE gives an empty optional, which compares unequal and so counts as
    // not iconic.
    return WindowManagerState(connection, static_cast<xcb_window_t>(window->winId())) == IconicState;
}

void SkipTaskbar(QWindow* window)
{
    xcb_connection_t* connection = X11Connection();
    if (!connection || !window || !window->handle())
        return;
    // Before the window maps the program sets the property itself; Qt adds
    // its own states to what it finds there.
    const xcb_atom_t skip = Atom(connection, "_NET_WM_STATE_SKIP_TASKBAR");
    // Appending keeps states already in the list, and needs the same type and format (atoms, 32
    // bits) as they have. A second call would add the atom a second time.
    xcb_change_property(connection, XCB_PROP_MODE_APPEND, static_cast<xcb_window_t>(window->winId()),
                        Atom(connection, "_NET_WM_STATE"), XCB_ATOM_ATOM, 32, 1, &skip);
    xcb_flush(connection);
}

// Only sends requests: the window manager decides and acts later, so the window may still be
// maximised or full screen on return.
void AskForNormalState(const QWindow* window)
{
    xcb_connection_t* connection = X11Connection();
    if (!connection || !window || !window->handle())
        return;
    // As a pager asks (EWMH): remove, two states at a time, from a pager.
    constexpr std::uint32_t Remove = 0;
    constexpr std::uint32_t FromPager = 2;
    const xcb_atom_t state = Atom(connection, "_NET_WM_STATE");
    // One message can name two states; full screen has no partner, so its second place is
    // XCB_ATOM_NONE.
    const xcb_atom_t pairs[][2] = {
        {Atom(connection, "_NET_WM_STATE_MAXIMIZED_HORZ"), Atom(connection, "_NET_WM_STATE_MAXIMIZED_VERT")},
        {Atom(connection, "_NET_WM_STATE_FULLSCREEN"), XCB_ATOM_NONE}};
    for (const auto& pair : pairs) {
        xcb_client_message_event_t message{};
        message.response_type = XCB_CLIENT_MESSAGE;
        message.format = 32;
        message.window = static_cast<xcb_window_t>(window->winId());
        message.type = state;
        message.data.data32[0] = Remove;
        message.data.data32[1] = pair[0];
        message.data.data32[2] = pair[1];
        message.data.data32[3] = FromPager;
        // The message goes to the root window with the substructure masks, as that is where a
        // window manager listens; its window field names the window meant.
        xcb_send_event(connection, false, FirstRoot(connection),
                       XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                       reinterpret_cast<const char*>(&message));
    }
    xcb_flush(connection);
}

static bool XServerHasXWaylandExtension()
{
    // Asked once and kept for the process, a false for want of a connection included, so the first
    // call has to come after the application is up.
    static const bool has = [] {
        xcb_connection_t* connection = X11Connection();
        if (!connection)
            return false;
        static constexpr char Name[] = "XWAYLAND";
        // The protocol takes a counted string, so the terminating null is left out: 9 - 1 = 8
        // characters.
        const ReplyPtr<xcb_query_extension_reply_t> reply(
            xcb_query_extension_reply(connection, xcb_query_extension(connection, sizeof Name - 1, Name), nullptr),
            &std::free);
        return reply && reply->present;
    }();
    return has;
}

// The name the window manager gives itself (EWMH), empty where it gives
// none.
static QByteArray WindowManagerName(xcb_connection_t* connection)
{
    // Takes two steps: the root names a window belonging to the window manager, and that window
    // carries the name.
    const auto check = Property(connection, FirstRoot(connection), Atom(connection, "_NET_SUPPORTING_WM_CHECK"),
                                XCB_ATOM_WINDOW, 1);
    if (!check || check->format != 32 || xcb_get_property_value_length(check.get()) != 4)
        return {};
    const xcb_window_t wm = *static_cast<const xcb_window_t*>(xcb_get_property_value(check.get()));
    // The length is in 32-bit units, so up to 256 bytes are read. The bytes are copied into the
    // QByteArray, as the reply is freed on return.
    const auto name = Property(connection, wm, Atom(connection, "_NET_WM_NAME"), Atom(connection, "UTF8_STRING"), 64);
    return name ? QByteArray(static_cast<const char*>(xcb_get_property_value(name.get())),
                             xcb_get_property_value_length(name.get()))
                : QByteArray();
}

bool OnWestonXWayland()
{
    // The first answer is kept, so a window manager started or replaced later goes unnoticed.
    static const bool weston = [] {
        xcb_connection_t* connection = X11Connection();
        return connection && OnXWayland() && WindowManagerName(connection) == "Weston WM";
    }();
    return weston;
}

bool OnI3()
{
    static const bool i3 = [] {
        xcb_connection_t* connection = X11Connection();
        return connection && WindowManagerName(connection) == "i3";
    }();
    return i3;
}

// Viewable means that the window and all its ancestors are mapped; it says nothing of whether
// other windows cover it.
bool X11Viewable(const QWindow* window)
{
    xcb_connection_t* connection = X11Connection();
    if (!connection || !window || !window->handle())
        return false;
    return MapState(connection, static_cast<xcb_window_t>(window->winId())) == XCB_MAP_STATE_VIEWABLE;
}

#else

// Without xcb there is nothing to ask, and the empty result makes DrawnFrameMargins use Qt's own
// margins.
static std::optional<QMargins> ServerFrameMargins(const QWindow*)
{
    return std::nullopt;
}

void KeepWindowPlacesTrue() {}

std::optional<QPoint> X11ClientPosition(const QWindow*)
{
    return std::nullopt;
}

bool X11FrameAtScreenOrigin(const QWindow*)
{
    return false;
}

std::optional<QPoint> X11ClientServerPosition(const QWindow*)
{
    return std::nullopt;
}

void X11MoveBeforeMapping(QWindow*, QPoint) {}

bool X11Iconic(const QWindow*)
{
    return false;
}

void SkipTaskbar(QWindow*) {}

void AskForNormalState(const QWindow*) {}

// Leaves OnXWayland to decide by the screen's name alone.
static bool XServerHasXWaylandExtension()
{
    return false;
}

bool OnWestonXWayland()
{
    return false;
}

bool OnI3()
{
    return false;
}

bool X11Viewable(const QWindow*)
{
    return false;
}

#endif

// Gives the visible frame in device-independent pixels, and zero margins for a null window.
QMargins DrawnFrameMargins(const QWindow* window)
{
    constexpr int WestonShadow = 32;
    const QMargins frame = window ? ServerFrameMargins(window).value_or(window->frameMargins()) : QMargins();
    // A frame thinner than the shadow on the left or top cannot include it, so it is returned
    // whole; subtracting would make those sides negative.
    if (!OnWestonXWayland() || frame.left() < WestonShadow || frame.top() < WestonShadow)
        return frame;
    // Margins of 38, 59, 38, 38 become 6, 27, 6, 6.
    return frame - QMargins(WestonShadow, WestonShadow, WestonShadow, WestonShadow);
}

bool OnXWayland()
{
    // A program running as a native Wayland client is not on XWayland, whatever its screens are
    // called.
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return false;
    if (XServerHasXWaylandExtension())
        return true;
    // Before its extension (Xwayland 23.1) XWayland named its outputs so;
    // later ones take the compositor's names.
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen && screen->name().startsWith(QLatin1String("XWAYLAND"));
}

QEvent::Type X11TakenAwayEvent()
{
    // Registered at the first call and the same from then on, so the type the filter posts is the
    // one a receiver compares with.
    static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
    return type;
}
