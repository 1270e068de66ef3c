// The start-up of the Application state in a portable folder of its own.
#include "Print_QString.h"
#include "Start_Up.h"
#include "UComon.h"
#include "ULanguage.h"
#include "USettings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Runs the whole start-up against a temporary folder that plays the program's folder. The state
// and the language texts are global, so both are put back before each test.
class Start_Up : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Folder.isValid());
        Reset_Application_State();
        // Records the built-in texts in Defaults and then empties Texts again, so a later match
        // with Defaults shows that the start-up itself loaded them.
        Texts.clear();
        Load_Default_Texts();
        Defaults = Texts;
        Texts.clear();
    }
    QString Path(const QString& name) const { return Folder.filePath(name); }
    void Write(const QString& name, const QByteArray& bytes)
    {
        QFile file(Path(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << qPrintable(name);
        ASSERT_EQ(file.write(bytes), bytes.size());
    }
    // Prepares the file that an earlier run would have left. The values pass through the globals
    // because Write_Settings_File() takes them from there; the reset at the end makes the file the
    // only way they can reach the start-up.
    void Write_Settings(const QString& project, const QString& language, bool internet = false)
    {
        Exe_Dir = Folder.path();
        Project_Name = project;
        Language = language;
        Enable_Internet = internet;
        ASSERT_TRUE(Write_Settings_File(Path("Plexor.xml")));
        Reset_Application_State();
    }

    QTemporaryDir Folder;
    QStringList Defaults;
};

} // namespace

TEST_F(Start_Up, First_Start_In_An_Empty_Folder)
{
    // Set against its default of true, so the check below shows that the start-up sets the option
    // itself.
    Read_Back = false;
    // The added slash must not end up in Exe_Dir, or the paths built from it would contain a
    // double slash.
    Start_Up_Application_State(Folder.path() + "/");

    EXPECT_EQ(Exe_Dir, Folder.path());
    EXPECT_EQ(Master_Dir, Path("MASTER"));
    EXPECT_EQ(Projects_Dir, Path("PROJECTS"));
    EXPECT_EQ(Language_Dir, Path("LANGUAGE"));
    for (const char* name : {"MASTER", "PROJECTS", "LANGUAGE"})
        EXPECT_TRUE(QFileInfo(Path(name)).isDir()) << name;

    EXPECT_EQ(Language, QStringLiteral("English"));
    EXPECT_EQ(Texts, Defaults);
    EXPECT_EQ(Project_Name, QString());
    EXPECT_EQ(Project_Dir, QString());
    EXPECT_FALSE(Configuration_Open());
    EXPECT_EQ(ParGen_File, QStringLiteral("/ParGen.xml"));
    EXPECT_TRUE(Read_Back);
    EXPECT_EQ(Last_IP_Address, QStringLiteral("192.168.2.205"));
    EXPECT_FALSE(Enable_Internet || Enable_Update || Enable_Jump_Field_Tables || Double_Click_Auto_Size);
    EXPECT_EQ(Main_Title,
              QStringLiteral("Corvane - Configurator ZE48270 - Modbus Master / Modbus MultiSlave "));
    EXPECT_EQ(SW_Code, QStringLiteral("ZE48270"));
    EXPECT_EQ(SW_Desc, QStringLiteral("Modbus Master / Modbus MultiSlave - Converter"));
    EXPECT_FALSE(QFileInfo::exists(Path("Plexor.xml"))); // reading never writes
}

TEST_F(Start_Up, Existing_Folders_Keep_Their_Files)
{
    ASSERT_TRUE(QDir(Folder.path()).mkdir("MASTER"));
    // The folder is already there with content, so creating the missing folders must leave it
    // alone.
    Write("MASTER/sim48270.sim", "firmware");
    Start_Up_Application_State(Folder.path());
    QFile firmware(Path("MASTER/sim48270.sim"));
    ASSERT_TRUE(firmware.open(QIODevice::ReadOnly));
    EXPECT_EQ(firmware.readAll(), QByteArray("firmware"));
}

TEST_F(Start_Up, Remembered_Configuration_Opens_When_Its_Folder_Exists)
{
    Write_Settings("Plant A", "English", true);
    // Creates both levels, as the start-up makes PROJECTS but not the configuration's own folder.
    ASSERT_TRUE(QDir(Folder.path()).mkpath("PROJECTS/Plant A"));
    Start_Up_Application_State(Folder.path());
    EXPECT_EQ(Project_Name, QStringLiteral("Plant A"));
    EXPECT_EQ(Project_Dir, Path("PROJECTS/Plant A"));
    EXPECT_EQ(ParGen_File, Path("PROJECTS/Plant A/ParGen.xml"));
    EXPECT_TRUE(Enable_Internet);
}

TEST_F(Start_Up, Remembered_Configuration_Without_Folder_Keeps_Its_Name)
{
    Write_Settings("Plant A", "English");
    Write("PROJECTS", ""); // not even a folder: a file of that name
    Start_Up_Application_State(Folder.path());
    EXPECT_EQ(Project_Name, QStringLiteral("Plant A"));
    EXPECT_EQ(Project_Dir, QString());
    EXPECT_EQ(ParGen_File, QStringLiteral("/ParGen.xml"));
    // Builds the document that the next save would write, to show that a configuration whose
    // folder is away for a while is not forgotten.
    EXPECT_TRUE(Settings_File_Bytes().contains("<projectname>Plant A</projectname>"));
}

TEST_F(Start_Up, Language_Of_The_Settings_Is_Loaded)
{
    Write_Settings("", "Deutsch");
    ASSERT_TRUE(QDir(Folder.path()).mkdir("LANGUAGE"));
    // The byte F6 is "ö" in Latin-1 and would be invalid as UTF-8 here, so the check of entry 9
    // also covers the decoding. Entry 10 is not in the file and must keep its default text.
    Write("LANGUAGE/Deutsch.lng", "STR9 = Keine Konfiguration ge\xF6"
                                  "ffnet\r\n");
    Start_Up_Application_State(Folder.path());
    EXPECT_EQ(Language, QStringLiteral("Deutsch"));
    EXPECT_EQ(Texts[9], QString::fromUtf8("Keine Konfiguration geöffnet"));
    EXPECT_EQ(Texts[10], Defaults[10]);
}

TEST_F(Start_Up, Missing_Language_File_Gives_English)
{
    Write_Settings("", "Deutsch");
    // There is no Deutsch.lng, so Language itself falls back to English along with the texts, and
    // the next save stores English.
    Start_Up_Application_State(Folder.path());
    EXPECT_EQ(Language, QStringLiteral("English"));
    EXPECT_EQ(Texts, Defaults);
    EXPECT_TRUE(Settings_File_Bytes().contains("<language>English</language>"));
}

TEST_F(Start_Up, Remembered_Name_That_Leaves_The_Projects_Folder_Is_Not_Opened)
{
    // Folders exist behind the names tried below, for example "../Outside" leads from PROJECTS to
    // Outside. A refusal must then come from the name and not from a missing folder.
    ASSERT_TRUE(QDir(Folder.path()).mkpath("PROJECTS/a/b"));
    ASSERT_TRUE(QDir(Folder.path()).mkpath("Outside"));
    ASSERT_TRUE(QDir(Folder.path()).mkpath("PROJECTS/.hidden"));
    for (const char* name : {"..", "../Outside", "a/b", ".", ".hidden"}) {
        // Writes a new file and resets the state in each round, so an opened folder cannot carry
        // over from the name before.
        Write_Settings(QString::fromUtf8(name), "English");
        Start_Up_Application_State(Folder.path());
        EXPECT_EQ(Project_Name, QString::fromUtf8(name)) << name; // kept, so it is saved again
        EXPECT_EQ(Project_Dir, QString()) << name;
        EXPECT_EQ(ParGen_File, QStringLiteral("/ParGen.xml")) << name;
    }
}
