#pragma once
// Starts another program of the system (the serial updater, the Ethernet
// updater), waits for its end for at most a time limit, and says how it
// ended: its exit status, the signal that stopped it, or that it was still
// running, with the last line it printed.
#include "Event_Wait.h"
#include "Result.h"

#include <QString>
#include <QStringList>

// How long the configurator waits for a started program.
constexpr int Start_Program_Wait_Limit_Ms = 150000;

enum class Program_End_Kind
{
    Exited,       // ended by itself with an exit status
    Crashed,      // stopped by a signal
    Still_Running // the wait ended first; the program runs on by itself
};

struct Program_End
{
    Program_End_Kind How = Program_End_Kind::Exited;
    // The exit status when Exited; -1 when the status could not be learnt.
    int Exit_Status = 0;
    // The signal when Crashed.
    int Signal = 0;
    // How long the program was waited for.
    int Waited_Ms = 0;
    // What the program reported last: its last "error: ..." line (standard
    // error first, without the prefix); else its last non-empty line on
    // standard output, which our updaters keep for their own words; else
    // its last one on standard error, where the toolkit's diagnostics go too.
    QString Last_Line;

    bool Succeeded() const { return How == Program_End_Kind::Exited && Exit_Status == 0; }
};

// Starts NomeSW with the given argument list (never through a shell) and
// waits until it ends or wait_limit_ms have passed. A program still running
// then is left running: the configurator no longer waits for it, and does
// not stop it when it ends itself. What the program prints is passed on to
// the configurator's own standard output and error once it has ended.
// A program that cannot be started is a failure with the system's reason.
// The wait goes through wait (its clock, its events); without one it is an
// Event_Loop_Wait that holds user input until the program has ended.
// tipo 0 asks for the program's window to be shown normally; other values
// cannot hide another program's windows on a Linux desktop and are
// accepted for the same call sites.
Result<Program_End> Start_Program(const QString& NomeSW, const QStringList& arguments, int tipo,
                                  int wait_limit_ms = Start_Program_Wait_Limit_Ms,
                                  Event_Wait* wait = nullptr);
