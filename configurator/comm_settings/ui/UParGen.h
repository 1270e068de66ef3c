#pragma once
// The communication settings dialog: shows the parameters of the open
// configuration (ParGen.xml) in collapsible panels arranged for the device
// type, keeps the two device ID lists, checks the values and saves them.
#include <QDialog>
#include <QList>
#include <array>
#include <memory>

#include "Par_Gen_Values.h"
#include "Slave_Port_Panel.h"
#include "User_Messages.h"

struct Par_Gen_Save_Refusal;

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QWheelEvent;
class Bottom_Band;
class Collapsible_Panel;
class Collapsible_Panel_Group;
class TLbButton;
class Title_Band;

class TFParGen : public QDialog
{
    Q_OBJECT
public:
    explicit TFParGen(QWidget* parent = nullptr);
    ~TFParGen() override;

    // Tells and asks the user: message boxes, or a recorder in tests.
    User_Messages* Messages;

    // Fills the controls from ParGen_File and arranges the panels; runs
    // each time the dialog is shown.
    void FormShow();
    void Order_TAB_Panels();
    void Move_GroupBoxs();
    void RePosition_Objects_48270();
    // True when every rule holds; else shows the first failing rule's message.
    bool Controllo_Dati();
    void Set_Lang();

    // The parameters as the controls show them, and the reverse.
    Par_Gen_Values Values_From_Controls() const;
    void Controls_From_Values(const Par_Gen_Values& values);
    // What the controls showed when the file was last loaded: OK saves the
    // values changed since over the file as it is then.
    Par_Gen_Values Shown_Values;
    // The message box text for a refused save.
    QString Refusal_Text(const Par_Gen_Save_Refusal& refused) const;

    // Title and bottom bands.
    Title_Band* Title;
    QLabel* L_SW_Code;
    QLabel* L_SW_Desc;
    Bottom_Band* Bottom;
    TLbButton* Btn_OK;
    TLbButton* Btn_Cancel;

    Collapsible_Panel_Group* CPG;
    Collapsible_Panel* CP_Device_Type;
    Collapsible_Panel* CP_Master;
    Collapsible_Panel* CP_Ethernet;

    QLabel* L_Device_Type_Type;
    QComboBox* CB_Device_Type_Type;

    QLabel* L_Master_Serial;
    QComboBox* CB_Master_Serial;
    QLabel* L_Master_Baudrate;
    QComboBox* CB_Master_Baudrate;
    QLabel* L_Master_Parity;
    QComboBox* CB_Master_Parity;
    QLabel* L_Master_StopBits;
    QComboBox* CB_Master_StopBits;
    QLabel* L_Master_TimeOut;
    QLineEdit* E_Master_TimeOut;

    // The two slave port panels, by port number: Slave[0] holds the
    // controls named Slave0 (CP_Slave0, CB_Slave0_Baudrate, ...), Slave[1]
    // those named Slave1.
    std::array<Slave_Port_Panel, 2> Slave;

    QLabel* L_Ethernet_IP;
    QLineEdit* E_Ethernet_IP1;
    QLineEdit* E_Ethernet_IP2;
    QLineEdit* E_Ethernet_IP3;
    QLineEdit* E_Ethernet_IP4;
    QLabel* L_Ethernet_SM;
    QLineEdit* E_Ethernet_SM1;
    QLineEdit* E_Ethernet_SM2;
    QLineEdit* E_Ethernet_SM3;
    QLineEdit* E_Ethernet_SM4;
    QCheckBox* CB_Ethernet_En_GAT;
    QLineEdit* E_Ethernet_GAT1;
    QLineEdit* E_Ethernet_GAT2;
    QLineEdit* E_Ethernet_GAT3;
    QLineEdit* E_Ethernet_GAT4;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::unique_ptr<User_Messages> Own_Messages;
    bool Placed_On_Screen = false;
    // The twelve address byte fields in the order "." walks through them.
    QList<QLineEdit*> Byte_Fields;

    // Panel builders (Par_Gen_Panels.cpp).
    void FormCreate();
    void Build_Device_Type_Panel();
    void Build_Master_Panel();
    void Build_Slave_Panel(int port);
    void Build_Ethernet_Panel();
    void Build_Bands();

    // Texts in the chosen language that keep whole (UParGen_Panels.cpp).
    void Set_Choice_Texts();
    void Fit_Texts();
    void Fit_Device_Block(const Slave_Port_Panel& slave);
    // Every choice list with the element whose position it shows.
    QList<std::pair<QComboBox*, Par_Gen_Element>> Choice_Combos() const;

    // Arrangement for the device type (UParGen_Arrange.cpp).
    void Order_TAB_Panels_48270();
    void RePosition_Object_Device_Type();
    void RePosition_Object_Slave(int port);
    void RePosition_Object_Master();
    void RePosition_Object_Ethernet();
    void Set_Tab_Order(const QList<Collapsible_Panel*>& order);
    int Device_Type() const;

    // Handlers (UParGen_Input.cpp, UParGen.cpp).
    void Connect_Slave_Buttons();
    void On_Change(QObject* sender);
    void Btn_SlaveFunCLick(QObject* sender);
    void Btn_OKClick();
    bool KeyPress(QLineEdit* field, QKeyEvent* event);
    bool FormMouseWheel(QWidget* target, QWheelEvent* event);
};
