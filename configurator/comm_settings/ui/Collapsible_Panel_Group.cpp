/*
 * Stacks panels inside the single widget that the scroll area moves. Re_Stack does all the
 * placing; it runs when a panel is added, reordered, folded, shown or hidden, and when the stack
 * is resized.
 */
#include "Collapsible_Panel_Group.h"

#include <QEvent>
#include <QScrollBar>

Collapsible_Panel_Group::Collapsible_Panel_Group(QWidget* parent) : QScrollArea(parent), Stack(new QWidget)
{
    setFrameShape(QFrame::StyledPanel);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    verticalScrollBar()->setSingleStep(Line_Step);
    verticalScrollBar()->setTracking(true);
    // The stack follows the viewport's width; its height is the panels' sum.
    setWidgetResizable(true);
    setWidget(Stack);
    Stack->installEventFilter(this);
}

Collapsible_Panel* Collapsible_Panel_Group::Add_Panel()
{
    auto* panel = new Collapsible_Panel(Stack);
    panel->installEventFilter(this);
    connect(panel, &Collapsible_Panel::Layout_Changed, this, &Collapsible_Panel_Group::Re_Stack);
    Panels.append(panel);
    Re_Stack();
    return panel;
}

void Collapsible_Panel_Group::Set_Order(const QList<Collapsible_Panel*>& order)
{
    // Unknown panels and repeats in the order are ignored, and panels it leaves out follow in
    // their former order, so none is lost.
    QList<Collapsible_Panel*> ordered;
    for (Collapsible_Panel* panel : order)
        if (Panels.contains(panel) && !ordered.contains(panel))
            ordered.append(panel);
    for (Collapsible_Panel* panel : Panels)
        if (!ordered.contains(panel))
            ordered.append(panel);
    Panels = ordered;
    Re_Stack();
}

void Collapsible_Panel_Group::Re_Stack()
{
    int top = 0;
    const int width = Stack->width();
    for (Collapsible_Panel* panel : Panels) {
        // isHidden() stays false for a panel that merely waits for its group to be shown, so
        // stacking works before that.
        if (panel->isHidden())
            continue;
        panel->setGeometry(0, top, width, panel->Current_Height());
        top += panel->Current_Height();
    }
    // Heights of 100, 24 and 60 give tops 0, 100 and 124 and a minimum of 184, which makes the
    // area scroll once the viewport is lower.
    if (Stack->minimumHeight() != top)
        Stack->setMinimumHeight(top);
}

void Collapsible_Panel_Group::Scroll_Line(bool up)
{
    verticalScrollBar()->triggerAction(up ? QAbstractSlider::SliderSingleStepSub
                                          : QAbstractSlider::SliderSingleStepAdd);
}

bool Collapsible_Panel_Group::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if ((watched == Stack && type == QEvent::Resize)
        || (watched != Stack && (type == QEvent::ShowToParent || type == QEvent::HideToParent)))
        Re_Stack();
    // QScrollArea watches its widget through this same filter, so the base call must stay.
    return QScrollArea::eventFilter(watched, event);
}
