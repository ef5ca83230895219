#pragma once

#include <QAccessible>
#include <QPointer>

class QAction;
class QWidget;

// A menu command, as Qt's own menu item but for the press: it answers
// first and holds while a modal window is open.
class MenuCommandAccessible : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    MenuCommandAccessible(QWidget* menuOwner, QAction* command);

    // The menu or menu bar that shows the action, if any.
    static QWidget* OwnerOf(QAction* action);

    bool isValid() const override;
    QObject* object() const override;
    QAccessibleInterface* parent() const override;

    int childCount() const override;
    QAccessibleInterface* child(int index) const override;
    int indexOfChild(const QAccessibleInterface* child) const override;
    QAccessibleInterface* childAt(int x, int y) const override;

    QString text(QAccessible::Text t) const override;
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override;
    QAccessible::Role role() const override;
    QAccessible::State state() const override;
    void* interface_cast(QAccessible::InterfaceType type) override;

    QStringList actionNames() const override;
    void doAction(const QString& name) override;
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

private:
    QPointer<QWidget> owner;
    QPointer<QAction> action;
};
