#pragma once
// The update dialog: the last step of the main window, where the user
// chooses what to write into the device and how the device is reached,
// and from where the matching updater is started.
#include "Event_Loop_Wait.h"
#include "Icmp_Echo.h"
#include "Result.h"
#include "Send_Ping.h"
#include "Start_Program.h"
#include "Updater_End_Message.h"
#include "User_Messages.h"

#include <QDialog>
#include <QStringList>
#include <functional>
#include <memory>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QWidget;
class Title_Band;
class Bottom_Band;
class TLbButton;

class TFBoot : public QDialog
{
    Q_OBJECT
public:
    explicit TFBoot(QWidget* parent = nullptr);
    ~TFBoot() override;

    // The update channel, set by the caller before each showing: 0 serial, 1 Ethernet.
    int Form_Type = 0;
    // Outcome of the last reachability check: 0 nothing reported, 1 answered, 2 timed out.
    int ping_res = 0;

    void FormShow();
    void Set_Lang();
    void update_ComPort();
    void Btn_COM_ListClick();
    // A "." moves on to the next byte field and is never entered; Key is
    // set to a null character when the key is to be discarded.
    void KeyPress(QObject* Sender, QChar& Key);
    void Btn_UpdateClick();
    // True when the device answered at the address of the four byte fields.
    bool Send_Ping();
    // True when the firmware the chosen operation writes is in MASTER and
    // usable, or the user has just chosen a usable one, which is copied
    // there; false (nothing is started) otherwise.
    bool Firmware_Ready();
    // The box shown when pings are not permitted: the sentence, then the
    // command that allows them, kept whole on its own line.
    static QString Ping_Permission_Text();
    // Writes the Ethernet job file; a failure says "<path>: <system's message>".
    Result<> Compile_XML_Parameter_New_Boot();

    // The address of the four byte fields, joined by ".".
    QString IP_Address_Text() const;

    // Side effects that tests replace: starting an updater and waiting for
    // it (the main window hands in its own), telling the user, the serial
    // port scan, and the echo requests with the wait that keeps their clock
    // and the window's events going.
    std::function<Result<Program_End>(const QString& NomeSW, const QStringList& arguments, int tipo)>
        Start_Program;
    User_Messages* Messages;
    std::function<QStringList()> Com_Ports;
    // Asks for a file: the dialog's title, the folder it opens in, the
    // name filter; empty when the user cancelled.
    std::function<QString(const QString& title, const QString& folder, const QString& filter)> Choose_File;
    // Where the port box looks for devices and their adapters (tests use a fake tree).
    QString Dev_Root = QStringLiteral("/dev");
    QString Sys_Root = QStringLiteral("/sys");
    Ping_Environment Ping_Env;

    Title_Band* P_Title;
    QLabel* L_SW_Code;
    QLabel* L_SW_Desc;

    QWidget* P_Serial;
    QLabel* L_COM_Port;
    QComboBox* CB_COM_Port;
    TLbButton* Btn_COM_List;

    QWidget* P_IP_Address;
    QLabel* L_IP_Address;
    QLineEdit* E_IP[4]; // E_IP1 .. E_IP4

    QWidget* P_Options;
    QLabel* L_Update_Option;
    QComboBox* CB_Update_Options;
    QCheckBox* CB_Update_Option_Read_Back;

    Bottom_Band* P_Button;
    TLbButton* Btn_Cancel;
    TLbButton* Btn_Update;
    // Under the buttons: what is going on (an update, the reachability
    // check) and how an updater that did not end well ended. Hidden while
    // empty, so the dialog keeps its height.
    QLabel* L_Update_Status;

    // Shows text under the buttons (hides the line when it is empty); an
    // error is shown in red.
    // Lines of whole_lines are never broken: the dialog widens for them.
    void Show_Status(const QString& text, bool error = false, const QStringList& whole_lines = {});

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Lay_Out_Serial();
    void Lay_Out_IP_Address();
    void Lay_Out_Options();
    void Stack_Panels(const QList<QWidget*>& shown);
    void Fit_Height();
    void Report_Updater_End(Updater_Program program, const Result<Program_End>& end,
                            const QString& port = QString());
    void Report_Ping_Failure();
    void Remembered_Choices_To_Controls();
    void Choices_To_Remembered();
    void Start_Serial_Update();
    QString Chosen_Port() const;
    void Start_Ethernet_Update();
    void Set_Input_Enabled(bool enabled);

    std::unique_ptr<Icmp_Echo_Client> Ping;
    // The window takes input while the device is asked (the dialog turns
    // off what may not change meanwhile).
    Event_Loop_Wait Ping_Wait{User_Input::Taken};
    std::unique_ptr<User_Messages> Own_Messages;
    QList<QWidget*> Shown_Panels;
    int Status_Width = 0;
};
