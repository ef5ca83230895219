#include "ui/AboutForm.h"

#include "ui_AboutForm.h"

TAboutBox::TAboutBox(QWidget* parent)
    : ModalForm(parent)
{
    Ui::TAboutBox form;
    form.setupUi(this);
    Panel1 = form.Panel1;
    ProductName = form.ProductName;
    Version = form.Version;
    Comments = form.Comments;
    Copyright = form.Copyright;
    OKButton = form.OKButton;
    FinishDialogForm(Position::ScreenCenter);
}
