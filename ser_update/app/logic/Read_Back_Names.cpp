/*
 * Builds read-back names from a path and a time, and creates the file at once so that its name is
 * taken.
 */
#include "Read_Back_Names.h"

#include <QFileInfo>
#include <QTemporaryFile>

QString Read_Back_Stamp(const QDateTime& when)
{
    return when.toString(QStringLiteral("yyyyMMddhhmmsszzz"));
}

QString Firm_Read_Back_Stem(const QString& firm_file, const QDateTime& when)
{
    // For "/a/fw.bin" the last "/" is at 2, so left(3) keeps "/a/". Without a "/" the index is -1,
    // left(0) is empty and the name is relative to the current folder.
    const QString folder = firm_file.left(firm_file.lastIndexOf(QLatin1Char('/')) + 1);
    return folder + QStringLiteral("USB") + Read_Back_Stamp(when);
}

QString Proj_Read_Back_Stem(const QString& proj_file, const QDateTime& when)
{
    return proj_file + QStringLiteral("ParGen_") + Read_Back_Stamp(when);
}

Result<QString> Reserve_Read_Back_File(const QString& stem)
{
    // QTemporaryFile creates its file with O_CREAT | O_EXCL and tries
    // another suffix when the name is taken.
    QTemporaryFile file(stem + QStringLiteral("-XXXXXX.b79"));
    // Otherwise the file would be deleted when this local object is destroyed on return.
    file.setAutoRemove(false);
    if (!file.open()) {
        const QString folder = QFileInfo(stem).absolutePath();
        return Fail(
            QStringLiteral("cannot create a read-back file in %1: %2").arg(folder, file.errorString()));
    }
    return file.fileName();
}
