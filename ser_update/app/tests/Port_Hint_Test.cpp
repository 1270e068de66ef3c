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

#include <sys/stat.h>

namespace {

Device_Access Access(const char* path, const char* group, bool grants, bool listed, const char* mode,
                     bool known = true, bool in_dialout = false)
{
    Device_Access a;
    a.Path = path;
    a.Group = group;
    a.Group_Grants = grants;
    a.User_Listed = listed;
    a.Owner = QStringLiteral("root");
    a.Mode = mode;
    a.Group_Known = known;
    a.User_In_Usual_Group = in_dialout;
    return a;
}

// Over who the user is (in the device's group or not) and what the device
// allows (its group may use it, its mode gives the group nothing, its group
// has no name): the advice names what is really in the way.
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
        {"not_in_the_group",
         Access("/dev/ttyUSB0", "dialout", true, false, "crw-rw----"),
         {"hint: permission denied on /dev/ttyUSB0. Your user is not in the group 'dialout'",
          "\n  sudo usermod -aG dialout $USER", "log out and in again"},
         {"udev", "no access"}},
        {"another_group_grants",
         Access("/dev/ttyACM1", "uucp", true, false, "crw-rw----"),
         {"the group 'uucp'", "  sudo usermod -aG uucp $USER"},
         {"dialout"}},
        {"in_the_group_since_last_login",
         Access("/dev/ttyUSB0", "dialout", true, true, "crw-rw----"),
         {"Your user is in the group 'dialout', but this session started before it was added"},
         {"usermod", "udev"}},
        {"in_the_group_mode_gives_group_nothing",
         Access("/dev/ttyUSB0", "dialout", false, true, "crw-------"),
         {"crw------- root dialout /dev/ttyUSB0: the group has no access.",
          "\n  SUBSYSTEM==\"tty\", KERNEL==\"ttyUSB[0-9]*\", GROUP=\"dialout\", MODE=\"0660\"\n",
          "\n  sudo udevadm control --reload && sudo udevadm trigger\n",
          "\n  sudo chgrp dialout /dev/ttyUSB0 && sudo chmod 660 /dev/ttyUSB0"},
         {"usermod", "not in the group", "session started before"}},
        {"not_in_the_group_mode_gives_group_nothing",
         Access("/dev/ttyUSB0", "dialout", false, false, "crw-------"),
         {"the group has no access", "GROUP=\"dialout\"", "  sudo usermod -aG dialout $USER"},
         {}},
        {"root_owns_it_user_in_dialout",
         Access("/dev/ttyUSB3", "root", false, false, "crw-------", true, true),
         {"crw------- root root /dev/ttyUSB3: the group has no access.", "GROUP=\"dialout\"",
          "sudo chgrp dialout /dev/ttyUSB3"},
         {"usermod"}},
        {"root_owns_it_user_not_in_dialout",
         Access("/dev/ttyUSB3", "root", false, false, "crw-rw----"),
         {"GROUP=\"dialout\"", "  sudo usermod -aG dialout $USER"},
         {"usermod -aG root"}},
        {"no_such_group",
         Access("/dev/ttyS0", "4242", false, false, "crw-rw----", false),
         {"crw-rw---- root 4242 /dev/ttyS0: the device's group is not in this system's group list.",
          "KERNEL==\"ttyS[0-9]*\", GROUP=\"dialout\"", "  sudo usermod -aG dialout $USER"},
         {"-aG 4242", "GROUP=\"4242\""}},
        {"device_not_examined",
         Access("/dev/ttyUSB9", "", true, false, ""),
         {"hint: permission denied on /dev/ttyUSB9. ", "  sudo usermod -aG dialout $USER"},
         {"udev"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString hint = Port_Permission_Hint(c.access);
        for (const QString& part : c.present)
            EXPECT_TRUE(hint.contains(part)) << hint.toStdString() << "\n  lacks: " << part.toStdString();
        for (const QString& part : c.absent)
            EXPECT_FALSE(hint.contains(part)) << hint.toStdString() << "\n  has: " << part.toStdString();
        // A command never shares its line with a sentence, so a window can keep it whole.
        for (const QString& line : Port_Permission_Advice(c.access).split('\n')) {
            if (line.contains("sudo ") || line.contains("SUBSYSTEM==")) {
                EXPECT_TRUE(line.startsWith("  ")) << line.toStdString();
            }
        }
    }
}

// The sentences come from the caller (the configurator's text table).
TEST(Port_Hint, Sentences_In_The_Callers_Language)
{
    Port_Hint_Texts texts;
    texts.Group_No_Access = "%1: il gruppo non ha accesso.";
    const QString advice =
        Port_Permission_Advice(Access("/dev/ttyUSB0", "dialout", false, true, "crw-------"), texts);
    EXPECT_TRUE(advice.startsWith("crw------- root dialout /dev/ttyUSB0: il gruppo non ha accesso.\n"))
        << advice.toStdString();
}

TEST(Port_Hint, Mode_As_Ls_Shows_It)
{
    EXPECT_EQ(Mode_Text(S_IFCHR | 0600), "crw-------");
    EXPECT_EQ(Mode_Text(S_IFCHR | 0660), "crw-rw----");
    EXPECT_EQ(Mode_Text(S_IFREG | 0754), "-rwxr-xr--");
}

TEST(Port_Hint, Examines_The_Device_Behind_The_Name)
{
    // A bare name is the device in /dev; /dev/null belongs to root, so
    // joining a group would not help.
    const Device_Access null_device = Examine_Device_Access("null");
    EXPECT_EQ(null_device.Path, "/dev/null");
    EXPECT_EQ(null_device.Group, "root");
    EXPECT_FALSE(null_device.Group_Grants);
    EXPECT_EQ(null_device.Mode, "crw-rw-rw-");
    EXPECT_EQ(null_device.Owner, "root");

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
