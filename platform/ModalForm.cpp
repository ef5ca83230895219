#include "platform/ModalForm.h"

#include <QAbstractButton>
#include <QKeyEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QWindow>

#include <optional>

#include "platform/Appearance.h"
#include "platform/DialogWindow.h"
#include "platform/FrameExtents.h"
#include "platform/accessibility/Captions.h"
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
    return ExecTiedToMainWindow(this) == QDialog::Accepted ? mrOk : mrCancel;
}

void ModalForm::FinishDialogForm(Position newPosition, QPoint designed)
{
    ApplyDesignFonts(this);
    KeepDesignedColours(this);
    LabelledComboBoxAccessible::NameEditFields(this);
    NameLabelsAsReadAloud(this);
    setFixedSize(size());
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    SetPosition(newPosition, designed);
}

void ModalForm::SetPosition(Position newPosition, QPoint designed)
{
    position = newPosition;
    designedPos = designed;
}

namespace {

// The frame the window manager put around the shown main window, which it
// puts around the dialogs alike.
std::optional<QMargins> MainWindowFrame()
{
    const QWidget* main = ApplicationMainWindow();
    if (!main || !main->windowHandle())
        return std::nullopt;
    const QMargins frame = main->windowHandle()->frameMargins();
    return frame.isNull() ? std::nullopt : std::optional(frame);
}

QPoint CentredTopLeft(QSize outer)
{
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    return {area.x() + (area.width() - outer.width()) / 2, area.y() + (area.height() - outer.height()) / 2};
}

} // namespace

void ModalForm::PlaceForFirstShowing()
{
    if (position == Position::Designed) {
        move(designedPos);
        return;
    }
    if (!QGuiApplication::primaryScreen())
        return;
    // A window manager that answers tells the frame exactly; the request
    // makes the native window, whose move() places the client area.
    if (const auto frame = FrameExtentsBeforeShowing(this)) {
        move(CentredTopLeft(size().grownBy(*frame)) + QPoint(frame->left(), frame->top()));
        return;
    }
    // Otherwise the frame is taken to be the main window's, and the window
    // is centred once more when its own frame shows (a dialog may lack the
    // main window's resize handles). Moved before its native window exists,
    // a window is placed by its frame's top-left corner, and the window
    // manager keeps that place (weston's XWayland one ignores a move made
    // after).
    const QMargins frame = MainWindowFrame().value_or(QMargins());
    const QPoint frameTopLeft = CentredTopLeft(size().grownBy(frame));
    move(testAttribute(Qt::WA_WState_Created) ? frameTopLeft + QPoint(frame.left(), frame.top()) : frameTopLeft);
    recentring = true;
}

void ModalForm::showEvent(QShowEvent* event)
{
    if (recentring && windowHandle())
        windowHandle()->installEventFilter(this);
    QDialog::showEvent(event);
}

bool ModalForm::eventFilter(QObject* watched, QEvent* event)
{
    QWindow* window = windowHandle();
    if (recentring && watched == window && event->type() == QEvent::Expose && window->isExposed()
        && !window->frameMargins().isNull()) {
        recentring = false;
        window->removeEventFilter(this);
        // Moved by its client area, as window managers agree on that for a
        // mapped window.
        const QRect frame = window->frameGeometry();
        const QPoint off = CentredTopLeft(frame.size()) - frame.topLeft();
        if (!off.isNull())
            window->setPosition(window->position() + off);
    }
    return QDialog::eventFilter(watched, event);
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
