// One opinion on what a configuration may hold: every case of
// data/config_value_cases.json goes through 'config set', 'config import',
// 'config export', a targets file's column and the settings dialog's save,
// and each must take exactly the valid ones. CI feeds the same cases to
// docs/config-schema.json (scripts/ci/config-schema.sh).
#include "Cli_Fixture.h"
#include "Config_Assignment.h"
#include "Default_Texts.h"
#include "Device_Values.h"
#include "Folder_Lock.h"
#include "Par_Gen_File.h"
#include "Par_Gen_Save.h"
#include "Targets_File.h"
#include "Test_Paths.h"
#include <QCoreApplication>
#include <QProcess>

namespace {

struct Value_Case
{
    QString Name;
    QString Parameter;
    QByteArray Json;            // the value as a document writes it
    // Left unset when the case has no "set" entry; such a case is tried through import only.
    std::optional<QString> Set; // as 'config set' and a targets file take it
    bool Valid = false;
};

std::vector<Value_Case> Load_Cases()
{
    QFile file(QStringLiteral(CONFIG_VALUE_CASES));
    // EXPECT, as the function returns a value. If the file cannot be opened the list stays empty,
    // and the minimum of 20 cases in the test below then fails.
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << CONFIG_VALUE_CASES;
    std::vector<Value_Case> cases;
    for (const QJsonValue entry : QJsonDocument::fromJson(file.readAll()).object().value("cases").toArray()) {
        const QJsonObject c = entry.toObject();
        // The "json" entry is itself a string of JSON text, taken over as bytes, so the value
        // reaches the document exactly as the case spells it.
        Value_Case value{c.value("name").toString(), c.value("parameter").toString(),
                         c.value("json").toString().toUtf8(), std::nullopt, c.value("valid").toBool()};
        // Asks for the key and not for a non-empty text, because an empty string is a value that
        // can be set.
        if (c.contains("set"))
            value.Set = c.value("set").toString();
        cases.push_back(value);
    }
    return cases;
}

Par_Gen_Values Base_Values()
{
    Par_Gen_Values values = Par_Gen_Missing_File_Defaults();
    // The same type that Document_With writes, so that 'config set' on these values and an import
    // can end in identical files.
    values.Device_Type_Type = 0;
    return values;
}

QByteArray Document_With(const Value_Case& c)
{
    // Joined as text and not built from JSON objects, which would rewrite the value's spelling.
    return R"({"format": "plexor-configuration", "version": 1, "parameters": {"Device_Type_Type": 0, ")"
           + c.Parameter.toUtf8() + "\": " + c.Json + "}}";
}

QString Quoted_Cell(const QString& text)
{
    // Quotes a cell for a targets file by doubling the quotes inside: a"b becomes "a""b". It works
    // on a copy, since replace() changes the string it is called on.
    return '"' + QString(text).replace('"', "\"\"") + '"';
}

class Config_Agreement : public Cli_Fixture
{
protected:
    const QStringList English = Default_Texts();
    Cli_Result Plexor(const QStringList& args) { return Run_Cli(args, Dir.path()); }

    // A fresh configuration folder of the base values for each way in.
    QString Fresh(const QString& name) { return Project(name, Base_Values()); }
};

TEST_F(Config_Agreement, Every_Way_In_And_Out_Takes_Exactly_The_Valid_Values)
{
    const std::vector<Value_Case> cases = Load_Cases();
    // An empty or cut down case file would otherwise let the loop pass without testing anything.
    ASSERT_GE(cases.size(), 20u);
    int n = 0;
    for (const Value_Case& c : cases) {
        SCOPED_TRACE(c.Name.toStdString());
        // Numbers the files and folders of a case, so that no case finds what an earlier one left
        // behind.
        const QString tag = QString::number(n++);
        const int expected_exit = c.Valid ? 0 : 2;

        ASSERT_TRUE(Put_File(Dir.filePath("doc" + tag + ".json"), Document_With(c)));
        const QString imported = Fresh("import" + tag);
        const QByteArray before = File_Bytes(imported + "/ParGen.xml");
        const Cli_Result import = Plexor({"config", "import", Dir.filePath("doc" + tag + ".json"), imported});
        EXPECT_EQ(import.Exit, expected_exit) << "import: " << import.Err.toStdString();
        if (!c.Valid) {
            EXPECT_EQ(File_Bytes(imported + "/ParGen.xml"), before) << "a refused import changed the file";
        }
        // The remaining ways all start from the text form of the value.
        if (!c.Set)
            continue;

        const QString set = Fresh("set" + tag);
        const Cli_Result assigned = Plexor({"config", "set", set, c.Parameter + '=' + *c.Set});
        EXPECT_EQ(assigned.Exit, expected_exit) << "set: " << assigned.Err.toStdString();
        if (c.Valid) {
            // Both folders began with the same base values, so the two commands must leave the
            // same bytes and not merely both succeed.
            EXPECT_EQ(File_Bytes(set + "/ParGen.xml"), File_Bytes(imported + "/ParGen.xml"))
                << "set and import differ";
        }

        // A targets file's column over the project's values.
        if (!c.Set->contains('\n')) { // a line of a targets file cannot hold it
            const QByteArray targets =
                ("target,project," + c.Parameter + "\nttyUSB0,p," + Quoted_Cell(*c.Set) + "\n").toUtf8();
            const auto parsed = Parse_Targets_File(targets, "t.csv", Dir.path());
            // The file must parse even when the value is invalid; the value is judged only when
            // the image is built from the target and the project's values.
            ASSERT_TRUE(parsed.Is_Ok()) << parsed.Error_Message().toStdString();
            const Result<Device_Values_Image> built =
                Build_Device_Values_Image(parsed.Value().front(), Base_Values());
            EXPECT_EQ(built.Is_Ok(), c.Valid) << "targets file: " << built.Error_Message().toStdString();
        }

        // The dialog's OK saves what its controls hold.
        Par_Gen_Values edited = Base_Values();
        // A text that cannot be put into the values at all must belong to an invalid case, and
        // there is then nothing to save or export.
        if (!Apply_Config_Value(edited, c.Parameter, *c.Set, English)) {
            EXPECT_FALSE(c.Valid) << "no control of the dialog could hold it";
            continue;
        }
        const QString dialog = Fresh("dialog" + tag);
        // The save returns a refusal or nothing, so no value means that it was saved.
        EXPECT_EQ(!Save_Dialog_Par_Gen(dialog, Base_Values(), edited).has_value(), c.Valid) << "dialog";

        // A configuration that holds the value already (decoded from a
        // device, or written by hand) is exported only when import takes it.
        const QString held = Dir.filePath("held" + tag);
        // Written straight from the values, without the dialog's save, so that the folder can hold
        // values which the save refuses.
        ASSERT_TRUE(Put_File(held + "/ParGen.xml", Par_Gen_Document_Bytes(edited)));
        const Cli_Result exported = Plexor({"config", "export", held});
        // Some values may read back differently from the XML. Export then sees another value than
        // the case's, so its exit says nothing, and only a valid case is a failure.
        const bool comes_back = Read_Par_Gen_File(held + "/ParGen.xml").Value() == edited;
        if (comes_back) {
            EXPECT_EQ(exported.Exit, expected_exit) << "export: " << exported.Err.toStdString();
        } else {
            EXPECT_FALSE(c.Valid) << "a valid value does not come back from ParGen.xml";
        }
    }
}

TEST_F(Config_Agreement, Import_Refuses_A_Key_Given_Twice_And_Names_It)
{
    const QString project = Fresh("p");
    const QByteArray before = File_Bytes(project + "/ParGen.xml");
    struct Case
    {
        const char* Name;
        QByteArray Document;
        QString Message;
    } cases[] = {
        {"parameter twice",
         R"({"format": "plexor-configuration", "version": 1, "parameters": {"Port_0_Baud": 3, "Port_0_Baud": 5}})",
         R"(the key "Port_0_Baud" is given twice in one object)"},
        {"version twice",
         R"({"format": "plexor-configuration", "version": 2, "version": 1, "parameters": {}})",
         R"(the key "version" is given twice in one object)"},
        {"parameters twice, once escaped",
         R"({"format": "plexor-configuration", "version": 1, "parameters": {}, "p\u0061rameters": {}})",
         R"(the key "parameters" is given twice in one object)"},
        {"a hostile key shown escaped and cut",
         R"({"format": "plexor-configuration", "version": 1, "parameters": {"\u001b]0;owned\u0007\u001b[2J": 1}})",
         R"(unknown parameter '\x1b]0;owned\x07\x1b[2J'; 'plexor config show PROJECT_DIR' lists every parameter)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        ASSERT_TRUE(Put_File(Dir.filePath("doc.json"), c.Document));
        const Cli_Result result = Plexor({"config", "import", Dir.filePath("doc.json"), project});
        EXPECT_EQ(result.Exit, 2);
        EXPECT_EQ(result.Err, "plexor: " + Dir.filePath("doc.json") + ": " + c.Message + "\n");
        EXPECT_EQ(File_Bytes(project + "/ParGen.xml"), before);
    }
}

TEST_F(Config_Agreement, Two_Names_For_One_Element_Are_Refused_In_Set_And_In_A_Targets_Header)
{
    const QString project = Fresh("p");
    // Ethernet_IP sets all four elements and Ethernet_IP4 the last one alone, so the two ask for 1
    // and 9 in the same place.
    const Cli_Result set = Plexor({"config", "set", project, "Ethernet_IP=10.0.0.1", "Ethernet_IP4=9"});
    EXPECT_EQ(set.Exit, 2);
    EXPECT_EQ(set.Err, "plexor: Ethernet_IP and Ethernet_IP4 both set Ethernet_IP4; give one of them\n");

    const auto parsed = Parse_Targets_File("target,project,Ethernet_IP4,Ethernet_IP\nttyUSB0,p,9,10.0.0.1\n",
                                           "t.csv", Dir.path());
    ASSERT_FALSE(parsed.Is_Ok());
    // The names follow the order of the header, which is the reverse of the order in the command
    // above.
    EXPECT_EQ(parsed.Error_Message(),
              "t.csv:1: Ethernet_IP4 and Ethernet_IP both set Ethernet_IP4; give one of them");
}

TEST_F(Config_Agreement, The_Dialog_Keeps_What_A_Command_Saved_While_It_Was_Open)
{
    const QString project = Fresh("p");
    const Par_Gen_Values shown = Base_Values(); // what the dialog loaded
    ASSERT_EQ(Plexor({"config", "set", project, "Port_0_Baud=3"}).Exit, 0);
    // Still holds the old Port_0_Baud. The save has to compare it with what was shown and write
    // only Port_1_Baud, or the command's 3 would be lost.
    Par_Gen_Values edited = shown;
    edited.Port_1_Baud = 5; // what the user changed meanwhile
    ASSERT_FALSE(Save_Dialog_Par_Gen(project, shown, edited).has_value());

    Par_Gen_Values expected = Base_Values();
    expected.Port_0_Baud = 3;
    expected.Port_1_Baud = 5;
    EXPECT_EQ(Read_Par_Gen_File(project + "/ParGen.xml").Value(), expected);
}

TEST_F(Config_Agreement, A_Writer_That_Holds_The_Configuration_Is_Waited_For_Then_Named)
{
    const QString project = Fresh("p");
    const QByteArray before = File_Bytes(project + "/ParGen.xml");
    // The test itself holds the lock, through a pointer that lives until the end of the test, so
    // every attempt below meets it.
    const Result<std::shared_ptr<Folder_Lock>> held = Folder_Lock::Take(project, 0);
    ASSERT_TRUE(held.Is_Ok());

    // Spelled out here because Run_Cli leaves the lock wait as it is; with 0 the commands give up
    // at once.
    Cli_Result result;
    Cli_Context context;
    context.Out = [&result](const QString& text) { result.Out += text; };
    context.Err = [&result](const QString& text) { result.Err += text; };
    context.Data_Dir = Dir.path();
    context.Lock_Wait_Ms = 0;
    for (const QStringList& args :
         {QStringList{"config", "set", project, "Port_0_Baud=3"}, QStringList{"image", project}}) {
        // Clears the texts of the run before. The writers refer to this same object, so they stay
        // valid.
        result = {};
        result.Exit = Run_Plexor(args, context);
        EXPECT_EQ(result.Exit, 1) << args.join(' ').toStdString();
        EXPECT_TRUE(result.Err.startsWith("plexor: " + project + ": the configuration is being changed by "))
            << result.Err.toStdString();
        // The holder named in the message is this process, hence its own pid.
        EXPECT_TRUE(
            result.Err.contains(QStringLiteral("(pid %1 on ").arg(QCoreApplication::applicationPid())))
            << result.Err.toStdString();
    }
    const std::optional<Par_Gen_Save_Refusal> dialog =
        Save_Dialog_Par_Gen(project, Base_Values(), Base_Values(), 0);
    ASSERT_TRUE(dialog.has_value());
    EXPECT_EQ(dialog->Step, Par_Gen_Save_Step::Lock);
    EXPECT_EQ(File_Bytes(project + "/ParGen.xml"), before);
    // The refused image command must not have written a table either.
    EXPECT_FALSE(QFileInfo::exists(project + "/bin/bank.bin"));
}

TEST_F(Config_Agreement, Two_Programs_Setting_At_Once_Both_Keep_Their_Change)
{
    const QString project = Fresh("p");
    // Whether the two programs overlap is a matter of timing, so the race is run 20 times. The
    // numbers change every round, as in 5 and 0 for round 5, so a lost change shows up as the
    // value of the round before.
    for (int round = 0; round < 20; ++round) {
        SCOPED_TRACE(round);
        const QString baud1 = QString::number(round % 8);
        const QString baud0 = QString::number((round + 3) % 8);
        QProcess first;
        QProcess second;
        first.start(Portable_Dir() + "/plexor", {"config", "set", project, "Port_1_Baud=" + baud1});
        second.start(Portable_Dir() + "/plexor", {"config", "set", project, "Port_0_Baud=" + baud0});
        // Both must have ended before the file is read, or a change still on its way would look
        // like a lost one.
        ASSERT_TRUE(first.waitForFinished(20000) && second.waitForFinished(20000));
        EXPECT_EQ(first.exitCode(), 0) << first.readAllStandardError().toStdString();
        EXPECT_EQ(second.exitCode(), 0) << second.readAllStandardError().toStdString();
        const Par_Gen_Values saved = Read_Par_Gen_File(project + "/ParGen.xml").Value();
        EXPECT_EQ(saved.Port_1_Baud, baud1.toInt());
        EXPECT_EQ(saved.Port_0_Baud, baud0.toInt());
    }
}

} // namespace
