/*
 * Presents a radio button whose parent is a group box to assistive technology. The base widget
 * interface supplies most answers; this code adds the check state, the caption as name and a
 * toggle action, and filters one relation out. Each answer is read from the live button when
 * asked.
 */
#include "platform/accessibility/GroupedRadioAccessible.h"

#include <QGroupBox>
#include <QRadioButton>

#include "platform/accessibility/Captions.h"

GroupedRadioAccessible::GroupedRadioAccessible(QRadioButton* button)
    : QAccessibleWidget(button, QAccessible::RadioButton)
{
}

bool GroupedRadioAccessible::IsGroupedRadio(const QWidget* widget)
{
    // Whatever the title says now: a form can check a button, which makes
    // its interface, before it gives the group its title.
    return qobject_cast<const QRadioButton*>(widget) && qobject_cast<const QGroupBox*>(widget->parentWidget());
}

QRadioButton* GroupedRadioAccessible::button() const
{
    // The constructor takes only a QRadioButton, so the unchecked cast holds.
    return static_cast<QRadioButton*>(widget());
}

QAccessible::State GroupedRadioAccessible::state() const
{
    QAccessible::State s = QAccessibleWidget::state();
    s.checkable = true;
    s.checked = button()->isChecked();
    s.pressed = button()->isDown();
    return s;
}

QString GroupedRadioAccessible::text(QAccessible::Text t) const
{
    if (t == QAccessible::Name && widget()->accessibleName().isEmpty())
        return WithoutMnemonic(button()->text());
    return QAccessibleWidget::text(t);
}

QList<std::pair<QAccessibleInterface*, QAccessible::Relation>> GroupedRadioAccessible::relations(
    QAccessible::Relation match) const
{
    auto all = QAccessibleWidget::relations(match);
    const QObject* group = widget()->parentWidget();
    // Only the label relation pointing at the parent box goes; a label from elsewhere, such as a
    // buddy QLabel, stays. The interface in a pair is tested for null before its object is read.
    all.removeIf([group](const std::pair<QAccessibleInterface*, QAccessible::Relation>& relation) {
        return relation.second == QAccessible::Label && relation.first && relation.first->object() == group;
    });
    return all;
}

QStringList GroupedRadioAccessible::actionNames() const
{
    QStringList names;
    if (widget()->isEnabled())
        names << toggleAction();
    return names + QAccessibleWidget::actionNames();
}

void GroupedRadioAccessible::doAction(const QString& name)
{
    if (!widget()->isEnabled())
        return;
    // toggle() emits toggled() but not clicked(), and cannot uncheck the checked button of an
    // exclusive group.
    if (name == toggleAction())
        button()->toggle();
    else
        QAccessibleWidget::doAction(name);
}
