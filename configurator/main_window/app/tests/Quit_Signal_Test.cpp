// The configurator ended by a signal, as a session's end or a service
// manager ends it: it saves its settings (the open configuration among
// them) as closing its window does, and ends with status 0.
#include "Test_Files.h"
#include "Test_Paths.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

#include <csignal>

namespace {

const QString Program = QStringLiteral("Plexor_ZoderaDavazi2VivazoDuvizArova");

// True once the process catches the signal (its handler is installed):
// the "SigCgt" mask of /proc/<pid>/status.
bool Catches(qint64 pid, int signo)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return false;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("SigCgt:"))
            return (line.mid(7).trimmed().toULongLong(nullptr, 16) >> (signo - 1)) & 1;
    return false;
}

TEST(Configurator_Signals, End_Signal_Saves_The_Settings)
{
    for (int signo : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(signo);
        QTemporaryDir folder;
        ASSERT_TRUE(folder.isValid());
        const QString copy = folder.filePath(Program);
        ASSERT_TRUE(QFile::copy(Portable_Dir() + QLatin1Char('/') + Program, copy));
        ASSERT_TRUE(QDir(folder.path()).mkpath("PROJECTS/Alpha"));
        // A settings file with the open configuration only: what the program
        // writes holds every value.
        const QString settings = folder.filePath("Plexor.xml");
        {
            QFile file(settings);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write("<Plexor><lastproj><projectname>Alpha</projectname></lastproj></Plexor>");
        }

        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("QT_QPA_PLATFORM", "offscreen");
        QProcess process;
        process.setProcessEnvironment(environment);
        process.start(copy, {});
        ASSERT_TRUE(process.waitForStarted(10000));
        QDeadlineTimer ready(30000);
        while (!Catches(process.processId(), signo) && !ready.hasExpired()
               && process.state() == QProcess::Running)
            QThread::msleep(20);
        ASSERT_TRUE(Catches(process.processId(), signo)) << process.readAllStandardError().toStdString();

        ::kill(pid_t(process.processId()), signo);
        ASSERT_TRUE(process.waitForFinished(30000));
        EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
        const QByteArray written = File_Bytes(settings);
        EXPECT_TRUE(written.contains("<projectname>Alpha</projectname>")) << written.toStdString();
        EXPECT_TRUE(written.contains("<language>")) << written.toStdString();
        EXPECT_TRUE(written.contains("<enable_internet>")) << written.toStdString();
    }
}

} // namespace
