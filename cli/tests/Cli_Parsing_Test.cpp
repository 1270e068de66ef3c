// The command line itself: options, targets files, help texts, and the
// commands that need no device (image, decode).
#include "Cli_Arguments.h"
#include "Cli_Fixture.h"
#include "Targets_File.h"
#include "Test_Paths.h"
#include <QProcess>

namespace {

// Each rule is a long name, a short letter and whether a value follows. json has no letter and
// takes no value, which the fault cases below depend on.
const std::vector<Option_Rule> Rules = {{"port", 'p', true}, {"json", QChar(), false}, {"out", 'O', true}};

TEST(Cli_Arguments, Forms_Of_Options_And_Operands)
{
    // An option that needs a value takes the next word whatever it looks like, so '--port --json'
    // gives the port '--json'. A short option may have its value attached, as in '-pb', and '-p=a'
    // gives 'a' without the equals sign. With several faults the leftmost is reported.
    struct Case
    {
        const char* Name;
        QStringList Args;
        QStringList Ports;
        QStringList Operands;
        QString Error; // empty: parsed
    } cases[] = {
        {"long with space", {"--port", "a", "dir"}, {"a"}, {"dir"}, {}},
        {"long with equals", {"--port=a", "dir"}, {"a"}, {"dir"}, {}},
        {"short, repeated", {"-p", "a", "-pb", "dir"}, {"a", "b"}, {"dir"}, {}},
        {"operand between options", {"dir", "--port", "a"}, {"a"}, {"dir"}, {}},
        {"double dash ends options", {"--", "--port"}, {}, {"--port"}, {}},
        {"value that looks like an option", {"--port", "--json"}, {"--json"}, {}, {}},
        {"unknown long", {"--pots", "a"}, {}, {}, "unknown option '--pots'"},
        {"unknown short", {"-x"}, {}, {}, "unknown option '-x'"},
        {"missing value", {"dir", "--port"}, {}, {}, "option '--port' needs a value"},
        {"value on a flag", {"--json=yes"}, {}, {}, "option '--json' takes no value"},
        {"short with equals", {"-p=a"}, {"a"}, {}, {}},
        {"lone dash is an operand", {"-", "-p", "a"}, {"a"}, {"-"}, {}},
        {"the first fault from the left", {"--json=yes", "--pots"}, {}, {}, "option '--json' takes no value"},
        {"unknown before a value on a flag",
         {"-p", "a", "--pots", "--json=1"},
         {},
         {},
         "unknown option '--pots'"},
        {"unknown short in a group", {"-Jp", "a"}, {}, {}, "unknown option '-J'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        const Result<Parsed_Arguments> parsed = Parse_Arguments(c.Args, Rules);
        // A row must parse exactly when it names no error. This is an ASSERT because the lines
        // after it read either the value or the message, and only one of them is there.
        ASSERT_EQ(parsed.Is_Ok(), c.Error.isEmpty()) << parsed.Error_Message().toStdString();
        if (!parsed) {
            // The whole message is compared here, unlike in the targets file tests, which compare
            // only its beginning.
            EXPECT_EQ(parsed.Error_Message(), c.Error);
            continue;
        }
        // Values of a repeated option keep the order they were given in: '-p a -pb' gives a, then
        // b.
        EXPECT_EQ(parsed.Value().All("port"), c.Ports);
        EXPECT_EQ(parsed.Value().Operands, c.Operands);
    }
}

TEST(Targets_File, Lines_Of_A_Targets_File)
{
    // Comment lines and blank lines yield no target but still count as lines, so the fault in "#
    // x\nttyUSB0, \n" is reported at t.csv:2.
    struct Case
    {
        const char* Name;
        // Bytes and not a QString, since some rows hold what no text could carry faithfully, such
        // as invalid UTF-8. The row with a NUL passes its length of 11, as the constructor would
        // otherwise stop at the NUL.
        QByteArray Text;
        QStringList Targets; // "kind target -> project"
        // Only the beginning of the message, so a row can leave out the end of a long one; empty
        // when the text parses.
        QString Error;
    } cases[] = {
        {"ports and addresses, comments, CRLF",
         "# line 3\r\nttyUSB0,p1\r\n\r\n192.168.0.7, /abs/p2\n10.0.0.1:4000,p3\n",
         {"S /dev/ttyUSB0 -> /base/p1", "E 192.168.0.7:2008 -> /abs/p2", "E 10.0.0.1:4000 -> /base/p3"},
         {}},
        {"quoted fields",
         "\"/dev/serial/by-id/usb-A,B\",\"my \"\"line\"\" 1\"\n",
         {"S /dev/serial/by-id/usb-A,B -> /base/my \"line\" 1"},
         {}},
        {"one field", "ttyUSB0\n", {}, "t.csv:1: expected 'target,project folder', found 'ttyUSB0'"},
        {"three fields", "ttyUSB0,a,b\n", {}, "t.csv:1: expected 'target,project folder'"},
        {"empty project", "# x\nttyUSB0, \n", {}, "t.csv:2: expected 'target,project folder'"},
        {"text after a quote", "\"ttyUSB0\"x,a\n", {}, "t.csv:1: text after a closing quote"},
        {"bad address", "10.0.0.1:0,a\n", {}, "t.csv:1: 10.0.0.1:0: not a UDP port number"},
        {"nothing listed", "# only a comment\n", {}, "t.csv: lists no target"},
        {"leading zeros are decimal and dropped",
         "127.000.000.001:02008,a\n010.0.0.9,b\n",
         {"E 127.0.0.1:2008 -> /base/a", "E 10.0.0.9:2008 -> /base/b"},
         {}},
        {"invalid UTF-8", "ttyUSB0,a\n\xff\xfe,b\n", {}, "t.csv:2: not valid UTF-8"},
        {"NUL in a name",
         QByteArray("tty\0USB0,a\n", 11),
         {},
         "t.csv:1: tty\\x00USB0: a name holding a NUL byte"},
        {"control character in a name",
         "tty\x1bUSB0,a\n",
         {},
         "t.csv:1: tty\\x1bUSB0: a name holding a control"},
        {"control character in a project",
         "ttyUSB0,a\x07"
         "b\n",
         {},
         "t.csv:1: project folder a\\x07b: a name holding"},
        {"name longer than 4096 bytes",
         QByteArray(4097, 'a') + ",a\n",
         {},
         "t.csv:1: " + QString(60, 'a') + "... (4097 characters in all): a name longer than 4096 bytes"},
        {"address with a negative port",
         "127.0.0.1:-1,a\n",
         {},
         "t.csv:1: 127.0.0.1:-1: not a UDP port number"},
        {"address with a port past 65535",
         "127.0.0.1:70000,a\n",
         {},
         "t.csv:1: 127.0.0.1:70000: not a UDP port"},
        {"address with a space after it",
         "\"127.0.0.1 \",a\n",
         {},
         "t.csv:1: '127.0.0.1 ': a name that begins or ends with a space"},
        {"address with a letter after it", "127.0.0.1x,a\n", {}, "t.csv:1: 127.0.0.1x: not an IPv4 address"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        // "t.csv" is just the name that messages carry; no such file is opened. "/base" is put
        // before relative project folders, so p1 becomes /base/p1 while /abs/p2 stays as it is.
        const auto parsed = Parse_Targets_File(c.Text, "t.csv", "/base");
        ASSERT_EQ(parsed.Is_Ok(), c.Error.isEmpty()) << parsed.Error_Message().toStdString();
        if (!parsed) {
            EXPECT_TRUE(parsed.Error_Message().startsWith(c.Error)) << parsed.Error_Message().toStdString();
            continue;
        }
        QStringList got;
        for (const Update_Target& t : parsed.Value())
            got << (t.Kind == Target_Kind::Serial
                        ? QStringLiteral("S %1 -> %2").arg(t.Port_Path, t.Project_Dir)
                        : QStringLiteral("E %1:%2 -> %3").arg(t.Address).arg(t.Boot_Port).arg(t.Project_Dir));
        EXPECT_EQ(got, c.Targets);
    }
}

// One device however it is written, and where it was listed.
TEST(Targets_File, The_Same_Device_Twice)
{
    // The message names the later entry first, each as it was written in the file, then the place
    // of the earlier one. The last row holds one address with ports 2009 and 2008, which count as
    // two devices.
    struct Case
    {
        const char* Name;
        QByteArray Text;
        QString Duplicate; // empty: none
    } cases[] = {
        {"address with leading zeros", "127.0.0.1,a\nttyUSB0,b\n127.000.000.001,c\n",
         "t.csv:3: 127.000.000.001 and 127.0.0.1: the same device listed twice (first at t.csv:1)"},
        {"the boot loader's port given or not", "127.0.0.1:2008,a\n127.0.0.1,b\n",
         "t.csv:2: 127.0.0.1 and 127.0.0.1:2008: the same device listed twice (first at t.csv:1)"},
        {"one port by two names", "ttyUSB0,a\n/dev/ttyUSB0,b\n",
         "t.csv:2: /dev/ttyUSB0 and ttyUSB0: the same device listed twice (first at t.csv:1)"},
        {"one line twice", "ttyUSB0,a\nttyUSB0,a\n", "t.csv:2: ttyUSB0: listed twice (first at t.csv:1)"},
        {"other boot loader ports", "127.0.0.1:2009,a\n127.0.0.1,b\n", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        const auto parsed = Parse_Targets_File(c.Text, "t.csv", "/base");
        // A device listed twice is no parsing fault: the file parses, and the duplicate is found
        // by a separate call on the targets.
        ASSERT_TRUE(parsed.Is_Ok()) << parsed.Error_Message().toStdString();
        EXPECT_EQ(Find_Duplicate_Target(parsed.Value()).toStdString(), c.Duplicate.toStdString());
    }
}

// A fleet's file of 10,000 rows is read and checked at once (the
// duplicate check looks each device up, it does not compare every pair).
TEST(Targets_File, Ten_Thousand_Rows)
{
    QByteArray text;
    for (int i = 0; i < 10000; ++i)
        text += i % 2
                    ? QStringLiteral("10.%1.%2.%3,p\n").arg(i >> 16).arg((i >> 8) & 255).arg(i & 255).toUtf8()
                    : QStringLiteral("ttyFLEET%1,p\n").arg(i).toUtf8();
    const auto parsed = Parse_Targets_File(text, "t.csv", "/base");
    ASSERT_TRUE(parsed.Is_Ok()) << parsed.Error_Message().toStdString();
    ASSERT_EQ(parsed.Value().size(), 10000u);
    EXPECT_EQ(Find_Duplicate_Target(parsed.Value()), QString());

    const auto again = Parse_Targets_File(text + "10.0.0.001,q\n", "t.csv", "/base");
    ASSERT_TRUE(again.Is_Ok());
    EXPECT_EQ(Find_Duplicate_Target(again.Value()),
              "t.csv:10001: 10.0.0.001 and 10.0.0.1: the same device listed twice (first at t.csv:2)");
}

// Help and version texts go to standard output with exit 0; a wrong command line is explained on
// standard error with exit 2.
TEST(Plexor_Cli, Help_And_Version_And_Wrong_Commands)
{
    // A field left as {} matches whatever was printed, so a row checks only the stream it gives a
    // text for. The first word decides: '-h --bogus' prints the help, while '--bogus -h' is an
    // unknown command.
    struct Case
    {
        QStringList Args;
        int Exit;
        QString Out_Starts;
        QString Err_Has;
    } cases[] = {
        {{"--help"}, 0, "Usage: plexor COMMAND", {}},
        {{"--version"}, 0, "plexor 2.100", {}},
        {{"image", "--help"}, 0, "Usage: plexor image", {}},
        {{"update", "-h"}, 0, "Usage: plexor update", {}},
        {{"verify", "--help"}, 0, "Usage: plexor verify", {}},
        {{"read", "--help"}, 0, "Usage: plexor read", {}},
        {{"decode", "--help"}, 0, "Usage: plexor decode", {}},
        {{"help", "update"}, 0, "Usage: plexor update", {}},
        {{"-h", "--bogus"}, 0, "Usage: plexor COMMAND", {}},
        {{"-V", "flash"}, 0, "plexor 2.100", {}},
        {{}, 2, {}, "plexor: missing command\nTry 'plexor --help'"},
        {{"--bogus", "-h"}, 2, {}, "plexor: unknown command '--bogus'\nTry 'plexor --help'"},
        {{"--help=image"}, 2, {}, "plexor: unknown command '--help=image'"},
        {{"flash"}, 2, {}, "unknown command 'flash'"},
        {{"image", "--force", "x"},
         2,
         {},
         "plexor: image: unknown option '--force'\nTry 'plexor image --help'"},
        {{"read", "--port", "a", "--ip", "1.2.3.4", "out"}, 2, {}, "give one device"},
        {{"decode"}, 2, {}, "decode: missing FILE"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Args.join(' ').toStdString());
        const Cli_Result run = Run_Cli(c.Args);
        EXPECT_EQ(run.Exit, c.Exit);
        EXPECT_TRUE(run.Out.startsWith(c.Out_Starts)) << run.Out.toStdString();
        EXPECT_TRUE(run.Err.contains(c.Err_Has)) << run.Err.toStdString();
    }
}

// Adds nothing to the fixture; it gives these tests a suite name of their own, which TEST_F takes
// from the class.
class Cli_Files : public Cli_Fixture
{};

// plexor image says and does what plexor-image does.
TEST_F(Cli_Files, Image_Is_The_Same_As_Plexor_Image)
{
    const QString project = Project("p", Serial_Values());
    const Cli_Result run = Run_Cli({"image", project});
    EXPECT_EQ(run.Exit, 0);
    EXPECT_EQ(run.Out, "bank.bin: 29 bytes\nbankK1.bin: 2048 bytes\nbankK2.bin: 512 bytes\n");
    QProcess tool;
    tool.start(Portable_Dir() + "/plexor-image", {project});
    // Also false when the tool could not be started, so a missing plexor-image stops the test here
    // and not at a puzzling comparison of texts.
    ASSERT_TRUE(tool.waitForFinished(30000));
    EXPECT_EQ(QString::fromUtf8(tool.readAllStandardOutput()), run.Out);

    // XML that breaks off in the middle of an element. The folder is there but its content cannot
    // be used, which is exit 1; a folder that does not exist is exit 2.
    ASSERT_TRUE(Put_File(Dir.filePath("broken/ParGen.xml"), "<Par_Gen><Port_0_Baud>"));
    EXPECT_EQ(Run_Cli({"image", Dir.filePath("broken")}).Exit, 1);
    EXPECT_EQ(Run_Cli({"image", Dir.filePath("none")}).Exit, 2);
}

// A relative project name that is no folder from here is the
// configuration of that name in the data folder's PROJECTS, where the
// configurator keeps them; a folder from here comes first.
TEST_F(Cli_Files, Project_Names_Are_Looked_Up_In_Projects)
{
    const QString kept = Project("PROJECTS/line1", Serial_Values());
    // The temporary folder's random name is made part of the project name, so a folder of that
    // name where the tests run is very unlikely.
    const QString name = "line1-" + QFileInfo(Dir.path()).fileName(); // no folder of the test's own
    ASSERT_TRUE(QDir().rename(kept, Dir.filePath("PROJECTS/" + name)));
    const QString in_projects = Dir.filePath("PROJECTS/" + name);
    // A folder of this name in the working directory would come first, and the lookup in PROJECTS
    // would go untested.
    ASSERT_FALSE(QFileInfo(name).exists());

    const Cli_Result image = Run_Cli({"image", name}, Dir.path());
    EXPECT_EQ(image.Exit, 0) << image.Err.toStdString();
    EXPECT_TRUE(QFileInfo::exists(in_projects + "/bin/bank.bin"));

    // The port is missing: the run got as far as the device, past the project.
    const Cli_Result update = Run_Cli({"update", "--port", Dir.filePath("ttyNONE"), name}, Dir.path());
    // Exit 3 comes from the device that is not there, whereas a name that is not found ends with
    // 2, as the last run of this test shows.
    EXPECT_EQ(update.Exit, 3) << update.Err.toStdString();
    // The summary must give the folder that the name was resolved to, not the name as typed.
    EXPECT_EQ(update.Summary().value("devices").toArray().at(0).toObject().value("project").toString(),
              in_projects);

    // The list lies in a folder of its own that holds no such project, so this row too can be
    // found only through PROJECTS.
    ASSERT_TRUE(
        Put_File(Dir.filePath("lists/t.csv"), (Dir.filePath("ttyNONE") + "," + name + "\n").toUtf8()));
    const Cli_Result listed = Run_Cli({"update", "--targets", Dir.filePath("lists/t.csv")}, Dir.path());
    EXPECT_EQ(listed.Exit, 3) << listed.Err.toStdString();

    const Cli_Result elsewhere = Run_Cli({"image", name}, Dir.filePath("nowhere"));
    EXPECT_EQ(elsewhere.Exit, 2) << "without that data folder the name is not found";
}

TEST_F(Cli_Files, Decode_Prints_Or_Writes_A_Configuration)
{
    Par_Gen_Values values = Serial_Values();
    values.Device_Type_Type = 1;
    values.Ethernet_IP = {"10", "0", "0", "9"};
    values.Ethernet_EN_GAT = true;
    const QString project = Project("p", values);
    // Builds bin/bank.bin, which the steps below copy, extend and alter, so nothing after it makes
    // sense if this fails.
    ASSERT_EQ(Run_Cli({"image", project}).Exit, 0);

    const Cli_Result printed = Run_Cli({"decode", project});
    ASSERT_EQ(printed.Exit, 0) << printed.Err.toStdString();
    EXPECT_TRUE(printed.Out.startsWith("Device_Type_Type = 1\nPort_1_Baud = 7\n"))
        << printed.Out.toStdString();
    EXPECT_TRUE(printed.Out.contains("\nPort_0_Devices = 3, 17\n"));
    EXPECT_TRUE(printed.Out.contains("\nEthernet_IP4 = 9\n"));
    EXPECT_TRUE(printed.Err.isEmpty()) << printed.Err.toStdString();

    // Decodes into a new folder and compares the table there with the first one, byte for byte.
    // What a table cannot supply is mentioned on standard error, and the run still ends with 0.
    const Cli_Result written = Run_Cli({"decode", "--out", Dir.filePath("copy"), project + "/bin/bank.bin"});
    ASSERT_EQ(written.Exit, 0) << written.Err.toStdString();
    EXPECT_EQ(File_Bytes(Dir.filePath("copy/bin/bank.bin")), File_Bytes(project + "/bin/bank.bin"));
    EXPECT_TRUE(written.Err.contains("not in the image")) << written.Err.toStdString();

    // A section read from a device: the table and then erased bytes.
    ASSERT_TRUE(Put_File(Dir.filePath("section1.bin"),
                         File_Bytes(project + "/bin/bank.bin") + QByteArray(300, char(0xFF))));
    // The 300 bytes of 0xFF after the table must not disturb the decoding.
    const Cli_Result section = Run_Cli({"decode", Dir.filePath("section1.bin")});
    EXPECT_EQ(section.Exit, 0) << section.Err.toStdString();
    EXPECT_TRUE(section.Out.contains("\nPort_1_Devices = 5\n"));

    // Positions the device holds outside their lists (a table written by
    // hand) come back as the same numbers, each named on standard error.
    QByteArray odd = File_Bytes(project + "/bin/bank.bin");
    odd[12] = 8;          // Port_0_Baud
    // Written as a signed char but read back as 254, not -2, which the warning and the ParGen.xml
    // check below both rely on.
    odd[16] = char(0xFE); // Port_1_Par
    odd[25] = 2;          // Port_Master_StopBits
    ASSERT_TRUE(Put_File(Dir.filePath("odd/bank.bin"), odd));
    const Cli_Result kept = Run_Cli({"decode", "--out", Dir.filePath("kept"), Dir.filePath("odd/bank.bin")});
    ASSERT_EQ(kept.Exit, 0) << kept.Err.toStdString();
    for (const char* name : {"Port_0_Baud: 8", "Port_1_Par: 254", "Port_Master_StopBits: 2"})
        EXPECT_TRUE(kept.Err.contains(QStringLiteral("warning: %1 is not in its list").arg(name)))
            << kept.Err.toStdString();
    // Building the image again from the decoded folder closes the circle: table to ParGen.xml and
    // back must give the same bytes, with the three odd numbers still in place.
    ASSERT_EQ(Run_Cli({"image", Dir.filePath("kept")}).Exit, 0);
    // Compared as hex so that a failure shows which bytes differ.
    EXPECT_EQ(File_Bytes(Dir.filePath("kept/bin/bank.bin")).toHex(' '), odd.toHex(' '));
    EXPECT_TRUE(File_Bytes(Dir.filePath("kept/ParGen.xml")).contains("<Port_1_Par>254</Port_1_Par>"));

    ASSERT_TRUE(Put_File(Dir.filePath("junk.bin"), "not an image at all"));
    const Cli_Result junk = Run_Cli({"decode", Dir.filePath("junk.bin")});
    EXPECT_EQ(junk.Exit, 1);
    EXPECT_TRUE(junk.Err.contains("junk.bin: not a parameter table")) << junk.Err.toStdString();
}

} // namespace
