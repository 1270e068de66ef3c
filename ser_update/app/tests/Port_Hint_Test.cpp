// The permission hint: the group to join and the command, or a udev rule
// where no group grants access; what is found out about a real device; and
// the programs that hold a port.
#include "Port_Hint.h"
#include "Port_Holders.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

namespace {

TEST(Port_Hint, Advice_For_Each_Kind_Of_Device)
{
    struct Case
    {
        const char* name;
        Device_Access access;
        QStringList present;
        QStringList absent;
    };
    const Case cases[] = {
        {"group_grants",
         {"/dev/ttyUSB0", "dialout", true, false},
         {"hint: permission denied on /dev/ttyUSB0; add your user to the group 'dialout'",
          "sudo usermod -aG dialout $USER", "log in again"},
         {"udev"}},
        {"another_group_grants",
         {"/dev/ttyACM1", "uucp", true, false},
         {"the group 'uucp'", "sudo usermod -aG uucp $USER"},
         {"dialout"}},
        {"root_owns_it",
         {"/dev/ttyUSB3", "root", false, false},
         {"no group grants access to it (it belongs to the group 'root')", "udev rule",
          "KERNEL==\"ttyUSB[0-9]*\", GROUP=\"dialout\", MODE=\"0660\"", "sudo udevadm control --reload",
          "sudo usermod -aG dialout $USER"},
         {"usermod -aG root"}},
        {"group_without_read_write",
         {"/dev/ttyS0", "tty", false, false},
         {"no group grants access to it (it belongs to the group 'tty')", "KERNEL==\"ttyS[0-9]*\""},
         {"usermod -aG tty"}},
        {"member_since_last_login",
         {"/dev/ttyUSB0", "dialout", true, true},
         {"your user is in the group 'dialout' but this session started before: log out and in again"},
         {"usermod"}},
        {"device_not_examined",
         {"/dev/ttyUSB9", {}, true, false},
         {"hint: permission denied on /dev/ttyUSB9;", "sudo usermod -aG dialout $USER"},
         {"udev"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString hint = Port_Permission_Hint(c.access);
        for (const QString& part : c.present)
            EXPECT_TRUE(hint.contains(part)) << hint.toStdString() << "\n  lacks: " << part.toStdString();
        for (const QString& part : c.absent)
            EXPECT_FALSE(hint.contains(part)) << hint.toStdString() << "\n  has: " << part.toStdString();
    }
}

TEST(Port_Hint, Examines_The_Device_Behind_The_Name)
{
    // A bare name is the device in /dev; /dev/null belongs to root, so
    // joining a group would not help.
    const Device_Access null_device = Examine_Device_Access("null");
    EXPECT_EQ(null_device.Path, "/dev/null");
    EXPECT_EQ(null_device.Group, "root");
    EXPECT_FALSE(null_device.Group_Grants);

    // A symbolic link (as /dev/serial/by-id/...) is followed to the device.
    QTemporaryDir dir;
    const QString link = dir.filePath("by-id-adapter");
    ASSERT_TRUE(QFile::link("/dev/null", link));
    EXPECT_EQ(Examine_Device_Access(link).Path, "/dev/null");

    const Device_Access missing = Examine_Device_Access(dir.filePath("ttyNONE0"));
    EXPECT_TRUE(missing.Group.isEmpty());
    EXPECT_EQ(missing.Path, dir.filePath("ttyNONE0"));
}

// The programs that hold a device: a child process with the file as its
// standard input is found by its name and pid; a file nobody holds has none.
TEST(Port_Holders, Finds_The_Program_That_Holds_The_Device)
{
    QTemporaryDir dir;
    const QString held = dir.filePath("ttyHELD0");
    const QString free = dir.filePath("ttyFREE0");
    for (const QString& path : {held, free}) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    QProcess holder;
    holder.setStandardInputFile(held);
    holder.start("sleep", {"60"});
    ASSERT_TRUE(holder.waitForStarted(10000));
    const QString expected = QStringLiteral("sleep (pid %1)").arg(holder.processId());
    QStringList found;
    // The child opens its standard input between fork and exec: wait for it.
    for (int i = 0; i < 500 && !found.contains(expected); ++i) {
        found = Port_Holders(held);
        if (!found.contains(expected))
            QThread::msleep(10);
    }
    EXPECT_TRUE(found.contains(expected)) << found.join(", ").toStdString();
    const QString link = dir.filePath("by-id-held");
    ASSERT_TRUE(QFile::link(held, link));
    EXPECT_TRUE(Port_Holders(link).contains(expected)) << "a symbolic link is followed";
    EXPECT_EQ(Port_Holders(free), QStringList());
    holder.kill();
    holder.waitForFinished(5000);
}

// A lock names the program that holds it, not every program with the
// device open: "flock" holds the lock while a second child only has it open.
TEST(Port_Holders, A_Lock_Names_Its_Holder_Only)
{
    QTemporaryDir dir;
    const QString device = dir.filePath("ttyLOCK0");
    {
        QFile f(device);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    QProcess reader;
    reader.setStandardInputFile(device);
    reader.start("sleep", {"60"});
    QProcess locker;
    locker.start("flock", {"--exclusive", device, "sleep", "60"});
    ASSERT_TRUE(reader.waitForStarted(10000));
    ASSERT_TRUE(locker.waitForStarted(10000));
    const QString expected = QStringLiteral("flock (pid %1)").arg(locker.processId());
    QStringList found;
    for (int i = 0; i < 500 && found != QStringList{expected}; ++i) {
        found = Port_Holders(device);
        if (found != QStringList{expected})
            QThread::msleep(10);
    }
    EXPECT_EQ(found, QStringList{expected});
    for (QProcess* p : {&reader, &locker}) {
        p->kill();
        p->waitForFinished(5000);
    }
}

} // namespace
