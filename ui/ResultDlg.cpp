#include "ui/ResultDlg.h"

#include "platform/Appearance.h"
#include "ui/Wording.h"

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

void TOKBottomDlg::SetOutcome(Outcome outcome, const QString& lastTurnSaid)
{
    const bool won = outcome == Outcome::PlayerWon;
    const QString& caption = won ? WinCaption : LossCaption;
    SetFontColor(Label1, won ? clRed : clBlack);
    SetCaption(Label1, caption);
    // The dialog's alert is read by its headline's name: the turn that
    // ended the game is heard there, before the result.
    const QString headline = lastTurnSaid.isEmpty() ? caption : lastTurnSaid + u' ' + caption;
    if (Label1->accessibleName() != headline)
        Label1->setAccessibleName(headline);
}
