// What the communication settings dialog does with the user's hands: the
// ADD and Remove buttons of the device lists, the "." key in the address
// fields and the mouse wheel over the panel group.
#include "UParGen.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QWheelEvent>

#include "Collapsible_Panel_Group.h"
#include "Device_ID_Check.h"
#include "ULanguage.h"
#include "Window_Look.h"

namespace {
// The controls and messages of one slave port's device list.
struct Device_List_Block
{
    QListWidget* List;
    QLineEdit* Entry;
    int Range_Message;
    int Used_Message;
    int Remove_Question;
};
} // namespace

void TFParGen::Connect_Slave_Buttons()
{
    for (const Slave_Port_Panel& slave : Slave)
        for (TLbButton* button : {slave.Btn_Add_Dev, slave.Btn_Remove_Dev})
            connect(button, &QPushButton::clicked, this, [this, button] { Btn_SlaveFunCLick(button); });
}

void TFParGen::Btn_SlaveFunCLick(QObject* sender)
{
    const int port = sender == Slave[1].Btn_Add_Dev || sender == Slave[1].Btn_Remove_Dev ? 1 : 0;
    const Device_List_Block block =
        port == 1 ? Device_List_Block{Slave[1].LB_List_Devices, Slave[1].E_Add_Dev, 516, 517, 518}
                  : Device_List_Block{Slave[0].LB_List_Devices, Slave[0].E_Add_Dev, 519, 520, 521};

    if (sender == Slave[port].Btn_Add_Dev) {
        QStringList entries;
        for (int i = 0; i < block.List->count(); ++i)
            entries.append(block.List->item(i)->text());
        switch (Check_New_Device_ID(block.Entry->text(), entries)) {
        case Device_ID_Check::Out_Of_Range:
            Messages->Error(Texts.value(block.Range_Message));
            return;
        case Device_ID_Check::Already_Used:
            Messages->Error(Texts.value(block.Used_Message));
            return;
        case Device_ID_Check::Accepted:
            // The text goes in as typed; the list keeps the order of adding.
            block.List->addItem(block.Entry->text());
            return;
        }
        return;
    }

    QListWidgetItem* selected = block.List->currentItem();
    if (!selected || !selected->isSelected())
        return;
    QString question = Texts.value(block.Remove_Question);
    const int mark = question.indexOf(QStringLiteral("%s"));
    if (mark >= 0)
        question.replace(mark, 2, selected->text());
    if (Messages->Ask_Yes_No(question, true))
        delete block.List->takeItem(block.List->row(selected));
}

bool TFParGen::eventFilter(QObject* watched, QEvent* event)
{
    auto* widget = qobject_cast<QWidget*>(watched);
    // Drop-down popups are windows of their own; they scroll themselves.
    if (!widget || widget->window() != this)
        return QDialog::eventFilter(watched, event);
    if (event->type() == QEvent::Wheel)
        return FormMouseWheel(widget, static_cast<QWheelEvent*>(event));
    if (event->type() == QEvent::KeyPress) {
        auto* field = qobject_cast<QLineEdit*>(watched);
        if (field
            && (Byte_Fields.contains(field) || field == Slave[0].E_Add_Dev || field == Slave[1].E_Add_Dev))
            return KeyPress(field, static_cast<QKeyEvent*>(event));
    }
    return QDialog::eventFilter(watched, event);
}

// "." never enters an address field; in a byte field it steps on to the
// next byte, selected so that typing replaces it.
bool TFParGen::KeyPress(QLineEdit* field, QKeyEvent* event)
{
    if (event->text() != QStringLiteral("."))
        return false;
    const int index = Byte_Fields.indexOf(field);
    if (index >= 0 && index + 1 < Byte_Fields.size()) {
        QLineEdit* next = Byte_Fields[index + 1];
        if (next->isVisible() && next->isEnabled() && next->focusPolicy() != Qt::NoFocus) {
            next->setFocus(Qt::TabFocusReason);
            next->selectAll();
        }
    }
    return true;
}

// A wheel turn anywhere over the panel group scrolls the group, even over
// a drop-down list, which would otherwise change its value instead.
bool TFParGen::FormMouseWheel(QWidget* target, QWheelEvent* event)
{
    const QPoint position = CPG->mapFromGlobal(target->mapToGlobal(event->position().toPoint()));
    if (!CPG->rect().contains(position))
        return false;
    const int delta = event->angleDelta().y();
    // A sideways turn (no vertical part) is taken but scrolls nothing.
    if (delta != 0) {
        const int lines = QApplication::wheelScrollLines();
        for (int i = 0; i < lines; ++i)
            CPG->Scroll_Line(delta > 0);
    }
    event->accept();
    return true;
}
