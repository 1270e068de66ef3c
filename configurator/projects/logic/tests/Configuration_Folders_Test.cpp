/*
 * Checks how configuration folders are created, listed, looked up and preselected, using a real
 * temporary directory where the file system matters and plain lists or paths where it doesn't.
 * Creation is driven by a table: each name gets a fresh sandbox, one call to
 * Create_Configuration_Folder, and a comparison of the projects folder before and after. The
 * listing tests mix folders, files and links and expect visible folders in human order. The lookup
 * tests at the end pin down the index or name that results.
 */
#include "Configuration_Folders.h"
#include "Print_QString.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <unistd.h>

namespace {

// A projects folder inside a sandbox folder, so that a name escaping the
// projects folder would show up beside it.
class Projects_Folder : public ::testing::Test
{
protected:
    // A fatal failure in SetUp makes GoogleTest skip the test body, so no test goes on with an
    // empty Projects path.
    void SetUp() override
    {
        ASSERT_TRUE(Sandbox.isValid());
        ASSERT_TRUE(QDir(Sandbox.path()).mkdir("PROJECTS"));
        Projects = Sandbox.path() + "/PROJECTS";
    }
    // ASSERT_TRUE leaves only this helper: after a failure the calling test is marked as failed
    // but keeps running.
    void Make_Folder(const QString& name) { ASSERT_TRUE(QDir(Projects).mkdir(name)); }
    void Make_File(const QString& name)
    {
        // The destructor closes the file when the helper returns, which leaves an empty file on
        // disk.
        QFile file(Projects + '/' + name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    QStringList Sandbox_Entries() const
    {
        return QDir(Sandbox.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    }
    QTemporaryDir Sandbox;
    QString Projects;
};

struct Name_Case
{
    // Becomes the last part of the test's name, so it must be unique in the table and use only
    // letters, digits and underscores.
    const char* Label;
    QString Name;
    int Refusal; // 0: the folder Name is created with an empty "bin"
};

// Longer than the 255 bytes that common Linux file systems allow for one name. It must stand
// before Name_Cases: both are initialized at run time in order of definition, and the table copies
// this string.
const QString Long_Name = QString(300, u'n');

// Shell characters, blanks and quotes are expected to work as ordinary letters of a name.
// Separators, a leading dot and control characters are refused. The NUL case is put together from
// pieces because a plain literal would end at the NUL.
const Name_Case Name_Cases[] = {
    {"plain", "Pump_Station", 0},
    {"trailing_blank_kept", "Pump ", 0},
    {"only_a_blank", " ", 0},
    {"case_differs_from_existing", "EXISTING", 0}, // Linux names are case-sensitive
    {"quotes", "it's \"quoted\"", 0},
    {"semicolon", "a;rm -rf b", 0},
    {"command_substitution", "$(touch pwned)", 0},
    {"leading_dash", "-rf", 0},
    {"backslash_is_a_letter_here", "a\\b", 0},
    {"non_ascii", QStringLiteral("Zürich Ærø 東京"), 0},
    {"two_dots_inside", "v1..2", 0},
    {"empty", "", Text_Name_Empty},
    {"existing_folder", "existing", Text_Name_Exists},
    {"existing_file", "a_file", Text_Name_Not_Valid},
    {"parent_escape", "../../x", Text_Name_Not_Valid},
    {"sub_folder_of_existing", "existing/b", Text_Name_Not_Valid},
    {"absolute", "/tmp/x", Text_Name_Not_Valid},
    {"dot", ".", Text_Name_Not_Valid},
    {"dot_dot", "..", Text_Name_Not_Valid},
    {"hidden_name", ".pump", Text_Name_Not_Valid},
    {"nul_character", QString("ab") + QChar(0) + "c", Text_Name_Not_Valid},
    {"line_feed", "line\n1", Text_Name_Not_Valid},
    {"escape_sequence", "\x1b]0;owned\x07", Text_Name_Not_Valid},
    {"longer_than_the_file_system_allows", Long_Name, Text_Name_Not_Valid},
};

class New_Configuration_Name : public Projects_Folder, public ::testing::WithParamInterface<Name_Case>
{};

TEST_P(New_Configuration_Name, Creates_Or_Refuses)
{
    const Name_Case& c = GetParam();
    Make_Folder("existing");
    Make_File("a_file");
    // Taken after the two entries are made, so "existing" and "a_file" belong to the expected
    // content.
    const QStringList before =
        QDir(Projects).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);

    EXPECT_EQ(Create_Configuration_Folder(Projects, c.Name), c.Refusal);

    // On success the new name is taken out again, so that one comparison serves both outcomes. The
    // removal is exact in case: for "EXISTING" the older "existing" stays in the list.
    QStringList after = QDir(Projects).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    if (c.Refusal == 0) {
        EXPECT_TRUE(QFileInfo(Projects + '/' + c.Name).isDir());
        EXPECT_TRUE(QFileInfo(Projects + '/' + c.Name + "/bin").isDir());
        EXPECT_TRUE(QDir(Projects + '/' + c.Name + "/bin").isEmpty());
        after.removeOne(c.Name);
    }
    EXPECT_EQ(after, before) << "nothing else may appear in the projects folder";
    // Catches a "bin" put into the folder that was already there, and a "b" created by the name
    // "existing/b".
    EXPECT_TRUE(QDir(Projects + "/existing").isEmpty());
    EXPECT_EQ(Sandbox_Entries(), QStringList{"PROJECTS"}) << "nothing may appear outside it";
}

INSTANTIATE_TEST_SUITE_P(Cases, New_Configuration_Name, ::testing::ValuesIn(Name_Cases),
                         [](const auto& info) { return std::string(info.param.Label); });

TEST_F(Projects_Folder, New_Configuration_Without_Projects_Folder_Is_Refused)
{
    // Only the configuration's own folder may be created; a missing parent is refused and not
    // built on the way.
    EXPECT_EQ(Create_Configuration_Folder(Projects + "/missing", "Pump"), Text_Name_Not_Valid);
    EXPECT_FALSE(QFileInfo::exists(Projects + "/missing"));
}

TEST_F(Projects_Folder, Lists_Folders_In_Human_Order)
{
    for (const char* name : {"Line 10", "Beta", "alpha", "line 2", "Gamma", "Zeta", "Line 1", "\xC3\x84rger"})
        Make_Folder(QString::fromUtf8(name));
    Make_File("notes.txt");
    Make_Folder(".hidden");
    ASSERT_TRUE(QFile::link(Projects + "/Beta", Projects + "/Beta_Link")); // a folder by link
    // Nothing named "gone" exists, so this link leads nowhere and has to be left out, unlike the
    // link to Beta.
    ASSERT_TRUE(QFile::link(Projects + "/gone", Projects + "/Dangling"));

    const QStringList expected = {
        "alpha", QStringLiteral("Ärger"), "Beta", "Beta_Link", "Gamma", "Line 1", "line 2", "Line 10",
        "Zeta"};
    EXPECT_EQ(Load_Existing_Configurations(Projects), expected);
}

TEST_F(Projects_Folder, Missing_Projects_Folder_Lists_Nothing)
{
    // Here the folder exists but is empty. The calls below pass an absent path, a null string and
    // a plain file, and each must give an empty list as well.
    EXPECT_TRUE(Load_Existing_Configurations(Projects).isEmpty());
    EXPECT_TRUE(Load_Existing_Configurations(Projects + "/missing").isEmpty());
    EXPECT_TRUE(Load_Existing_Configurations(QString()).isEmpty());
    Make_File("a_file");
    EXPECT_TRUE(Load_Existing_Configurations(Projects + "/a_file").isEmpty());
}

TEST_F(Projects_Folder, Unreadable_Projects_Folder_Lists_Nothing)
{
    if (geteuid() == 0)
        GTEST_SKIP() << "root reads any folder";
    Make_Folder("locked");
    // Gives the locked folder some content, so that an empty result comes from the missing
    // permission and not from an empty folder.
    Make_Folder("locked/inner");
    ASSERT_TRUE(QFile::setPermissions(Projects + "/locked", QFileDevice::Permissions()));
    EXPECT_TRUE(Load_Existing_Configurations(Projects + "/locked").isEmpty());
    // Access is given back so that the temporary directory can be removed with its content.
    QFile::setPermissions(Projects + "/locked",
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

TEST(Search_Open_Conf, Ignores_Case_Of_Letters_A_To_Z_Only)
{
    const QStringList sl = {"Alpha", "beta", QStringLiteral("Ärger"), "Beta", "Pump 1"};
    const struct
    {
        QString Snc;
        // Position in sl, or -1 for no match. The whole name has to match: neither the beginning
        // "Alph" nor "Pump 1 " with its extra blank is found.
        int Index;
    } cases[] = {
        {"Alpha", 0},
        {"ALPHA", 0},
        {"aLpHa", 0},
        {"BETA", 1}, // the first of two matches
        {QStringLiteral("Ärger"), 2},
        {QStringLiteral("äRGER"), -1}, // Ä is not folded
        {"pump 1", 4},
        {"Pump 1 ", -1},
        {"Alph", -1},
        {"", -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Search_Open_Conf(sl, c.Snc), c.Index) << c.Snc.toStdString();
    EXPECT_EQ(Search_Open_Conf({}, "Alpha"), -1);
}

TEST(Preselected_Configuration, Open_One_Else_First_Else_None)
{
    // Two names differ only in case, which separates the steps: "Pump" matches index 1 exactly,
    // while "PUMP" has no exact match and takes the first match in any case, index 0.
    const QStringList sl = {"pump", "Pump", "Valve"};
    EXPECT_EQ(Preselected_Configuration(sl, "Pump"), 1);  // exact spelling wins
    EXPECT_EQ(Preselected_Configuration(sl, "VALVE"), 2); // else any case
    EXPECT_EQ(Preselected_Configuration(sl, "PUMP"), 0);
    EXPECT_EQ(Preselected_Configuration(sl, "Gone"), 0);
    EXPECT_EQ(Preselected_Configuration(sl, ""), 0);
    EXPECT_EQ(Preselected_Configuration({}, ""), -1);
    EXPECT_EQ(Preselected_Configuration({}, "Pump"), -1);
}

TEST(Open_Configuration_Name, Part_After_Projects_Folder)
{
    // The trailing blank is part of the name and must survive. A path outside the projects folder
    // gives an empty name.
    EXPECT_EQ(Open_Configuration_Name("/opt/p/PROJECTS", "/opt/p/PROJECTS/Pump "), "Pump ");
    EXPECT_EQ(Open_Configuration_Name("/opt/p/PROJECTS", ""), "");
    EXPECT_EQ(Open_Configuration_Name("/opt/p/PROJECTS", "/elsewhere/Pump"), "");
}

} // namespace
