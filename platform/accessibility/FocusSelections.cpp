#include "platform/accessibility/FocusSelections.h"

#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QLineEdit>
#include <QPointer>

namespace {

// The box whose focus change is being handled, if any: a combo box hands
// its focus changes on to its edit field, whose selection they change.
QPointer<QObject> focusing;

QAccessible::UpdateHandler next = nullptr;

void Handle(QAccessibleEvent* event)
{
    if (event->type() == QAccessible::TextSelectionChanged && focusing
        && (event->object() == focusing || (event->object() && event->object()->parent() == focusing)))
        return;
    if (next) {
        next(event);
        return;
    }
    // Qt's own way on to the screen reader is the one taken with no handler
    // installed; whatever handler stands in front of this one comes back.
    const QAccessible::UpdateHandler front = QAccessible::installUpdateHandler(nullptr);
    QAccessible::updateAccessibility(event);
    QAccessible::installUpdateHandler(front);
}

bool SelectsOnFocus(const QObject* object)
{
    if (qobject_cast<const QLineEdit*>(object))
        return true;
    const auto* box = qobject_cast<const QComboBox*>(object);
    return box && box->lineEdit();
}

class FocusChanges : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if ((event->type() != QEvent::FocusIn && event->type() != QEvent::FocusOut) || focusing == watched
            || !SelectsOnFocus(watched))
            return QObject::eventFilter(watched, event);
        // The box handles the change here, inside the window in which its
        // selection goes untold.
        const QPointer<QObject> before = focusing;
        focusing = watched;
        QCoreApplication::sendEvent(watched, event);
        focusing = before;
        return true;
    }
};

} // namespace

void KeepFocusSelectionsQuiet()
{
    // Once: installed again, it would hand each event on to itself.
    static const QAccessible::UpdateHandler behind = QAccessible::installUpdateHandler(&Handle);
    next = behind;
    qApp->installEventFilter(new FocusChanges(qApp));
}
