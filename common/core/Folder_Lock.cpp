/*
 * Ties a QLockFile to an object's lifetime. Take tries for the lock in short slices and hands back
 * a shared handle, or the failure that Not_Taken words from the lock file's error. The constructor
 * is private and runs only after a successful try, so the destructor can unlock without asking;
 * the lock is held until the last copy of the handle goes.
 */
#include "Folder_Lock.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QLockFile>

namespace {

constexpr int Stop_Poll_Ms = 100;

QString Holder_Text(const QLockFile& file)
{
    qint64 pid = 0;
    QString host;
    QString program;
    // The details cannot always be read, for instance when the holder lets go just now, so the
    // message falls back to a general name.
    if (!file.getLockInfo(&pid, &host, &program))
        return QStringLiteral("another program");
    return QStringLiteral("%1 (pid %2 on %3)")
        .arg(program.isEmpty() ? QStringLiteral("a program") : program)
        .arg(pid)
        .arg(host.isEmpty() ? QStringLiteral("an unknown host") : host);
}

Failure Not_Taken(const QString& folder, const QLockFile& file, int wait_ms)
{
    const QString path = QDir::toNativeSeparators(folder);
    switch (file.error()) {
    case QLockFile::LockFailedError:
        return Fail(QStringLiteral("%1: the configuration is being changed by %2; gave up after %3 s, "
                                   "try again when it has finished")
                        .arg(path, Holder_Text(file))
                        .arg(wait_ms / 1000.0));
    case QLockFile::PermissionError:
        return Fail(QStringLiteral("%1: cannot create the lock file %2 (permission denied)")
                        .arg(path, Folder_Lock_Name));
    default:
        return Fail(QStringLiteral("%1: cannot create the lock file %2").arg(path, Folder_Lock_Name));
    }
}

} // namespace

Folder_Lock::Folder_Lock(std::unique_ptr<QLockFile> file) : File(std::move(file)) {}

Folder_Lock::~Folder_Lock()
{
    File->unlock();
}

Result<std::shared_ptr<Folder_Lock>> Folder_Lock::Take(const QString& folder, int wait_ms,
                                                       const std::atomic<int>* stop)
{
    auto file = std::make_unique<QLockFile>(folder + QLatin1Char('/') + Folder_Lock_Name);
    // Only a holder that is gone counts as stale, however long it holds:
    // a slow writer is waited for, never overrun.
    file->setStaleLockTime(0);
    const QDeadlineTimer deadline(wait_ms);
    for (;;) {
        if (stop && stop->load() != 0)
            return Fail(QStringLiteral("%1: stopped by a signal while waiting for the configuration's lock")
                            .arg(QDir::toNativeSeparators(folder)));
        // Short slices let a stop be noticed between tries: a wait of 250 ms is tried as 100, 100
        // and 50.
        const int slice = int(qMin<qint64>(Stop_Poll_Ms, deadline.remainingTime()));
        if (file->tryLock(slice))
            return std::shared_ptr<Folder_Lock>(new Folder_Lock(std::move(file)));
        // Only a lock held by someone else is worth another try; a permission or other error ends
        // the wait at once.
        if (file->error() != QLockFile::LockFailedError || deadline.hasExpired())
            return Not_Taken(folder, *file, wait_ms);
    }
}
