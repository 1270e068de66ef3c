/*
 * Finds the group that owns a serial device and words the advice to join it.
 */
#include "Port_Hint.h"

#include <QFile>
#include <grp.h>
#include <sys/stat.h>

namespace {

// The worker opens a name without "/" in /dev; the hint looks at the same device.
QString Device_Path(const QString& port)
{
    return port.contains(QLatin1Char('/')) ? port : QStringLiteral("/dev/") + port;
}

} // namespace

QString Port_Group(const QString& port)
{
    struct stat st
    {};
    // stat follows symbolic links, so a linked name yields the group of the device itself.
    if (::stat(QFile::encodeName(Device_Path(port)).constData(), &st) != 0)
        return {};
    const struct group* g = ::getgrgid(st.st_gid);
    // A group id without an entry in the group database is given as its number.
    return g ? QString::fromLocal8Bit(g->gr_name) : QString::number(st.st_gid);
}

QString Port_Permission_Hint(const QString& port)
{
    QString group = Port_Group(port);
    if (group.isEmpty())
        group = QStringLiteral("dialout");
    // The group stands twice in the text, and the one argument fills both places.
    return QStringLiteral("hint: permission denied on %1; add your user to the group '%2' "
                          "(sudo usermod -aG %2 $USER) and log in again")
        .arg(Device_Path(port), group);
}
