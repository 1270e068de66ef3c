// Where the programs keep their data: the portable folder when it can be
// written, else the user's own folder. Unwritable folders are made the way
// root cannot write through either: a regular file stands where the
// folder (or its parent) should be.
#include "Data_Folder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Each test gets a fresh temporary Root, deleted with its contents afterwards. Path only names a
// place below it, while Plain_File and Folder also create what they name.
class Data_Folder_Choice : public ::testing::Test
{
protected:
    QString Path(const QString& name) const { return Root.filePath(name); }
    // The parent folder must exist, since QFile makes none. The file closes when the function
    // returns.
    QString Plain_File(const QString& name)
    {
        QFile file(Path(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        return Path(name);
    }
    QString Folder(const QString& name)
    {
        EXPECT_TRUE(QDir(Root.path()).mkpath(name));
        return Path(name);
    }
    QTemporaryDir Root;
};

TEST_F(Data_Folder_Choice, Portable_Folder_That_Can_Be_Written_Is_Used_As_Today)
{
    // The slash at the end checks that the chosen path comes back without it.
    const Data_Folder data = Choose_Data_Folder(Folder("portable") + "/", Path("home/plexor"));
    EXPECT_EQ(data.Path, Path("portable"));
    EXPECT_FALSE(data.Per_User);
    EXPECT_TRUE(data.Writable);
    EXPECT_FALSE(QFileInfo::exists(Path("home"))); // the user's folder is not even made
    EXPECT_EQ(QDir(Path("portable")).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList()); // the write probe is gone again
}

TEST_F(Data_Folder_Choice, Unwritable_Program_Folder_Gives_The_Users_Folder_Made_On_Demand)
{
    // Nothing exists below home yet, so the isDir check at the end shows that the choice itself
    // made all the levels.
    const Data_Folder data = Choose_Data_Folder(Plain_File("readonly"), Path("home/.local/share/plexor"));
    EXPECT_EQ(data.Path, Path("home/.local/share/plexor"));
    EXPECT_TRUE(data.Per_User);
    EXPECT_TRUE(data.Writable);
    EXPECT_TRUE(QFileInfo(data.Path).isDir());
}

TEST_F(Data_Folder_Choice, Installed_Copy_Keeps_Data_Per_User_Even_Where_Root_Could_Write)
{
    const QString programs = Folder("usr/lib/plexor");
    QFile marker(programs + "/" + Per_User_Marker_Name);
    // ASSERT and not EXPECT: without the marker the folder is an ordinary writable one, and the
    // checks below would test another case.
    ASSERT_TRUE(marker.open(QIODevice::WriteOnly));
    const Data_Folder data = Choose_Data_Folder(programs, Path("home/plexor"));
    EXPECT_EQ(data.Path, Path("home/plexor"));
    EXPECT_TRUE(data.Per_User);
}

TEST_F(Data_Folder_Choice, Neither_Writable_Falls_Back_To_The_Program_Folder_Read_Only)
{
    const QString programs = Folder("cdrom");
    Plain_File("home");
    // The program folder can really be written here, so the check passed in refuses it by name and
    // hands other folders to the real one. The plain file at "home" blocks the second choice.
    const Data_Folder data = Choose_Data_Folder(programs, Path("home/plexor"), [&](const QString& folder) {
        return folder != programs && Can_Write_Folder(folder);
    });
    EXPECT_EQ(data.Path, programs);
    EXPECT_FALSE(data.Per_User);
    EXPECT_FALSE(data.Writable);
}

TEST_F(Data_Folder_Choice, Write_Check_Tries_For_Real)
{
    // Must come before the table is used: two cases need a plain file there, one as the folder
    // itself and one as its parent.
    Plain_File("file");
    const struct
    {
        const char* Name;
        QString Folder;
        bool Writable;
    } cases[] = {
        {"existing folder", Folder("a"), true},       {"missing nested folder is made", Path("b/c/d"), true},
        {"a file stands there", Path("file"), false}, {"a file stands in the way", Path("file/sub"), false},
        {"no path at all", QString(), false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Can_Write_Folder(c.Folder), c.Writable) << c.Name;
}

// XDG_DATA_HOME and HOME set per case, put back afterwards.
class Per_User_Folder : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Saved_Xdg = qgetenv("XDG_DATA_HOME");
        // qgetenv gives an empty array for an unset variable as well as an empty one; the flag
        // lets TearDown unset what was not set before.
        Had_Xdg = qEnvironmentVariableIsSet("XDG_DATA_HOME");
        Saved_Home = qgetenv("HOME");
    }
    void TearDown() override
    {
        if (Had_Xdg)
            qputenv("XDG_DATA_HOME", Saved_Xdg);
        else
            qunsetenv("XDG_DATA_HOME");
        qputenv("HOME", Saved_Home);
    }
    QByteArray Saved_Xdg, Saved_Home;
    bool Had_Xdg = false;
};

TEST_F(Per_User_Folder, Follows_Xdg_Data_Home_When_Absolute)
{
    // A fixed HOME gives the fallback cases one known result. Unset, empty and relative values all
    // fall back to it, and a slash at the end of an absolute value is not doubled.
    qputenv("HOME", "/home/anna");
    const struct
    {
        const char* Xdg; // nullptr: unset
        const char* Folder;
    } cases[] = {
        {"/data/anna", "/data/anna/plexor"},
        {"/data/anna/", "/data/anna/plexor"},
        {nullptr, "/home/anna/.local/share/plexor"},
        {"", "/home/anna/.local/share/plexor"},
        {"relative/share", "/home/anna/.local/share/plexor"},
    };
    for (const auto& c : cases) {
        // The environment outlives each round, so the null case has to remove the variable or it
        // would see the value of the case before.
        if (c.Xdg)
            qputenv("XDG_DATA_HOME", c.Xdg);
        else
            qunsetenv("XDG_DATA_HOME");
        // As a std::string the result is compared with the expected text by content, not by
        // pointer. The label replaces a null pointer, which must not be streamed as text.
        EXPECT_EQ(Per_User_Data_Folder().toStdString(), c.Folder) << (c.Xdg ? c.Xdg : "(unset)");
    }
}

} // namespace
