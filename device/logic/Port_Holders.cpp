/*
 * Finds the processes that hold a device by reading /proc. Port_Holders resolves the path, asks
 * the kernel's lock table, and searches the open descriptors of the processes when that yields no
 * pid. What remains after dropping its own pid is sorted, freed of duplicates and given names.
 */
#include "Port_Holders.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <sys/stat.h>
#include <sys/sysmacros.h>

namespace {

// "1: FLOCK  ADVISORY  WRITE 1234 00:05:87 0 EOF": pid, then the lock's file
// as hexadecimal major:minor of its file system and the decimal inode.
QList<qint64> Lock_Holders(const struct stat& device)
{
    QFile locks(QStringLiteral("/proc/locks"));
    QList<qint64> pids;
    if (!locks.open(QIODevice::ReadOnly))
        return pids;
    // st_dev is the file system the device node lies on, not the device's own number, because the
    // lock table identifies files that way.
    const QString wanted = QStringLiteral("%1:%2:%3")
                               .arg(major(device.st_dev), 2, 16, QLatin1Char('0'))
                               .arg(minor(device.st_dev), 2, 16, QLatin1Char('0'))
                               .arg(quint64(device.st_ino));
    for (const QByteArray& line : locks.readAll().split('\n')) {
        const QStringList fields = QString::fromLatin1(line).split(QLatin1Char(' '), Qt::SkipEmptyParts);
        // "->" in the second field marks a process still waiting for the lock, not holding it. The
        // size check also skips the empty piece after the last newline.
        if (fields.size() >= 6 && fields[1] != QLatin1String("->") && fields[5] == wanted)
            pids << fields[4].toLongLong();
    }
    return pids;
}

QList<qint64> Open_Holders(const QString& target)
{
    QList<qint64> pids;
    for (const QString& entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        bool number = false;
        const qint64 pid = entry.toLongLong(&number);
        if (!number)
            continue;
        const QDir fds(QStringLiteral("/proc/%1/fd").arg(entry));
        // QDir::System is needed for links that lead to device files. A folder this user may not
        // read gives an empty list, so that process is passed over.
        const QStringList links = fds.entryList(QDir::System | QDir::Files | QDir::NoDotAndDotDot);
        if (std::any_of(links.begin(), links.end(), [&](const QString& fd) {
                return QFileInfo(fds.filePath(fd)).symLinkTarget() == target;
            }))
            pids << pid;
    }
    return pids;
}

QString Process_Name(qint64 pid)
{
    // The process may have ended since its pid was found; "?" then stands for its name.
    QFile comm(QStringLiteral("/proc/%1/comm").arg(pid));
    if (!comm.open(QIODevice::ReadOnly))
        return QStringLiteral("?");
    return QString::fromLocal8Bit(comm.readAll()).trimmed();
}

} // namespace

QStringList Port_Holders(const QString& device_path)
{
    const QString canonical = QFileInfo(device_path).canonicalFilePath();
    const QString target = canonical.isEmpty() ? device_path : canonical;
    struct stat device
    {};
    QList<qint64> pids;
    if (::stat(QFile::encodeName(target).constData(), &device) == 0)
        pids = Lock_Holders(device);
    if (pids.isEmpty())
        pids = Open_Holders(target);
    pids.removeAll(QCoreApplication::applicationPid());
    std::sort(pids.begin(), pids.end());
    // A process with two locks appears twice; unique drops neighbours alone, hence the sort before
    // it: 40, 12, 12 becomes 12, 40.
    pids.resize(std::unique(pids.begin(), pids.end()) - pids.begin());
    QStringList holders;
    for (qint64 pid : pids)
        holders << QStringLiteral("%1 (pid %2)").arg(Process_Name(pid)).arg(pid);
    return holders;
}
