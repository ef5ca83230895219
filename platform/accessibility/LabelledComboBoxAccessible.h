#pragma once

#include <QAccessibleWidget>

class QComboBox;

// A combo box named by its label; its text is its value, and the edit field
// of an editable one holds it for reading. (Qt's own names it by its text
// on Linux.) An editable one reads as its edit field's text too: a screen
// reader's review of the window (Orca's flat review) reads a combo box as a
// whole, and would otherwise have only its name, heard twice beside its
// label, and not its value.
class LabelledComboBoxAccessible : public QAccessibleWidget, public QAccessibleTextInterface {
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
    void* interface_cast(QAccessible::InterfaceType t) override;

    // The edit field's text, as the field has it.
    void selection(int selectionIndex, int* startOffset, int* endOffset) const override;
    int selectionCount() const override;
    void addSelection(int startOffset, int endOffset) override;
    void removeSelection(int selectionIndex) override;
    void setSelection(int selectionIndex, int startOffset, int endOffset) override;
    int cursorPosition() const override;
    void setCursorPosition(int position) override;
    QString text(int startOffset, int endOffset) const override;
    QString textBeforeOffset(int offset, QAccessible::TextBoundaryType boundaryType, int* startOffset,
                             int* endOffset) const override;
    QString textAfterOffset(int offset, QAccessible::TextBoundaryType boundaryType, int* startOffset,
                            int* endOffset) const override;
    QString textAtOffset(int offset, QAccessible::TextBoundaryType boundaryType, int* startOffset,
                         int* endOffset) const override;
    int characterCount() const override;
    QRect characterRect(int offset) const override;
    int offsetAtPoint(const QPoint& point) const override;
    void scrollToSubstring(int startIndex, int endIndex) override;
    QString attributes(int offset, int* startOffset, int* endOffset) const override;

private:
    QComboBox* box() const;
    // The edit field's, where the box has one.
    QAccessibleTextInterface* field() const;
};
