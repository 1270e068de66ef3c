// plexor scan: the ports as the kernel and udev show them, and the probe
// against simulated devices on pseudo-terminals and on 127.0.0.1.
#include "Cli_Fixture.h"
#include "Fake_Serial_Tree.h"
#include "Scan_Command.h"
#include "Sim_Helpers.h"
#include "Targets_File.h"
#include <QJsonDocument>
#include <cstdlib>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

// The tests list ports from a made-up /dev and /sys tree, or probe simulators through the real
// command line, and read the result as one JSON object per port. Run_Scan_Cli redirects both
// folders when a root is given and otherwise leaves the context's defaults. What was sent to a
// device is judged from the simulator's own list of exchanges, so a scan that must not ask is
// caught even if its output looks right. The address range expansion is tested directly, without a
// run.
Cli_Result Run_Scan_Cli(const QStringList& args, const QString& data_dir, const QString& root = {})
{
    Cli_Result result;
    Cli_Context context;
    context.Out = [&result](const QString& text) { result.Out += text; };
    context.Err = [&result](const QString& text) { result.Err += text; };
    context.Data_Dir = data_dir;
    if (!root.isEmpty()) {
        context.Dev_Root = root + QStringLiteral("/dev");
        context.Sys_Root = root + QStringLiteral("/sys");
    }
    result.Exit = Run_Plexor(QStringList{QStringLiteral("scan")} + args, context);
    return result;
}

// A line that does not parse still adds an empty object, so stray output shows up in the row
// count.
std::vector<QJsonObject> Json_Rows(const Cli_Result& run)
{
    std::vector<QJsonObject> rows;
    for (const QString& line : run.Lines())
        rows.push_back(QJsonDocument::fromJson(line.toUtf8()).object());
    return rows;
}

// A pseudo-terminal that nobody answers on: a port without a device.
class Silent_Port
{
public:
    Silent_Port()
    {
        // The master end stays open as long as the object lives, and nothing reads or answers on
        // it. The other end can be opened only after grantpt and unlockpt; if a step fails Path
        // stays empty, which the test checks. O_NOCTTY keeps the terminal from becoming the
        // controlling one of the test program.
        Master = ::posix_openpt(O_RDWR | O_NOCTTY);
        if (Master >= 0 && ::grantpt(Master) == 0 && ::unlockpt(Master) == 0)
            Path = QString::fromLocal8Bit(::ptsname(Master));
    }
    // Closing the master hangs up the pseudo-terminal, so Path is of use only while the object
    // exists.
    ~Silent_Port()
    {
        if (Master >= 0)
            ::close(Master);
    }
    QString Path;

private:
    int Master = -1;
};

using Scan = Cli_Fixture;

// Without --probe nothing is opened: every port of /dev with its stable
// name and adapter, a mainboard port without a UART left out.
TEST_F(Scan, Lists_Ports_With_Their_Adapters_Without_Opening_Them)
{
    const QString root = Dir.filePath("root");
    const Fake_Serial_Tree tree(root);
    // Four nodes but two rows expected: tty1 is a console and not a serial port, and ttyS1 gets
    // type 0 below.
    ASSERT_TRUE(tree.Add_Node("ttyUSB0") && tree.Add_Node("ttyS0") && tree.Add_Node("ttyS1")
                && tree.Add_Node("tty1"));
    ASSERT_TRUE(tree.Add_USB_Tty("ttyUSB0", "1-1",
                                 {{"idVendor", "0403\n"},
                                  {"idProduct", "6001\n"},
                                  {"manufacturer", "FTDI\n"},
                                  {"product", "FT232R USB UART\n"},
                                  {"serial", "A50285BI\n"}}));
    ASSERT_TRUE(tree.Add_By_Id("usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0", "ttyUSB0"));
    // The kernel reports a mainboard port's UART in this file, and 0 means none was found. So
    // ttyS0 with 4 is listed and ttyS1 is not.
    ASSERT_TRUE(Fake_Serial_Tree::Write(tree.Sys() + "/class/tty/ttyS0/type", "4\n"));
    ASSERT_TRUE(Fake_Serial_Tree::Write(tree.Sys() + "/class/tty/ttyS1/type", "0\n"));

    const Cli_Result run = Run_Scan_Cli({"--json"}, Dir.path(), root);
    ASSERT_EQ(run.Exit, 0) << run.Err.toStdString();
    const std::vector<QJsonObject> rows = Json_Rows(run);
    ASSERT_EQ(rows.size(), 2u) << run.Out.toStdString();
    EXPECT_EQ(rows[0].value("port").toString(), tree.Dev() + "/ttyS0");
    // The key must be there and null for a port without a USB adapter; an absent key would give
    // undefined, which is not equal to null.
    EXPECT_EQ(rows[0].value("manufacturer"), QJsonValue());
    const QJsonObject& usb = rows[1];
    // The target is the by-id link, which stays the same when the adapter gets another ttyUSB
    // number.
    EXPECT_EQ(usb.value("target").toString(),
              tree.Dev() + "/serial/by-id/usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0");
    EXPECT_EQ(usb.value("manufacturer").toString(), "FTDI");
    EXPECT_EQ(usb.value("product").toString(), "FT232R USB UART");
    EXPECT_EQ(usb.value("serial").toString(), "A50285BI");
    // The ID stays text, so its leading zero is kept, and the line end of the sysfs file is cut
    // off.
    EXPECT_EQ(usb.value("vendor_id").toString(), "0403");
    EXPECT_EQ(usb.value("may_open"), QJsonValue(true));
    EXPECT_EQ(usb.value("holders").toArray().size(), 0);
    // Without --probe the key is absent altogether, so a reader can tell "not asked" from "did not
    // answer".
    EXPECT_FALSE(usb.contains("probe"));

    const Cli_Result table = Run_Scan_Cli({"--table"}, Dir.path(), root);
    EXPECT_TRUE(table.Out.contains("FTDI FT232R USB UART serial A50285BI")) << table.Out.toStdString();
}

// Every kind of port and address at once: boot loaders that hold the
// project and one that does not, a port where nothing answers, an address
// nobody listens on. Only read requests are ever sent.
TEST_F(Scan, Probe_Reads_Each_Boot_Loader_And_Compares_With_The_Project)
{
    // The two serial projects differ only in their device IDs, so exactly one parameter can be
    // named as different further down.
    const QString project = Project("line1", Serial_Values({"3", "17"}));
    const QString other = Project("other", Serial_Values({"9"}));
    Device_Sim_Options holds;
    // The simulator starts with this bank already in its memory, so no update is needed and its
    // count of writes stays at zero.
    holds.Section1 = Bank_Of(project);
    auto equal_sim = Start_Sim(holds);
    Device_Sim_Options differs;
    differs.Section1 = Bank_Of(other);
    auto other_sim = Start_Sim(differs);
    Silent_Port silent;
    ASSERT_FALSE(silent.Path.isEmpty());
    Par_Gen_Values eth_values = Serial_Values({"7"});
    eth_values.Device_Type_Type = 2;
    eth_values.Ethernet_IP = {"10", "1", "2", "3"};
    Device_Sim_Options eth;
    eth.Udp = true;
    auto eth_sim = Start_Sim(eth);
    const QString eth_target = QStringLiteral("127.0.0.1:%1").arg(eth_sim->Udp_Port());
    const QString eth_project = Project("eth", eth_values);
    // This simulator gets its configuration through a real update over UDP, and must have it
    // before the scan reads it back.
    ASSERT_EQ(
        Run_Cli({"update", "--operation", "configuration", "--ip", eth_target, eth_project}, Dir.path()).Exit,
        0);

    const QString targets = Dir.filePath("found.csv");
    const Cli_Result run = Run_Scan_Cli({"--probe", "--json", "--project", project, "--port",
                                         equal_sim->Port_Path(), "--port", other_sim->Port_Path(), "--port",
                                         silent.Path, "--ip", eth_target, "--write-targets", targets},
                                        Dir.path());
    ASSERT_EQ(run.Exit, 0) << run.Err.toStdString();
    const std::vector<QJsonObject> rows = Json_Rows(run);
    // The rows follow the order on the command line, and the indexes below depend on that.
    ASSERT_EQ(rows.size(), 4u) << run.Out.toStdString();
    EXPECT_EQ(rows[0].value("probe").toString(), "boot-loader");
    EXPECT_EQ(rows[0].value("equal"), QJsonValue(true));
    EXPECT_TRUE(rows[0].value("configuration").toString().contains("Without Ethernet Port"))
        << rows[0].value("configuration").toString().toStdString();
    EXPECT_EQ(rows[1].value("probe").toString(), "boot-loader");
    EXPECT_EQ(rows[1].value("equal"), QJsonValue(false));
    EXPECT_EQ(rows[1].value("differences").toArray(), QJsonArray({"Port_0_Devices"}));
    // Silence is a result of its own: the row stays in the list, has no configuration, and the
    // scan still exits with 0.
    EXPECT_EQ(rows[2].value("probe").toString(), "silent");
    EXPECT_FALSE(rows[2].contains("configuration"));
    EXPECT_EQ(rows[3].value("probe").toString(), "boot-loader");
    EXPECT_TRUE(rows[3].value("configuration").toString().contains("10.1.2.3"))
        << rows[3].value("configuration").toString().toStdString();
    // The configuration is read and described although it belongs to another kind of device than
    // the project; the comparison just says it is not equal.
    EXPECT_EQ(rows[3].value("equal"), QJsonValue(false));

    // The Ethernet simulator is left out because the update above has written to it. At least two
    // exchanges show that the others were really asked, so zero writes means something.
    for (const auto* sim : {equal_sim.get(), other_sim.get()}) {
        EXPECT_EQ(Writes(*sim), 0);
        EXPECT_GE(sim->Exchanges().size(), 2u);
    }
    const Result<std::vector<Update_Target>> listed = Read_Targets_File(targets, Dir.path());
    ASSERT_TRUE(listed) << listed.Error_Message().toStdString();
    // Four ports were probed but three are written: the silent one is left out, and the Ethernet
    // device moves up to index 2.
    ASSERT_EQ(listed.Value().size(), 3u);
    EXPECT_EQ(listed.Value()[0].Port_Path, equal_sim->Port_Path());
    EXPECT_EQ(listed.Value()[2].Address, "127.0.0.1");
    // The second device holds other values, yet it is listed with the project given to the scan.
    // Canonical paths are compared, since one folder can be written in more than one way.
    EXPECT_EQ(QDir(listed.Value()[1].Project_Dir).canonicalPath(), QDir(project).canonicalPath());
}

// A port another program has locked (as an update running on it does) is
// never asked: a request there would break into that program's exchange.
TEST_F(Scan, A_Locked_Port_Is_Not_Asked)
{
    auto sim = Start_Sim();
    // A flock belongs to the open file and not to the process, so this lock also stands against
    // the scan's own open within the same test program. It is held until the close after the run.
    const int held = ::open(QFile::encodeName(sim->Port_Path()).constData(), O_RDWR | O_NOCTTY);
    ASSERT_GE(held, 0);
    ASSERT_EQ(::flock(held, LOCK_EX | LOCK_NB), 0);
    const Cli_Result run = Run_Scan_Cli({"--probe", "--json", "--port", sim->Port_Path()}, Dir.path());
    ::close(held);
    // A busy port is reported in its row and does not make the whole scan fail.
    ASSERT_EQ(run.Exit, 0) << run.Err.toStdString();
    const std::vector<QJsonObject> rows = Json_Rows(run);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].value("probe").toString(), "failed");
    EXPECT_EQ(rows[0].value("reason").toString(), "busy");
    EXPECT_TRUE(sim->Exchanges().empty());
}

TEST_F(Scan, Wrong_Command_Lines_Ask_No_Device)
{
    auto sim = Start_Sim();
    // In order: --project without --probe, --write-targets without --project, a range that runs
    // backwards, an address part above 255, a project folder that does not exist, and two formats
    // at once.
    const QStringList cases[] = {
        {"--project", "x", "--port", sim->Port_Path()},
        {"--probe", "--write-targets", "t.csv", "--port", sim->Port_Path()},
        {"--probe", "--ip", "10.0.0.9-3"},
        {"--probe", "--ip", "10.0.0.300"},
        {"--probe", "--project", Dir.filePath("no-such-project"), "--port", sim->Port_Path()},
        {"--table", "--json"},
    };
    for (const QStringList& args : cases) {
        const Cli_Result run = Run_Scan_Cli(args, Dir.path());
        EXPECT_EQ(run.Exit, 2) << args.join(' ').toStdString();
        EXPECT_TRUE(run.Err.startsWith("plexor: scan: ")) << run.Err.toStdString();
    }
    // Three of the cases name this working port, so the empty list shows that they were refused
    // before anything was sent.
    EXPECT_TRUE(sim->Exchanges().empty());
}

TEST(Scan_Address_Range, Expands_The_Last_Number)
{
    // Both ends belong to the range, so 1-3 gives three addresses.
    EXPECT_EQ(Expand_Address_Range("127.0.0.1-3").Value(),
              QStringList({"127.0.0.1", "127.0.0.2", "127.0.0.3"}));
    // Equal ends are a valid range of one, and the port after the colon is carried over to the
    // address.
    EXPECT_EQ(Expand_Address_Range("10.0.0.7-7:2010").Value(), QStringList({"10.0.0.7:2010"}));
    EXPECT_EQ(Expand_Address_Range("10.0.0.7").Value(), QStringList({"10.0.0.7"}));
    // The widest range, 0 to 255 with both ends included, gives 256 addresses.
    EXPECT_EQ(Expand_Address_Range("10.0.0.0-255").Value().size(), 256);
    // A range that runs backwards is an error and not an empty list; the same holds for an end
    // above 255.
    EXPECT_FALSE(Expand_Address_Range("10.0.0.5-4"));
    EXPECT_FALSE(Expand_Address_Range("10.0.0.5-256"));
}

} // namespace
