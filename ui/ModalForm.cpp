/*
 * Runs a dialog modally, reduces Qt's answer to mrOk or mrCancel, and sends the Cancel key to the
 * form's own button. A derived form calls FinishDialogForm once its controls exist, since that
 * freezes the current size; ShowModal later uses the position stored there.
 */
#include "ui/ModalForm.h"

#include <QAbstractButton>
#include <QKeyEvent>
#include <QGuiApplication>
#include <QScreen>

#include "ui/Platform.h"

ModalForm::ModalForm(QWidget* parent)
    : QDialog(parent)
{
}

int ModalForm::ShowModal()
{
    // Only the first showing places the form.
    if (!shown) {
        PlaceForFirstShowing();
        shown = true;
    }
    return exec() == QDialog::Accepted ? mrOk : mrCancel;
}

void ModalForm::FinishDialogForm(Position newPosition, QPoint designed)
{
    ApplyDesignFonts(this);
    setFixedSize(size());
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    SetPosition(newPosition, designed);
}

void ModalForm::SetPosition(Position newPosition, QPoint designed)
{
    position = newPosition;
    designedPos = designed;
}

void ModalForm::PlaceForFirstShowing()
{
    if (position == Position::Designed) {
        move(designedPos);
        return;
    }
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    // The frame is not known before the first showing; centre the client
    // area, which the frame then surrounds evenly but for the title bar.
    const QRect area = screen->geometry();
    // A 400 x 300 form on a 1920 x 1080 screen goes to 760, 390.
    move(area.x() + (area.width() - width()) / 2, area.y() + (area.height() - height()) / 2);
}

void ModalForm::keyPressEvent(QKeyEvent* event)
{
    if (event->matches(QKeySequence::Cancel)) {
        if (cancelButton)
            cancelButton->click();
        // Accepted even without a cancel button, so QDialog never closes the form by itself.
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}
