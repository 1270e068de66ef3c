/*
 * Writes through QSaveFile, which leaves the target alone until commit() succeeds, and turns each
 * failing step into a message with the path.
 */
#include "Write_File_Atomic.h"

#include <QDir>
#include <QSaveFile>

namespace {

Failure File_Failure(const QString& path, const QString& reason)
{
    return Fail(QDir::toNativeSeparators(path) + QStringLiteral(": ") + reason);
}

} // namespace

Result<> Write_File_Atomic(const QString& path, const QByteArray& data)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return File_Failure(path, file.errorString());
    if (file.write(data) != data.size()) {
        // Taken before cancelling, so that the message gives the write's own error.
        const QString reason = file.errorString();
        file.cancelWriting();
        return File_Failure(path, reason);
    }
    if (!file.commit())
        return File_Failure(path, file.errorString());
    return {};
}
