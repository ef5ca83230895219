#include "ui/AboutForm.h"

#include "ui/Platform.h"

TAboutBox::TAboutBox(QWidget* parent)
    : ModalForm(parent)
{
    setupUi(this);
    ApplyDesignFonts(this);
    setFixedSize(size());
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    SetPosition(Position::ScreenCenter);
}
