/*
 * Hands a text to the screen reader, as an announcement event on the window or as the name of an
 * empty widget.
 */
#include "platform/SpokenAnnouncer.h"

#include <QAccessible>

SpokenAnnouncer::SpokenAnnouncer(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("SpokenAnnouncer"));
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // Takes no room and draws nothing.
    setGeometry(0, 0, 0, 0);
    hide();
}

void SpokenAnnouncer::Announce(const QString& text)
{
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
    QAccessibleAnnouncementEvent event(window(), text);
    QAccessible::updateAccessibility(&event);
#else
    // Hidden first, since show() does nothing for a visible widget.
    hide();
    setAccessibleName(text);
    show();
#endif
}
