#include "platform/accessibility/QuietRoundTrips.h"

#include <QAbstractEventDispatcher>
#include <QWidget>

#include <bit>

namespace {

// The scope whose handler stands first in the chain, where Handle hands
// each event.
QuietRoundTrips* innermost = nullptr;

static_assert(sizeof(QAccessible::State) == sizeof(quint64));

quint64 Bits(QAccessible::State state)
{
    return std::bit_cast<quint64>(state);
}

QObject* ObjectOf(QAccessibleEvent* event)
{
    if (event->object())
        return event->object();
    QAccessibleInterface* face = event->accessibleInterface();
    return face ? face->object() : nullptr;
}

// The top-level window the object is shown in, or null where it is no
// widget's.
const QWidget* WindowOf(const QObject* object)
{
    for (; object; object = object->parent()) {
        if (object->isWidgetType())
            return static_cast<const QWidget*>(object)->window();
    }
    return nullptr;
}

} // namespace

QuietRoundTrips::QuietRoundTrips(QObject* watched)
    : object(watched)
    , outer(innermost)
{
    innermost = this;
    behind = QAccessible::installUpdateHandler(&Handle);
    // A nested event loop (a modal dialog's, a message box's) waits, or
    // looks at its events, only after this.
    if (QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance()) {
        blocking = QObject::connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, watched,
                                    [this] { Release(); });
        awake = QObject::connect(dispatcher, &QAbstractEventDispatcher::awake, watched, [this] { Release(); });
    }
}

QuietRoundTrips::~QuietRoundTrips()
{
    Release();
    QObject::disconnect(blocking);
    QObject::disconnect(awake);
    QAccessible::installUpdateHandler(behind);
    innermost = outer;
}

void QuietRoundTrips::Handle(QAccessibleEvent* event)
{
    innermost->Take(event);
}

void QuietRoundTrips::Take(QAccessibleEvent* event)
{
    QObject* from = ObjectOf(event);
    if (event->type() == QAccessible::StateChanged && object && from == object) {
        const quint64 changed = Bits(static_cast<QAccessibleStateChangeEvent*>(event)->changedStates());
        const quint64 now = Bits(event->accessibleInterface()->state());
        // Told as a change, a bit was the other way before.
        const quint64 first = changed & ~held;
        before = (before & ~first) | (~now & first);
        held |= changed;
        return;
    }
    // An object going shows nothing, and is not to be looked at any more:
    // Qt 6.11 tells of a widget going from inside its destructor.
    if (held && event->type() != QAccessible::ObjectDestroyed) {
        const QWidget* window = WindowOf(from);
        if (!window || window != WindowOf(object))
            Release();
    }
    PassOn(event);
}

void QuietRoundTrips::PassOn(QAccessibleEvent* event)
{
    if (behind) {
        // What stands behind may hand the event on into the chain again,
        // where the scope outside this one is next.
        QuietRoundTrips* const self = innermost;
        innermost = outer;
        behind(event);
        innermost = self;
        return;
    }
    // Qt's own way on to the screen reader is the one taken with no handler
    // in place. Whatever stands in front then comes back: not always this
    // scope's own, where a handler put in front of it hands its events on.
    const QAccessible::UpdateHandler front = QAccessible::installUpdateHandler(nullptr);
    QAccessible::updateAccessibility(event);
    QAccessible::installUpdateHandler(front);
}

void QuietRoundTrips::Release()
{
    const quint64 bits = held;
    held = 0;
    if (!bits || !object)
        return;
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(object);
    if (!face)
        return;
    const quint64 changed = bits & (Bits(face->state()) ^ before);
    // One state a change, as Qt's own controls tell them: a bridge may read
    // only one of the states an event names.
    for (quint64 rest = changed; rest; rest &= rest - 1) {
        QAccessibleStateChangeEvent event(object, std::bit_cast<QAccessible::State>(rest & ~(rest - 1)));
        PassOn(&event);
    }
}
