#pragma once
// Runs the built Ser_48270_Update as a user's script would: with its
// arguments, reading its standard output line by line.
#include "Test_Paths.h"

#include <QDeadlineTimer>
#include <QProcess>
#include <QStringList>

#include <functional>

class Updater_Process
{
public:
    // `child_setup` runs in the child before the program starts (to drop
    // privileges, say).
    explicit Updater_Process(
        const QStringList& args, std::function<void()> child_setup = {},
        const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment())
    {
        Process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        Process.setProcessEnvironment(environment);
        if (child_setup)
            Process.setChildProcessModifier(child_setup);
        Process.start(Portable_Dir() + "/Ser_48270_Update", args);
    }

    ~Updater_Process()
    {
        if (Process.state() != QProcess::NotRunning) {
            Process.kill();
            Process.waitForFinished(5000);
        }
    }

    bool Started() { return Process.waitForStarted(10000); }

    // Reads output until `line` has been printed; false on time-out or when
    // the program ended first.
    bool Wait_For_Line(const QString& line, int timeout_ms)
    {
        QDeadlineTimer deadline(timeout_ms);
        while (!Lines.contains(line)) {
            if (deadline.hasExpired() || Process.state() == QProcess::NotRunning)
                return Take_Output(), Lines.contains(line);
            Process.waitForReadyRead(int(qMax<qint64>(1, qMin<qint64>(200, deadline.remainingTime()))));
            Take_Output();
        }
        return true;
    }

    bool Wait_For_End(int timeout_ms)
    {
        const bool ended = Process.waitForFinished(timeout_ms);
        Take_Output();
        return ended;
    }

    // Ends the program as a service manager would (SIGTERM); returns its
    // exit status, or -1 when it did not end normally.
    int Terminate()
    {
        Process.terminate();
        if (!Wait_For_End(30000) || Process.exitStatus() != QProcess::NormalExit)
            return -1;
        return Process.exitCode();
    }

    // The last status line printed before `sequence ended`.
    QString Final_Status() const
    {
        for (int i = Lines.size() - 1; i >= 0; --i)
            if (Lines[i].startsWith("INIT: "))
                return Lines[i];
        return {};
    }

    QProcess Process;
    QStringList Lines;

private:
    void Take_Output()
    {
        Pending += Process.readAllStandardOutput();
        int eol;
        while ((eol = Pending.indexOf('\n')) >= 0) {
            Lines << QString::fromLocal8Bit(Pending.left(eol));
            Pending.remove(0, eol + 1);
        }
    }

    QByteArray Pending;
};
