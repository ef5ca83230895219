/*
 * Presents a combo box as one element with its popup list as first child and, while it is
 * editable, its edit field as second. The name comes from the label and the value from the current
 * text. The text methods hold nothing themselves: each looks up the edit field's own text
 * interface through field() and forwards to it, so they follow a box that gains or loses its
 * field. With no field, each falls back to an empty answer or does nothing.
 */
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
    // A field that already has a name keeps it, so a repeated call does not pick up a label
    // changed since. Boxes added or made editable later need another call.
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
    // For an editable box this is what stands in the edit field, even if it matches no item of the
    // list.
    if (t == QAccessible::Value)
        return box()->currentText();
    if (t == QAccessible::Name && widget()->accessibleName().isEmpty())
        return LabelText(widget());
    return QAccessibleWidget::text(t);
}

int LabelledComboBoxAccessible::childCount() const
{
    // The count has to agree with child() and indexOfChild(): the list is 0, the field 1, and the
    // field is last so that the list's index stays the same whether or not the box is editable.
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
    // Children are matched by the object behind them, not by interface pointer. An interface for
    // anything else, or for a field the box no longer has, gives -1.
    if (child->object() == box()->view())
        return 0;
    return box()->lineEdit() && child->object() == box()->lineEdit() ? 1 : -1;
}

QAccessible::State LabelledComboBoxAccessible::state() const
{
    QAccessible::State s = QAccessibleWidget::state();
    s.expandable = true;
    // The visible list view is the sign of an open popup, and doAction() goes by the same test, so
    // the state told and the effect of the action agree.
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
    // Both action names do the same: they close an open popup and open a closed one.
    if (box()->view()->isVisible())
        box()->hidePopup();
    else
        box()->showPopup();
}

void* LabelledComboBoxAccessible::interface_cast(QAccessible::InterfaceType t)
{
    // The cast is needed because the class has two interface bases: the result travels as a void
    // pointer, and a plain this would point at the widget part, not at the text part the caller
    // expects.
    if (t == QAccessible::TextInterface && field())
        return static_cast<QAccessibleTextInterface*>(this);
    return QAccessibleWidget::interface_cast(t);
}

QAccessibleTextInterface* LabelledComboBoxAccessible::field() const
{
    // Null at either step, no edit field or no interface for it, comes out as null here, so
    // callers have a single pointer to test. The result is used at once and not stored, since the
    // field can go between calls.
    QAccessibleInterface* edit = box()->lineEdit() ? QAccessible::queryAccessibleInterface(box()->lineEdit()) : nullptr;
    return edit ? edit->textInterface() : nullptr;
}

// Asked only through interface_cast, which offers the text interface only
// where the field is there; a field gone since answers empty.

void LabelledComboBoxAccessible::selection(int selectionIndex, int* startOffset, int* endOffset) const
{
    *startOffset = *endOffset = 0;
    // Both offsets were zeroed first, so without a field the caller reads an empty selection and
    // not uninitialised numbers.
    if (QAccessibleTextInterface* f = field())
        f->selection(selectionIndex, startOffset, endOffset);
}

int LabelledComboBoxAccessible::selectionCount() const
{
    QAccessibleTextInterface* f = field();
    return f ? f->selectionCount() : 0;
}

void LabelledComboBoxAccessible::addSelection(int startOffset, int endOffset)
{
    if (QAccessibleTextInterface* f = field())
        f->addSelection(startOffset, endOffset);
}

void LabelledComboBoxAccessible::removeSelection(int selectionIndex)
{
    // Indexes and offsets are handed on unchanged here and in the other setters; what to do with
    // one out of range is left to the field's interface.
    if (QAccessibleTextInterface* f = field())
        f->removeSelection(selectionIndex);
}

void LabelledComboBoxAccessible::setSelection(int selectionIndex, int startOffset, int endOffset)
{
    if (QAccessibleTextInterface* f = field())
        f->setSelection(selectionIndex, startOffset, endOffset);
}

int LabelledComboBoxAccessible::cursorPosition() const
{
    QAccessibleTextInterface* f = field();
    return f ? f->cursorPosition() : 0;
}

void LabelledComboBoxAccessible::setCursorPosition(int position)
{
    if (QAccessibleTextInterface* f = field())
        f->setCursorPosition(position);
}

QString LabelledComboBoxAccessible::text(int startOffset, int endOffset) const
{
    QAccessibleTextInterface* f = field();
    return f ? f->text(startOffset, endOffset) : QString();
}

QString LabelledComboBoxAccessible::textBeforeOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                                                     int* startOffset, int* endOffset) const
{
    *startOffset = *endOffset = -1;
    // Without a field the offsets stay at -1 beside the empty string, which tells no range at all,
    // where 0 and 0 would name a place in the text.
    QAccessibleTextInterface* f = field();
    return f ? f->textBeforeOffset(offset, boundaryType, startOffset, endOffset) : QString();
}

QString LabelledComboBoxAccessible::textAfterOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                                                    int* startOffset, int* endOffset) const
{
    *startOffset = *endOffset = -1;
    QAccessibleTextInterface* f = field();
    return f ? f->textAfterOffset(offset, boundaryType, startOffset, endOffset) : QString();
}

QString LabelledComboBoxAccessible::textAtOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                                                 int* startOffset, int* endOffset) const
{
    *startOffset = *endOffset = -1;
    QAccessibleTextInterface* f = field();
    return f ? f->textAtOffset(offset, boundaryType, startOffset, endOffset) : QString();
}

int LabelledComboBoxAccessible::characterCount() const
{
    QAccessibleTextInterface* f = field();
    return f ? f->characterCount() : 0;
}

QRect LabelledComboBoxAccessible::characterRect(int offset) const
{
    QAccessibleTextInterface* f = field();
    return f ? f->characterRect(offset) : QRect();
}

int LabelledComboBoxAccessible::offsetAtPoint(const QPoint& point) const
{
    QAccessibleTextInterface* f = field();
    // Here -1 means no character, since 0 would be the first one.
    return f ? f->offsetAtPoint(point) : -1;
}

void LabelledComboBoxAccessible::scrollToSubstring(int startIndex, int endIndex)
{
    if (QAccessibleTextInterface* f = field())
        f->scrollToSubstring(startIndex, endIndex);
}

QString LabelledComboBoxAccessible::attributes(int offset, int* startOffset, int* endOffset) const
{
    *startOffset = *endOffset = offset;
    // Without a field the run is empty and stands where it was asked for: offset 5 gives 5 to 5.
    QAccessibleTextInterface* f = field();
    return f ? f->attributes(offset, startOffset, endOffset) : QString();
}
