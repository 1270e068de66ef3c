#pragma once
// The plexor command line: one entry point for every subcommand, with its
// outputs and its outside world handed in, so tests run it in-process.
#include "Session_Factory.h"
#include <QString>
#include <QStringList>
#include <atomic>
#include <functional>
#include <memory>

struct Cli_Context
{
    std::function<void(const QString&)> Out;          // standard output, text as it is
    std::function<void(const QString&)> Err;          // standard error, text as it is
    bool Terminal = false;                            // standard output is a terminal
    QString Data_Dir;                                 // holds MASTER and PROJECTS
    Session_Maker Make_Session = Make_Device_Session; // tests hand in their own devices
    const std::atomic<int>* Stop = nullptr;           // the signal that asked for a stop (0: none)
    int Lock_Wait_Ms = 10000; // how long a change waits for another writer of its configuration
};

// 128 + the signal when a signal asked for a stop, else `status`: a
// command cut short by a signal ends as the signal says.
int Status_After_Stop(const Cli_Context& context, int status);

// `args` without the program name; returns the exit status.
int Run_Plexor(const QStringList& args, const Cli_Context& context);

// Shared by the subcommands: "plexor: <message>" lines on standard error.
void Tell_Error(const Cli_Context& context, const QString& message);
int Usage_Error(const Cli_Context& context, const QString& command, const QString& message);

int Run_Image(const QStringList& args, const Cli_Context& context);
int Run_Decode(const QStringList& args, const Cli_Context& context);
int Run_Read(const QStringList& args, const Cli_Context& context);
int Run_Update(const QStringList& args, const Cli_Context& context, bool verify_only);
int Run_Diff(const QStringList& args, const Cli_Context& context);
