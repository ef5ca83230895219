#include "ui/ResultDlg.h"

#include "ui/Platform.h"

TOKBottomDlg::TOKBottomDlg(QWidget* parent)
    : ModalForm(parent)
{
    setupUi(this);
    ApplyDesignFonts(this);
    setFixedSize(size());
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    SetPosition(Position::ScreenCenter);
    SetCancelButton(CancelBtn);
}
