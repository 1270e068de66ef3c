#pragma once
// A vertically scrolling column of collapsible panels. Shown panels are
// stacked top to bottom in the order given, each directly under the one
// before; hidden panels take no room. Folding, showing or hiding a panel
// stacks the column anew.
#include <QList>
#include <QScrollArea>

#include "Collapsible_Panel.h"

class Collapsible_Panel_Group : public QScrollArea
{
    Q_OBJECT
public:
    // Pixels of one scroll line (a wheel step scrolls the system's number
    // of lines); one row of controls.
    static constexpr int Line_Step = 28;

    explicit Collapsible_Panel_Group(QWidget* parent = nullptr);

    // A new panel, owned by the group, placed last in the order.
    Collapsible_Panel* Add_Panel();

    void Set_Order(const QList<Collapsible_Panel*>& order);
    const QList<Collapsible_Panel*>& Order() const { return Panels; }

    void Re_Stack();

    // One vertical line-up or line-down scroll.
    void Scroll_Line(bool up);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* Stack;
    QList<Collapsible_Panel*> Panels;
};
