/*
 * Stores one device path as a line of UTF-8 text and uses it to reorder the port list that a scan
 * produced.
 */
#include "Last_Port.h"

#include "Write_File_Atomic.h"

#include <QFile>
#include <QFileInfo>

namespace {

// A device path is short; a larger file is not ours to read whole.
constexpr qint64 Max_Line_Size = 4096;

} // namespace

QString Last_Port_File(const QString& data_folder)
{
    return data_folder + QStringLiteral("/Last_Port.txt");
}

QString Read_Last_Port(const QString& data_folder)
{
    QFile file(Last_Port_File(data_folder));
    // The isFile test comes first, so a folder or pipe of that name is never opened and simply
    // reads as no remembered port.
    if (!QFileInfo(file).isFile() || !file.open(QIODevice::ReadOnly))
        return QString();
    // Trimming drops the newline that Write_Last_Port appends, which would otherwise defeat the
    // exact comparison with an entry's Path.
    return QString::fromUtf8(file.readLine(Max_Line_Size)).trimmed();
}

Result<> Write_Last_Port(const QString& data_folder, const QString& path)
{
    return Write_File_Atomic(Last_Port_File(data_folder), path.toUtf8() + '\n');
}

QList<Serial_Port_Entry> Propose_Last_Port_First(QList<Serial_Port_Entry> entries, const QString& last_path,
                                                 const QString& Dev_Root)
{
    if (last_path.isEmpty())
        return entries;
    for (int i = 0; i < entries.size(); ++i) {
        if (entries[i].Path == last_path) {
            entries.move(i, 0);
            return entries;
        }
    }
    // The added slash keeps a path such as "/dev2/x" from counting as inside "/dev".
    if (!last_path.startsWith(Dev_Root + u'/') && QFileInfo::exists(last_path))
        entries.prepend({last_path, last_path});
    return entries;
}
