/*
 * Joins one job sequence, one window and a close timer through signals. Start shows the window and
 * queues Run, which hands the job file to the sequence. The sequence's Finished signal decides
 * when the timer closes the window, and the window's Closing signal asks the sequence to stop. The
 * exit status is taken from the sequence alone.
 */
#include "LanFlash_Program.h"

#include "Data_Folder.h"
#include "LanFlash_Exit.h"
#include "LanFlash_Job_Names.h"

#include <QCoreApplication>
#include <QDir>

LanFlash_Program::LanFlash_Program(const LanFlash_Options& options, Job_Services services, QObject* parent)
    : QObject(parent), Options(options), Seq(std::move(services))
{
    // Where the configurator wrote it: the data folder, found by the same rule.
    if (Options.Job_Path.isEmpty())
        Options.Job_Path = QDir(Choose_Data_Folder(QCoreApplication::applicationDirPath()).Path)
                               .filePath(LanFlash_Job_File_Name);
    // A QTimer repeats by default; the window is to be closed once.
    Close_Timer.setSingleShot(true);
    connect(&Close_Timer, &QTimer::timeout, &FLanFlash, &QWidget::close);
    FLanFlash.Follow(Seq);
    connect(&Seq, &Job_Sequence::Finished, this, &LanFlash_Program::On_Finished);
    connect(&FLanFlash, &TFLanFlash::Closing, &Seq, &Job_Sequence::Request_Stop);
}

void LanFlash_Program::Start()
{
    FLanFlash.show();
    QTimer::singleShot(0, this, &LanFlash_Program::Run);
}

void LanFlash_Program::Run()
{
    Seq.Run_File(Options.Job_Path);
}

void LanFlash_Program::Stop()
{
    Seq.Request_Stop();
    FLanFlash.close();
}

int LanFlash_Program::Exit_Status() const
{
    // Ended before the job had even begun: stopped.
    if (Seq.Job_End() == Job_Sequence::End::Running)
        return int(LanFlash_Exit::Stopped);
    return int(Exit_For(Seq.Failure_Cause()));
}

void LanFlash_Program::On_Finished(Job_Sequence::End end)
{
    // A failure with a close time of -1 matches no branch, so the timer stays idle and the window
    // open; 0 closes it on the next pass of the event loop.
    if (end == Job_Sequence::End::Done)
        Close_Timer.start(Options.Close_After_Ms);
    else if (end == Job_Sequence::End::Failed && Options.Close_After_Failure_Ms >= 0)
        Close_Timer.start(Options.Close_After_Failure_Ms);
    else if (end == Job_Sequence::End::Stopped)
        Close_Timer.start(0);
}
