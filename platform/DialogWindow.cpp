#include "platform/DialogWindow.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QMainWindow>
#include <QPointer>
#include <QTimer>
#include <QWindow>

#include <utility>

#include "platform/FrameExtents.h"

QWidget* ApplicationMainWindow()
{
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (qobject_cast<QMainWindow*>(widget) && widget->isVisible())
            return widget;
    }
    return nullptr;
}

namespace {

// How long a window may wait for its last frame to be done, and for a
// compositor to grant a maximise or full screen.
constexpr int FrameWaitMs = 250;
constexpr int GrantWaitMs = 2000;

constexpr Qt::WindowStates LeavesTheDialog = Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen;

bool OnX11()
{
    return QGuiApplication::platformName() == QLatin1String("xcb");
}

// Watches one modal showing of a dialog, with all its native windows: Qt
// makes a new one when a hidden dialog shows again.
class DialogTie : public QObject {
public:
    explicit DialogTie(QDialog* tied)
        : dialog(tied)
        , main(ApplicationMainWindow())
    {
        dialog->installEventFilter(this);
        if (main && main->windowHandle())
            connect(main->windowHandle(), &QWindow::windowStateChanged, this,
                    [this](Qt::WindowState state) { MainStateChanged(state); });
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

    // Whatever the last native window was left in, the next one starts in
    // the normal state, at the fixed size the dialog had.
    void MakeNormal()
    {
        dialog->setWindowState(Qt::WindowNoState);
        if (QWindow* window = dialog->windowHandle()) {
            window->setWindowStates(Qt::WindowNoState);
            window->setMaximumSize(dialog->maximumSize());
        }
        if (fixedSize.isValid())
            dialog->resize(fixedSize);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // The Show event comes after the native window exists and before
        // it is mapped, so the window manager learns the parent first.
        if (watched == dialog && event->type() == QEvent::Show)
            Tie();
        if (watched == nativeWindow && event->type() == QEvent::WindowStateChange && event->spontaneous()
            && !OnX11())
            WaylandStateChanged(nativeWindow->windowStates());
        // The update request comes once the window's last frame is done
        // (HideOnceFrameDone), and the window goes before it paints again.
        if (watched == nativeWindow && event->type() == QEvent::UpdateRequest && hideAtUpdate == showing) {
            hideAtUpdate = 0;
            HideToShowAgain();
            return true;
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
        if (window != nativeWindow) {
            nativeWindow = window;
            window->installEventFilter(this);
            connect(window, &QWindow::windowStateChanged, this,
                    [this](Qt::WindowState state) { DialogStateChanged(state); });
        }
        // weston's XWayland window manager places a window that is
        // transient for another by itself, before or after it maps,
        // wherever the program put it: there the dialogs keep Qt's own
        // parent, the program's group, and their places.
        if (main && main != dialog && main->windowHandle() && !OnXWayland())
            window->setTransientParent(main->windowHandle());
    }

    void DialogStateChanged(Qt::WindowState state)
    {
        if (!dialog)
            return;
        if (state == Qt::WindowNoState && !(main && main->windowState() & Qt::WindowMinimized))
            wentWithMain = false;
        if (!(state & LeavesTheDialog))
            return;
        if (OnX11()) {
            if (state == Qt::WindowMinimized) {
                // Iconified on its own: the main window goes too, and the
                // window manager takes its transient dialog along. The
                // dialog's own news of that may come after the main window
                // is back.
                if (main && !wentWithMain && !(main->windowState() & Qt::WindowMinimized)) {
                    wentWithMain = true;
                    QMetaObject::invokeMethod(
                        main, [main = main] { main->showMinimized(); }, Qt::QueuedConnection);
                }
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
        // paint is already queued behind this event. The window goes before
        // it comes.
        HideToShowAgain();
    }

    // Qt 6.4.2's Wayland client destroys a hidden window's pending frame
    // callback while its frame thread may be destroying it too, neither
    // under a lock, which aborts in libwayland; the window has just painted.
    // It goes at its next update request, which Qt delivers once that
    // frame is done, or after a while: a compositor that sends no frame for
    // a minimised window sends no news of the last one either.
    void HideOnceFrameDone()
    {
        hideAtUpdate = showing;
        nativeWindow->requestUpdate();
        QTimer::singleShot(FrameWaitMs, this, [this, asked = showing] {
            if (hideAtUpdate == asked) {
                hideAtUpdate = 0;
                HideToShowAgain();
            }
        });
    }

    // Hidden, the dialog ends this modal loop, and the next one shows it as
    // a new native window in the normal state: a Wayland compositor would
    // insist on the size of a maximised window, which a fixed-size dialog
    // cannot take, and gives no way back from minimised.
    void HideToShowAgain()
    {
        if (!dialog || !dialog->isVisible())
            return;
        reshow = true;
        dialog->hide();
    }

    void MainStateChanged(Qt::WindowState state)
    {
        // The main window is back: so is the dialog, wherever the window
        // manager left it iconified.
        if (dialog && !(state & Qt::WindowMinimized) && dialog->isVisible()
            && (dialog->windowState() & Qt::WindowMinimized)) {
            dialog->setWindowState(dialog->windowState() & ~Qt::WindowMinimized);
            dialog->raise();
            dialog->activateWindow();
        }
    }

    QPointer<QDialog> dialog;
    QPointer<QWidget> main;
    QPointer<QWindow> nativeWindow;
    QSize fixedSize;
    // Counts the dialog's showings within this modal one.
    int showing = 0;
    // The showing that goes at its next update request; 0 for none.
    int hideAtUpdate = 0;
    // The showing that the title bar had maximised or made full screen,
    // until the compositor grants it.
    int granting = 0;
    bool reshow = false;
    // The main window was iconified for the dialog, and the dialog is not
    // yet back in its normal state with it.
    bool wentWithMain = false;
};

} // namespace

int ExecTiedToMainWindow(QDialog* dialog)
{
    DialogTie tie(dialog);
    const QPointer<QDialog> alive(dialog);
    for (;;) {
        const int result = dialog->exec();
        if (!alive || !tie.TakeReshow())
            return result;
        tie.MakeNormal();
    }
}
