// plexor config: values set by name go through the dialog's rules with the
// dialog's messages, refusals leave ParGen.xml as it was, and a
// configuration exported to JSON comes back to the same bytes.
#include "Cli_Fixture.h"
#include "Default_Texts.h"
#include "Par_Gen_File.h"

namespace {

// Message texts indexed by the dialog's message numbers. Expected messages are taken from here by
// number, so a case pins which message is chosen and holds no second copy of its wording.
const QStringList English = Default_Texts();

class Config_Command : public Cli_Fixture
{
protected:
    QString Pargen(const QString& project) const { return project + "/ParGen.xml"; }
    // Passes Dir as the second argument of each run. That ties the commands to the test's own
    // folder: a bare name such as line1 is found in PROJECTS below Dir.
    Cli_Result Plexor(const QStringList& args) { return Run_Cli(args, Dir.path()); }
};

// --- set: the dialog's rules, in the dialog's order ---------------------

struct Rule_Case
{
    // Becomes the last part of the test's name, so it has to be unique within the table and hold
    // only letters, digits and underscores.
    const char* Name;
    // All of these go into one command, so the rules judge the result of the whole list. With
    // Ethernet, Port_0_StopBits=1 passes while the port has no parity (the round trip below
    // imports it), but together with Port_0_Par=2 it gives message 493.
    std::vector<const char*> Assignments; // applied to a new configuration (device type 1)
    // Index into English of the expected message. As 0 marks a configuration that is accepted,
    // message 0 itself cannot be expected here.
    int Message_Index;                    // 0: saved
    const char* Refused = "";             // the parameter the message names, with its value
};

class Config_Set_Rules : public Config_Command, public testing::WithParamInterface<Rule_Case>
{};

TEST_P(Config_Set_Rules, Refuses_With_The_Dialogs_Message_And_Leaves_The_File)
{
    const QString project = Project("p", Par_Gen_Missing_File_Defaults());
    // Taken before the command runs. Comparing bytes and not parsed values also catches a rewrite
    // that changes nothing but the layout.
    const QByteArray before = File_Bytes(Pargen(project));
    QStringList args = {"config", "set", project};
    for (const char* assignment : GetParam().Assignments)
        args << QString::fromUtf8(assignment);

    const Cli_Result result = Plexor(args);
    // Accepted cases end here. They check that something was written, not what, so their
    // assignments must differ from a new configuration: 65000 does, as the time-out starts at
    // 1000.
    if (GetParam().Message_Index == 0) {
        EXPECT_EQ(result.Exit, 0) << result.Err.toStdString();
        EXPECT_NE(File_Bytes(Pargen(project)), before);
        return;
    }
    EXPECT_EQ(result.Exit, 2);
    // The whole error output is compared, so a second message for another failing rule would fail
    // the case as well.
    EXPECT_EQ(result.Err, "plexor: " + QString::fromUtf8(GetParam().Refused) + ": "
                              + English[GetParam().Message_Index] + "\n");
    EXPECT_EQ(File_Bytes(Pargen(project)), before);
}

// Choices are given both by text and by position: Port_1_Par=EVEN means position 1, Port_0_Par=2
// means ODD. The shorthand is split at its dots, so 192.168.0. has four parts, the last one empty,
// and fails the byte rule (501) instead of the shape check that 255.255.0 meets in the next suite.
// Ip_Before_Mask gives the mask first and still expects the address message: the order of the
// rules decides, not that of the arguments.
INSTANTIATE_TEST_SUITE_P(
    Every_Rule, Config_Set_Rules,
    testing::Values(
        Rule_Case{"Slave1_Parity_With_2_Stop_Bits",
                  {"Port_1_Par=EVEN", "Port_1_StopBits=1"},
                  492,
                  "Port_1_StopBits=1"},
        Rule_Case{"Slave0_Parity_With_2_Stop_Bits",
                  {"Port_0_Par=2", "Port_0_StopBits=1"},
                  493,
                  "Port_0_StopBits=1"},
        Rule_Case{"No_Ethernet_Slave0_On_Rs232_With_2_Stop_Bits",
                  {"Device_Type_Type=0", "Port_Master_Serial=RS485", "Port_0_StopBits=1"},
                  494,
                  "Port_0_StopBits=1"},
        Rule_Case{"Master_Parity_With_2_Stop_Bits",
                  {"Device_Type_Type=2", "Port_Master_Par=1", "Port_Master_StopBits=1"},
                  495,
                  "Port_Master_StopBits=1"},
        Rule_Case{"No_Ethernet_Master_On_Rs232_With_2_Stop_Bits",
                  {"Device_Type_Type=0", "Port_Master_StopBits=1"},
                  496,
                  "Port_Master_StopBits=1"},
        Rule_Case{"Time_Out_Above_65000", {"Port_Master_TO=65001"}, 497, "Port_Master_TO=65001"},
        Rule_Case{"Time_Out_Not_A_Number", {"Port_Master_TO=6 5"}, 497, "Port_Master_TO=6 5"},
        Rule_Case{"Ip_Byte_1", {"Ethernet_IP1=256"}, 498, "Ethernet_IP1=256"},
        Rule_Case{"Ip_Byte_2_By_Shorthand", {"Ethernet_IP=192.300.0.1"}, 499, "Ethernet_IP2=300"},
        Rule_Case{"Ip_Byte_3", {"Ethernet_IP3=-1"}, 500, "Ethernet_IP3=-1"},
        Rule_Case{"Ip_Byte_4_Empty", {"Ethernet_IP=192.168.0."}, 501, "Ethernet_IP4="},
        Rule_Case{"Mask_Byte_1", {"Ethernet_SM1=x"}, 502, "Ethernet_SM1=x"},
        Rule_Case{"Mask_Byte_2", {"Ethernet_SM=255.256.255.0"}, 503, "Ethernet_SM2=256"},
        Rule_Case{"Mask_Byte_3", {"Ethernet_SM3=999"}, 504, "Ethernet_SM3=999"},
        Rule_Case{"Mask_Byte_4", {"Ethernet_SM4=256"}, 505, "Ethernet_SM4=256"},
        Rule_Case{"Gateway_Byte_1", {"Ethernet_EN_GAT=1", "Ethernet_GAT1=999"}, 506, "Ethernet_GAT1=999"},
        Rule_Case{
            "Gateway_Byte_2", {"Ethernet_EN_GAT=1", "Ethernet_GAT=1.256.1.1"}, 507, "Ethernet_GAT2=256"},
        Rule_Case{"Gateway_Byte_3", {"Ethernet_EN_GAT=1", "Ethernet_GAT3=a"}, 508, "Ethernet_GAT3=a"},
        Rule_Case{"Gateway_Byte_4", {"Ethernet_EN_GAT=1", "Ethernet_GAT4=256"}, 509, "Ethernet_GAT4=256"},
        // Only the first failing rule is told.
        Rule_Case{"Slave1_Before_Master",
                  {"Device_Type_Type=2", "Port_1_Par=1", "Port_1_StopBits=1", "Port_Master_Par=1",
                   "Port_Master_StopBits=1"},
                  492,
                  "Port_1_StopBits=1"},
        Rule_Case{"Ip_Before_Mask", {"Ethernet_SM1=256", "Ethernet_IP4=256"}, 501, "Ethernet_IP4=256"},
        // What the rules let pass is saved.
        Rule_Case{"No_Ethernet_Leaves_Addresses_Unchecked", {"Device_Type_Type=0", "Ethernet_IP3=256"}, 0},
        Rule_Case{"Gateway_Not_In_Use_Is_Unchecked", {"Ethernet_GAT1=999"}, 0},
        Rule_Case{"Time_Out_65000", {"Port_Master_TO=65000"}, 0}),
    [](const testing::TestParamInfo<Rule_Case>& info) { return std::string(info.param.Name); });

// --- set: values that no control of the dialog could hold ----------------

struct Input_Case
{
    const char* Name;
    const char* Assignment;
    // Mostly written out in full, since these texts have no number in the message table; the
    // device ID cases at the end of the list add an entry of English.
    QString Message; // the whole line after "plexor: "
};

class Config_Set_Input : public Config_Command, public testing::WithParamInterface<Input_Case>
{};

TEST_P(Config_Set_Input, Is_Refused_By_Name_And_Nothing_Is_Written)
{
    const QString project = Project("p", Serial_Values());
    const QByteArray before = File_Bytes(Pargen(project));
    // A good assignment goes ahead of the bad one. Serial_Values holds 7 for Port_1_Baud, so if
    // assignments were saved one by one, the 3 would show in the file comparison below.
    // The_Same_Name_Twice needs it too: its own Port_1_Baud=5 is the second of the pair.
    const Cli_Result result = Plexor({"config", "set", project, "Port_1_Baud=3", GetParam().Assignment});
    EXPECT_EQ(result.Exit, 2);
    EXPECT_EQ(result.Err, "plexor: " + GetParam().Message + "\n");
    EXPECT_EQ(File_Bytes(Pargen(project)), before);
}

// IDs are compared as numbers but quoted as typed: 07 repeats 7 and is reported as '07'. The
// control characters of the escape sequence are expected as visible text, so that printing the
// message does not make the terminal act on them. The choice messages list the positions that are
// accepted: Port_0_Par has 0 to 2, hence 3 is refused, while -1 stands for no choice.
INSTANTIATE_TEST_SUITE_P(
    Bad_Values, Config_Set_Input,
    testing::Values(
        Input_Case{"Unknown_Name", "Port_2_Baud=3",
                   "unknown parameter 'Port_2_Baud'; 'plexor config show PROJECT_DIR' lists every parameter"},
        Input_Case{"Not_An_Assignment", "Port_1_Baud", "'Port_1_Baud' is not NAME=VALUE"},
        Input_Case{
            "Position_Outside_The_List", "Port_0_Par=3",
            "Port_0_Par=3: not a choice; choose one of 0 (NONE), 1 (EVEN), 2 (ODD), or -1 for no choice"},
        Input_Case{"Baud_Rate_Not_In_The_List", "Port_0_Baud=14400",
                   "Port_0_Baud=14400: not a choice; choose one of 0 (1200), 1 (2400), 2 (4800), "
                   "3 (9600), 4 (19200), 5 (38400), 6 (57600), 7 (115200), or -1 for no choice"},
        Input_Case{"Address_Of_Three_Bytes", "Ethernet_SM=255.255.0",
                   "Ethernet_SM=255.255.0: not four bytes written as a.b.c.d"},
        Input_Case{"Flag_Other_Than_1_Or_0", "Ethernet_EN_GAT=yes",
                   "Ethernet_EN_GAT=yes: neither 1 (in use) nor 0"},
        Input_Case{"Text_Beyond_Ascii", "Port_Master_TO=1\u00e9",
                   "Port_Master_TO=1\u00e9: holds characters other than printable ASCII"},
        Input_Case{"Text_Of_Blanks_Only", "Ethernet_IP4=   ",
                   "Ethernet_IP4=   : a value of blanks only, which ParGen.xml gives back empty"},
        Input_Case{"Escape_Sequence_Shown_Escaped", "Ethernet_IP4=\x1b]0;owned\x07",
                   "Ethernet_IP4=\\x1b]0;owned\\x07: holds characters other than printable ASCII"},
        Input_Case{"The_Same_Name_Twice", "Port_1_Baud=5", "Port_1_Baud is given twice; give it once"},
        // Device IDs as the dialog's ADD button takes them, with its messages.
        Input_Case{"Slave1_Id_Above_250", "Port_1_Devices=3,251",
                   "Port_1_Devices: ID '251': " + English[516]},
        Input_Case{"Slave1_Id_Twice", "Port_1_Devices=7, 07", "Port_1_Devices: ID '07': " + English[517]},
        Input_Case{"Slave0_Id_Not_A_Number", "Port_0_Devices=abc",
                   "Port_0_Devices: ID 'abc': " + English[519]},
        Input_Case{"Slave0_Id_Twice", "Port_0_Devices=5,9,5", "Port_0_Devices: ID '5': " + English[520]}),
    [](const testing::TestParamInfo<Input_Case>& info) { return std::string(info.param.Name); });

TEST_F(Config_Command, Set_On_A_Folder_Without_Par_Gen_Starts_From_A_New_Configuration)
{
    const QString project = Dir.filePath("fresh");
    // The folder exists but holds no ParGen.xml, which set accepts. A folder that does not exist
    // is refused, as a later test shows.
    QDir().mkpath(project);
    // Three ways to write a value: a choice by its text (9600 is position 3), a list with a blank
    // after the comma, which is dropped while the leading zero of 08 stays, and an address that
    // fills its four bytes at once.
    const Cli_Result result = Plexor(
        {"config", "set", project, "Port_0_Baud=9600", "Port_1_Devices=4, 08", "Ethernet_GAT=10.0.0.1"});
    ASSERT_EQ(result.Exit, 0) << result.Err.toStdString();

    Par_Gen_Values expected = Par_Gen_Missing_File_Defaults();
    expected.Port_0_Baud = 3;
    expected.Port_1_Devices = QStringList{"4", "08"};
    expected.Ethernet_GAT = {"10", "0", "0", "1"};
    // The document is rebuilt from the expected values and compared byte for byte, so a parameter
    // not named on the command line has to be at its first value.
    EXPECT_EQ(File_Bytes(Pargen(project)), Par_Gen_Document_Bytes(expected));
    EXPECT_TRUE(result.Out.isEmpty());
}

TEST_F(Config_Command, Set_Keeps_The_Values_It_Is_Not_Given)
{
    Par_Gen_Values values = Serial_Values({"3", "17"});
    values.Ethernet_IP[2] = QStringLiteral("abc"); // hidden on device type 0, saved unchanged
    const QString project = Project("p", values);
    // Succeeds in spite of the abc in the address, because the address rules are skipped on device
    // type 0. With Ethernet the same byte, Ethernet_IP3, would be refused with message 500.
    ASSERT_EQ(Plexor({"config", "set", project, "Port_Master_TO=250"}).Exit, 0);
    values.Port_Master_TO = QStringLiteral("250");
    EXPECT_EQ(File_Bytes(Pargen(project)), Par_Gen_Document_Bytes(values));
}

TEST_F(Config_Command, A_Language_File_Gives_The_Messages_The_Configurator_Shows)
{
    // The number after STR is the message index, so this line takes the place of English[497].
    ASSERT_TRUE(Put_File(Dir.filePath("LANGUAGE/Deutsch.lng"),
                         "STR497=Fehler Master!! TimeOut zwischen 0 und 65000\r\n"));
    const QString project = Project("p", Par_Gen_Missing_File_Defaults());

    // -5 lies below the range of 0 to 65000, so the rule behind message 497 refuses it.
    Cli_Result result = Plexor({"config", "set", "--language", "Deutsch", project, "Port_Master_TO=-5"});
    EXPECT_EQ(result.Exit, 2);
    EXPECT_EQ(result.Err, "plexor: Port_Master_TO=-5: Fehler Master!! TimeOut zwischen 0 und 65000\n");

    // The option may also stand before the subcommand.
    result = Plexor({"config", "-L", "Deutsch", "set", project, "Port_Master_TO=-5"});
    EXPECT_EQ(result.Exit, 2);
    EXPECT_EQ(result.Err, "plexor: Port_Master_TO=-5: Fehler Master!! TimeOut zwischen 0 und 65000\n");

    // The value 5 is valid, so the refusal has to come from the language: an unknown one is an
    // error and does not fall back to English.
    result = Plexor({"config", "set", "--language", "Klingon", project, "Port_Master_TO=5"});
    EXPECT_EQ(result.Exit, 2);
    EXPECT_TRUE(result.Err.contains("no language file Klingon.lng")) << result.Err.toStdString();
}

TEST_F(Config_Command, Set_And_Show_Refuse_A_Missing_Folder_Or_A_Broken_File)
{
    Cli_Result result = Plexor({"config", "set", Dir.filePath("none"), "Port_1_Baud=1"});
    EXPECT_EQ(result.Exit, 2);
    EXPECT_EQ(result.Err, "plexor: project folder " + Dir.filePath("none") + " does not exist\n");
    // A refused set must not leave the folder behind. Otherwise the same command would succeed
    // when repeated, as an existing folder without ParGen.xml is accepted.
    EXPECT_FALSE(QFileInfo::exists(Dir.filePath("none")));

    ASSERT_TRUE(Put_File(Dir.filePath("broken/ParGen.xml"), "<Par_Gen><Port_1_Baud>"));
    // export is held to the same refusal as show, so that a broken file is not turned into a JSON
    // document.
    for (const char* command : {"show", "export"}) {
        result = Plexor({"config", command, Dir.filePath("broken")});
        EXPECT_EQ(result.Exit, 2) << command;
        // Only the start is compared; the wording after the position is left open.
        EXPECT_TRUE(result.Err.startsWith("plexor: " + Dir.filePath("broken/ParGen.xml") + ": line 1"))
            << result.Err.toStdString();
    }
}

// --- show ------------------------------------------------------------------

Par_Gen_Values Shown_Values()
{
    // What is not set below stays at the values of a new configuration, and the expected line for
    // the time-out (1000) relies on that. The changes cover choices, a missing choice, a list, a
    // text and the flag.
    Par_Gen_Values v = Par_Gen_Missing_File_Defaults();
    v.Port_1_Baud = 3;
    v.Port_0_Par = 2;
    v.Port_Master_StopBits = 1;
    v.Port_Master_Serial = No_Choice;
    v.Port_1_Devices = QStringList{"9", "07"};
    // Not a byte: on device type 1, set would refuse it with message 501. Here it goes straight
    // into the file, since show has to print what is stored without judging it.
    v.Ethernet_IP[3] = QStringLiteral("abc");
    v.Ethernet_EN_GAT = true;
    return v;
}

TEST_F(Config_Command, Show_Gives_Each_Value_With_Its_Meaning)
{
    const Cli_Result result = Plexor({"config", "show", Project("p", Shown_Values())});
    ASSERT_EQ(result.Exit, 0) << result.Err.toStdString();
    const QStringList lines = result.Lines();
    // One line for each parameter: the device type, 4 each for Port_1 and Port_0, 5 for
    // Port_Master, 4 bytes each for address, mask and gateway, and the gateway flag, so 1 + 8 + 5
    // + 12 + 1 = 27.
    ASSERT_EQ(lines.size(), 27);
    // The empty list leaves two blanks after the equals sign: one follows the sign, the other
    // stands before the meaning.
    const QStringList expected = {
        "Device_Type_Type = 1 (With Ethernet Port (1xRS232, 2xRS485))",
        "Port_1_Baud = 3 (9600 bit/s)",
        "Port_1_Devices = 9, 07 (2 device IDs)",
        "Port_0_Par = 2 (ODD)",
        "Port_0_Devices =  (no device ID)",
        "Port_Master_Serial = -1 (no choice)",
        "Port_Master_StopBits = 1 (2 Stop Bits)",
        "Port_Master_TO = 1000",
        "Ethernet_IP4 = abc",
        "Ethernet_EN_GAT = 1 (gateway in use)",
    };
    // Finds each line wherever it stands. The order is checked by the first and the last line
    // alone, below.
    for (const QString& line : expected)
        EXPECT_TRUE(lines.contains(line)) << line.toStdString() << "\n" << result.Out.toStdString();
    EXPECT_TRUE(lines.first().startsWith("Device_Type_Type"));
    EXPECT_TRUE(lines.last().startsWith("Ethernet_EN_GAT"));
}

// The type depends on the parameter and not on its content: choices and the flag are numbers, a
// device list is an array of strings, and the time-out stays the string "1000". A script can thus
// read a key without testing its type first. export differs here, as it writes plain device IDs as
// numbers.
TEST_F(Config_Command, Show_Json_Gives_Each_Key_One_Type_Whatever_It_Holds)
{
    const Cli_Result result = Plexor({"config", "show", "--json", Project("p", Shown_Values())});
    ASSERT_EQ(result.Exit, 0) << result.Err.toStdString();
    QJsonParseError error;
    const QJsonObject shown = QJsonDocument::fromJson(result.Out.toUtf8(), &error).object();
    ASSERT_EQ(error.error, QJsonParseError::NoError) << result.Out.toStdString();
    EXPECT_EQ(shown.size(), 27);
    const auto value = [&](const char* name) { return shown[name].toObject()["value"]; };
    const auto meaning = [&](const char* name) { return shown[name].toObject()["meaning"]; };
    EXPECT_EQ(value("Port_1_Baud"), QJsonValue(3));
    EXPECT_EQ(meaning("Port_1_Baud"), QJsonValue("9600 bit/s"));
    EXPECT_EQ(meaning("Device_Type_Type"), QJsonValue("With Ethernet Port (1xRS232, 2xRS485)"));
    // Null and not a missing key: an absent key would give an undefined QJsonValue, which does not
    // equal Null. The same holds for the meaning of abc below.
    EXPECT_EQ(meaning("Port_Master_Serial"), QJsonValue(QJsonValue::Null));
    EXPECT_EQ(value("Port_1_Devices"), QJsonValue(QJsonArray{"9", "07"}));
    EXPECT_EQ(value("Port_0_Devices"), QJsonValue(QJsonArray{}));
    EXPECT_EQ(value("Port_Master_TO"), QJsonValue("1000"));
    EXPECT_EQ(value("Ethernet_IP4"), QJsonValue("abc"));
    EXPECT_EQ(meaning("Ethernet_IP4"), QJsonValue(QJsonValue::Null));
    // The flag is the number 1, as in the text output, and not a JSON true.
    EXPECT_EQ(value("Ethernet_EN_GAT"), QJsonValue(1));
}

// --- export and import -------------------------------------------------------

struct Round_Trip_Case
{
    const char* Name;
    Par_Gen_Values Values;
};

// Texts that would be spoilt if they passed through JSON as numbers: 0065 and 007 would lose their
// zeros, -0 its sign, and 99999999999 does not fit into 32 bits. The quoted q needs escaping, and
// the empty byte has to stay empty.
Par_Gen_Values Odd_Texts()
{
    Par_Gen_Values v = Par_Gen_Missing_File_Defaults();
    // The import below succeeds because of this: without Ethernet the address rules are skipped.
    // On device type 1 the empty first byte would be refused with message 498.
    v.Device_Type_Type = 0;
    v.Port_1_Par = 1;
    v.Port_1_StopBits = 1; // not checked without Ethernet
    v.Port_Master_TO = QStringLiteral("0065");
    v.Port_0_Devices = QStringList{"250", "0", "007"};
    v.Ethernet_IP = {"", "abc", "-0", "256"};
    v.Ethernet_GAT = {"1 2", "x.y", "\"q\"", "99999999999"};
    v.Port_Master_Baud = No_Choice;
    return v;
}

// This configuration has Ethernet, so its values must pass the rules or the import would be
// refused. Two stop bits are therefore set on Port_0, which is given no parity, while Port_1 and
// Port_Master get parity and no second stop bit. Keep that split when changing a value.
Par_Gen_Values Every_Field_Changed()
{
    Par_Gen_Values v = Par_Gen_Missing_File_Defaults();
    v.Device_Type_Type = 2;
    v.Port_1_Baud = 0;
    v.Port_1_Par = 2;
    v.Port_1_Devices = QStringList{"1", "2", "3"};
    v.Port_0_Baud = 6;
    v.Port_0_StopBits = 1;
    v.Port_Master_Serial = 1;
    v.Port_Master_Baud = 2;
    v.Port_Master_Par = 1;
    // The highest time-out the rules accept; 65001 is refused with message 497.
    v.Port_Master_TO = QStringLiteral("65000");
    v.Ethernet_IP = {"10", "20", "30", "40"};
    v.Ethernet_SM = {"255", "0", "0", "0"};
    v.Ethernet_GAT = {"10", "20", "30", "1"};
    v.Ethernet_EN_GAT = true;
    return v;
}

class Config_Round_Trip : public Config_Command, public testing::WithParamInterface<Round_Trip_Case>
{};

TEST_P(Config_Round_Trip, Export_Then_Import_Gives_The_Same_Bytes)
{
    const QString source = Project("source", GetParam().Values);
    const Cli_Result exported = Plexor({"config", "export", source});
    ASSERT_EQ(exported.Exit, 0) << exported.Err.toStdString();
    ASSERT_TRUE(Put_File(Dir.filePath("config.json"), exported.Out.toUtf8()));
    const QString target = Dir.filePath("target");
    // The target starts empty, so nothing in the compared file can stem from an earlier
    // configuration: whatever export left out would be missing or at its first value.
    QDir().mkpath(target);

    const Cli_Result imported = Plexor({"config", "import", Dir.filePath("config.json"), target});
    ASSERT_EQ(imported.Exit, 0) << imported.Err.toStdString() << exported.Out.toStdString();
    EXPECT_EQ(File_Bytes(Pargen(target)), File_Bytes(Pargen(source)));
}

INSTANTIATE_TEST_SUITE_P(
    Configurations, Config_Round_Trip,
    testing::Values(Round_Trip_Case{"New_Configuration", Par_Gen_Missing_File_Defaults()},
                    Round_Trip_Case{"Every_Field_Changed", Every_Field_Changed()},
                    Round_Trip_Case{"Texts_That_Are_Not_Plain_Numbers", Odd_Texts()}),
    [](const testing::TestParamInfo<Round_Trip_Case>& info) { return std::string(info.param.Name); });

TEST_F(Config_Command, Export_Keeps_The_File_Order_And_Names_Its_Version)
{
    const Cli_Result result = Plexor({"config", "export", Project("p", Every_Field_Changed())});
    ASSERT_EQ(result.Exit, 0);
    // Compared as text because QJsonObject sorts its keys; after parsing, the order of the
    // document could no longer be seen.
    EXPECT_TRUE(
        result.Out.startsWith("{\n  \"format\": \"plexor-configuration\",\n  \"version\": 1,\n"
                              "  \"parameters\": {\n    \"Device_Type_Type\": 2,\n    \"Port_1_Baud\": 0,\n"))
        << result.Out.toStdString();
    // Plain IDs are written without quotes. An ID such as 007 cannot be, or the round trip above
    // would lose its zeros.
    EXPECT_TRUE(result.Out.contains("    \"Port_1_Devices\": [1,2,3],\n"));
    EXPECT_TRUE(result.Out.endsWith("    \"Ethernet_EN_GAT\": 1\n  }\n}\n"));
}

TEST_F(Config_Command, Import_Leaves_Out_Parameters_At_The_Values_Of_A_New_Configuration)
{
    // Covers several forms that import accepts: a byte as a string, an ID list that mixes strings
    // and numbers, and true for the flag.
    ASSERT_TRUE(Put_File(Dir.filePath("part.json"),
                         R"({"format": "plexor-configuration", "version": 1,
            "parameters": {"Port_1_Baud": 3, "Ethernet_IP4": "21", "Port_0_Devices": ["5", 6],
                           "Ethernet_EN_GAT": true}})"));
    // The target already holds other values, and they must not show through: import replaces the
    // configuration instead of merging into it. Its device type 0, for example, has to go back to
    // the 1 of a new configuration.
    const QString target = Project("t", Serial_Values());
    const Cli_Result result = Plexor({"config", "import", Dir.filePath("part.json"), target});
    ASSERT_EQ(result.Exit, 0) << result.Err.toStdString();
    Par_Gen_Values expected = Par_Gen_Missing_File_Defaults();
    expected.Port_1_Baud = 3;
    expected.Ethernet_IP[3] = QStringLiteral("21");
    expected.Port_0_Devices = QStringList{"5", "6"};
    expected.Ethernet_EN_GAT = true;
    EXPECT_EQ(File_Bytes(Pargen(target)), Par_Gen_Document_Bytes(expected));
}

struct Import_Case
{
    const char* Name;
    const char* Json;
    QString Message;           // after "plexor: <file>: "
    // Set where the document itself could be read and its values were refused. The message then
    // names the parameter, as set does, and leaves out the file.
    bool Rule_Message = false; // the dialog's message alone, after "plexor: "
};

class Config_Import_Refusal : public Config_Command, public testing::WithParamInterface<Import_Case>
{};

TEST_P(Config_Import_Refusal, Names_The_Fault_And_Writes_Nothing)
{
    const QString target = Project("t", Serial_Values());
    const QByteArray before = File_Bytes(Pargen(target));
    ASSERT_TRUE(Put_File(Dir.filePath("in.json"), GetParam().Json));
    const Cli_Result result = Plexor({"config", "import", Dir.filePath("in.json"), target});
    EXPECT_EQ(result.Exit, 2);
    const QString prefix = GetParam().Rule_Message ? QString() : Dir.filePath("in.json") + ": ";
    EXPECT_EQ(result.Err, "plexor: " + prefix + GetParam().Message + "\n");
    EXPECT_EQ(File_Bytes(Pargen(target)), before);
}

// Puts the header around a parameters object. The argument must be a string literal, since the
// three pieces are joined by literal concatenation; the last piece closes the outer object.
#define DOC(parameters) R"({"format": "plexor-configuration", "version": 1, "parameters": )" parameters "}"

// Not_Json fails at byte 11, the end of its text: 1 for the brace, 8 for the quoted word, 1 for
// the colon and 1 for the blank. 4294967296 is 2 to the power of 32 and so lies outside the range
// its message gives. In Id_Twice the number 4 and the text "04" are the same ID, and the message
// quotes the second.
INSTANTIATE_TEST_SUITE_P(
    Bad_Documents, Config_Import_Refusal,
    testing::Values(
        Import_Case{"Not_Json", "{\"format\": ", "not JSON at byte 11: unterminated object"},
        Import_Case{"Other_Version", R"({"format": "plexor-configuration", "version": 2, "parameters": {}})",
                    "\"version\" is missing or not known; this plexor reads version 1"},
        Import_Case{"Other_Format", R"({"format": "x", "version": 1, "parameters": {}})",
                    "\"format\" is not \"plexor-configuration\""},
        Import_Case{"Unknown_Field",
                    R"({"format": "plexor-configuration", "version": 1, "parameters": {}, "x": 1})",
                    "unknown field 'x'"},
        Import_Case{
            "Unknown_Parameter", DOC(R"({"Port_2_Baud": 1})"),
            "unknown parameter 'Port_2_Baud'; 'plexor config show PROJECT_DIR' lists every parameter"},
        Import_Case{
            "Position_Outside_The_List", DOC(R"({"Port_1_StopBits": 2})"),
            "Port_1_StopBits=2: not a choice; choose one of 0 (1 Stop Bits), 1 (2 Stop Bits), or -1 for "
            "no choice"},
        Import_Case{"Position_As_A_List", DOC(R"({"Port_1_Baud": [7]})"),
                    "Port_1_Baud=[7]: expects a position, or its entry's text"},
        Import_Case{"Fraction_For_A_Text", DOC(R"({"Port_Master_TO": 1.5})"),
                    "1.5 is not a whole number as written; write it without a fraction or an exponent"},
        Import_Case{"Number_Beyond_32_Bits_For_A_Text", DOC(R"({"Port_Master_TO": 4294967296})"),
                    "Port_Master_TO=4294967296: expects a string, or a whole number from -2147483648 to "
                    "2147483647"},
        Import_Case{"List_Not_An_Array", DOC(R"({"Port_1_Devices": "3,4"})"),
                    "Port_1_Devices=\"3,4\": expects an array of device IDs"},
        Import_Case{"Flag_Of_2", DOC(R"({"Ethernet_EN_GAT": 2})"),
                    "Ethernet_EN_GAT=2: expects 1 (in use) or 0"},
        // What may be saved is decided last, with the dialog's message.
        Import_Case{"Id_Twice", DOC(R"({"Port_1_Devices": [4, "04"]})"),
                    "Port_1_Devices: ID '04': " + English[517], true},
        Import_Case{"Rule_Fails", DOC(R"({"Ethernet_IP2": 256})"), "Ethernet_IP2=256: " + English[499],
                    true}),
    [](const testing::TestParamInfo<Import_Case>& info) { return std::string(info.param.Name); });

// --- new -----------------------------------------------------------------------

TEST_F(Config_Command, New_Creates_A_Configuration_Folder_As_The_Dialog_Does)
{
    const Cli_Result result = Plexor({"config", "new", "Line 4"});
    ASSERT_EQ(result.Exit, 0) << result.Err.toStdString();
    EXPECT_EQ(result.Out, Dir.filePath("PROJECTS/Line 4") + "\n");
    EXPECT_TRUE(QFileInfo(Dir.filePath("PROJECTS/Line 4/bin")).isDir());
    // The folder alone makes the configuration. ParGen.xml appears with the first set, as the test
    // with line1 shows.
    EXPECT_FALSE(QFileInfo::exists(Dir.filePath("PROJECTS/Line 4/ParGen.xml")));

    const struct
    {
        QString Name;
        QString Message;
    } refused[] = {
        {"Line 4", "'Line 4': " + English[106]},
        {"", "'': " + English[107]},
        {"../outside",
         "'../outside': " + English[105] + " (a name holding '/' would lie outside the projects folder)"},
        {".hidden",
         "'.hidden': " + English[105] + " (a name beginning with '.' is a hidden folder, never listed)"},
        {"a/b", "'a/b': " + English[105] + " (a name holding '/' would lie outside the projects folder)"},
        {"line\n5", "'line\\x0a5': " + English[105]
                        + " (the name holds a control character (a line feed, a tab, an escape))"},
        {"\x1b]0;owned\x07", "'\\x1b]0;owned\\x07': " + English[105]
                                 + " (the name holds a control character (a line feed, a tab, an escape))"},
        {" Line 5", "' Line 5': " + English[105] + " (the name begins or ends with a blank)"},
        {"Line 5 ", "'Line 5 ': " + English[105] + " (the name begins or ends with a blank)"},
    };
    for (const auto& c : refused) {
        const Cli_Result again = Plexor({"config", "new", c.Name});
        EXPECT_EQ(again.Exit, 2) << c.Name.toStdString();
        EXPECT_EQ(again.Err, "plexor: " + c.Message + "\n") << c.Name.toStdString();
    }
    EXPECT_EQ(
        QDir(Dir.filePath("PROJECTS")).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
        QStringList{"Line 4"});
    // This is where ../outside leads from PROJECTS; the listing above cannot see it.
    EXPECT_FALSE(QFileInfo::exists(Dir.filePath("outside")));
}

TEST_F(Config_Command, A_Name_Is_The_Configuration_Of_That_Name_In_Projects)
{
    ASSERT_EQ(Plexor({"config", "new", "line1"}).Exit, 0);
    const Cli_Result set = Plexor({"config", "set", "line1", "Port_0_Baud=115200"});
    ASSERT_EQ(set.Exit, 0) << set.Err.toStdString();
    // 115200 is the last of the eight speeds, position 7, and the file stores the position, not
    // the speed.
    EXPECT_TRUE(
        File_Bytes(Dir.filePath("PROJECTS/line1/ParGen.xml")).contains("<Port_0_Baud>7</Port_0_Baud>"));
    EXPECT_TRUE(Plexor({"config", "show", "line1"}).Out.contains("Port_0_Baud = 7 (115200 bit/s)"));
}

TEST_F(Config_Command, Usage_Errors_Name_What_Is_Wrong)
{
    // Each case stops at the shape of the command, so the folders and files named need not exist.
    // The last one shows that options belong to a subcommand: show takes --json, export does not.
    const struct
    {
        QStringList Args;
        QString Message;
    } cases[] = {
        {{"config"}, "missing show, set, new, export or import"},
        {{"config", "drop", "x"}, "unknown subcommand 'drop'"},
        {{"config", "show"}, "expects one PROJECT_DIR"},
        {{"config", "set", "x"}, "expects PROJECT_DIR and at least one NAME=VALUE"},
        {{"config", "import", "x.json"}, "expects FILE.json and PROJECT_DIR"},
        {{"config", "export", "--json", "x"}, "unknown option '--json'"},
    };
    for (const auto& c : cases) {
        const Cli_Result result = Plexor(c.Args);
        EXPECT_EQ(result.Exit, 2) << c.Args.join(' ').toStdString();
        // Only the line that names the error is pinned; what follows it is left open.
        EXPECT_TRUE(result.Err.startsWith("plexor: config: " + c.Message + "\n")) << result.Err.toStdString();
    }
}

} // namespace
