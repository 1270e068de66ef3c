#pragma once
// Helpers shared by the fuzz targets: most parsers read a file by path, so
// each input is written to one scratch file of the process first.
#include <QByteArray>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

inline QString Fuzz_Scratch_File(const uint8_t* data, size_t size, const char* name)
{
    static QTemporaryDir dir;
    const QString path = dir.filePath(QString::fromLatin1(name));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        std::abort();
    file.write(reinterpret_cast<const char*>(data), static_cast<qint64>(size));
    file.close();
    return path;
}

// A property a target checks: a violation is a crash the fuzzer reports.
inline void Fuzz_Check(bool holds)
{
    if (!holds)
        std::abort();
}
