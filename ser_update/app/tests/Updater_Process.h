#pragma once
// Runs the built Ser_48270_Update as a user's script would: with its
// arguments, reading its standard output line by line.
#include "Test_Paths.h"

#include <QDeadlineTimer>
#include <QProcess>
#include <QStringList>

class Updater_Process
{
public:
    explicit Updater_Process(const QStringList& args)
    {
        Process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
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
