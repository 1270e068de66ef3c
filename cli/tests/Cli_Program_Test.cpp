// The plexor program as a process: a stop by SIGTERM, SIGINT or SIGHUP in the
// middle of a write ends the run cleanly with 128 + the signal, on either
// channel, and names the device as interrupted and half written.
#include "Cli_Fixture.h"
#include "Device_Sim_Runner.h"
#include "Test_Paths.h"
#include <QDeadlineTimer>
#include <QProcess>
#include <QThread>
#include <csignal>
#include <sys/stat.h>

namespace {

class Cli_Program : public Cli_Fixture
{};

TEST_F(Cli_Program, A_Signal_Mid_Write_Ends_Cleanly_And_Says_So)
{
    // Both channels are covered, and the warning differs between them: over serial it speaks of a
    // firmware section, over Ethernet of an image.
    struct Case
    {
        const char* Name;
        int Signal;
        bool Ethernet;
        const char* Half_Written; // the warning on standard error
    } cases[] = {
        {"SIGTERM over serial", SIGTERM, false, "half-written firmware section"},
        {"SIGINT over Ethernet", SIGINT, true, "half-written image"},
        {"SIGHUP (a dropped SSH session) over serial", SIGHUP, false, "half-written firmware section"},
    };
    Par_Gen_Values ethernet = Serial_Values();
    ethernet.Device_Type_Type = 2;
    const QString serial_project = Project("line1", Serial_Values());
    const QString ethernet_project = Project("line2", ethernet);
    // At ten bits a byte, 32768 bytes take about 2.8 seconds, which leaves time to send the signal
    // before the write is done.
    ASSERT_TRUE(Put_File(Dir.filePath("big.sim"), Pattern(32 * 1024, 9))); // seconds at 115200 baud
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        Device_Sim_Options options;
        options.Pace = true;
        options.Udp = c.Ethernet;
        // Only the UDP run is given this delay; the signal has to arrive while blocks are still
        // being written.
        if (c.Ethernet)
            options.Extra_Args = QStringList{"--udp-delay-ms", "40"};
        Device_Sim_Runner sim(options);
        ASSERT_TRUE(sim.Start()) << sim.Error().toStdString();
        const QStringList target =
            c.Ethernet
                ? QStringList{"--ip", QStringLiteral("127.0.0.1:%1").arg(sim.Udp_Port()), ethernet_project}
                : QStringList{"--port", sim.Port_Path(), serial_project};

        // A process of its own and not Run_Cli, since a signal sent to an in-process run would hit
        // the test program itself.
        QProcess plexor;
        plexor.start(Portable_Dir() + "/plexor",
                     QStringList{"update", "--firmware", Dir.filePath("big.sim")} + target);
        ASSERT_TRUE(plexor.waitForStarted(10000));
        QByteArray out;
        QDeadlineTimer deadline(60000);
        // Output is gathered in one buffer because a line may arrive in pieces. The loop also ends
        // when the program does or after 60 seconds, so a stuck run cannot hang the test.
        while (!out.contains(R"("status":"writing","percent":10)") && !deadline.hasExpired()
               && plexor.state() == QProcess::Running) {
            plexor.waitForReadyRead(200);
            out += plexor.readAllStandardOutput();
        }
        // Without a write under way the signal would prove nothing about a half written device.
        ASSERT_TRUE(out.contains(R"("status":"writing")")) << out.toStdString();
        ::kill(pid_t(plexor.processId()), c.Signal);
        ASSERT_TRUE(plexor.waitForFinished(20000)) << "the run did not end after the signal";
        // The interrupted event and the summary are printed after the signal, so the remaining
        // output has to be read once the process is gone.
        out += plexor.readAllStandardOutput();
        const QString err = QString::fromUtf8(plexor.readAllStandardError());
        const QString interrupted = QStringLiteral("interrupted by ")
                                    + (c.Signal == SIGTERM  ? "SIGTERM"
                                       : c.Signal == SIGINT ? "SIGINT"
                                                            : "SIGHUP");
        // A process killed by the signal itself would be reported as CrashExit; NormalExit means
        // that it caught the signal and returned its own status.
        EXPECT_EQ(plexor.exitStatus(), QProcess::NormalExit);
        // For example 143 for SIGTERM (15), 130 for SIGINT (2) and 129 for SIGHUP (1).
        EXPECT_EQ(plexor.exitCode(), 128 + c.Signal);
        // The summary is the last line of the output, after all the progress lines.
        const QJsonObject summary = QJsonDocument::fromJson(out.trimmed().split('\n').last()).object();
        const QJsonObject device = summary.value("devices").toArray().at(0).toObject();
        EXPECT_EQ(summary.value("exit"), QJsonValue(128 + c.Signal));
        EXPECT_EQ(device.value("half_written"), QJsonValue(true)) << out.toStdString();
        EXPECT_EQ(device.value("changed"), QJsonValue(true)) << "blocks were taken before the signal";
        EXPECT_TRUE(device.value("detail").toString().contains(interrupted)) << out.toStdString();
        EXPECT_TRUE(out.contains(R"("status":"interrupted","percent":0,"reason":"interrupted")"))
            << out.toStdString();
        EXPECT_TRUE(err.contains(interrupted)) << err.toStdString();
        EXPECT_TRUE(err.contains(c.Half_Written)) << err.toStdString();
        // The stop must not be passed off as a device that fell silent.
        EXPECT_FALSE(err.contains("No answer")) << err.toStdString();
    }
}

// True once the process holds `path` open (its signal handlers are set
// by then): the signal is sent while the read waits, not before.
bool Holds_Open(qint64 pid, const QString& path)
{
    // Linux shows each open descriptor of a process as a link in this folder, pointing to the
    // opened path.
    const QString fds = QStringLiteral("/proc/%1/fd").arg(pid);
    // QDir::System is needed for the listing to include links that lead to a FIFO.
    for (const QString& fd : QDir(fds).entryList(QDir::System | QDir::NoDotAndDotDot))
        if (QFileInfo(fds + '/' + fd).symLinkTarget() == path)
            return true;
    // Also the answer when the process has ended, as its folder is then gone and the list is
    // empty.
    return false;
}

TEST_F(Cli_Program, A_Signal_Ends_A_Read_That_Waits_On_A_Fifo_With_Its_Status)
{
    const QString project = Project("p", Serial_Values());
    const QByteArray before = File_Bytes(project + "/ParGen.xml");
    const QString fifo = Dir.filePath("fifo");
    // Nobody writes to this fifo, so no document ever arrives and the import has to be ended by
    // the signal.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
        SCOPED_TRACE(signal);
        QProcess plexor;
        plexor.start(Portable_Dir() + "/plexor", QStringList{"config", "import", fifo, project});
        ASSERT_TRUE(plexor.waitForStarted(10000));
        QDeadlineTimer deadline(20000);
        // Asks every 10 ms for at most 20 seconds; the check after the loop tells an opened fifo
        // from a deadline that ran out.
        while (!Holds_Open(plexor.processId(), fifo) && !deadline.hasExpired())
            QThread::msleep(10);
        ASSERT_TRUE(Holds_Open(plexor.processId(), fifo)) << "plexor never opened the fifo";
        ::kill(pid_t(plexor.processId()), signal);
        ASSERT_TRUE(plexor.waitForFinished(20000)) << "the read did not end after the signal";
        EXPECT_EQ(plexor.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(plexor.exitCode(), 128 + signal);
        // The whole of standard error is compared, so a second message beside this one would fail
        // the test.
        EXPECT_EQ(QString::fromUtf8(plexor.readAllStandardError()),
                  "plexor: " + fifo + ": reading stopped by a signal\n");
    }
    // None of the three stopped imports may have touched the configuration.
    EXPECT_EQ(File_Bytes(project + "/ParGen.xml"), before);
}

} // namespace
