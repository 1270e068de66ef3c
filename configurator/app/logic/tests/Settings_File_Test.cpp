// "Plexor.xml": lenient reading with a fallback per value, the exact
// written document, the round trip and a failed write.
#include "Print_QString.h"
#include "UComon.h"
#include "USettings.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <sys/stat.h>

#include <gtest/gtest.h>

namespace {

// A copy of the seven values that the settings file carries. The tests fill it by position, so the
// order of the members must match every brace list below; two flags swapped here would still
// compile.
struct Settings_Values
{
    QString Project_Name;
    QString Last_IP_Address;
    QString Language;
    bool Enable_Internet;
    bool Enable_Update;
    bool Enable_Jump_Field_Tables;
    bool Double_Click_Auto_Size;
};

// Takes the values from the global state, which is where Read_Settings_File() leaves its result.
Settings_Values Current_Values()
{
    return {Project_Name,          Last_IP_Address, Language,
            Enable_Internet,       Enable_Update,   Enable_Jump_Field_Tables,
            Double_Click_Auto_Size};
}

// Sets only the seven stored values; folders, titles and the other options keep what the fixture's
// reset gave them.
void Set_Values(const Settings_Values& v)
{
    Project_Name = v.Project_Name;
    Last_IP_Address = v.Last_IP_Address;
    Language = v.Language;
    Enable_Internet = v.Enable_Internet;
    Enable_Update = v.Enable_Update;
    Enable_Jump_Field_Tables = v.Enable_Jump_Field_Tables;
    Double_Click_Auto_Size = v.Double_Click_Auto_Size;
}

// Uses EXPECT rather than ASSERT so that one run reports every value that differs, and adds the
// name because a failure inside a loop would not tell which case it belongs to.
void Expect_Values(const Settings_Values& expected, const char* name)
{
    const Settings_Values actual = Current_Values();
    EXPECT_EQ(actual.Project_Name, expected.Project_Name) << name;
    EXPECT_EQ(actual.Last_IP_Address, expected.Last_IP_Address) << name;
    EXPECT_EQ(actual.Language, expected.Language) << name;
    EXPECT_EQ(actual.Enable_Internet, expected.Enable_Internet) << name;
    EXPECT_EQ(actual.Enable_Update, expected.Enable_Update) << name;
    EXPECT_EQ(actual.Enable_Jump_Field_Tables, expected.Enable_Jump_Field_Tables) << name;
    EXPECT_EQ(actual.Double_Click_Auto_Size, expected.Double_Click_Auto_Size) << name;
}

// Values no file gives, so a value left unset by the reader shows.
const Settings_Values Stale{"stale", "1.1.1.1", "Stale", true, true, true, true};
// Written out as literals instead of taken from Default_IP_Address and Default_Language, so a
// changed default fails here.
const Settings_Values Fallbacks{"", "192.168.2.205", "English", false, false, false, false};

// Puts the groups between the root tags as they are, without escaping or checking, so a case can
// pass misplaced, repeated or empty elements.
QByteArray Settings_Xml(const QByteArray& groups)
{
    return "<Conf_Settings>" + groups + "</Conf_Settings>";
}

// These three texts differ from both Stale and Fallbacks, so a comparison tells whether a value
// came from the file, from its fallback or was never set.
const QByteArray Project_Group = "<lastproj><projectname>Plant A</projectname></lastproj>";
const QByteArray Address_Group = "<lastipadd><ipaddress>10.0.0.7</ipaddress></lastipadd>";
const QByteArray Language_Group = "<lastlang><language>Deutsch</language></lastlang>";

// Takes texts instead of bools so that a case can write what Flag_Text() never would, such as
// "01", " 1" or nothing at all.
QByteArray Flags_Group(const char* internet, const char* update, const char* jump, const char* size)
{
    return QByteArray("<lastinternet><enable_internet>") + internet + "</enable_internet><enable_update>"
           + update + "</enable_update><enable_jump_field_tables>" + jump
           + "</enable_jump_field_tables><Double_Click_Auto_Size>" + size
           + "</Double_Click_Auto_Size></lastinternet>";
}

// Gives each test its own folder and a reset state. The values under test are globals, so without
// the reset one test's settings would still be there in the next test of the same process.
class Settings_File : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Folder.isValid());
        Reset_Application_State();
    }
    QString Path(const QString& name = QStringLiteral("Plexor.xml")) const { return Folder.filePath(name); }
    // Replaces the file's content; the bytes are on disk once the local QFile closes on return. A
    // failed ASSERT leaves only this helper, so the calling test goes on and fails again at its
    // own checks.
    void Write(const QByteArray& bytes)
    {
        QFile file(Path());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(file.write(bytes), bytes.size());
    }
    // A file that cannot be opened gives the same empty array as an empty file, which is enough
    // here because the expected documents are never empty.
    QByteArray Read_Back_Bytes()
    {
        QFile file(Path());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // Removes the folder and all its content when the fixture is destroyed, including the folders
    // and the pipe that some tests put there.
    QTemporaryDir Folder;
};

} // namespace

TEST_F(Settings_File, Reading_Takes_Each_Value_Or_Its_Own_Fallback)
{
    const QByteArray all =
        Settings_Xml(Project_Group + Address_Group + Language_Group + Flags_Group("1", "1", "1", "1"));
    // A hand-edited or damaged file may nest far deeper than any settings
    // file does; the values around the nesting are still read.
    const QByteArray deep = QByteArray("<n>").repeated(200000) + QByteArray("</n>").repeated(200000);
    const struct
    {
        const char* Name;
        std::optional<QByteArray> File; // nothing: no file
        Settings_Values Expected;
    } cases[] = {
        {"missing file", std::nullopt, Fallbacks},
        {"all values", all, {"Plant A", "10.0.0.7", "Deutsch", true, true, true, true}},
        {"declaration first", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>" + all, Fallbacks},
        {"comment first", "<!-- saved -->" + all, Fallbacks},
        {"document type first", "<!DOCTYPE Conf_Settings>" + all, Fallbacks},
        {"blanks and a comment after the root",
         "\r\n" + all + "\r\n<!-- saved -->\r\n",
         {"Plant A", "10.0.0.7", "Deutsch", true, true, true, true}},
        {"not XML", "Conf_Settings lastproj", Fallbacks},
        {"unclosed root", "<Conf_Settings>" + Project_Group, Fallbacks},
        {"empty file", "", Fallbacks},
        {"other root name",
         "<Other>" + Project_Group + "</Other>",
         {"Plant A", "192.168.2.205", "English", false, false, false, false}},
        {"flags group missing",
         Settings_Xml(Project_Group + Address_Group + Language_Group),
         {"Plant A", "10.0.0.7", "Deutsch", false, false, false, false}},
        {"project and language groups missing",
         Settings_Xml(Address_Group + Flags_Group("1", "0", "1", "0")),
         {"", "10.0.0.7", "English", true, false, true, false}},
        {"value element missing", Settings_Xml("<lastipadd><address>10.0.0.7</address></lastipadd>"),
         Fallbacks},
        {"value outside its group", Settings_Xml("<ipaddress>10.0.0.7</ipaddress><lastipadd/>"), Fallbacks},
        {"names are case-sensitive", Settings_Xml("<LastLang><language>Deutsch</language></LastLang>"),
         Fallbacks},
        {"empty values",
         Settings_Xml("<lastproj><projectname/></lastproj><lastipadd><ipaddress></ipaddress></lastipadd>"
                      "<lastlang><language/></lastlang>"
                      + Flags_Group("", "", "", "")),
         {"", "", "", false, false, false, false}},
        {"only an exact 1 is true", Settings_Xml(Flags_Group("yes", "01", " 1", "true")), Fallbacks},
        {"one flag each",
         Settings_Xml(Flags_Group("0", "1", "0", "0")),
         {"", "192.168.2.205", "English", false, true, false, false}},
        {"first match counts",
         Settings_Xml("<lastlang><language>Deutsch</language><language>Italiano</language></lastlang>"
                      "<lastlang><language>Francais</language></lastlang>"),
         {"", "192.168.2.205", "Deutsch", false, false, false, false}},
        {"nested far deeper than any settings file",
         Settings_Xml(Project_Group + deep + Language_Group),
         {"Plant A", "192.168.2.205", "Deutsch", false, false, false, false}},
        {"text of nested elements and character data joined",
         Settings_Xml("<lastproj><projectname>A<b>B</b><![CDATA[<C>]]></projectname></lastproj>"),
         {"A"
          "B<C>",
          "192.168.2.205", "English", false, false, false, false}},
        {"entities and non-ASCII",
         Settings_Xml("<lastproj><projectname>A&amp;B Pr\xC3\xBC"
                      "fung</projectname></lastproj>"),
         {QString::fromUtf8("A&B Prüfung"), "192.168.2.205", "English", false, false, false, false}},
    };
    // One clock runs over the whole table. The deep case alone holds 200000 opening and 200000
    // closing tags, about 1.4 million bytes, so it decides the time.
    QElapsedTimer timer;
    timer.start();
    for (const auto& c : cases) {
        // Without this a case that has no file would read the one left by the case before it, and
        // the result would depend on the order of the rows.
        QFile::remove(Path());
        if (c.File)
            Write(*c.File);
        // Must come before the read: after a previous case the globals may already hold the
        // expected values, and a reader that did nothing would pass.
        Set_Values(Stale);
        Read_Settings_File(Path());
        Expect_Values(c.Expected, c.Name);
    }
    EXPECT_LT(timer.elapsed(), 20000); // only catches a reading that slows with the nesting
}

TEST_F(Settings_File, Something_Else_In_The_Files_Place_Gives_The_Fallbacks)
{
    // A folder exists under the right name but is not a regular file, so the reader returns before
    // it tries to open it.
    ASSERT_TRUE(QDir(Folder.path()).mkdir("Plexor.xml"));
    Set_Values(Stale);
    Read_Settings_File(Path());
    Expect_Values(Fallbacks, "folder");

    // mkfifo() is a system call that takes bytes, so the name is first turned into the file
    // system's encoding.
    const QByteArray fifo = QFile::encodeName(Path("Fifo.xml"));
    ASSERT_EQ(::mkfifo(fifo.constData(), 0600), 0); // no writer: opening it would wait for ever
    // The folder check has just left the fallbacks in the globals; without stale values again, the
    // pipe check would pass even if nothing were read.
    Set_Values(Stale);
    Read_Settings_File(Path("Fifo.xml"));
    Expect_Values(Fallbacks, "pipe");
}

TEST_F(Settings_File, Written_Document_Is_Exactly_This_Text)
{
    // The flags alternate, true, false, true, false, so two neighbours written in each other's
    // place change the text.
    Set_Values({"Plant A", "10.0.0.7", "Deutsch", true, false, true, false});
    ASSERT_TRUE(Write_Settings_File(Path()));
    // Compared byte for byte because the form matters to the reader: it takes the first node as
    // the root, so a declaration in front would turn every value into its fallback at the next
    // start.
    EXPECT_EQ(Read_Back_Bytes(), QByteArray("<Conf_Settings>"
                                            "<lastproj><projectname>Plant A</projectname></lastproj>"
                                            "<lastipadd><ipaddress>10.0.0.7</ipaddress></lastipadd>"
                                            "<lastlang><language>Deutsch</language></lastlang>"
                                            "<lastinternet>"
                                            "<enable_internet>1</enable_internet>"
                                            "<enable_update>0</enable_update>"
                                            "<enable_jump_field_tables>1</enable_jump_field_tables>"
                                            "<Double_Click_Auto_Size>0</Double_Click_Auto_Size>"
                                            "</lastinternet>"
                                            "</Conf_Settings>"));
}

TEST_F(Settings_File, Write_Then_Read_Gives_The_Same_Values)
{
    // Texts that are easily changed on the way through XML: markup characters and quotes need
    // escaping, outer blanks and a text of blanks alone must not be trimmed, and a bare CR would
    // be read back as LF unless it is written as a character reference. The empty address and
    // language must come back empty, since a fallback is for a missing element and not for an
    // empty one.
    const Settings_Values cases[] = {
        {"Plant A", "10.0.0.7", "Deutsch", true, false, true, false},
        {"", "192.168.2.205", "English", false, true, false, true},
        {QString::fromUtf8("A&B <Prüfung> \"x\" 'y'"), "", "", true, true, true, true},
        {" Plant A ", "10.0.0.7", "Deutsch", false, false, false, false},
        {"   ", "192.168.2.205", "English", false, false, false, false},
        {"Tab\tCR\rLF\nEnd", "192.168.2.205", "English", false, false, false, false},
    };
    for (const Settings_Values& values : cases) {
        Set_Values(values);
        const Result<> written = Write_Settings_File(Path());
        ASSERT_TRUE(written.Is_Ok()) << qPrintable(written.Error_Message());
        // Clears the way between writing and reading, so the values compared afterwards can only
        // come from the file.
        Set_Values(Stale);
        Read_Settings_File(Path());
        Expect_Values(values, qPrintable(values.Project_Name));
    }
}

TEST_F(Settings_File, Characters_No_Xml_Can_Hold_Are_Left_Out_So_The_Other_Values_Survive)
{
    // U+0001, U+FFFE and U+001B are outside the characters of XML 1.0. Only they are dropped:
    // "Plant", U+0001, " A", U+FFFE becomes "Plant A" with its blank kept. Written as they are,
    // they would make the document unreadable and the address and flags would be lost with it.
    Set_Values({QString::fromUtf16(u"Plant\u0001 A\uFFFE"), "10.0.0.7", QString::fromUtf16(u"Deutsch\u001B"),
                true, false, true, false});
    ASSERT_TRUE(Write_Settings_File(Path()));
    Set_Values(Stale);
    Read_Settings_File(Path());
    Expect_Values({"Plant A", "10.0.0.7", "Deutsch", true, false, true, false}, "control characters");
}

TEST_F(Settings_File, Write_Replaces_The_Whole_Old_File)
{
    // The old file is more than 5000 bytes long and so longer than the new one: writing over it
    // without cutting it off would leave blanks at the end, and merging into it would keep the
    // extra element.
    Write(Settings_Xml(Project_Group + Address_Group + Language_Group + Flags_Group("1", "1", "1", "1")
                       + "<extra/>")
          + QByteArray(5000, ' '));
    Set_Values(Fallbacks);
    ASSERT_TRUE(Write_Settings_File(Path()));
    // The globals have not changed since the write, so building the document again gives the bytes
    // that the file must hold.
    EXPECT_EQ(Read_Back_Bytes(), Settings_File_Bytes());
    EXPECT_FALSE(Read_Back_Bytes().contains("extra"));
}

TEST_F(Settings_File, Failed_Write_Returns_The_System_Message)
{
    ASSERT_TRUE(QDir(Folder.path()).mkdir("Plexor.xml")); // a folder where the file should go
    // Two different causes: a folder occupies the target name, and the parent folder "Gone" does
    // not exist.
    for (const QString& path : {Path(), Path("Gone/Plexor.xml")}) {
        const Result<> written = Write_Settings_File(path);
        EXPECT_FALSE(written.Is_Ok()) << qPrintable(path);
        EXPECT_TRUE(written.Error_Message().startsWith(path + QStringLiteral(": ")))
            << qPrintable(written.Error_Message());
        // The 2 stands for the colon and the blank. With the start of the message already checked,
        // a greater length proves that some text follows them.
        EXPECT_GT(written.Error_Message().size(), path.size() + 2) << qPrintable(path); // the system's reason
    }
    // The failed write must not have removed or replaced what stood in the file's place.
    EXPECT_TRUE(QFileInfo(Path()).isDir());
}

TEST_F(Settings_File, Path_Is_In_The_Data_Folder_Not_Beside_An_Installed_Program)
{
    // The two folders differ on purpose, because in a portable folder they are equal and a path
    // built from Exe_Dir would look right. Only text is joined here, so neither folder needs to
    // exist.
    Exe_Dir = QStringLiteral("/usr/lib/plexor");
    Data_Dir = QStringLiteral("/home/anna/.local/share/plexor");
    EXPECT_EQ(Settings_File_Path(), QStringLiteral("/home/anna/.local/share/plexor/Plexor.xml"));
}
