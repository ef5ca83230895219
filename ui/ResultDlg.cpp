#include "ui/ResultDlg.h"

#include "ui_ResultDlg.h"

TOKBottomDlg::TOKBottomDlg(QWidget* parent)
    : ModalForm(parent)
{
    Ui::TOKBottomDlg form;
    form.setupUi(this);
    Bevel1 = form.Bevel1;
    Label1 = form.Label1;
    Label2 = form.Label2;
    OKBtn = form.OKBtn;
    CancelBtn = form.CancelBtn;
    FinishDialogForm(Position::ScreenCenter);
    SetCancelButton(CancelBtn);
}
