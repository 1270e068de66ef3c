/*
 * Picks the firmware file and size limit for a channel, judges a candidate from its file
 * information alone, and installs a chosen file through memory. The check and the installation
 * share no state: the installation tests the bytes it has read, so it does not rely on an earlier
 * check.
 */
#include "Firmware_Check.h"

#include "Memory_Map.h"
#include "Write_File_Atomic.h"

#include <QFile>
#include <QFileInfo>

Firmware_Need Firmware_For_Channel(int form_type)
{
    // Any value but 1 selects the serial file.
    if (form_type == 1)
        return {Memory_Map::Ethernet_Firmware_Name, qint64(Memory_Map::Ethernet_Firmware_Max)};
    return {Memory_Map::Serial_Firmware_Name, qint64(Memory_Map::Serial_Firmware_Max)};
}

bool Operation_Writes_Firmware(int operation)
{
    return operation == 0 || operation == 1;
}

Firmware_Check Check_Firmware_File(const QString& path, qint64 limit)
{
    Firmware_Check check;
    check.Path = path;
    check.Limit = limit;
    const QFileInfo info(path);
    if (!info.isFile()) {
        check.Problem = Firmware_Problem::Missing;
        return check;
    }
    check.Size = info.size();
    // The first match wins: an empty file that the user cannot read is reported as Empty, not
    // Unreadable.
    if (check.Size == 0)
        check.Problem = Firmware_Problem::Empty;
    else if (check.Size > limit)
        check.Problem = Firmware_Problem::Too_Large;
    else if (!info.isReadable())
        check.Problem = Firmware_Problem::Unreadable;
    return check;
}

Result<> Install_Firmware_File(const QString& source, const QString& target, qint64 limit)
{
    QFile file(source);
    if (!file.open(QIODevice::ReadOnly))
        return Fail(QStringLiteral("%1: %2").arg(source, file.errorString()));
    // One byte past the limit is enough to tell a file that grew too large.
    const QByteArray bytes = file.read(limit + 1);
    // Tested before emptiness, because a failed read also returns no bytes and would pass for an
    // empty file.
    if (file.error() != QFileDevice::NoError)
        return Fail(QStringLiteral("%1: %2").arg(source, file.errorString()));
    if (bytes.isEmpty())
        return Fail(QStringLiteral("%1: the file is empty").arg(source));
    if (bytes.size() > limit)
        return Fail(QStringLiteral("%1: the file is larger than %2 bytes").arg(source).arg(limit));
    return Write_File_Atomic(target, bytes);
}
