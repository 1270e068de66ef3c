// Times the loading of large language files: 100 000 entry lines, and one
// line of 1 MB. Prints one line per case; not part of the tests.
#include "ULanguage.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>

namespace {

double Load_Ms(const QString& path, int repeats)
{
    QElapsedTimer clock;
    clock.start();
    for (int i = 0; i < repeats; ++i) {
        Load_Default_Texts();
        Load_Language_File(path);
    }
    return double(clock.nsecsElapsed()) / 1e6 / repeats;
}

void Write(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    if (f.open(QIODevice::WriteOnly))
        f.write(bytes);
}

} // namespace

int main()
{
    QTemporaryDir dir;
    QByteArray many;
    for (int i = 0; i < 100000; ++i)
        many += "STR" + QByteArray::number(i % 1200) + " = text number " + QByteArray::number(i)
                + " /#/ comment\r\n";
    const QString many_path = dir.filePath(QStringLiteral("many.lng"));
    Write(many_path, many);

    const QByteArray long_line = "STR5 = " + QByteArray(1024 * 1024, 'x') + "\r\n";
    const QString long_path = dir.filePath(QStringLiteral("long.lng"));
    Write(long_path, long_line);

    std::printf("100000 lines (%lld bytes): %.1f ms\n", qlonglong(many.size()), Load_Ms(many_path, 5));
    std::printf("one line of 1 MB: %.1f ms\n", Load_Ms(long_path, 5));
    return 0;
}
