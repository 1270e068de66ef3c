#pragma once
// LanFlash's command line. It is read before any window system is touched,
// so that --help, --version and a refusal work without a display.
#include "Lan_Client.h"
#include "Result.h"

#include <QString>
#include <QStringList>

struct LanFlash_Options
{
    QString Job_Path; // empty: "LanFlash.xml" in the data folder
    Lan_Client_Timing Timing;
    int Close_After_Ms = 2000;       // how long a success stays on screen
    int Close_After_Failure_Ms = -1; // how long a failure stays on screen; -1: until the user closes it
};

struct LanFlash_Command
{
    enum class Action
    {
        Run,
        Help,
        Version
    };
    Action What = Action::Run;
    LanFlash_Options Options;
    QString Text; // the usage text or the version line
};

// args: the program's arguments without its name. Qt's own window-system
// options (-platform, -display, ...) pass through for QApplication. A
// failure is one line for standard error.
Result<LanFlash_Command> Parse_LanFlash_Command_Line(const QStringList& args);

// Prints what a command that opens no window asks for (usage or version on
// standard output) and returns the exit status.
int Answer_Without_Window(const LanFlash_Command& command);
// Prints a refusal on standard error and returns the exit status.
int Refuse_Command_Line(const QString& message);
