#pragma once

#include <QAccessibleWidget>

class QRadioButton;

// A radio button in a group box, told as Qt's own radio button is but for
// one relation: Qt names the group box, where it has a title, as its label.
// With no way to say that the buttons are members of one group (Qt has no
// such relation), a screen reader such as Orca then says the group's title
// again at every arrow within it, after its word on the group itself as the
// focus enters it. The group box stays the buttons' parent, by which a
// screen reader's "where am I" names the group.
class GroupedRadioAccessible : public QAccessibleWidget {
public:
    explicit GroupedRadioAccessible(QRadioButton* button);

    // Whether `widget` is such a button.
    static bool IsGroupedRadio(const QWidget* widget);

    QAccessible::State state() const override;
    QString text(QAccessible::Text t) const override;
    QList<std::pair<QAccessibleInterface*, QAccessible::Relation>> relations(
        QAccessible::Relation match = QAccessible::AllRelations) const override;
    QStringList actionNames() const override;
    void doAction(const QString& name) override;

private:
    QRadioButton* button() const;
};
