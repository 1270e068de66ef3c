#include "Clickable_Label.h"

#include <QMouseEvent>

Clickable_Label::Clickable_Label(QWidget* parent) : QLabel(parent)
{
    setCursor(Qt::PointingHandCursor);
}

void Clickable_Label::mouseReleaseEvent(QMouseEvent* event)
{
    // A press that is dragged off the label and released elsewhere is no click.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit Clicked();
    QLabel::mouseReleaseEvent(event);
}
