#pragma once
// The automatic update sequence: opens the port through the worker, writes
// the firmware into section 0 and the project file into section 1, reads
// each back and compares when asked, and reports the three status codes.
// It runs on the GUI thread and waits through an Event_Wait, so the events
// go on (a window can show it) while it waits, but it needs no window.
#include "Event_Loop_Wait.h"
#include "Exit_Codes.h"
#include "Port_Problem.h"
#include "Result.h"
#include "Transfer_Worker.h"
#include "Update_Command.h"

#include <QDateTime>
#include <QObject>
#include <QTimer>
#include <functional>
#include <memory>

struct Sequence_Services
{
    // Creates the worker, not yet started; called once, when the sequence runs.
    std::function<std::unique_ptr<Transfer_Worker>()> Make_Worker;
    // The clock of the read-back names.
    std::function<QDateTime()> Clock = [] { return QDateTime::currentDateTime(); };
    // Every wait of the sequence: the fixed pauses and the jobs. Null: the
    // sequence's own wait on the GUI thread's event loop.
    Event_Wait* Wait = nullptr;
    // One line of standard output (the status lines, the end, a port
    // problem and its hint).
    std::function<void(const QString& line)> Print_Line;
    // One line of detail for standard error (why a job failed).
    std::function<void(const QString& line)> Print_Detail;
};

// The defaults: the sequence's own wait, stdout and stderr, flushed line by line.
Sequence_Services Default_Sequence_Services();

class Update_Sequence : public QObject
{
    Q_OBJECT
public:
    static constexpr int Port_Open_Wait_Ms = 1200;
    static constexpr int Stage_Pause_Ms = 500;
    static constexpr int Progress_Interval_Ms = 100;

    Update_Sequence(const Update_Command& command, Sequence_Services services, QObject* parent = nullptr);
    ~Update_Sequence() override;

    // Runs the whole sequence once and returns when it has ended.
    void Auto_Update();
    // Asks a running sequence to stop at its next step (the program is
    // being ended): a running job is abandoned, its read-back file removed.
    void Request_Stop();

    int Init_Code() const { return I; }
    int Firm_Code() const { return F; }
    int Proj_Code() const { return P; }
    bool Has_Ended() const { return Ended; }
    // Ended because of Request_Stop, before every asked stage had run.
    bool Was_Interrupted() const { return Interrupted; }
    // Why the port could not be used; Kind None when it could.
    const Port_Problem& Problem() const { return Port_Trouble; }
    // The exit status of the ended run.
    Update_Exit_Code Exit_Code() const;
    const Update_Command& Command() const { return Cmd; }

    // Follows a running job every 100 ms: progress, and the job's end.
    QTimer T_Auto;

signals:
    void Status_Changed(int init, int firm, int proj);
    void Progress_Changed(int percent);
    // The port could not be used, or a file to write is missing: the
    // reason, and what to do about it when there is more to say.
    void Problem_Found(const QString& reason, const QString& advice);
    void Sequence_Ended();

private:
    void Show_Status();
    void Set_Progress(int percent);
    void T_AutoTimer();
    Event_Wait& Wait() { return Services.Wait ? *Services.Wait : Own_Wait; }
    void Pause(int ms);
    bool Wait_For_Job();
    bool Stopping();
    bool Open_Port();
    void Report_Problem(const Port_Problem& problem);
    bool Job_Failed(int& code, const QString& what, const QString& action);
    void Firmware_Stage();
    void Project_Stage();
    bool Write_And_Verify(int& code, const QString& file, uint8_t section, bool read_back,
                          const QString& what);
    bool Read_Back_And_Compare(int& code, const QString& file, uint8_t section, int32_t dim,
                               const QString& what);
    Result<QString> Reserve_Read_Back(uint8_t section) const;
    void Finish();

    Update_Command Cmd;
    Sequence_Services Services;
    // Clicks are taken while the sequence waits, as they always were while
    // a job ran: the window's close button is the only control.
    Event_Loop_Wait Own_Wait{User_Input::Taken};
    std::unique_ptr<Transfer_Worker> Worker;
    int I = 0;
    int F = 0;
    int P = 0;
    bool Ended = false;
    bool Stop_Requested = false;
    bool Interrupted = false;
    bool Device_Answered = false; // a block of this run was acknowledged or read
    Port_Problem Port_Trouble;
    QString Pending_Read_Back; // reserved and not yet compared: removed on the way out
};
