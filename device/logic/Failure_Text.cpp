/*
 * Turns outcomes into text for people, from a short status up to a full account of a failed write.
 * Cause_Sentence supplies the general wording for a cause, and the outcome's Detail, when present,
 * usually takes its place because it is more specific. Interruptions differ: their cause is kept
 * beside the detail. Write_Failure_Text gathers several such pieces and joins them into one line.
 */
#include "Failure_Text.h"
#include "Port_Problem.h"
#include <QStringList>
#include <csignal>

namespace {

QString Cause_Sentence(Device_Cause cause)
{
    switch (cause) {
    case Device_Cause::None:
        return {};
    case Device_Cause::Bad_Input:
        return QStringLiteral("the input cannot be used");
    case Device_Cause::Port_Missing:
        return QStringLiteral("no such port or address");
    case Device_Cause::Unreachable:
        return QStringLiteral("nothing answers at the address");
    case Device_Cause::Permission:
        return QStringLiteral("permission denied on the port");
    case Device_Cause::Busy:
        return QStringLiteral("the port is in use by another program");
    case Device_Cause::Silent_Device:
        return QStringLiteral("the device never answered");
    case Device_Cause::Late_Device:
        return QStringLiteral("the device answered too late");
    case Device_Cause::Bad_Reply:
        return QStringLiteral("the device's replies made no sense");
    case Device_Cause::Refused_Block:
        return QStringLiteral("the device refused a block");
    case Device_Cause::Line_Lost:
        return QStringLiteral("the port went away");
    case Device_Cause::Read_Back_Differs:
        return QStringLiteral("read-back differs");
    case Device_Cause::Interrupted:
        return Interrupted_Message;
    }
    return {};
}

QString Signal_Name(int signal)
{
    switch (signal) {
    case SIGINT:
        return QStringLiteral("SIGINT");
    case SIGTERM:
        return QStringLiteral("SIGTERM");
    case SIGHUP:
        return QStringLiteral("SIGHUP");
    default:
        // A signal without a name here is shown by its number, so 3 gives "signal 3".
        return QStringLiteral("signal %1").arg(signal);
    }
}

} // namespace

QString Cause_Text(const Device_Outcome& outcome)
{
    // Only a recorded signal is named; an interruption with Signal 0 gets the general message.
    if (outcome.Cause == Device_Cause::Interrupted && outcome.Signal > 0)
        return QStringLiteral("interrupted by ") + Signal_Name(outcome.Signal);
    return Cause_Sentence(outcome.Cause);
}

QString Outcome_Text(const Device_Outcome& outcome)
{
    // The detail of an interruption goes in brackets after the cause: a detail of "pause" with
    // SIGINT gives "interrupted by SIGINT (pause)". For other causes the detail replaces the
    // general sentence.
    if (outcome.Cause == Device_Cause::Interrupted)
        return outcome.Detail.isEmpty() ? Cause_Text(outcome)
                                        : QStringLiteral("%1 (%2)").arg(Cause_Text(outcome), outcome.Detail);
    return outcome.Detail.isEmpty() ? Cause_Sentence(outcome.Cause) : outcome.Detail;
}

QString Failed_Stage_Status(Device_Cause cause)
{
    switch (cause) {
    case Device_Cause::Read_Back_Differs:
        return QStringLiteral("differs");
    case Device_Cause::Interrupted:
        return QStringLiteral("interrupted");
    // Every remaining value is an error, None included, so this is meant for stages that failed.
    default:
        return QStringLiteral("error");
    }
}

QString Half_Written_Text(Target_Kind kind, const QString& stage)
{
    // The stage is named only for a serial target; for other kinds the argument is unused.
    return kind == Target_Kind::Serial
               ? QStringLiteral("the device may hold a half-written %1 section").arg(stage)
               : QStringLiteral("the device may hold a half-written image");
}

QString Write_Failure_Text(Target_Kind kind, const QString& port_path, const QString& stage,
                           const Device_Outcome& outcome, bool half_written)
{
    QStringList why;
    // The explanation drawn from the port comes first, and only if the device never answered at
    // all: one earlier answer shows that the port did work.
    if (kind == Target_Kind::Serial && outcome.Cause == Device_Cause::Silent_Device
        && !outcome.Device_Answered)
        why << Silent_Device_Problem(port_path).Reason;
    // A refused block in stage "main" with the detail "block 0x06C80" gives "main: Error; main:
    // block 0x06C80", and half_written adds the warning at the end.
    why << QStringLiteral("%1: %2").arg(stage, outcome.Cause == Device_Cause::Read_Back_Differs
                                                   ? QStringLiteral("Error After Read")
                                                   : QStringLiteral("Error"));
    // Both strings go into a single arg call, so a "%1" inside the stage or the detail is not
    // taken for a placeholder.
    if (!outcome.Detail.isEmpty())
        why << QStringLiteral("%1: %2").arg(stage, outcome.Detail);
    // An interruption states its cause even beside a detail, so the signal is still named; other
    // causes need the general sentence only when there is no detail.
    if (outcome.Cause == Device_Cause::Interrupted || outcome.Detail.isEmpty())
        why << Cause_Text(outcome);
    if (half_written)
        why << Half_Written_Text(kind, stage);
    // Keeps the first of equal pieces and their order, so a reason from the port that matches the
    // cause's own sentence is not said twice.
    why.removeDuplicates();
    return why.join(QStringLiteral("; "));
}
