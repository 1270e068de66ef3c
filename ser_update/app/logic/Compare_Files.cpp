#include "Compare_Files.h"

#include <QFile>

namespace {

constexpr qint64 Piece_Size = 200;

bool Same_Prefix(QFile& source, QFile& read_back)
{
    qint64 left = source.size();
    while (left > 0) {
        const QByteArray want = source.read(qMin(Piece_Size, left));
        if (want.isEmpty())
            return false;
        if (read_back.read(want.size()) != want)
            return false;
        left -= want.size();
    }
    return true;
}

} // namespace

bool Compare_Files(const QString& source, const QString& read_back)
{
    bool equal = false;
    {
        QFile src(source);
        QFile back(read_back);
        if (src.open(QIODevice::ReadOnly) && back.open(QIODevice::ReadOnly))
            equal = Same_Prefix(src, back);
    }
    QFile::remove(read_back);
    return equal;
}
