// A targets file with a header line: every device gets its own values over
// one template, the template folder stays as it is, and a value that the
// settings dialog would refuse stops the run before any device is touched.
#include "Cli_Fixture.h"
#include "Device_Sim_Runner.h"
#include "Par_Gen_File.h"
#include <QJsonArray>
#include <memory>

namespace {

// The tests run the command line against simulated devices, then compare the device memory with an
// image built by a second route. That route saves the same values with 'config set' into a
// separate project folder and builds the image from there, so the fleet run is not checked against
// itself. A refused row is judged by exit code, error text and an empty exchange list on the
// simulator. Start_Sim supplies a running simulator, on UDP or on a serial port path, which must
// stay alive until its memory and exchanges have been read.
std::unique_ptr<Device_Sim_Runner> Start_Sim(bool udp)
{
    Device_Sim_Options options;
    options.Udp = udp;
    auto sim = std::make_unique<Device_Sim_Runner>(options);
    // EXPECT and not ASSERT, because ASSERT can only return from a void function; a failed start
    // is recorded and the simulator is still handed back.
    EXPECT_TRUE(sim->Start()) << sim->Error().toStdString();
    return sim;
}

class Fleet_Values : public Cli_Fixture
{
protected:
    static Par_Gen_Values Ethernet_Template()
    {
        Par_Gen_Values v = Par_Gen_Missing_File_Defaults();
        v.Device_Type_Type = 1;
        v.Port_0_Devices = QStringList{"3"};
        return v;
    }

    // What the device should hold: the template with its own values saved
    // by 'plexor config set' into a folder of its own.
    Device_Image Expected_Image(const QString& name, const QStringList& assignments)
    {
        // The name must differ from the template's folder: 'config set' changes the project it is
        // given, and the test later requires the template to be unchanged.
        const QString dir = Project(name, Ethernet_Template());
        const Cli_Result set = Run_Cli(QStringList{"config", "set", dir} + assignments, Dir.path());
        EXPECT_EQ(set.Exit, 0) << set.Err.toStdString();
        return Build_Project_Image(dir).Value();
    }
};

TEST_F(Fleet_Values, Each_Row_Gets_Its_Own_Values_And_The_Template_Stays)
{
    const QString project = Project("template", Ethernet_Template());
    // Taken before the run, so that the comparison after it can show a change of even one byte.
    const QByteArray template_bytes = File_Bytes(project + "/ParGen.xml");
    auto first = Start_Sim(true);
    auto second = Start_Sim(true);
    const QString a = QStringLiteral("127.0.0.1:%1").arg(first->Udp_Port());
    const QString b = QStringLiteral("127.0.0.1:%1").arg(second->Udp_Port());
    // The empty last cell of the second row means "keep the template's value", not "set it to
    // nothing". The two-argument arg() fills both targets in one pass.
    ASSERT_TRUE(Put_File(Dir.filePath("fleet.csv"),
                         QStringLiteral("target,project,Ethernet_IP,Port_1_Baud\n"
                                        "# one address each; the second keeps the template's baud rate\n"
                                        "%1,template,10.0.0.21,9600\n"
                                        "%2,template,10.0.0.22,\n")
                             .arg(a, b)
                             .toUtf8()));

    const Cli_Result run = Run_Cli(
        {"update", "--operation", "configuration", "--targets", Dir.filePath("fleet.csv")}, Dir.path());
    ASSERT_EQ(run.Exit, 0) << run.Err.toStdString() << run.Out.toStdString();

    // The row says 9600 but 'config set' gets 3: a targets file may use the text of a choice,
    // while the saved value is its number. The summary below reports the 3 as well.
    const Device_Image wanted_a = Expected_Image("a", {"Ethernet_IP=10.0.0.21", "Port_1_Baud=3"});
    const Device_Image wanted_b = Expected_Image("b", {"Ethernet_IP=10.0.0.22"});
    // Were both images equal, the two checks below would pass even if the devices had received
    // each other's values.
    ASSERT_NE(wanted_a.Record_Image, wanted_b.Record_Image);
    // The record is the 2048 bytes from offset 0x07000; the comparison covers length as well as
    // content.
    EXPECT_EQ(first->Ethernet_Memory().mid(0x07000, 2048), wanted_a.Record_Image);
    EXPECT_EQ(second->Ethernet_Memory().mid(0x07000, 2048), wanted_b.Record_Image);
    EXPECT_EQ(File_Bytes(project + "/ParGen.xml"), template_bytes);
    // The image built for a device must not be left behind in the shared template folder.
    EXPECT_FALSE(QFileInfo::exists(project + "/bin/bankK1.bin"));

    const QJsonArray devices = run.Summary().value("devices").toArray();
    ASSERT_EQ(devices.size(), 2);
    EXPECT_EQ(devices[0].toObject().value("values").toObject(),
              (QJsonObject{{"Ethernet_IP", "10.0.0.21"}, {"Port_1_Baud", "3"}}));
    // Only values the row really gives are listed, so the empty baud cell does not appear here.
    EXPECT_EQ(devices[1].toObject().value("values").toObject(), (QJsonObject{{"Ethernet_IP", "10.0.0.22"}}));

    // Run again: each device already holds its own values.
    const Cli_Result again = Run_Cli(
        {"update", "--operation", "configuration", "--if-different", "--targets", Dir.filePath("fleet.csv")},
        Dir.path());
    ASSERT_EQ(again.Exit, 0) << again.Err.toStdString();
    for (const QJsonValue& device : again.Summary().value("devices").toArray())
        EXPECT_EQ(device.toObject().value("changed"), QJsonValue(false)) << again.Out.toStdString();
}

TEST_F(Fleet_Values, A_Row_The_Dialog_Would_Refuse_Stops_The_Run_With_Its_Line)
{
    auto sim = Start_Sim(false);
    const QString port = sim->Port_Path();
    Project("serial", Serial_Values());
    struct Case
    {
        const char* Name;
        QString Header;
        QString Row; // the third line, after a good one for the simulated device
        // Follows directly after the file's path in the message, so it starts with the line
        // number: 3 for a bad row, 1 for a fault in the header itself.
        QString Says;
    } cases[] = {
        {"rule of the dialog", "target,project,Port_Master_StopBits", "/dev/null,serial,1",
         ":3: /dev/null: Port_Master_StopBits=1: Error RS485 0 / RS232 - Master!! With RS232 Stop Bits must "
         "be 1"},
        {"device ID of the dialog", "target,project,Port_0_Devices", "/dev/null,serial,\"3,251\"",
         ":3: /dev/null: Port_0_Devices: ID '251': Error RS485 0 / RS232 - Slave!! ID Device must be between "
         "0 and "
         "250"},
        {"value outside its list", "target,project,Port_0_Par", "/dev/null,serial,MARK",
         ":3: /dev/null: Port_0_Par=MARK: not a choice"},
        {"other channel by its own device type", "target,project,Device_Type_Type", "/dev/null,serial,2",
         ":3: /dev/null: " + Dir.filePath("serial") + " is a configuration for a device with Ethernet port"},
        {"row shorter than the header", "target,project,Ethernet_IP", "/dev/null,serial",
         ":3: expected 3 fields as the header line names, found 2"},
        {"unknown column", "target,project,Ethernet_DNS", "/dev/null,serial,1",
         ":1: unknown parameter 'Ethernet_DNS'"},
        {"column twice", "target,project,Port_0_Par,Port_0_Par", "/dev/null,serial,1,1",
         ":1: the header line names 'Port_0_Par' twice"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        ASSERT_TRUE(Put_File(
            Dir.filePath("fleet.csv"),
            (c.Header + "\n" + port + ",serial" + QString(c.Header.count(',') - 1, ',') + "\n" + c.Row + "\n")
                .toUtf8()));
        const Cli_Result run = Run_Cli({"update", "--targets", Dir.filePath("fleet.csv")}, Dir.path());
        EXPECT_EQ(run.Exit, 2);
        EXPECT_TRUE(run.Err.contains(Dir.filePath("fleet.csv") + c.Says)) << run.Err.toStdString();
        EXPECT_EQ(run.Err.count("fleet.csv:"), 1) << "the row is named once: " << run.Err.toStdString();
    }
    // Checked after all the cases: the good row stands before the bad one, so a run that worked
    // row by row would already have talked to this device.
    EXPECT_TRUE(sim->Exchanges().empty());
}

} // namespace
