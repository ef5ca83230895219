#include "platform/ModalForm.h"

#include <QAbstractButton>
#include <QKeyEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QWindow>

#include <utility>

#include "platform/Appearance.h"
#include "platform/DialogWindow.h"
#include "platform/FrameExtents.h"
#include "platform/LastFrame.h"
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
    } else {
        // Where it was left, as the server had it while it stood there:
        // the news of a window closed at once may come once it has left
        // its frame, with its place in the frame for one on the screen
        // (weston 14's XWayland).
        PlaceForShowingAgain(this, lastPlace ? lastPlace->place : geometry().topLeft());
    }
    return ExecTiedToMainWindow(this, &lastPlace) == QDialog::Accepted ? mrOk : mrCancel;
}

void ModalForm::FinishDialogForm(Position newPosition, QPoint designed)
{
    ApplyDesignFonts(this);
    KeepDesignedColours(this);
    LabelledComboBoxAccessible::NameEditFields(this);
    NameLabelsAsReadAloud(this);
    setFixedSize(size());
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    position = newPosition;
    designedPos = designed;
}

namespace {

// The frame the desktop put around the shown main window, which it puts
// around the dialogs alike.
QMargins MainWindowFrame()
{
    const QWidget* main = ApplicationMainWindow();
    return main && main->windowHandle() ? DrawnFrameMargins(main->windowHandle()) : QMargins();
}

QPoint CentredTopLeft(QSize outer)
{
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    return {area.x() + (area.width() - outer.width()) / 2, area.y() + (area.height() - outer.height()) / 2};
}

} // namespace

// Placed by the frame's top-left corner, before the native window exists:
// every window manager puts the frame there, told the frame or not. The
// frame of a centred dialog is taken to be the main window's, and the dialog
// is centred once more if its own frame differs (a dialog may lack the main
// window's resize handles).
void ModalForm::PlaceForFirstShowing()
{
    if (position == Position::Designed) {
        move(designedPos);
        return;
    }
    if (!QGuiApplication::primaryScreen())
        return;
    const QMargins frame = MainWindowFrame();
    const QPoint frameTopLeft = CentredTopLeft(size().grownBy(frame));
    move(testAttribute(Qt::WA_WState_Created) ? frameTopLeft + QPoint(frame.left(), frame.top()) : frameTopLeft);
    recentring = true;
}

void ModalForm::showEvent(QShowEvent* event)
{
    // The window manager's focus may come once the dialog has been answered
    // and hidden (openbox held up until the answer, under load): Qt then
    // activates the hidden dialog and, its focused control hidden with it,
    // moves the focus on to the next one, where Enter would answer «Нет»
    // in place of «Да» at the next showing.
    if (focusLeftOn && focusWidget() != focusLeftOn && focusLeftOn->isEnabled())
        focusLeftOn->setFocus();
    if (recentring && windowHandle())
        windowHandle()->installEventFilter(this);
    QDialog::showEvent(event);
}

void ModalForm::hideEvent(QHideEvent* event)
{
    if (QWidget* focused = focusWidget())
        focusLeftOn = focused;
    QDialog::hideEvent(event);
}

bool ModalForm::eventFilter(QObject* watched, QEvent* event)
{
    QWindow* window = windowHandle();
    const QEvent::Type type = event->type();
    // Once shown and framed: kwin 5.27's XWayland window manager lays out
    // the frame after the window shows.
    const QMargins margins = recentring && watched == window && window->isExposed()
            && (type == QEvent::Expose || type == QEvent::Move || type == QEvent::Resize)
        ? DrawnFrameMargins(window)
        : QMargins();
    if (!margins.isNull()) {
        recentring = false;
        window->removeEventFilter(this);
        // Moved by its client area, as window managers agree on that for a
        // mapped window; from where the X server has it, which Qt may learn
        // only after the window shows.
        const QPoint place = X11ClientPosition(window).value_or(window->position());
        const QRect frame = QRect(place, window->size()).marginsAdded(margins);
        const QPoint off = CentredTopLeft(frame.size()) - frame.topLeft();
        if (!off.isNull())
            window->setPosition(place + off);
    }
    return QDialog::eventFilter(watched, event);
}

void ModalForm::done(int result)
{
    if (std::exchange(ending, true))
        return;
    OnceLastFrameDone(this, this, [this, result] {
        ending = false;
        QDialog::done(result);
    });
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
