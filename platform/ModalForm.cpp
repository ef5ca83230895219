#include "platform/ModalForm.h"

#include <QAbstractButton>
#include <QKeyEvent>

#include <utility>

#include "platform/Appearance.h"
#include "platform/LastFrame.h"
#include "platform/desktop/DialogWindow.h"
#include "platform/accessibility/Captions.h"
#include "platform/accessibility/LabelledComboBoxAccessible.h"

ModalForm::ModalForm(QWidget* parent)
    : QDialog(parent)
{
}

int ModalForm::ShowModal()
{
    placement.PlaceForShowing();
    return ExecTiedToMainWindow(this, &placement) == QDialog::Accepted ? mrOk : mrCancel;
}

void ModalForm::FinishDialogForm(Position position, QPoint designed)
{
    ApplyDesignFonts(this);
    KeepDesignedColours(this);
    LabelledComboBoxAccessible::NameEditFields(this);
    NameLabelsAsReadAloud(this);
    setFixedSize(size());
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    placement.SetFirst(position == Position::Designed ? DialogPlacement::First::Designed
                                                     : DialogPlacement::First::ScreenCentre,
                       designed);
}

void ModalForm::showEvent(QShowEvent* event)
{
    // The window manager's focus may come once the dialog has been answered
    // and hidden (openbox held up until the answer, under load): Qt then
    // activates the hidden dialog and, its focused control hidden with it,
    // moves the focus on to the next one, where Enter would answer «Нет»
    // in place of «Да» at the next showing.
    if (focusLeftOn && focusWidget() != focusLeftOn && focusLeftOn->isEnabled())
        focusLeftOn->setFocus();
    QDialog::showEvent(event);
}

void ModalForm::hideEvent(QHideEvent* event)
{
    if (QWidget* focused = focusWidget())
        focusLeftOn = focused;
    QDialog::hideEvent(event);
}

void ModalForm::done(int result)
{
    if (std::exchange(ending, true))
        return;
    OnceLastFrameDone(this, this, [this, result] {
        ending = false;
        QDialog::done(result);
    });
}

void ModalForm::keyPressEvent(QKeyEvent* event)
{
    if (event->matches(QKeySequence::Cancel)) {
        if (cancelButton)
            cancelButton->click();
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}
