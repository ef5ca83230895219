#pragma once

// Modality holds for assistive technology as it does for the mouse and
// keyboard: while a modal window of the program is open, no command behind
// it runs. And a command answers its caller first: one that opens a modal
// window would otherwise keep the caller waiting until that window closes.
#include <QMetaObject>
#include <QPointer>
#include <QWidget>

// Whether a modal window other than the widget's own window, or one of its
// parents, is open: the widget then takes no command.
bool BlockedByModalWindow(const QWidget* widget);

// Runs `command` once control is back in the event loop, if `widget` still
// takes commands then: the caller of the action gets its answer first.
template <typename Command>
void RunWhenIdle(QWidget* widget, Command command)
{
    QMetaObject::invokeMethod(
        widget,
        [guard = QPointer<QWidget>(widget), command] {
            if (guard && guard->isEnabled() && !BlockedByModalWindow(guard))
                command();
        },
        Qt::QueuedConnection);
}
