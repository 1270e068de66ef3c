#pragma once
// Starts another program of the system (the serial updater, the Ethernet
// updater) and waits for it on the calling thread without processing any
// window messages, for at most a time limit.
#include <QString>
#include <QStringList>
#include <functional>

// How long the configurator waits for a started program.
constexpr int Start_Program_Wait_Limit_Ms = 150000;

// Receives the error text of a program that could not be started; the
// window layer shows it in an error box.
using Start_Program_Reporter = std::function<void(const QString& message)>;

// What became of the program. The configurator does not act on it (a
// started updater reports its own outcome); logs and tests read it.
enum class Start_Program_Outcome
{
    Ended,
    Still_Running,
    Failed_To_Start
};

// Starts NomeSW with the given argument list (never through a shell) and
// waits until it ends or wait_limit_ms have passed. A program that is still
// running then is left running on its own: it is not a child that dies with
// the configurator. A program that cannot be started is reported through
// report_error. tipo 0 asks for the program's window to be shown normally;
// other values cannot hide another program's windows on a Linux desktop
// and are accepted for the same call sites.
Start_Program_Outcome Start_Program(const QString& NomeSW, const QStringList& arguments, int tipo,
                                    const Start_Program_Reporter& report_error,
                                    int wait_limit_ms = Start_Program_Wait_Limit_Ms);
