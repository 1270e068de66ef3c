// The language list, its pages and the texts joined for it.
#include "Lang_List.h"
#include "ULanguage.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

// Creates an empty file and sets its permissions only after closing it, so a read-only mode cannot
// get in the way of the open. With no permissions given, the file keeps the defaults of the
// process. A failed ASSERT leaves this function only; the calling test goes on.
void Touch(const QString& path, QFileDevice::Permissions permissions = {})
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    if (permissions) {
        ASSERT_TRUE(file.setPermissions(permissions));
    }
}

TEST(Create_Lang_List, Offers_Writable_Lng_Files_Sorted_Without_Regard_To_Case)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString d = dir.path();
    Touch(d + "/italiano.lng");
    Touch(d + "/Deutsch.lng");
    Touch(d + "/English.lng");
    Touch(d + "/Français.lng");
    Touch(d + "/.Hidden.lng");
    // A write bit for the group alone is enough, even though the owner may not write.
    Touch(d + "/Only_Group_Writable.lng", QFileDevice::ReadOwner | QFileDevice::WriteGroup);
    // No write bit at all: read-only, not offered (also when run as root).
    Touch(d + "/Locked.lng", QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther);
    Touch(d + "/Upper.LNG");
    Touch(d + "/Notes.txt");
    Touch(d + "/English.lng.bak");
    ASSERT_TRUE(QDir(d).mkdir("Folder.lng"));
    // The pipe and the dangling link pass the name filter, so only the isFile() check keeps them
    // out.
    ASSERT_EQ(::mkfifo(QFile::encodeName(d + "/Pipe.lng").constData(), 0666), 0);
    ASSERT_TRUE(QFile::link(d + "/Gone.txt", d + "/Dangling.lng"));
    ASSERT_TRUE(QFile::link(d + "/Deutsch.lng", d + "/Linked.lng"));

    // A sort by character code would put "italiano.lng" last, after the capitals. "Linked.lng" is
    // listed because isFile() and the permissions are those of its target, Deutsch.lng.
    EXPECT_EQ(Create_Lang_List(d), QStringList({".Hidden.lng", "Deutsch.lng", "English.lng", "Français.lng",
                                                "italiano.lng", "Linked.lng", "Only_Group_Writable.lng"}));
}

TEST(Create_Lang_List, Missing_Folder_Gives_No_Languages)
{
    EXPECT_TRUE(Create_Lang_List(QStringLiteral("/nonexistent/LANGUAGE")).isEmpty());
}

TEST(Lang_Pages, Six_Languages_Per_Page)
{
    struct Case
    {
        int Languages, Pages, Page, Slots;
    };
    // The rows sit at the page edges: 6 languages just fill one page, and the 7th opens a second
    // page with one slot. The first and last rows ask for a page past the end and expect 0 slots.
    const Case cases[] = {{0, 0, 1, 0}, {1, 1, 1, 1},  {6, 1, 1, 6},  {7, 2, 1, 6},
                          {7, 2, 2, 1}, {12, 2, 2, 6}, {13, 3, 3, 1}, {13, 3, 4, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.Languages << " languages, page " << c.Page);
        EXPECT_EQ(Lang_Page_Count(c.Languages), c.Pages);
        EXPECT_EQ(Lang_Slots_On_Page(c.Languages, c.Page), c.Slots);
    }
}

TEST(Lang_Texts, Joined_From_The_Text_Table)
{
    // The page label and the question are compared with the default wording, so the table must be
    // filled first.
    Load_Default_Texts();
    EXPECT_EQ(Lang_Name(QStringLiteral("Italiano.lng")), QStringLiteral("Italiano"));
    EXPECT_EQ(Lang_Page_Label(2, 3), QStringLiteral("Page 2 / 3"));
    EXPECT_EQ(Lang_Change_Question(QStringLiteral("English"), QStringLiteral("Deutsch")),
              QStringLiteral("Do you want to change the Language from English to Deutsch?"));
    EXPECT_EQ(Flag_Picture_Candidates(QStringLiteral("/L"), QStringLiteral("Deutsch")),
              QStringList({"/L/Deutsch.bmp", "/L/DefaultFlag.bmp"}));
}

} // namespace
