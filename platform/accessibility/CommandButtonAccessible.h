#pragma once

#include <QAccessibleWidget>

class QAbstractButton;

// A push or tool button of a window that is not a dialog, such as the main
// window's: its press is a command that may open a modal window (a dialog's
// own buttons only close it). As Qt's own button but for its actions:
// neither a press nor a toggle acts while a modal window is open, which Qt
// 6.4's own button does not check (its press, an animated click, also
// answers at once), and the keys given to the button (ButtonKeys.h) are
// told as the key binding of its action, as Qt's own button tells its
// shortcut, and only there.
class CommandButtonAccessible : public QAccessibleWidget {
public:
    explicit CommandButtonAccessible(QAbstractButton* button);

    // Whether `widget` is such a button.
    static bool IsCommandButton(const QWidget* widget);

    QAccessible::Role role() const override;
    QAccessible::State state() const override;
    QString text(QAccessible::Text t) const override;
    QStringList actionNames() const override;
    void doAction(const QString& name) override;
    QStringList keyBindingsForAction(const QString& name) const override;

private:
    QAbstractButton* button() const;
};
