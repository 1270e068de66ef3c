/*
 * Builds failed outcomes and turns a cause into two forms a script can read, a process exit status
 * and a fixed word. Both mappings are switches over Device_Cause and neither looks at Detail.
 * Several causes share one exit status while Cause_Word has a different word for each, so the word
 * tells apart what the number cannot.
 */
#include "Device_Outcome.h"

Device_Outcome Device_Failure(Device_Cause cause, QString detail)
{
    Device_Outcome outcome;
    outcome.Cause = cause;
    outcome.Detail = std::move(detail);
    return outcome;
}

int Exit_Status(const Device_Outcome& outcome)
{
    switch (outcome.Cause) {
    case Device_Cause::None:
        return Exit_OK;
    case Device_Cause::Bad_Input:
        return Exit_Bad_Command_Line;
    case Device_Cause::Port_Missing:
    case Device_Cause::Unreachable:
    case Device_Cause::Busy:
        return Exit_Port_Not_Opened;
    case Device_Cause::Permission:
        return Exit_Port_Permission;
    case Device_Cause::Read_Back_Differs:
        return Exit_Read_Back_Differs;
    case Device_Cause::Interrupted:
        // A stop by a signal follows the shell convention of 128 plus the number: signal 2 gives
        // 130, signal 15 gives 143. With no signal recorded the status is that of a stage error,
        // 5.
        return outcome.Signal > 0 ? 128 + outcome.Signal : Exit_Stage_Error;
    // Listed by name instead of under a default, so a compiler that checks enum switches can point
    // out a new cause.
    case Device_Cause::Silent_Device:
    case Device_Cause::Late_Device:
    case Device_Cause::Bad_Reply:
    case Device_Cause::Refused_Block:
    case Device_Cause::Line_Lost:
        break;
    }
    return Exit_Stage_Error;
}

QString Cause_Word(Device_Cause cause)
{
    switch (cause) {
    case Device_Cause::None:
        return QStringLiteral("ok");
    case Device_Cause::Bad_Input:
        return QStringLiteral("bad-input");
    case Device_Cause::Port_Missing:
        return QStringLiteral("port-missing");
    case Device_Cause::Unreachable:
        return QStringLiteral("unreachable");
    case Device_Cause::Permission:
        return QStringLiteral("permission");
    case Device_Cause::Busy:
        return QStringLiteral("busy");
    case Device_Cause::Silent_Device:
        return QStringLiteral("silent-device");
    case Device_Cause::Late_Device:
        return QStringLiteral("late-device");
    case Device_Cause::Bad_Reply:
        return QStringLiteral("bad-reply");
    case Device_Cause::Refused_Block:
        return QStringLiteral("refused-block");
    case Device_Cause::Line_Lost:
        return QStringLiteral("line-lost");
    case Device_Cause::Read_Back_Differs:
        return QStringLiteral("read-back-differs");
    case Device_Cause::Interrupted:
        return QStringLiteral("interrupted");
    }
    return QString();
}
