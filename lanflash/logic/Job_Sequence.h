#pragma once
// The sequence of a LanFlash job: reads the job file, carries out its
// operations against the device in document order, stopping at the first
// that fails, and reports by signals. Each step of an operation is one
// primitive of the device layer's Ethernet session. On the GUI thread it
// waits on the network through an Event_Wait, so the events go on and a
// window can follow it; it needs no window, and on a thread of its own it
// simply blocks while it waits.
#include "Ethernet_Device_Session.h"
#include "Event_Loop_Wait.h"
#include "LanFlash_Job_File.h"
#include "Lan_Client.h"
#include "Operation_Plan.h"
#include "Result.h"

#include <QObject>
#include <QStringList>
#include <functional>

struct Job_Services
{
    Lan_Client_Timing Timing;
    // Pause after asking the application to enter the boot loader.
    int Boot_Pause_Ms = 500;
    // Called while waiting on the network, every 10 ms and once per
    // request: a stop check of the caller's own.
    std::function<void()> Pump;
    // The wait on the network and of the boot pause. Null: the sequence's
    // own wait on the thread's event loop, which takes clicks and keys.
    Event_Wait* Wait = nullptr;
    // One line of standard output: the job, each outcome, the end.
    std::function<void(const QString& line)> Print_Line;
    // The last line of standard error when the job did not succeed.
    std::function<void(const QString& line)> Print_Error;
};

// The defaults: stdout and stderr flushed line by line, the sequence's own wait.
Job_Services Default_Job_Services();

class Job_Sequence : public QObject
{
    Q_OBJECT
public:
    enum class End
    {
        Running, // not ended yet
        Done,    // every operation succeeded (an empty job succeeds)
        Failed,  // the job could not be read, or an operation failed
        Stopped  // a stop was requested before the job ended
    };
    Q_ENUM(End)

    explicit Job_Sequence(Job_Services services = Default_Job_Services(), QObject* parent = nullptr);

    // Reads the job file, then runs it; returns when the job has ended.
    void Run_File(const QString& job_path);
    // Runs the operations of job; returns when the job has ended.
    void Run(const LanFlash_Job& job);
    // Ends a running job at its next wait; it then ends as stopped.
    void Request_Stop();

    End Job_End() const { return Ended; }
    // What failed, in one line; empty unless the job failed or stopped.
    const QString& Failure() const { return Failure_Text; }
    // Why: the cause of the step that failed (Bad_Input for a job or a
    // file that cannot be used, Interrupted for a stop); None when done.
    Device_Cause Failure_Cause() const { return Cause; }

signals:
    void Job_Loaded(const QString& title, const QStringList& operation_labels);
    void Operation_Started(int operation);
    // Bytes of the running operation: written, then read back.
    void Progress_Changed(int operation, qint64 done, qint64 total);
    void Operation_Ended(int operation, bool ok, const QString& message);
    void Finished(Job_Sequence::End end, const QString& failure);

private:
    struct Step_Context; // the running operation: its index, plan and file

    Result<QString> Run_Operation(const LanFlash_Job& job, int index);
    Result<Step_Context> Prepare_Operation(const LanFlash_Job& job, int index) const;
    Device_Outcome Carry_Out(const Step_Context& step);
    Result<QByteArray> Read_Operation_File(const QString& file_name) const;
    Device_Outcome Enter_Boot_Loader(const Operation_Plan& plan);
    Device_Outcome Write_File(const Step_Context& step);
    void Report_Outcome(int index, const QString& label, bool ok, const QString& message);
    void Finish(End end, const QString& failure);

    Job_Services Services;
    Event_Loop_Wait Own_Wait{User_Input::Taken};
    Ethernet_Device_Session Session;
    End Ended = End::Running;
    QString Failure_Text;
    Device_Cause Cause = Device_Cause::None;
};
