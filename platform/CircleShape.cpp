/*
 * Stores one fill colour and schedules a repaint only when it changes.
 */
#include "platform/CircleShape.h"

#include <QPainter>

CircleShape::CircleShape(QWidget* parent)
    : QWidget(parent)
{
}

void CircleShape::SetBrushColor(const QColor& colour)
{
    if (colour == brush)
        return;
    brush = colour;
    update();
}

void CircleShape::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(Qt::black, 1));
    painter.setBrush(brush);
    // The pen straddles the outline, so a 20-pixel side is drawn from 0.5 to 19.5.
    painter.drawEllipse(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
}
