#include "platform/KeysBeforeFocus.h"

#include <QGuiApplication>
#include <QObject>

#if MIRVOLA_HAVE_XCB && QT_CONFIG(xcb)

#include <QAbstractNativeEventFilter>
#include <QDialog>
#include <QElapsedTimer>
#include <QEvent>
#include <QPointer>
#include <QWindow>

#include <xcb/xcb.h>

#include <cstdint>
#include <vector>

namespace {

// Until the window manager maps the dialog, however long it takes, a key
// can only be meant for the dialog. Once mapped, a window manager gives it
// the focus at once (openbox in the same moment) or within a few frames;
// a key that comes later was typed into the window that the window manager
// left the focus in, which the dialog blocks: it is dropped, as Qt does.
constexpr qint64 FocusAfterMapMs = 500;
// The bit of an event's type that marks one sent by a client.
constexpr std::uint8_t SentEvent = 0x80;

xcb_connection_t* X11Connection()
{
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}

class KeyHolder : public QObject, public QAbstractNativeEventFilter {
public:
    explicit KeyHolder(QDialog* modal)
        : dialog(modal)
    {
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
            mapped.invalidate();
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
        if (type != XCB_KEY_PRESS && type != XCB_KEY_RELEASE && type != XCB_MAP_NOTIFY)
            return false;
        QWindow* window = dialog && dialog->isVisible() ? dialog->windowHandle() : nullptr;
        if (!window || QGuiApplication::modalWindow() != window)
            return false;
        const auto target = static_cast<xcb_window_t>(window->winId());
        if (type == XCB_MAP_NOTIFY) {
            if (static_cast<xcb_map_notify_event_t*>(message)->window == target && !mapped.isValid())
                mapped.start();
            return false;
        }
        if (key->response_type & SentEvent) {
            if (key->event == target && inFlight > 0)
                --inFlight;
            return false;
        }
        // Given to a window that the dialog blocks, which has the focus yet.
        if (key->event != target) {
            if (!waiting || (mapped.isValid() && mapped.elapsed() > FocusAfterMapMs))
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
    // Since the window manager mapped it, in this showing.
    QElapsedTimer mapped;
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
