#pragma once

#include <QAccessibleWidget>

class QComboBox;

// A combo box named by its label; its text is its value, and the edit field
// of an editable one holds it for reading. (Qt's own names it by its text
// on Linux.)
class LabelledComboBoxAccessible : public QAccessibleWidget {
public:
    explicit LabelledComboBoxAccessible(QComboBox* box);

    // Names the edit field of every editable combo box of the form as its
    // box, for the focus is in the edit field.
    static void NameEditFields(QWidget* form);

    QString text(QAccessible::Text t) const override;
    int childCount() const override;
    QAccessibleInterface* child(int index) const override;
    int indexOfChild(const QAccessibleInterface* child) const override;
    QAccessible::State state() const override;
    QStringList actionNames() const override;
    void doAction(const QString& name) override;

private:
    QComboBox* box() const;
};
