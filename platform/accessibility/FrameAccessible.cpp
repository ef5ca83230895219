/*
 * Gives a frame its role by whether it has child widgets, looked up at each query, so children
 * added later count.
 */
#include "platform/accessibility/FrameAccessible.h"

#include <QFrame>

FrameAccessible::FrameAccessible(QFrame* frame)
    : QAccessibleWidget(frame, QAccessible::Border)
{
}

QAccessible::Role FrameAccessible::role() const
{
    return widget()->findChild<QWidget*>(QString(), Qt::FindDirectChildrenOnly) ? QAccessible::Grouping
                                                                                 : QAccessible::Border;
}
