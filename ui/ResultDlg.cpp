/*
 * Builds the centred result dialog, whose Cancel key clicks CancelBtn.
 */
#include "ui/ResultDlg.h"

TOKBottomDlg::TOKBottomDlg(QWidget* parent)
    : ModalForm(parent)
{
    setupUi(this);
    FinishDialogForm(Position::ScreenCenter);
    SetCancelButton(CancelBtn);
}
