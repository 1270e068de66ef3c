// The LanFlash program as the configurator starts it, against the
// simulated device's Ethernet boot loader.
#include "Eth_Boot_Loader.h"
#include "LanFlash_Job.h"
#include "Test_Paths.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <csignal>
#include <gtest/gtest.h>

namespace {

// What one finished run left behind. Run_LanFlash fills it by position, and output and errors
// share a type, so a changed field order would swap them without a compiler error. The defaults
// read as a failed run: -1 and CrashExit.
struct Program_Run
{
    int exit_code = -1;
    QString output;
    QString errors;
    QProcess::ExitStatus exit_status = QProcess::CrashExit;
};

QString Program()
{
    return Portable_Dir() + QStringLiteral("/LanFlash");
}

// Fits only runs that end by themselves; a test that has to act on a running program starts its
// own QProcess. The 60 s limit is an EXPECT because an ASSERT cannot be used in a function that
// returns a value. On a timeout the result is still returned, and the QProcess destructor kills
// the program.
Program_Run Run_LanFlash(const QStringList& args,
                         const QProcessEnvironment& env = QProcessEnvironment::systemEnvironment())
{
    QProcess p;
    p.setProcessEnvironment(env);
    p.start(Program(), args);
    EXPECT_TRUE(p.waitForFinished(60000));
    return {p.exitCode(), QString::fromLocal8Bit(p.readAllStandardOutput()),
            QString::fromLocal8Bit(p.readAllStandardError()), p.exitStatus()};
}

// Reads channel of a running program until text shows; false after 30 s.
bool Wait_For_Text(QProcess& p, QProcess::ProcessChannel channel, const QString& text, QByteArray& seen)
{
    // waitForReadyRead wakes for the current read channel; without this, a wait for standard error
    // would sleep out its 100 ms slices while data was there.
    p.setReadChannel(channel);
    QElapsedTimer clock;
    clock.start();
    while (!QString::fromLocal8Bit(seen).contains(text) && clock.elapsed() < 30000) {
        p.waitForReadyRead(100);
        // Reading takes the bytes out of the process, so they are kept in seen, and the caller
        // appends what comes later to get the full text. The search covers all of seen, so text
        // split over two reads is still found.
        seen += channel == QProcess::StandardOutput ? p.readAllStandardOutput() : p.readAllStandardError();
    }
    return QString::fromLocal8Bit(seen).contains(text);
}

QString Last_Line(const QString& text)
{
    // trimmed drops the final newline, so "a\nb\n" gives "b" and not an empty line. Splitting
    // empty text still yields one element, so constLast has something to return.
    return text.trimmed().split(QLatin1Char('\n')).constLast();
}

// A configuration-only job in dir, its two image files beside it, aimed at
// port on 127.0.0.1.
QString Put_Job(const QTemporaryDir& dir, uint16_t port, const QByteArray& k1, const QByteArray& k2)
{
    // QFile creates no folders, so the path has to exist before the images are opened for writing.
    QDir(dir.path()).mkpath(QStringLiteral("PROJECTS/p/bin"));
    for (auto [name, bytes] :
         {std::pair{"PROJECTS/p/bin/bankK1.bin", k1}, std::pair{"PROJECTS/p/bin/bankK2.bin", k2}}) {
        QFile f(dir.filePath(QLatin1String(name)));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    LanFlash_Job_Input in;
    in.IP_Address = QStringLiteral("127.0.0.1");
    in.Operation = 2;
    in.Read_Back = true;
    in.Master_Dir = dir.filePath(QStringLiteral("MASTER"));
    in.Project_Dir = dir.filePath(QStringLiteral("PROJECTS/p"));
    // The job as written, with the boot port of this test's device.
    const QString job_path = dir.filePath(QStringLiteral("LanFlash.xml"));
    QByteArray job = LanFlash_Job_Bytes(in);
    // The port is patched into the finished bytes: for a device on port 40123, "2008" becomes
    // "40123".
    job.replace("2008", QByteArray::number(port));
    // f is flushed and closed when the function returns, so a program started afterwards reads the
    // whole job.
    QFile f(job_path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(job);
    return job_path;
}

} // namespace

TEST(LanFlash_Program, Carries_Out_The_Job_And_Reports_Each_Operation)
{
    QTemporaryDir dir;
    // The two images differ in size and content, so a swap or a wrong address shows in the memory
    // checks below.
    const QByteArray k1(2048, char(0x5A));
    const QByteArray k2 = QByteArray::fromHex("0311FF05");
    Eth_Boot_Loader device;
    QString error;
    // Port 0 lets the system pick a free port. Binding comes before Put_Job because the job has to
    // name the port that was picked.
    ASSERT_TRUE(device.Bind(QStringLiteral("127.0.0.1"), 0, &error));
    // Set before Start so that it is in force for the whole run; the job still has to end with 0.
    device.Faults.Drop_Every = 4;
    device.Start();
    const QString job_path = Put_Job(dir, device.Boot_Port(), k1, k2);

    // A success closes the window at once. No close time is given for a failure, so a failed job
    // would keep its window and run into the 60 s limit.
    const Program_Run run =
        Run_LanFlash({QStringLiteral("--job"), job_path, QStringLiteral("--reply-timeout-ms"),
                      QStringLiteral("50"), QStringLiteral("--close-after-ms"), QStringLiteral("0")});
    device.Stop();
    EXPECT_EQ(run.exit_code, 0) << run.output.toStdString();
    // One OK line for each of the two images.
    EXPECT_EQ(run.output.count(QStringLiteral(": OK: ")), 2) << run.output.toStdString();
    EXPECT_TRUE(run.output.contains(QStringLiteral("LanFlash: all operations done")));
    EXPECT_FALSE(run.errors.contains(QStringLiteral("error: "))) << run.errors.toStdString();
    EXPECT_EQ(device.Memory().mid(0x07000, 2048), k1);
    EXPECT_EQ(device.Memory().mid(0x80000, 4), k2);
    EXPECT_EQ(device.Application_Starts(), 1);
}

TEST(LanFlash_Program, A_Missing_Job_Fails_With_A_Message)
{
    QTemporaryDir dir;
    // The folder is empty, so the job file does not exist. The close time for a failure is needed
    // here: without it the window would stay open and the run would not end.
    const Program_Run run =
        Run_LanFlash({QStringLiteral("--job"), dir.filePath(QStringLiteral("LanFlash.xml")),
                      QStringLiteral("--close-after-ms"), QStringLiteral("0"),
                      QStringLiteral("--close-after-failure-ms"), QStringLiteral("0")});
    EXPECT_EQ(run.exit_code, 1);
    EXPECT_TRUE(run.output.contains(QStringLiteral("LanFlash: FAILED: cannot open the job file")))
        << run.output.toStdString();
    // Only the last line is checked, so other messages on standard error may come before it.
    EXPECT_TRUE(Last_Line(run.errors).startsWith(QStringLiteral("error: cannot open the job file")))
        << run.errors.toStdString();
}

// Without a display a window could not open: these answers never try.
TEST(LanFlash_Program, Answers_Help_Version_And_Bad_Command_Lines_Without_A_Window)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // With this platform and no display, creating the QApplication aborts the process, which the
    // exit status check below would show.
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    env.remove(QStringLiteral("DISPLAY"));
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    struct Case
    {
        QStringList args;
        int exit_code;
        const char* output_start; // nullptr: nothing on standard output
        const char* error_line;   // nullptr: nothing on standard error
    };
    const Case cases[] = {
        {{"--help"}, 0, "Usage: LanFlash [options]\n", nullptr},
        {{"--version"}, 0, "LanFlash " PLEXOR_VERSION "\n", nullptr},
        {{"--attempts", "abc"},
         2,
         nullptr,
         "LanFlash: --attempts: \"abc\" is not a whole number from 1 to 1000 (see --help)\n"},
        {{"--job", "a.xml", "b.xml"}, 2, nullptr, "LanFlash: unexpected argument \"b.xml\" (see --help)\n"},
        {{"--bogus"}, 2, nullptr, "LanFlash: Unknown option 'bogus'. (see --help)\n"},
    };
    for (const Case& c : cases) {
        const Program_Run run = Run_LanFlash(c.args, env);
        const std::string name = c.args.join(QLatin1Char(' ')).toStdString();
        // The exit code means something only after a normal exit, so this is checked as well.
        EXPECT_EQ(run.exit_status, QProcess::NormalExit) << name;
        EXPECT_EQ(run.exit_code, c.exit_code) << name << ": " << run.errors.toStdString();
        if (c.output_start) {
            EXPECT_TRUE(run.output.startsWith(QLatin1String(c.output_start)))
                << name << ": " << run.output.toStdString();
        } else {
            EXPECT_TRUE(run.output.isEmpty()) << name << ": " << run.output.toStdString();
        }
        // Standard error is compared whole, so one stray warning fails the case; standard output
        // is compared by its start, as the help text goes on after its first line.
        EXPECT_EQ(run.errors, QLatin1String(c.error_line ? c.error_line : "")) << name;
    }
}

TEST(LanFlash_Program, A_Failed_Job_Waits_For_The_User_And_Ends_Cleanly_On_SIGTERM)
{
    QTemporaryDir dir;
    QProcess p;
    // No close times are given, so this also covers the default of keeping a failure on screen.
    p.start(Program(), {QStringLiteral("--job"), dir.filePath(QStringLiteral("LanFlash.xml"))});
    QByteArray errors;
    ASSERT_TRUE(Wait_For_Text(p, QProcess::StandardError, QStringLiteral("error: "), errors));
    EXPECT_EQ(p.state(), QProcess::Running) << "a failure stays on screen";
    p.terminate();
    ASSERT_TRUE(p.waitForFinished(30000));
    EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
    // The failure's own status, not the 3 of a stopped job: the signal came after the job had
    // ended.
    EXPECT_EQ(p.exitCode(), 1);
    // With the rest added, the last line has to be the job's failure still, so ending by signal
    // may print no further error after it.
    errors += p.readAllStandardError();
    EXPECT_TRUE(Last_Line(QString::fromLocal8Bit(errors))
                    .startsWith(QStringLiteral("error: cannot open the job file")))
        << errors.toStdString();
}

// SIGTERM, SIGINT and SIGHUP (a closed terminal) end a job as closing the
// window does, with the same status.
TEST(LanFlash_Program, An_End_Signal_During_A_Job_Stops_It_Cleanly)
{
    for (const int signo : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(signo);
        QTemporaryDir dir;
        // Port 9 (discard): nobody answers, so the job would wait for minutes.
        const QString job_path = Put_Job(dir, 9, QByteArray(2048, char(1)), QByteArray(4, char(2)));
        QProcess p;
        p.start(Program(), {QStringLiteral("--job"), job_path, QStringLiteral("--reply-timeout-ms"),
                            QStringLiteral("60000")});
        QByteArray output;
        // The signal is sent only once the job has announced itself, so that it meets a running
        // job and not a program still starting.
        ASSERT_TRUE(Wait_For_Text(p, QProcess::StandardOutput, QStringLiteral("LanFlash: job "), output));
        ::kill(pid_t(p.processId()), signo);
        // The 30 s limit is half the reply timeout of 60 s, so a program that first sat out its
        // wait for a reply would fail here.
        ASSERT_TRUE(p.waitForFinished(30000));
        EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(p.exitCode(), 3);
        EXPECT_EQ(Last_Line(QString::fromLocal8Bit(p.readAllStandardError())),
                  QStringLiteral("error: stopped before the job ended"));
        // Wait_For_Text has already taken the first part of the output; this adds the remainder.
        output += p.readAllStandardOutput();
        EXPECT_TRUE(
            output.contains("operation 1 bankK1.bin -> 0x07000: FAILED: stopped before the job ended"))
            << output.toStdString();
    }
}
