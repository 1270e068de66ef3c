// LanFlash: writes the files of a job into a device over UDP. Started
// without arguments it carries out "LanFlash.xml" in the data folder
// (beside the program, or the user's own when that cannot be written).
#include "Data_Folder.h"
#include "Job_Runner.h"
#include "LanFlash_Job_File.h"
#include "ULanFlash.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QTimer>

#include <cstdio>

namespace {

void Print_Line(const QString& line)
{
    std::printf("%s\n", line.toLocal8Bit().constData());
    std::fflush(stdout);
}

struct Options
{
    QString job_path;
    Lan_Client_Timing timing;
    int close_after_ms = 2000;
};

Options Parse_Options(const QApplication& app)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Writes firmware and configuration files into a device over UDP, "
                       "as the job file LanFlash.xml in the data folder says."));
    parser.addHelpOption();
    parser.addVersionOption();
    const QCommandLineOption job({QStringLiteral("j"), QStringLiteral("job")},
                                 QStringLiteral("Job file to carry out instead of LanFlash.xml."),
                                 QStringLiteral("path"));
    const QCommandLineOption timeout(QStringLiteral("reply-timeout-ms"),
                                     QStringLiteral("Wait for a reply (300)."), QStringLiteral("ms"));
    const QCommandLineOption sends(QStringLiteral("attempts"),
                                   QStringLiteral("Sends of one request in all (8)."), QStringLiteral("n"));
    const QCommandLineOption close(QStringLiteral("close-after-ms"),
                                   QStringLiteral("Time the outcome stays on screen (2000)."),
                                   QStringLiteral("ms"));
    parser.addOptions({job, timeout, sends, close});
    parser.process(app);
    Options o;
    o.job_path = parser.isSet(job) ? parser.value(job)
                                   : Choose_Data_Folder(QCoreApplication::applicationDirPath()).Path
                                         + QStringLiteral("/LanFlash.xml"); // where the configurator wrote it
    if (parser.isSet(timeout))
        o.timing.reply_timeout_ms = qMax(1, parser.value(timeout).toInt());
    if (parser.isSet(sends))
        o.timing.max_sends = qMax(1, parser.value(sends).toInt());
    if (parser.isSet(close))
        o.close_after_ms = qMax(0, parser.value(close).toInt());
    return o;
}

// Runs the job with the window alive; the exit status tells whether every
// operation succeeded.
bool Run_Job(const Options& options, TFLanFlash& window)
{
    const Result<LanFlash_Job> read = Read_LanFlash_Job(options.job_path);
    if (!read.Is_Ok()) {
        window.Show_Error(read.Error_Message());
        Print_Line(QStringLiteral("LanFlash: FAILED: ") + read.Error_Message());
        return false;
    }
    QStringList labels;
    for (int i = 0; i < read.Value().operations.size(); ++i)
        labels << Operation_Label(i, read.Value().operations[i]);
    window.Show_Job(read.Value().title, labels);

    Job_Runner runner(read.Value(), options.timing);
    runner.pump = [] { QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents); };
    int running = -1;
    runner.on_progress = [&](int op, qint64 done, qint64 total) {
        if (op != running)
            window.Show_Running(running = op);
        window.Show_Progress(done, total);
    };
    runner.on_outcome = [&](int op, const Operation_Outcome& o) {
        window.Show_Outcome(op, o.ok, o.message);
        Print_Line(QStringLiteral("operation %1: %2: %3")
                       .arg(labels[op], o.ok ? QStringLiteral("OK") : QStringLiteral("FAILED"), o.message));
    };
    const bool ok = runner.Run();
    window.Show_End(ok);
    Print_Line(ok ? QStringLiteral("LanFlash: all operations done") : QStringLiteral("LanFlash: FAILED"));
    return ok;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("LanFlash"));
    QCoreApplication::setApplicationVersion(QStringLiteral("1.000"));
    const Options options = Parse_Options(app);

    TFLanFlash window;
    window.show();
    int status = 1;
    QTimer::singleShot(0, [&] {
        status = Run_Job(options, window) ? 0 : 1;
        QTimer::singleShot(options.close_after_ms, &app, &QCoreApplication::quit);
    });
    app.exec();
    return status;
}
