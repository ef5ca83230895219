#include "platform/ModalForm.h"

#include <QAbstractButton>
#include <QKeyEvent>
#include <QGuiApplication>
#include <QScreen>

#include "platform/Appearance.h"
#include "platform/FrameExtents.h"
#include "platform/accessibility/LabelledComboBoxAccessible.h"

ModalForm::ModalForm(QWidget* parent)
    : QDialog(parent)
{
}

int ModalForm::ShowModal()
{
    if (!shown) {
        PlaceForFirstShowing();
        shown = true;
    }
    return exec() == QDialog::Accepted ? mrOk : mrCancel;
}

void ModalForm::FinishDialogForm(Position newPosition, QPoint designed)
{
    ApplyDesignFonts(this);
    LabelledComboBoxAccessible::NameEditFields(this);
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
    // Once the native window exists, move() places the client area; the
    // frame is known only from the window manager, asked before the first
    // showing so that the window opens where it stays. Without an answer the
    // client area is centred.
    const QMargins frame = FrameExtentsBeforeShowing(this).value_or(QMargins());
    const QSize outer = size().grownBy(frame);
    const QRect area = screen->availableGeometry();
    move(area.x() + (area.width() - outer.width()) / 2 + frame.left(),
         area.y() + (area.height() - outer.height()) / 2 + frame.top());
}

void ModalForm::keyPressEvent(QKeyEvent* event)
{
    if (event->matches(QKeySequence::Cancel)) {
        if (cancelButton)
            cancelButton->click();
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}
