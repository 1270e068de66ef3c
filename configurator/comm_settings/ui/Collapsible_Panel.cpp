/*
 * Implements a folding panel and the header strip that controls it. A left click on the header
 * emits Clicked, which runs Toggle and so Set_Expanded; that updates the header, hides or shows
 * the body, resizes the panel and emits Layout_Changed so that the owner can move the neighbours.
 * The header keeps its own copy of the expanded state for painting, so the state has to be changed
 * through the panel.
 */
#include "Collapsible_Panel.h"

#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace {
const QColor Header_Top(236, 233, 216);
const QColor Header_Bottom(214, 208, 180);
const QColor Header_Line(170, 164, 140);
const QColor Caption_Colour(51, 51, 51);
} // namespace

Collapsible_Panel::Collapsible_Panel(QWidget* parent)
    : QWidget(parent), Header(new Collapsible_Panel_Header(this)), Body_Widget(new QWidget(this))
{
    connect(Header, &Collapsible_Panel_Header::Clicked, this, &Collapsible_Panel::Toggle);
    Place_Children();
}

void Collapsible_Panel::Set_Caption(const QString& caption)
{
    Header->Set_Caption(caption);
}

QString Collapsible_Panel::Caption() const
{
    return Header->Caption();
}

void Collapsible_Panel::Set_Full_Height(int height)
{
    // Never less than the header. On a folded panel the new height is only stored, as
    // Current_Height() remains the header's.
    Expanded_Height = qMax(height, int(Header_Height));
    resize(width(), Current_Height());
    emit Layout_Changed();
}

void Collapsible_Panel::Set_Expanded(bool expanded)
{
    // An unchanged state emits no Layout_Changed, which spares the group a needless pass.
    if (expanded == Expanded)
        return;
    Expanded = expanded;
    Header->Set_Expanded(expanded);
    Body_Widget->setVisible(expanded);
    resize(width(), Current_Height());
    emit Layout_Changed();
}

void Collapsible_Panel::Place_Children()
{
    Header->setGeometry(0, 0, width(), Header_Height);
    // The body is sized from the expanded height even while folded: a full height of 200 gives it
    // 176.
    Body_Widget->setGeometry(0, Header_Height, width(), qMax(0, Expanded_Height - Header_Height));
}

void Collapsible_Panel::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    Place_Children();
}

Collapsible_Panel_Header::Collapsible_Panel_Header(QWidget* parent) : QWidget(parent)
{
    setCursor(Qt::PointingHandCursor);
    // Not a tab stop: Tab runs through the panels' controls only.
    setFocusPolicy(Qt::NoFocus);
}

void Collapsible_Panel_Header::Set_Caption(const QString& caption)
{
    Caption_Text = caption;
    update();
}

void Collapsible_Panel_Header::Set_Expanded(bool expanded)
{
    Expanded = expanded;
    update();
}

void Collapsible_Panel_Header::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient gradient(0, 0, 0, height());
    gradient.setColorAt(0, Header_Top);
    gradient.setColorAt(1, Header_Bottom);
    painter.fillRect(rect(), gradient);
    painter.setPen(Header_Line);
    painter.drawLine(0, height() - 1, width(), height() - 1);

    QFont font = this->font();
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(Caption_Colour);
    // The 28 pixels kept free on the right hold the chevron.
    painter.drawText(rect().adjusted(8, 0, -28, 0), Qt::AlignVCenter | Qt::AlignLeft, Caption_Text);

    // Chevron: points up while the body is open (click folds it), down while folded.
    const double cx = width() - 16;
    const double cy = height() / 2.0;
    const double half = 4.5;
    // y grows downward, so a negative rise lifts the tip: at a height of 24 the ends lie at 14.5
    // and the tip at 9.5.
    const double rise = Expanded ? -2.5 : 2.5;
    QPainterPath chevron;
    chevron.moveTo(cx - half, cy - rise);
    chevron.lineTo(cx, cy + rise);
    chevron.lineTo(cx + half, cy - rise);
    painter.setPen(QPen(Caption_Colour, 2.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.drawPath(chevron);
}

void Collapsible_Panel_Header::mouseReleaseEvent(QMouseEvent* event)
{
    // Releasing outside the header cancels the click.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit Clicked();
}
