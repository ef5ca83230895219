/*
 * Builds the designed widgets, then finishes the dialog, centred on screen.
 */
#include "ui/AboutForm.h"

TAboutBox::TAboutBox(QWidget* parent)
    : ModalForm(parent)
{
    setupUi(this);
    FinishDialogForm(Position::ScreenCenter);
}
