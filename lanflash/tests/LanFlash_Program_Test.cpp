// The LanFlash program as the configurator starts it, against the
// simulated device's Ethernet boot loader.
#include "Eth_Boot_Loader.h"
#include "LanFlash_Job.h"
#include "Test_Paths.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

struct Program_Run
{
    int exit_code = -1;
    QString output;
};

Program_Run Run_LanFlash(const QStringList& args)
{
    QProcess p;
    p.start(Portable_Dir() + QStringLiteral("/LanFlash"), args);
    EXPECT_TRUE(p.waitForFinished(60000));
    return {p.exitCode(), QString::fromLocal8Bit(p.readAllStandardOutput())};
}

} // namespace

TEST(LanFlash_Program, Carries_Out_The_Job_And_Reports_Each_Operation)
{
    QTemporaryDir dir;
    QDir(dir.path()).mkpath(QStringLiteral("PROJECTS/p/bin"));
    const QByteArray k1(2048, char(0x5A));
    const QByteArray k2 = QByteArray::fromHex("0311FF05");
    for (auto [name, bytes] :
         {std::pair{"PROJECTS/p/bin/bankK1.bin", k1}, std::pair{"PROJECTS/p/bin/bankK2.bin", k2}}) {
        QFile f(dir.filePath(QLatin1String(name)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    Eth_Boot_Loader device;
    QString error;
    ASSERT_TRUE(device.Bind(QStringLiteral("127.0.0.1"), 0, &error));
    device.faults.drop_every = 4;
    device.Start();

    LanFlash_Job_Input in;
    in.ip_address = QStringLiteral("127.0.0.1");
    in.operation = 2;
    in.read_back = true;
    in.master_dir = dir.filePath(QStringLiteral("MASTER"));
    in.project_dir = dir.filePath(QStringLiteral("PROJECTS/p"));
    // The job as written, with the boot port of this test's device.
    const QString job_path = dir.filePath(QStringLiteral("LanFlash.xml"));
    QByteArray job = LanFlash_Job_Bytes(in);
    job.replace("2008", QByteArray::number(device.Boot_Port()));
    QFile f(job_path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(job);
    f.close();

    const Program_Run run =
        Run_LanFlash({QStringLiteral("--job"), job_path, QStringLiteral("--reply-timeout-ms"),
                      QStringLiteral("50"), QStringLiteral("--close-after-ms"), QStringLiteral("0")});
    device.Stop();
    EXPECT_EQ(run.exit_code, 0) << run.output.toStdString();
    EXPECT_EQ(run.output.count(QStringLiteral(": OK: ")), 2) << run.output.toStdString();
    EXPECT_TRUE(run.output.contains(QStringLiteral("LanFlash: all operations done")));
    EXPECT_EQ(device.Memory().mid(0x07000, 2048), k1);
    EXPECT_EQ(device.Memory().mid(0x80000, 4), k2);
    EXPECT_EQ(device.Application_Starts(), 1);
}

TEST(LanFlash_Program, A_Missing_Job_Fails_With_A_Message)
{
    QTemporaryDir dir;
    const Program_Run run =
        Run_LanFlash({QStringLiteral("--job"), dir.filePath(QStringLiteral("LanFlash.xml")),
                      QStringLiteral("--close-after-ms"), QStringLiteral("0")});
    EXPECT_EQ(run.exit_code, 1);
    EXPECT_TRUE(run.output.contains(QStringLiteral("LanFlash: FAILED: cannot open the job file")))
        << run.output.toStdString();
}
