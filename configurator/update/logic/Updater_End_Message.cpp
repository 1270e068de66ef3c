/*
 * Explains to the user why an updater did not end well. The way the program ended selects the
 * frame of the message; for a normal exit with a non-zero status, a table for that program
 * supplies the reason. The last line the program printed is added below when there is one, except
 * while the program is still running.
 */
#include "Updater_End_Message.h"

#include "Exit_Codes.h"
#include "ULanguage.h"

#include <cstring>

namespace {

// LanFlash ends with 1 when the job failed, 2 for a bad command line and 3
// when it was closed or stopped before the job had ended.
constexpr int LanFlash_Job_Failed = 1;
constexpr int LanFlash_Bad_Command_Line = 2;
constexpr int LanFlash_Stopped = 3;

QString Serial_Reason(int status)
{
    switch (status) {
    case Exit_Bad_Command_Line:
        return Texts.value(1124);
    case Exit_Port_Not_Opened:
        return Texts.value(1125);
    case Exit_Port_Permission:
        return Texts.value(1126);
    case Exit_Stage_Error:
        return Texts.value(1127);
    case Exit_Read_Back_Differs:
        return Texts.value(1128);
    default:
        return Texts.value(1130).arg(status);
    }
}

// Kept apart from the serial table because each program numbers its failures in its own way; a
// status not listed is shown as a number.
QString Ethernet_Reason(int status)
{
    switch (status) {
    case LanFlash_Job_Failed:
        return Texts.value(1129);
    case LanFlash_Bad_Command_Line:
        return Texts.value(1124);
    case LanFlash_Stopped:
        return Texts.value(1136);
    default:
        return Texts.value(1130).arg(status);
    }
}

QString Signal_Name(int signal)
{
    const char* name = ::strsignal(signal);
    // strsignal may return null on some systems, so the number serves as a fallback.
    return name ? QString::fromLocal8Bit(name) : QStringLiteral("signal %1").arg(signal);
}

} // namespace

QString Updater_Name(Updater_Program program)
{
    return program == Updater_Program::Serial ? QStringLiteral("Ser_48270_Update")
                                              : QStringLiteral("LanFlash");
}

QString Updater_End_Message(Updater_Program program, const Program_End& end)
{
    const QString name = Updater_Name(program);
    QString message;
    switch (end.How) {
    case Program_End_Kind::Exited:
        if (end.Exit_Status == 0)
            return {};
        // Both values go in with one arg call, so a percent marker inside the reason is not taken
        // for a place to fill.
        message = Texts.value(1123).arg(name, program == Updater_Program::Serial
                                                  ? Serial_Reason(end.Exit_Status)
                                                  : Ethernet_Reason(end.Exit_Status));
        break;
    case Program_End_Kind::Crashed:
        message = Texts.value(1131).arg(name, Signal_Name(end.Signal));
        break;
    case Program_End_Kind::Still_Running:
        // Whole seconds, rounded down: 2500 ms is shown as 2. Returning here skips the last
        // printed line.
        return Texts.value(1132).arg(name).arg(end.Waited_Ms / 1000);
    }
    // Reached after a failed exit or a crash.
    if (!end.Last_Line.isEmpty())
        message += QLatin1Char('\n') + Texts.value(1135).arg(end.Last_Line);
    return message;
}
