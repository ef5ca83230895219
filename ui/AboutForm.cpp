#include "ui/AboutForm.h"

TAboutBox::TAboutBox(QWidget* parent)
    : ModalForm(parent)
{
    setupUi(this);
    FinishDialogForm(Position::ScreenCenter);
    // A screen reader reads a dialog's name and only its longer lines: the
    // name carries the program's name and version.
    setAccessibleName(windowTitle() + u' ' + ProductName->text() + QStringLiteral(", ") + Version->text());
}
