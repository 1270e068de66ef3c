// Starting an updater: the wait, a program that cannot start, a program
// that outlives the wait, the arguments it receives, and how it ended.
#include "Event_Loop_Wait.h"
#include "Simulated_Wait.h"
#include "Start_Program.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <csignal>

namespace {

// The pid of the running process whose command line is exactly these words.
qint64 Find_Process(const QStringList& command)
{
    const QByteArray wanted = command.join(QChar(0)).toUtf8() + '\0';
    const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs);
    for (const QString& entry : entries) {
        bool number = false;
        const qint64 pid = entry.toLongLong(&number);
        if (!number)
            continue;
        QFile cmdline(QStringLiteral("/proc/%1/cmdline").arg(entry));
        if (cmdline.open(QIODevice::ReadOnly) && cmdline.readAll() == wanted)
            return pid;
    }
    return 0;
}

} // namespace

TEST(Start_Program, Waits_For_A_Program_That_Ends_At_Once)
{
    const Result<Program_End> end = Start_Program(QStringLiteral("/bin/true"), {}, 0);
    ASSERT_TRUE(end.Is_Ok()) << end.Error_Message().toStdString();
    EXPECT_EQ(end.Value().How, Program_End_Kind::Exited);
    EXPECT_TRUE(end.Value().Succeeded());
}

TEST(Start_Program, Passes_Each_Argument_Unchanged_And_Returns_After_The_End)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString out = dir.filePath(QStringLiteral("args.txt"));
    // Words a shell would expand, split or run must arrive as written.
    const QStringList words = {QStringLiteral("/dev/ttyUSB0"),
                               QStringLiteral("FW "),
                               QStringLiteral("/tmp/a folder/sim48270.sim"),
                               QStringLiteral("$HOME"),
                               QStringLiteral("x; rm -rf y"),
                               QStringLiteral("\"quoted\"")};
    // The script sleeps a little before writing, so the file exists on
    // return only when Start_Program really waited for the end.
    QStringList arguments = {QStringLiteral("-c"),
                             QStringLiteral("sleep 0.3; printf '%s\\n' \"$@\" > \"$0\""), out};
    arguments += words;
    const Result<Program_End> end = Start_Program(QStringLiteral("/bin/sh"), arguments, 0);
    ASSERT_TRUE(end.Is_Ok()) << end.Error_Message().toStdString();
    EXPECT_EQ(end.Value().How, Program_End_Kind::Exited);
    QFile file(out);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(file.readAll()), words.join(QLatin1Char('\n')) + QLatin1Char('\n'));
}

TEST(Start_Program, Reports_A_Program_That_Cannot_Start)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString missing = dir.filePath(QStringLiteral("Ser_48270_Update"));
    const Result<Program_End> end = Start_Program(missing, {QStringLiteral("x")}, 0);
    ASSERT_FALSE(end.Is_Ok());
    EXPECT_TRUE(end.Error_Message().contains(missing)) << end.Error_Message().toStdString();
    EXPECT_TRUE(end.Error_Message().contains(QStringLiteral("No such file or directory")))
        << end.Error_Message().toStdString();
}

TEST(Start_Program, Leaves_A_Program_Running_That_Outlives_The_Wait)
{
    // A distinctive duration lets the test find its own sleeper again.
    const QStringList command = {QStringLiteral("/bin/sleep"), QStringLiteral("30.0417")};
    QElapsedTimer clock;
    clock.start();
    const Result<Program_End> end = Start_Program(command[0], {command[1]}, 0, 300);
    ASSERT_TRUE(end.Is_Ok()) << end.Error_Message().toStdString();
    EXPECT_EQ(end.Value().How, Program_End_Kind::Still_Running);
    EXPECT_FALSE(end.Value().Succeeded());
    EXPECT_GE(end.Value().Waited_Ms, 300);
    EXPECT_LT(clock.elapsed(), 10000);

    const qint64 pid = Find_Process(command);
    EXPECT_NE(pid, 0) << "the program was stopped when the wait ended";
    if (pid != 0)
        ::kill(static_cast<pid_t>(pid), SIGTERM);
}

// What the caller learns of a program that ended: its status or the signal
// that stopped it, and what it reported last: an "error:" line before any
// other, then standard output before standard error (where the toolkit's
// own diagnostics go); blank lines and surrounding blanks left out.
TEST(Start_Program, Tells_How_The_Program_Ended_And_Its_Last_Line)
{
    struct Case
    {
        const char* name;
        const char* script;
        Program_End_Kind how;
        int exit_status;
        int signal;
        const char* last_line;
    };
    const Case cases[] = {
        {"success, silent", "exit 0", Program_End_Kind::Exited, 0, 0, ""},
        {"error line on stderr", "echo 'started'; echo 'Error:  port busy ' >&2; echo 'done' >&2; exit 3",
         Program_End_Kind::Exited, 3, 0, "port busy"},
        {"error line on stdout before the toolkit's noise",
         "echo 'error: /dev/x does not exist'; echo 'sequence ended'; echo 'This plugin does not support "
         "propagateSizeHints()' >&2; exit 3",
         Program_End_Kind::Exited, 3, 0, "/dev/x does not exist"},
        {"stderr error line wins over stdout", "echo 'error: no reply' >&2; echo 'error: other'; exit 1",
         Program_End_Kind::Exited, 1, 0, "no reply"},
        {"stdout before stderr without an error line",
         "echo 'noise' >&2; echo 'INIT: Device Not Found'; exit 5", Program_End_Kind::Exited, 5, 0,
         "INIT: Device Not Found"},
        {"stdout when stderr is empty, trailing blank lines skipped",
         "printf 'first\\nINIT: Device Not Found\\n\\n  \\n'; exit 6", Program_End_Kind::Exited, 6, 0,
         "INIT: Device Not Found"},
        {"a line without its newline", "printf 'no newline' >&2; exit 1", Program_End_Kind::Exited, 1, 0,
         "no newline"},
        {"killed by a signal", "echo 'about to fail' >&2; kill -SEGV $$", Program_End_Kind::Crashed, 0,
         SIGSEGV, "about to fail"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Result<Program_End> end =
            Start_Program(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), QString::fromUtf8(c.script)}, 0);
        ASSERT_TRUE(end.Is_Ok()) << end.Error_Message().toStdString();
        EXPECT_EQ(end.Value().How, c.how);
        EXPECT_EQ(end.Value().Exit_Status, c.exit_status);
        EXPECT_EQ(end.Value().Signal, c.signal);
        EXPECT_EQ(end.Value().Last_Line.toStdString(), c.last_line);
        EXPECT_EQ(end.Value().Succeeded(), c.how == Program_End_Kind::Exited && c.exit_status == 0);
    }
}

// The wait goes through the wait it is given: the program's end is seen
// through it, and the full 150 s limit on a simulated clock takes no real
// time.
TEST(Start_Program, Waits_Through_The_Wait_It_Is_Given)
{
    struct Counting_Wait : Event_Loop_Wait
    {
        Counting_Wait() : Event_Loop_Wait(User_Input::Held) {}
        bool Until(const std::function<bool()>& done, qint64 limit_ms) override
        {
            ++Waits;
            return Event_Loop_Wait::Until(done, limit_ms);
        }
        int Waits = 0;
    } wait;
    const Result<Program_End> ended =
        Start_Program(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), QStringLiteral("exit 4")}, 0,
                      Start_Program_Wait_Limit_Ms, &wait);
    ASSERT_TRUE(ended.Is_Ok());
    EXPECT_EQ(wait.Waits, 1);
    EXPECT_EQ(ended.Value().How, Program_End_Kind::Exited);
    EXPECT_EQ(ended.Value().Exit_Status, 4) << "the status is known once the wait has seen the end";

    const QStringList command = {QStringLiteral("/bin/sleep"), QStringLiteral("30.0419")};
    Simulated_Wait limit;
    QElapsedTimer clock;
    clock.start();
    const Result<Program_End> outlived =
        Start_Program(command[0], {command[1]}, 0, Start_Program_Wait_Limit_Ms, &limit);
    ASSERT_TRUE(outlived.Is_Ok());
    EXPECT_EQ(outlived.Value().How, Program_End_Kind::Still_Running);
    EXPECT_EQ(outlived.Value().Waited_Ms, 150000);
    EXPECT_EQ(limit.Clock, 150000);
    EXPECT_LT(clock.elapsed(), 10000);
    const qint64 pid = Find_Process(command);
    EXPECT_NE(pid, 0) << "the program was stopped when the wait ended";
    if (pid != 0)
        ::kill(static_cast<pid_t>(pid), SIGTERM);
}
