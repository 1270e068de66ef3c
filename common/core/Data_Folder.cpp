/*
 * Decides which folder holds the data by trying candidates in order, with the write check passed
 * in as a function so that a caller can replace it. The default check creates the folder and a
 * probe file, while Could_Write_Folder answers from what already exists and leaves the disk
 * untouched.
 */
#include "Data_Folder.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryFile>

#include <unistd.h>

namespace {

QString Without_Trailing_Separator(QString path)
{
    // The size test keeps the root: "/opt/x//" becomes "/opt/x", but "/" stays "/".
    while (path.size() > 1 && path.endsWith(u'/'))
        path.chop(1);
    return path;
}

} // namespace

bool Can_Write_Folder(const QString& folder)
{
    if (folder.isEmpty() || !QDir().mkpath(folder))
        return false;
    QTemporaryFile probe(folder + QStringLiteral("/.plexor_write_probe_XXXXXX"));
    return probe.open(); // removed again when probe goes
}

bool Could_Write_Folder(const QString& folder)
{
    if (folder.isEmpty())
        return false;
    QFileInfo existing(QDir::cleanPath(QDir(folder).absolutePath()));
    // Climbs to the nearest existing ancestor; if that is a plain file, the isDir test below
    // refuses it.
    while (!existing.exists() && !existing.isRoot())
        existing = QFileInfo(existing.absolutePath());
    // access() also tells a read-only mount, which permission bits do not.
    return existing.isDir()
           && ::access(QFile::encodeName(existing.absoluteFilePath()).constData(), W_OK) == 0;
}

QString Per_User_Data_Folder()
{
    QString base = qEnvironmentVariable("XDG_DATA_HOME");
    if (base.isEmpty() || !QDir::isAbsolutePath(base))
        base = QDir::homePath() + QStringLiteral("/.local/share");
    return Without_Trailing_Separator(base) + QStringLiteral("/plexor");
}

Data_Folder Choose_Data_Folder(const QString& program_dir, const QString& per_user_dir,
                               const Folder_Write_Check& can_write)
{
    const QString programs = Without_Trailing_Separator(program_dir);
    const bool installed = QFileInfo::exists(programs + u'/' + Per_User_Marker_Name);
    // The marker is tested first, so a marked program folder is never probed.
    if (!installed && can_write(programs))
        return {programs, false, true};
    const QString own = Without_Trailing_Separator(per_user_dir);
    if (can_write(own))
        return {own, true, true};
    return {programs, false, false};
}

Data_Folder Choose_Data_Folder(const QString& program_dir)
{
    return Choose_Data_Folder(program_dir, Per_User_Data_Folder());
}
