// Starting an updater: the wait, a program that cannot start, a program
// that outlives the wait, and the arguments it receives.
#include "Start_Program.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <csignal>

namespace {

struct Recorded_Errors
{
    QStringList messages;
    Start_Program_Reporter Reporter()
    {
        return [this](const QString& message) { messages.append(message); };
    }
};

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
    Recorded_Errors errors;
    EXPECT_EQ(Start_Program(QStringLiteral("/bin/true"), {}, 0, errors.Reporter()),
              Start_Program_Outcome::Ended);
    EXPECT_TRUE(errors.messages.isEmpty());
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
    Recorded_Errors errors;
    EXPECT_EQ(Start_Program(QStringLiteral("/bin/sh"), arguments, 0, errors.Reporter()),
              Start_Program_Outcome::Ended);
    QFile file(out);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(file.readAll()), words.join(QLatin1Char('\n')) + QLatin1Char('\n'));
    EXPECT_TRUE(errors.messages.isEmpty());
}

TEST(Start_Program, Reports_A_Program_That_Cannot_Start)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString missing = dir.filePath(QStringLiteral("Ser_48270_Update"));
    Recorded_Errors errors;
    EXPECT_EQ(Start_Program(missing, {QStringLiteral("x")}, 0, errors.Reporter()),
              Start_Program_Outcome::Failed_To_Start);
    ASSERT_EQ(errors.messages.size(), 1);
    EXPECT_TRUE(errors.messages[0].contains(missing)) << errors.messages[0].toStdString();
    EXPECT_TRUE(errors.messages[0].contains(QStringLiteral("No such file or directory")))
        << errors.messages[0].toStdString();
}

TEST(Start_Program, Leaves_A_Program_Running_That_Outlives_The_Wait)
{
    // A distinctive duration lets the test find its own sleeper again.
    const QStringList command = {QStringLiteral("/bin/sleep"), QStringLiteral("30.0417")};
    Recorded_Errors errors;
    QElapsedTimer clock;
    clock.start();
    EXPECT_EQ(Start_Program(command[0], {command[1]}, 0, errors.Reporter(), 300),
              Start_Program_Outcome::Still_Running);
    EXPECT_LT(clock.elapsed(), 10000);
    EXPECT_TRUE(errors.messages.isEmpty());

    const qint64 pid = Find_Process(command);
    EXPECT_NE(pid, 0) << "the program was stopped when the wait ended";
    if (pid != 0)
        ::kill(static_cast<pid_t>(pid), SIGTERM);
}
