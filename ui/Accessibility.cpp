/*
 * Replaces some of Qt's accessible interfaces with ones that name controls better and keep
 * commands from running inside the caller's request. Factory picks an interface by class name and
 * returns null to leave an object to the other factories. Menu commands and main window buttons
 * share two helpers: BlockedByModalWindow refuses an action while a foreign modal window is open,
 * and RunWhenIdle queues a press and checks again before running it. The combo box takes its name
 * from LabelText, which is also offered to other code.
 */
#include "ui/Accessibility.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>

namespace {

// A caption as read aloud: without its mnemonic marks ("&&" is a literal &).
QString WithoutMnemonic(const QString& text)
{
    QString result;
    result.reserve(text.size());
    // The character after a mark is copied whatever it is, so "Save && &Exit" becomes "Save &
    // Exit". A lone mark at the very end is dropped.
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == u'&') {
            if (++i == text.size())
                break;
        }
        result += text[i];
    }
    return result;
}

// Whether a modal window other than the widget's own window, or one of its
// parents, is open: the widget then takes no command.
bool BlockedByModalWindow(const QWidget* widget)
{
    const QWidget* modal = QApplication::activeModalWidget();
    if (!modal)
        return false;
    // The walk goes on past the widget's own window to that window's parents, so a popup or child
    // dialog of the modal window still takes commands.
    for (const QWidget* w = widget; w; w = w->parentWidget()) {
        if (w == modal)
            return false;
    }
    return true;
}

// Runs `command` once control is back in the event loop, if `widget` still
// takes commands then: the caller of the action gets its answer first.
template <typename Command>
void RunWhenIdle(QWidget* widget, Command command)
{
    // The widget is also the context object, so Qt drops the queued call if the widget is
    // destroyed first.
    QMetaObject::invokeMethod(
        widget,
        [guard = QPointer<QWidget>(widget), command] {
            // Checked again, since the widget may have been disabled or a modal window opened
            // between the request and this call.
            if (guard && guard->isEnabled() && !BlockedByModalWindow(guard))
                command();
        },
        Qt::QueuedConnection);
}

// A menu command, as Qt's own menu item but for the press: it answers
// first and holds while a modal window is open.
class MenuCommandAccessible : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    MenuCommandAccessible(QWidget* owner, QAction* action)
        : owner(owner)
        , action(action)
    {
    }

    // Turns false once the menu or the action is destroyed. Most other methods use both pointers
    // unchecked, so validity has to be asked first.
    bool isValid() const override { return owner && action; }
    QObject* object() const override { return action; }
    QAccessibleInterface* parent() const override { return QAccessible::queryAccessibleInterface(owner); }

    // A submenu is the only child a command can have; child, indexOfChild and childAt keep to
    // index 0 for it.
    int childCount() const override { return action->menu() ? 1 : 0; }
    QAccessibleInterface* child(int index) const override
    {
        return index == 0 && action->menu() ? QAccessible::queryAccessibleInterface(action->menu()) : nullptr;
    }
    int indexOfChild(const QAccessibleInterface* child) const override
    {
        return child && action->menu() && child->object() == action->menu() ? 0 : -1;
    }
    QAccessibleInterface* childAt(int x, int y) const override
    {
        QAccessibleInterface* menu = child(0);
        return menu && menu->rect().contains(x, y) ? menu : nullptr;
    }

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name)
            return WithoutMnemonic(action->text());
        if (t == QAccessible::Accelerator)
            return action->shortcut().toString(QKeySequence::NativeText);
        return {};
    }
    void setText(QAccessible::Text, const QString&) override {}

    QRect rect() const override
    {
        QRect area;
        if (auto* bar = qobject_cast<QMenuBar*>(owner.data()))
            area = bar->actionGeometry(action);
        else if (auto* menu = qobject_cast<QMenu*>(owner.data()))
            area = menu->actionGeometry(action);
        // actionGeometry is relative to the owner, while accessibility wants screen coordinates.
        return area.translated(owner->mapToGlobal(QPoint(0, 0)));
    }

    QAccessible::Role role() const override
    {
        return action->isSeparator() ? QAccessible::Separator : QAccessible::MenuItem;
    }

    QAccessible::State state() const override
    {
        QAccessible::State s;
        s.invisible = !owner->isVisible() || !action->isVisible();
        // A menu item never has keyboard focus itself; the highlighted action of its menu or menu
        // bar stands for it.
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

    void* interface_cast(QAccessible::InterfaceType type) override
    {
        // Qt finds the action methods only through this cast; without it the command would offer
        // no actions.
        return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this) : nullptr;
    }

    QStringList actionNames() const override
    {
        if (action->isSeparator())
            return {};
        // An item with a submenu can only be opened and the others only pressed; doAction accepts
        // the same pairing.
        return {action->menu() ? showMenuAction() : pressAction()};
    }

    void doAction(const QString& name) override
    {
        if (!action->isEnabled() || BlockedByModalWindow(owner))
            return;
        if (name == pressAction() && !action->menu()) {
            // The action needs a guard of its own: RunWhenIdle watches only the owner, which can
            // outlive the action or stay enabled when the action is not.
            RunWhenIdle(owner, [command = QPointer<QAction>(action)] {
                if (command && command->isEnabled())
                    command->trigger();
            });
        } else if (name == showMenuAction() && action->menu()) {
            // Works as a switch: an open submenu is closed, a closed one is opened by making its
            // item the owner's active action. This happens at once, not through the queue.
            if (action->menu()->isVisible())
                action->menu()->hide();
            else if (auto* bar = qobject_cast<QMenuBar*>(owner.data()))
                bar->setActiveAction(action);
            else if (auto* menu = qobject_cast<QMenu*>(owner.data()))
                menu->setActiveAction(action);
        }
    }

    QStringList keyBindingsForAction(const QString&) const override { return {}; }

private:
    QPointer<QWidget> owner;
    QPointer<QAction> action;
};

// A button of the main window, as Qt's own but for its actions: a press
// answers first, and neither a press nor a toggle acts while a modal window
// is open.
class CommandButtonAccessible : public QAccessibleWidget {
public:
    explicit CommandButtonAccessible(QAbstractButton* button)
        : QAccessibleWidget(button, QAccessible::Button)
    {
    }

    QAccessible::Role role() const override
    {
        if (!button()->isCheckable())
            return QAccessible::Button;
        // Only the button's own autoExclusive property decides here; membership of a QButtonGroup
        // is not looked at.
        return button()->autoExclusive() ? QAccessible::RadioButton : QAccessible::CheckBox;
    }

    QAccessible::State state() const override
    {
        // The base class knows only general widget state, so what is particular to buttons is
        // added on top.
        QAccessible::State s = QAccessibleWidget::state();
        s.checkable = button()->isCheckable();
        s.checked = button()->isChecked();
        s.pressed = button()->isDown();
        if (auto* push = qobject_cast<QPushButton*>(button()))
            s.defaultButton = push->isDefault();
        return s;
    }

    QString text(QAccessible::Text t) const override
    {
        // A name set on the widget wins over its caption; the main window relies on this to mark
        // barred moves in their names.
        if (t == QAccessible::Name && widget()->accessibleName().isEmpty())
            return WithoutMnemonic(button()->text());
        return QAccessibleWidget::text(t);
    }

    QStringList actionNames() const override
    {
        QStringList names;
        if (widget()->isEnabled())
            names << (button()->isCheckable() ? toggleAction() : pressAction());
        // The general widget actions follow the button's own, and doAction hands them back to the
        // base class.
        return names + QAccessibleWidget::actionNames();
    }

    void doAction(const QString& name) override
    {
        if (!widget()->isEnabled() || BlockedByModalWindow(widget()))
            return;
        // The target needs no null check: it is the same widget that RunWhenIdle has just found
        // alive and enabled.
        if (name == pressAction() && !button()->isCheckable())
            RunWhenIdle(button(), [target = QPointer<QAbstractButton>(button())] { target->click(); });
        else if (name == toggleAction() && button()->isCheckable())
            button()->toggle();
        else
            QAccessibleWidget::doAction(name);
    }

private:
    QAbstractButton* button() const { return static_cast<QAbstractButton*>(widget()); }
};

// A combo box named by its label; its text is its value, and the edit field
// of an editable one holds it for reading.
class LabelledComboBoxAccessible : public QAccessibleWidget {
public:
    explicit LabelledComboBoxAccessible(QComboBox* box)
        : QAccessibleWidget(box, QAccessible::ComboBox)
    {
    }

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Value)
            return box()->currentText();
        if (t == QAccessible::Name && widget()->accessibleName().isEmpty())
            return LabelText(widget());
        return QAccessibleWidget::text(t);
    }

    // The popup list is child 0 and the edit field, present only in an editable box, is child 1.
    // child and indexOfChild must keep this same order.
    int childCount() const override { return box()->lineEdit() ? 2 : 1; }
    QAccessibleInterface* child(int index) const override
    {
        if (index == 0)
            return QAccessible::queryAccessibleInterface(box()->view());
        if (index == 1 && box()->lineEdit())
            return QAccessible::queryAccessibleInterface(box()->lineEdit());
        return nullptr;
    }
    int indexOfChild(const QAccessibleInterface* child) const override
    {
        if (!child)
            return -1;
        if (child->object() == box()->view())
            return 0;
        return box()->lineEdit() && child->object() == box()->lineEdit() ? 1 : -1;
    }

    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        s.expandable = true;
        // Whether the popup list is visible is the one sign of an open box, here and in doAction.
        s.expanded = box()->view()->isVisible();
        s.collapsed = !s.expanded;
        s.editable = box()->isEditable();
        return s;
    }

    // Both names do the same: they open a closed list and close an open one.
    QStringList actionNames() const override { return {showMenuAction(), pressAction()}; }
    void doAction(const QString& name) override
    {
        if (name != showMenuAction() && name != pressAction())
            return;
        if (box()->view()->isVisible())
            box()->hidePopup();
        else
            box()->showPopup();
    }

private:
    QComboBox* box() const { return static_cast<QComboBox*>(widget()); }
};

// A frame that holds other controls (the board's balls) is a group of them;
// an empty one only draws a frame.
class FrameAccessible : public QAccessibleWidget {
public:
    explicit FrameAccessible(QFrame* frame)
        : QAccessibleWidget(frame, QAccessible::Border)
    {
    }

    QAccessible::Role role() const override
    {
        // Looked up on every call, so the role follows children added or removed later. Only
        // direct children count.
        return widget()->findChild<QWidget*>(QString(), Qt::FindDirectChildrenOnly) ? QAccessible::Grouping
                                                                                     : QAccessible::Border;
    }
};

QWidget* MenuOwner(QAction* action)
{
    // The first menu or menu bar holding the action wins. An action in neither, such as one only
    // on a tool bar, gets null and so no interface from here.
    for (QObject* owner : action->associatedObjects()) {
        if (qobject_cast<QMenu*>(owner) || qobject_cast<QMenuBar*>(owner))
            return static_cast<QWidget*>(owner);
    }
    return nullptr;
}

// Qt asks with the object's own class name first and then with those of its base classes, so a
// subclass can arrive here under its base's name. Qt takes over the interface returned.
QAccessibleInterface* Factory(const QString& className, QObject* object)
{
    // Handled before the widget test, which an action would fail.
    if (className == QLatin1String("QAction")) {
        auto* action = static_cast<QAction*>(object);
        QWidget* owner = MenuOwner(action);
        return owner ? new MenuCommandAccessible(owner, action) : nullptr;
    }
    if (!object || !object->isWidgetType())
        return nullptr;
    auto* widget = static_cast<QWidget*>(object);
    if (className == QLatin1String("CircleShape"))
        return new QAccessibleWidget(widget, QAccessible::Graphic);
    if (className == QLatin1String("QComboBox"))
        return new LabelledComboBoxAccessible(static_cast<QComboBox*>(widget));
    if (className == QLatin1String("QFrame"))
        return new FrameAccessible(static_cast<QFrame*>(widget));
    if ((className == QLatin1String("QPushButton") || className == QLatin1String("QToolButton"))
        && widget->window()->inherits("QMainWindow"))
        return new CommandButtonAccessible(static_cast<QAbstractButton*>(widget));
    return nullptr;
}

} // namespace

void InstallAccessibleInterfaces()
{
    // Factories installed later are asked first, so these come before Qt's.
    QAccessible::installFactory(Factory);
}

QString LabelText(const QWidget* widget)
{
    // Searches the whole window, as a label need not share its buddy's parent. The first label
    // found wins.
    for (const QLabel* label : widget->window()->findChildren<QLabel*>()) {
        if (label->buddy() == widget) {
            // Trimmed before the colon is looked for, so "&Name: " gives "Name".
            QString text = WithoutMnemonic(label->text()).trimmed();
            if (text.endsWith(u':'))
                text.chop(1);
            return text;
        }
    }
    return {};
}
