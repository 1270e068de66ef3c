// Times LanFlash's reading of damaged job files nested 100 000 levels
// deep (700 KB): the configurator's job with the nesting inside one of
// its values, and the same file cut off before the nesting closes.
// Prints one line per case; not part of the tests.
#include "LanFlash_Job.h"
#include "LanFlash_Job_File.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>

namespace {

constexpr int Levels = 100000;
constexpr int Repeats = 5;

void Write(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    if (f.open(QIODevice::WriteOnly))
        f.write(bytes);
}

// Milliseconds per reading, and whether the reading gave a job.
void Time_Reading(const char* name, const QString& path, qint64 size)
{
    QElapsedTimer clock;
    clock.start();
    bool loaded = false;
    for (int i = 0; i < Repeats; ++i)
        loaded = Read_LanFlash_Job(path).Is_Ok();
    const double ms = double(clock.nsecsElapsed()) / 1e6 / Repeats;
    std::printf("%s (%lld bytes): %s in %.1f ms\n", name, qlonglong(size), loaded ? "loaded" : "failed", ms);
}

} // namespace

int main()
{
    QTemporaryDir dir;
    LanFlash_Job_Input input;
    input.ip_address = QStringLiteral("192.168.2.205");
    input.master_dir = QStringLiteral("/opt/plexor/MASTER");
    input.project_dir = QStringLiteral("/opt/plexor/PROJECTS/Line 1");
    const QByteArray job = LanFlash_Job_Bytes(input);

    const QByteArray open = QByteArray("<n>").repeated(Levels);
    const QByteArray close = QByteArray("</n>").repeated(Levels);
    const qsizetype at = job.indexOf("</Ope_WID_Data>");
    const QByteArray nested = job.left(at) + open + close + job.mid(at);
    const QByteArray cut = job.left(at) + open;

    const QString nested_path = dir.filePath(QStringLiteral("nested.xml"));
    const QString cut_path = dir.filePath(QStringLiteral("cut.xml"));
    Write(nested_path, nested);
    Write(cut_path, cut);
    Time_Reading("nested 100000 levels", nested_path, nested.size());
    Time_Reading("cut off 100000 levels deep", cut_path, cut.size());
    return 0;
}
