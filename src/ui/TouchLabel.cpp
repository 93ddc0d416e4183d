/*
 * Records a left press in pressed, paints a translucent white overlay over the label while it is
 * set, and emits clicked() only when that press is released inside the label.
 */
#include "ui/TouchLabel.h"

#include <QMouseEvent>
#include <QPainter>

namespace ws::ui {

TouchLabel::TouchLabel(const QString& name, QWidget* parent)
    : QLabel(parent)
{
    setObjectName(name);
    setAlignment(Qt::AlignCenter);
}

void TouchLabel::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return QLabel::mousePressEvent(event);
    pressed = true;
    update();
}

void TouchLabel::mouseReleaseEvent(QMouseEvent* event)
{
    // A release with no press begun here is passed on to QLabel; a press dragged off the label
    // clears the highlight but emits nothing.
    if (event->button() != Qt::LeftButton || !pressed)
        return QLabel::mouseReleaseEvent(event);
    pressed = false;
    update();
    if (rect().contains(event->position().toPoint()))
        emit clicked();
}

void TouchLabel::paintEvent(QPaintEvent* event)
{
    QLabel::paintEvent(event);
    if (!pressed)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(255, 255, 255, 80));
    painter.drawRoundedRect(rect().adjusted(2, 2, -2, -2), 6, 6);
}

} // namespace ws::ui
