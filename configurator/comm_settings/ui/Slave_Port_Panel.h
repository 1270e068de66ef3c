#pragma once
// The controls of one slave port's panel in the communication settings
// dialog. The dialog holds one for each slave port, by the port's number
// (0: the Port_0_ elements, 1: the Port_1_ elements); both are built alike.
class Collapsible_Panel;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class TLbButton;

struct Slave_Port_Panel
{
    Collapsible_Panel* Panel = nullptr; // CP_Slave0, CP_Slave1
    QLabel* L_Baudrate = nullptr;       // L_Slave0_Baudrate ...
    QComboBox* CB_Baudrate = nullptr;
    QLabel* L_Parity = nullptr;
    QComboBox* CB_Parity = nullptr;
    QLabel* L_StopBits = nullptr;
    QComboBox* CB_StopBits = nullptr;
    QLabel* L_List_Devices = nullptr;
    QListWidget* LB_List_Devices = nullptr;
    QLabel* L_Add_Dev = nullptr;
    QLineEdit* E_Add_Dev = nullptr;
    TLbButton* Btn_Add_Dev = nullptr;
    QLabel* L_Remove_Dev = nullptr;
    TLbButton* Btn_Remove_Dev = nullptr;
};
