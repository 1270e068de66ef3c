#pragma once
// What every plexor command is handed: its outputs and its outside world,
// so that tests run the command line in-process; and the one way a
// command tells the user of a mistake.
#include "Session_Factory.h"
#include <QString>
#include <atomic>
#include <functional>

struct Cli_Context
{
    std::function<void(const QString&)> Out;          // standard output, text as it is
    std::function<void(const QString&)> Err;          // standard error, text as it is
    bool Terminal = false;                            // standard output is a terminal
    QString Data_Dir;                                 // holds MASTER and PROJECTS
    Session_Maker Make_Session = Make_Device_Session; // tests hand in their own devices
    const std::atomic<int>* Stop = nullptr;           // the signal that asked for a stop (0: none)
    QString Dev_Root = QStringLiteral("/dev");        // where `plexor scan` looks for serial ports
    QString Sys_Root = QStringLiteral("/sys");        // and for their adapters
    int Lock_Wait_Ms = 10000; // how long a change waits for another writer of its configuration
};

// "plexor: <message>" lines on standard error.
void Tell_Error(const Cli_Context& context, const QString& message);
// A wrong command line: the message and where to find the usage; returns
// the exit status for it.
int Usage_Error(const Cli_Context& context, const QString& command, const QString& message);

// 128 + the signal when a signal asked for a stop, else `status`: a
// command cut short by a signal ends as the signal says.
int Status_After_Stop(const Cli_Context& context, int status);
