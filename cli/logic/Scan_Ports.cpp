/*
 * Finds serial ports and describes them from the file system alone. List_Serial_Ports hands
 * Get_COM_Ports a presence test built on stat and sysfs, then passes each name as a full path to
 * Describe_Port, which also serves ports named by the user. Missing or forbidden ports are
 * described, not reported as errors.
 */
#include "Scan_Ports.h"
#include "Get_COM_Ports.h"
#include "Port_Holders.h"
#include "Port_Problem.h"
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The presence of a port without opening it (an open would raise its
// modem lines, which resets some devices): the node exists, and a
// mainboard port's UART is known to sysfs.
int Presence_Without_Opening(const QString& path, const QString& sys_root)
{
    struct stat st = {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return errno;
    QFile type(sys_root + QStringLiteral("/class/tty/") + QFileInfo(path).fileName()
               + QStringLiteral("/type"));
    // The file's text is trimmed before the comparison. A port whose type file is missing or
    // unreadable counts as present.
    if (type.open(QIODevice::ReadOnly) && type.readAll().trimmed() == "0")
        return ENODEV;
    return 0;
}

} // namespace

Scanned_Port Describe_Port(const QString& path, const Scan_Roots& roots)
{
    Scanned_Port port;
    // With the default roots "ttyUSB0" becomes "/dev/ttyUSB0"; anything with a slash is taken as
    // given.
    port.Path = path.contains(QLatin1Char('/')) ? path : roots.Dev + QLatin1Char('/') + path;
    port.Identity = Identify_Serial_Port(port.Path, roots.Dev, roots.Sys);
    const QByteArray native = QFile::encodeName(port.Path);
    port.Exists = ::access(native.constData(), F_OK) == 0;
    if (!port.Exists) {
        port.Access_Problem = Port_Open_Problem(port.Path, ENOENT).Reason;
        return port;
    }
    port.Holders = Port_Holders(port.Path);
    // AT_EACCESS checks the effective user, as an open would; plain access() goes by the real one.
    port.May_Open = ::faccessat(AT_FDCWD, native.constData(), R_OK | W_OK, AT_EACCESS) == 0;
    if (!port.May_Open) {
        // errno still belongs to faccessat, so no other call may come between.
        const Port_Problem problem = Port_Open_Problem(port.Path, errno);
        port.Access_Problem = problem.Advice.isEmpty() ? problem.Reason : problem.Advice;
    }
    return port;
}

std::vector<Scanned_Port> List_Serial_Ports(const Scan_Roots& roots)
{
    const QString sys = roots.Sys;
    const QStringList names =
        Get_COM_Ports(roots.Dev, [sys](const QString& path) { return Presence_Without_Opening(path, sys); });
    std::vector<Scanned_Port> ports;
    for (const QString& name : names)
        ports.push_back(Describe_Port(roots.Dev + QLatin1Char('/') + name, roots));
    return ports;
}
