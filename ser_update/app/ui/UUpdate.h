#pragma once
// The serial updater's one window: the automatic layout with the three
// status lines and the progress bar, or the empty service layout.
#include "Update_Command.h"
#include "Update_Sequence.h"
#include "User_Messages.h"

#include <QFrame>
#include <QLabel>
#include <QProgressBar>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <memory>

struct Update_Services
{
    Sequence_Services Sequence;
    // Tells the user; null: message boxes over the window that close
    // themselves on the offscreen platform (Auto_Close_Messages).
    User_Messages* Messages = nullptr;
};

class TFUpdate : public QWidget
{
    Q_OBJECT
public:
    static constexpr int Auto_Width = 402, Auto_Height = 162;
    static constexpr int Service_Width = 442, Service_Height = 237;
    static constexpr int Start_Delay_Ms = 300;

    // `args` are the program's arguments without the program name.
    TFUpdate(const QStringList& args, Update_Services services, QWidget* parent = nullptr);

    // Sets the three status lines and paints them at once.
    void Show_Status(int init, int firm, int proj);
    // Shows why the port could not be used on the lines below the status
    // lines, the window growing to hold them.
    void Show_Problem(const QString& reason, const QString& advice);

    // The program's exit status as things stand: the run's once it has
    // ended, 2 for a command line without a write, 0 for the service layout.
    int Exit_Code() const;
    // The program is asked to end by signal `signo`: a running sequence
    // stops at its next step. Returns the exit status to end with
    // (128 + signo when the update had not finished).
    int End_By_Signal(int signo);

    // True when the arguments asked for no write: the message has been
    // shown and the program is to end.
    bool End_Requested() const { return End_Program; }
    const Update_Command& Command() const { return Cmd; }
    // The sequence of the automatic layout; null in the others.
    Update_Sequence* Sequence() const { return Seq.get(); }

    QFrame* Panel_Auto;
    QFrame* Panel_Button;
    QLabel* L_Init_Caption;
    QLabel* L_Firm_Caption;
    QLabel* L_Proj_Caption;
    QLabel* LInit;
    QLabel* LFirm;
    QLabel* LProj;
    QLabel* L_Version;
    QLabel* L_Reason; // why the port could not be used; hidden until then
    QLabel* L_Hint;   // what to do about it; hidden unless there is advice
    QProgressBar* GPB;
    QTimer T_Avvio_Auto;

private:
    void Build_Panel_Auto();
    void Build_Panel_Button();
    void FormCreate(const QStringList& args);
    void T_Avvio_AutoTimer();
    void Place_Below_Status(QLabel* label, int& y, int window_width);

    Update_Services Services;
    std::unique_ptr<User_Messages> Own_Messages;
    Update_Command Cmd;
    Start_Layout Start = Start_Layout::Service;
    std::unique_ptr<Update_Sequence> Seq;
    bool End_Program = false;
};
