#include "platform/accessibility/FocusSelections.h"

#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QLineEdit>

namespace {

// The box whose focus change is being handled, if any: a combo box hands
// its focus changes on to its edit field, whose selection they change.
// Compared with, never followed.
const QObject* focusing = nullptr;

// The handler that stood in place when the change began.
QAccessible::UpdateHandler behind = nullptr;

// In place only while a box handles a change of focus, so that Qt's own
// work on every other event stays as it is.
void Handle(QAccessibleEvent* event)
{
    if (event->type() == QAccessible::TextSelectionChanged && event->object()
        && (event->object() == focusing || event->object()->parent() == focusing))
        return;
    if (behind) {
        behind(event);
        return;
    }
    // Qt's own way on to the screen reader is the one taken with no handler
    // in place.
    QAccessible::installUpdateHandler(nullptr);
    QAccessible::updateAccessibility(event);
    QAccessible::installUpdateHandler(&Handle);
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
        if ((event->type() != QEvent::FocusIn && event->type() != QEvent::FocusOut) || focusing
            || !SelectsOnFocus(watched))
            return QObject::eventFilter(watched, event);
        // The box handles the change here, inside the window in which its
        // selection goes untold.
        focusing = watched;
        behind = QAccessible::installUpdateHandler(&Handle);
        QCoreApplication::sendEvent(watched, event);
        QAccessible::installUpdateHandler(behind);
        behind = nullptr;
        focusing = nullptr;
        return true;
    }
};

} // namespace

void KeepFocusSelectionsQuiet()
{
    qApp->installEventFilter(new FocusChanges(qApp));
}
