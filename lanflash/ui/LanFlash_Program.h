#pragma once
// The LanFlash program once its command line is read: the window follows
// the job's sequence; a success closes the window after a while, a failure
// keeps it open until the user closes it; closing the window or SIGTERM
// during the job stops it. The exit status tells how the job ended.
#include "Job_Sequence.h"
#include "LanFlash_Command_Line.h"
#include "ULanFlash.h"

#include <QObject>
#include <QTimer>

class LanFlash_Program : public QObject
{
    Q_OBJECT
public:
    explicit LanFlash_Program(const LanFlash_Options& options, Job_Services services = Default_Job_Services(),
                              QObject* parent = nullptr);

    // Shows the window and runs the job as soon as the event loop runs.
    void Start();
    // Runs the job now; returns when it has ended.
    void Run();
    // Ends the program: a running job stops at its next wait, the window closes.
    void Stop();

    // A LanFlash_Exit value.
    int Exit_Status() const;

    TFLanFlash& Window() { return FLanFlash; }
    Job_Sequence& Sequence() { return Seq; }
    // Closes the window when the job has ended and the outcome has been shown long enough.
    QTimer Close_Timer;

private:
    void On_Finished(Job_Sequence::End end);

    LanFlash_Options Options;
    Job_Sequence Seq;
    TFLanFlash FLanFlash;
};
