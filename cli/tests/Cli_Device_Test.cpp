// plexor against simulated devices: what lands in each device's memory,
// what is read before writing, and what a run reports.
#include "Cli_Fixture.h"
#include "Sim_Helpers.h"
#include <QJsonArray>
#include <memory>

namespace {

// Where the configuration section begins; a write below this address belongs to the firmware
// section.
constexpr uint32_t Section1_First = 0x24000;

// Adds nothing to the fixture: GoogleTest takes the suite name from the class, so these tests can
// be selected on their own.
class Cli_Device : public Cli_Fixture
{};

// Follows one plain update through everything it leaves behind: both sections of the device, the
// bank file in the project folder, the JSON lines, the summary and the MASTER folder. The exit
// code is an ASSERT because the later checks say little after a failed run.
TEST_F(Cli_Device, Update_Writes_Both_Sections_And_Reports_Each_Change)
{
    const QString project = Project("line1", Serial_Values());
    auto sim = Start_Sim();
    const Cli_Result run = Run_Cli({"update", "--port", sim->Port_Path(), project}, Dir.path());
    ASSERT_EQ(run.Exit, 0) << run.Err.toStdString();
    // left() cuts the section to the length of the file: the section may be larger, and what lies
    // behind the file's bytes is not checked here.
    EXPECT_EQ(sim->Section(0).left(Serial_Firmware.size()), Serial_Firmware);
    EXPECT_EQ(sim->Section(1).left(Bank_Of(project).size()), Bank_Of(project));
    EXPECT_EQ(File_Bytes(project + "/bin/bank.bin"), Bank_Of(project));

    // Every line but the last is one status change of the device.
    const QStringList lines = run.Lines();
    for (int i = 0; i + 1 < lines.size(); ++i) {
        const QJsonObject o = QJsonDocument::fromJson(lines[i].toUtf8()).object();
        EXPECT_EQ(o.value("target").toString(), sim->Port_Path()) << lines[i].toStdString();
        EXPECT_TRUE(o.contains("stage") && o.contains("status") && o.contains("percent"))
            << lines[i].toStdString();
    }
    // Compared as a whole line of text, so the order of the keys and the lack of spaces are part
    // of what a script may rely on; a parsed comparison would let both change unnoticed.
    EXPECT_TRUE(lines.contains(
        QStringLiteral(
            R"({"target":"%1","stage":"configuration","status":"ok","percent":100,"changed":true})")
            .arg(sim->Port_Path())));
    const QJsonObject summary = run.Summary();
    EXPECT_EQ(summary.value("exit").toInt(), 0);
    EXPECT_EQ(summary.value("devices").toArray().at(0).toObject().value("changed"), QJsonValue(true));
    // No read-back file is left anywhere in the portable folder.
    EXPECT_TRUE(QDir(Dir.path() + "/MASTER").entryList({"*.b79"}, QDir::Files).isEmpty());
}

// Two runs against one simulator. It starts out holding exactly the project's files, so the first
// run must write nothing; the second brings a changed configuration and may touch that section
// alone.
TEST_F(Cli_Device, If_Different_Writes_Only_The_Section_That_Differs)
{
    const QString project = Project("line1", Serial_Values());
    const QByteArray bank = Bank_Of(project);
    Device_Sim_Options options;
    options.Section0 = Serial_Firmware;
    options.Section1 = bank;
    auto sim = Start_Sim(options);

    const Cli_Result same =
        Run_Cli({"update", "--if-different", "--port", sim->Port_Path(), project}, Dir.path());
    ASSERT_EQ(same.Exit, 0) << same.Err.toStdString();
    EXPECT_EQ(Writes(*sim), 0);
    // Compared with QJsonValue(false) rather than through toBool(), which would also give false
    // for a missing key.
    EXPECT_EQ(same.Summary().value("devices").toArray().at(0).toObject().value("changed"), QJsonValue(false));
    EXPECT_TRUE(same.Lines().contains(
        QStringLiteral(R"({"target":"%1","stage":"done","status":"unchanged","percent":100,"changed":false})")
            .arg(sim->Port_Path())));

    // The firmware stays the same and the device still holds the first bank, so the configuration
    // section is the one difference left.
    const QString changed = Project("line1", Serial_Values({"3", "17", "44"}));
    const Cli_Result run =
        Run_Cli({"update", "--if-different", "--port", sim->Port_Path(), changed}, Dir.path());
    ASSERT_EQ(run.Exit, 0) << run.Err.toStdString();
    EXPECT_EQ(run.Summary().value("devices").toArray().at(0).toObject().value("changed"), QJsonValue(true));
    // Without this check the loop below would also pass when the run wrote nothing. The exchanges
    // of the first run are still in the list, but that run made no writes.
    EXPECT_GT(Writes(*sim), 0);
    for (const auto& e : sim->Exchanges()) {
        if (e.Kind == 'W') {
            EXPECT_GE(e.Address, Section1_First) << "the unchanged firmware was written again";
        }
    }
    EXPECT_EQ(sim->Section(1).left(Bank_Of(changed).size()), Bank_Of(changed));
}

// Mixes both ways of naming devices in one run: the two ports given as options take the project at
// the end of the command line, while each row of the targets file brings its own.
TEST_F(Cli_Device, Many_Devices_At_Once_From_Options_And_A_Targets_File)
{
    const QString a = Project("a", Serial_Values({"1"}));
    const QString b = Project("b", Serial_Values({"2", "3"}));
    std::vector<std::unique_ptr<Device_Sim_Runner>> sims;
    for (int i = 0; i < 4; ++i)
        sims.push_back(Start_Sim());
    // The comment line is skipped. The last row has its port in quotes with blanks around the
    // comma, so Split_Fields must drop the blanks and still give the bare path and "b".
    ASSERT_TRUE(Put_File(Dir.filePath("targets.csv"), QStringLiteral("# line 7\n%1,a\n\"%2\" , b\n")
                                                          .arg(sims[2]->Port_Path(), sims[3]->Port_Path())
                                                          .toUtf8()));
    const Cli_Result run = Run_Cli({"update", "--no-read-back", "--port", sims[0]->Port_Path(), "-p",
                                    sims[1]->Port_Path(), "--targets", Dir.filePath("targets.csv"), a},
                                   Dir.path());
    ASSERT_EQ(run.Exit, 0) << run.Err.toStdString();
    // The project expected for each simulator: two from the options, then the two rows.
    const QString projects[4] = {a, a, a, b};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(sims[size_t(i)]->Section(1).left(Bank_Of(projects[i]).size()), Bank_Of(projects[i]));
        // The summary must list the devices in the order they were given, options first and then
        // the rows, so a script can match them by position.
        EXPECT_EQ(run.Summary().value("devices").toArray().at(i).toObject().value("target").toString(),
                  sims[size_t(i)]->Port_Path());
    }
    EXPECT_EQ(run.Summary().value("ok").toInt(), 4);
}

// Each case gets a fresh simulator with the right firmware, so the configuration section alone
// decides the result. A difference has its own exit code, 6, and neither outcome may cause a
// write.
TEST_F(Cli_Device, Verify_Reads_And_Writes_Nothing)
{
    const QString project = Project("line1", Serial_Values());
    struct Case
    {
        const char* Name;
        QByteArray Section1;
        int Exit;
        const char* Says;
    } cases[] = {
        {"holds the files", Bank_Of(project), 0, "same as the files"},
        {"other configuration", Bank_Of(Project("other", Serial_Values({"9"}))), 6,
         "the device differs from the files: configuration"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        Device_Sim_Options options;
        options.Section0 = Serial_Firmware;
        options.Section1 = c.Section1;
        auto sim = Start_Sim(options);
        const Cli_Result run = Run_Cli({"verify", "--port", sim->Port_Path(), project}, Dir.path());
        EXPECT_EQ(run.Exit, c.Exit) << run.Err.toStdString();
        EXPECT_TRUE(run.Out.contains(c.Says)) << run.Out.toStdString();
        EXPECT_EQ(Writes(*sim), 0);
    }
}

// A round trip: the bank built from known values is put in the device, read into a new folder, and
// must give back equal values and an equal bank file, although the section holds more than the
// bank.
TEST_F(Cli_Device, Read_Recovers_A_Configuration_Folder)
{
    const Par_Gen_Values values = Serial_Values({"3", "17", "250"});
    const QString project = Project("lost", values);
    Device_Sim_Options options;
    options.Section1 = Bank_Of(project); // the rest of the section stays erased
    auto sim = Start_Sim(options);
    const QString out = Dir.filePath("recovered");
    const Cli_Result run = Run_Cli({"read", "--port", sim->Port_Path(), out});
    ASSERT_EQ(run.Exit, 0) << run.Err.toStdString();
    EXPECT_EQ(Load_Par_Gen(out + "/ParGen.xml").Value(), values);
    EXPECT_EQ(File_Bytes(out + "/bin/bank.bin"), Bank_Of(project));
    EXPECT_TRUE(run.Err.contains("Ethernet_IP1 = 192")) << run.Err.toStdString();
    EXPECT_EQ(Writes(*sim), 0);

    // The same command again: the folder now holds the recovered files, and the run must refuse it
    // instead of replacing them.
    const Cli_Result again = Run_Cli({"read", "--port", sim->Port_Path(), out});
    EXPECT_EQ(again.Exit, 1);
    EXPECT_TRUE(again.Err.contains("already holds a configuration")) << again.Err.toStdString();
}

// The simulator hangs up during the firmware write. The run must report the device as half-written
// both in the summary, for scripts, and in the error text, with exit code 5 instead of the 3 given
// for a port that never opened.
TEST_F(Cli_Device, A_Port_That_Goes_Away_Mid_Run_Is_Named_As_Half_Written)
{
    const QString project = Project("line1", Serial_Values());
    Device_Sim_Options options;
    options.Hangup_After = 3;
    auto sim = Start_Sim(options);
    const Cli_Result run = Run_Cli({"update", "--port", sim->Port_Path(), project}, Dir.path());
    EXPECT_EQ(run.Exit, 5);
    const QJsonObject device = run.Summary().value("devices").toArray().at(0).toObject();
    EXPECT_EQ(device.value("half_written"), QJsonValue(true));
    EXPECT_TRUE(run.Err.contains(sim->Port_Path() + ": firmware: Error")) << run.Err.toStdString();
    EXPECT_TRUE(run.Err.contains("half-written firmware section")) << run.Err.toStdString();
}

// Each problem stops the run before any device is touched, with a message
// that names the device and the problem.
TEST_F(Cli_Device, Bad_Input_Stops_Before_Any_Device_Is_Touched)
{
    // One simulator serves all the cases, so the check after the loop covers them together: a
    // single exchange in any case makes the test fail.
    auto sim = Start_Sim();
    const QString port = sim->Port_Path();
    const QString good = Project("good", Serial_Values());
    QDir().mkpath(Dir.filePath("empty"));
    Par_Gen_Values ethernet = Serial_Values();
    ethernet.Device_Type_Type = 1;
    const QString eth = Project("eth", ethernet);
    ASSERT_TRUE(Put_File(Dir.filePath("empty.sim"), {}));
    // 0x20001 is 131073, one byte more than the 131072 (0x20000) the section holds; the expected
    // message below names both numbers.
    ASSERT_TRUE(Put_File(Dir.filePath("huge.sim"), QByteArray(0x20001, 'x')));
    // The second row has no comma and so a single field. There is no header line, so
    // Parse_Targets_File wants exactly two and names row 2.
    ASSERT_TRUE(Put_File(Dir.filePath("bad.csv"), QStringLiteral("%1,good\n%1\n").arg(port).toUtf8()));
    // The open quote takes in the comma and the rest of the line. Each line is split on its own,
    // so the error is reported for row 1.
    ASSERT_TRUE(Put_File(Dir.filePath("quote.csv"), QStringLiteral("\"%1,good\n").arg(port).toUtf8()));
    ASSERT_TRUE(
        Put_File(Dir.filePath("rows.csv"), QStringLiteral("# the line\n%1,missing\n").arg(port).toUtf8()));
    // The length is given because the constructor would otherwise stop at the NUL. The 11 bytes
    // are "tty", the NUL, "X,good" and the newline.
    ASSERT_TRUE(Put_File(Dir.filePath("nul.csv"),
                         QStringLiteral("%1,good\n").arg(port).toUtf8() + QByteArray("tty\0X,good\n", 11)));
    // A second name for the same port: Device_Identity follows the link, so both names lead to one
    // identity although their texts differ.
    QFile::link(port, Dir.filePath("alias"));
    struct Case
    {
        const char* Name;
        QStringList Args;
        int Exit;
        QString Says;
    } cases[] = {
        {"project without ParGen.xml",
         {"--port", port, Dir.filePath("empty")},
         2,
         port + ": project folder " + Dir.filePath("empty") + " has no ParGen.xml"},
        {"project folder missing", {"--port", port, Dir.filePath("nowhere")}, 2, "does not exist"},
        {"firmware missing",
         {"--port", port, "--firmware", Dir.filePath("no.sim"), good},
         2,
         port + ": firmware file " + Dir.filePath("no.sim")
             + " is missing (the firmware files come from the device maker)"},
        {"firmware missing from MASTER",
         {"--port", port, good},
         2,
         port + ": firmware file " + Dir.filePath("bare/MASTER/sim48270.sim") + " is missing"},
        {"firmware empty", {"--port", port, "--firmware", Dir.filePath("empty.sim"), good}, 2, "is empty"},
        {"firmware larger than its section",
         {"--port", port, "--firmware", Dir.filePath("huge.sim"), good},
         2,
         "has 131073 bytes, more than its section holds (131072)"},
        {"target listed twice", {"--port", port, "--port", port, good}, 2, port + ": listed twice"},
        {"one device by two names",
         {"--port", port, "--port", Dir.filePath("alias"), good},
         2,
         "the same device listed twice"},
        {"malformed targets line",
         {"--targets", Dir.filePath("bad.csv")},
         2,
         Dir.filePath("bad.csv") + ":2: expected 'target,project folder'"},
        {"unclosed quote", {"--targets", Dir.filePath("quote.csv")}, 2, ":1: a quote is not closed"},
        {"configuration of the other channel", {"--port", port, eth}, 2, "give its address with --ip"},
        {"bad address", {"--ip", "300.1.2.3", good}, 2, "300.1.2.3: not an IPv4 address"},
        {"one address written two ways",
         {"--ip", "127.0.0.1", "--ip", "127.000.000.001", good},
         2,
         "127.000.000.001 and 127.0.0.1: the same device listed twice"},
        {"an address given as a port",
         {"--port", "127.0.0.1:2008", good},
         2,
         "not a serial port: give it with --ip"},
        {"a row whose project is missing",
         {"--targets", Dir.filePath("rows.csv")},
         2,
         Dir.filePath("rows.csv") + ":2: " + port + ": project folder " + Dir.filePath("missing")
             + " does not exist"},
        {"a row of a targets file that no device can have",
         {"--targets", Dir.filePath("nul.csv")},
         2,
         Dir.filePath("nul.csv") + ":2: tty\\x00X: a name holding a NUL byte"},
        {"unknown operation", {"--port", port, "-o", "all", good}, 2, "--operation takes both"},
        {"no target", {good}, 2, "PROJECT_DIR without --port or --ip"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        // The case name chooses the data folder: a name containing "MASTER" runs with the folder
        // "bare", where the firmware is missing. Renaming that case, or using the word in another
        // one, changes what is tested.
        const bool bare = QString(c.Name).contains("MASTER");
        const Cli_Result run =
            Run_Cli(QStringList{"update"} + c.Args, bare ? Dir.filePath("bare") : Dir.path());
        EXPECT_EQ(run.Exit, c.Exit);
        EXPECT_TRUE(run.Err.contains(c.Says)) << run.Err.toStdString();
        // A script reading the last line learns the outcome too.
        EXPECT_EQ(run.Summary().value("exit"), QJsonValue(2)) << run.Out.toStdString();
        // In the summary itself "changed" is a number, here 0; in the entry of a single device it
        // is a boolean.
        EXPECT_EQ(run.Summary().value("changed"), QJsonValue(0));
    }
    // Empty means that not even a read reached the device, which is more than a check for writes
    // would show.
    EXPECT_TRUE(sim->Exchanges().empty());
}

// Both ways a run opens a port, the look before writing and the update
// itself, name the port and the reason.
TEST_F(Cli_Device, A_Port_That_Cannot_Be_Opened)
{
    const QString project = Project("good", Serial_Values());
    ASSERT_TRUE(Put_File(Dir.filePath("plain-file"), "x"));
    struct Case
    {
        const char* Name;
        QString Port;
        QString Says;
    } cases[] = {
        {"no such device", Dir.filePath("ttyNONE"), Dir.filePath("ttyNONE") + " does not exist"},
        {"not a serial device", Dir.filePath("plain-file"),
         Dir.filePath("plain-file") + " is not a serial port"},
    };
    // Both names pass the checks of Serial_Target, which does not look at the disk, so the failure
    // comes with the opening of the port and gives exit code 3, not the 2 of bad input.
    for (const Case& c : cases) {
        for (const QStringList& mode : {QStringList{"--if-different"}, QStringList{}}) {
            SCOPED_TRACE(std::string(c.Name) + " " + mode.join(' ').toStdString());
            const Cli_Result run =
                Run_Cli(QStringList{"update"} + mode + QStringList{"--port", c.Port, project}, Dir.path());
            EXPECT_EQ(run.Exit, 3);
            // The port stands twice in the message: once as the device the line is about and once
            // in the reason, which Says begins with.
            EXPECT_TRUE(run.Err.contains("plexor: " + c.Port + ": " + c.Says)) << run.Err.toStdString();
        }
    }
}

// Takes one simulator through the whole life of an Ethernet device. The order matters: the update
// fills the memory that the compare, the verify and the read then depend on.
TEST_F(Cli_Device, Ethernet_Update_If_Different_Verify_And_Read)
{
    Par_Gen_Values values = Serial_Values({"7", "8"});
    values.Device_Type_Type = 2;
    // Differs on purpose from the address of the simulator: the run must reach the device at the
    // address given with --ip, not at the one in the configuration it writes.
    values.Ethernet_IP = {"10", "1", "2", "3"};
    const QString project = Project("eth", values);
    Device_Sim_Options options;
    options.Udp = true;
    auto sim = Start_Sim(options);
    // The simulator says which UDP port it listens on, so the target needs the ":PORT" form in
    // place of the default port.
    const QString target = QStringLiteral("127.0.0.1:%1").arg(sim->Udp_Port());

    const Cli_Result run = Run_Cli({"update", "--ip", target, project}, Dir.path());
    ASSERT_EQ(run.Exit, 0) << run.Err.toStdString() << run.Out.toStdString();
    const QByteArray memory = sim->Ethernet_Memory();
    const Device_Image image = Build_Project_Image(project).Value();
    // The three areas lie apart: 2048 bytes from 0x07000 end at 0x07800, before the firmware at
    // 0x08000, and the 512 bytes of tables start at 0x80000.
    EXPECT_EQ(memory.mid(0x07000, 2048), image.Record_Image);
    EXPECT_EQ(memory.mid(0x80000, 512), image.ID_Tables);
    EXPECT_EQ(memory.mid(0x08000, Ethernet_Firmware.size()), Ethernet_Firmware);

    const Cli_Result same = Run_Cli({"update", "--if-different", "--ip", target, project}, Dir.path());
    ASSERT_EQ(same.Exit, 0) << same.Err.toStdString();
    EXPECT_EQ(same.Summary().value("devices").toArray().at(0).toObject().value("changed"), QJsonValue(false));
    EXPECT_EQ(Run_Cli({"verify", "--ip", target, project}, Dir.path()).Exit, 0);

    const QString out = Dir.filePath("recovered");
    const Cli_Result read = Run_Cli({"read", "--ip", target, out});
    ASSERT_EQ(read.Exit, 0) << read.Err.toStdString();
    // Builds an image from the recovered folder and compares it with the first one, which shows
    // that the folder would program a device with the same records and tables.
    const Device_Image again = Build_Project_Image(out).Value();
    EXPECT_EQ(again.Record_Image, image.Record_Image);
    EXPECT_EQ(again.ID_Tables, image.ID_Tables);
}

} // namespace
