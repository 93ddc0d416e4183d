/*
 * Draws a rounded rectangle with the chosen fill and border, repaints after each setter, and turns
 * a left-button release inside it into clicked().
 */
#include "ui/Shape.h"

#include <QMouseEvent>
#include <QPainter>

namespace ws::ui {

Shape::Shape(const QString& name, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(name);
}

void Shape::setFillColor(const QColor& colour)
{
    fill = colour;
    update();
}

void Shape::setBorderColor(const QColor& colour)
{
    border = colour;
    update();
}

void Shape::setBorderWidth(int pixels)
{
    width = pixels;
    update();
}

void Shape::setOpaque(bool value)
{
    opaque = value;
    update();
}

void Shape::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The pen is centred on the outline, so an inset of half its width keeps the whole border
    // inside the widget: a 2-pixel border is drawn 1 pixel in from each edge.
    const qreal half = width / 2.0;
    const QRectF area = QRectF(rect()).adjusted(half, half, -half, -half);
    painter.setPen(QPen(border, width));
    painter.setBrush(opaque ? QBrush(fill) : QBrush(Qt::NoBrush));
    painter.drawRoundedRect(area, 6, 6);
}

void Shape::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit clicked();
}

} // namespace ws::ui
