#include "platform/accessibility/LabelledComboBoxAccessible.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QLineEdit>

#include "platform/accessibility/Captions.h"

LabelledComboBoxAccessible::LabelledComboBoxAccessible(QComboBox* box)
    : QAccessibleWidget(box, QAccessible::ComboBox)
{
}

void LabelledComboBoxAccessible::NameEditFields(QWidget* form)
{
    const auto boxes = form->findChildren<QComboBox*>();
    for (QComboBox* box : boxes) {
        if (box->lineEdit() && box->lineEdit()->accessibleName().isEmpty())
            box->lineEdit()->setAccessibleName(LabelText(box));
    }
}

QComboBox* LabelledComboBoxAccessible::box() const
{
    return static_cast<QComboBox*>(widget());
}

QString LabelledComboBoxAccessible::text(QAccessible::Text t) const
{
    if (t == QAccessible::Value)
        return box()->currentText();
    if (t == QAccessible::Name && widget()->accessibleName().isEmpty())
        return LabelText(widget());
    return QAccessibleWidget::text(t);
}

int LabelledComboBoxAccessible::childCount() const
{
    return box()->lineEdit() ? 2 : 1;
}

QAccessibleInterface* LabelledComboBoxAccessible::child(int index) const
{
    if (index == 0)
        return QAccessible::queryAccessibleInterface(box()->view());
    if (index == 1 && box()->lineEdit())
        return QAccessible::queryAccessibleInterface(box()->lineEdit());
    return nullptr;
}

int LabelledComboBoxAccessible::indexOfChild(const QAccessibleInterface* child) const
{
    if (!child)
        return -1;
    if (child->object() == box()->view())
        return 0;
    return box()->lineEdit() && child->object() == box()->lineEdit() ? 1 : -1;
}

QAccessible::State LabelledComboBoxAccessible::state() const
{
    QAccessible::State s = QAccessibleWidget::state();
    s.expandable = true;
    s.expanded = box()->view()->isVisible();
    s.collapsed = !s.expanded;
    s.editable = box()->isEditable();
    return s;
}

QStringList LabelledComboBoxAccessible::actionNames() const
{
    return {showMenuAction(), pressAction()};
}

void LabelledComboBoxAccessible::doAction(const QString& name)
{
    if (name != showMenuAction() && name != pressAction())
        return;
    if (box()->view()->isVisible())
        box()->hidePopup();
    else
        box()->showPopup();
}
