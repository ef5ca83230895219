#pragma once

#include <QDialog>

#include "platform/ModalResult.h"

class QAbstractButton;

// A dialog shown with ShowModal. It returns mrOk when accepted and mrCancel
// otherwise (a cancel button, Esc where a cancel button is set, the close
// box); Esc closes nothing without a cancel button. The first showing puts
// the window at its designed place or in the middle of the screen's
// available area, frame included where the window manager tells the frame
// beforehand; later showings find it where it was left.
class ModalForm : public QDialog {
    Q_OBJECT

public:
    enum class Position { Designed, ScreenCenter };

    explicit ModalForm(QWidget* parent = nullptr);

    int ShowModal();

protected:
    // After setupUi: design fonts, edit fields named by their labels for a
    // screen reader, the fixed size of a dialog frame, and where the first
    // showing puts it.
    void FinishDialogForm(Position position, QPoint designed = {});
    void SetPosition(Position position, QPoint designed = {});
    void SetCancelButton(QAbstractButton* button) { cancelButton = button; }
    void keyPressEvent(QKeyEvent* event) override;

private:
    void PlaceForFirstShowing();

    Position position = Position::ScreenCenter;
    QPoint designedPos;
    QAbstractButton* cancelButton = nullptr;
    bool shown = false;
};
