// plexor diff: what two configurations are compared by, what it prints,
// and how it ends, for folders, image files and simulated devices.
#include "Cli_Fixture.h"
#include "Par_Gen_File.h"
#include "Sim_Helpers.h"
#include <memory>

namespace {

class Diff : public Cli_Fixture
{
protected:
    // A configuration folder with its image files in bin/, as 'plexor image'
    // leaves it.
    QString Built(const QString& name, const Par_Gen_Values& values)
    {
        // EXPECT and not ASSERT, because gtest's fatal checks can only stand in a function that
        // returns void. If the build fails, that is reported and the calling test goes on with the
        // folder.
        const QString dir = Project(name, values);
        EXPECT_EQ(Run_Cli({"image", dir}).Exit, 0);
        return dir;
    }

    // A folder whose ParGen.xml holds `replace`d texts in place of what
    // the writer stores for `values`.
    QString Edited(const QString& name, const Par_Gen_Values& values,
                   const std::vector<std::pair<QByteArray, QByteArray>>& replace)
    {
        QByteArray xml = Par_Gen_Document_Bytes(values);
        for (const auto& [from, to] : replace) {
            // A text that is not found would leave the document as it was, and the test would then
            // compare something other than it claims. The search texts include the tag, because
            // replace changes every occurrence.
            EXPECT_TRUE(xml.contains(from)) << from.toStdString();
            xml.replace(from, to);
        }
        const QString dir = Dir.filePath(name);
        EXPECT_TRUE(Put_File(dir + "/ParGen.xml", xml));
        // Built after the edit, so the image files come from the edited text and not from what the
        // writer would have stored.
        EXPECT_EQ(Run_Cli({"image", dir}).Exit, 0);
        return dir;
    }

    static Par_Gen_Values Ethernet_Values()
    {
        // The two IDs go to Port_0. Device type 2 set below is one with an Ethernet port, so the
        // address and the gateway flag count in the comparisons.
        Par_Gen_Values v = Serial_Values({"7", "8"});
        v.Device_Type_Type = 2;
        v.Port_Master_Par = 1;
        v.Ethernet_IP = {"10", "1", "2", "3"};
        v.Ethernet_EN_GAT = true;
        return v;
    }
};

// Turns file names into one argument for diff: for a project p, "bankK1.bin,bankK2.bin" becomes
// p/bin/bankK1.bin,p/bin/bankK2.bin. Each name needs the folder in front, since diff takes the
// list apart at the commas.
QString Bin(const QString& project, const char* files)
{
    QStringList paths;
    for (const QString& file : QString::fromLatin1(files).split(','))
        paths << project + "/bin/" + file;
    return paths.join(',');
}

// A folder and the files its update writes are equal whatever its
// ParGen.xml holds, and a change shows whichever way the images are given.
TEST_F(Diff, A_Folder_Equals_Its_Own_Image_And_Names_A_Change)
{
    Par_Gen_Values changed_values = Ethernet_Values();
    // Position 6 is 57600 bit/s, against position 4 (19200 bit/s) in Ethernet_Values. The cases
    // with a changed side expect this difference, in either direction.
    changed_values.Port_0_Baud = 6;
    Par_Gen_Values type_0 = Serial_Values();
    type_0.Port_Master_Serial = 1;
    const QString eth = Built("eth", Ethernet_Values());
    const QString changed = Built("changed", changed_values);
    const QString serial = Built("serial", Serial_Values());
    // Device type 0, and still its bin folder gets bankK1.bin and bankK2.bin, which a case below
    // compares with the folder.
    const QString without_ethernet = Built("type0", type_0);
    // Texts the reader and the image builder take differently from what
    // the writer would store: a position outside its list, a time-out with
    // a leading zero, a device ID that is not a number.
    const QString odd = Edited("odd", Serial_Values(),
                               {{"<Port_1_Baud>7<", "<Port_1_Baud>9<"},
                                {"<Port_Master_TO>1000<", "<Port_Master_TO>01000<"},
                                {"<Device>17<", "<Device>x17<"}});
    // This folder gets no ParGen.xml. It has to equal the image built from it, yet differ from a
    // folder where the same values were saved: the last case expects the missing file itself as
    // the difference.
    QDir().mkpath(Dir.filePath("new/bin"));
    ASSERT_TRUE(Write_Project_Image(Dir.filePath("new"), Build_Project_Image(Dir.filePath("new")).Value()));
    const QString fresh = Dir.filePath("new");

    // In the odd folder, position 9 lies outside the list of 0 to 7 and is read as no choice. That
    // is why its first difference from the serial folder is -1 against 7, while it still equals
    // its own image files.
    struct Case
    {
        const char* Name;
        // The order matters: the value of A stands left of the arrow, that of B right of it.
        // Swapping the sides turns 4 -> 6 into 6 -> 4.
        QString A, B;
        int Exit;
        QString Line; // the first line printed; empty: nothing printed
    } cases[] = {
        {"folder and its bank.bin", serial, Bin(serial, "bank.bin"), 0, {}},
        {"folder and its bin folder", eth, eth + "/bin", 0, {}},
        {"folder and its bankK1.bin,bankK2.bin", eth, Bin(eth, "bankK1.bin,bankK2.bin"), 0, {}},
        {"image first, folder second", Bin(eth, "bankK1.bin,bankK2.bin"), eth, 0, {}},
        {"device type 0 and its Ethernet files",
         without_ethernet,
         Bin(without_ethernet, "bankK1.bin,bankK2.bin"),
         0,
         {}},
        {"odd texts and their bank.bin", odd, Bin(odd, "bank.bin"), 0, {}},
        {"odd texts and their Ethernet files", odd, Bin(odd, "bankK1.bin,bankK2.bin"), 0, {}},
        {"new configuration and its image", fresh, fresh + "/bin", 0, {}},
        {"bank.bin and bankK1.bin alone of one folder", Bin(eth, "bank.bin"), Bin(eth, "bankK1.bin"), 0, {}},
        {"folder and a changed folder", eth, changed, 1, "Port_0_Baud: 4 (19200 bit/s) -> 6 (57600 bit/s)"},
        {"folder and a changed folder's files", eth, Bin(changed, "bankK1.bin,bankK2.bin"), 1,
         "Port_0_Baud: 4 (19200 bit/s) -> 6 (57600 bit/s)"},
        {"folder and a changed bank.bin", Bin(changed, "bank.bin"), eth, 1,
         "Port_0_Baud: 6 (57600 bit/s) -> 4 (19200 bit/s)"},
        {"folder and its copy without the odd texts", odd, serial, 1,
         "Port_1_Baud: -1 (no choice) -> 7 (115200 bit/s)"},
        {"new configuration and the same values saved", fresh,
         Project("saved", Par_Gen_Missing_File_Defaults()), 1,
         "ParGen.xml: missing (a new configuration, never saved: every parameter at its first value) -> "
         "present"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        const Cli_Result run = Run_Cli({"diff", c.A, c.B});
        EXPECT_EQ(run.Exit, c.Exit) << run.Out.toStdString() << run.Err.toStdString();
        // QStringList::value gives an empty string when nothing was printed, which then matches an
        // empty Line; plain indexing would run past the end.
        EXPECT_EQ(run.Lines().value(0), c.Line) << run.Out.toStdString();
    }
}

// Every kind of value with its meaning, in the order of ParGen.xml, and the
// same differences for scripts.
TEST_F(Diff, Prints_Each_Difference_With_Its_Meaning)
{
    Par_Gen_Values a = Ethernet_Values();
    // A copy, so the device lists given to a further down do not reach b, which sets its own.
    Par_Gen_Values b = a;
    b.Device_Type_Type = 1;
    b.Port_1_Devices = QStringList({"8", "7", "9"});
    b.Port_0_Devices = QStringList({"17"});
    b.Port_Master_Par = 2;
    b.Port_Master_StopBits = 1;
    // An empty time-out is not taken as 0: the text output calls it empty, and the JSON below
    // gives an empty string where A has a number.
    b.Port_Master_TO = "";
    b.Ethernet_IP[3] = "40";
    b.Ethernet_EN_GAT = false;
    a.Port_1_Devices = QStringList({"5"});
    a.Port_0_Devices = QStringList({"17", "3"});
    const Cli_Result run = Run_Cli({"diff", Project("a", a), Project("b", b)});
    EXPECT_EQ(run.Exit, 1);
    // The lines follow the order of ParGen.xml and not that of the assignments above. Added and
    // removed are meant from A to B: going from 5 to 8, 7, 9 adds three IDs and removes one.
    EXPECT_EQ(run.Out,
              "Device_Type_Type: 2 (With Ethernet Port (3xRS485)) -> 1 (With Ethernet Port (1xRS232, "
              "2xRS485))\n"
              "Port_1_Devices: 5 (1 device ID) -> 8, 7, 9 (3 device IDs; added 8, 7, 9; removed 5)\n"
              "Port_0_Devices: 17, 3 (2 device IDs) -> 17 (1 device ID; removed 3)\n"
              "Port_Master_Par: 1 (EVEN) -> 2 (ODD)\n"
              "Port_Master_StopBits: 0 (1 Stop Bits) -> 1 (2 Stop Bits)\n"
              "Port_Master_TO: 1000 (1000 ms) -> (empty, not a number)\n"
              "Ethernet_IP4: 3 (IP address 10.1.2.3) -> 40 (IP address 10.1.2.40)\n"
              "Ethernet_EN_GAT: 1 (gateway in use) -> 0 (gateway not in use)\n");
    EXPECT_EQ(run.Err, "");

    const Cli_Result json = Run_Cli({"diff", "--json", Dir.filePath("a"), Dir.filePath("b")});
    EXPECT_EQ(json.Exit, 1);
    const QJsonObject o = QJsonDocument::fromJson(json.Out.toUtf8()).object();
    EXPECT_EQ(o.value("equal"), QJsonValue(false));
    // No device takes part, so there is no firmware result. The missing key lets a script tell
    // this from firmware that differs.
    EXPECT_FALSE(o.contains("firmware_equal"));
    const QJsonArray d = o.value("differences").toArray();
    // One entry for each of the eight lines of the text output. It is an ASSERT because the checks
    // below index into the array.
    ASSERT_EQ(d.size(), 8);
    EXPECT_EQ(d[1].toObject(), (QJsonObject{{"name", "Port_1_Devices"},
                                            {"a", QJsonArray{5}},
                                            {"b", QJsonArray{8, 7, 9}},
                                            {"a_meaning", "1 device ID"},
                                            {"b_meaning", "3 device IDs; added 8, 7, 9; removed 5"}}));
    EXPECT_EQ(d[3].toObject().value("b"), QJsonValue(2));
    // A time-out that is a number is given as one, any other text as a string. show --json
    // differs: there it is the string "1000".
    EXPECT_EQ(d[5].toObject().value("a"), QJsonValue(1000));
    EXPECT_EQ(d[5].toObject().value("b"), QJsonValue(""));

    const Cli_Result same = Run_Cli({"diff", "--json", Dir.filePath("a"), Dir.filePath("a")});
    EXPECT_EQ(same.Exit, 0);
    // The whole text is compared, with the keys in sorted order. %1 stands in it twice, and one
    // arg call fills both. Equal sides give an empty array of differences, not a missing key.
    EXPECT_EQ(same.Out,
              QStringLiteral(R"({"a":"%1","b":"%1","differences":[],"equal":true,"not_compared":[]})")
                      .arg(Dir.filePath("a"))
                  + "\n");
}

TEST_F(Diff, A_List_In_Another_Order_Differs)
{
    // Both lists hold 3 and 17, so nothing is added or removed, and the note about the order is
    // what explains the difference to the user.
    const Cli_Result run =
        Run_Cli({"diff", Project("a", Serial_Values({"3", "17"})), Project("b", Serial_Values({"17", "3"}))});
    EXPECT_EQ(run.Exit, 1);
    EXPECT_EQ(
        run.Out,
        "Port_0_Devices: 3, 17 (2 device IDs) -> 17, 3 (2 device IDs; the same IDs in another order)\n");
}

// What a serial image does not hold is not compared, and the user is told.
TEST_F(Diff, Parameters_An_Image_Does_Not_Hold_Are_Not_Compared)
{
    Par_Gen_Values other_network = Serial_Values();
    // The type and the address below differ from the serial folder in values that bank.bin does
    // not hold. The run must therefore end as equal and list them as not compared.
    other_network.Device_Type_Type = 2;
    other_network.Ethernet_IP = {"10", "0", "0", "9"};
    const QString serial = Built("serial", Serial_Values());
    const QString network = Built("network", other_network);
    const Cli_Result run = Run_Cli({"diff", "--json", network, Bin(serial, "bank.bin")});
    EXPECT_EQ(run.Exit, 0) << run.Out.toStdString();
    const QJsonArray not_compared =
        QJsonDocument::fromJson(run.Out.toUtf8()).object().value("not_compared").toArray();
    EXPECT_TRUE(not_compared.contains("Device_Type_Type"));
    EXPECT_TRUE(not_compared.contains("Ethernet_IP4"));
    EXPECT_FALSE(not_compared.contains("Port_0_Baud"));
    // The note goes to the error output, which keeps the JSON on standard output parseable.
    EXPECT_TRUE(run.Err.startsWith("plexor: not compared, as A or B does not hold them: Device_Type_Type, "))
        << run.Err.toStdString();
}

// Input that cannot be compared ends with status 2 and a line that names it.
TEST_F(Diff, Bad_Input_Exits_2_Naming_The_Fault)
{
    const QString good = Built("good", Serial_Values());
    ASSERT_TRUE(Put_File(Dir.filePath("broken/ParGen.xml"), "<Par_Gen><Port_1_Baud>"));
    ASSERT_TRUE(Put_File(Dir.filePath("short.bin"), QByteArray(5, '\0')));
    // A device counts as one side, so --port with two folders makes three. For a list of files the
    // message names the one at fault: bankK1.bin exists, and only bankK3.bin is reported. A comma
    // at the end of a list adds an empty name, which is refused and not skipped.
    struct Case
    {
        const char* Name;
        QStringList Args;
        QString Says;
    } cases[] = {
        {"one side", {good}, "diff: give two things to compare"},
        {"three sides", {good, good, good}, "diff: give two things to compare"},
        {"a device and two folders", {"--port", "ttyS9", good, good}, "diff: give two things to compare"},
        {"unknown option", {"--all", good, good}, "diff: unknown option '--all'"},
        {"missing folder",
         {good, Dir.filePath("nowhere")},
         Dir.filePath("nowhere") + ": no such file or folder"},
        {"missing file in a list",
         {good, Bin(good, "bankK1.bin,bankK3.bin")},
         Bin(good, "bankK3.bin") + ": no such file or folder"},
        {"empty name in a list", {good, Bin(good, "bankK1.bin") + ","}, "an empty file name in the list"},
        {"ParGen.xml not well-formed", {good, Dir.filePath("broken")}, Dir.filePath("broken/ParGen.xml")},
        {"not a parameter table", {good, Dir.filePath("short.bin")}, "short.bin: bank.bin: 5 bytes"},
        {"bankK2.bin alone", {good, Bin(good, "bankK2.bin")}, "bankK2.bin alone cannot be decoded"},
        {"firmware without a device", {"--firmware", "x.sim", good, good}, "--firmware compares a device's"},
        {"firmware and no firmware",
         {"-f", "x.sim", "--no-firmware", "--port", "ttyS9", good},
         "--firmware and --no-firmware exclude each other"},
        {"bad address", {"--ip", "300.1.2.3", good}, "300.1.2.3: not an IPv4 address"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        const Cli_Result run = Run_Cli(QStringList{"diff"} + c.Args, Dir.path());
        EXPECT_EQ(run.Exit, 2);
        // Nothing may reach standard output, where a script could take it for the result of a
        // comparison.
        EXPECT_EQ(run.Out, "");
        const QStringList lines = run.Err.split('\n', Qt::SkipEmptyParts);
        EXPECT_TRUE(lines.value(0).startsWith("plexor: ") && lines.value(0).contains(c.Says))
            << run.Err.toStdString();
    }
}

// A device just updated from a folder equals it, firmware included; after
// one change to ParGen.xml the change is named. Both channels.
TEST_F(Diff, A_Device_Just_Updated_Equals_Its_Folder)
{
    struct Case
    {
        const char* Name;
        bool Ethernet;
        Par_Gen_Values Values;
        // Replaced in the folder's ParGen.xml after the update, so the folder has the new text and
        // the device still the old value. With the folder as A, the line therefore reads from 44
        // to 17.
        std::pair<QByteArray, QByteArray> Change;
        QString Line;
    } cases[] = {
        {"serial",
         false,
         Serial_Values(),
         {"<Device>17<", "<Device>44<"},
         "Port_0_Devices: 3, 44 (2 device IDs) -> 3, 17 (2 device IDs; added 17; removed 44)"},
        {"Ethernet",
         true,
         Ethernet_Values(),
         {"<Ethernet_IP4>3<", "<Ethernet_IP4>4<"},
         "Ethernet_IP4: 4 (IP address 10.1.2.4) -> 3 (IP address 10.1.2.3)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        const QString project = Project(c.Name, c.Values);
        Device_Sim_Options options;
        options.Udp = c.Ethernet;
        auto sim = Start_Sim(options);
        // The simulator is reached either over the loopback address with the UDP port it was
        // given, or through the path of its serial port.
        const QStringList device =
            c.Ethernet ? QStringList{"--ip", QStringLiteral("127.0.0.1:%1").arg(sim->Udp_Port())}
                       : QStringList{"--port", sim->Port_Path()};
        const Cli_Result update = Run_Cli(QStringList{"update"} + device + QStringList{project}, Dir.path());
        ASSERT_EQ(update.Exit, 0) << update.Err.toStdString();
        // Counted after the update, which does write, and before the first diff. The check at the
        // end of the loop thus covers the diff runs alone.
        const int writes = Writes(*sim);
        // The firmware file that diff compares with depends on the channel, so each case expects
        // its own file in the message.
        const QString firmware_file =
            Dir.filePath(c.Ethernet ? "MASTER/Sim48270K.sim" : "MASTER/sim48270.sim");

        const Cli_Result same = Run_Cli(QStringList{"diff", project} + device, Dir.path());
        EXPECT_EQ(same.Exit, 0) << same.Out.toStdString() << same.Err.toStdString();
        // device[1] is the address or port path as it was given on the command line, and the
        // message repeats it. The device is the second side here, hence B.
        EXPECT_EQ(same.Out, QStringLiteral("firmware of B (%1): same as %2\n").arg(device[1], firmware_file));

        const QByteArray xml = File_Bytes(project + "/ParGen.xml");
        // QByteArray::replace works in place and xml is const, so the change is made on a copy.
        ASSERT_TRUE(
            Put_File(project + "/ParGen.xml", QByteArray(xml).replace(c.Change.first, c.Change.second)));
        const Cli_Result changed = Run_Cli(QStringList{"diff", "--json", project} + device, Dir.path());
        EXPECT_EQ(changed.Exit, 1);
        const QJsonObject o = QJsonDocument::fromJson(changed.Out.toUtf8()).object();
        EXPECT_EQ(o.value("equal"), QJsonValue(false));
        // The two results are separate: one changed parameter makes equal false, while the
        // firmware still matches.
        EXPECT_EQ(o.value("firmware_equal"), QJsonValue(true));
        EXPECT_EQ(o.value("differences").toArray().size(), 1) << changed.Out.toStdString();

        // Without the firmware line the difference is all that is printed, so the output can be
        // compared whole.
        const Cli_Result text = Run_Cli(QStringList{"diff", "--no-firmware", project} + device, Dir.path());
        EXPECT_EQ(text.Exit, 1);
        EXPECT_EQ(text.Out, c.Line + "\n");
        EXPECT_EQ(Writes(*sim), writes) << "diff wrote into the device";
    }
}

TEST_F(Diff, A_Device_With_Another_Firmware_Differs)
{
    const QString project = Project("line1", Serial_Values());
    Device_Sim_Options options;
    // Other content than the firmware file in MASTER, while Section1 holds the bank of this very
    // project. The exit status of 1 thus comes from the firmware alone.
    options.Section0 = Pattern(1000, 4);
    options.Section1 = Bank_Of(project);
    auto sim = Start_Sim(options);
    // The device is given ahead of the folder and so becomes A; in the test above it comes second
    // and is B.
    const Cli_Result run = Run_Cli({"diff", "--port", sim->Port_Path(), project}, Dir.path());
    EXPECT_EQ(run.Exit, 1);
    EXPECT_EQ(run.Out, QStringLiteral("firmware of A (%1): differs from %2\n")
                           .arg(sim->Port_Path(), Dir.filePath("MASTER/sim48270.sim")));

    // The same Pattern call as for the device. Measured against this file, the device that
    // differed a moment ago is equal.
    ASSERT_TRUE(Put_File(Dir.filePath("other.sim"), Pattern(1000, 4)));
    const Cli_Result given = Run_Cli(
        {"diff", "--json", "-f", Dir.filePath("other.sim"), "--port", sim->Port_Path(), project}, Dir.path());
    EXPECT_EQ(given.Exit, 0) << given.Out.toStdString();
    EXPECT_EQ(QJsonDocument::fromJson(given.Out.toUtf8()).object().value("firmware_equal"), QJsonValue(true));
}

// Nothing is read from a device while a firmware file is unusable; a device
// that cannot be read or holds no configuration is not "equal".
TEST_F(Diff, A_Device_That_Cannot_Be_Compared)
{
    const QString project = Project("line1", Serial_Values());
    auto erased = Start_Sim();
    // Without this file diff has nothing to compare the serial device's firmware with, unless -f
    // names another one or --no-firmware is given.
    QFile::remove(Dir.filePath("MASTER/sim48270.sim"));
    const Cli_Result no_firmware = Run_Cli({"diff", project, "--port", erased->Port_Path()}, Dir.path());
    EXPECT_EQ(no_firmware.Exit, 2);
    EXPECT_TRUE(no_firmware.Err.contains(erased->Port_Path() + ": firmware file "
                                         + Dir.filePath("MASTER/sim48270.sim") + " is missing"))
        << no_firmware.Err.toStdString();
    // The missing file has to be noticed before the first exchange with the device, so the user
    // does not wait for a read that cannot be used.
    EXPECT_TRUE(erased->Exchanges().empty());

    // With --no-firmware the missing file no longer matters, so this run gets as far as the device
    // and finds no configuration there.
    const Cli_Result blank =
        Run_Cli({"diff", "--no-firmware", project, "--port", erased->Port_Path()}, Dir.path());
    EXPECT_EQ(blank.Exit, 2);
    EXPECT_TRUE(
        blank.Err.contains(erased->Port_Path() + ": the configuration section holds no configuration"))
        << blank.Err.toStdString();

    const Cli_Result missing =
        Run_Cli({"diff", "--no-firmware", project, "--port", Dir.filePath("ttyNONE")}, Dir.path());
    // 3 and not 2: the port itself cannot be used, as opposed to input or content that cannot be
    // compared.
    EXPECT_EQ(missing.Exit, 3);
    EXPECT_TRUE(missing.Err.contains("plexor: " + Dir.filePath("ttyNONE") + ": "))
        << missing.Err.toStdString();
}

} // namespace
