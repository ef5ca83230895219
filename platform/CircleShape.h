#pragma once

#include <QColor>
#include <QWidget>

// A circle filling the widget: a one-pixel black outline around a fill
// colour that can be changed at any time.
class CircleShape : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QColor brushColor READ BrushColor WRITE SetBrushColor)

public:
    explicit CircleShape(QWidget* parent = nullptr);

    QColor BrushColor() const { return brush; }
    void SetBrushColor(const QColor& colour);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor brush = Qt::white;
};
