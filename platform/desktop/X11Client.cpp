/*
 * Asks the X server and its window manager about the program's windows and sends them requests,
 * over the connection Qt already holds. Questions are round trips that wait for a reply; an absent
 * connection, window or reply becomes an empty optional, false or a none value. The upper
 * functions work on native window ids in the server's pixels; those taking a QWindow find its id
 * with X11Window, call them, and divide by the device pixel ratio where the answer is
 * device-independent. Requests to change something wait for no reply, so they end in a flush.
 * Without xcb the same calls compile to empty answers.
 */
#include "platform/desktop/X11Client.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWindow>

#if MIRVOLA_HAVE_XCB && QT_CONFIG(xcb)

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "platform/desktop/X11Connection.h"

// The connection stays Qt's, so callers must not disconnect it. The native interface is null on
// other platforms, which is how the rest learns that it is off X11.
xcb_connection_t* X11Connection()
{
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

// The first call settles the answer for good, null included, so it has to come after the
// application object exists.
xcb_ewmh_connection_t* X11Ewmh()
{
    // Made once for the program's whole run, on the one connection Qt
    // keeps; never wiped, as the atoms serve until the end.
    static xcb_ewmh_connection_t* const ewmh = []() -> xcb_ewmh_connection_t* {
        xcb_connection_t* connection = X11Connection();
        if (!connection)
            return nullptr;
        auto* made = new xcb_ewmh_connection_t{};
        if (!xcb_ewmh_init_atoms_replies(made, xcb_ewmh_init_atoms(connection, made), nullptr)) {
            delete made;
            return nullptr;
        }
        return made;
    }();
    return ewmh;
}

// The false argument (only_if_exists) makes the server create an atom it does not know yet, so a
// name nobody has used still gets a valid one. Each call is a round trip; keep the result where it
// is needed often.
xcb_atom_t X11Atom(const char* name)
{
    xcb_connection_t* connection = X11Connection();
    if (!connection)
        return XCB_ATOM_NONE;
    const X11Reply<xcb_intern_atom_reply_t> reply(
        xcb_intern_atom_reply(connection,
                              xcb_intern_atom(connection, false, static_cast<std::uint16_t>(std::strlen(name)), name),
                              nullptr),
        &std::free);
    return reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
}

xcb_window_t X11Root()
{
    xcb_connection_t* connection = X11Connection();
    if (!connection)
        return XCB_WINDOW_NONE;
    const xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection));
    return screens.rem > 0 ? screens.data->root : xcb_window_t{XCB_WINDOW_NONE};
}

xcb_window_t X11Window(const QWindow* window)
{
    // The handle is tested first because winId() on a window without one would create the native
    // window as a side effect.
    return window && window->handle() ? static_cast<xcb_window_t>(window->winId()) : xcb_window_t{XCB_WINDOW_NONE};
}

std::optional<std::uint32_t> X11WindowManagerState(xcb_window_t window)
{
    xcb_connection_t* connection = X11Connection();
    // Interned on the first call and kept, so that call needs the connection to be there already.
    static const xcb_atom_t wmState = X11Atom("WM_STATE");
    if (!connection || window == XCB_WINDOW_NONE)
        return std::nullopt;
    // Reads one 32-bit unit from offset 0, the state itself; the icon window that follows it in
    // WM_STATE is left out. A property that is missing or of another type comes back without a
    // value, which the length test below turns into no answer.
    const X11Reply<xcb_get_property_reply_t> reply(
        xcb_get_property_reply(connection, xcb_get_property(connection, false, window, wmState, wmState, 0, 1),
                               nullptr),
        &std::free);
    if (!reply || reply->format != 32 || xcb_get_property_value_length(reply.get()) < 4)
        return std::nullopt;
    return *static_cast<const std::uint32_t*>(xcb_get_property_value(reply.get()));
}

std::optional<std::uint8_t> X11MapState(xcb_window_t window)
{
    xcb_connection_t* connection = X11Connection();
    if (!connection || window == XCB_WINDOW_NONE)
        return std::nullopt;
    const X11Reply<xcb_get_window_attributes_reply_t> attributes(
        xcb_get_window_attributes_reply(connection, xcb_get_window_attributes(connection, window), nullptr),
        &std::free);
    return attributes ? std::optional(attributes->map_state) : std::nullopt;
}

std::optional<QPoint> X11RootPosition(xcb_window_t window)
{
    xcb_connection_t* connection = X11Connection();
    if (!connection || window == XCB_WINDOW_NONE)
        return std::nullopt;
    // Translates the window's own (0, 0) to the root, so the result holds however many frames lie
    // between. The x and y of a geometry reply would be relative to the parent alone.
    const X11Reply<xcb_translate_coordinates_reply_t> reply(
        xcb_translate_coordinates_reply(connection, xcb_translate_coordinates(connection, window, X11Root(), 0, 0),
                                        nullptr),
        &std::free);
    return reply ? std::optional(QPoint(reply->dst_x, reply->dst_y)) : std::nullopt;
}

namespace {

// Does not test the connection: callers have to. The reply is null where the window is gone, and
// its width and height leave out the X border.
X11Reply<xcb_get_geometry_reply_t> Geometry(xcb_window_t window)
{
    xcb_connection_t* connection = X11Connection();
    return {xcb_get_geometry_reply(connection, xcb_get_geometry(connection, window), nullptr), &std::free};
}

// The window just below the root that holds the client: the window
// manager's frame, or the client itself where it has none.
std::optional<xcb_window_t> OutermostFrame(xcb_window_t client)
{
    xcb_connection_t* connection = X11Connection();
    const xcb_window_t root = X11Root();
    xcb_window_t frame = client;
    // Climbs one parent per round trip. For a client inside an inner and an outer frame, the third
    // query finds the root as parent and the loop stops with the outer frame. The bound of 8 keeps
    // the number of queries finite; a window that vanishes on the way gives no answer.
    for (int depth = 0; depth < 8; ++depth) {
        const X11Reply<xcb_query_tree_reply_t> tree(
            xcb_query_tree_reply(connection, xcb_query_tree(connection, frame), nullptr), &std::free);
        if (!tree)
            return std::nullopt;
        if (tree->parent == root || tree->parent == XCB_WINDOW_NONE)
            break;
        frame = tree->parent;
    }
    return frame;
}

// The frame as the window just below the root has it around the client,
// borders of X's own included, in the server's pixels.
std::optional<QMargins> OutermostFrameMargins(xcb_window_t client)
{
    const auto frame = OutermostFrame(client);
    if (!frame)
        return std::nullopt;
    const auto outer = Geometry(*frame);
    const auto inner = Geometry(client);
    const auto clientAt = X11RootPosition(client);
    const auto frameAt = X11RootPosition(*frame);
    if (!outer || !inner || !clientAt || !frameAt)
        return std::nullopt;
    // Positions are those of the inside corner, within the X border, so the border is added back.
    // With border 1, the frame at (100, 100) sized 410 x 336 and the client at (105, 130) sized
    // 400 x 300, left is 5 + 1 = 6, top 30 + 1 = 31, right 410 + 2 - 400 - 6 = 6 and bottom 336 +
    // 2 - 300 - 31 = 7.
    const int border = outer->border_width;
    const int left = clientAt->x() - frameAt->x() + border;
    const int top = clientAt->y() - frameAt->y() + border;
    const QMargins margins(left, top, outer->width + 2 * border - inner->width - left,
                           outer->height + 2 * border - inner->height - top);
    if (margins.left() < 0 || margins.top() < 0 || margins.right() < 0 || margins.bottom() < 0)
        return QMargins();
    return margins;
}

bool XServerHasXWaylandExtension(xcb_connection_t* connection)
{
    static constexpr char Name[] = "XWAYLAND";
    // The protocol takes the name by length, so the array's closing zero is left out of it.
    const X11Reply<xcb_query_extension_reply_t> reply(
        xcb_query_extension_reply(connection, xcb_query_extension(connection, sizeof Name - 1, Name), nullptr),
        &std::free);
    return reply && reply->present;
}

// Takes two steps, as EWMH lays down: a property of the root names the window manager's check
// window, and that window carries the name. Either one missing gives an empty name.
QByteArray WindowManagerName(xcb_ewmh_connection_t* ewmh)
{
    xcb_window_t wm = XCB_WINDOW_NONE;
    if (!xcb_ewmh_get_supporting_wm_check_reply(ewmh, xcb_ewmh_get_supporting_wm_check(ewmh, X11Root()), &wm, nullptr))
        return {};
    xcb_ewmh_get_utf8_strings_reply_t name{};
    if (!xcb_ewmh_get_wm_name_reply(ewmh, xcb_ewmh_get_wm_name(ewmh, wm), &name, nullptr))
        return {};
    // The string has no closing zero, so its length goes along, and it is copied before the wipe
    // frees the reply it points into.
    QByteArray text(name.strings, static_cast<int>(name.strings_len));
    xcb_ewmh_get_utf8_strings_reply_wipe(&name);
    return text;
}

bool Supported(xcb_ewmh_connection_t* ewmh, xcb_atom_t wanted)
{
    xcb_ewmh_get_atoms_reply_t supported{};
    if (!xcb_ewmh_get_supported_reply(ewmh, xcb_ewmh_get_supported(ewmh, 0), &supported, nullptr))
        return false;
    // Settled before the wipe, since the atoms lie in the reply's own memory.
    const bool listed = std::find(supported.atoms, supported.atoms + supported.atoms_len, wanted)
        != supported.atoms + supported.atoms_len;
    xcb_ewmh_get_atoms_reply_wipe(&supported);
    return listed;
}

// Each side is rounded by itself, so a sum of sides can differ from the scaled sum: at ratio 2,
// sides of 5 and 5 become 3 and 3, while 10 would become 5.
QMargins Scaled(const QMargins& margins, qreal ratio)
{
    return {qRound(margins.left() / ratio), qRound(margins.top() / ratio), qRound(margins.right() / ratio),
            qRound(margins.bottom() / ratio)};
}

} // namespace

std::optional<QPoint> X11ClientServerPosition(const QWindow* window)
{
    return X11RootPosition(X11Window(window));
}

// Several server places can share one result: at ratio 2, x of 101 and of 102 both give 51. Where
// that matters, use X11ClientServerPosition. A position also proves the window is not null, so the
// ratio can be read from it.
std::optional<QPoint> X11ClientPosition(const QWindow* window)
{
    const auto position = X11ClientServerPosition(window);
    if (!position)
        return std::nullopt;
    const qreal ratio = window->devicePixelRatio();
    return QPoint(qRound(position->x() / ratio), qRound(position->y() / ratio));
}

std::optional<QMargins> X11ToldFrameMargins(const QWindow* window)
{
    xcb_ewmh_connection_t* ewmh = X11Ewmh();
    const xcb_window_t client = X11Window(window);
    xcb_ewmh_get_extents_reply_t extents{};
    if (!ewmh || client == XCB_WINDOW_NONE
        || !xcb_ewmh_get_frame_extents_reply(ewmh, xcb_ewmh_get_frame_extents(ewmh, client), &extents, nullptr))
        return std::nullopt;
    return Scaled(QMargins(static_cast<int>(extents.left), static_cast<int>(extents.top),
                           static_cast<int>(extents.right), static_cast<int>(extents.bottom)),
                  window->devicePixelRatio());
}

std::optional<QMargins> X11OutermostFrameMargins(const QWindow* window)
{
    const xcb_window_t client = X11Window(window);
    // The helpers below use the connection untested, so it is checked here.
    if (!X11Connection() || client == XCB_WINDOW_NONE)
        return std::nullopt;
    const auto margins = OutermostFrameMargins(client);
    return margins ? std::optional(Scaled(*margins, window->devicePixelRatio())) : std::nullopt;
}

bool X11FrameAtScreenOrigin(const QWindow* window)
{
    const xcb_window_t client = X11Window(window);
    if (!X11Connection() || client == XCB_WINDOW_NONE)
        return false;
    const auto frame = OutermostFrame(client);
    // Without a frame the outermost window is the client itself, which may well stand at the
    // origin; the inequality keeps that from counting. An unread position does not equal the point
    // either.
    return frame && *frame != client && X11RootPosition(*frame) == QPoint();
}

void X11MoveBeforeMapping(QWindow* window, QPoint serverPixels)
{
    xcb_connection_t* connection = X11Connection();
    const xcb_window_t client = X11Window(window);
    if (!connection || client == XCB_WINDOW_NONE)
        return;
    // The values follow the order of the mask's bits, x before y. They travel as 32-bit words, so
    // a negative place goes in two's complement, which the server reads back as signed.
    const std::uint32_t place[] = {static_cast<std::uint32_t>(serverPixels.x()),
                                   static_cast<std::uint32_t>(serverPixels.y())};
    xcb_configure_window(connection, client, XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y, place);
    xcb_flush(connection);
}

bool X11Iconic(const QWindow* window)
{
    // An empty state equals no value, so a window the manager has given no state counts as not
    // iconic.
    return X11WindowManagerState(X11Window(window)) == X11IconicState;
}

bool X11Viewable(const QWindow* window)
{
    return X11MapState(X11Window(window)) == XCB_MAP_STATE_VIEWABLE;
}

bool X11TakenAway(const QWindow* window)
{
    const xcb_window_t client = X11Window(window);
    // Unviewable means the window is mapped but one it lies in is not; a window the program itself
    // has hidden is unmapped and fails this half. A window with no WM_STATE yet fails the other,
    // so one still waiting to be managed is not taken for lost.
    return X11WindowManagerState(client) == X11WithdrawnState && X11MapState(client) == XCB_MAP_STATE_UNVIEWABLE;
}

void X11SkipTaskbar(QWindow* window)
{
    xcb_ewmh_connection_t* ewmh = X11Ewmh();
    const xcb_window_t client = X11Window(window);
    if (!ewmh || client == XCB_WINDOW_NONE)
        return;
    // Before the window maps the program sets the property itself; Qt adds
    // its own states to what it finds there.
    const xcb_atom_t skip = ewmh->_NET_WM_STATE_SKIP_TASKBAR;
    // Appending keeps the states already listed, where replacing would drop them.
    xcb_change_property(ewmh->connection, XCB_PROP_MODE_APPEND, client, ewmh->_NET_WM_STATE, XCB_ATOM_ATOM, 32, 1,
                        &skip);
    xcb_flush(ewmh->connection);
}

void X11AskForNormalState(const QWindow* window)
{
    xcb_ewmh_connection_t* ewmh = X11Ewmh();
    const xcb_window_t client = X11Window(window);
    if (!ewmh || client == XCB_WINDOW_NONE)
        return;
    // As a pager asks: two states at a time.
    xcb_ewmh_request_change_wm_state(ewmh, 0, client, XCB_EWMH_WM_STATE_REMOVE, ewmh->_NET_WM_STATE_MAXIMIZED_HORZ,
                                     ewmh->_NET_WM_STATE_MAXIMIZED_VERT, XCB_EWMH_CLIENT_SOURCE_TYPE_OTHER);
    xcb_ewmh_request_change_wm_state(ewmh, 0, client, XCB_EWMH_WM_STATE_REMOVE, ewmh->_NET_WM_STATE_FULLSCREEN,
                                     XCB_ATOM_NONE, XCB_EWMH_CLIENT_SOURCE_TYPE_OTHER);
    xcb_flush(ewmh->connection);
}

// Asks anew at each call, with several round trips, so the answer follows a change of window
// manager. A manager that tells nothing still gives a result, with an empty name and no frame
// extents.
std::optional<X11Server> AskX11Server()
{
    xcb_connection_t* connection = X11Connection();
    xcb_ewmh_connection_t* ewmh = X11Ewmh();
    if (!connection || !ewmh)
        return std::nullopt;
    X11Server server;
    server.windowManager = WindowManagerName(ewmh);
    server.tellsFrameExtents = Supported(ewmh, ewmh->_NET_FRAME_EXTENTS);
    // Before its extension (Xwayland 23.1) XWayland named its outputs so;
    // later ones take the compositor's names.
    const QScreen* screen = QGuiApplication::primaryScreen();
    server.xwayland = XServerHasXWaylandExtension(connection)
        || (screen && screen->name().startsWith(QLatin1String("XWAYLAND")));
    return server;
}

#else

std::optional<QPoint> X11ClientPosition(const QWindow*)
{
    return std::nullopt;
}

std::optional<QPoint> X11ClientServerPosition(const QWindow*)
{
    return std::nullopt;
}

std::optional<QMargins> X11ToldFrameMargins(const QWindow*)
{
    return std::nullopt;
}

std::optional<QMargins> X11OutermostFrameMargins(const QWindow*)
{
    return std::nullopt;
}

bool X11FrameAtScreenOrigin(const QWindow*)
{
    return false;
}

void X11MoveBeforeMapping(QWindow*, QPoint) {}

bool X11Iconic(const QWindow*)
{
    return false;
}

bool X11Viewable(const QWindow*)
{
    return false;
}

bool X11TakenAway(const QWindow*)
{
    return false;
}

void X11SkipTaskbar(QWindow*) {}

void X11AskForNormalState(const QWindow*) {}

std::optional<X11Server> AskX11Server()
{
    return std::nullopt;
}

#endif
