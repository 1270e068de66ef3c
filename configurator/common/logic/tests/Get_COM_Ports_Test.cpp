#include "Get_COM_Ports.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMap>
#include <QTemporaryDir>

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {

void Touch(const QString& path)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
}

// A device folder whose names answer the probe with a chosen errno.
class Fake_Dev : public ::testing::Test
{
protected:
    void Add(const QString& name, int open_error)
    {
        Touch(Dev.path() + u'/' + name);
        Errors.insert(Dev.path() + u'/' + name, open_error);
    }
    QStringList Scan()
    {
        return Get_COM_Ports(Dev.path(), [this](const QString& path) {
            Probed.append(QDir(path).dirName());
            return Errors.value(path, ENOENT);
        });
    }
    QTemporaryDir Dev;
    QMap<QString, int> Errors;
    QStringList Probed;
};

TEST_F(Fake_Dev, Lists_Present_Ports_Sorted_By_Prefix_Then_Number)
{
    Add("ttyUSB10", 0);
    Add("ttyUSB2", 0);
    Add("ttyS10", 0);
    Add("ttyS2", 0);
    Add("ttyACM0", 0);
    Add("ttyAMA0", 0);
    Add("ttyXRUSB1", 0);
    Add("rfcomm3", 0);
    EXPECT_EQ(Scan(), (QStringList{"rfcomm3", "ttyACM0", "ttyAMA0", "ttyS2", "ttyS10", "ttyUSB2", "ttyUSB10",
                                   "ttyXRUSB1"}));
}

TEST_F(Fake_Dev, Held_Or_Forbidden_Ports_Count_Others_Do_Not)
{
    Add("ttyS0", 0);
    Add("ttyS1", EACCES); // the user is not in the device's group
    Add("ttyS2", EBUSY);  // another program holds it exclusively
    Add("ttyS3", EIO);    // a UART slot without hardware
    Add("ttyS4", ENXIO);  // an unplugged adapter
    Add("ttyS5", ENOENT);
    EXPECT_EQ(Scan(), (QStringList{"ttyS0", "ttyS1", "ttyS2"}));
}

TEST_F(Fake_Dev, Names_That_Are_Not_Serial_Ports_Are_Never_Opened)
{
    for (const char* name :
         {"tty1", "ttyS", "ttyUSB0.1", "ttySX", "console", "xttyS0", "ttyS-1", "ttyUSB99999999999"})
        Add(name, 0);
    Add("ttyUSB0", 0);
    EXPECT_EQ(Scan(), QStringList{"ttyUSB0"});
    EXPECT_EQ(Probed, QStringList{"ttyUSB0"});
}

TEST(Get_COM_Ports, Missing_Device_Folder_Gives_Empty_List)
{
    QTemporaryDir dir;
    EXPECT_TRUE(Get_COM_Ports(dir.path() + "/no_such_dev").isEmpty());
}

// The real probe against pseudo-terminals linked into a device folder.
TEST(Get_COM_Ports, Real_Probe_Opens_Devices)
{
    const int master = posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_GE(master, 0);
    ASSERT_EQ(grantpt(master), 0);
    ASSERT_EQ(unlockpt(master), 0);
    const QString slave = QString::fromLocal8Bit(ptsname(master));

    QTemporaryDir dev;
    ASSERT_TRUE(QFile::link(slave, dev.path() + "/ttyUSB0"));
    ASSERT_TRUE(QFile::link(slave, dev.path() + "/ttyS4"));
    ASSERT_TRUE(QFile::link(dev.path() + "/gone", dev.path() + "/ttyS1")); // dangling
    ASSERT_TRUE(QDir(dev.path()).mkdir("ttyACM0"));                        // EISDIR
    EXPECT_EQ(Get_COM_Ports(dev.path()), (QStringList{"ttyS4", "ttyUSB0"}));
    ::close(master);
}

// The scan of the machine's own /dev: a bound far above its real cost,
// only to catch a scan that hangs on a device.
TEST(Get_COM_Ports, Scan_Of_Dev_Ends)
{
    QElapsedTimer timer;
    timer.start();
    const QStringList ports = Get_COM_Ports();
    const qint64 ms = timer.elapsed();
    std::printf("Get_COM_Ports on /dev: %lld ms, %lld ports\n", static_cast<long long>(ms),
                static_cast<long long>(ports.size()));
    EXPECT_LT(ms, 10000);
}

} // namespace
