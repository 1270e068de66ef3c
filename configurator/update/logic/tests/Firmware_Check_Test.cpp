// The maker's firmware file before an update: which file each channel
// needs, what makes one unusable, the message that names it, and putting
// a chosen file in its place whole.
#include "Firmware_Check.h"
#include "Firmware_Check_Text.h"
#include "Test_Files.h"
#include "ULanguage.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <unistd.h>

namespace {

TEST(Firmware_Check, Each_Channel_Needs_Its_Own_File_And_Limit)
{
    EXPECT_EQ(Firmware_For_Channel(0).Name, "sim48270.sim");
    EXPECT_EQ(Firmware_For_Channel(0).Limit, 131072);
    EXPECT_EQ(Firmware_For_Channel(1).Name, "Sim48270K.sim");
    // 524288 - 32768, so the Ethernet file may be up to 491520 bytes long, against 131072 for the
    // serial one.
    EXPECT_EQ(Firmware_For_Channel(1).Limit, 0x80000 - 0x08000);
    // Only the operations that write the firmware need it.
    EXPECT_TRUE(Operation_Writes_Firmware(0));
    EXPECT_TRUE(Operation_Writes_Firmware(1));
    EXPECT_FALSE(Operation_Writes_Firmware(2));
    // -1 stands for no operation chosen, which must not ask for a firmware file.
    EXPECT_FALSE(Operation_Writes_Firmware(-1));
}

// Runs one file of each kind through the check and compares the problem, the usable flag and the
// full message. The sizes sit on both sides of the limit: 256 bytes still fit, 257 do not.
TEST(Firmware_Check, Problems_And_Their_Messages)
{
    // The expected messages are the default wording, so the text table has to be filled before any
    // message is built.
    Load_Default_Texts();
    QTemporaryDir dir;
    const qint64 limit = 256;
    ASSERT_TRUE(Put_File(dir.filePath("empty.sim"), {}));
    ASSERT_TRUE(Put_File(dir.filePath("exact.sim"), QByteArray(256, 'x')));
    ASSERT_TRUE(Put_File(dir.filePath("large.sim"), QByteArray(257, 'x')));
    // A folder bearing the file's name must count as a missing file, not as an empty or unreadable
    // one.
    ASSERT_TRUE(QDir(dir.path()).mkdir("folder.sim"));
    struct Case
    {
        const char* name;
        Firmware_Problem problem;
        // The folder is only known at run time, so it is filled in when the case is compared. The
        // usable file expects an empty text, without even the folder line.
        const char* message; // %1 the folder
    };
    const Case cases[] = {
        {"none.sim", Firmware_Problem::Missing, "The firmware file none.sim is not in this folder:\n%1"},
        {"folder.sim", Firmware_Problem::Missing, "The firmware file folder.sim is not in this folder:\n%1"},
        {"empty.sim", Firmware_Problem::Empty, "The firmware file empty.sim in this folder is empty:\n%1"},
        {"large.sim", Firmware_Problem::Too_Large,
         "The firmware file large.sim in this folder is 257 bytes long; the device holds at most 256 "
         "bytes:\n%1"},
        {"exact.sim", Firmware_Problem::None, ""},
    };
    for (const Case& c : cases) {
        // Names the file in a failure report, as all cases share the same expectations.
        SCOPED_TRACE(c.name);
        const Firmware_Check check = Check_Firmware_File(dir.filePath(c.name), limit);
        EXPECT_EQ(check.Problem, c.problem);
        EXPECT_EQ(check.Usable(), c.problem == Firmware_Problem::None);
        EXPECT_EQ(Firmware_Problem_Text(check), QString::fromLatin1(c.message).arg(dir.path()));
    }
}

TEST(Firmware_Check, Unreadable_File)
{
    if (::geteuid() == 0)
        GTEST_SKIP() << "root reads every file";
    QTemporaryDir dir;
    const QString path = dir.filePath("locked.sim");
    ASSERT_TRUE(Put_File(path, "abc"));
    // The file exists, is not empty and its 3 bytes are below the limit of 10, so the missing read
    // permission is the only thing left to find.
    ASSERT_TRUE(QFile::setPermissions(path, QFileDevice::WriteOwner));
    EXPECT_EQ(Check_Firmware_File(path, 10).Problem, Firmware_Problem::Unreadable);
}

// The copy replaces the target whole; a source that is empty or has grown
// past the limit since it was chosen leaves the target as it was.
TEST(Firmware_Check, Install_Copies_Whole_Or_Not_At_All)
{
    QTemporaryDir dir;
    const QString target = dir.filePath("MASTER/sim48270.sim");
    ASSERT_TRUE(QDir(dir.path()).mkdir("MASTER"));
    ASSERT_TRUE(Put_File(target, "old"));
    // Exactly at the limit of 100 used below, while the next file is one byte over it.
    ASSERT_TRUE(Put_File(dir.filePath("good.sim"), QByteArray(100, 'g')));
    ASSERT_TRUE(Put_File(dir.filePath("large.sim"), QByteArray(101, 'l')));
    ASSERT_TRUE(Put_File(dir.filePath("empty.sim"), {}));

    // All three failures run against the same target, so "old" must survive each of them in turn.
    // The error has to name the source file, since that is the one the user picked.
    for (const char* bad : {"large.sim", "empty.sim", "missing.sim"}) {
        SCOPED_TRACE(bad);
        const Result<> copied = Install_Firmware_File(dir.filePath(bad), target, 100);
        EXPECT_FALSE(copied.Is_Ok());
        EXPECT_TRUE(copied.Error_Message().contains(dir.filePath(bad)))
            << copied.Error_Message().toStdString();
        EXPECT_EQ(File_Bytes(target), "old");
    }
    // Comes after the failures because it replaces the content they are checked against.
    ASSERT_TRUE(Install_Firmware_File(dir.filePath("good.sim"), target, 100).Is_Ok());
    EXPECT_EQ(File_Bytes(target), QByteArray(100, 'g'));
    // The list must hold the target alone, which also shows that the copy took the target's name
    // and not that of its source.
    EXPECT_EQ(QDir(dir.filePath("MASTER")).entryList(QDir::Files), QStringList{"sim48270.sim"})
        << "no temporary file is left behind";
}

} // namespace
