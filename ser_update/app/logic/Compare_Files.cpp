/*
 * Compares two files piece by piece, holding one piece of each in memory, and stops at the first
 * failure.
 */
#include "Compare_Files.h"

#include <QFile>

namespace {

constexpr qint64 Piece_Size = 200;

Result<> Same_Prefix(QFile& source, QFile& read_back)
{
    const qint64 size = source.size();
    qint64 offset = 0;
    // A source of 450 bytes is read as 200, 200 and 50; an empty source skips the loop and
    // succeeds.
    while (offset < size) {
        const QByteArray want = source.read(qMin(Piece_Size, size - offset));
        if (want.isEmpty())
            return Fail(QStringLiteral("%1 could not be read at byte %2").arg(source.fileName()).arg(offset));
        const QByteArray got = read_back.read(want.size());
        // The bytes that did arrive are compared before the lengths, so a wrong byte in a short
        // piece is reported as a difference and not as an early end.
        for (qsizetype i = 0; i < got.size(); ++i)
            if (got[i] != want[i])
                return Fail(QStringLiteral("the device holds a different byte at offset %1").arg(offset + i));
        if (got.size() < want.size())
            return Fail(
                QStringLiteral("the read-back ends after %1 of %2 bytes").arg(offset + got.size()).arg(size));
        offset += want.size();
    }
    return {};
}

Result<> Compare_Open_Files(const QString& source, const QString& read_back)
{
    QFile src(source);
    if (!src.open(QIODevice::ReadOnly))
        return Fail(QStringLiteral("%1: %2").arg(source, src.errorString()));
    QFile back(read_back);
    if (!back.open(QIODevice::ReadOnly))
        return Fail(QStringLiteral("%1: %2").arg(read_back, back.errorString()));
    return Same_Prefix(src, back);
}

} // namespace

Result<> Compare_Files(const QString& source, const QString& read_back)
{
    // Both QFile objects are local to this call and closed when it returns, so the removal below
    // acts on a closed file.
    Result<> equal = Compare_Open_Files(source, read_back);
    QFile::remove(read_back);
    return equal;
}
