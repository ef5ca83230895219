#include "platform/desktop/DialogPlacement.h"

#include <QDialog>
#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QWindow>

#include <utility>

#include "platform/desktop/Desktop.h"
#include "platform/desktop/X11Client.h"

namespace {

// The frame the desktop put around the shown main window, the dialog's
// parent, which it puts around the dialogs alike.
QMargins MainWindowFrame(const QDialog* dialog)
{
    const QWidget* main = dialog->parentWidget() ? dialog->parentWidget()->window() : nullptr;
    return main && main->windowHandle() ? DrawnFrameMargins(main->windowHandle()) : QMargins();
}

QPoint CentredTopLeft(QSize outer)
{
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    return {area.x() + (area.width() - outer.width()) / 2, area.y() + (area.height() - outer.height()) / 2};
}

} // namespace

DialogPlacement::DialogPlacement(QDialog* placed, First firstPlace)
    : dialog(placed)
    , first(firstPlace)
{
}

void DialogPlacement::PlaceForShowing()
{
    if (!std::exchange(shown, true)) {
        PlaceForFirstShowing();
        return;
    }
    // Where it was left, as the server had it while it stood there: the
    // news of a window closed at once may come once it has left its frame,
    // with its place in the frame for one on the screen (weston 14's
    // XWayland).
    ShowAgainAt(remembered ? remembered->place : dialog->geometry().topLeft());
    showAt = remembered;
}

void DialogPlacement::PlaceForShowingAgain()
{
    if (!remembered)
        return;
    ShowAgainAt(remembered->place);
    showAt = remembered;
}

void DialogPlacement::MakeAnewAt(QPoint place)
{
    NewNativeWindowAt(place);
    showAt.reset();
}

// Hidden, the dialog has no native window after this: its geometry is what
// the next one is made with, the client area's place.
void DialogPlacement::NewNativeWindowAt(QPoint place)
{
    if (QWindow* native = dialog->windowHandle())
        native->destroy();
    dialog->setGeometry(QRect(place, dialog->size()));
}

void DialogPlacement::Mapping(QWindow* window)
{
    if (recentring)
        window->installEventFilter(this);
    if (const auto placed = std::exchange(showAt, std::nullopt))
        ShowAtServerPixels(window, *placed);
}

void DialogPlacement::Stood(const DialogPlace& place)
{
    remembered = place;
    stoodThisShowing = true;
}

void DialogPlacement::ShowingEnded()
{
    // Closed before its place stood, it shows next where Qt has it; at a
    // scale factor other than 1 the server's pixel it was last seen at goes
    // with that place.
    if (!stoodThisShowing && seen && dialog && dialog->devicePixelRatio() != 1.0
        && seen->place == dialog->geometry().topLeft())
        remembered = seen;
    stoodThisShowing = false;
    seen.reset();
}

// Placed by the frame's top-left corner, before the native window exists:
// every window manager puts the frame there, told the frame or not. The
// frame of a centred dialog is taken to be the main window's, and the dialog
// is centred once more if its own frame differs (a dialog may lack the main
// window's resize handles).
void DialogPlacement::PlaceForFirstShowing()
{
    switch (first) {
    case First::AsQtPlacesIt:
        return;
    case First::Designed:
        dialog->move(designed);
        return;
    case First::ScreenCentre:
        break;
    }
    if (!QGuiApplication::primaryScreen())
        return;
    const QMargins frame = MainWindowFrame(dialog);
    const QPoint frameTopLeft = CentredTopLeft(dialog->size().grownBy(frame));
    dialog->move(dialog->testAttribute(Qt::WA_WState_Created) ? frameTopLeft + QPoint(frame.left(), frame.top())
                                                              : frameTopLeft);
    recentring = true;
}

void DialogPlacement::ShowAgainAt(QPoint place)
{
    const Desktop& desktop = ThisDesktop();
    // The main window's frame is the one the dialogs get.
    if (desktop.placesTheFrameWhereAsked) {
        const QMargins frame = MainWindowFrame(dialog);
        place -= QPoint(frame.left(), frame.top());
    }
    if (desktop.placesOnlyNewWindows)
        NewNativeWindowAt(place);
    else
        dialog->setGeometry(QRect(place, dialog->size()));
}

// At a scale factor of 1.5 or 2 the place Qt 6.4 asks of the X server for a
// device-independent one, scaled and rounded, reaches only some of the
// server's pixels: a dialog that had stood at another moved a pixel right
// or down at its next showing. Moved to that pixel before it maps, where it
// was put there.
void DialogPlacement::ShowAtServerPixels(QWindow* window, const DialogPlace& placed) const
{
    if (ThisDesktop().display != Desktop::Display::X11 || window->devicePixelRatio() == 1.0
        || window->position() != placed.place)
        return;
    const auto server = X11ClientServerPosition(window);
    if (server && *server != placed.serverPixels)
        X11MoveBeforeMapping(window, placed.serverPixels);
}

bool DialogPlacement::eventFilter(QObject* watched, QEvent* event)
{
    auto* window = qobject_cast<QWindow*>(watched);
    const QEvent::Type type = event->type();
    // Once shown and framed: kwin 5.27's XWayland window manager lays out
    // the frame after the window shows.
    const QMargins margins = recentring && window && window == dialog->windowHandle() && window->isExposed()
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
    return false;
}
