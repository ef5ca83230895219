#pragma once

#include <QDialog>
#include <QPoint>
#include <QPointer>

#include "platform/ModalResult.h"
#include "platform/desktop/DialogPlacement.h"

class QAbstractButton;

// A dialog shown with ShowModal. It returns mrOk when accepted and mrCancel
// otherwise (a cancel button, Esc where a cancel button is set, the close
// box); Esc closes nothing without a cancel button. The first showing puts
// the window at its designed place or in the middle of the screen's
// available area, frame included; later showings find it where it was
// left, to the pixel, with the focus on the control it was left with.
// While it is shown, its native window stays with the main window's
// (ExecTiedToMainWindow).
class ModalForm : public QDialog {
    Q_OBJECT

public:
    enum class Position { Designed, ScreenCenter };

    explicit ModalForm(QWidget* parent = nullptr);

    int ShowModal();

    // A dialog that tells the player something and asks for an answer, as a
    // message box does: a screen reader reads all its text when it opens,
    // short lines included.
    bool IsMessage() const { return message; }

    // Ends the showing once the window may go (OnceLastFrameDone); the first
    // answer stands meanwhile.
    void done(int result) override;

protected:
    // After setupUi: design fonts and colours, edit fields named by their
    // labels and labels named without their closing colons for a screen
    // reader, the fixed size of a dialog frame, and where the first showing
    // puts it.
    void FinishDialogForm(Position position, QPoint designed = {});
    void SetCancelButton(QAbstractButton* button) { cancelButton = button; }
    void SetMessage() { message = true; }
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    DialogPlacement placement{this, DialogPlacement::First::ScreenCentre};
    QAbstractButton* cancelButton = nullptr;
    bool message = false;
    // The control that had the focus as the dialog went.
    QPointer<QWidget> focusLeftOn;
    bool ending = false;
};
