// The start-up of the Application state in a portable folder of its own.
#include "Data_Folder.h"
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

// The start-up works on global state, so the tests could see each other's values. Each test
// therefore gets a new temporary folder and a reset state.
class Start_Up : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Folder.isValid());
        Reset_Application_State();
        Texts.clear();
        Load_Default_Texts();
        // The built-in texts are kept for comparison and then cleared, so that a test passes only
        // when the start-up itself fills Texts.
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
    // Leaves a Plexor.xml as an earlier run would, using the program's own writer, which takes its
    // values from the globals. The reset comes last: without it the start-up could seem to read
    // values that were merely still in memory.
    void Write_Settings(const QString& project, const QString& language, bool internet = false)
    {
        Exe_Dir = Folder.path();
        Project_Name = project;
        Language = language;
        Enable_Internet = internet;
        ASSERT_TRUE(Write_Settings_File(Path("Plexor.xml")));
        Reset_Application_State();
    }

    // Removed with its content when the fixture is destroyed, after each test.
    QTemporaryDir Folder;
    QStringList Defaults;
};

} // namespace

TEST_F(Start_Up, First_Start_In_An_Empty_Folder)
{
    // The opposite of the expected value, so the check below shows that the start-up sets it.
    Read_Back = false;
    // The added slash must be cut off: Exe_Dir and the paths built from it are compared without
    // one.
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
    // With no configuration open Project_Dir is empty, so only the slash and the file name remain.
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

// A folder that is already there is not made again; its content must survive the start-up.
TEST_F(Start_Up, Existing_Folders_Keep_Their_Files)
{
    ASSERT_TRUE(QDir(Folder.path()).mkdir("MASTER"));
    Write("MASTER/sim48270.sim", "firmware");
    Start_Up_Application_State(Folder.path());
    QFile firmware(Path("MASTER/sim48270.sim"));
    ASSERT_TRUE(firmware.open(QIODevice::ReadOnly));
    EXPECT_EQ(firmware.readAll(), QByteArray("firmware"));
}

TEST_F(Start_Up, Remembered_Configuration_Opens_When_Its_Folder_Exists)
{
    Write_Settings("Plant A", "English", true);
    ASSERT_TRUE(QDir(Folder.path()).mkpath("PROJECTS/Plant A"));
    Start_Up_Application_State(Folder.path());
    EXPECT_EQ(Project_Name, QStringLiteral("Plant A"));
    EXPECT_EQ(Project_Dir, Path("PROJECTS/Plant A"));
    EXPECT_EQ(ParGen_File, Path("PROJECTS/Plant A/ParGen.xml"));
    // False on a first start, so true can only come from the settings file.
    EXPECT_TRUE(Enable_Internet);
}

// With a regular file in its place PROJECTS cannot be made, and the start-up passes over that
// silently. The remembered folder then does not exist, so Project_Dir stays empty, while the name
// remains for the next save.
TEST_F(Start_Up, Remembered_Configuration_Without_Folder_Keeps_Its_Name)
{
    Write_Settings("Plant A", "English");
    Write("PROJECTS", ""); // not even a folder: a file of that name
    Start_Up_Application_State(Folder.path());
    EXPECT_EQ(Project_Name, QStringLiteral("Plant A"));
    EXPECT_EQ(Project_Dir, QString());
    EXPECT_EQ(ParGen_File, QStringLiteral("/ParGen.xml"));
    EXPECT_TRUE(Settings_File_Bytes().contains("<projectname>Plant A</projectname>"));
}

TEST_F(Start_Up, Language_Of_The_Settings_Is_Loaded)
{
    Write_Settings("", "Deutsch");
    ASSERT_TRUE(QDir(Folder.path()).mkdir("LANGUAGE"));
    // The byte F6 is ö in Latin-1; the file has no byte order mark, unlike the Italian one further
    // down. The literal is split because a hex escape takes every hex digit that follows, here the
    // two letters f of "ffnet".
    Write("LANGUAGE/Deutsch.lng", "STR9 = Keine Konfiguration ge\xF6"
                                  "ffnet\r\n");
    Start_Up_Application_State(Folder.path());
    EXPECT_EQ(Language, QStringLiteral("Deutsch"));
    EXPECT_EQ(Texts[9], QString::fromUtf8("Keine Konfiguration geöffnet"));
    // The file holds text 9 only; a text it lacks keeps its built-in English wording.
    EXPECT_EQ(Texts[10], Defaults[10]);
}

// Unlike a configuration name without a folder, a language without a file is not remembered:
// Language itself becomes English, and that is what the next save writes.
TEST_F(Start_Up, Missing_Language_File_Gives_English)
{
    Write_Settings("", "Deutsch");
    Start_Up_Application_State(Folder.path());
    EXPECT_EQ(Language, QStringLiteral("English"));
    EXPECT_EQ(Texts, Defaults);
    EXPECT_TRUE(Settings_File_Bytes().contains("<language>English</language>"));
}

// The folders are made first so that each name leads to an existing one: ".." to the temporary
// folder, "../Outside" beside PROJECTS, "a/b" two levels down. The test for an existing folder
// would let them all pass, so only the check of the name can keep Project_Dir empty.
TEST_F(Start_Up, Remembered_Name_That_Leaves_The_Projects_Folder_Is_Not_Opened)
{
    ASSERT_TRUE(QDir(Folder.path()).mkpath("PROJECTS/a/b"));
    ASSERT_TRUE(QDir(Folder.path()).mkpath("Outside"));
    ASSERT_TRUE(QDir(Folder.path()).mkpath("PROJECTS/.hidden"));
    for (const char* name : {"..", "../Outside", "a/b", ".", ".hidden"}) {
        Write_Settings(QString::fromUtf8(name), "English");
        Start_Up_Application_State(Folder.path());
        EXPECT_EQ(Project_Name, QString::fromUtf8(name)) << name; // kept, so it is saved again
        EXPECT_EQ(Project_Dir, QString()) << name;
        EXPECT_EQ(ParGen_File, QStringLiteral("/ParGen.xml")) << name;
    }
}

namespace {

// A program folder beside a per-user folder, both in one temporary root.
// An installed copy is marked as such; a folder that cannot be written is
// one under a regular file (root writes through permission bits).
class Data_Folder_Start_Up : public Start_Up
{
protected:
    void SetUp() override
    {
        Start_Up::SetUp();
        ASSERT_TRUE(QDir(Folder.path()).mkpath("programs/LANGUAGE"));
        Programs = Path("programs");
        // Only the path is set here; a test makes the folder, blocks it or leaves it to the
        // start-up.
        User = Path("home/.local/share/plexor");
        // The first three bytes are the UTF-8 byte order mark; they must not hinder the reading of
        // STR9.
        Write("programs/LANGUAGE/Italiano.lng", "\xEF\xBB\xBFSTR9 = Nessuna configurazione aperta\r\n");
        Write("programs/LANGUAGE/Italiano.bmp", "BM");
        // Neither *.lng nor *.bmp, so it must stay behind when the language files are copied.
        Write("programs/LANGUAGE/readme.txt", "not a language");
    }
    // The marker is an empty file: its presence is enough to send the data to the per-user folder,
    // although the program folder could be written.
    void Mark_Installed() { Write("programs/" + Per_User_Marker_Name, ""); }
    // Sorted by name, so that the tests can compare whole lists and notice an extra entry as well
    // as a missing one. Capitals sort before small letters: PROJECTS comes before Plexor.xml.
    QStringList Entries(const QString& folder) const
    {
        return QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot, QDir::Name);
    }
    QString Programs;
    QString User;
};

} // namespace

// No marker here, so the writable program folder is chosen and the per-user folder is not even
// created.
TEST_F(Start_Up, Writable_Portable_Folder_Keeps_Its_Data_Beside_The_Program)
{
    Start_Up_Application_State(Folder.path(), Path("home/plexor"));
    EXPECT_EQ(Data_Dir, Folder.path());
    EXPECT_TRUE(Data_Dir_Writable);
    EXPECT_EQ(Settings_File_Path(), Path("Plexor.xml"));
    EXPECT_FALSE(QFileInfo::exists(Path("home")));
    EXPECT_EQ(Unwritable_Data_Notice(), QString());
}

TEST_F(Data_Folder_Start_Up, Installed_Copy_Starts_With_The_Shipped_Languages_In_The_Users_Folder)
{
    Mark_Installed();
    // Only the user's folder itself is made, not its LANGUAGE: the shipped files are copied only
    // when the start-up creates that folder.
    ASSERT_TRUE(QDir().mkpath(User));
    Exe_Dir = User; // the previous run's settings, in the user's folder
    Language = "Italiano";
    ASSERT_TRUE(Write_Settings_File(User + "/Plexor.xml"));
    Reset_Application_State();

    Start_Up_Application_State(Programs, User);
    EXPECT_EQ(Exe_Dir, Programs);
    EXPECT_EQ(Data_Dir, User);
    EXPECT_EQ(Master_Dir, User + "/MASTER");
    EXPECT_EQ(Projects_Dir, User + "/PROJECTS");
    EXPECT_EQ(Language_Dir, User + "/LANGUAGE");
    EXPECT_EQ(Settings_File_Path(), User + "/Plexor.xml");
    EXPECT_EQ(Entries(User), (QStringList{"LANGUAGE", "MASTER", "PROJECTS", "Plexor.xml"}));
    EXPECT_EQ(Entries(User + "/LANGUAGE"), (QStringList{"Italiano.bmp", "Italiano.lng"}));
    EXPECT_EQ(Entries(Programs), (QStringList{"LANGUAGE", Per_User_Marker_Name}));
    // The settings name a language whose file reaches the user's folder during this same start, so
    // the copying must come before the language is loaded.
    EXPECT_EQ(Language, QStringLiteral("Italiano"));
    EXPECT_EQ(Texts[9], QStringLiteral("Nessuna configurazione aperta"));
    EXPECT_EQ(Unwritable_Data_Notice(), QString());
}

// The first start creates LANGUAGE and fills it. The second finds the folder and copies nothing,
// so the edited file keeps its text and the deleted flag does not come back.
TEST_F(Data_Folder_Start_Up, Users_Own_Language_Files_Are_Not_Replaced_At_Later_Starts)
{
    Mark_Installed();
    Start_Up_Application_State(Programs, User);
    Write("home/.local/share/plexor/LANGUAGE/Italiano.lng", "STR9 = edited by the user\r\n");
    ASSERT_TRUE(QFile::remove(User + "/LANGUAGE/Italiano.bmp"));

    Start_Up_Application_State(Programs, User);
    QFile edited(User + "/LANGUAGE/Italiano.lng");
    ASSERT_TRUE(edited.open(QIODevice::ReadOnly));
    EXPECT_EQ(edited.readAll(), QByteArray("STR9 = edited by the user\r\n"));
    EXPECT_FALSE(QFileInfo::exists(User + "/LANGUAGE/Italiano.bmp"));
}

TEST_F(Data_Folder_Start_Up, No_Writable_Folder_Reads_The_Program_Folder_And_Says_So_Once)
{
    Mark_Installed();
    // A regular file named home stands where the path to the user's folder needs a directory. The
    // marker rules out writing to the program folder, so neither place is left and the start-up
    // only reads.
    Write("home", ""); // the user's folder cannot be made
    Start_Up_Application_State(Programs, User);
    EXPECT_EQ(Data_Dir, Programs);
    EXPECT_FALSE(Data_Dir_Writable);
    EXPECT_EQ(Language_Dir, Programs + "/LANGUAGE");
    EXPECT_EQ(Entries(Programs), (QStringList{"LANGUAGE", Per_User_Marker_Name})); // nothing made
    // The two place markers of text 1140 are filled in order: the program's folder first, then the
    // per-user folder.
    EXPECT_EQ(Unwritable_Data_Notice(),
              "The folders " + Programs + " and " + User
                  + " cannot be written: settings and configurations are not saved.");
}
