/*
 * Translates the errno of a failed open into a kind, a reason and, where permission is lacking, a
 * hint with advice. Port_Open_Problem passes errno through Kind_Of and the kind through
 * Reason_For. Silent_Device_Problem needs no errno, since there the port did open.
 */
#include "Port_Problem.h"

#include "Port_Hint.h"
#include "Port_Holders.h"

#include <cerrno>
#include <cstring>

namespace {

Port_Problem_Kind Kind_Of(int err)
{
    switch (err) {
    case 0:
        return Port_Problem_Kind::No_Open_In_Time;
    case EACCES:
    case EPERM:
        return Port_Problem_Kind::Permission_Denied;
    case ENOENT:
    case ENOTDIR:
    case ENXIO:
    case ENODEV:
        return Port_Problem_Kind::Missing;
    case ENOTTY:
    case EINVAL:
    case EISDIR:
        return Port_Problem_Kind::Not_Serial;
    case EBUSY:
    // A lock request that does not wait reports a lock held elsewhere with this value.
    case EWOULDBLOCK:
        return Port_Problem_Kind::Busy;
    default:
        return Port_Problem_Kind::Other;
    }
}

// Takes the full device path, because the busy case hands it to Port_Holders, which looks it up in
// the file system.
QString Reason_For(Port_Problem_Kind kind, const QString& path, int err)
{
    switch (kind) {
    case Port_Problem_Kind::Permission_Denied:
        return QStringLiteral("Permission denied on %1.").arg(path);
    case Port_Problem_Kind::Missing:
        return QStringLiteral("%1 does not exist: check the port name and that the adapter is plugged in.")
            .arg(path);
    case Port_Problem_Kind::Not_Serial:
        return QStringLiteral("%1 is not a serial port.").arg(path);
    case Port_Problem_Kind::Busy: {
        // Two holders read as "a (pid 7), b (pid 9)". The list can be empty although the port is
        // busy, as when the holder belongs to another user, so that case has its own sentence.
        const QStringList holders = Port_Holders(path);
        if (holders.isEmpty())
            return QStringLiteral("%1 is in use by another program: close it and try again.").arg(path);
        return QStringLiteral("%1 is in use by another program: %2; close it and try again.")
            .arg(path, holders.join(QStringLiteral(", ")));
    }
    case Port_Problem_Kind::No_Open_In_Time:
        return QStringLiteral("%1 did not open in time.").arg(path);
    default:
        return QStringLiteral("%1 cannot be opened: %2.")
            .arg(path, QString::fromLocal8Bit(std::strerror(err)));
    }
}

} // namespace

Port_Problem Port_Open_Problem(const QString& port, int err)
{
    Port_Problem problem;
    problem.Kind = Kind_Of(err);
    problem.Reason = Reason_For(problem.Kind, Port_Device_Path(port), err);
    if (problem.Kind == Port_Problem_Kind::Permission_Denied) {
        // Examined once, so that the hint and the advice describe the same state of the device.
        const Device_Access access = Examine_Device_Access(port);
        problem.Hint = Port_Permission_Hint(access);
        problem.Advice = Port_Permission_Advice(access);
    }
    return problem;
}

Port_Problem Silent_Device_Problem(const QString& port)
{
    return {Port_Problem_Kind::Silent,
            QStringLiteral("No answer from the device on %1: check the cable, the power and that the "
                           "device waits in its boot loader.")
                .arg(Port_Device_Path(port)),
            {},
            {}};
}
