#include "ui/ResultDlg.h"

TOKBottomDlg::TOKBottomDlg(QWidget* parent)
    : ModalForm(parent)
{
    setupUi(this);
    FinishDialogForm(Position::ScreenCenter);
    SetCancelButton(CancelBtn);
    // Its headline has two words, which a screen reader would skip in a
    // plain dialog.
    SetMessage();
}
