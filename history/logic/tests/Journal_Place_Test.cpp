// Where the journal is: connection texts, the settings file, and the
// password that must never travel in a connection text.
#include "Journal_Place.h"
#include "Test_Files.h"
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

struct Place_Case
{
    const char* Name;
    const char* Text;
    bool Ok;
    const char* Shown_Or_Error; // the place as shown, or a piece of the refusal
};

class Journal_Place_Text : public testing::TestWithParam<Place_Case>
{};

TEST_P(Journal_Place_Text, Reads_Or_Refuses)
{
    const Place_Case& c = GetParam();
    const Result<Journal_Place> place = Parse_Journal_Place(QString::fromUtf8(c.Text));
    ASSERT_EQ(bool(place), c.Ok) << place.Error_Message().toStdString();
    if (c.Ok)
        EXPECT_EQ(place.Value().Shown().toStdString(), c.Shown_Or_Error);
    else
        EXPECT_NE(place.Error_Message().indexOf(QString::fromUtf8(c.Shown_Or_Error)), -1)
            << place.Error_Message().toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Journal_Place_Text,
    testing::Values(
        Place_Case{"plain_path", "/var/lib/line/History.sqlite", true, "/var/lib/line/History.sqlite"},
        Place_Case{"sqlite_prefix", "sqlite:runs.db", true, "runs.db"},
        Place_Case{"postgresql", "postgresql://line@db.example:5433/plexor", true,
                   "postgresql://line@db.example:5433/plexor"},
        Place_Case{"postgres_socket", "postgres://line@localhost/plexor?host=/run/pg&sslmode=disable", true,
                   "postgresql://line@/plexor?host=/run/pg"},
        Place_Case{"password_in_address", "postgresql://line:secret@db.example/plexor", false,
                   "names a password"},
        Place_Case{"password_option", "postgresql://line@db.example/plexor?password=secret", false,
                   "'password' is not taken"},
        Place_Case{"option_smuggles_another", "postgresql://line@db/plexor?sslmode=disable%20password=x",
                   false, "characters that are not taken"},
        Place_Case{"no_database", "postgresql://line@db.example/", false, "names no database"},
        Place_Case{"empty", "", false, "empty"}),
    [](const testing::TestParamInfo<Place_Case>& info) { return std::string(info.param.Name); });

// The settings file names the database; its password counts only while
// the file is its owner's alone.
TEST(Journal_Place_Settings, Password_Only_From_A_Private_File)
{
    QTemporaryDir dir;
    const QString ini = dir.path() + QLatin1Char('/') + Journal_Settings_Name;
    ASSERT_TRUE(Put_File(ini, "[Journal]\nDatabase=postgresql://line@db.example/plexor\nPassword=s3cret\n"));

    QFile::setPermissions(ini, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadOther);
    const Result<Journal_Place> shared = Choose_Journal_Place(dir.path());
    ASSERT_FALSE(shared);
    EXPECT_NE(shared.Error_Message().indexOf(QStringLiteral("others may read it")), -1);
    EXPECT_EQ(shared.Error_Message().indexOf(QStringLiteral("s3cret")), -1);

    QFile::setPermissions(ini, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    const Result<Journal_Place> own = Choose_Journal_Place(dir.path());
    ASSERT_TRUE(own) << own.Error_Message().toStdString();
    EXPECT_EQ(own.Value().Password, QStringLiteral("s3cret"));
    EXPECT_EQ(own.Value().Shown().indexOf(QStringLiteral("s3cret")), -1);

    // The option wins over the file, and the default is the data folder's file.
    EXPECT_EQ(Choose_Journal_Place(dir.path(), QStringLiteral("other.sqlite")).Value().Sqlite_Path,
              QStringLiteral("other.sqlite"));
    QFile::remove(ini);
    EXPECT_EQ(Choose_Journal_Place(dir.path()).Value().Sqlite_Path,
              dir.path() + QLatin1Char('/') + Default_Journal_Name);
}

} // namespace
