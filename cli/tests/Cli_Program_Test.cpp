// The plexor program as a process: a stop by SIGTERM in the middle of a
// write ends the run cleanly and names the device as half written.
#include "Cli_Fixture.h"
#include "Device_Sim_Runner.h"
#include "Test_Paths.h"
#include <QDeadlineTimer>
#include <QProcess>
#include <csignal>

namespace {

class Cli_Program : public Cli_Fixture
{};

TEST_F(Cli_Program, Sigterm_Mid_Write_Ends_Cleanly_And_Says_So)
{
    const QString project = Project("line1", Serial_Values());
    Put(Dir.filePath("big.sim"), Pattern(32 * 1024, 9)); // seconds at 115200 baud
    Device_Sim_Options options;
    options.Pace = true;
    Device_Sim_Runner sim(options);
    ASSERT_TRUE(sim.Start()) << sim.Error().toStdString();

    QProcess plexor;
    plexor.start(Portable_Dir() + "/plexor",
                 {"update", "--firmware", Dir.filePath("big.sim"), "--port", sim.Port_Path(), project});
    ASSERT_TRUE(plexor.waitForStarted(10000));
    QByteArray out;
    QDeadlineTimer deadline(60000);
    while (!out.contains(R"("status":"writing")") && !deadline.hasExpired()
           && plexor.state() == QProcess::Running) {
        plexor.waitForReadyRead(200);
        out += plexor.readAllStandardOutput();
    }
    ASSERT_TRUE(out.contains(R"("status":"writing")")) << out.toStdString();
    ::kill(pid_t(plexor.processId()), SIGTERM);
    ASSERT_TRUE(plexor.waitForFinished(20000)) << "the run did not end after SIGTERM";
    out += plexor.readAllStandardOutput();
    const QString err = QString::fromUtf8(plexor.readAllStandardError());
    EXPECT_EQ(plexor.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(plexor.exitCode(), 5);
    const QJsonObject device = QJsonDocument::fromJson(out.trimmed().split('\n').last())
                                   .object()
                                   .value("devices")
                                   .toArray()
                                   .at(0)
                                   .toObject();
    EXPECT_EQ(device.value("half_written"), QJsonValue(true)) << out.toStdString();
    EXPECT_TRUE(err.contains("interrupted by a stop request")) << err.toStdString();
    EXPECT_TRUE(err.contains("half-written firmware section")) << err.toStdString();
}

} // namespace
