// The simulated device's command line and its life cycle: what other tests
// rely on when they start it.
#include "Device_Sim_Runner.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

namespace {

struct Run_Result
{
    int exit_code;
    QString out, err;
};

Run_Result Run_Sim(const QStringList& args)
{
    QProcess p;
    p.start(Device_Sim_Runner::Program_Path(), args);
    p.waitForFinished(10000);
    return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()),
            QString::fromUtf8(p.readAllStandardError())};
}

} // namespace

TEST(Device_Sim, Bad_Command_Lines_Are_Refused)
{
    QTemporaryDir dir;
    const QString regular = dir.filePath("regular.txt");
    QFile f(regular);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("keep me");
    f.close();
    QFile big(dir.filePath("big.bin"));
    ASSERT_TRUE(big.open(QIODevice::WriteOnly));
    big.write(QByteArray(16385, 0));
    big.close();

    const struct
    {
        const char* name;
        QStringList args;
        int exit_code;
    } cases[] = {
        {"no link", {}, 2},
        {"unknown option", {"--link", dir.filePath("tty"), "--frobnicate"}, 2},
        {"fault number 0", {"--link", dir.filePath("tty"), "--drop-ack", "0"}, 2},
        {"fill not hex", {"--link", dir.filePath("tty"), "--fill", "XY"}, 2},
        {"link over a regular file", {"--link", regular}, 1},
        {"image larger than its section", {"--link", dir.filePath("tty"), "--load1", big.fileName()}, 1},
    };
    for (const auto& c : cases) {
        const Run_Result r = Run_Sim(c.args);
        EXPECT_EQ(r.exit_code, c.exit_code) << c.name << ": " << r.err.toStdString();
        EXPECT_FALSE(r.err.isEmpty()) << c.name;
    }
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("keep me"));
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("tty")));
    EXPECT_TRUE(Run_Sim({"--help"}).out.contains("--hangup-after"));
}

TEST(Device_Sim, Loaded_Images_Are_Dumped_And_The_Link_Goes_With_The_Program)
{
    Device_Sim_Options options;
    options.section1 = QByteArray("configuration");
    options.fill = 0x00;
    Device_Sim_Runner sim(options);
    ASSERT_TRUE(sim.Start()) << sim.Error().toStdString();
    EXPECT_TRUE(QFileInfo(sim.Port_Path()).isSymLink());
    const QByteArray s1 = sim.Section(1);
    ASSERT_EQ(s1.size(), 16384);
    EXPECT_TRUE(s1.startsWith("configuration"));
    EXPECT_EQ(s1.at(13), '\0');
    EXPECT_EQ(sim.Section(0), QByteArray(131072, 0)) << "a second dump works as well";
    sim.Stop();
    EXPECT_FALSE(QFileInfo(sim.Port_Path()).isSymLink());
}
