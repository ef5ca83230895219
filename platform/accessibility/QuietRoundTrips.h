#pragma once

#include <QAccessible>
#include <QMetaObject>
#include <QPointer>

// For as long as it lives, a state of the object that changes and changes
// back is not told to a screen reader: a button switched off and on again
// within one handler sent two state changes that never showed, and Orca
// takes a crowd of waiting events for a flood and drops some. What has
// changed is told once, with the state as it then is: as the scope ends,
// before any event of another window goes out (a dialog or message box that
// the handler opens is told after it), and before the program waits for
// or looks at its events (a nested event loop), so that what a screen
// reader holds of the object is never older than what the program has
// shown. Every other event goes on at once, in its order.
//
// Scopes nest; each stands in the chain of update handlers, in place of the
// one before it, until it ends.
class QuietRoundTrips {
public:
    explicit QuietRoundTrips(QObject* watched);
    ~QuietRoundTrips();
    QuietRoundTrips(const QuietRoundTrips&) = delete;
    QuietRoundTrips& operator=(const QuietRoundTrips&) = delete;

private:
    static void Handle(QAccessibleEvent* event);
    void Take(QAccessibleEvent* event);
    void PassOn(QAccessibleEvent* event);
    // Tells what has changed since the last time, if anything.
    void Release();

    QPointer<QObject> object;
    // The state bits held back, and what each was before its first change.
    quint64 held = 0;
    quint64 before = 0;
    QAccessible::UpdateHandler behind = nullptr;
    QuietRoundTrips* outer = nullptr;
    QMetaObject::Connection blocking;
    QMetaObject::Connection awake;
};
