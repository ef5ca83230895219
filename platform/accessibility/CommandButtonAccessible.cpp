/*
 * Presents a button outside dialogs to assistive technology, reading its role, state, name and
 * keys from the live button at each query. Whether the button is checkable decides if its action
 * is toggle or press, and actionNames, doAction and keyBindingsForAction must agree on that
 * choice.
 */
#include "platform/accessibility/CommandButtonAccessible.h"

#include <QAbstractButton>
#include <QDialog>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>

#include "platform/ButtonKeys.h"
#include "platform/accessibility/Captions.h"
#include "platform/accessibility/ModalBlocking.h"

CommandButtonAccessible::CommandButtonAccessible(QAbstractButton* button)
    : QAccessibleWidget(button, QAccessible::Button)
{
}

bool CommandButtonAccessible::IsCommandButton(const QWidget* widget)
{
    return (qobject_cast<const QPushButton*>(widget) || qobject_cast<const QToolButton*>(widget))
        && !qobject_cast<const QDialog*>(widget->window());
}

QAbstractButton* CommandButtonAccessible::button() const
{
    return static_cast<QAbstractButton*>(widget());
}

QAccessible::Role CommandButtonAccessible::role() const
{
    if (!button()->isCheckable())
        return QAccessible::Button;
    // Buttons that switch each other off are radio buttons to a reader, the others check boxes.
    return button()->autoExclusive() ? QAccessible::RadioButton : QAccessible::CheckBox;
}

QAccessible::State CommandButtonAccessible::state() const
{
    QAccessible::State s = QAccessibleWidget::state();
    s.checkable = button()->isCheckable();
    s.checked = button()->isChecked();
    s.pressed = button()->isDown();
    if (auto* push = qobject_cast<QPushButton*>(button()))
        s.defaultButton = push->isDefault();
    return s;
}

QString CommandButtonAccessible::text(QAccessible::Text t) const
{
    // Only a missing name is filled from the caption; one set on the widget comes from the base
    // class.
    if (t == QAccessible::Name && widget()->accessibleName().isEmpty())
        return WithoutMnemonic(button()->text());
    // The tooltip of a button with keys shows its key, which is told as the
    // binding of its action already: a screen reader would say it twice.
    if (t == QAccessible::Description && !KeysOf(button()).isEmpty())
        return widget()->accessibleDescription();
    return QAccessibleWidget::text(t);
}

QStringList CommandButtonAccessible::actionNames() const
{
    QStringList names;
    if (widget()->isEnabled())
        names << (button()->isCheckable() ? toggleAction() : pressAction());
    return names + QAccessibleWidget::actionNames();
}

void CommandButtonAccessible::doAction(const QString& name)
{
    // Checked here too, since a client can ask for an action whatever actionNames told it.
    if (!widget()->isEnabled() || BlockedByModalWindow(widget()))
        return;
    // A press may open a modal window, and the caller would wait for it to close if the click ran
    // here. A toggle acts within the call, and toggle() does not emit clicked().
    if (name == pressAction() && !button()->isCheckable())
        RunWhenIdle(button(), [target = QPointer<QAbstractButton>(button())] { target->click(); });
    else if (name == toggleAction() && button()->isCheckable())
        button()->toggle();
    else
        QAccessibleWidget::doAction(name);
}

QStringList CommandButtonAccessible::keyBindingsForAction(const QString& name) const
{
    const QList<QKeySequence> keys = KeysOf(button());
    // The keys belong to the press or toggle alone; other actions are left to the base class.
    if (keys.isEmpty() || name != (button()->isCheckable() ? toggleAction() : pressAction()))
        return QAccessibleWidget::keyBindingsForAction(name);
    return {keys.front().toString()};
}
