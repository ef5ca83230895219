#pragma once

#include <QAccessibleWidget>

class QFrame;

// A frame that holds other controls (the board's balls) is a group of them;
// an empty one only draws a frame.
class FrameAccessible : public QAccessibleWidget {
public:
    explicit FrameAccessible(QFrame* frame);

    QAccessible::Role role() const override;
};
