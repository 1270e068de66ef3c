// Arranging the communication settings dialog for the device type: which
// panels show, their order and captions, their rows and heights, and the
// keyboard's tab order.
#include "UParGen.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>

#include "Collapsible_Panel_Group.h"
#include "ULanguage.h"
#include "Window_Look.h"

namespace {
// Room under a panel's last control.
constexpr int Panel_Bottom_Margin = 12;
// A control sits this much higher than its row's label.
constexpr int Control_Rise = 3;
// Height of a one-line row label.
constexpr int Label_Height = 15;

int Row_Label_Y(int row)
{
    return 12 + 28 * (row - 1);
}

void Set_Height_Under(Collapsible_Panel* panel, const QWidget* last_control)
{
    panel->Set_Full_Height(last_control->geometry().bottom() + 1 + Collapsible_Panel::Header_Height
                           + Panel_Bottom_Margin);
}

// A label of more than one line stays centred on its row.
void Place_Row(QLabel* label, QWidget* control, int row)
{
    const int y = Row_Label_Y(row);
    label->move(label->x(), y + Label_Height / 2 - label->height() / 2);
    control->move(control->x(), y - Control_Rise);
}
} // namespace

int TFParGen::Device_Type() const
{
    return CB_Device_Type_Type->currentIndex();
}

void TFParGen::Order_TAB_Panels()
{
    Order_TAB_Panels_48270();
}

void TFParGen::Order_TAB_Panels_48270()
{
    const int type = Device_Type();
    for (Collapsible_Panel* panel : {CP_Device_Type, CP_Master, Slave[0].Panel, Slave[1].Panel})
        panel->show();
    CP_Ethernet->setVisible(type == 1 || type == 2);

    QList<Collapsible_Panel*> order;
    if (type == 2) {
        order = {CP_Device_Type, CP_Master, Slave[0].Panel, Slave[1].Panel, CP_Ethernet};
        CP_Master->Set_Caption(QStringLiteral("2. ") + Texts.value(522));
        Slave[0].Panel->Set_Caption(QStringLiteral("3. ") + Texts.value(523));
        Slave[1].Panel->Set_Caption(QStringLiteral("4. ") + Texts.value(524));
    } else {
        order = {CP_Device_Type, Slave[1].Panel, Slave[0].Panel, CP_Master, CP_Ethernet};
        Slave[1].Panel->Set_Caption(QStringLiteral("2. ") + Texts.value(406));
        Slave[0].Panel->Set_Caption(QStringLiteral("3. ") + Texts.value(421));
        CP_Master->Set_Caption(QStringLiteral("4. ") + Texts.value(436));
    }
    CP_Device_Type->Set_Caption(QStringLiteral("1. ") + Texts.value(470));
    CP_Ethernet->Set_Caption(QStringLiteral("5. ") + Texts.value(447));
    CPG->Set_Order(order);
    Set_Tab_Order(order);
}

// Tab runs through the panels in their display order, each panel's
// controls row by row, then the two buttons of the bottom band.
void TFParGen::Set_Tab_Order(const QList<Collapsible_Panel*>& order)
{
    QList<QWidget*> chain;
    for (Collapsible_Panel* panel : order) {
        if (panel == CP_Device_Type)
            chain << CB_Device_Type_Type;
        else if (panel == CP_Master)
            chain << CB_Master_Serial << CB_Master_Baudrate << CB_Master_Parity << CB_Master_StopBits
                  << E_Master_TimeOut;
        for (const Slave_Port_Panel& slave : Slave)
            if (panel == slave.Panel)
                chain << slave.CB_Baudrate << slave.CB_Parity << slave.CB_StopBits << slave.E_Add_Dev
                      << slave.Btn_Add_Dev << slave.Btn_Remove_Dev << slave.LB_List_Devices;
        if (panel == CP_Ethernet) {
            for (int i = 0; i < Byte_Fields.size(); ++i) {
                if (i == 8)
                    chain << CB_Ethernet_En_GAT;
                chain << Byte_Fields[i];
            }
        }
    }
    chain << Btn_OK << Btn_Cancel;
    for (int i = 0; i + 1 < chain.size(); ++i)
        setTabOrder(chain[i], chain[i + 1]);
}

void TFParGen::Move_GroupBoxs()
{
    RePosition_Objects_48270();
}

void TFParGen::RePosition_Objects_48270()
{
    RePosition_Object_Device_Type();
    RePosition_Object_Slave(1);
    RePosition_Object_Slave(0);
    RePosition_Object_Master();
    RePosition_Object_Ethernet();
    CP_Ethernet->setVisible(Device_Type() != 0);
}

void TFParGen::RePosition_Object_Device_Type()
{
    Set_Height_Under(CP_Device_Type, CB_Device_Type_Type);
}

void TFParGen::RePosition_Object_Slave(int port)
{
    Set_Height_Under(Slave[port].Panel, Slave[port].LB_List_Devices);
}

// Device type 2 has no RS232, so the master's serial line is not offered
// and the other four rows move up by one.
void TFParGen::RePosition_Object_Master()
{
    const bool with_serial = Device_Type() != 2;
    L_Master_Serial->setVisible(with_serial);
    CB_Master_Serial->setVisible(with_serial);
    const int first = with_serial ? 2 : 1;
    Place_Row(L_Master_Baudrate, CB_Master_Baudrate, first);
    Place_Row(L_Master_Parity, CB_Master_Parity, first + 1);
    Place_Row(L_Master_StopBits, CB_Master_StopBits, first + 2);
    Place_Row(L_Master_TimeOut, E_Master_TimeOut, first + 3);
    Set_Height_Under(CP_Master, E_Master_TimeOut);
}

void TFParGen::RePosition_Object_Ethernet()
{
    Set_Height_Under(CP_Ethernet, E_Ethernet_GAT4);
}
