#include "platform/DialogWindow.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QMainWindow>
#include <QPointer>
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

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // The Show event comes after the native window exists and before
        // it is mapped, so the window manager learns the parent first.
        if (watched == dialog && event->type() == QEvent::Show)
            Tie();
        // A Wayland compositor's configure event has made the window
        // maximised or full screen. Qt 6.4 has acknowledged it and holds
        // the fixed size; painting that size now would break the protocol
        // (the compositor ends the connection), and the paint is already
        // queued behind this event: the window goes before it comes.
        if (watched == nativeWindow && event->type() == QEvent::WindowStateChange && event->spontaneous()
            && !OnX11() && (nativeWindow->windowStates() & (Qt::WindowMaximized | Qt::WindowFullScreen)))
            HideToShowAgain();
        return false;
    }

private:
    void Tie()
    {
        QWindow* window = dialog->windowHandle();
        if (!window)
            return;
        ++showing;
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
        // minimise whatever the window's flags say: queued, because the
        // title bar belongs to the native window and is still at work. A
        // compositor that grants a maximise or full screen first is met in
        // eventFilter.
        QMetaObject::invokeMethod(
            this,
            [this, asked = showing] {
                if (showing == asked)
                    HideToShowAgain();
            },
            Qt::QueuedConnection);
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
    // Counts the dialog's showings within this modal one.
    int showing = 0;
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
        // Whatever the last native window was left in, the next one starts
        // in the normal state.
        dialog->setWindowState(Qt::WindowNoState);
        if (dialog->windowHandle())
            dialog->windowHandle()->setWindowStates(Qt::WindowNoState);
    }
}
