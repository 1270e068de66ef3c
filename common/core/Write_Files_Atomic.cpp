#include "Write_Files_Atomic.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

Write_Files_Hook Hook = nullptr;

void Step_Done(Write_Files_Step step)
{
    if (Hook)
        Hook(step);
}

QByteArray Native(const QString& path)
{
    return QFile::encodeName(path);
}

Failure Path_Failure(const QString& path, const QString& reason)
{
    return Fail(QDir::toNativeSeparators(path) + QStringLiteral(": ") + reason);
}

QString System_Reason()
{
    return QString::fromLocal8Bit(std::strerror(errno));
}

// Where the folder's temporaries lie: beside it, hidden, named after it.
QString Temporary_Prefix(const QFileInfo& folder)
{
    return QLatin1Char('.') + folder.fileName() + QStringLiteral(".new-");
}

QString Aside_Prefix(const QFileInfo& folder)
{
    return QLatin1Char('.') + folder.fileName() + QStringLiteral(".old-");
}

// Repairs what a writer killed mid-way left beside the folder: a staged
// folder never swapped in, or the old folder swapped out but not removed
// is removed; an old folder moved aside while no folder stands in its
// place is put back.
void Remove_Leftovers(const QFileInfo& folder)
{
    QDir parent = folder.dir();
    const QDir::Filters filters = QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot;
    for (const QString& name : parent.entryList({Aside_Prefix(folder) + QLatin1Char('*')}, filters)) {
        if (!QFileInfo::exists(folder.absoluteFilePath()))
            parent.rename(name, folder.fileName());
        else
            QDir(parent.filePath(name)).removeRecursively();
    }
    for (const QString& name : parent.entryList({Temporary_Prefix(folder) + QLatin1Char('*')}, filters))
        QDir(parent.filePath(name)).removeRecursively();
}

// The staged folder gets the old folder's permissions (mkdtemp makes it
// private), or those of a new folder.
void Copy_Mode(const QString& folder, const QByteArray& staged)
{
    struct stat old = {};
    if (::stat(Native(folder).constData(), &old) == 0) {
        ::chmod(staged.constData(), old.st_mode & 07777);
        return;
    }
    const mode_t mask = ::umask(0);
    ::umask(mask);
    ::chmod(staged.constData(), 0777 & ~mask);
}

bool Write_Whole(const QString& path, const QByteArray& data)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(data) != data.size() || !file.flush())
        return false;
    return ::fsync(file.handle()) == 0;
}

// The folder's entries that the write does not replace stay: each is
// linked into the staged folder (the serial updater's read-back files,
// anything the user keeps there).
Result<> Link_Others(const QString& folder, const QString& staged, const QStringList& replaced)
{
    const QStringList entries =
        QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    for (const QString& name : entries) {
        if (replaced.contains(name))
            continue;
        const QString from = folder + QLatin1Char('/') + name;
        const QString to = staged + QLatin1Char('/') + name;
        if (::link(Native(from).constData(), Native(to).constData()) != 0 && !QFile::copy(from, to))
            return Path_Failure(from, QStringLiteral("cannot keep it beside the new files"));
    }
    return {};
}

// Puts `staged` where `folder` stands in one step; afterwards `staged`
// names the old folder. Where the file system cannot exchange two names
// (EINVAL: a network file system), the old folder is moved aside first; a
// kill between the two renames then leaves no folder, which the next
// write's Remove_Leftovers repairs.
Result<> Exchange(const QString& staged, const QString& folder)
{
    const QByteArray from = Native(staged);
    const QByteArray to = Native(folder);
    if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_EXCHANGE) == 0)
        return {};
    if (errno == ENOENT && !QFileInfo::exists(folder) && ::rename(from.constData(), to.constData()) == 0)
        return {};
    if (errno != EINVAL && errno != ENOSYS)
        return Path_Failure(folder, System_Reason());
    QByteArray aside = Native(QFileInfo(folder).dir().filePath(Aside_Prefix(QFileInfo(folder)) + "XXXXXX"));
    if (!::mkdtemp(aside.data()) || ::rename(to.constData(), aside.constData()) != 0)
        return Path_Failure(folder, System_Reason());
    if (::rename(from.constData(), to.constData()) != 0) {
        const QString reason = System_Reason();
        ::rename(aside.constData(), to.constData());
        return Path_Failure(folder, reason);
    }
    return {};
}

Result<> Check_Names(const QList<File_Contents>& files, QString& folder, QStringList& names)
{
    folder = QFileInfo(files.constFirst().Path).absolutePath();
    for (const File_Contents& file : files) {
        const QFileInfo info(file.Path);
        if (info.absolutePath() != folder)
            return Path_Failure(file.Path, QStringLiteral("not in the folder of the other files"));
        if (info.isDir())
            return Path_Failure(file.Path, QStringLiteral("a folder stands where the file goes"));
        names << info.fileName();
    }
    return {};
}

} // namespace

void Set_Write_Files_Hook(Write_Files_Hook hook)
{
    Hook = hook;
}

Result<> Write_Files_Atomic(const QList<File_Contents>& files)
{
    if (files.isEmpty())
        return {};
    QString folder;
    QStringList names;
    if (Result<> checked = Check_Names(files, folder, names); !checked)
        return checked;
    const QFileInfo folder_info(folder);
    Remove_Leftovers(folder_info);

    QByteArray pattern = Native(folder_info.dir().filePath(Temporary_Prefix(folder_info) + "XXXXXX"));
    if (!::mkdtemp(pattern.data()))
        return Path_Failure(folder, System_Reason());
    Copy_Mode(folder, pattern);
    const QString staged = QFile::decodeName(pattern);
    Step_Done(Write_Files_Step::Staged_Folder_Made);
    auto failed = [&staged](Failure failure) {
        QDir(staged).removeRecursively();
        return Result<>(std::move(failure));
    };
    for (int i = 0; i < files.size(); ++i) {
        if (!Write_Whole(staged + QLatin1Char('/') + names[i], files[i].Data))
            return failed(Path_Failure(files[i].Path, System_Reason()));
        Step_Done(Write_Files_Step::File_Staged);
    }
    if (Result<> linked = Link_Others(folder, staged, names); !linked)
        return failed(Failure{linked.Error_Message()});
    Step_Done(Write_Files_Step::Others_Linked);
    if (Result<> exchanged = Exchange(staged, folder); !exchanged)
        return failed(Failure{exchanged.Error_Message()});
    Step_Done(Write_Files_Step::Exchanged);
    // The staged name (or the one moved aside) now holds the old files.
    Remove_Leftovers(folder_info);
    Step_Done(Write_Files_Step::Old_Removed);
    return {};
}
