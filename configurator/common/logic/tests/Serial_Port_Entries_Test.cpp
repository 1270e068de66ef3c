// The port box's entries from a fake /dev and /sys laid out as the kernel
// and udev lay them out, and the port used last proposed first.
#include "Fake_Serial_Tree.h"
#include "Last_Port.h"
#include "Serial_Port_Entries.h"

#include <QDir>
#include <QFile>
#include <QMap>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Stands between the kernel name and the description in an expected label, as in "ttyUSB0 — FTDI
// FT232R (A50285BI)".
const QString Dash = QStringLiteral(" \u2014 ");

// A failed ASSERT leaves only this helper, not the test that called it: the test counts as failed,
// but its next lines still run.
void Write(const QString& path, const QByteArray& bytes)
{
    ASSERT_TRUE(Fake_Serial_Tree::Write(path, bytes)) << qPrintable(path);
}

// The path pointed at comes first, the link to be made second.
void Link(const QString& target, const QString& link)
{
    ASSERT_TRUE(Fake_Serial_Tree::Link(target, link)) << qPrintable(link);
}

// Gives each test a fake tree under a fresh temporary folder. The tests hand Dev() and Sys() to
// the code under test in place of the machine's real folders, so the result does not depend on the
// adapters plugged in.
class Fake_Tree : public ::testing::Test
{
protected:
    QString Dev() const { return Tree.Dev(); }
    QString Sys() const { return Tree.Sys(); }
    // In the kernel's sysfs a usb-serial tty (ttyUSB) sits one folder deeper below its USB
    // interface than a ttyACM one; usb_serial picks between the two, so that the climb to the USB
    // device is tested from both depths.
    void Add_USB_Tty(const QString& tty, const QString& bus_port, const QMap<QString, QByteArray>& attributes,
                     bool usb_serial = true)
    {
        ASSERT_TRUE(Tree.Add_USB_Tty(tty, bus_port, attributes, usb_serial)) << qPrintable(tty);
    }
    void Add_By_Id(const QString& link, const QString& tty) { ASSERT_TRUE(Tree.Add_By_Id(link, tty)); }

    // Root must be declared before Tree: members are initialised in declaration order, and Tree
    // takes its path from Root.
    QTemporaryDir Root;
    Fake_Serial_Tree Tree{Root.path()};
};

TEST_F(Fake_Tree, Adapter_Descriptions_From_Sysfs)
{
    // The cases cover how a description is put together. With all texts present it is
    // manufacturer, product and the serial in brackets; with neither name it falls back to the two
    // IDs, 2341:0043. The escape character in the third serial is dropped, so "\x1b[2J 42" shows
    // as "[2J 42". A product that already begins with the manufacturer does not get it twice:
    // "Prolific PL2303", not "Prolific Prolific PL2303".
    const struct
    {
        const char* Tty;
        QMap<QString, QByteArray> Attributes;
        bool Usb_Serial;
        const char* Description;
    } cases[] = {
        {"ttyUSB0",
         {{"idVendor", "0403\n"},
          {"idProduct", "6001\n"},
          {"manufacturer", "FTDI\n"},
          {"product", "FT232R USB UART\n"},
          {"serial", "A50285BI\n"}},
         true,
         "FTDI FT232R USB UART (A50285BI)"},
        {"ttyACM0", {{"idVendor", "2341\n"}, {"idProduct", "0043\n"}}, false, "2341:0043"},
        {"ttyACM1",
         {{"idVendor", "1a86\n"}, {"product", "USB Serial\n"}, {"serial", "\x1b[2J 42\n"}},
         false,
         "USB Serial ([2J 42)"},
        {"ttyUSB1",
         {{"idVendor", "067b\n"}, {"manufacturer", "Prolific"}, {"product", "Prolific PL2303"}},
         true,
         "Prolific PL2303"},
    };
    // The adapters go to bus ports 1-1 to 1-4, so that no two share a USB device and its
    // attributes.
    int port = 1;
    for (const auto& c : cases)
        Add_USB_Tty(c.Tty, QStringLiteral("1-%1").arg(port++), c.Attributes, c.Usb_Serial);
    // Checked only after the whole tree stands, so that a description taken from the wrong adapter
    // would show.
    for (const auto& c : cases)
        EXPECT_EQ(USB_Adapter_Description(Sys(), c.Tty).toStdString(), c.Description) << c.Tty;
}

TEST_F(Fake_Tree, Ttys_That_Are_No_USB_Device_Have_No_Description)
{
    // A serial port of the board has a sysfs entry and a device link as well, but the link leads
    // to a platform device. The link alone must not count as a sign of USB.
    ASSERT_TRUE(QDir().mkpath(Sys() + "/devices/platform/serial8250/tty/ttyS0"));
    Link(Sys() + "/devices/platform/serial8250", Sys() + "/devices/platform/serial8250/tty/ttyS0/device");
    Link(Sys() + "/devices/platform/serial8250/tty/ttyS0", Sys() + "/class/tty/ttyS0");
    EXPECT_EQ(USB_Adapter_Description(Sys(), "ttyS0"), QString());
    EXPECT_EQ(USB_Adapter_Description(Sys(), "ttyUSB9"), QString()); // no sysfs entry at all
    EXPECT_EQ(USB_Adapter_Description(Root.path() + "/no_sys", "ttyS0"), QString());
}

TEST_F(Fake_Tree, Each_Port_Is_Followed_By_Its_Stable_Names)
{
    Add_USB_Tty("ttyUSB0", "1-1",
                {{"idVendor", "0403"},
                 {"idProduct", "6001"},
                 {"manufacturer", "FTDI"},
                 {"product", "FT232R"},
                 {"serial", "A50285BI"}});
    Add_By_Id("usb-FTDI_FT232R_A50285BI-if00-port0", "ttyUSB0");
    Add_By_Id("usb-Prolific_Technology_Inc._USB-Serial_Controller-if00-port0", "ttyUSB1"); // no sysfs
    Add_By_Id("usb-Gone_Adapter-if00-port0", "ttyUSB7"); // not a listed port
    Write(Dev() + "/serial/by-id/not-a-link", "");

    // The ports keep the order in which they were handed in, with the kernel name before the
    // stable name. ttyUSB1 has no sysfs entry to describe it, so the link's own file name stands
    // in its label. The link to ttyUSB7 and the plain file add no entry.
    const QList<Serial_Port_Entry> expected = {
        {"ttyS0", Dev() + "/ttyS0"},
        {"ttyUSB0", Dev() + "/ttyUSB0"},
        {"ttyUSB0" + Dash + "FTDI FT232R (A50285BI)",
         Dev() + "/serial/by-id/usb-FTDI_FT232R_A50285BI-if00-port0"},
        {"ttyUSB1", Dev() + "/ttyUSB1"},
        {"ttyUSB1" + Dash + "usb-Prolific_Technology_Inc._USB-Serial_Controller-if00-port0",
         Dev() + "/serial/by-id/usb-Prolific_Technology_Inc._USB-Serial_Controller-if00-port0"},
    };
    const QList<Serial_Port_Entry> entries =
        Serial_Port_Entries({"ttyS0", "ttyUSB0", "ttyUSB1"}, Dev(), Sys());
    // This has to be an ASSERT: the loop indexes both lists by the size of the first, and would
    // read past the end of a shorter expected list.
    ASSERT_EQ(entries.size(), expected.size());
    for (int i = 0; i < entries.size(); ++i) {
        EXPECT_EQ(entries[i].Label, expected[i].Label) << i;
        EXPECT_EQ(entries[i].Path, expected[i].Path) << i;
    }
}

TEST_F(Fake_Tree, Without_A_By_Id_Folder_Only_Kernel_Names_Are_Listed)
{
    // The fixture adds no stable names here. ttyS0 stays ahead of ttyACM0, which sorting by name
    // would turn round.
    const QList<Serial_Port_Entry> expected = {{"ttyS0", Dev() + "/ttyS0"}, {"ttyACM0", Dev() + "/ttyACM0"}};
    EXPECT_EQ(Serial_Port_Entries({"ttyS0", "ttyACM0"}, Dev(), Sys()), expected);
}

TEST(Last_Port, Is_Remembered_In_A_File_Of_Its_Own)
{
    QTemporaryDir data;
    // Nothing has been written yet: a missing file reads as an empty path, not as an error.
    EXPECT_EQ(Read_Last_Port(data.path()), QString());
    ASSERT_TRUE(
        Write_Last_Port(data.path(), "/dev/serial/by-id/usb-FTDI_FT232R_A50285BI-if00-port0").Is_Ok());
    EXPECT_EQ(Read_Last_Port(data.path()), "/dev/serial/by-id/usb-FTDI_FT232R_A50285BI-if00-port0");
    // A second write replaces the first path rather than adding to it.
    ASSERT_TRUE(Write_Last_Port(data.path(), "/dev/ttyS0").Is_Ok());
    EXPECT_EQ(Read_Last_Port(data.path()), "/dev/ttyS0");

    // The file has to go first, since mkdir fails while a file of that name exists.
    ASSERT_TRUE(QFile::remove(Last_Port_File(data.path())));
    ASSERT_TRUE(QDir(data.path()).mkdir("Last_Port.txt")); // a folder where the file goes
    EXPECT_EQ(Read_Last_Port(data.path()), QString());
    // Reading treats the folder as nothing remembered, but writing must report the failure, with
    // the file's path at the start of the message.
    const Result<> written = Write_Last_Port(data.path(), "/dev/ttyS0");
    EXPECT_FALSE(written.Is_Ok());
    EXPECT_TRUE(written.Error_Message().startsWith(Last_Port_File(data.path())));
}

TEST(Last_Port, Is_Proposed_First_While_It_Is_There)
{
    QTemporaryDir dir;
    const QString dev = dir.filePath("dev");
    const QString typed = dir.filePath("tmp/ttySIM0");
    Write(typed, "");
    Write(dev + "/ttyUSB3", ""); // there, but the scan did not list it
    // No files are made for these entries, so a listed path must be recognised by comparing it
    // with the list, not by looking for it on disk.
    const QList<Serial_Port_Entry> listed = {{"ttyS0", dev + "/ttyS0"},
                                             {"ttyUSB0", dev + "/ttyUSB0"},
                                             {"ttyUSB0 by id", dev + "/serial/by-id/usb-X"}};
    // A listed path moves to the front and the others keep their order. A path that is not listed
    // is added in front only if it exists and lies outside dev, such as ttySIM0. Below dev the
    // scan decides: ttyUSB3 exists, yet is not proposed.
    const struct
    {
        const char* Name;
        QString Last;
        QStringList Paths;
    } cases[] = {
        {"none remembered", "", {"/ttyS0", "/ttyUSB0", "/serial/by-id/usb-X"}},
        {"a listed stable name", dev + "/serial/by-id/usb-X", {"/serial/by-id/usb-X", "/ttyS0", "/ttyUSB0"}},
        {"a listed kernel name", dev + "/ttyUSB0", {"/ttyUSB0", "/ttyS0", "/serial/by-id/usb-X"}},
        {"a typed path still there", typed, {typed, "/ttyS0", "/ttyUSB0", "/serial/by-id/usb-X"}},
        {"a typed path gone", dir.filePath("tmp/ttySIM1"), {"/ttyS0", "/ttyUSB0", "/serial/by-id/usb-X"}},
        {"an unplugged adapter",
         dev + "/serial/by-id/usb-Gone",
         {"/ttyS0", "/ttyUSB0", "/serial/by-id/usb-X"}},
        {"a device the scan left out", dev + "/ttyUSB3", {"/ttyS0", "/ttyUSB0", "/serial/by-id/usb-X"}},
    };
    for (const auto& c : cases) {
        // The dev folder is cut from the front, so that dev + "/ttyS0" is compared as "/ttyS0".
        // The typed path lies outside dev and stays whole.
        QStringList paths;
        for (const Serial_Port_Entry& entry : Propose_Last_Port_First(listed, c.Last, dev))
            paths << (entry.Path.startsWith(dev) ? entry.Path.mid(dev.size()) : entry.Path);
        EXPECT_EQ(paths, c.Paths) << c.Name;
    }
}

} // namespace
