#include "platform/desktop/DialogWindow.h"

#include <QDialog>
#include <QEvent>
#include <QGuiApplication>
#include <QPointer>
#include <QTimer>
#include <QWindow>

#include <cmath>
#include <memory>
#include <optional>
#include <utility>

#include "platform/KeysBeforeFocus.h"
#include "platform/LastFrame.h"
#include "platform/desktop/Desktop.h"
#include "platform/desktop/DialogPlacement.h"
#include "platform/desktop/X11Client.h"
#include "platform/desktop/X11WindowWatch.h"

namespace {

constexpr Qt::WindowStates LeavesTheDialog = Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen;

// How long a Wayland compositor may take to answer the maximise or full
// screen that Qt 6.4's own title bar asks for (weston under load); one that
// never answers leaves the dialog as it was.
constexpr int WaylandGrantWaitMs = 2000;
// How long an X11 window manager may take to undo, as asked, what made the
// dialog larger (weston's XWayland one grants a maximise without a word,
// and never undoes it), before it is asked as a pager asks, and then before
// the dialog shows again as it was.
constexpr int X11UndoWaitMs = 300;
// How long an X11 window manager may leave Qt's request to iconify the
// dialog unanswered before the main window goes instead (mutter iconifies a
// transient dialog only with its main window), and then take to iconify the
// main window before both are shown again (weston 10's XWayland one has no
// iconic state).
constexpr int X11IconifyWaitMs = 300;
// How long a place must stand before it is taken as the player's: fluxbox,
// icewm and weston's XWayland window manager send the news of a move's
// steps out of order, and may move the window just before they say why, or
// after.
constexpr int X11PlaceSettleMs = 150;
// How often a window manager that leaves the dialog elsewhere after a
// maximise (fluxbox at the screen's edge) is asked to put it back.
constexpr int MaxReturnTries = 3;
// How often one modal showing makes the dialog anew where weston 14's
// XWayland window manager left its frame in the screen's corner.
constexpr int MaxRemakes = 2;

// Watches one modal showing of a dialog, with all its native windows: Qt
// makes a new one each time a hidden dialog shows again. What the dialog
// does when the desktop acts on it is the X11 or the Wayland response, each
// a class of its own below.
class DialogTie : public QObject {
public:
    DialogTie(QDialog* tied, DialogPlacement& where)
        : dialog(tied)
        , main(tied->parentWidget() ? tied->parentWidget()->window() : nullptr)
        , placement(where)
    {
        dialog->installEventFilter(this);
        if (main && main->windowHandle()) {
            main->windowHandle()->installEventFilter(this);
            connect(main->windowHandle(), &QWindow::windowStateChanged, this,
                    [this](Qt::WindowState state) { MainStateChanged(state); });
        }
        connect(qGuiApp, &QGuiApplication::focusWindowChanged, this, [this](QWindow* focus) {
            if (focus && focus == nativeWindow)
                focusedThisShowing = true;
            else if (main && focus && focus == main->windowHandle() && Blocking())
                MainActivated();
        });
    }

    ~DialogTie() override
    {
        if (dialog)
            dialog->removeEventFilter(this);
        if (nativeWindow)
            nativeWindow->removeEventFilter(this);
        if (main && main->windowHandle())
            main->windowHandle()->removeEventFilter(this);
    }

    // Whether the dialog was hidden here to show again.
    bool TakeReshow() { return std::exchange(reshow, false); }

    // Whatever the last native window was left in, the next one starts in
    // the normal state, at the fixed size the dialog had, where it stood.
    void MakeNormal()
    {
        dialog->setWindowState(Qt::WindowNoState);
        if (QWindow* window = dialog->windowHandle()) {
            window->setWindowStates(Qt::WindowNoState);
            window->setMaximumSize(dialog->maximumSize());
        }
        if (fixedSize.isValid())
            dialog->resize(fixedSize);
        PlaceForShowingAgain();
    }

protected:
    // Each new native window, before it maps.
    virtual void Tied(QWindow*) { }
    virtual void DialogStateChanged(Qt::WindowState state) = 0;
    virtual void NativeEvent(QEvent*) { }
    virtual void MainEvent(QEvent*) { }
    virtual void MainStateChanged(Qt::WindowState) { }
    // The player has activated the main window that the dialog blocks (a
    // click on it, the task bar, Alt+Tab).
    virtual void MainActivated() { BringBack(); }
    // The one way a dialog the desktop took away comes back.
    virtual void BringBack() = 0;
    virtual void PlaceForShowingAgain() { placement.PlaceForShowingAgain(); }

    bool Blocking() const { return dialog && dialog->isVisible() && nativeWindow; }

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

    // The window may have just painted: under Qt 6.4.2 it goes once that
    // frame is done (OnceLastFrameDone), and only in the showing that asked.
    void HideOnceFrameDone()
    {
        OnceLastFrameDone(dialog, this, [this, asked = showing] {
            if (showing == asked)
                HideToShowAgain();
        });
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // The Show event comes after the native window exists and before
        // it is mapped, so the window manager learns what it needs first.
        if (watched == dialog && event->type() == QEvent::Show)
            Tie();
        else if (watched == nativeWindow)
            NativeEvent(event);
        else if (main && watched == main->windowHandle())
            MainEvent(event);
        return false;
    }

    QPointer<QDialog> dialog;
    QPointer<QWidget> main;
    QPointer<QWindow> nativeWindow;
    DialogPlacement& placement;
    // Counts the dialog's showings within this modal one.
    int showing = 0;
    // The dialog has had the focus since it last showed.
    bool focusedThisShowing = false;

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
        Tied(window);
        placement.Mapping(window);
    }

    QSize fixedSize;
    bool reshow = false;
};

// On X11 the program sees what the window manager does: it asks the server
// where the dialog is, at what size and whether iconified, and brings the
// dialog back itself.
class X11Tie : public DialogTie {
public:
    X11Tie(QDialog* tied, DialogPlacement& where)
        : DialogTie(tied, where)
    {
        Wait(undoWait, X11UndoWaitMs, [this] { StillLarger(); });
        Wait(placeSettle, X11PlaceSettleMs, [this] { PlaceStands(); });
        Wait(iconifyWait, X11IconifyWaitMs, [this] { IconifyWaitEnded(false); });
    }

protected:
    void Tied(QWindow* window) override
    {
        const Desktop& desktop = ThisDesktop();
        // There the dialogs are transient for Qt's own group window
        // instead, and keep their places.
        if (desktop.placesTransientWindowsItself)
            window->setTransientParent(nullptr);
        if (desktop.mayLeaveNewFramesInTheCorner)
            askedPlace = window->position();
        if (main && main != dialog && !desktop.xwayland)
            X11SkipTaskbar(window);
        toldTakenAway = false;
    }

    void NativeEvent(QEvent* event) override
    {
        const QEvent::Type type = event->type();
        if (type == QEvent::Show)
            CountStepsFromTheFixedSize();
        else if (type == QEvent::Move || type == QEvent::Resize)
            Moved();
        else if (type == X11IconifiedEvent())
            Iconified();
        else if (type == X11TakenAwayEvent()) {
            toldTakenAway = true;
            BringBack();
        }
    }

    void MainEvent(QEvent* event) override
    {
        // Asked again: the news may be of a going that the player has
        // undone since.
        if (event->type() == X11IconifiedEvent() && iconify != Iconify::None && MainIconified())
            IconifyWaitEnded(true);
    }

    void MainStateChanged(Qt::WindowState state) override
    {
        // The main window is back: so is the dialog, wherever the window
        // manager left it.
        if (!(state & Qt::WindowMinimized))
            BringBack();
    }

    void MainActivated() override
    {
        if (!MainIconified())
            BringBack();
    }

    // Iconified, the dialog is brought back in place. Taken away alone,
    // unmapped and untold, as i3 4.22's scratchpad takes it, leaving the
    // main window that it blocks, it shows again, as i3 brings nothing back
    // from there that a program asks for; where the main window went too
    // (another of i3's workspaces), the two are the desktop's to bring back.
    // Only once the news has come: a window that the window manager is
    // still mapping stands alike for a moment (mutter 47 maps the client
    // before its frame, as the main window takes the focus).
    void BringBack() override
    {
        if (!Blocking())
            return;
        if (DialogIconified()) {
            dialog->setWindowState(dialog->windowState() & ~Qt::WindowMinimized);
            dialog->raise();
            dialog->activateWindow();
        } else if (toldTakenAway && X11TakenAway(nativeWindow) && main && X11Viewable(main->windowHandle())) {
            toldTakenAway = false;
            HideToShowAgain();
        }
    }

    void PlaceForShowingAgain() override
    {
        if (remakeAt)
            placement.MakeAnewAt(*std::exchange(remakeAt, std::nullopt));
        else
            placement.PlaceForShowingAgain();
    }

    void DialogStateChanged(Qt::WindowState state) override
    {
        if (!dialog)
            return;
        if (state == Qt::WindowNoState && disturbed)
            Moved();
        if (state == Qt::WindowMinimized) {
            Iconified();
        } else if (state & LeavesTheDialog) {
            // A window manager that said so undoes it as asked.
            LeaveStatesLater(LeavesTheDialog);
            Enlarged();
        }
    }

private:
    template <typename Ended>
    void Wait(QTimer& timer, int ms, Ended ended)
    {
        timer.setSingleShot(true);
        timer.setInterval(ms);
        connect(&timer, &QTimer::timeout, this, ended);
    }

    // Asks Qt, once the desktop's news in hand is handled, to take the
    // dialog's native window out of these states.
    void LeaveStatesLater(Qt::WindowStates states)
    {
        QMetaObject::invokeMethod(
            this,
            [this, states] {
                if (Blocking())
                    nativeWindow->setWindowStates(nativeWindow->windowStates() & ~states);
            },
            Qt::QueuedConnection);
    }

    // At a scale factor of 1.5 Qt 6.4 asks the window manager for sizes in
    // steps of 2 of the X server's pixels (its step of 1, scaled and
    // rounded), from a base size of none (a message box's 0): openbox mapped
    // a fixed size of an odd number of them one short, and gave the whole
    // size back from a maximise or full screen. Counted from the fixed size
    // itself, the steps reach it. Done as the native window shows, once a
    // message box has fixed its size, before it maps.
    void CountStepsFromTheFixedSize()
    {
        const qreal ratio = nativeWindow->devicePixelRatio();
        if (ratio != std::floor(ratio) && dialog->minimumSize() == dialog->maximumSize())
            dialog->setBaseSize(dialog->minimumSize());
    }

    bool AtItsSize() const
    {
        return dialog->minimumSize() != dialog->maximumSize() || nativeWindow->size() == dialog->maximumSize();
    }

    void Moved()
    {
        if (!Blocking())
            return;
        if (!AtItsSize()) {
            Enlarged();
            return;
        }
        undoWait.stop();
        undoSteps = 0;
        // Judged once it stands: a window manager may move the window just
        // before it says why, or after.
        if (nativeWindow->windowStates() == Qt::WindowNoState) {
            placeSettle.start();
            if (const auto server = X11ClientServerPosition(nativeWindow))
                placement.Seen(DialogPlace{nativeWindow->position(), *server});
        }
    }

    // Maximised, full screen or larger, by the window manager's own doing,
    // told or not: its place until then is where it belongs. Still larger
    // after a while, it is asked back as a pager asks, whatever Qt knows of
    // its state, and where that does not help either, it shows again as it
    // was.
    void Enlarged()
    {
        disturbed = true;
        placeSettle.stop();
        if (undoWait.isActive())
            return;
        undoSteps = 0;
        undoWait.start();
    }

    void StillLarger()
    {
        if (!Blocking() || AtItsSize())
            return;
        if (undoSteps++ == 0) {
            X11AskForNormalState(nativeWindow);
            undoWait.start();
            return;
        }
        HideToShowAgain();
    }

    // At its size, in the normal state and still for a while: where the
    // player put it, or, back from a maximise or full screen, where it was
    // before, as the X server has it. Window managers put it elsewhere:
    // fluxbox leaves a fixed-size window at the screen's edge, weston 10's
    // XWayland one off by its shadow.
    void PlaceStands()
    {
        if (!Blocking() || !AtItsSize() || nativeWindow->windowStates() != Qt::WindowNoState)
            return;
        const Desktop& desktop = ThisDesktop();
        // The X server, and so where lists open and what a screen reader is
        // told, would have the dialog where the compositor does not show it:
        // made anew where it asked to be, it is framed there.
        if (desktop.mayLeaveNewFramesInTheCorner && remakes < MaxRemakes && askedPlace != QPoint()
            && X11FrameAtScreenOrigin(nativeWindow)) {
            ++remakes;
            remakeAt = askedPlace;
            HideToShowAgain();
            return;
        }
        const QPoint place = X11ClientPosition(nativeWindow).value_or(nativeWindow->position());
        const auto& last = placement.Remembered();
        if (disturbed && last && place != last->place && returnTries < MaxReturnTries) {
            // Where the window manager keeps a framed window where it put
            // it, whatever the window asks, it is shown again, once, made
            // anew at its place.
            if (desktop.placesOnlyNewWindows) {
                returnTries = MaxReturnTries;
                HideToShowAgain();
                return;
            }
            ++returnTries;
            nativeWindow->setPosition(last->place);
            placeSettle.start();
            return;
        }
        if (!disturbed || !last)
            placement.Stood(DialogPlace{place, X11ClientServerPosition(nativeWindow).value_or(place)});
        disturbed = false;
        returnTries = 0;
    }

    bool DialogIconified() const
    {
        return (nativeWindow->windowStates() & Qt::WindowMinimized) || X11Iconic(nativeWindow);
    }

    bool MainIconified() const { return main && X11Iconic(main->windowHandle()); }

    // Iconified on its own, as Qt has it (asked by Qt, which is news at
    // once, or done by the window manager) or as the server has it: the
    // main window goes too, and the window manager takes its transient
    // dialog along, unless it takes the main window along itself within the
    // wait (mutter iconifies the two together, or only with the main
    // window, and tells of the dialog first).
    void Iconified()
    {
        // The desktop refuses it, but leaves Qt's idea of it as Qt's own
        // request made it; a main window sent after it would be marked
        // iconic and still show, blocked, with nothing to bring it back.
        if (ThisDesktop().neverHidesIconifiedWindows) {
            LeaveStatesLater(Qt::WindowMinimized);
            return;
        }
        if (iconify != Iconify::None)
            return;
        iconify = Iconify::WaitingForTheDialog;
        iconifyWait.start();
    }

    // The news of the main window's going, or the wait's end. Decided on
    // what the server holds then, never at once on the news of the dialog
    // alone, which may come once the main window is back (mutter 47).
    // Where the window manager iconifies neither window (weston 10's
    // XWayland one has no iconic state), both stay shown, and so does Qt's
    // idea of them.
    void IconifyWaitEnded(bool mainWent)
    {
        iconifyWait.stop();
        const Iconify waited = std::exchange(iconify, Iconify::None);
        if (mainWent || !main || MainIconified())
            return;
        if (waited == Iconify::WaitingForTheDialog) {
            if (Blocking() && ((nativeWindow->windowStates() & Qt::WindowMinimized) || X11Iconic(nativeWindow))) {
                main->showMinimized();
                iconify = Iconify::WaitingForTheMainWindow;
                iconifyWait.start();
            }
            return;
        }
        main->setWindowState(main->windowState() & ~Qt::WindowMinimized);
        if (Blocking())
            nativeWindow->setWindowStates(nativeWindow->windowStates() & ~Qt::WindowMinimized);
    }

    QTimer undoWait;
    // Requests made to undo what made the dialog larger.
    int undoSteps = 0;
    // Maximised, full screen or larger since it last stood at its size and
    // place.
    bool disturbed = false;
    QTimer placeSettle;
    // Moves asked to put it back where it was, since it was last still.
    int returnTries = 0;
    enum class Iconify { None, WaitingForTheDialog, WaitingForTheMainWindow };
    Iconify iconify = Iconify::None;
    QTimer iconifyWait;
    // Where the native window was made, and where it is made anew if its
    // frame is left in the screen's corner (PlaceStands).
    QPoint askedPlace;
    std::optional<QPoint> remakeAt;
    int remakes = 0;
    // The window watch has told that the desktop took the dialog away.
    bool toldTakenAway = false;
};

// On Wayland the dialog learns only the states a compositor configures it
// with, and nothing of a minimise: what the desktop does to it is undone by
// showing it anew.
class WaylandTie : public DialogTie {
public:
    using DialogTie::DialogTie;

protected:
    // Asked by Qt's own title bar on Wayland, which offers maximise and
    // minimise whatever the window's flags say (Qt 6.4), and is still at
    // work: nothing here may take its native window away.
    void DialogStateChanged(Qt::WindowState state) override
    {
        if (!dialog || !nativeWindow || !(state & LeavesTheDialog))
            return;
        if (state == Qt::WindowMinimized) {
            BringBack();
            return;
        }
        // Until the compositor answers, the window may take the size it
        // grants, and so keeps to the protocol whatever it paints
        // (Configured).
        nativeWindow->setMaximumSize(QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX));
        granting = showing;
        QTimer::singleShot(WaylandGrantWaitMs, this, [this, asked = showing] {
            if (granting == asked && nativeWindow) {
                granting = 0;
                nativeWindow->setMaximumSize(dialog->maximumSize());
                nativeWindow->setWindowStates(Qt::WindowNoState);
            }
        });
    }

    void NativeEvent(QEvent* event) override
    {
        if (event->type() == QEvent::WindowStateChange && event->spontaneous())
            Configured(nativeWindow->windowStates());
    }

    // A compositor gives the main window the focus before a dialog that has
    // just shown takes it.
    void MainActivated() override
    {
        if (focusedThisShowing && !(main->windowState() & Qt::WindowMinimized))
            BringBack();
    }

    void BringBack() override { HideOnceFrameDone(); }

private:
    // The state a compositor's configure event has given the window:
    // granted at the size it may take now, or maximised or full screen by
    // the compositor itself. Then Qt 6.4 has acknowledged it and holds the
    // fixed size, painting that size would break the protocol (the
    // compositor ends the connection), and the paint is already queued
    // behind this event: the window paints no more until it goes.
    void Configured(Qt::WindowStates states)
    {
        if (!(states & (Qt::WindowMaximized | Qt::WindowFullScreen)))
            return;
        if (granting == showing)
            granting = 0;
        HideOnceFrameDone();
    }

    // The showing that the title bar had maximised or made full screen,
    // until the compositor grants it.
    int granting = 0;
};

std::unique_ptr<DialogTie> TieToMainWindow(QDialog* dialog, DialogPlacement& placement)
{
    if (ThisDesktop().display == Desktop::Display::X11)
        return std::make_unique<X11Tie>(dialog, placement);
    return std::make_unique<WaylandTie>(dialog, placement);
}

} // namespace

int ExecTiedToMainWindow(QDialog* dialog, DialogPlacement* placement)
{
    DialogPlacement own(dialog);
    DialogPlacement& where = placement ? *placement : own;
    const auto tie = TieToMainWindow(dialog, where);
    const KeysBeforeFocus keys(dialog);
    const QPointer<QDialog> alive(dialog);
    for (;;) {
        const int result = dialog->exec();
        if (!alive || !tie->TakeReshow()) {
            if (alive)
                where.ShowingEnded();
            return result;
        }
        tie->MakeNormal();
    }
}
