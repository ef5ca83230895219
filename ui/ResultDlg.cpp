#include "ui/ResultDlg.h"

TOKBottomDlg::TOKBottomDlg(QWidget* parent)
    : ModalForm(parent)
{
    // Its headline has two words, which a screen reader would skip in a
    // plain dialog. Known before setupUi: Qt 6.8 makes the window's
    // accessible interface, which keeps its role, as the form sets its
    // title.
    SetMessage();
    setupUi(this);
    FinishDialogForm(Position::ScreenCenter);
    SetCancelButton(CancelBtn);
}
