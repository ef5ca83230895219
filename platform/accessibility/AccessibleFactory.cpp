/*
 * Chooses the accessible interface for widgets and menu actions that need more than Qt's own, and
 * registers that choice with Qt. Qt calls Factory with an object and a class name; a null result
 * passes the question on to the factories installed earlier.
 */
#include "platform/accessibility/AccessibleFactory.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QAction>
#include <QComboBox>
#include <QFrame>
#include <QRadioButton>

#include "platform/ModalForm.h"
#include "platform/accessibility/CommandButtonAccessible.h"
#include "platform/accessibility/FrameAccessible.h"
#include "platform/accessibility/GroupedRadioAccessible.h"
#include "platform/accessibility/LabelledComboBoxAccessible.h"
#include "platform/accessibility/MenuCommandAccessible.h"

namespace {

// Qt asks with the object's own class name first and then with those of its base classes, so
// className may name a base of the object. Interfaces returned here belong to Qt, which deletes
// them.
QAccessibleInterface* Factory(const QString& className, QObject* object)
{
    // Comes before the widget check, as an action is no widget and would be turned away there.
    if (className == QLatin1String("QAction")) {
        auto* action = static_cast<QAction*>(object);
        QWidget* owner = MenuCommandAccessible::OwnerOf(action);
        return owner ? new MenuCommandAccessible(owner, action) : nullptr;
    }
    if (!object || !object->isWidgetType())
        return nullptr;
    auto* widget = static_cast<QWidget*>(object);
    if (className == QLatin1String("CircleShape"))
        return new QAccessibleWidget(widget, QAccessible::Graphic);
    if (className == QLatin1String("QComboBox"))
        return new LabelledComboBoxAccessible(static_cast<QComboBox*>(widget));
    // Shown anew with each text it announces.
    if (className == QLatin1String("SpokenAnnouncer"))
        return new QAccessibleWidget(widget, QAccessible::Notification);
    // As Qt's message boxes are.
    if (className == QLatin1String("ModalForm") && static_cast<ModalForm*>(widget)->IsMessage())
        return new QAccessibleWidget(widget, QAccessible::AlertMessage);
    if (className == QLatin1String("QFrame"))
        return new FrameAccessible(static_cast<QFrame*>(widget));
    // This test and the next go by the widget and not by className, so they can already answer at
    // the first name Qt asks with.
    if (GroupedRadioAccessible::IsGroupedRadio(widget))
        return new GroupedRadioAccessible(static_cast<QRadioButton*>(widget));
    if (CommandButtonAccessible::IsCommandButton(widget))
        return new CommandButtonAccessible(static_cast<QAbstractButton*>(widget));
    return nullptr;
}

} // namespace

void InstallAccessibleInterfaces()
{
    // Factories installed later are asked first, so these come before Qt's.
    QAccessible::installFactory(Factory);
}
