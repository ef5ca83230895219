/*
 * Presents a QAction shown in a menu or menu bar as an element of its own, with the owner as
 * parent and a submenu, if it has one, as only child. Geometry and focus are asked of the owner,
 * the rest of the action. A press is checked at once but run later from the event loop, while
 * opening or closing a submenu happens directly.
 */
#include "platform/accessibility/MenuCommandAccessible.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>

#include "platform/accessibility/Captions.h"
#include "platform/accessibility/ModalBlocking.h"

MenuCommandAccessible::MenuCommandAccessible(QWidget* menuOwner, QAction* command)
    : owner(menuOwner)
    , action(command)
{
}

QWidget* MenuCommandAccessible::OwnerOf(QAction* action)
{
    // An action can also sit in tool bars or other widgets, which are passed over. Where several
    // menus hold it, the first in the list counts as its owner.
    const auto owners = action->associatedObjects();
    for (QObject* candidate : owners) {
        if (qobject_cast<QMenu*>(candidate) || qobject_cast<QMenuBar*>(candidate))
            return static_cast<QWidget*>(candidate);
    }
    return nullptr;
}

bool MenuCommandAccessible::isValid() const
{
    // Both pointers turn null when their object is destroyed. Most other methods follow them
    // without a test, so a caller that keeps this interface has to ask here first.
    return owner && action;
}

QObject* MenuCommandAccessible::object() const
{
    return action;
}

QAccessibleInterface* MenuCommandAccessible::parent() const
{
    return QAccessible::queryAccessibleInterface(owner);
}

int MenuCommandAccessible::childCount() const
{
    return action->menu() ? 1 : 0;
}

QAccessibleInterface* MenuCommandAccessible::child(int index) const
{
    return index == 0 && action->menu() ? QAccessible::queryAccessibleInterface(action->menu()) : nullptr;
}

int MenuCommandAccessible::indexOfChild(const QAccessibleInterface* child) const
{
    return child && action->menu() && child->object() == action->menu() ? 0 : -1;
}

QAccessibleInterface* MenuCommandAccessible::childAt(int x, int y) const
{
    QAccessibleInterface* menu = child(0);
    return menu && menu->rect().contains(x, y) ? menu : nullptr;
}

QString MenuCommandAccessible::text(QAccessible::Text t) const
{
    if (t == QAccessible::Name)
        return WithoutMnemonic(action->text());
    if (t == QAccessible::Accelerator)
        return action->shortcut().toString(QKeySequence::NativeText);
    return {};
}

QRect MenuCommandAccessible::rect() const
{
    // actionGeometry() counts from the owner's corner, and assistive technology expects screen
    // coordinates: an entry at (0, 20) in a menu at (100, 50) is told at (100, 70).
    QRect area;
    if (auto* bar = qobject_cast<QMenuBar*>(owner.data()))
        area = bar->actionGeometry(action);
    else if (auto* menu = qobject_cast<QMenu*>(owner.data()))
        area = menu->actionGeometry(action);
    return area.translated(owner->mapToGlobal(QPoint(0, 0)));
}

QAccessible::Role MenuCommandAccessible::role() const
{
    return action->isSeparator() ? QAccessible::Separator : QAccessible::MenuItem;
}

QAccessible::State MenuCommandAccessible::state() const
{
    QAccessible::State s;
    // An entry of a closed menu is invisible even though its action is not hidden.
    s.invisible = !owner->isVisible() || !action->isVisible();
    if (auto* bar = qobject_cast<QMenuBar*>(owner.data()))
        s.focused = bar->activeAction() == action;
    else if (auto* menu = qobject_cast<QMenu*>(owner.data()))
        s.focused = menu->activeAction() == action;
    s.disabled = action->isSeparator() || !action->isEnabled();
    s.checkable = action->isCheckable();
    s.checked = action->isChecked();
    s.hasPopup = action->menu() != nullptr;
    return s;
}

void* MenuCommandAccessible::interface_cast(QAccessible::InterfaceType type)
{
    return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this) : nullptr;
}

QStringList MenuCommandAccessible::actionNames() const
{
    if (action->isSeparator())
        return {};
    // An entry offers exactly one action, by whether it has a submenu, and doAction() accepts no
    // other for it.
    return {action->menu() ? showMenuAction() : pressAction()};
}

void MenuCommandAccessible::doAction(const QString& name)
{
    if (!action->isEnabled() || BlockedByModalWindow(owner))
        return;
    if (name == pressAction() && !action->menu()) {
        // The action is held by a guarded pointer and looked at again when the call comes, since
        // it may be deleted or disabled while the call waits. RunWhenIdle likewise tests the owner
        // and modal windows a second time.
        RunWhenIdle(owner, [command = QPointer<QAction>(action)] {
            if (command && command->isEnabled())
                command->trigger();
        });
    } else if (name == showMenuAction() && action->menu()) {
        // An open submenu is hidden. A closed one is reached by making its entry the owner's
        // active one, so the focused state told by state() moves with it.
        if (action->menu()->isVisible())
            action->menu()->hide();
        else if (auto* bar = qobject_cast<QMenuBar*>(owner.data()))
            bar->setActiveAction(action);
        else if (auto* menu = qobject_cast<QMenu*>(owner.data()))
            menu->setActiveAction(action);
    }
}
