#include "platform/KeysBeforeFocus.h"

#include <QGuiApplication>
#include <QObject>

#if MIRVOLA_HAVE_XCB && QT_CONFIG(xcb)

#include <QAbstractNativeEventFilter>
#include <QDialog>
#include <QEvent>
#include <QPointer>
#include <QWindow>

#include <cstdint>
#include <cstdlib>
#include <vector>

#include "platform/desktop/X11Connection.h"

namespace {

// Until the window manager maps the dialog, however long it takes, a key
// can only be meant for the dialog. Once mapped, a window manager gives it
// the focus at once (openbox in the same moment) or within a few frames;
// a key typed later was typed into the window that the window manager
// left the focus in, which the dialog blocks: it is dropped, as Qt does.
// Both moments are the X server's, as the player typed: the program,
// however slow to read its events (a sanitizer build under load), never
// takes a key typed as the dialog mapped for a late one.
constexpr std::int32_t FocusAfterMapMs = 500;
// The bit of an event's type that marks one sent by a client.
constexpr std::uint8_t SentEvent = 0x80;

// A property of the dialog's own window that nothing reads: appending
// nothing to it has the server tell the time of the append.
constexpr char StampName[] = "_MIRVOLA_MAP_STAMP";

class KeyHolder : public QObject, public QAbstractNativeEventFilter {
public:
    explicit KeyHolder(QDialog* modal)
        : dialog(modal)
    {
        stampAtom = X11Atom(StampName);
        dialog->installEventFilter(this);
        connect(qGuiApp, &QGuiApplication::focusWindowChanged, this, [this](QWindow* focus) {
            if (focus && dialog && focus == dialog->windowHandle() && waiting)
                Focused();
        });
        qGuiApp->installNativeEventFilter(this);
    }

    ~KeyHolder() override
    {
        qGuiApp->removeNativeEventFilter(this);
        if (dialog)
            dialog->removeEventFilter(this);
    }

    KeyHolder(const KeyHolder&) = delete;
    KeyHolder& operator=(const KeyHolder&) = delete;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == dialog && event->type() == QEvent::Show) {
            waiting = true;
            mapped = false;
            stamped = false;
        } else if (watched == dialog && event->type() == QEvent::Hide) {
            waiting = false;
            held.clear();
            inFlight = 0;
        }
        return false;
    }

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) override
    {
        if (eventType != "xcb_generic_event_t")
            return false;
        auto* key = static_cast<xcb_key_press_event_t*>(message);
        const std::uint8_t type = key->response_type & ~SentEvent;
        if (type != XCB_KEY_PRESS && type != XCB_KEY_RELEASE && type != XCB_MAP_NOTIFY && type != XCB_PROPERTY_NOTIFY)
            return false;
        QWindow* window = dialog && dialog->isVisible() ? dialog->windowHandle() : nullptr;
        if (!window || QGuiApplication::modalWindow() != window)
            return false;
        const auto target = static_cast<xcb_window_t>(window->winId());
        if (type == XCB_MAP_NOTIFY) {
            if (static_cast<xcb_map_notify_event_t*>(message)->window == target && !mapped)
                Stamp(target);
            return false;
        }
        if (type == XCB_PROPERTY_NOTIFY) {
            auto* property = static_cast<xcb_property_notify_event_t*>(message);
            if (mapped && !stamped && property->window == target && property->atom == stampAtom) {
                stamped = true;
                mappedBy = property->time;
            }
            return false;
        }
        if (key->response_type & SentEvent) {
            if (key->event == target && inFlight > 0)
                --inFlight;
            return false;
        }
        // Given to a window that the dialog blocks, which has the focus yet.
        // One that comes before the stamp was typed before it.
        if (key->event != target) {
            if (!waiting || TypedLate(key->time))
                return false;
            held.push_back(*key);
            return true;
        }
        // The focus has come: what was held goes first, and what comes
        // after it follows it through the server, which keeps their order.
        if (held.empty() && inFlight == 0)
            return false;
        held.push_back(*key);
        Send(target);
        return true;
    }

private:
    // The map's time, as the server has it, comes with the stamp: asked
    // as the program learns of the map, it is no earlier than the map.
    void Stamp(xcb_window_t target)
    {
        mapped = true;
        xcb_connection_t* connection = X11Connection();
        if (!connection || stampAtom == XCB_ATOM_NONE)
            return;
        xcb_change_property(connection, XCB_PROP_MODE_APPEND, target, stampAtom, XCB_ATOM_STRING, 8, 0, nullptr);
        xcb_flush(connection);
    }

    // The server's clock runs round in 49 days: a key before the stamp is
    // one a little behind it.
    bool TypedLate(xcb_timestamp_t typed) const
    {
        return stamped && static_cast<std::int32_t>(typed - mappedBy) > FocusAfterMapMs;
    }

    void Focused()
    {
        waiting = false;
        if (!held.empty() && dialog && dialog->windowHandle())
            Send(static_cast<xcb_window_t>(dialog->windowHandle()->winId()));
    }

    // Sent to the dialog's own window as the server would have delivered
    // them there: sent with no event mask, an event goes to the window's
    // owner, this program.
    void Send(xcb_window_t target)
    {
        xcb_connection_t* connection = X11Connection();
        if (!connection) {
            held.clear();
            return;
        }
        for (xcb_key_press_event_t key : held) {
            key.event = target;
            key.child = XCB_WINDOW_NONE;
            xcb_send_event(connection, false, target, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&key));
            ++inFlight;
        }
        held.clear();
        xcb_flush(connection);
    }

    QPointer<QDialog> dialog;
    // Shown, and the focus not yet come to it.
    bool waiting = false;
    xcb_atom_t stampAtom = XCB_ATOM_NONE;
    // Mapped by the window manager in this showing, and the server's time
    // of the stamp asked then.
    bool mapped = false;
    bool stamped = false;
    xcb_timestamp_t mappedBy = 0;
    // A key release has the layout of a key press.
    std::vector<xcb_key_press_event_t> held;
    // Sent back through the server and not yet come.
    int inFlight = 0;
};

} // namespace

KeysBeforeFocus::KeysBeforeFocus(QDialog* dialog)
    : holder(QGuiApplication::platformName() == QLatin1String("xcb") ? new KeyHolder(dialog) : nullptr)
{
}

#else

KeysBeforeFocus::KeysBeforeFocus(QDialog*) { }

#endif

KeysBeforeFocus::~KeysBeforeFocus() = default;
