#include "platform/DialogWindow.h"

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QEvent>
#include <QMainWindow>
#include <QPointer>
#include <QTimer>
#include <QWindow>

#include <cmath>
#include <optional>
#include <utility>

#include "platform/FrameExtents.h"
#include "platform/KeysBeforeFocus.h"
#include "platform/LastFrame.h"

QWidget* ApplicationMainWindow()
{
    const auto windows = QApplication::topLevelWidgets();
    for (QWidget* widget : windows) {
        if (qobject_cast<QMainWindow*>(widget) && widget->isVisible())
            return widget;
    }
    return nullptr;
}

namespace {

// Hidden, the window has no native window after this: its geometry is what
// the next one is made with, the client area's place.
void MakeAnewAt(QWidget* window, QPoint place)
{
    if (QWindow* native = window->windowHandle())
        native->destroy();
    window->setGeometry(QRect(place, window->size()));
}

} // namespace

void PlaceForShowingAgain(QWidget* window, QPoint place)
{
    // i3 4.22 puts a floating window's frame, not its client area, where
    // the window asks to be, whatever gravity it asks with (a dialog shown
    // again at its client area's place crept down by the frame's title bar
    // at every showing), and so does weston's XWayland window manager:
    // there the frame is asked for its own place. The main window's frame
    // is the one the dialogs get.
    if (OnI3() || OnWestonXWayland()) {
        const QWidget* main = ApplicationMainWindow();
        if (main && main->windowHandle()) {
            const QMargins frame = DrawnFrameMargins(main->windowHandle());
            place -= QPoint(frame.left(), frame.top());
        }
    }
    // weston's XWayland window manager maps a window it has framed before
    // where it last heard of it, which may be the window's place in its
    // frame rather than on the screen (weston 14), and ignores any place the
    // window asks once framed: a new native window is placed where it is
    // made.
    if (OnWestonXWayland()) {
        MakeAnewAt(window, place);
        return;
    }
    window->setGeometry(QRect(place, window->size()));
}

namespace {

constexpr Qt::WindowStates LeavesTheDialog = Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen;
// How long a compositor may take to grant a maximise or full screen.
constexpr int GrantWaitMs = 2000;
// How long a desktop may take to undo what it did to a dialog, as asked,
// before the dialog shows again by itself.
constexpr int UndoWaitMs = 300;
constexpr int IconifyPollMs = 20;
// How long a place must stand before it is taken as the player's.
constexpr int PlaceSettleMs = 150;
constexpr int MaxReturnTries = 3;
// How often one modal showing makes the dialog anew where weston 14's
// XWayland window manager left its frame in the screen's corner.
constexpr int MaxRemakes = 2;

bool OnX11()
{
    return QGuiApplication::platformName() == QLatin1String("xcb");
}

QWidget* MainWindowOf(const QDialog* dialog)
{
    QWidget* parent = dialog->parentWidget();
    return parent ? parent->window() : ApplicationMainWindow();
}

bool HasFixedSize(const QWidget* widget)
{
    return widget->minimumSize() == widget->maximumSize();
}

// Watches one modal showing of a dialog, with all its native windows: Qt
// makes a new one each time a hidden dialog shows again.
class DialogTie : public QObject {
public:
    DialogTie(QDialog* tied, std::optional<DialogPlace> placed)
        : dialog(tied)
        , main(MainWindowOf(tied))
        , showAt(std::move(placed))
    {
        dialog->installEventFilter(this);
        if (main && main->windowHandle())
            connect(main->windowHandle(), &QWindow::windowStateChanged, this,
                    [this](Qt::WindowState state) { MainStateChanged(state); });
        connect(qGuiApp, &QGuiApplication::focusWindowChanged, this, [this](QWindow* focus) {
            if (focus && focus == nativeWindow)
                focusedThisShowing = true;
            else if (main && focus && focus == main->windowHandle())
                MainActivated();
        });
        iconifyWatch.setInterval(IconifyPollMs);
        connect(&iconifyWatch, &QTimer::timeout, this, [this] { TakeMainAlong(); });
        sizeCheck.setSingleShot(true);
        sizeCheck.setInterval(UndoWaitMs);
        connect(&sizeCheck, &QTimer::timeout, this, [this] { SizeStaysWrong(); });
        placeSettle.setSingleShot(true);
        placeSettle.setInterval(PlaceSettleMs);
        connect(&placeSettle, &QTimer::timeout, this, [this] { PlaceStands(); });
    }

    ~DialogTie() override
    {
        if (dialog)
            dialog->removeEventFilter(this);
        if (nativeWindow)
            nativeWindow->removeEventFilter(this);
    }

    // Whether the dialog was hidden here to show again in its normal state.
    bool TakeReshow() { return std::exchange(reshow, false); }

    // Where it last stood at its size in the normal state, on X11.
    std::optional<DialogPlace> LastPlace() const { return lastPlace; }

    // Where it was last seen at its size in the normal state, on X11,
    // whether it stood there or not.
    std::optional<DialogPlace> SeenPlace() const { return seenPlace; }

    // Whatever the last native window was left in, the next one starts in
    // the normal state, at the fixed size the dialog had, and on X11 where
    // it was last seen in that state.
    void MakeNormal()
    {
        dialog->setWindowState(Qt::WindowNoState);
        if (QWindow* window = dialog->windowHandle()) {
            window->setWindowStates(Qt::WindowNoState);
            window->setMaximumSize(dialog->maximumSize());
        }
        if (fixedSize.isValid())
            dialog->resize(fixedSize);
        if (remakeAt) {
            MakeAnewAt(dialog, *std::exchange(remakeAt, std::nullopt));
            showAt.reset();
        } else if (OnX11() && lastPlace) {
            PlaceForShowingAgain(dialog, lastPlace->place);
            showAt = lastPlace;
        }
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // The Show event comes after the native window exists and before
        // it is mapped, so the window manager learns what it needs first.
        if (watched == dialog && event->type() == QEvent::Show)
            Tie();
        if (watched == nativeWindow && event->type() == X11TakenAwayEvent())
            TakenAway();
        if (watched == nativeWindow) {
            switch (event->type()) {
            case QEvent::WindowStateChange:
                if (event->spontaneous() && !OnX11())
                    WaylandStateChanged(nativeWindow->windowStates());
                break;
            case QEvent::Move:
            case QEvent::Resize:
                if (OnX11())
                    Moved();
                break;
            default:
                break;
            }
        }
        return false;
    }

private:
    void Tie()
    {
        QWindow* window = dialog->windowHandle();
        if (!window)
            return;
        if (++showing == 1)
            fixedSize = dialog->size();
        focusedThisShowing = false;
        if (window != nativeWindow) {
            nativeWindow = window;
            window->installEventFilter(this);
            connect(window, &QWindow::windowStateChanged, this,
                    [this](Qt::WindowState state) { DialogStateChanged(state); });
        }
        // weston's XWayland window manager places a window that is
        // transient for another by itself, wherever the program put it, and
        // anew at each showing: there the dialogs are transient for Qt's
        // own group window instead, and keep their places.
        if (OnWestonXWayland()) {
            window->setTransientParent(nullptr);
            askedPlace = window->position();
        }
        // The task bars of Wayland desktops leave transient dialogs out by
        // themselves, and kwin_wayland 5.27 centres on the screen a
        // transient dialog that asks it, wherever the dialog was put.
        if (main && main != dialog && !OnXWayland())
            SkipTaskbar(window);
        if (const auto placed = std::exchange(showAt, std::nullopt))
            ShowAtServerPixels(window, *placed);
    }

    // At a scale factor of 1.5 or 2 the place Qt 6.4 asks of the X server
    // for a device-independent one, scaled and rounded, reaches only some
    // of the server's pixels: a dialog that had stood at another moved a
    // pixel right or down at its next showing. Moved to that pixel before
    // it maps, where it was put there.
    static void ShowAtServerPixels(QWindow* window, const DialogPlace& placed)
    {
        if (!OnX11() || window->devicePixelRatio() == 1.0 || window->position() != placed.place)
            return;
        const auto server = X11ClientServerPosition(window);
        if (server && *server != placed.serverPixels)
            X11MoveBeforeMapping(window, placed.serverPixels);
    }

    // At a scale factor of 1.5 Qt 6.4 asks the window manager for sizes in
    // steps of 2 of the X server's pixels (its step of 1, scaled and
    // rounded): openbox maps a fixed size of an odd number of them one
    // short, which Qt reads as a device-independent pixel less, and gives
    // the whole size back from a maximise or full screen.
    bool AtItsSize() const
    {
        if (!HasFixedSize(dialog))
            return true;
        const QSize size = nativeWindow->size();
        const QSize fixed = dialog->maximumSize();
        if (size == fixed)
            return true;
        const qreal ratio = nativeWindow->devicePixelRatio();
        return ratio != std::floor(ratio) && qAbs(size.width() - fixed.width()) <= 1
            && qAbs(size.height() - fixed.height()) <= 1;
    }

    // On X11 only: a Wayland compositor tells the window its state, and the
    // window keeps to the size it was configured with.
    void Moved()
    {
        if (!nativeWindow || !dialog->isVisible())
            return;
        if (AtItsSize()) {
            sizeCheck.stop();
            undoAsked = false;
            // Judged once it stands: a window manager may move the window
            // just before it says why, or after.
            if (nativeWindow->windowStates() == Qt::WindowNoState) {
                placeSettle.start();
                if (const auto server = X11ClientServerPosition(nativeWindow))
                    seenPlace = DialogPlace{nativeWindow->position(), *server};
            }
            return;
        }
        Disturbed();
        // Made larger: a window manager that said so is asked to undo it
        // (DialogStateChanged); one that did not say so (weston's XWayland)
        // is asked as a pager asks (SizeStaysWrong).
        if (!sizeCheck.isActive())
            sizeCheck.start();
    }

    // Maximised, full screen or larger by the desktop's doing: its place
    // until then is where it belongs.
    void Disturbed()
    {
        disturbed = true;
        placeSettle.stop();
    }

    // At its size, in the normal state and still for a while: where the
    // player put it, or, back from a maximise or full screen, where it was
    // before, as the X server has it. Window managers put it elsewhere:
    // fluxbox leaves a fixed-size window at the screen's edge, weston 10's
    // XWayland one off by its shadow, and each may send the news of its
    // steps out of order.
    void PlaceStands()
    {
        if (!dialog || !nativeWindow || !dialog->isVisible() || !AtItsSize()
            || nativeWindow->windowStates() != Qt::WindowNoState)
            return;
        // weston 14's XWayland window manager may map a new window and
        // leave its frame in the screen's corner, where nobody asked for it
        // (it checks the place asked against a stale record of the frame's
        // and skips the move): the X server, and so where lists open and
        // what a screen reader is told, then has the dialog where the
        // compositor does not show it. Made anew where it asked to be, it is
        // framed there.
        if (OnWestonXWayland() && remakes < MaxRemakes && askedPlace != QPoint()
            && X11FrameAtScreenOrigin(nativeWindow)) {
            ++remakes;
            remakeAt = askedPlace;
            HideToShowAgain();
            return;
        }
        const QPoint place = X11ClientPosition(nativeWindow).value_or(nativeWindow->position());
        if (disturbed && lastPlace && place != lastPlace->place && returnTries < MaxReturnTries) {
            // weston's XWayland window manager keeps a framed window where
            // it put it, whatever the window asks: shown again, once, it is
            // made anew at its place (PlaceForShowingAgain).
            if (OnWestonXWayland()) {
                returnTries = MaxReturnTries;
                HideToShowAgain();
                return;
            }
            ++returnTries;
            nativeWindow->setPosition(lastPlace->place);
            placeSettle.start();
            return;
        }
        if (!disturbed || !lastPlace)
            lastPlace = DialogPlace{place, X11ClientServerPosition(nativeWindow).value_or(place)};
        disturbed = false;
        returnTries = 0;
    }

    // Still larger than its fixed size after a while: the window manager is
    // asked to undo a maximise or full screen it kept to itself, and where
    // that does not help either, the dialog shows again as it was.
    void SizeStaysWrong()
    {
        if (!dialog || !nativeWindow || !dialog->isVisible() || AtItsSize())
            return;
        if (!undoAsked) {
            undoAsked = true;
            AskForNormalState(nativeWindow);
            sizeCheck.start();
            return;
        }
        HideToShowAgain();
    }

    void DialogStateChanged(Qt::WindowState state)
    {
        if (!dialog)
            return;
        if (OnX11() && state == Qt::WindowNoState && disturbed)
            Moved();
        if (!(state & LeavesTheDialog))
            return;
        if (state != Qt::WindowMinimized)
            Disturbed();
        if (OnX11()) {
            if (state == Qt::WindowMinimized) {
                // Iconified on its own: the main window goes too, and the
                // window manager takes its transient dialog along. Decided
                // on what the server holds, once the window manager has
                // done it: the dialog's own news may come after the main
                // window is back, and Qt's own request is news at once.
                mainAsked = false;
                iconifyWatch.start();
                iconifyWatched.start();
            } else {
                // A window manager undoes it as asked.
                QMetaObject::invokeMethod(
                    this,
                    [this] {
                        if (dialog && dialog->windowHandle())
                            dialog->windowHandle()->setWindowStates(Qt::WindowNoState);
                    },
                    Qt::QueuedConnection);
            }
            return;
        }
        // Asked by Qt's own title bar on Wayland, which offers maximise and
        // minimise whatever the window's flags say (Qt 6.4), and is still at
        // work: nothing here may take its native window away.
        if (!nativeWindow)
            return;
        if (state & (Qt::WindowMaximized | Qt::WindowFullScreen)) {
            // Until the compositor answers, the window may take the size it
            // grants, and so keeps to the protocol whatever it paints
            // (WaylandStateChanged). A compositor that never grants it leaves
            // it as it was.
            nativeWindow->setMaximumSize(QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX));
            granting = showing;
            QTimer::singleShot(GrantWaitMs, this, [this, asked = showing] {
                if (granting == asked && nativeWindow) {
                    granting = 0;
                    nativeWindow->setMaximumSize(dialog->maximumSize());
                    nativeWindow->setWindowStates(Qt::WindowNoState);
                }
            });
            return;
        }
        // Minimised: on Wayland there is no way back but to be shown anew.
        HideOnceFrameDone();
    }

    // The state a Wayland compositor's configure event has given the window.
    void WaylandStateChanged(Qt::WindowStates states)
    {
        if (!(states & (Qt::WindowMaximized | Qt::WindowFullScreen)))
            return;
        if (granting == showing) {
            // Granted at the size it may take now.
            granting = 0;
            HideOnceFrameDone();
            return;
        }
        // Maximised or full screen by the compositor itself: Qt 6.4 has
        // acknowledged it and holds the fixed size, painting that size would
        // break the protocol (the compositor ends the connection), and the
        // paint is already queued behind this event. The window paints no
        // more until it goes (HideOnceFrameDone).
        HideOnceFrameDone();
    }

    // The window may have just painted: under Qt 6.4.2 it goes once that
    // frame is done (OnceLastFrameDone), and only in the showing that asked.
    void HideOnceFrameDone()
    {
        OnceLastFrameDone(dialog, this, [this, asked = showing] {
            if (showing == asked)
                HideToShowAgain();
        });
    }

    bool DialogIconified() const
    {
        return dialog && dialog->isVisible() && nativeWindow
            && ((nativeWindow->windowStates() & Qt::WindowMinimized) || (OnX11() && X11Iconic(nativeWindow)));
    }

    bool MainIconified() const
    {
        if (!main)
            return false;
        return OnX11() && main->windowHandle() ? X11Iconic(main->windowHandle())
                                               : bool(main->windowState() & Qt::WindowMinimized);
    }

    // Where the window manager iconified the dialog, or left Qt's request
    // to iconify it unanswered (mutter iconifies a transient dialog only
    // with its main window), the main window goes. News that is undone
    // before then was the window manager's, about the main window's going.
    // A window manager that iconifies neither (weston 10's XWayland one has
    // no iconic state) leaves both windows shown: so does Qt's idea of them.
    void TakeMainAlong()
    {
        if (!dialog || !nativeWindow || !dialog->isVisible() || !(nativeWindow->windowStates() & Qt::WindowMinimized)) {
            iconifyWatch.stop();
            return;
        }
        if (mainAsked) {
            if (MainIconified()) {
                iconifyWatch.stop();
            } else if (iconifyWatched.elapsed() >= UndoWaitMs) {
                iconifyWatch.stop();
                if (main)
                    main->setWindowState(main->windowState() & ~Qt::WindowMinimized);
                nativeWindow->setWindowStates(nativeWindow->windowStates() & ~Qt::WindowMinimized);
            }
            return;
        }
        if (!X11Iconic(nativeWindow) && iconifyWatched.elapsed() < UndoWaitMs)
            return;
        if (!main || MainIconified()) {
            iconifyWatch.stop();
            return;
        }
        main->showMinimized();
        mainAsked = true;
        iconifyWatched.start();
    }

    // Taken away alone, unmapped and untold, as i3 4.22's scratchpad takes
    // it, leaving the main window that it blocks: shown again at once, as
    // from a Wayland compositor's minimise, since i3 brings nothing back
    // from there that a program asks for. Where the main window went too
    // (another of i3's workspaces), the two are the desktop's to bring back.
    void TakenAway()
    {
        if (dialog && dialog->isVisible() && nativeWindow && !X11Viewable(nativeWindow) && main
            && main->windowHandle() && X11Viewable(main->windowHandle()))
            HideToShowAgain();
    }

    void BringBack()
    {
        dialog->setWindowState(dialog->windowState() & ~Qt::WindowMinimized);
        dialog->raise();
        dialog->activateWindow();
    }

    void MainStateChanged(Qt::WindowState state)
    {
        // The main window is back: so is the dialog, wherever the window
        // manager left it iconified.
        if (!(state & Qt::WindowMinimized) && DialogIconified())
            BringBack();
    }

    // The player has activated the main window that the dialog blocks
    // (a click on it, the task bar, Alt+Tab): the dialog comes to the front,
    // also where the desktop hid it. A Wayland compositor's minimise never
    // reaches the window: there the dialog shows again.
    void MainActivated()
    {
        if (!dialog || !dialog->isVisible() || !nativeWindow || MainIconified())
            return;
        if (OnX11()) {
            if (DialogIconified())
                BringBack();
            return;
        }
        // A compositor gives the main window the focus before a dialog that
        // has just shown takes it.
        if (focusedThisShowing)
            HideOnceFrameDone();
    }

    // Hidden, the dialog ends this modal loop, and the next one shows it as
    // a new native window in the normal state: a Wayland compositor would
    // insist on the size of a maximised window, which a fixed-size dialog
    // cannot take, and gives no way back from minimised; weston's XWayland
    // window manager never undoes its maximise.
    void HideToShowAgain()
    {
        if (!dialog || !dialog->isVisible())
            return;
        reshow = true;
        dialog->hide();
    }

    QPointer<QDialog> dialog;
    QPointer<QWidget> main;
    QPointer<QWindow> nativeWindow;
    QTimer sizeCheck;
    // The window manager was asked to undo what made the dialog larger.
    bool undoAsked = false;
    // Maximised, full screen or larger since it last stood at its size and
    // place.
    bool disturbed = false;
    QTimer placeSettle;
    // Moves asked to put it back where it was, since it was last still.
    int returnTries = 0;
    QTimer iconifyWatch;
    QElapsedTimer iconifyWatched;
    // The main window was asked to go with the iconified dialog.
    bool mainAsked = false;
    // The dialog has had the focus since it last showed.
    bool focusedThisShowing = false;
    // Where the native window was made, on weston's XWayland, and where it
    // is made anew if its frame is left elsewhere (PlaceStands).
    QPoint askedPlace;
    std::optional<QPoint> remakeAt;
    int remakes = 0;
    std::optional<DialogPlace> lastPlace;
    std::optional<DialogPlace> seenPlace;
    // Where the next showing is to stand, to the X server's pixel.
    std::optional<DialogPlace> showAt;
    QSize fixedSize;
    // Counts the dialog's showings within this modal one.
    int showing = 0;
    // The showing that the title bar had maximised or made full screen,
    // until the compositor grants it.
    int granting = 0;
    bool reshow = false;
};

} // namespace

int ExecTiedToMainWindow(QDialog* dialog, std::optional<DialogPlace>* lastPlace)
{
    DialogTie tie(dialog, lastPlace ? *lastPlace : std::nullopt);
    const KeysBeforeFocus keys(dialog);
    const QPointer<QDialog> alive(dialog);
    for (;;) {
        const int result = dialog->exec();
        if (!alive || !tie.TakeReshow()) {
            if (lastPlace && tie.LastPlace())
                *lastPlace = tie.LastPlace();
            // Closed before its place stood, it shows next where Qt has it
            // (ModalForm); at a scale factor other than 1 the server's pixel
            // it was last seen at goes with that place.
            else if (lastPlace && tie.SeenPlace() && dialog->devicePixelRatio() != 1.0
                     && tie.SeenPlace()->place == dialog->geometry().topLeft())
                *lastPlace = tie.SeenPlace();
            return result;
        }
        tie.MakeNormal();
    }
}
