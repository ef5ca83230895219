/*
 * Searches the widget and its parents for the active modal window; a null widget counts as blocked
 * by one.
 */
#include "platform/accessibility/ModalBlocking.h"

#include <QApplication>

bool BlockedByModalWindow(const QWidget* widget)
{
    const QWidget* modal = QApplication::activeModalWidget();
    if (!modal)
        return false;
    for (const QWidget* w = widget; w; w = w->parentWidget()) {
        if (w == modal)
            return false;
    }
    return true;
}
